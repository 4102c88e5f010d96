// Pictures of the kick's face for people to look at: every section in the dark and the light
// palette, with the meter, live view and pup fed from real renders of the processor. Each picture
// also carries a few pixel checks of what must be there.

#include "EditorTestSupport.h"

namespace qv::kick
{
using editortest::Rig;

namespace
{
/** Plays a kick through the processor and hands each block's published values to the panel. */
void playAndTick (Rig& rig, int ticks)
{
    for (int t = 0; t < ticks; ++t)
    {
        std::vector<kicktest::Event> events;
        if (t % 15 == 0)
            events.push_back (kicktest::noteOn (0, 36));
        rig.kick.render (1600, events);
        rig.panel().timerCallback();
    }
}

int accentHued (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            n += c.getBlue() > c.getRed() + 30 ? 1 : 0;
        }
    return n;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
            n += editortest::colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 24 ? 1 : 0;
    return n;
}
} // namespace

TEST (KickPictures, EverySectionInBothPalettes)
{
    Rig rig;
    rig.kick.settle();
    auto& panel = rig.panel();
    rig.set ("lsgain", -6.0f);
    rig.set ("hsgain", 3.0f);
    rig.set ("compamt", 0.8f);
    const juce::Rectangle<int> sectionArea { 265, 382, 590, 264 }; // inside the frame, above the hint line
    for (const bool dark : { true, false })
    {
        panel.setDarkMode (dark);
        std::vector<juce::Image> areas;
        for (int s = 0; s < ThumporaPanel::sectionNames.size(); ++s)
        {
            const auto section = ThumporaPanel::sectionNames[s];
            panel.pickSection (section);
            if (section == "env")
                rig.set ("mode", dark ? 1.0f : 0.0f); // bass mode in one, kick mode in the other
            playAndTick (rig, 20);
            const auto name = "section-" + section + (dark ? "-dark" : "-light");
            const auto image = editortest::savePicture (panel, name);
            // The accent frame of the display and the selected model tile are drawn.
            EXPECT_EQ (image.getPixelAt (263, 500), editortest::kickAccent) << name;
            EXPECT_GT (editortest::countNear (image, panel.modelTiles()[0]->getBounds(), editortest::kickAccent), 100) << name;
            EXPECT_GT (panel.outputMeter().leftPos, 0.0f) << name; // the kick reached the meter

            // Only this section's button is outlined in the accent (faded while its part is muted,
            // so told by hue: the captions are grey).
            for (int b = 0; b < ThumporaPanel::sectionNames.size(); ++b)
            {
                const int lit = accentHued (image, panel.sectionButtons()[(size_t) b].getBounds());
                if (b == s)
                    EXPECT_GT (lit, 80) << name;
                else
                    EXPECT_LT (lit, 5) << name << ": " << ThumporaPanel::sectionNames[b];
            }
            areas.push_back (image.getClippedImage (sectionArea).createCopy());
        }
        // Every section fills the frame with its own knobs and drawings.
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j)
                EXPECT_GT (differingPixels (areas[i], areas[j]), 500)
                    << ThumporaPanel::sectionNames[(int) i] << " and " << ThumporaPanel::sectionNames[(int) j] << (dark ? " dark" : " light");
        rig.set ("mode", 0.0f);
    }
}

TEST (KickPictures, TheLiveViewThePupAndTheDrawer)
{
    Rig rig (1.0f, true);
    rig.kick.settle();
    auto& panel = rig.panel();

    panel.seeItButton().onClick();
    playAndTick (rig, 40);
    auto image = editortest::savePicture (*rig.editor, "live-view-waterfall-dark");
    EXPECT_GT (panel.live().flowRowCount(), 5);

    rig.kick.processor->keyboardState().noteOn (1, 36, 0.8f);
    rig.editor->drawer.timerCallback();
    panel.displayBand().setPup (true);
    playAndTick (rig, 8);
    image = editortest::savePicture (*rig.editor, "pup-and-keys-dark");
    EXPECT_TRUE (panel.pupView().isVisible());
    EXPECT_TRUE (panel.pupView().shownCaption().startsWith ("THUMP  "));
    // The lit key of note 36 is accent-coloured in the drawer (drawer y 690).
    const auto key = kick::KeysDrawer::keyBounds (36).toNearestInt().translated (0, 690);
    EXPECT_GT (editortest::countNear (image, key.reduced (4), editortest::kickAccent), 100);

    panel.setDarkMode (false);
    panel.displayBand().setPup (false);
    panel.displayBand().setLive (true);
    playAndTick (rig, 30);
    editortest::savePicture (*rig.editor, "live-view-light");

    panel.presetPage().setOpen (true);
    editortest::savePicture (*rig.editor, "browser-light");

    // The save prompt with its folder picker, over the page.
    ThumporaProcessor::presetsFolder().getChildFile ("Kicks").createDirectory();
    panel.presetPage().actions().showSaveDialog();
    ASSERT_TRUE (panel.presetPage().prompt.isOpen());
    image = editortest::savePicture (*rig.editor, "prompt-save-light");
    const auto box = panel.presetPage().prompt.current()->boxBounds();
    EXPECT_GT (editortest::countNear (image, panel.presetPage().prompt.current()->okButton.getBounds().reduced (6), editortest::kickAccent),
               100);
    EXPECT_TRUE (box.contains (panel.presetPage().prompt.current()->nameField.getBounds()));
    panel.setDarkMode (true);
    editortest::savePicture (*rig.editor, "prompt-save-dark");
}
} // namespace qv::kick
