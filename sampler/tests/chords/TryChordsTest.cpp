// "try it with chords": shown while a melodic sound is picked or the try-out plays, in the gap of
// the button row; a click lets the progression play in time and says so, a second click stops it
// without a word.

#include "sampler/tests/EditorTestSupport.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;

// Takes the first child of the "try chords" room that is a button. A room without one gives null,
// which the tests assert against before they use the pointer.
uikit::Button* tryButton (TembrixPanel& panel)
{
    for (auto* c : panel.room ("try chords").getChildren())
        if (auto* b = dynamic_cast<uikit::Button*> (c))
            return b;
    return nullptr;
}

/** The starter kit's tone spans keys; its drums sit on one key each. */
int soundNamed (const TembrixProcessor& p, const juce::String& name)
{
    // The name is only compared with "tone": that finds the first zone whose keyLow is below its
    // keyHigh, and another name, such as "kick", finds the first zone where it is not. The result
    // is an index for pick(), or -1 when no zone fits.
    const auto& zones = p.editing().list().zones();
    for (size_t i = 0; i < zones.size(); ++i)
        if ((zones[i].keyLow < zones[i].keyHigh) == (name == "tone"))
            return (int) i;
    return -1;
}

// A component's bounds are relative to its parent, so they are converted from the parent's space.
// That lets controls with different parents be compared in one row.
juce::Rectangle<int> inPanel (TembrixPanel& panel, juce::Component& c) { return panel.getLocalArea (c.getParentComponent(), c.getBounds()); }
} // namespace

TEST (TembrixTryChords, ShownForAMelodicSoundOrWhileItPlaysAndNeverOverTheRow)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& p = *rig.processor;
    auto* button = tryButton (panel);
    ASSERT_NE (button, nullptr);

    // The cases run on one rig, so each sets both the picked sound and uiPlay instead of relying
    // on what the case before left.
    const struct
    {
        const char* what;
        const char* picked;
        bool playing;
        bool shown;
    } cases[] = {
        { "the tone, a melodic sound", "tone", false, true },
        { "the kick, a beat", "kick", false, false },
        { "the kick while the try-out plays", "kick", true, true },
    };
    for (const auto& c : cases)
    {
        p.editing().pick (soundNamed (p, c.picked));
        // Catches the -1 of soundNamed, which would otherwise leave the case running without its
        // sound.
        ASSERT_GE (p.editing().picked(), 0) << c.what;
        p.progression().uiPlay = c.playing;
        // The pick and uiPlay are set behind the panel's back; a tick by hand lets it take them up
        // before the checks.
        panel.tick();
        // The room stays visible in the kick case too; there it is the button alone that hides.
        EXPECT_TRUE (panel.room ("try chords").isVisible()) << c.what;
        EXPECT_EQ (button->isVisible(), c.shown) << c.what;
        if (! c.shown)
            continue;
        const auto at = inPanel (panel, *button);
        EXPECT_EQ (at.getY(), 358) << c.what;
        // The gap runs from 8 px right of the record button to 12 px left of the follow button.
        // The longer and the shorter caption both have to keep to it.
        EXPECT_GE (at.getX(), inPanel (panel, panel.frameControls().recButton).getRight() + 8) << c.what;
        EXPECT_LE (at.getRight(), inPanel (panel, panel.frameControls().followButton).getX() - 12) << c.what;
        EXPECT_EQ (button->caption, c.playing ? "stop chords  x" : "try it with chords") << c.what;
        EXPECT_EQ (button->on, c.playing) << c.what;
    }
    // The last case leaves the try-out playing, which by itself keeps the button shown and would
    // blur the page checks below.
    p.progression().uiPlay = false;

    // Not on the chords page, and not under the preset overlay.
    const auto shown = [&] { return panel.room ("try chords").isVisible() && button->isVisible(); };
    p.editing().pick (soundNamed (p, "tone"));
    panel.showPage (PageId ("CHORDS"));
    panel.tick();
    EXPECT_FALSE (shown()) << "on the chords page";
    panel.showPage (PageId ("SOUND"));
    panel.showPresets (true);
    panel.tick();
    EXPECT_FALSE (shown()) << "under the preset overlay";
    // The page is SOUND again and the tone still picked, so the button must come back. This shows
    // that the two hidden results came from the page and the overlay.
    panel.showPresets (false);
    panel.tick();
    EXPECT_TRUE (shown());
}

TEST (TembrixTryChords, AClickPlaysTheProgressionAndSaysSoAndASecondStopsItQuietly)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& p = *rig.processor;
    p.editing().pick (soundNamed (p, "tone"));
    // Mixed case on purpose: the status line is expected to give the name as "night drive".
    p.progression().progression.name = "Night Drive";
    panel.tick();
    auto* button = tryButton (panel);
    ASSERT_NE (button, nullptr);
    ASSERT_TRUE (button->isVisible());

    // No tick follows the click, so the caption, the lit state and the status line must change
    // within onClick itself.
    button->onClick();
    EXPECT_TRUE (p.progression().uiPlay.load());
    EXPECT_EQ (panel.statusLine().text(), "playing night drive: CHORDS has more");
    EXPECT_EQ (button->caption, "stop chords  x");
    EXPECT_TRUE (button->on);

    // Another message stands in the status line before the stop, so a word from the stop would
    // replace it and be noticed.
    panel.showStatus ("something else", 4000);
    button->onClick();
    EXPECT_FALSE (p.progression().uiPlay.load());
    EXPECT_EQ (panel.statusLine().text(), "something else") << "a stop says nothing";
    EXPECT_EQ (button->caption, "try it with chords");
    EXPECT_FALSE (button->on);
}

TEST (TembrixTryChords, APictureWithTheButtonInBothLooks)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        auto& panel = rig.panel();
        panel.setDarkMode (dark);
        rig.processor->editing().pick (soundNamed (*rig.processor, "tone"));
        panel.tick();
        const auto image = edtest::savePicture (*rig.editor, juce::String ("try-chords-") + (dark ? "dark" : "light"));
        auto* button = tryButton (panel);
        ASSERT_NE (button, nullptr);
        // The picture is of the editor, so the button's screen position less the editor's gives
        // its box in picture pixels.
        const auto at = button->getScreenBounds() - rig.editor->getScreenPosition();
        // The caption's ink inside the button's box.
        EXPECT_GT (qtest::countNear (image, at, panel.look.palette.text, 60), 20);
    }
}
} // namespace qv::sampler
