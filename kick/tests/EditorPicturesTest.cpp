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
} // namespace

TEST (KickPictures, EverySectionInBothPalettes)
{
    Rig rig;
    rig.kick.settle();
    auto& panel = rig.panel();
    rig.set ("lsgain", -6.0f);
    rig.set ("hsgain", 3.0f);
    rig.set ("compamt", 0.8f);
    for (const bool dark : { true, false })
    {
        panel.setDarkMode (dark);
        for (const auto* section : { "sound", "top", "punch", "eq", "env" })
        {
            panel.pickSection (section);
            if (juce::String (section) == "env")
                rig.set ("mode", dark ? 1.0f : 0.0f); // bass mode in one, kick mode in the other
            playAndTick (rig, 20);
            const auto name = "section-" + juce::String (section) + (dark ? "-dark" : "-light");
            const auto image = editortest::savePicture (panel, name);
            // The accent frame of the display and the selected model tile are drawn.
            EXPECT_EQ (image.getPixelAt (263, 500), editortest::kickAccent) << name;
            EXPECT_GT (editortest::countNear (image, panel.tiles[0]->getBounds(), editortest::kickAccent), 100) << name;
            EXPECT_GT (panel.meter.leftPos, 0.0f) << name; // the kick reached the meter
        }
        rig.set ("mode", 0.0f);
    }
}

TEST (KickPictures, TheLiveViewThePupAndTheDrawer)
{
    Rig rig (1.0f, true);
    rig.kick.settle();
    auto& panel = rig.panel();

    panel.seeIt.onClick();
    playAndTick (rig, 40);
    auto image = editortest::savePicture (*rig.editor, "live-view-waterfall-dark");
    EXPECT_GT (panel.liveView.flowRowCount(), 5);

    rig.kick.processor->keyboardState.noteOn (1, 36, 0.8f);
    rig.editor->drawer.timerCallback();
    panel.setPup (true);
    playAndTick (rig, 8);
    image = editortest::savePicture (*rig.editor, "pup-and-keys-dark");
    EXPECT_TRUE (panel.pup.isVisible());
    EXPECT_TRUE (panel.pup.shownCaption().startsWith ("THUMP  "));
    // The lit key of note 36 is accent-coloured in the drawer (drawer y 690).
    const auto key = kick::KeysDrawer::keyBounds (36).toNearestInt().translated (0, 690);
    EXPECT_GT (editortest::countNear (image, key.reduced (4), editortest::kickAccent), 100);

    panel.setDarkMode (false);
    panel.setPup (false);
    panel.showSeeIt (true);
    playAndTick (rig, 30);
    editortest::savePicture (*rig.editor, "live-view-light");

    panel.page.setOpen (true);
    editortest::savePicture (*rig.editor, "browser-light");

    // The save prompt with its folder picker, over the page.
    ThumporaProcessor::presetsFolder().getChildFile ("Kicks").createDirectory();
    panel.page.showSaveDialog();
    ASSERT_TRUE (panel.page.prompt.isOpen());
    image = editortest::savePicture (*rig.editor, "prompt-save-light");
    const auto box = panel.page.prompt.current()->boxBounds();
    EXPECT_GT (editortest::countNear (image, panel.page.prompt.current()->okButton.getBounds().reduced (6), editortest::kickAccent),
               100);
    EXPECT_TRUE (box.contains (panel.page.prompt.current()->nameField.getBounds()));
    panel.setDarkMode (true);
    editortest::savePicture (*rig.editor, "prompt-save-dark");
}
} // namespace qv::kick
