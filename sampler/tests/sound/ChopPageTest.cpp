// The chop page: a generated two-bar loop cut into sixteen slices on the keys from C1, the slice
// MIDI file read back, the controls each way of cutting shows, and the picked sound's menus
// acting on the sound they were opened for.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/sound/SoundMenus.h"
#include "sampler/editor/sound/SoundPage.h"
#include "uikit/Hint.h"

namespace qv::sampler
{
using soundfixtures::menuItems;
using soundfixtures::ticked;
using soundfixtures::twoBarLoop;

TEST (TembrixChopPage, ALoopBecomesSixteenSlicesOnTheKeysAndItsMidiFile)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    p.editing().setZones ({ twoBarLoop() });
    p.editing().pick (0);
    panel.showPage (PageId ("CHOP"));
    panel.tick();
    auto* page = dynamic_cast<SoundPage*> (&panel.room ("sound page"));
    ASSERT_NE (page, nullptr);
    EXPECT_TRUE (page->chop.sliceButton.isVisible());

    page->chop.chopBy.setter (0); // by length
    ASSERT_TRUE (soundmenus::applySliceGrid (p, p.editing().zones()[0].id, 2)); // every 1/8
    panel.tick();
    EXPECT_EQ (page->chop.every.caption, "every: 1/8");
    EXPECT_EQ (page->chop.firstKey.caption, "first key: c1");

    page->chop.sliceButton.onClick();
    EXPECT_EQ (p.statusText(), "16 slices on C1 to D#2");
    int slices = 0;
    for (const auto& z : p.editing().zones())
        if (z.slice > 0)
        {
            ++slices;
            EXPECT_EQ (z.keyLow, z.keyHigh);
            EXPECT_GE (z.keyLow, 36);
            EXPECT_LE (z.keyLow, 51);
        }
    EXPECT_EQ (slices, 16);

    const int owner = p.kitEdits().parentZoneIndex (p.editing().picked());
    ASSERT_GE (owner, 0);
    const auto path = p.kitEdits().writeSlicesMidi (owner);
    ASSERT_TRUE (path.isNotEmpty());
    juce::FileInputStream in { juce::File (path) };
    ASSERT_TRUE (in.openedOk());
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));
    std::vector<int> keys;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            if (e->message.isNoteOn())
                keys.push_back (e->message.getNoteNumber());
    ASSERT_EQ (keys.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (keys[(size_t) i], 36 + i); // in the loop's order
    juce::File (path).deleteFile();
}

// Each way of cutting shows only what it uses: the hit sensitivity for HITS, how finely for
// LENGTH and COUNT (COUNT by its number of parts), neither BY HAND; with no sound picked the page
// stands for LENGTH.
TEST (TembrixChopPage, EachWayOfCuttingShowsTheControlsItUses)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto& page = dynamic_cast<SoundPage&> (panel.room ("sound page"));
    panel.showPage (PageId ("CHOP"));
    const auto shows = [&page] (juce::Component& c) { return c.isVisible() && ! c.getBounds().isEmpty() && page.isVisible(); };
    auto& sense = *page.knobs.knob ("zsense");

    // Nothing picked.
    EXPECT_TRUE (shows (page.chop.every));
    EXPECT_EQ (page.chop.every.caption, "every: 1/16");
    EXPECT_FALSE (shows (sense));

    auto loop = twoBarLoop();
    loop.chopCount = 12;
    loop.chopStep = ChopStep::thirtySecond;
    p.editing().setZones ({ loop });
    p.editing().pick (0);
    panel.tick();
    struct Case
    {
        int by;
        bool every, sensitivity;
        const char* caption;
    };
    for (const auto& c : { Case { 0, true, false, "every: 1/32" }, Case { 1, true, false, "count: 12" },
                           Case { 2, false, true, "every: 1/32" }, Case { 3, false, false, "every: 1/32" } })
    {
        page.chop.chopBy.setter (c.by);
        EXPECT_EQ (codeOf (p.editing().zones()[0].chopBy), c.by);
        EXPECT_EQ (shows (page.chop.every), c.every) << c.by;
        EXPECT_EQ (shows (sense), c.sensitivity) << c.by;
        EXPECT_EQ (page.chop.every.caption, c.caption) << c.by;
        edtest::savePicture (*rig.editor, "chop by " + juce::String (c.by));
        for (auto* always : { (juce::Component*) &page.chop.chopBy, (juce::Component*) &page.chop.firstKey,
                              (juce::Component*) &page.chop.sliceButton })
            EXPECT_TRUE (shows (*always)) << c.by;
    }

    // Changed behind the page's back (an undo): the next tick shows the controls of the value.
    p.history().commit();
    page.chop.chopBy.setter (2);
    p.history().commit();
    ASSERT_TRUE (shows (sense));
    p.history().undo();
    ASSERT_EQ (p.editing().zones()[0].chopBy, ChopBy::byHand);
    panel.tick();
    EXPECT_FALSE (shows (sense));
    EXPECT_FALSE (shows (page.chop.every));

    // The chop button says what the page is for.
    const auto at = panel.getLocalPoint (&panel.frameControls().chopButton, panel.frameControls().chopButton.getLocalBounds().getCentre());
    EXPECT_EQ (uikit::hintAt (panel, at).text, "cut a loop into slices, one a key, and get its MIDI");
}

// "drag midi" takes a drag only once the loop lies in slices on the keys.
TEST (TembrixChopPage, DragMidiWaitsForSlicesOnTheKeys)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto& page = dynamic_cast<SoundPage&> (panel.room ("sound page"));
    panel.showPage (PageId ("CHOP"));
    EXPECT_FALSE (page.chop.dragMidi.enabled) << "no sound picked";
    p.editing().setZones ({ twoBarLoop() });
    p.editing().pick (0);
    panel.tick();
    EXPECT_FALSE (page.chop.dragMidi.enabled) << "a loop not sliced yet";
    page.chop.chopBy.setter (0);
    ASSERT_GT (page.chop.slice(), 0);
    panel.tick();
    EXPECT_TRUE (page.chop.dragMidi.enabled);
}

TEST (TembrixChopPage, TheSoundMenusActOnTheSoundTheyWereOpenedFor)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    auto one = twoBarLoop();
    p.editing().setZones ({ one });
    // One sound: no "every sound" items.
    EXPECT_EQ (menuItems (soundmenus::soundMode (p.editing().zones(), 0), 10), 0);
    EXPECT_EQ (menuItems (soundmenus::playMode (p.editing().zones(), 0), 13), 0);
    EXPECT_TRUE (ticked (soundmenus::soundMode (p.editing().zones(), 0), 1));
    EXPECT_TRUE (ticked (soundmenus::playMode (p.editing().zones(), 0), 3));

    auto two = twoBarLoop();
    two.keyLow = two.keyHigh = two.root = 62;
    p.editing().setZones ({ one, two });
    const auto firstId = p.editing().zones()[0].id, secondId = p.editing().zones()[1].id;
    EXPECT_EQ (menuItems (soundmenus::soundMode (p.editing().zones(), 1), 10), 1);

    // The kit changes while the menu is open: the second sound moves to the front.
    p.editing().setZones ({ p.editing().zones()[1], p.editing().zones()[0] });
    ASSERT_EQ (p.editing().zones()[0].id, secondId);
    EXPECT_TRUE (soundmenus::applySoundMode (p, firstId, 3)); // melodic
    EXPECT_EQ (p.editing().zones()[1].mode, PlayMode::melodic);
    EXPECT_EQ (p.editing().zones()[0].mode, PlayMode::followKit);
    EXPECT_TRUE (soundmenus::applyPlayMode (p, firstId, 14)); // every sound: on and off
    EXPECT_EQ (p.editing().zones()[0].trigger, Trigger::onAndOff);
    EXPECT_EQ (p.editing().zones()[1].trigger, Trigger::onAndOff);
    EXPECT_TRUE (soundmenus::applySliceKey (p, secondId, 49)); // C2
    EXPECT_EQ (p.editing().zones()[0].chopKey, 48);

    // A sound gone before the answer: nothing happens.
    p.editing().setZones ({ p.editing().zones()[0] });
    EXPECT_FALSE (soundmenus::applySoundMode (p, firstId, 2));
    EXPECT_FALSE (soundmenus::applySliceGrid (p, secondId, 0));
}
} // namespace qv::sampler
