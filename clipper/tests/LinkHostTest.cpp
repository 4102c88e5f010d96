// The link rule as a host sees it through the built bundle. A drive move that the rule answers
// with a volume move must reach the host as an edit of the volume (a gesture around the new
// value), so that the host's read-back, its automation and the session it saves agree with the
// plug-in: whether the host set the drive through its controller on the message thread or
// automated it on its audio thread, where the rule must cost no lock or allocation of its own.

#include "tools/vst3host/Plugin.h"
#include "tools/vst3host/RtWatch.h"
#include "tools/vst3host/State.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv::clipper
{
namespace
{
std::unique_ptr<host::Plugin> loadRazzek()
{
    juce::String error;
    auto p = host::Plugin::loadVst3 (juce::File (QUORVEL_VST3_DIR).getChildFile ("Razzek.vst3"), error, { 48000.0, 480, true });
    EXPECT_NE (p, nullptr) << error;
    return p;
}

// The host's side of one parameter: what its automation would record.
struct HostLane : juce::AudioProcessorParameter::Listener
{
    std::atomic<int> begins { 0 }, ends { 0 }, values { 0 };
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
};

/** The plain value of a parameter in the plug-in's own saved state (what a session stores). */
float savedPlain (host::Plugin& p, const char* id)
{
    const auto own = host::pluginStateOf (p.saveState());
    const auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
    if (xml == nullptr)
        return -1000.0f;
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return (float) child->getDoubleAttribute ("value");
    return -1000.0f;
}

void playBlocks (host::Plugin& p, int blocks, const std::function<void (int)>& beforeBlock = {})
{
    host::runOnAudioThread ([&] {
        juce::AudioBuffer<float> io (p.bufferChannels(), 480);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            if (beforeBlock)
                beforeBlock (b);
            io.clear();
            p.process (io, midi);
        }
    });
}

float normalisedFor (juce::AudioProcessorParameter& p, const char* text) { return p.getValueForText (text); }
} // namespace

TEST (RazzekHostLink, DriveSetThroughTheHostsControllerMovesTheVolumeTheHostReadsBackAndSaves)
{
    auto p = loadRazzek();
    ASSERT_NE (p, nullptr);
    // Stopped, as a DAW is while its user edits: the wrapper applies controller values at once.
    host::Transport stopped;
    stopped.playing = false;
    p->playHead().set (stopped, 48000.0);
    playBlocks (*p, 1);

    auto* drive = p->findParameter ("drive");
    auto* volume = p->findParameter ("volume");
    ASSERT_TRUE (drive != nullptr && volume != nullptr);
    ASSERT_NEAR (p->findParameter ("link")->getValue(), 1.0f, 1.0e-6f);
    HostLane lane;
    volume->addListener (&lane);

    drive->setValueNotifyingHost (normalisedFor (*drive, "6"));
    const float wanted = normalisedFor (*volume, "-6");
    EXPECT_TRUE (qtest::pumpUntil ([&] { return std::abs (volume->getValue() - wanted) < 1.0e-4f; }, 20000))
        << "the host still reads the volume as " << volume->getCurrentValueAsText();
    // One edit, closed once the link has been quiet for a moment.
    EXPECT_TRUE (qtest::pumpUntil ([&] { return lane.ends.load() > 0; }, 20000));
    EXPECT_EQ (lane.begins.load(), 1);
    EXPECT_EQ (lane.ends.load(), 1);
    volume->removeListener (&lane);

    // The session holds one volume: the host's and the plug-in's own.
    EXPECT_NEAR (savedPlain (*p, "drive"), 6.0f, 1.0e-3f);
    EXPECT_NEAR (savedPlain (*p, "volume"), -6.0f, 1.0e-3f);
    auto restored = loadRazzek();
    ASSERT_NE (restored, nullptr);
    restored->restoreState (p->saveState());
    playBlocks (*restored, 2);
    EXPECT_NEAR (restored->findParameter ("volume")->getValue(), wanted, 1.0e-4f);
    EXPECT_NEAR (savedPlain (*restored, "volume"), -6.0f, 1.0e-3f);
}

TEST (RazzekHostLink, DriveAutomationOnTheAudioThreadReachesTheHostAsAVolumeEditAndTheSavedState)
{
    // Drive automated 0 -> 9 dB over 30 blocks while playing, with link on and off. What the
    // plug-in allocates on the audio thread is counted; the link must add nothing to it.
    host::rt::Counts counts[2];
    for (int linked = 0; linked < 2; ++linked)
    {
        auto p = loadRazzek();
        ASSERT_NE (p, nullptr);
        auto* drive = p->findParameter ("drive");
        auto* volume = p->findParameter ("volume");
        juce::String error;
        ASSERT_TRUE (p->setParameter ("link", linked, host::ValueKind::normalised, error)) << error;
        playBlocks (*p, 2);
        HostLane lane;
        volume->addListener (&lane);

        host::runOnAudioThread ([&] {
            juce::AudioBuffer<float> io (p->bufferChannels(), 480);
            juce::MidiBuffer midi;
            for (int b = 0; b <= 40; ++b)
            {
                if (b <= 30)
                    drive->setValue (9.0f * (float) b / 30.0f / 18.0f);
                io.clear();
                counts[linked] += host::rt::watch (nullptr, true, [&] { p->processor().processBlock (io, midi); }).counts;
                p->playHead().advance (480);
                // At the pace of real time, so that the plug-in tells the host while the drive
                // still moves and the host's echoes of older volumes arrive mid-automation.
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        });

        const float wanted = normalisedFor (*volume, linked ? "-9" : "0");
        EXPECT_TRUE (qtest::pumpUntil ([&] { return std::abs (volume->getValue() - wanted) < 1.0e-4f; }, 20000))
            << "link " << linked << ": the host reads the volume as " << volume->getCurrentValueAsText();
        if (linked)
        {
            EXPECT_TRUE (qtest::pumpUntil ([&] { return lane.ends.load() > 0; }, 20000));
            EXPECT_GE (lane.begins.load(), 1);
            EXPECT_EQ (lane.begins.load(), lane.ends.load());
        }
        else
            EXPECT_EQ (lane.begins.load(), 0);
        volume->removeListener (&lane);
        // Whatever the host echoed back meanwhile, the plug-in's own volume is the linked one.
        playBlocks (*p, 2);
        EXPECT_NEAR (savedPlain (*p, "volume"), linked ? -9.0f : 0.0f, 1.0e-3f) << "link " << linked;
    }
    // Locks are not compared here: JUCE's wrapper takes the parameter's listener lock to deliver
    // each volume the host echoes back, as for any automation (the rule's own path is counted
    // in-process, RazzekLink.TheRuleTakesNoLockAndAllocatesNothingOnTheAudioThread).
    EXPECT_EQ (counts[1].allocations, counts[0].allocations);
    EXPECT_EQ (counts[1].frees, counts[0].frees);
}
} // namespace qv::clipper
