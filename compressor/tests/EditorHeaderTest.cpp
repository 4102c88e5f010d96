// The compressor's header and hint line as in the rest of the family: About over everything,
// the update notice opening only https, the palette switch stored in the processor, and the hint
// line naming the control under the mouse.

#include "EditorTestSupport.h"
#include "uikit/Hint.h"

namespace qv::compressor
{
using edtest::Rig;

// About is opened twice here: first by its button over the plain panel, then by showAbout with the
// preset page open, where it has to end up in front of that page.
TEST (SquovalHeader, AboutCoversThePanelAndClosesLater)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.aboutButton.onClick();
    ASSERT_NE (panel.about.get(), nullptr);
    EXPECT_EQ (panel.about.get()->getBounds(), panel.getLocalBounds());
    EXPECT_EQ (panel.about.get()->tab, "ABOUT");
    EXPECT_EQ (panel.about.get()->info().id, "comp");

    panel.presetPage().setOpen (true);
    panel.showAbout ("about");
    // JUCE paints children in index order, so the higher index is the one on top.
    EXPECT_GT (panel.getIndexOfChildComponent (panel.about.get()), panel.getIndexOfChildComponent (&panel.presetPage()));
    panel.about.get()->onClose();
    // The pointer need not be null as soon as onClose returns, so the test runs the message loop
    // until it is, for up to 10 s.
    EXPECT_TRUE (qtest::pumpUntil ([&] { return panel.about.get() == nullptr; }, 10000));
}

TEST (SquovalHeader, TheUpdateNoticeShowsWhenNewerAndOpensOnlyHttps)
{
    // Declared before the rig, so it is destroyed after the panel whose click it records.
    edtest::StubOpener opener;
    Rig rig;
    auto& panel = rig.panel();
    ASSERT_NE (panel.updates, nullptr);
    // The reply is handed over directly, with no network. Its address is plain http on purpose:
    // the https check below would fail if it were opened as given.
    panel.updates->apply (juce::JSON::parse (R"({"version": "9.9.9", "url": "http://example.net/get"})"));
    // Ticked by hand, so the tag's state can be checked at once instead of waiting for the timer.
    panel.timerCallback();
    EXPECT_TRUE (panel.updateTag.isVisible());
    EXPECT_EQ (panel.updateTag.getX(), panel.aboutButton.getRight() + 8);
    panel.updateTag.onClick();
    const auto opened = opener.waitFor (1);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_TRUE (opened[0].startsWith ("https://")) << opened[0];

    // An older version after a newer one must also take the shown notice down again.
    panel.updates->apply (juce::JSON::parse (R"({"version": "0.0.1"})"));
    panel.timerCallback();
    EXPECT_FALSE (panel.updateTag.isVisible());
}

TEST (SquovalHeader, ThePaletteIsStoredAndANewWindowOpensInIt)
{
    Rig rig;
    rig.panel().darkSwitch.onChange (false);
    EXPECT_FALSE (rig.processor().darkMode().load());
    EXPECT_FALSE (rig.panel().look.palette.dark);
    EXPECT_EQ (rig.panel().pageTabs()[0].colour, juce::Colour (0xffb8336f)) << "the lit tab on light";
    // The old editor goes before the new one is built; a plain assignment would construct the
    // second while the first still existed. The new window gets nothing but the processor, so its
    // light palette has to come from there.
    rig.editor.reset();
    rig.editor = std::make_unique<SquovalEditor> (rig.processor());
    EXPECT_FALSE (rig.panel().look.palette.dark);
    rig.panel().setDarkMode (true);
    rig.panel().timerCallback();
    EXPECT_EQ (rig.panel().pageTabs()[0].colour, juce::Colour (SquovalPanel::accent));
}

TEST (SquovalHeader, TheHintLineNamesTheControlUnderTheMouse)
{
    Rig rig;
    auto& panel = rig.panel();
    EXPECT_EQ (panel.shownHint().name, "squoval");
    EXPECT_EQ (panel.shownHint().text, "hover any control to see what it does");

    panel.showPage ("BANDS");
    panel.createComponentSnapshot (panel.getLocalBounds()); // the ratio words note their value as they paint
    // A control's centre is in its own coordinates; hintAt is given the panel, so the point is
    // converted to the panel's space. No real pointer is needed.
    const auto centreOf = [&] (juce::Component& c) { return panel.getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    const std::tuple<juce::Component*, const char*, const char*> table[] = {
        { &panel.grNeedle(), "gain reduction", "how much it turns down. Aim for 2 to 4 dB. Click to reset MAX" },
        { &panel.bandControls()[0].ratio, "low ratio", "low band: 2 gentle, 4 tighter, 10 slammed. Click or drag" },
        { &panel.bandControls()[1].solo, "mid solo", "hear only the mid band. Click again to hear them all" },
        { &panel.bandStrip(), "bands", "click a band to squeeze it or not. Drag a divider to move it" },
        { &panel.seeIt(), "see it", "show what the control you're on is doing to the sound, live" },
        { &panel.pupFaceButton(), "the pup", "turn the display into the pup: it gets squished as hard as you compress" },
        { &panel.ratioSwitch(), "ratio", "2 = gentle glue, 4 = tighter, 10 = slammed" },
        { &panel.threeBandsSeg(), "3 bands", "each band gets its own compressor" },
    };
    for (const auto& [component, name, text] : table)
    {
        const auto h = uikit::hintAt (panel, centreOf (*component));
        EXPECT_EQ (h.name, name);
        EXPECT_EQ (h.text, text) << name;
    }
    // A fresh rig has the low band on its first ratio choice, index 0, which reads 2:1.
    EXPECT_EQ (uikit::hintAt (panel, centreOf (panel.bandControls()[0].ratio)).value, "2:1");
    const auto knob = uikit::hintAt (panel, centreOf (*panel.bandControls()[2].thresh));
    // Unlike the low ratio above, a band's knob keeps the bare name and its text says which band
    // it belongs to.
    EXPECT_EQ (knob.name, "thresh");
    EXPECT_EQ (knob.text, "high band: where it starts to squeeze");

    // A status message of the preset page takes the line while it lasts.
    panel.presetPage().setStatus ("something happened", 7000);
    EXPECT_EQ (panel.shownHint().name, "presets");
    EXPECT_EQ (panel.shownHint().text, "something happened");
}
} // namespace qv::compressor
