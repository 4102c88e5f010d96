// The picked loop's length and audition, its kept sources, and the chop question: the bars menu
// sets the length with the tempo following (and acts on the sound it was opened for), "hear"
// plays the marked part once or round and round and stops it, and a long sound put on a key is
// asked about once, "Chop it" cutting it at its hits onto the keys as one undo step.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/browse/SpeakerButton.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/editor/sound/SoundMenus.h"
#include "sampler/editor/sound/SoundPage.h"

namespace qv::sampler
{
namespace
{
using gtest::rate;
using soundfixtures::rmsOf;
using soundfixtures::ticked;
using soundfixtures::twoBarLoop;

/** A window on the chop page with the loop picked. */
struct LoopRig
{
    // The kit starts empty so that index 0 is surely the zone handed in. The zones must be set
    // before the pick, and the page shown and ticked before the two lookups. A failed cast leaves
    // its pointer null instead of throwing, so a test that relies on one can assert it first.
    explicit LoopRig (std::vector<Zone> zones = { twoBarLoop() }) : rig (edtest::Kit::empty)
    {
        rig.processor->editing().setZones (std::move (zones));
        rig.processor->editing().pick (0);
        rig.panel().showPage (PageId ("CHOP"));
        rig.panel().tick();
        page = dynamic_cast<SoundPage*> (&rig.panel().room ("sound page"));
        wave = dynamic_cast<WaveView*> (rig.panel().room ("wave view").findChildWithID ("wave"));
    }

    edtest::Rig rig;
    SoundPage* page = nullptr;
    WaveView* wave = nullptr;
};
} // namespace

TEST (TembrixLoopMenus, TheBarsMenuSetsTheLengthAndTheTempoFollows)
{
    LoopRig r;
    auto& p = *r.rig.processor;
    ASSERT_NE (r.wave, nullptr);
    EXPECT_NE (r.wave->onTempoClick, nullptr) << "the tempo readout opens the menu";
    struct Case
    {
        float bars;
        // The menu's answer: 1 to 16 is a length in bars, while 100 doubles the present length and
        // 101 halves it. From 2 bars, 100 gives 4 and 101 gives 1.
        int result;
        int tickedItem; // 0: none
        // The audio keeps its 4 s, so the tempo moves with the length: at four beats a bar, 4 bars
        // are 16 beats in 4 s, which is 240 bpm, and 1 bar is 60 bpm.
        float barsAfter, bpmAfter; // the loop lasts 4 s
    };
    for (const auto& c : { Case { 2.0f, 100, 2, 4.0f, 240.0f }, Case { 2.0f, 101, 2, 1.0f, 60.0f },
                           Case { 3.0f, 8, 0, 8.0f, 480.0f }, Case { 16.0f, 4, 16, 4.0f, 240.0f } })
    {
        SCOPED_TRACE (c.result);
        // Each case sets its own starting length, since the case before has left another one. At 3
        // bars no item is ticked, because the menu offers no such length.
        p.editing().editZone (0, [&c] (Zone& z) { z.bars = c.bars; });
        const auto menu = soundmenus::bars (p.editing().zones()[0]);
        for (int n : { 1, 2, 4, 8, 16 })
            EXPECT_EQ (ticked (menu, n), n == c.tickedItem) << n;
        // Closes the step for the starting length set above. Without this commit that edit could
        // be counted with the menu's, and the check for exactly one added step would mean nothing.
        p.history().commit();
        const auto steps = p.history().undoSteps().size();
        ASSERT_TRUE (soundmenus::applyBars (p, p.editing().zones()[0].id, c.result));
        p.history().commit();
        EXPECT_EQ (p.history().undoSteps().size(), steps + 1);
        EXPECT_NEAR (p.editing().zones()[0].bars, c.barsAfter, 1.0e-4f);
        EXPECT_NEAR (p.editing().zones()[0].bpm, c.bpmAfter, 0.01f);
    }
    EXPECT_NE (soundfixtures::menuItem (soundmenus::bars (p.editing().zones()[0]), 1)->text, "1 bars");

    // Opened for the loop, answered after another sound was picked: the loop changes.
    auto other = twoBarLoop();
    other.keyLow = other.keyHigh = other.root = 62;
    p.editing().setZones ({ p.editing().zones()[0], other });
    // Read from the list after setZones, so it is the id the loop carries now, next to the second
    // sound.
    const auto loopId = p.editing().zones()[0].id;
    p.editing().pick (1);
    // The last case left the loop at 4 bars and 240 bpm, so an answer of 2 is a real change, down
    // to 120 bpm. The call names the sound by id, which is why the pick of index 1 doesn't matter.
    ASSERT_TRUE (soundmenus::applyBars (p, loopId, 2));
    EXPECT_NEAR (p.editing().zones()[0].bars, 2.0f, 1.0e-4f);
    EXPECT_NEAR (p.editing().zones()[1].bars, 2.0f, 1.0e-4f);
    EXPECT_NEAR (p.editing().zones()[0].bpm, 120.0f, 0.01f);
    EXPECT_FALSE (soundmenus::applyBars (p, 9999, 2)) << "a sound gone before the answer";
}

TEST (TembrixLoopMenus, HearPlaysTheMarkedPartOnceOrLoopedAndStopsIt)
{
    LoopRig r;
    auto& p = *r.rig.processor;
    auto& loops = r.page->loops;
    ASSERT_TRUE (loops.hearButton.isVisible());
    EXPECT_FALSE (loops.sourcesButton.isVisible()) << "no loop kept to chop from";
    EXPECT_EQ (loops.hearButton.caption, "hear");

    // Once: the marked tenth (0.4 s of the 4 s loop) sounds, then nothing.
    r.wave->partFrom = 0.5;
    // The marks are fractions of the whole sound: 0.5 to 0.6 of 4 s is the stretch from 2.0 s to
    // 2.4 s.
    r.wave->partTo = 0.6;
    loops.hearButton.onClick();
    auto out = gtest::play (p, 1.0, {});
    // The window ends at 0.35 s, inside the 0.4 s part, and the silent one below starts at 0.5 s,
    // so neither is measured across the part's end.
    EXPECT_GT (rmsOf (out.left, 0.0, 0.35), 0.02);
    EXPECT_LT (rmsOf (out.left, 0.5, 1.0), 1.0e-4);

    // Looped (the double-click, whose closing release is no click of its own): it goes on past
    // the part's length, the caption says so, and a click stops it.
    const auto click = [&loops] {
        // A hand-made event with a click count of 2 and no drag, on the button itself, so the
        // mouse handlers can be called directly.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &loops.hearButton, &loops.hearButton, juce::Time(), { 10.0f, 10.0f }, juce::Time(), 2, false);
    };
    loops.hearButton.mouseDoubleClick (click());
    // Were this release taken for a click, it would stop the loop just started and the next check
    // would fail.
    loops.hearButton.mouseUp (click());
    EXPECT_TRUE (p.preview().isPartLooping());
    out = gtest::play (p, 1.5, {});
    // By 1.0 s a part of 0.4 s has gone round twice, so sound here can't be left over from a
    // single pass.
    EXPECT_GT (rmsOf (out.left, 1.0, 1.5), 0.02);
    // The caption is brought up to date by refresh(), which the test calls itself as no panel tick
    // runs here.
    loops.refresh();
    EXPECT_EQ (loops.hearButton.caption, "stop the loop");
    loops.hearButton.onClick();
    // This 0.1 s is rendered and not measured: it leaves room for the sound to die away after the
    // stop, so the next render can be held to silence.
    gtest::play (p, 0.1, {});
    out = gtest::play (p, 0.5, {});
    EXPECT_LT (rmsOf (out.left, 0.0, 0.5), 1.0e-4);
    loops.refresh();
    EXPECT_EQ (loops.hearButton.caption, "hear");

    // Nothing marked: the sound's own start to end, and a click while it plays stops it.
    r.wave->partFrom = r.wave->partTo = -1.0;
    loops.hearButton.onClick();
    // Only 0.5 s of the 4 s sound is rendered, so it is still playing when the caption is read and
    // the second click has something to stop.
    out = gtest::play (p, 0.5, {});
    EXPECT_GT (rmsOf (out.left, 0.0, 0.5), 0.02);
    loops.refresh();
    EXPECT_EQ (loops.hearButton.caption, "stop");
    loops.hearButton.onClick();
    gtest::play (p, 0.1, {});
    EXPECT_LT (rmsOf (gtest::play (p, 0.5, {}).left, 0.0, 0.5), 1.0e-4);
}

TEST (TembrixLoopMenus, SpaceHearsAsTheSpeakersHintPromisesButNotOverThePresets)
{
    EXPECT_EQ (SpeakerButton().getProperties()["hint"].toString(), "on: plays as you pick. Off: press space to hear");

    LoopRig r;
    auto& p = *r.rig.processor;
    auto& panel = r.rig.panel();
    const juce::KeyPress space (juce::KeyPress::spaceKey, 0, ' ');
    r.wave->partFrom = 0.5;
    r.wave->partTo = 0.6;
    // The key handler is called directly, so the test needs no keyboard focus. True means the key
    // was used up, false that it passes on to others.
    EXPECT_TRUE (r.page->hearKey.keyPressed (space, &panel));
    auto out = gtest::play (p, 1.0, {});
    EXPECT_GT (rmsOf (out.left, 0.0, 0.35), 0.02) << "the marked part sounds";
    EXPECT_LT (rmsOf (out.left, 0.5, 1.0), 1.0e-4) << "once";

    // Nothing marked: the whole sound, and space again stops it.
    r.wave->partFrom = r.wave->partTo = -1.0;
    // The marked part ended during the 1.0 s render above, so this press starts the sound and
    // doesn't stop one.
    EXPECT_TRUE (r.page->hearKey.keyPressed (space, &panel));
    EXPECT_GT (rmsOf (gtest::play (p, 0.5, {}).left, 0.0, 0.5), 0.02);
    EXPECT_TRUE (r.page->hearKey.keyPressed (space, &panel));
    gtest::play (p, 0.1, {});
    EXPECT_LT (rmsOf (gtest::play (p, 0.5, {}).left, 0.0, 0.5), 1.0e-4);

    EXPECT_FALSE (r.page->hearKey.keyPressed (juce::KeyPress ('h'), &panel)) << "other keys go on";
    panel.showPresets (true);
    EXPECT_FALSE (r.page->hearKey.keyPressed (space, &panel)) << "the overlay's keys have it";
    // Nothing was playing before the two refused keys, so silence here shows that neither of them
    // started a sound.
    EXPECT_LT (rmsOf (gtest::play (p, 0.5, {}).left, 0.0, 0.5), 1.0e-4);
}

TEST (TembrixLoopMenus, WhoIsAskedToBeChopped)
{
    using chopquestion::Verdict;
    // Builds a zone with id 7 from a length and a number of hits. The hits are default-made
    // entries and the audio is never filled in, so a case can rest on how many hits there are but
    // not on where they lie.
    const auto sound = [] (double seconds, int hits) {
        auto s = std::make_shared<Sample>();
        s->sampleRate = rate;
        s->audio.setSize (1, (int) (seconds * rate));
        s->onsets.resize ((size_t) hits);
        Zone z;
        z.id = 7;
        z.sample = s;
        return z;
    };
    struct Case
    {
        // The change is made to a list holding one sound of 2.0 s with 8 hits. An empty one leaves
        // that list as it is.
        const char* name;
        std::function<void (std::vector<Zone>&)> change;
        bool asking;
        Verdict verdict;
    };
    // The verdicts part what can still turn into a question (wait) from what never will (drop): a
    // null sample waits while it is loading but is dropped once its file is missing. A known tempo
    // lets even 0.5 s with 6 hits be asked about. In the last case the first entry alone, 0.5 s
    // without hits, would be dropped, so "ask" must come from the second.
    const Case cases[] = {
        { "a long sound with hits", {}, true, Verdict::ask },
        { "asking turned off", {}, false, Verdict::drop },
        { "a one-shot of 0.5 s with 6 hits", [&] (auto& zs) { zs[0] = sound (0.5, 6); }, true, Verdict::drop },
        { "the same with a known tempo", [&] (auto& zs) { zs[0] = sound (0.5, 6); zs[0].bpm = 100.0f; }, true, Verdict::ask },
        { "three hits only", [&] (auto& zs) { zs[0] = sound (2.0, 3); }, true, Verdict::drop },
        { "its file failed", [] (auto& zs) { zs[0].sample = nullptr; zs[0].missing = true; }, true, Verdict::drop },
        { "still loading", [] (auto& zs) { zs[0].sample = nullptr; zs[0].loading = true; }, true, Verdict::wait },
        { "its tempo still to come", [] (auto& zs) { zs[0].tempoOnArrival = true; }, true, Verdict::wait },
        { "it has parts already", [] (auto& zs) { zs.push_back ({}); zs.back().parent = 7; }, true, Verdict::drop },
        { "a kept source", [] (auto& zs) { zs[0].source = true; }, true, Verdict::drop },
        { "a browsing sound", [] (auto& zs) { zs[0].preview = true; }, true, Verdict::drop },
        { "gone", [] (auto& zs) { zs[0].id = 8; }, true, Verdict::drop },
        // With the id twice, the last one counts.
        { "the last of two", [&] (auto& zs) { zs.push_back (zs[0]); zs[0] = sound (0.5, 0); }, true, Verdict::ask },
    };
    for (const auto& c : cases)
    {
        std::vector<Zone> zones { sound (2.0, 8) };
        // Calling an empty std::function throws, and two of the cases have none.
        if (c.change)
            c.change (zones);
        EXPECT_EQ (chopquestion::judge (zones, 7, c.asking), c.verdict) << c.name;
    }
    // The name is cut to its first 28 characters, without dots, to keep the question short.
    EXPECT_EQ (chopquestion::message ("a very long name of a loop that goes on"),
               "a very long name of a loop t isn't a one-shot. Cut it at its hits, each part on its own key?");
}

TEST (TembrixLoopMenus, ChopItCutsTheLoopAtItsHitsOnceAskedAndIsOneUndoStep)
{
    auto loop = twoBarLoop();
    // The hits have to be found before the window is built, as the question and the cut both rest
    // on them.
    loop.sample->findOnsetsAndTempo();
    ASSERT_GE (loop.sample->onsets.size(), 8u);
    LoopRig r ({ loop });
    auto& p = *r.rig.processor;
    auto& panel = r.rig.panel();
    // Starts on another page, so that the CHOP tab seen at the end must have come from the answer.
    panel.showPage (PageId ("TUNE"));
    p.editing().editZone (0, [] (Zone& z) { z.loading = true; }); // its sample is still being read
    p.kitState().window().setChopQuestionId (p.editing().zones()[0].id);
    panel.tick();
    EXPECT_FALSE (panel.promptBox().isOpen()) << "not before its sample is in";
    // A verdict of wait keeps the id, so a later tick can ask again.
    EXPECT_EQ (p.kitState().window().chopQuestionId(), p.editing().zones()[0].id);

    p.editing().editZone (0, [] (Zone& z) { z.loading = false; });
    // A prompt the user has open stays; the question waits for it to close.
    panel.promptForName ("Rename", "", "Rename", "two bars", [] (const juce::String&) {});
    panel.tick();
    ASSERT_TRUE (panel.promptBox().isOpen());
    EXPECT_EQ (panel.promptBox().current()->request.title, "Rename");
    panel.promptBox().press (false);
    // The box doesn't count as closed when press() returns, so messages are pumped until it does;
    // only then can the next tick open the question.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! panel.promptBox().isOpen(); }, 10000));
    panel.tick();
    ASSERT_TRUE (panel.promptBox().isOpen());
    ASSERT_NE (panel.promptBox().current(), nullptr);
    EXPECT_EQ (panel.promptBox().current()->request.title, "Chop it up?");
    EXPECT_EQ (panel.promptBox().current()->request.message,
               "two bars isn't a one-shot. Cut it at its hits, each part on its own key?");
    EXPECT_EQ (panel.promptBox().current()->request.button, "Chop it");
    // The id is cleared as the question opens, before any answer, so dismissing it wouldn't bring
    // it back either.
    EXPECT_EQ (p.kitState().window().chopQuestionId(), 0) << "asked once";

    // Closes the step for the edits of the loading flag, so that only the chop is counted below.
    p.history().commit();
    const auto steps = p.history().undoSteps().size();
    panel.promptBox().press (true);
    // Waits for the box to close and for the parts to appear, since the checks below read the new
    // zones.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! panel.promptBox().isOpen() && p.editing().zones().size() > 1; }, 10000));
    const auto loopId = p.editing().zones()[0].id;
    int parts = 0;
    // Parts are counted by their parent id; the loop itself stays in the list at index 0 and isn't
    // one of them.
    for (const auto& z : p.editing().zones())
        parts += z.parent == loopId ? 1 : 0;
    EXPECT_GE (parts, 8);
    EXPECT_EQ (p.editing().zones()[0].chopBy, ChopBy::hits) << "at its hits";
    EXPECT_EQ (panel.section(), "KEYS");
    EXPECT_EQ (panel.tab(), "CHOP");
    p.history().commit();
    EXPECT_EQ (p.history().undoSteps().size(), steps + 1);
    p.history().undo();
    EXPECT_EQ (p.editing().zones().size(), 1u);

    // Never asked again for that placing.
    panel.tick();
    // The undo has brought back the uncut loop, which has hits enough to be asked about, so what
    // keeps the box shut is the cleared id.
    EXPECT_FALSE (panel.promptBox().isOpen());
}
} // namespace qv::sampler
