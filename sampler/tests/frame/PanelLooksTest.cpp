// The sampler's palettes and looks: the colour tables of both forms, the palette a view finds,
// the small text helpers, and the panel painted in the dark set, the light set and with the
// plain look on the controls that ask for it.

#include "sampler/tests/EditorTestSupport.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Pill.h"

namespace qv::sampler
{
using edtest::Rig;

// Compares every palette colour with a fixed table. The dark plain and dark panel rows are equal;
// the light rows differ only in back, 0xfffbfaf7 for plain and 0xff2b2824 for panel.
TEST (TembrixLooks, ThePalettesHoldTheSamplersColours)
{
    struct Case
    {
        const char* what;
        uikit::Palette palette;
        // The order must match the got array in the loop below, since the two are compared by
        // index alone. A colour added to one needs its place in the other and a new count of 11.
        juce::uint32 colours[11]; // accent, then the ten colours in order
    };
    const Case cases[] = {
        { "dark plain", kitui::makePlainPalette (true),
          { 0xffe8b130, 0xff3b3b3b, 0xff6c6c6c, 0xff4a4a4a, 0xffe4e4e4, 0xffb8b8b8, 0xff3b3b3b, 0x14ffffff, 0xff6c6c6c, 0x00000000, 0xff3b3b3b } },
        { "dark panel", kitui::makePanelPalette (true),
          { 0xffe8b130, 0xff3b3b3b, 0xff6c6c6c, 0xff4a4a4a, 0xffe4e4e4, 0xffb8b8b8, 0xff3b3b3b, 0x14ffffff, 0xff6c6c6c, 0x00000000, 0xff3b3b3b } },
        { "light plain", kitui::makePlainPalette (false),
          { 0xffe0a526, 0xfffbfaf7, 0xffb9b1a4, 0xffe6e1d7, 0xff303030, 0xff5c5c5c, 0xfffbfaf7, 0x123a2f1a, 0xffffffff, 0xffa39b8e, 0xff303030 } },
        { "light panel", kitui::makePanelPalette (false),
          { 0xffe0a526, 0xff2b2824, 0xffb9b1a4, 0xffe6e1d7, 0xff303030, 0xff5c5c5c, 0xfffbfaf7, 0x123a2f1a, 0xffffffff, 0xffa39b8e, 0xff303030 } },
    };
    for (const auto& c : cases)
    {
        const auto& p = c.palette;
        const juce::Colour got[] = { p.accent, p.back, p.line, p.field, p.text, p.dim, p.backAlt, p.tint, p.knobFace, p.knobRim, p.knobDot };
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ (got[i].getARGB(), c.colours[i]) << c.what << ", colour " << i;
    }
    // Ink on an accent fill is the panel palette's back in both forms, even when the plain palette
    // is passed. The on colour equals the accent only in the dark; the light form uses the darker
    // 0xff8a6408 instead of 0xffe0a526.
    EXPECT_EQ (kitui::inkOnAccent (kitui::makePlainPalette (true)).getARGB(), 0xff3b3b3bu);
    EXPECT_EQ (kitui::inkOnAccent (kitui::makePlainPalette (false)).getARGB(), 0xff2b2824u);
    EXPECT_EQ (kitui::onColour (kitui::makePlainPalette (true)).getARGB(), 0xffe8b130u);
    EXPECT_EQ (kitui::onColour (kitui::makePlainPalette (false)).getARGB(), 0xff8a6408u);
}

TEST (TembrixLooks, TheSmallHelpers)
{
    // The unit is chosen from the seconds before rounding: 0.9996 is below 1, so it becomes 999.6
    // and then "1000 ms", not "1.00 s". The value 0.2505 sits on the half and must still give 250.
    for (const auto& [s, text] : { std::pair { 0.2504, "250 ms" }, std::pair { 0.2505, "250 ms" }, std::pair { 0.9996, "1000 ms" },
                                   std::pair { 1.0, "1.00 s" }, std::pair { 1.5, "1.50 s" }, std::pair { 0.0, "0 ms" } })
        EXPECT_EQ (kitui::formatSeconds (s), text) << s;
    // Keys are held to 0..127 before they are named, so -5 reads as key 0 and 200 as key 127. The
    // octave is key / 12 - 2: 60 gives 3, and 127 gives 8 with remainder 7, a G.
    for (const auto& [key, name] : { std::pair { 60, "C3" }, std::pair { 0, "C-2" }, std::pair { -5, "C-2" },
                                     std::pair { 200, "G8" }, std::pair { 61, "C#3" }, std::pair { 127, "G8" } })
        EXPECT_EQ (kitui::noteName (key), name) << key;

    // A view under no uikit::Look draws in the default dark palette.
    juce::Component alone;
    EXPECT_TRUE (kitui::paletteOf (&alone).dark);
    EXPECT_EQ (kitui::paletteOf (&alone).accent.getARGB(), 0xffe8b130u);
    Rig rig;
    rig.panel().setDarkMode (false);
    // The room has no palette set here; it must find the light one that setDarkMode gave the
    // panel.
    EXPECT_FALSE (kitui::paletteOf (&rig.panel().room ("browse")).dark);
}

// Paints the whole panel once per form and probes single pixels and thin strips. The coordinates
// are tied to the layout, so moving the header or the section row means moving the probes.
TEST (TembrixLooks, ThePanelPaintsInTheDarkAndTheLightSet)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.showPage (PageId ("EQ"));
    for (const bool dark : { true, false })
    {
        panel.setDarkMode (dark);
        EXPECT_EQ (rig.processor->darkMode().load(), dark);
        const auto image = edtest::savePicture (panel, dark ? "looks-dark" : "looks-light");
        const auto& p = panel.look.palette;
        EXPECT_EQ (p.dark, dark);
        // Colours are compared by distance and not for equality, which leaves room for small
        // differences in painting.
        EXPECT_LT (qtest::colourDistance (image.getPixelAt (600, 120), p.back), 4) << "the background";
        EXPECT_LT (qtest::colourDistance (image.getPixelAt (600, 107), p.accent), 4) << "the rule under the header";
        EXPECT_LT (qtest::colourDistance (image.getPixelAt (570, 508), p.accent), 4) << "the rule over the section row";
        // The current section's underline is the on colour: the dark accent, 0xFF8A6408 in light.
        const auto mix = panel.frameControls().sectionButtons[5]->getBounds();
        const auto on = juce::Colour (dark ? 0xffe8b130 : 0xff8a6408);
        // The strip is three rows high and starts 5 above the button's bottom. With the button 82
        // wide that is 246 pixels, of which more than 20 must be close to the on colour.
        EXPECT_GT (qtest::countNear (image, { mix.getX(), mix.getBottom() - 5, mix.getWidth(), 3 }, on, 16), 20);
        // The current tab's underline stays the accent.
        const auto eq = panel.frameControls().tabButtons[17]->getBounds();
        // The tab is picked by index, so its "sub" property is checked first. If the tab order
        // changes, the test stops here instead of measuring another tab's underline.
        ASSERT_EQ (panel.frameControls().tabButtons[17]->getProperties()["sub"].toString(), "EQ");
        EXPECT_GT (qtest::countNear (image, { eq.getX(), eq.getBottom() - 3, eq.getWidth(), 3 }, p.accent, 16), 5);
    }
}

// Three controls are put into a room and setDarkMode then hands out the looks. They have to be
// added, and their property set, before that call.
TEST (TembrixLooks, ControlsThatAskForThePlainLookGetIt)
{
    Rig rig;
    auto& panel = rig.panel();
    uikit::Button plain ("plain"), ordinary ("ordinary");
    plain.getProperties().set ("plainLook", true);
    // A pill is drawn by the pill look whatever it asks for.
    uikit::Pill pill (rig.processor->parameters(), "mono", "mono", "");
    pill.getProperties().set ("plainLook", true);
    juce::Component holder; // nested: the walk reaches children of children
    panel.room ("kit page").addAndMakeVisible (holder);
    holder.addAndMakeVisible (plain);
    holder.addAndMakeVisible (ordinary);
    holder.addAndMakeVisible (pill);
    panel.setDarkMode (false);
    EXPECT_EQ (&plain.getLookAndFeel(), &panel.panelLookOf());
    EXPECT_EQ (&ordinary.getLookAndFeel(), &panel.look);
    EXPECT_EQ (&pill.getLookAndFeel(), &panel.pillLookOf());
    ASSERT_NE (uikit::findPalette (plain), nullptr);
    // In the light form the two palettes differ in back, so this pair shows which one each control
    // found. In the dark both backs are 0xff3b3b3b and could not tell them apart.
    EXPECT_EQ (uikit::findPalette (plain)->back.getARGB(), 0xff2b2824u) << "text on accent fills";
    EXPECT_EQ (uikit::findPalette (ordinary)->back.getARGB(), 0xfffbfaf7u);
    panel.setDarkMode (true);
    // The palette is looked up again after the switch, not kept from before, so the test sees what
    // the control would draw with now.
    EXPECT_EQ (uikit::findPalette (plain)->back.getARGB(), 0xff3b3b3bu);
    holder.removeAllChildren();
    // The looks belong to the panel. A control that was handed one lets go of it before it is
    // destroyed.
    plain.setLookAndFeel (nullptr);
    pill.setLookAndFeel (nullptr);
}

// Checks the text of the credits, then opens the card twice: by its button, and again with a tab
// named while the first is still open.
TEST (TembrixLooks, TheAboutCardCreditsWhatTheBuildLinks)
{
    Rig rig;
    auto& panel = rig.panel();
    const auto credits = panel.about.info.credits.joinIntoString ("\n");
    EXPECT_TRUE (credits.contains ("Rubber Band")) << credits;
    EXPECT_TRUE (credits.contains ("GNU General Public License")) << credits;
    EXPECT_FALSE (credits.containsIgnoreCase ("signalsmith"));
    panel.aboutButton.onClick();
    ASSERT_TRUE (panel.about.isOpen());
    EXPECT_EQ (panel.about.get()->getBounds(), panel.getLocalBounds()) << "over the whole 1120 x 830 panel";
    panel.showAbout ("CREDITS");
    EXPECT_EQ (panel.about.get()->tab, "CREDITS");
    // Counts the cards among the panel's direct children, because about.get() alone would not
    // reveal an older one left behind.
    int overlays = 0;
    for (auto* c : panel.getChildren())
        overlays += dynamic_cast<uikit::AboutPanel*> (c) != nullptr ? 1 : 0;
    EXPECT_EQ (overlays, 1) << "a second opening replaces the first";
    edtest::savePicture (panel, "about-credits");
}
} // namespace qv::sampler
