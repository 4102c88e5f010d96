/*
 * Runs a stereo reverb in place: the input is summed to mono, pre-delayed, smeared by four
 * all-passes in series and fed into eight delay lines whose outputs are mixed by a Hadamard
 * matrix, damped and fed back. process works in blocks of up to 16 samples: glideControls moves
 * the settings towards their targets, designBlock turns them into coefficients and line lengths,
 * and the sample loop then uses those. advance moves the same glides and LFO phase without audio,
 * so calls to the two can alternate. prepare sizes the buffers and has to run again when the
 * sample rate changes.
 */
#include "framework/fx/Room.h"

#include "framework/fx/Glide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace qv::fx
{
namespace
{
// Samples at 48 kHz, scaled by F to the running rate. The type's lengthScale stretches or shortens
// the eight lines but leaves the all-passes alone.
constexpr int nominalLength[8] = { 1123, 1381, 1597, 1801, 2063, 2287, 2539, 2803 };
constexpr int nominalAllpass[4] = { 142, 107, 379, 277 };
constexpr float outputK = 1.6666666f;
} // namespace

// Indexed by RoomSettings::type, with the columns in the order of Shape's fields. The largest
// lengthScale, 1.35, has to stay below the 1.4 that prepare allows for.
const Room::Shape Room::shapes[4] = {
    { 0.45f, 5000.0f, 0.5f, 3.0f, 0.45f },  // Room
    { 1.0f, 6000.0f, 0.6f, 6.0f, 1.0f },    // Hall
    { 0.62f, 10000.0f, 0.75f, 2.0f, 0.85f }, // Plate
    { 1.35f, 9000.0f, 0.7f, 11.0f, 1.5f },  // Big 80s
};

void Room::prepare (double sampleRate, int)
{
    rate = sampleRate;
    F = (float) (rate / 48000.0);
    // The longest type reaches 1.35 x the nominal length and swings by 11 x F samples, so 1.4 x
    // plus 60 x F holds both and leaves a margin for the interpolated read.
    for (int k = 0; k < 8; ++k)
        lines[(size_t) k].setSize ((int) (F * (float) nominalLength[k] * 1.4f + F * 60.0f));
    for (int k = 0; k < 4; ++k)
    {
        allpassLength[(size_t) k] = std::max (1, (int) (F * (float) nominalAllpass[k]));
        allpasses[(size_t) k].setSize (allpassLength[(size_t) k] + 2);
    }
    preDelayLine.setSize (4 + (int) (0.11 * rate));
    glide20 = glideFactor (0.02, rate);
    glideBlock16 = glideFactor (0.3, rate, 16.0);
    reset();
}

void Room::reset() noexcept
{
    clear();
    first = true;
    // A negative amount marks the level as unset, so adopt takes the next setting without a glide.
    amount = -1.0f;
    lfoPhase = 0.0;
}

void Room::clear() noexcept
{
    for (auto& l : lines)
        l.clear();
    for (auto& l : allpasses)
        l.clear();
    preDelayLine.clear();
    dampState.fill (0.0f);
    designed = {};
    for (int c = 0; c < 2; ++c)
    {
        highPassState[c].clear();
        lowPassState[c].clear();
    }
}

void Room::adopt (const RoomSettings& s) noexcept
{
    // The first call after a reset starts at its settings; otherwise the room would audibly slide
    // there from stale values.
    if (first)
    {
        first = false;
        shape = shapes[std::clamp (s.type, 0, 3)];
        preDelayMs = s.preDelayMs;
        highPassLog2 = log2Hz (s.highPassHz);
        lowPassLog2 = log2Hz (s.lowPassHz);
        mix = s.mix;
        send = s.send ? 1.0f : 0.0f;
    }
    if (amount < 0.0f)
        amount = s.amount;
}

void Room::glideControls (const RoomSettings& s, float d) noexcept
{
    const Shape& t = shapes[std::clamp (s.type, 0, 3)];
    shape.lengthScale += (t.lengthScale - shape.lengthScale) * d;
    shape.dampingHz += (t.dampingHz - shape.dampingHz) * d;
    shape.allpassGain += (t.allpassGain - shape.allpassGain) * d;
    shape.modDepth += (t.modDepth - shape.modDepth) * d;
    shape.decayBase += (t.decayBase - shape.decayBase) * d;
    preDelayMs += (s.preDelayMs - preDelayMs) * d;
    // Cutoffs glide in log2, so a sweep covers equal musical intervals at any pitch.
    highPassLog2 += (log2Hz (s.highPassHz) - highPassLog2) * d;
    lowPassLog2 += (log2Hz (s.lowPassHz) - lowPassLog2) * d;
}

void Room::designBlock (const RoomSettings& s) noexcept
{
    // The glides settle within a few seconds; past that nothing here changes, so the tan, exp
    // and pow calls run only while something moves.
    const float size = std::clamp (s.size, 0.0f, 1.0f);
    if (highPassLog2 != designed.highPassLog2 || lowPassLog2 != designed.lowPassLog2)
    {
        outHighPass.set (Svf::makeHighPass (std::max (std::exp2 (highPassLog2), 10.0f), outputK), rate);
        const float lowPassHz = std::exp2 (lowPassLog2);
        lowPassInUse = lowPassHz < 19900.0f;
        if (lowPassInUse)
            outLowPass.set (Svf::makeLowPass (lowPassHz, outputK), rate);
        designed.highPassLog2 = highPassLog2;
        designed.lowPassLog2 = lowPassLog2;
    }
    if (shape.dampingHz != designed.dampingHz)
    {
        // One-pole coefficient for the damping cutoff: 5000 Hz at 48 kHz gives about 0.52.
        dampCoef = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * shape.dampingHz / rate);
        designed.dampingHz = shape.dampingHz;
    }
    if (shape.lengthScale != designed.lengthScale || shape.decayBase != designed.decayBase || size != designed.size)
    {
        // Every line loses 60 dB over the decay time, in proportion to its length.
        const double decaySamples = rate * (5.0 * size + 1.0) * shape.decayBase;
        for (int k = 0; k < 8; ++k)
        {
            const float L = shape.lengthScale * F * (float) nominalLength[k];
            lineLength[(size_t) k] = L;
            lineGain[(size_t) k] = (float) std::pow (10.0, -3.0 * L / decaySamples);
        }
        designed.lengthScale = shape.lengthScale;
        designed.decayBase = shape.decayBase;
        designed.size = size;
    }
    const double p = (double) preDelayMs * 0.001 * rate;
    preDelaySamples = p < 1.0 ? 1.0f : (float) std::min (p, 0.105 * rate);
}

void Room::process (float* left, float* right, int n, const RoomSettings& s) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    adopt (s);

    const float aTarget = s.amount;
    const float mixTarget = s.mix;
    const float sendTarget = s.send ? 1.0f : 0.0f;
    const double lfoStep = 0.3 / rate;
    constexpr float hadamardNorm = 0.35355338f;
    constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

    for (int start = 0; start < n; start += 16)
    {
        const int len = std::min (16, n - start);
        // A short last block gets a factor for its own length, so the glide speed doesn't depend
        // on how the host cuts its buffers.
        glideControls (s, len == 16 ? glideBlock16 : glideFactor (0.3, rate, (double) len));
        designBlock (s);
        const float apGain = shape.allpassGain;
        const float depth = F * shape.modDepth;
        const float h = dampCoef;
        // Within a block only lines 0 and 4 move (with the LFO); the other reads keep their
        // interpolation weights.
        CubicTap fixedTap[8], preTap;
        for (int k : { 1, 2, 3, 5, 6, 7 })
            fixedTap[k].set (lineLength[(size_t) k]);
        preTap.set (preDelaySamples);
        Rotor lfo;
        lfo.set (twoPi * lfoPhase, twoPi * lfoStep);
        lfoPhase += len * lfoStep;
        lfoPhase -= std::floor (lfoPhase);

        float dry = 1.0f, wet = 0.0f;
        // At mix 0.5 with send on, dry is 1 and wet 0.55 x amount. At mix 1, amount 1 and send
        // off, dry is 0 and wet 0.55. The a x 20 term brings in the mix's cut of the dry signal
        // over amounts 0 to 0.05, so amount 0 gives exactly dry 1 and wet 0.
        auto mixLaw = [&]
        {
            const float M = 2.0f * mix;
            const float mLow = std::min (M, 1.0f);
            const float a = amount;
            dry = (1.0f - (1.0f - std::min (2.0f - M, 1.0f)) * std::min (a * 20.0f, 1.0f)) * (1.0f - 0.3f * a);
            dry += (1.0f - dry) * send;
            wet = 0.55f * a * (mLow + (M - mLow) * send);
        };
        const bool levelsSettled = amount == aTarget && mix == mixTarget && send == sendTarget;
        if (levelsSettled)
            mixLaw();

        for (int i = start; i < start + len; ++i)
        {
            if (! levelsSettled)
            {
                // Settling glides: a room turned off must leave its input exactly alone, so its
                // level comes to rest at zero.
                glideTo (amount, aTarget, glide20);
                glideTo (mix, mixTarget, glide20);
                glideTo (send, sendTarget, glide20);
                mixLaw();
            }

            const float inL = left[i], inR = right[i];
            float x = preTap.read (preDelayLine);
            preDelayLine.push ((inL + inR) * 0.5f);

            // Schroeder all-passes: they spread the input in time without colouring its spectrum.
            // With gain 0.5, an impulse of 1 comes out as -0.5 at once and 0.75 after the delay.
            for (int a = 0; a < 4; ++a)
            {
                auto& ap = allpasses[(size_t) a];
                const float delayed = ap.tap (allpassLength[(size_t) a]);
                const float stored = x + apGain * delayed;
                ap.push (stored);
                x = delayed - apGain * stored;
            }

            const float e = lfo.next() * depth;

            float y[8];
            y[0] = readCubic (lines[0], lineLength[0] + e);
            y[4] = readCubic (lines[4], lineLength[4] - e);
            for (int k : { 1, 2, 3, 5, 6, 7 })
                y[k] = fixedTap[k].read (lines[(size_t) k]);

            // The output taps have to be taken here, before the matrix below overwrites y. Even
            // lines feed the left and odd lines the right.
            float tapL = y[0] - y[2] + y[4] - y[6];
            float tapR = y[1] - y[3] + y[5] - y[7];

            // Hadamard transform in three passes (w = 1, 2, 4) of sums and differences. Scaled by
            // 1 / sqrt (8), it preserves the energy of the eight values, so the loop's decay comes
            // from lineGain and the damping alone.
            for (int w = 1; w < 8; w <<= 1)
                for (int k = 0; k < 8; ++k)
                    if ((k & w) == 0)
                    {
                        const float a = y[k], b = y[k + w];
                        y[k] = a + b;
                        y[k + w] = a - b;
                    }
            for (int k = 0; k < 8; ++k)
            {
                const float v = y[k] * hadamardNorm * lineGain[(size_t) k];
                float& st = dampState[(size_t) k];
                // One-pole low-pass with unity gain at DC: h = 0 would pass v unchanged, and a
                // larger h darkens the tail.
                st = (st - v) * h + v;
                lines[(size_t) k].push (st + ((k & 1) == 0 ? 0.35f : -0.35f) * x);
            }

            tapL = highPassState[0].processHighPass (outHighPass, tapL);
            tapR = highPassState[1].processHighPass (outHighPass, tapR);
            if (lowPassInUse)
            {
                tapL = lowPassState[0].processLowPass (outLowPass, tapL);
                tapR = lowPassState[1].processLowPass (outLowPass, tapR);
            }

            left[i] = dry * inL + wet * tapL;
            right[i] = dry * inR + wet * tapR;
        }
    }
    // A bad sample reaches the damping states within one trip round the network.
    bool finite = true;
    for (auto& st : dampState)
        finite &= flushTiny (st);
    // The single & evaluates both sides, so the low-pass state is flushed even when the high-pass
    // has already failed.
    for (int c = 0; c < 2; ++c)
        finite &= highPassState[c].flush() & lowPassState[c].flush();
    if (! finite)
    {
        // clear also resets the design marks; putting them back avoids recomputing coefficients
        // that the audio never touches.
        const auto keep = designed;
        clear();
        designed = keep;
    }
}

void Room::advance (int n, const RoomSettings& s) noexcept
{
    if (n <= 0)
        return;
    adopt (s);
    // The same division into blocks as process makes for n samples: 100 gives 6 blocks and a rest
    // of 4.
    const int blocks = n / 16, rest = n % 16;
    if (blocks > 0)
        glideControls (s, glideAfter (glideBlock16, blocks));
    if (rest > 0)
        glideControls (s, glideFactor (0.3, rate, (double) rest));
    const float f20 = glideAfter (glide20, n);
    glideTo (amount, s.amount, f20);
    glideTo (mix, s.mix, f20);
    glideTo (send, s.send ? 1.0f : 0.0f, f20);
    lfoPhase = std::fmod (lfoPhase + (double) n * 0.3 / rate, 1.0);
    designBlock (s);
}
} // namespace qv::fx
