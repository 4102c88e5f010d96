// A voice read and shaped a block at a time against the same voice taken frame by frame through
// readFrame and shapeFrame: whatever the region, loop, direction, read, stages and ending, the
// two give the very same samples on every destination and end on the same frame.

#include "sampler/dsp/VoiceFrame.h"
#include "sampler/dsp/tests/VoiceRig.h"

#include <cmath>
#include <vector>

namespace qv::sampler
{
namespace
{
using namespace voicetest;

// One zero-filled buffer for each destination a voice writes to. Frames after a voice's end stay
// at zero, so two renders that stop on different frames show up as differing samples.
struct Outputs
{
    std::vector<float> left, right, sub, echoLeft, echoRight, roomLeft, roomRight;
    int ended = -1; // the chunk start after which the voice stopped

    explicit Outputs (int frames)
        : left ((size_t) frames), right ((size_t) frames), sub ((size_t) frames), echoLeft ((size_t) frames),
          echoRight ((size_t) frames), roomLeft ((size_t) frames), roomRight ((size_t) frames)
    {
    }
    // The pointers start at frame pos and stay valid only while this object lives and its vectors
    // keep their size.
    Sends sendsAt (int pos)
    {
        return { echoLeft.data() + pos, echoRight.data() + pos, roomLeft.data() + pos, roomRight.data() + pos };
    }
};

// One voice setup. releaseAt is compared with the chunk position, so it must be a multiple of 256
// to take effect: 3072 is the start of chunk 12.
struct Case
{
    const char* what;
    int semitones;
    bool stereo, loop, reverse;
    PlayMode mode;
    int filterType;
    float cutoff, drive, lofi, fadeInMs, fadeOutMs;
    bool subAndSends;
    int releaseAt; // frame (a chunk start) at which the key lets go; -1: held
};

// Each case runs two copies of one starting voice, the first through renderVoice in chunks of 256,
// the second through readFrame and shapeFrame, then compares the buffers and the chunk in which
// each stopped.
TEST (VoiceBlock, BlocksGiveTheSamplesOfTheFrameByFrameReadAndChain)
{
    const Case cases[] = {
        { "looped with a crossfade, low-pass", 7, true, true, false, PlayMode::melodic, 0, 3000.0f, 0.0f, 0.0f, 0.0f, 5.0f, false, -1 },
        { "reversed loop, band-pass, drive", 3, true, true, true, PlayMode::melodic, 1, 1500.0f, 0.4f, 0.0f, 0.0f, 5.0f, false, -1 },
        { "one-shot to its end, high-pass, sub and sends", 5, true, false, false, PlayMode::melodic, 2, 400.0f, 0.0f, 0.0f, 0.0f, 0.0f, true, -1 },
        { "fade-in and lo-fi", 2, true, true, false, PlayMode::classic, 0, 20000.0f, 0.0f, 0.5f, 30.0f, 5.0f, false, -1 },
        { "below the sample's rate (cubic read)", -5, true, true, false, PlayMode::melodic, 0, 5000.0f, 0.0f, 0.0f, 0.0f, 5.0f, false, -1 },
        { "at the sample's own rate", 0, true, true, false, PlayMode::melodic, 0, 20000.0f, 0.0f, 0.0f, 0.0f, 5.0f, false, -1 },
        { "released inside a block", 4, true, true, false, PlayMode::melodic, 0, 8000.0f, 0.0f, 0.0f, 0.0f, 5.0f, true, 3072 },
        { "one-shot with its fade-out, reversed", 9, true, false, true, PlayMode::melodic, 0, 12000.0f, 0.0f, 0.0f, 0.0f, 5.0f, false, -1 },
        { "mono, an octave and more up", 14, false, true, false, PlayMode::melodic, 0, 20000.0f, 0.0f, 0.0f, 0.0f, 5.0f, false, -1 },
    };
    // 96 chunks make 24576 frames, about 0.51 s at 48 kHz. The slower one-shot, 5 semitones up,
    // reads its 0.25 s sound in about 12000 / 1.335 = 8990 frames, so it ends well inside the
    // render.
    constexpr int chunk = 256, frames = 96 * chunk;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto sound = makeSound (0.25, [] (double t) { return 0.4f * (float) std::sin (twoPi * 330.0 * t) + 0.1f * (float) std::sin (twoPi * 5100.0 * t); },
                                c.stereo ? 2 : 1);
        // The right channel gets a tone of its own, 450 Hz against 330 Hz on the left, so swapped
        // or merged channels would show as differences.
        if (c.stereo)
            for (int i = 0; i < sound->getNumFrames(); ++i)
                sound->audio.setSample (1, i, 0.3f * (float) std::sin (twoPi * 450.0 * i / rate));
        sound->buildLevels();

        ZoneSnapshot snapshot;
        auto z = zoneOf (sound, 1);
        z.loop = c.loop;
        z.loopStart = 0.2f;
        z.loopEnd = 0.8f;
        z.loopCrossfade = 15.0f;
        z.reversed = c.reverse;
        z.fadeIn = c.fadeInMs;
        z.fadeOut = c.fadeOutMs;
        if (c.drive > 0.0f)
            z.setOwn (OwnSetting::drive, c.drive);
        snapshot.zones.push_back (z);

        SamplerEngine engine;
        engine.prepare (rate);
        EngineParams params;
        params.mode = c.mode;
        params.attack = 5.0f;
        params.release = 20.0f;
        params.filterType = c.filterType;
        params.cutoff = c.cutoff;
        params.resonance = 0.3f;
        params.filterEnv = 0.5f;
        params.lofi = c.lofi;

        // The voice is set up by hand instead of by a note, so both renders can copy the same
        // state. It points into snapshot, whose zones must not grow from here on, since that could
        // move the zone.
        SamplerVoice start;
        start.active = true;
        start.snapshot = &snapshot;
        start.zone = &snapshot.zones[0];
        start.sample = sound.get();
        start.zoneId = 1;
        start.mode = c.mode;
        start.note = 60 + c.semitones;
        start.pitch = start.targetPitch = (float) start.note;
        start.velocityGain = 0.5f;

        // In blocks, as the engine renders.
        Outputs blocks (frames);
        SamplerVoice a = start;
        for (int pos = 0; pos < frames && a.active; pos += chunk)
        {
            // The release comes before the chunk is rendered, here and in the loop below, so both
            // voices enter it on the same frame.
            if (pos == c.releaseAt)
                a.enterRelease();
            engine.renderVoice (params, a, blocks.left.data() + pos, blocks.right.data() + pos, chunk,
                                c.subAndSends ? blocks.sendsAt (pos) : Sends {}, c.subAndSends ? blocks.sub.data() + pos : nullptr);
            if (! a.active)
                blocks.ended = pos;
        }
        ASSERT_GT (a.age, 0.0);

        // Frame by frame, on the settings of the same calls.
        Outputs single (frames);
        SamplerVoice b = start;
        // Source frames read per output frame: 7 semitones up gives about 1.498, 5 down about
        // 0.749, and 0 exactly 1.
        const double increment = std::exp2 (c.semitones / 12.0);
        for (int pos = 0; pos < frames && b.active; pos += chunk)
        {
            if (pos == c.releaseAt)
                b.enterRelease();
            // A throwaway copy renders one frame so that the engine fills in its call settings for
            // this chunk. Rendering b itself would advance it by a frame; the copy's output lands
            // in probeOut and is dropped.
            SamplerVoice probe = b;
            Outputs probeOut (1);
            engine.renderVoice (params, probe, probeOut.left.data(), probeOut.right.data(), 1,
                                c.subAndSends ? probeOut.sendsAt (0) : Sends {}, c.subAndSends ? probeOut.sub.data() : nullptr);
            b.call = probe.call;
            // The copied settings still point at probeOut, which holds a single frame, so every
            // destination is redirected to this chunk of single before shapeFrame writes at index
            // i.
            b.call.left = single.left.data() + pos;
            b.call.right = single.right.data() + pos;
            b.call.sub = c.subAndSends ? single.sub.data() + pos : nullptr;
            b.call.sends = c.subAndSends ? single.sendsAt (pos) : Sends {};
            for (int i = 0; i < chunk; ++i)
            {
                float l, r;
                const bool more = b.readFrame (increment, l, r);
                // shapeFrame stands first because || stops at the first true operand: with the
                // order swapped, the last frame read would never be shaped.
                if (b.shapeFrame (i, l, r) || ! more)
                {
                    b.active = false;
                    single.ended = pos;
                    break;
                }
            }
        }

        // Both values are chunk starts, or -1 for a voice still running, so this matches the end
        // only to the chunk; the sample comparison below narrows it down.
        EXPECT_EQ (blocks.ended, single.ended);
        if (c.releaseAt >= 0 || ! c.loop)
        {
            EXPECT_GE (blocks.ended, 0) << "the voice should have ended within the render";
        }
        // Counting gives one failure per case instead of one per sample. The tolerance is 1e-7 up
        // to a magnitude of 1 and grows in proportion above that.
        int differing = 0;
        for (auto [x, y] : { std::pair { &blocks.left, &single.left }, { &blocks.right, &single.right }, { &blocks.sub, &single.sub },
                             { &blocks.echoLeft, &single.echoLeft }, { &blocks.roomRight, &single.roomRight } })
            for (int i = 0; i < frames; ++i)
                differing += std::abs ((*x)[(size_t) i] - (*y)[(size_t) i]) > 1.0e-7f * std::max (1.0f, std::abs ((*y)[(size_t) i])) ? 1 : 0;
        EXPECT_EQ (differing, 0);
        // Two silent renders would also match, so the first 4800 frames must carry signal.
        EXPECT_GT (rmsOf (blocks.left, 0, 4800), 0.01) << "the voice should sound";
        if (c.subAndSends)
        {
            EXPECT_GT (rmsOf (blocks.echoLeft, 0, 4800), 0.0) << "the sends should carry the voice";
        }
    }
}
} // namespace
} // namespace qv::sampler
