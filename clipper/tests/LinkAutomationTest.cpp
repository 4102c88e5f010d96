// The link rule under host automation. A host delivers automation on its audio thread before
// each block; with both lanes recorded, the recorded volume already holds the link's move, so
// the rule must not apply it a second time, whatever order the lanes arrive in.

#include "ClipTestSupport.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv::clipper
{
namespace
{
struct HostLane
{
    const char* id;
    std::vector<float> points; // one value per block, plain units
};

/** Plays the lanes on a thread of its own, as a host's audio thread does: per block, each lane's
    point through setValueNotifyingHost in the given order, then the block. Returns the volume
    after each block. */
std::vector<float> play (RazzekProcessor& p, const std::vector<HostLane>& lanes, int blocks)
{
    std::vector<float> volumes;
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> io (2, 480);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (const auto& lane : lanes)
                if (b < (int) lane.points.size())
                {
                    auto* prm = p.parameters().getParameter (lane.id);
                    const float v = prm->convertTo0to1 (lane.points[(size_t) b]);
                    if (v != prm->getValue())
                        prm->setValueNotifyingHost (v);
                }
            io.clear();
            p.processBlock (io, midi);
            volumes.push_back (p.plainValue (ids::volume));
        }
    });
    audio.join();
    return volumes;
}

std::vector<float> ramp (float from, float to, int steps, int hold)
{
    std::vector<float> v;
    for (int i = 0; i <= steps; ++i)
        v.push_back (std::round ((from + (to - from) * (float) i / (float) steps) * 10.0f) / 10.0f);
    v.insert (v.end(), (size_t) hold, to);
    return v;
}
} // namespace

TEST (RazzekLink, DriveAutomationAloneMovesTheVolumeFromTheAudioThread)
{
    cliptest::Rig rig (48000.0, 480);
    const auto volumes = play (*rig.processor, { { ids::drive, ramp (0.0f, 9.0f, 30, 5) } }, 40);
    EXPECT_NEAR (volumes.back(), -9.0f, 1.0e-4f);
    EXPECT_NEAR (volumes[15], -4.5f, 1.0e-4f);
}

TEST (RazzekLink, RecordedDriveAndVolumeLanesAreNotAppliedTwiceInEitherOrder)
{
    // What recording a drive move with link on leaves in the host: both lanes.
    const auto drive = ramp (2.0f, 11.0f, 30, 20);
    std::vector<float> volume;
    for (float d : drive)
        volume.push_back (-d);

    for (bool volumeFirst : { true, false })
    {
        cliptest::Rig rig (48000.0, 480, { { ids::drive, 2.0f } });
        ASSERT_FLOAT_EQ (rig.value (ids::volume), -2.0f);
        std::vector<HostLane> lanes { { ids::drive, drive }, { ids::volume, volume } };
        if (volumeFirst)
            std::swap (lanes[0], lanes[1]);
        const auto volumes = play (*rig.processor, lanes, (int) drive.size());
        for (size_t b = 0; b < volumes.size(); ++b)
            ASSERT_NEAR (volumes[b], volume[b], 1.0e-4f) << (volumeFirst ? "volume first" : "drive first") << ", block " << b;
    }

    // The host's drive lane runs a block behind its volume lane: every drive point, the last one
    // included, still finds the recorded volume in charge.
    cliptest::Rig rig (48000.0, 480, { { ids::drive, 2.0f } });
    auto lateDrive = drive;
    lateDrive.insert (lateDrive.begin(), drive.front());
    const auto volumes = play (*rig.processor, { { ids::volume, volume }, { ids::drive, lateDrive } }, (int) lateDrive.size());
    for (size_t b = 0; b < volumes.size(); ++b)
        ASSERT_NEAR (volumes[b], volume[std::min (b, volume.size() - 1)], 1.0e-4f) << "late drive, block " << b;
}

TEST (RazzekLink, TheGuardLapsesSoLaterDriveOnlyAutomationLinksAgain)
{
    cliptest::Rig rig (48000.0, 480);
    // Volume automated for a moment, then a quiet stretch, then drive alone.
    std::vector<float> volume { -1.0f, -2.0f };
    std::vector<float> drive (40, 0.0f);
    for (int b = 30; b < 40; ++b)
        drive[(size_t) b] = 3.0f;
    const auto volumes = play (*rig.processor, { { ids::volume, volume }, { ids::drive, drive } }, 40);
    EXPECT_NEAR (volumes[29], -2.0f, 1.0e-4f);
    EXPECT_NEAR (volumes.back(), -5.0f, 1.0e-4f);
}
TEST (RazzekLink, TheRuleTakesNoLockAndAllocatesNothingOnTheAudioThread)
{
    // A host's automation of the drive, delivered on the audio thread as its wrapper does: the
    // parameter's listeners are told there (JUCE's own listener lock, the same with link off).
    // With link on, the rule's volume move must add no lock and no allocation to that.
    ASSERT_TRUE (host::rt::available());
    host::rt::Counts counts[2];
    for (int linked = 0; linked < 2; ++linked)
    {
        cliptest::Rig rig (48000.0, 480, { { ids::link, (float) linked } });
        auto* drive = rig.processor->parameters().getParameter (ids::drive);
        std::thread audio ([&] {
            juce::AudioBuffer<float> io (2, 480);
            juce::MidiBuffer midi;
            for (int b = 1; b <= 20; ++b)
            {
                counts[linked] += host::rt::watch (nullptr, false, [&] { drive->setValueNotifyingHost (drive->convertTo0to1 (0.3f * (float) b)); }).counts;
                io.clear();
                rig.processor->processBlock (io, midi);
            }
        });
        audio.join();
        EXPECT_NEAR (rig.value (ids::volume), linked ? -6.0f : 0.0f, 1.0e-4f);
    }
    EXPECT_EQ (counts[1].locks, counts[0].locks);
    EXPECT_EQ (counts[1].allocations, 0u);
    EXPECT_EQ (counts[1].frees, 0u);
}
} // namespace qv::clipper
