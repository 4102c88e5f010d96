// The host set-up guides: the DAW guessed from a host's name, the DAW choice held to the list, the
// side-chain guide's numbering and its last step lit until the mic is heard, its listening (0.15 s
// of sound on the side chain, never the sampler's own output while resampling), record now (a
// take already recording goes on), and the outputs guide counting the outputs the host has on.

#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/record/DawGuides.h"
#include "sampler/editor/record/OutputsGuide.h"
#include "sampler/editor/record/SideChainGuide.h"
#include "sampler/processor/UserFolders.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::sampler
{
namespace
{
// A processor with its first input bus, the side chain, switched on. That comes before preparing,
// so it is prepared with the bus already there; the block size of 1600 is the one feed() plays.
std::unique_ptr<TembrixProcessor> withSideChain()
{
    auto p = std::make_unique<TembrixProcessor>();
    p->getBus (true, 0)->enable (true);
    p->setRateAndBufferSizeDetails (gtest::rate, 1600);
    p->prepareToPlay (gtest::rate, 1600);
    return p;
}

/** One tick's worth (1600 frames) of a tone of this level on the side chain. */
void feed (TembrixProcessor& p, float level)
{
    // One buffer serves both ways: the tone goes in as the side chain's two channels, and the
    // processor writes its output into the same buffer.
    juce::AudioBuffer<float> buffer (2, 1600);
    for (int i = 0; i < 1600; ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 300.0 * i / gtest::rate));
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (TembrixHostGuides, TheDawIsGuessedFromTheHostsName)
{
    struct Case
    {
        const char* host;
        int daw;
    };
    // The numbers are places in the list of DAWs, 9 being "other", which unknown and empty names
    // get. Case, version numbers and a missing space, as in "ProTools", must not matter.
    for (const auto& c : { Case { "GarageBand 10.4", 8 }, Case { "Logic Pro X", 0 }, Case { "Ableton Live 12", 1 }, Case { "Live", 1 },
                           Case { "Avid ProTools", 2 }, Case { "Pro Tools", 2 }, Case { "Cubase 13", 3 }, Case { "NUENDO", 3 },
                           Case { "FL Studio 21", 4 }, Case { "FRUITY Loops", 4 }, Case { "Studio One 6", 5 }, Case { "REAPER64", 6 },
                           Case { "Bitwig Studio", 7 }, Case { "Some Host", 9 }, Case { "", 9 },
                           // The first word in the list wins: a name with two of them.
                           Case { "Logic of Live", 0 } })
        EXPECT_EQ (kitui::dawFromHostName (c.host), c.daw) << c.host;
}

TEST (TembrixHostGuides, TheDawChoiceIsHeldToTheListAndNamedOnItsButton)
{
    auto p = withSideChain();
    SideChainGuide side (*p);
    OutputsGuide outs (*p);
    struct Case
    {
        int index, daw;
        const char* caption;
    };
    // A choice outside the list goes to its nearest end: -3 to 0 and 42 to 9. Both guides must
    // agree on it, and both buttons show the name in small letters.
    for (const auto& c : { Case { -3, 0, "daw: logic pro" }, Case { 3, 3, "daw: cubase / nuendo" }, Case { 42, 9, "daw: other" } })
    {
        side.setDaw (c.index);
        outs.setDaw (c.index);
        EXPECT_EQ (side.daw, c.daw);
        EXPECT_EQ (outs.daw, c.daw);
        EXPECT_EQ (side.dawButton.caption, c.caption);
        EXPECT_EQ (outs.dawButton.caption, c.caption);
    }
    EXPECT_EQ (kitui::dawNames().size(), 10);
    // Each place in the list needs text in both guides, or choosing that DAW would open an empty
    // page.
    for (int d = 0; d < 10; ++d)
    {
        EXPECT_FALSE (kitui::sideChainSteps (d).isEmpty()) << d;
        EXPECT_FALSE (kitui::outputsSteps (d).isEmpty()) << d;
    }
}

TEST (TembrixHostGuides, StepsAreNumberedByTheDawAndTheLastIsLitUntilTheMicIsHeard)
{
    // GarageBand: four lines, the first a preamble, the others 1 to 3; its last never lit.
    ASSERT_EQ (kitui::sideChainSteps (kitui::garageBand).size(), 4);
    // A step number of 0 means the line is shown without one. Because of the preamble, line i here
    // has number i, where the DAWs checked below have i + 1.
    const int garage[] = { 0, 1, 2, 3 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (kitui::sideChainStepNumber (kitui::garageBand, i), garage[i]);
    EXPECT_FALSE (kitui::lightsLastStep (kitui::garageBand, false));

    // Other: one unnumbered paragraph in each guide.
    EXPECT_EQ (kitui::sideChainSteps (kitui::otherDaw).size(), 1);
    EXPECT_EQ (kitui::outputsSteps (kitui::otherDaw).size(), 1);
    EXPECT_EQ (kitui::sideChainStepNumber (kitui::otherDaw, 0), 0);

    // These lists have no preamble, so the first line is 1 and the fourth is 4. The second
    // argument says whether the mic has been heard, which puts the light out.
    for (int daw : { 0, 1, 6 })
    {
        EXPECT_EQ (kitui::sideChainStepNumber (daw, 0), 1);
        EXPECT_EQ (kitui::sideChainStepNumber (daw, 3), 4);
        EXPECT_TRUE (kitui::lightsLastStep (daw, false));
        EXPECT_FALSE (kitui::lightsLastStep (daw, true));
    }
    // Place 6 is the one "REAPER64" is matched to above; its third step keeps the quotes around
    // the button's name.
    EXPECT_TRUE (kitui::sideChainSteps (6)[2].contains ("(the \"2 in 2 out\" button)"));
}

TEST (TembrixHostGuides, TheGuideHearsTheMicAfterAFifthOfASecondAndNeverTheResample)
{
    auto p = withSideChain();
    SideChainGuide guide (*p);
    guide.setVisible (true);
    ASSERT_GT (p->preview().recorder().capacity.load(), 0) << "showing the guide grows the take buffers";

    struct Case
    {
        const char* what;
        int source;
        float level;
        bool heard;
    };
    // Source 0 is the side chain and 1 the sampler's own output. The last case is as loud as the
    // first, so only its source can keep the guide from hearing it; the middle one has the right
    // source but lies below the level that counts.
    for (const auto& c : { Case { "the mic", 0, 0.05f, true }, Case { "too quiet", 0, 0.002f, false },
                           Case { "the sampler's own output", 1, 0.05f, false } })
    {
        SCOPED_TRACE (c.what);
        // Hiding and showing again is what starts the listening anew, so the first case's success
        // does not carry over into the next.
        guide.setVisible (false);
        guide.setVisible (true);
        EXPECT_FALSE (guide.heard) << "each showing listens afresh";
        p->preview().recorder().recordFrom = c.source;
        // Five steps are enough to be heard, so twelve give the two cases that must stay unheard
        // more than twice that time.
        for (int step = 1; step <= 12; ++step)
        {
            feed (*p, c.level);
            guide.listen();
            // Four steps of sound are still too short, even at a level that counts.
            if (step < 5)
            {
                EXPECT_FALSE (guide.heard) << "after " << step << " steps";
            }
        }
        EXPECT_EQ (guide.heard, c.heard);
        if (c.heard)
        {
            EXPECT_TRUE (guide.recordNowButton.isVisible());
        }
    }
    // The last two cases were not heard, yet the button that the first one brought up is still
    // there: a new showing resets the listening but not the button.
    EXPECT_TRUE (guide.recordNowButton.isVisible()) << "once shown it stays";

    // Sound with a gap: the time starts again.
    p->preview().recorder().recordFrom = 0;
    guide.setVisible (false);
    guide.setVisible (true);
    // Seven of these eight steps have sound, more than the five needed, but the silent fourth one
    // leaves runs of three and four. A guide that merely added up sound would wrongly have heard
    // the mic here.
    for (const float level : { 0.05f, 0.05f, 0.05f, 0.0f, 0.05f, 0.05f, 0.05f, 0.05f })
    {
        feed (*p, level);
        guide.listen();
    }
    EXPECT_FALSE (guide.heard) << "four steps in a row after the gap";
    // The fifth step in a row after the gap completes the time.
    feed (*p, 0.05f);
    guide.listen();
    EXPECT_TRUE (guide.heard);
}

TEST (TembrixHostGuides, RecordNowArmsTheSideChainButLeavesARunningTake)
{
    testfiles::Folder folder;
    // This setting is shared by the whole test program. It points at the test's own folder before
    // the processor is made, so that takes land there, and is cleared at the end so later tests do
    // not inherit it.
    recordingsTestRoot = folder.dir.getFullPathName();
    auto p = withSideChain();
    SideChainGuide guide (*p);
    int backs = 0;
    guide.onBack = [&backs] { ++backs; };
    guide.setVisible (true);

    // Set to the resample first, so that the 0 expected below can only come from recordNow().
    p->preview().recorder().recordFrom = 1;
    guide.recordNow();
    EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::armed);
    EXPECT_EQ (p->preview().recorder().recordFrom.load(), 0) << "the mic, not the resample";
    EXPECT_EQ (backs, 1);

    // An armed recorder waits for sound, so the tone is what turns armed into recording and gives
    // the take some frames to lose.
    feed (*p, 0.1f);
    feed (*p, 0.1f);
    ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::recording);
    // No block is processed between this and the check below, so the count can differ only if
    // recordNow() touched the take.
    const int frames = p->preview().recorder().count.load();
    guide.recordNow();
    EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::recording);
    EXPECT_EQ (p->preview().recorder().count.load(), frames) << "not restarted";
    // The way back is taken in both cases, whether a take was armed or left running.
    EXPECT_EQ (backs, 2);
    recordingsTestRoot = {};
}

TEST (TembrixHostGuides, TheOutputsGuideCountsTheOutputsTheHostHasOn)
{
    auto p = std::make_unique<TembrixProcessor>();
    OutputsGuide guide (*p);
    guide.setVisible (true);
    // The main output is on but is not an extra one, so the count starts at 0.
    EXPECT_EQ (guide.enabledOutputs, 0);
    auto layout = p->getBusesLayout();
    // Bus 0 is the main output, so bus 1 is the first extra. The guide is asked to count again by
    // hand, as no timer runs in this test.
    layout.outputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (p->setBusesLayout (layout));
    guide.count();
    EXPECT_EQ (guide.enabledOutputs, 1);
    // Buses 2 to 15 join bus 1, which makes 15 of the 16 with the main one left out.
    for (int b = 2; b < 16; ++b)
        layout.outputBuses.getReference (b) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (p->setBusesLayout (layout));
    guide.count();
    EXPECT_EQ (guide.enabledOutputs, 15);
}
} // namespace qv::sampler
