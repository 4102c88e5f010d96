// The ducker's window: its size and scale, opening and closing while audio runs, every control on
// its parameter, the quick trim, the pages and the stored page, see-it and the pup, the dip meter
// and the side-chain notice fed from what the engine publishes, and the header as in the family.

#include "NebbitEditorSupport.h"
#include "ducker/processor/NebbitParameters.h"
#include "uikit/Hint.h"

#include <thread>

namespace qv::ducker
{
using edtest::Rig;

// Follows the scale from the processor into a window, back from a resized window to the processor,
// and through the limits the window puts on sizes.
TEST (NebbitEditor, OpensAtTheStoredScaleAndKeepsItsShape)
{
    struct Case
    {
        float scale;
        int width, height;
    };
    // The base size is 1120 x 690, so 0.6 gives 672 x 414 and 2.0 gives 2240 x 1380.
    for (const auto& c : { Case { 1.0f, 1120, 690 }, Case { 0.6f, 672, 414 }, Case { 2.0f, 2240, 1380 } })
    {
        Rig rig (c.scale);
        EXPECT_EQ (rig.editor->getWidth(), c.width) << c.scale;
        EXPECT_EQ (rig.editor->getHeight(), c.height) << c.scale;
        // The panel keeps its base size at every scale; only its transform grows or shrinks, so
        // the layout inside does not depend on the window's size.
        EXPECT_EQ (rig.panel().getWidth(), 1120);
        EXPECT_NEAR (rig.panel().getTransform().mat00, c.scale, 1e-5);
    }

    Rig rig;
    // 1680 / 1120 and 1035 / 690 are both 1.5, which becomes the stored scale.
    rig.editor->setSize (1680, 1035);
    EXPECT_FLOAT_EQ (rig.processor().uiScale().load(), 1.5f);
    // Close first: assigning a new editor straight away would build it while the old one is still
    // open.
    rig.editor.reset();
    rig.editor = std::make_unique<NebbitEditor> (rig.processor());
    EXPECT_EQ (rig.editor->getWidth(), 1680);
    EXPECT_EQ (rig.editor->getHeight(), 1035);

    auto* limits = rig.editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_NEAR (limits->getFixedAspectRatio(), 1120.0 / 690.0, 1e-6);
    // Both proposals are squares, one too large and one too small, so the constrainer has to mend
    // the size and the shape together.
    for (const int proposed : { 4000, 300 })
    {
        auto wanted = juce::Rectangle<int> (0, 0, proposed, proposed);
        // The last four flags are the edges being dragged, top, left, bottom and right: this is a
        // pull on the lower right corner.
        limits->checkBounds (wanted, rig.editor->getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true),
                             false, false, true, true);
        EXPECT_GE (wanted.getWidth(), 672) << proposed;
        EXPECT_LE (wanted.getWidth(), 2240) << proposed;
        // Two pixels of room for rounding to whole pixels.
        EXPECT_NEAR ((double) wanted.getHeight(), wanted.getWidth() * 690.0 / 1120.0, 2.0) << proposed;
    }
}

// One thread processes audio without a break while this one opens and closes 16 windows, so
// opening, ticking and closing all meet a running processBlock.
TEST (NebbitEditor, OpensAndClosesWhileAudioRuns)
{
    ntest::Rig audio (48000.0, 256);
    auto& p = *audio.p;
    // Shared by the two threads, hence atomic: running ends the loop and blocks shows that audio
    // moves on.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread player ([&] {
        const auto bass = qtest::toBuffer (qtest::sine (45.0, 48000.0, 256, 0.3), 4);
        juce::AudioBuffer<float> io (4, 256);
        juce::MidiBuffer midi;
        while (running)
        {
            // processBlock works in place, so the input has to be copied in again for each block.
            // The true keeps the buffer's memory instead of allocating anew.
            io.makeCopyOf (bass, true);
            p.processBlock (io, midi);
            ++blocks;
        }
    });
    for (int i = 0; i < 16; ++i)
    {
        auto editor = std::unique_ptr<juce::AudioProcessorEditor> (p.createEditor());
        auto& panel = dynamic_cast<NebbitEditor&> (*editor).panel;
        EXPECT_FALSE (p.bassInRing().enabled.load()) << "the rings rest until see it is on";
        // Every second window has see it on, so closing is tried with the rings running and with
        // them at rest.
        panel.displayBand().setLive (i % 2 == 0);
        for (auto* ring : { &p.bassInRing(), &p.bassOutRing(), &p.kickRing() })
            EXPECT_EQ (ring->enabled.load(), i % 2 == 0);
        const int before = blocks.load();
        // Waits for at least five more blocks, so audio has really run with this window open
        // before it closes.
        qtest::pumpUntil ([&] { return blocks.load() > before + 4; }, 20000);
        for (int t = 0; t < 5; ++t)
            panel.timerCallback();
        editor.reset();
        // The rings belong to the processor and live on, so a closing window has to switch them
        // off even if see it was on.
        for (auto* ring : { &p.bassInRing(), &p.bassOutRing(), &p.kickRing() })
            EXPECT_FALSE (ring->enabled.load());
    }
    // The order matters: the thread uses p, running and blocks by reference, and join without
    // clearing the flag would wait for ever.
    running = false;
    player.join();
    EXPECT_GT (blocks.load(), 16);
}

TEST (NebbitEditor, EveryControlIsBoundToItsParameter)
{
    Rig rig;
    auto& panel = rig.panel();
    struct Case
    {
        const char* id;
        const char* caption;
        float value;
    };
    // Each knob is tried both ways: the parameter moves the slider, then the slider moves the
    // parameter.
    for (const auto& c : { Case { ids::depth, "duck", 10.0f }, Case { ids::trim, "trim", -3.0f }, Case { ids::delay, "delay", 4.0f },
                           Case { ids::length, "length", 220.0f }, Case { ids::split, "low end", 90.0f } })
    {
        ASSERT_EQ (panel.allKnobs().count (c.id), 1u) << c.id;
        auto& knob = *panel.allKnobs().at (c.id);
        EXPECT_EQ (knob.label, c.caption);
        rig.processor().setParameterValue (c.id, c.value);
        // 0.51 leaves room for a slider that rounds to whole steps.
        EXPECT_NEAR (knob.slider.getValue(), c.value, 0.51) << c.id << ": the knob follows the parameter";
        // The synchronous notice makes the change reach the parameter before the next line reads
        // it.
        knob.slider.setValue (knob.slider.getMinimum(), juce::sendNotificationSync);
        EXPECT_NEAR (rig.processor().plainValue (c.id), (float) knob.slider.getMinimum(), 0.01f) << c.id << ": and sets it";
    }
    EXPECT_TRUE (panel.allKnobs().at (ids::depth)->big);
    EXPECT_TRUE (panel.allKnobs().at (ids::trim)->big);
    EXPECT_TRUE ((bool) panel.allKnobs().at (ids::trim)->slider.getProperties()["bipolar"]);

    // LOWS is lit while "lowsonly" is on; a click on a half sets what it stands for.
    auto& lows = panel.lowsSeg();
    rig.processor().setParameterValue (ids::lowsonly, 1.0f);
    EXPECT_TRUE (lows.isOn());
    // Three quarters of the width lies in the right half, ALL; the click at one quarter below lies
    // in the left half, LOWS.
    lows.mouseUp (edtest::mouseAt (lows, { lows.getWidth() * 0.75f, lows.getHeight() * 0.5f }));
    EXPECT_LT (rig.processor().plainValue (ids::lowsonly), 0.5f) << "ALL";
    lows.mouseUp (edtest::mouseAt (lows, { lows.getWidth() * 0.25f, lows.getHeight() * 0.5f }));
    EXPECT_GT (rig.processor().plainValue (ids::lowsonly), 0.5f) << "LOWS";

    // The host learns which parameter the control under the mouse stands for.
    for (const char* id : { ids::depth, ids::split })
        EXPECT_EQ (rig.editor->getControlParameterIndex (panel.allKnobs().at (id)->slider),
                   rig.processor().parameters().getParameter (id)->getParameterIndex())
            << id;
    EXPECT_EQ (rig.editor->getControlParameterIndex (lows), rig.processor().parameters().getParameter (ids::lowsonly)->getParameterIndex());
    EXPECT_EQ (rig.editor->getControlParameterIndex (panel.quickTrimControl()), rig.processor().parameters().getParameter (ids::trim)->getParameterIndex());

    // Bypass through the header's power button.
    EXPECT_EQ (panel.power.param, rig.processor().parameters().getParameter (ids::bypass));
}

TEST (NebbitViews, QuickTrimSetsThreeLevelsAsOneUndoStep)
{
    Rig rig;
    auto& trim = rig.panel().quickTrimControl();
    auto& p = rig.processor();
    struct Case
    {
        float x; // share of the width
        float level;
        int segment;
    };
    // Seen as thirds of the width, 0.9 x 3 = 2.7 falls in segment 2, 0.5 x 3 = 1.5 in segment 1
    // and 0.1 x 3 = 0.3 in segment 0.
    for (const auto& c : { Case { 0.9f, -6.0f, 2 }, Case { 0.5f, -4.0f, 1 }, Case { 0.1f, 0.0f, 0 } })
    {
        // 2.5 is none of the three levels, so no segment may be lit: the lit one follows the
        // trim's value, not the last click.
        p.setParameterValue (ids::trim, 2.5f);
        EXPECT_EQ (trim.chosenSegment(), -1);
        trim.mouseUp (edtest::mouseAt (trim, { trim.getWidth() * c.x, 20.0f }));
        EXPECT_FLOAT_EQ (p.plainValue (ids::trim), c.level) << c.x;
        EXPECT_EQ (trim.chosenSegment(), c.segment);
    }

    p.setParameterValue (ids::trim, 1.0f);
    // Ten pixels past the right edge, as when the mouse is dragged off before the button is let
    // go.
    trim.mouseUp (edtest::mouseAt (trim, { trim.getWidth() + 10.0f, 20.0f }));
    EXPECT_FLOAT_EQ (p.plainValue (ids::trim), 1.0f) << "a release outside changes nothing";

    // Drops the steps made so far, so that the single step counted below can only be the click's.
    p.history().clear();
    trim.mouseUp (edtest::mouseAt (trim, { trim.getWidth() * 0.9f, 20.0f }));
    // Closes the running step; undoSteps is read after that.
    p.history().commit();
    ASSERT_EQ (p.history().undoSteps().size(), 1u);
    p.history().undo();
    EXPECT_FLOAT_EQ (p.plainValue (ids::trim), 1.0f) << "one click, one undo step";
}

TEST (NebbitViews, NoteNamesAndHertz)
{
    struct Case
    {
        float hz;
        const char* note;
        const char* text;
    };
    // Notes are the nearest on the scale with A4 at 440 hz: 60.4 hz is about 34.6 semitones
    // counted with A4 as 69, which rounds to 35, B1. The text rounds to whole hertz, 27.5 to 28.
    // At 15 hz and 0 there is no note and no text.
    for (const auto& c : { Case { 15.0f, "-", "" }, Case { 0.0f, "-", "" }, Case { 27.5f, "A0", "28 hz" }, Case { 41.2f, "E1", "41 hz" },
                           Case { 55.0f, "A1", "55 hz" }, Case { 60.4f, "B1", "60 hz" }, Case { 261.63f, "C4", "262 hz" },
                           Case { 440.0f, "A4", "440 hz" } })
    {
        EXPECT_EQ (noteName (c.hz), c.note) << c.hz;
        EXPECT_EQ (hzText (c.hz), c.text) << c.hz;
    }
}

TEST (NebbitViews, DuckSeeTakesOneColumnPer240SamplesAndReadsNoFurtherBackThanTheRing)
{
    Rig rig;
    auto& see = rig.panel().duckView();
    // The view is fed from the rings, and these are filled only while see it is on.
    rig.panel().displayBand().setLive (true);
    // Counts the columns that hold sound; those without it stay far below -60 dB.
    const auto heard = [&] { return (int) std::count_if (see.bassInDb.begin(), see.bassInDb.end(), [] (float v) { return v > -60.0f; }); };

    // 0.6 s is more than the 32768-sample ring holds less a block: the view takes what the ring
    // still has, oldest first, and none of it twice.
    rig.audio.render (edtest::bassLine (28800));
    see.update();
    const int first = heard();
    // 28800 samples would make 120 columns of 240. The bounds of 95 and 103 columns stand for
    // 22800 and 24720 samples, so the oldest part of what was played is left out.
    EXPECT_GE (first, 95);
    EXPECT_LE (first, 103);

    rig.audio.render (edtest::bassLine (2400));
    see.update();
    // 2400 / 240 = 10. An exact count also shows that no samples were read again by the second
    // update.
    EXPECT_EQ (heard(), first + 10) << "2400 samples at 48 kHz are ten columns";
    EXPECT_GT (see.bassInDb.back(), -20.0f);
    EXPECT_EQ (see.kickDb.back(), -100.0f) << "no kick";
}

TEST (NebbitViews, TheBarViewPutsTheNewestOnTheRightAndDropsStaleCells)
{
    Rig rig;
    auto& view = rig.panel().wave();
    rig.play (edtest::bassLine (48000), edtest::kicks (48000)); // one second, transport stopped
    ASSERT_FALSE (rig.processor().engine().barMode.load());
    // gather takes the time as an argument, so the same moment can be used twice and the later
    // look needs no real waiting.
    const auto now = juce::Time::getMillisecondCounter();
    const auto cols = view.gather (now);
    const auto heard = [] (const std::array<float, WaveView::columnCount>& a, int from, int to) {
        return (int) std::count_if (a.begin() + from, a.begin() + to, [] (float v) { return v > 0.01f; });
    };
    // The second of sound fills about the right half, from column 60. The ranges 0 to 50 and 70 to
    // 120 keep ten columns away from that edge, so a little jitter in time does no harm.
    EXPECT_EQ (heard (cols.bassIn, 0, 50), 0) << "two seconds back there was nothing";
    EXPECT_GT (heard (cols.bassIn, 70, 120), 45) << "the last second, on the right";
    EXPECT_GT (heard (cols.kick, 60, 120), 10);
    // Gains are zero or negative decibels here, so the deepest dip is the smallest value.
    float deepest = 0.0f;
    for (float g : cols.gainDb)
        deepest = std::min (deepest, g);
    EXPECT_LT (deepest, -3.0f) << "the dips";
    EXPECT_GE (cols.scale, 0.05f);

    // 4100 ms is just past the four seconds after which a cell counts as stale.
    const auto later = view.gather (now + 4100);
    EXPECT_EQ (heard (later.bassIn, 0, 120), 0) << "cells not refreshed for 4 seconds are gone";
    // With nothing left to show, the scale rests on its lower limit of 0.05.
    EXPECT_FLOAT_EQ (later.scale, 0.05f);
}

// Follows the page from a tab click into the processor's stored text, out into a new window, and
// past the preset page that covers both.
TEST (NebbitEditor, PagesShowTheirControlsAndTheTabIsStored)
{
    Rig rig;
    auto& panel = rig.panel();
    EXPECT_EQ (panel.shownTab(), "DUCK");
    EXPECT_TRUE (panel.allKnobs().at (ids::split)->isVisible());
    EXPECT_FALSE (panel.matchProfileButton().isVisible());
    EXPECT_TRUE (panel.tabRow()[0].on);

    panel.tabRow()[1].onClick();
    EXPECT_EQ (panel.shownTab(), "PROFILE");
    // The page is kept in the processor, which is how it outlives the window.
    EXPECT_EQ (rig.processor().getUiTab(), "PROFILE");
    for (const char* id : { ids::delay, ids::length, ids::split })
        EXPECT_FALSE (panel.allKnobs().at (id)->isVisible()) << id;
    for (juce::Component* c : { (juce::Component*) &panel.matchProfileButton(), (juce::Component*) &panel.learnReferenceButton(),
                                (juce::Component*) &panel.saveProfileButton(), (juce::Component*) &panel.profileSelector() })
        EXPECT_TRUE (c->isVisible());
    EXPECT_TRUE (panel.tabRow()[1].on);
    EXPECT_FALSE (panel.tabRow()[0].on);

    rig.editor.reset();
    rig.editor = std::make_unique<NebbitEditor> (rig.processor());
    EXPECT_EQ (rig.panel().shownTab(), "PROFILE") << "a new window opens on the page left";

    // Any other stored text shows the PROFILE page with neither tab lit.
    rig.editor.reset();
    // Differs from "PROFILE" only in case: the stored text is compared exactly.
    rig.processor().setUiTab ("Profile");
    rig.editor = std::make_unique<NebbitEditor> (rig.processor());
    EXPECT_TRUE (rig.panel().matchProfileButton().isVisible());
    EXPECT_FALSE (rig.panel().tabRow()[0].on);
    EXPECT_FALSE (rig.panel().tabRow()[1].on);

    // The preset page hides both pages and every view; a tab closes it.
    rig.panel().presetPage().setOpen (true);
    for (auto* c : rig.panel().mainPageComponents())
        EXPECT_FALSE (c->isVisible());
    // showTab takes the lower-case name, while shownTab and the stored text use capitals.
    rig.panel().showTab ("duck");
    EXPECT_FALSE (rig.panel().presetPage().isOpen());
    EXPECT_TRUE (rig.panel().wave().isVisible());
}

// The band shows one thing at a time: the bar view, the live view or the pup. Turning on one of
// the last two turns the other off, and with both off the bar view returns.
TEST (NebbitEditor, SeeItAndThePupExcludeEachOther)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    EXPECT_TRUE (panel.wave().isVisible());

    panel.seeItButton().onClick();
    EXPECT_TRUE (panel.displayBand().live());
    EXPECT_TRUE (p.kickRing().enabled.load());
    EXPECT_TRUE (panel.live().isVisible()) << "nothing hovered: the bass's spectrum";
    EXPECT_FALSE (panel.wave().isVisible());

    panel.pupFaceButton().onClick();
    EXPECT_TRUE (panel.displayBand().pup());
    EXPECT_FALSE (panel.displayBand().live());
    EXPECT_FALSE (p.bassInRing().enabled.load()) << "the rings stop with see it";
    EXPECT_TRUE (panel.pup().isVisible());
    EXPECT_FALSE (panel.live().isVisible());

    // This click turns see it on, which sends the pup away; the next click turns it off and brings
    // back the bar view.
    panel.seeItButton().onClick();
    EXPECT_FALSE (panel.displayBand().pup());
    EXPECT_FALSE (panel.pup().isVisible());
    panel.seeItButton().onClick();
    EXPECT_TRUE (panel.wave().isVisible());
}

TEST (NebbitPanelTimer, TheDipMeterFollowsTheEngineAndAClickResetsItsMaximum)
{
    Rig rig;
    auto& panel = rig.panel();
    rig.processor().setParameterValue (ids::depth, 12.0f);
    rig.play (edtest::bassLine (48000), edtest::kicks (48000));
    EXPECT_GT (panel.dipMaxDb(), 6.0f) << "the deepest dip of a 12 dB duck";
    EXPECT_GE (panel.dipMaxDb(), panel.dipShownDb());

    // The click clears the panel's maximum and the engine's together. With only the panel's
    // cleared, the old value would still stand in the engine.
    panel.dipHintZone().mouseUp (edtest::mouseAt (panel.dipHintZone(), { 20.0f, 20.0f }));
    EXPECT_EQ (panel.dipMaxDb(), 0.0f);
    EXPECT_EQ (rig.processor().engine().deepestDip.load(), 0.0f);
    // A third of a second at 48 kHz, and the maximum is back: the reset starts a new measurement
    // and does not stop the meter.
    rig.play (edtest::bassLine (16000), edtest::kicks (16000));
    EXPECT_GT (panel.dipMaxDb(), 6.0f) << "the engine keeps dipping, so the new deepest shows at once";

    // Quiet input: the meter falls back with the duck.
    rig.play (std::vector<float> (4 * 48000, 0.0f));
    EXPECT_LT (panel.dipShownDb(), 0.1f);
    EXPECT_GT (panel.idleTickCount(), 5);
}

TEST (NebbitPanelTimer, ThePupDucksWithTheBassAndSlowsDownInLongSilence)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.displayBand().setPup (true);
    rig.processor().setParameterValue (ids::depth, 12.0f);
    rig.play (edtest::bassLine (48000), edtest::kicks (48000));
    EXPECT_TRUE (panel.pup().shownCaption().startsWith ("DUCKING  -")) << panel.pup().shownCaption();

    // Seven seconds are about 210 ticks at 30 a second, well over the 150 asked for below.
    rig.play (std::vector<float> (48000 * 7, 0.0f));
    ASSERT_GT (panel.idleTickCount(), 150);
    EXPECT_EQ (panel.pup().shownCaption(), "WAITING FOR THE KICK");
    // In long silence the pup takes one step of 5/30 s every fifth tick.
    const float before = panel.pup().pup.clock;
    int moved = 0;
    // 1600 samples at 48 kHz are 1/30 s, one tick for each pass.
    for (int t = 0; t < 10; ++t)
    {
        const float c = panel.pup().pup.clock;
        rig.play (std::vector<float> (1600, 0.0f));
        if (panel.pup().pup.clock != c)
        {
            ++moved;
            EXPECT_NEAR (panel.pup().pup.clock - c, 5.0f / 30.0f, 1e-4f);
        }
    }
    // Ten ticks with a step every fifth make two steps of 5/30 s, together 10/30 s. The pup is
    // drawn less often but its clock keeps real time.
    EXPECT_EQ (moved, 2);
    EXPECT_NEAR (panel.pup().pup.clock - before, 10.0f / 30.0f, 1e-4f);
}

TEST (NebbitPanelTimer, TheHintLineAndNoticeFollowTheSideChain)
{
    Rig rig;
    auto& panel = rig.panel();
    // Half a second of bass alone: with no kick heard, the idle hint tells how to connect one.
    rig.play (edtest::bassLine (24000));
    EXPECT_FALSE (panel.shownBalance().kickHeard);
    EXPECT_EQ (panel.shownHint().name, "nebbit");
    EXPECT_EQ (panel.shownHint().text, "put it on the bass, kick on the sidechain");

    rig.play (edtest::bassLine (48000), edtest::kicks (48000));
    EXPECT_TRUE (panel.shownBalance().kickHeard);
    std::cerr << "DBG hz " << rig.processor().engine().kickHzEstimate.load() << " " << rig.processor().engine().bassHzEstimate.load() << "\n";
    // A loose lower bound: it shows that a pitch was found, without fixing which.
    EXPECT_GT (panel.shownBalance().kickHz, 30.0f);
    EXPECT_EQ (panel.shownHint().text, "hover any control to see what it does");
}

TEST (NebbitHeader, AboutTheUpdateNoticeAndThePalette)
{
    // Stands in for the browser and keeps the addresses it is given. Declared before the Rig, it
    // is still there when the window is destroyed.
    qtest::StubOpener opener;
    Rig rig;
    auto& panel = rig.panel();
    panel.aboutButton.onClick();
    ASSERT_NE (panel.about.get(), nullptr);
    EXPECT_EQ (panel.about.get()->getBounds(), panel.getLocalBounds());
    EXPECT_EQ (panel.about.get()->info().id, "duck");
    EXPECT_EQ (panel.about.get()->info().name, "Nebbit");
    // The about page is not gone when onClose returns, so the messages have to be pumped until its
    // pointer is empty.
    panel.about.get()->onClose();
    EXPECT_TRUE (qtest::pumpUntil ([&] { return panel.about.get() == nullptr; }, 10000));

    ASSERT_NE (panel.updates, nullptr);
    // A version far above any real one, with a plain http address: the one opened below must start
    // with https all the same.
    panel.updates->apply (juce::JSON::parse (R"({"version": "9.9.9", "url": "http://example.net/get"})"));
    // apply only stores the answer; the tag is shown or hidden by the next tick.
    panel.timerCallback();
    EXPECT_TRUE (panel.updateTag.isVisible());
    panel.updateTag.onClick();
    const auto opened = opener.waitFor (1);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_TRUE (opened[0].startsWith ("https://")) << opened[0];
    // A version below the running one takes the notice away again.
    panel.updates->apply (juce::JSON::parse (R"({"version": "0.0.1"})"));
    panel.timerCallback();
    EXPECT_FALSE (panel.updateTag.isVisible());

    panel.darkSwitch.onChange (false);
    EXPECT_FALSE (rig.processor().darkMode().load());
    // Only the processor's stored choice can carry the light palette over, since the old window
    // and its look are destroyed here.
    rig.editor.reset();
    rig.editor = std::make_unique<NebbitEditor> (rig.processor());
    EXPECT_FALSE (rig.panel().look.palette.dark) << "a new window opens in the stored palette";
    EXPECT_EQ (rig.panel().look.palette.accent, edtest::accent);
}

TEST (NebbitHeader, TheHintLineNamesTheControlUnderTheMouse)
{
    Rig rig;
    auto& panel = rig.panel();
    struct Case
    {
        juce::Component* c;
        const char* name;
    };
    // The name in the hint is what the control acts on, not always its caption: the LOWS / ALL
    // switch answers as "duck".
    for (const auto& c : { Case { &panel.quickTrimControl(), "trim" }, Case { &panel.wave(), "one bar" }, Case { &panel.dipHintZone(), "dip" },
                           Case { &panel.rootNotesHintZone(), "root notes" }, Case { &panel.lowsSeg(), "duck" },
                           Case { &panel.pupFaceButton(), "the pup" }, Case { &panel.seeItButton(), "see it" } })
    {
        // The hint is looked up by a point on the panel. getBounds is relative to the parent, so a
        // control added here has to sit directly on the panel, and be visible.
        const auto h = uikit::hintAt (panel, c.c->getBounds().getCentre());
        EXPECT_EQ (h.name, c.name);
        EXPECT_TRUE (h.text.isNotEmpty()) << c.name;
    }
}
} // namespace qv::ducker
