// The sampler's audio road driven alone, with no processor: a zone sounds its note at the pitch
// of its key and at its own level with the kit's volume and level on top (read from the
// modulated side of the values, where the modulation puts its offsets), a sound on an extra
// output leaves the main pair for the channels the block names, and once every tail has died
// the road sleeps and a new note wakes it.

#include "sampler/dsp/Road.h"
#include "sampler/dsp/tests/VoiceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qv::sampler
{
using namespace voicetest;

namespace
{
/** Moves nothing unless told to: then it sets one value's modulated side every pass. */
struct FixedModulation : Road::Modulation
{
    bool copyForBlock() noexcept override { return false; }
    void run (double, bool, int, double, double, EngineParams&, RoadValues& values) noexcept override
    {
        if (moved >= 0)
            values.setModulated ((RoadIds::Id) moved, movedTo);
    }
    void setModWheel (float) noexcept override {}
    void setPressure (float) noexcept override {}
    int moved = -1;
    float movedTo = 0.0f;
};

/** The values of a fresh kit, but at 0 dB and with neither the velocity nor the touch shaping
    the level. */
RoadValues plainKit()
{
    using R = RoadIds;
    RoadValues v;
    const std::pair<R::Id, float> settings[] = {
        { R::mode, 1.0f }, { R::volume, 0.0f }, { R::level, 1.0f }, { R::attack, 0.0f }, { R::decay, 600.0f },
        { R::sustain, 1.0f }, { R::release, 250.0f }, { R::velsens, 0.0f }, { R::cutoff, 20000.0f }, { R::fdecay, 400.0f },
        { R::velcurve, 1.0f }, { R::touch, 0.0f }, { R::poly, 16.0f }, { R::rate, 1.0f }, { R::highcut, 20000.0f },
        { R::lowcut, 20.0f }, { R::echolow, 20.0f }, { R::roomlow, 20.0f }, { R::roomhigh, 20000.0f }, { R::srate, 1.0f },
        { R::eqlowhz, 100.0f }, { R::eqhighhz, 5000.0f }, { R::eqmidq, 0.9f }, { R::eqmidhz, 400.0f }, { R::xlow, 120.0f },
        { R::xhigh, 1500.0f }, { R::tremsync, 1.0f }, { R::tremdiv, 10.0f }, { R::tremhz, 4.0f }, { R::subtune, 45.0f },
        { R::subsolid, 1.0f }, { R::echofb, 0.4f }, { R::echotone, 4500.0f }, { R::roomsize, 0.5f }, { R::roompre, 18.0f },
        { R::roomtype, 1.0f }, { R::chorusrate, 0.5f }, { R::thresh1, -12.0f }, { R::thresh2, -12.0f }, { R::thresh3, -12.0f },
    };
    for (const auto& [id, value] : settings)
        v.set (id, value);
    return v;
}

struct RoadStand
{
    Rig rig;
    LiveService live;
    Preview preview;
    InputRecorder recorder;
    // The chord player's parameters at their defaults: off, and no transposition (12 is none).
    std::atomic<float> chordsOff { 0.0f }, noTranspose { 12.0f };
    chords::ProgressionPlayer chordPlayer { [this] (const juce::String& id) { return id == "transpose" ? &noTranspose : &chordsOff; } };
    steps::StepPlayer stepPlayer;
    FixedModulation modulation;
    Road::LearnedControllers learned {};
    std::atomic<bool> changed { false };
    Road road { { rig.engine, rig.mailbox, live, preview, recorder, chordPlayer, stepPlayer, modulation, learned, changed } };
    RoadValues values = plainKit();
    Road::Channels channels;
    std::vector<bool> slept;

    RoadStand() { road.prepare (rate); }

    /** Renders blocks of 256 frames into a buffer of `width` channels; notes are (frame, key,
        velocity), velocity 0 a note-off. */
    std::vector<std::vector<float>> play (int frames, const std::vector<std::array<int, 3>>& notes, int width = 2)
    {
        std::vector<std::vector<float>> out ((size_t) width, std::vector<float> ((size_t) frames, 0.0f));
        juce::AudioBuffer<float> buffer (width, 256);
        for (int pos = 0; pos < frames; pos += 256)
        {
            const int n = std::min (256, frames - pos);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), width, n);
            view.clear();
            juce::MidiBuffer midi;
            for (const auto& [at, key, velocity] : notes)
                if (at >= pos && at < pos + n)
                    midi.addEvent (velocity > 0 ? juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity)
                                                : juce::MidiMessage::noteOff (1, key),
                                   at - pos);
            road.beginBlock (values, midi, n, nullptr);
            slept.push_back (road.render (view, channels));
            road.guardClicks (view, slept.back());
            road.endBlock (view);
            for (int c = 0; c < width; ++c)
                std::copy (view.getReadPointer (c), view.getReadPointer (c) + n, out[(size_t) c].begin() + pos);
        }
        return out;
    }
};
} // namespace

TEST (TembrixRoadAlone, AZoneSoundsAtThePitchOfItsKeyAndItsLevelTimesTheKitsVolumeAndLevel)
{
    struct Case
    {
        const char* what;
        RoadIds::Id id;
        float own, modulated; // modulated < -100: no modulation
        double gain;
    };
    const Case cases[] = {
        { "as the kit comes", RoadIds::volume, 0.0f, -1000.0f, 1.0 },
        { "volume at -6 dB", RoadIds::volume, -6.0206f, -1000.0f, 0.5 },
        { "level at a quarter", RoadIds::level, 0.25f, -1000.0f, 0.25 },
        { "volume all the way down", RoadIds::volume, -60.0f, -1000.0f, 0.0 },
        { "volume modulated down by 12 dB", RoadIds::volume, 0.0f, -12.0412f, 0.25 },
        { "level modulated to a half", RoadIds::level, 1.0f, 0.5f, 0.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RoadStand s;
        s.rig.publish ({ zoneOf (sine (440.0, 2.0, 0.5f), 1) });
        s.values.set (c.id, c.own);
        if (c.modulated > -100.0f)
        {
            s.modulation.moved = c.id;
            s.modulation.movedTo = c.modulated;
        }
        const auto out = s.play (24000, { { 100, 72, 127 } });
        // Steady after the attack: the output ramp and the voice's start are long over.
        const double level = rmsOf (out[0], 4800, 24000) / (0.5 * std::sqrt (0.5));
        EXPECT_NEAR (level, c.gain, 0.02 * c.gain + 1.0e-6);
        EXPECT_NEAR (rmsOf (out[1], 4800, 24000), rmsOf (out[0], 4800, 24000), 1.0e-3) << "centred";
        if (c.gain > 0.0)
        {
            EXPECT_NEAR (semitonesBetween (crossingsHz (out[0], 4800, 24000), 880.0), 0.0, 0.02)
                << "an octave above the root";
        }
    }
}

TEST (TembrixRoadAlone, ASoundOnAnExtraOutputPlaysOnTheChannelsTheBlockNames)
{
    RoadStand s;
    auto own = zoneOf (sine (440.0, 2.0, 0.5f), 1, 0, 63);
    own.outputBus = 2;
    s.rig.publish ({ own, zoneOf (sine (440.0, 2.0, 0.5f), 2, 64, 127) });
    // Channels: the main pair, then one pair of an output that is off, then the third output.
    s.channels.outputFirst[2] = 4;
    const auto out = s.play (12000, { { 0, 60, 127 } }, 6);
    EXPECT_GT (rmsOf (out[4], 2400, 12000), 0.3);
    EXPECT_GT (rmsOf (out[5], 2400, 12000), 0.3);
    for (const int silent : { 0, 1, 2, 3 })
        EXPECT_LT (rmsOf (out[(size_t) silent], 0, 12000), 1.0e-6) << "channel " << silent;

    // The main sound stays on the main pair.
    RoadStand t;
    t.rig.publish ({ own, zoneOf (sine (440.0, 2.0, 0.5f), 2, 64, 127) });
    t.channels.outputFirst[2] = 4;
    const auto main = t.play (12000, { { 0, 70, 127 } }, 6);
    EXPECT_GT (rmsOf (main[0], 2400, 12000), 0.3);
    EXPECT_LT (rmsOf (main[4], 0, 12000), 1.0e-6);
}

TEST (TembrixRoadAlone, SleepsOnceEveryTailHasDiedAndANoteWakesIt)
{
    RoadStand s;
    s.rig.publish ({ zoneOf (sine (440.0, 2.0, 0.5f), 1) });
    // Played, let go at a quarter second, then five seconds of nothing.
    const auto out = s.play (6 * 48000, { { 0, 60, 127 }, { 12000, 60, 0 }, { 5 * 48000, 60, 127 } });
    ASSERT_GT (rmsOf (out[0], 2400, 9600), 0.3);
    EXPECT_FALSE (s.slept[10]) << "it sleeps while the note sounds";
    // Not before the release has faded, but within the echo's tail after it (its longest time,
    // a second at 120 bpm, a quarter more and half a second); asleep, it gives silence itself.
    int asleepFrom = 0;
    while (asleepFrom < (int) s.slept.size() && ! s.slept[(size_t) asleepFrom])
        ++asleepFrom;
    EXPECT_GT (asleepFrom * 256, 24000);
    EXPECT_LT (asleepFrom * 256, 24000 + (int) ((1.0 * 1.25 + 0.5) * 48000) + 512);
    for (int b = asleepFrom; b < 5 * 48000 / 256; ++b)
        ASSERT_TRUE (s.slept[(size_t) b]) << "block " << b;
    for (int i = asleepFrom * 256; i < 5 * 48000; ++i)
        ASSERT_EQ (out[0][(size_t) i], 0.0f) << "at " << i;
    EXPECT_FALSE (s.slept[5 * 48000 / 256]) << "the note wakes it in its own block";
    EXPECT_GT (rmsOf (out[0], 5 * 48000 + 2400, 5 * 48000 + 9600), 0.3);
}
} // namespace qv::sampler
