#pragma once

// The small signal pieces the ducking engine is built from: a 4th-order Butterworth low-pass of
// two RBJ biquads, a windowed-sinc FIR designer, the linear-phase low band that runs its long
// filter at about 6 kHz, a rolling 1.5 s peak history and the kick-versus-gap level statistics.
//
// Plain structures for one thread (the audio thread once prepared). They allocate only while
// being set up (setUp, setSplit when a tap vector changes size); per-sample work is allocation
// free and has no virtual call.

#include "framework/fx/Filters.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qv::ducker
{
// The framework's transposed-direct-form-II section, so the ducker filters with the same code.
using Biquad = fx::Biquad;

/** RBJ cookbook low-pass, computed in double precision and stored as floats. */
void designLowPass (Biquad& b, double sampleRate, double frequency, double q) noexcept;

struct LowPass4
{
    Biquad s1, s2;
    double sampleRate = 48000.0;
    double lastFrequency = 0.0; // 0 until designed: a fresh one passes the signal unchanged

    /** Redesigns both sections unless f is within 0.01 Hz of the last design; states are kept. */
    void setFrequency (double f) noexcept;
    float process (float x) noexcept { return s2.process (s1.process (x)); }
    void clear() noexcept
    {
        s1.clear();
        s2.clear();
    }
};

enum class Window
{
    blackman,
    hann
};

/** Windowed-sinc low-pass into taps (its size is the tap count), scaled so the taps add up to gain. */
void designFir (std::vector<float>& taps, double cutoff, double gain, Window window);
std::vector<float> makeFir (int numTaps, double cutoff, double gain);

/** Sum over i < count of taps[offset + stride * i] * ring[start + i], in single precision. */
inline float firDot (const float* taps, const float* ring, int start, int count, int stride, int offset) noexcept
{
    float sum = 0.0f;
    const float* t = taps + offset;
    const float* r = ring + start;
    if (stride == 1)
    {
        // Eight running sums, so the products vectorise (strict floating point keeps one sum
        // in order, one multiply-add at a time); the order of the additions is fixed, so the
        // result is the same on every call.
        float part[8] {};
        int i = 0;
        for (; i + 8 <= count; i += 8)
            for (int k = 0; k < 8; ++k)
                part[k] += t[i + k] * r[i + k];
        for (; i < count; ++i)
            sum += t[i] * r[i];
        sum += ((part[0] + part[4]) + (part[1] + part[5])) + ((part[2] + part[6]) + (part[3] + part[7]));
    }
    else
    {
        for (int i = 0; i < count; ++i)
            sum += t[stride * i] * r[i];
    }
    return sum;
}

/** The band below the split of one channel, linear phase, delayed by exactly 140 x R samples
    (R = lround (rate / 6000)): decimate by R, a 257-tap Hann filter at the low rate, polyphase
    interpolation back up. Every ring is stored twice in a row so each dot product is one run. */
class FirLows
{
public:
    FirLows();

    void setUp (double sampleRate, double splitHz);
    void setSplit (double splitHz);
    /** Inline, so that the engine's loop around it keeps its own state in registers. */
    float process (float x) noexcept;
    void clear() noexcept;

    int factor() const noexcept { return r; }
    int decimationTaps() const noexcept { return n1; }
    int lowBandTaps() const noexcept { return n2; }
    int interpolationTaps() const noexcept { return n3; }
    /** (N1 - 1) / 2 + (N2 - 1) R / 2 + (N3 - 1) / 2, in samples at the full rate. */
    int delaySamples() const noexcept { return (n1 - 1) / 2 + (n2 - 1) * r / 2 + (n3 - 1) / 2; }
    double splitHz() const noexcept { return split; }

    const std::vector<float>& antiAliasTaps() const noexcept { return aaTaps; }
    const std::vector<float>& lowTaps() const noexcept { return lpTaps; }
    const std::vector<float>& interpTaps() const noexcept { return ipTaps; }

private:
    static void push (std::vector<float>& ring, int& index, float v) noexcept
    {
        const int n = (int) ring.size() / 2;
        index = index == 0 ? n - 1 : index - 1;
        ring[(size_t) index] = v;
        ring[(size_t) (index + n)] = v;
    }

    int r = 8, n1 = 97, n2 = 257, n3 = 97;
    double rate = 48000.0, lowRate = 6000.0, split = 0.0;
    std::vector<float> aaTaps, lpTaps, ipTaps;
    std::vector<float> ipByPhase; // ipTaps regrouped phase by phase, phaseLength apart, so each phase's dot product is one run
    int phaseLength = 1;
    std::vector<int> phaseTaps; // each phase's tap count, (N3 - phase - 1) / R + 1
    std::vector<float> inRing, lowRing, ipRing;
    int inIndex = 0, lowIndex = 0, ipIndex = 0, phase = 0;
};

inline float FirLows::process (float x) noexcept
{
    if (inRing.empty())
        return 0.0f; // not set up yet
    push (inRing, inIndex, x);
    if (phase == 0)
    {
        const float y1 = firDot (aaTaps.data(), inRing.data(), inIndex, n1, 1, 0);
        push (lowRing, lowIndex, y1);
        const float y2 = firDot (lpTaps.data(), lowRing.data(), lowIndex, n2, 1, 0);
        push (ipRing, ipIndex, y2);
    }
    // Polyphase form of stuffing R - 1 zeros between the low-rate samples and filtering.
    const float out = firDot (ipByPhase.data(), ipRing.data(), ipIndex, phaseTaps[(size_t) phase], 1, phase * phaseLength);
    phase = phase + 1 == r ? 0 : phase + 1;
    return out;
}

/** The largest magnitude of the last 15 closed cells and the open one (1.5 s with 100 ms cells). */
struct PeakHistory
{
    static constexpr int numCells = 15;

    int cellLength = 4800;
    int inCell = 0;
    int fillIndex = 0;
    float openMax = 0.0f;
    float closedMax = 0.0f; // the largest of the 15 cells, kept as they close
    std::array<float, numCells> cells {};

    void setUp (int cellSamples) noexcept;
    void push (float v) noexcept
    {
        if (v > openMax)
            openMax = v;
        if (++inCell >= cellLength)
        {
            cells[(size_t) fillIndex] = openMax;
            fillIndex = (fillIndex + 1) % numCells;
            inCell = 0;
            openMax = 0.0f;
            closedMax = 0.0f;
            for (float c : cells)
                closedMax = std::max (closedMax, c);
        }
    }
    float max() const noexcept { return std::max (openMax, closedMax); }
};

/** Kick regions against gap regions: the kick's peak over the bass between hits, and how far the
    bass output sits lower under the kicks than between them. */
struct LevelStats
{
    float fast = 0.0f, slow = 0.0f;
    float fastCoeff = 0.999f, slowCoeff = 0.9999f;
    double peak = 0.0;
    double gapInEnergy = 0.0, kickOutEnergy = 0.0, gapOutEnergy = 0.0;
    double kickCount = 0.0, gapCount = 0.0;
    double leak = 1.0, peakCoeff = 1.0;

    /** leakSeconds <= 0: sums and the peak hold. */
    void reset (double sampleRate, double leakSeconds) noexcept;
    /** Peak and the five sums to 0; the envelopes carry on. */
    void clearSums() noexcept;

    void push (float kick, float bassIn, float bassOut) noexcept
    {
        fast = std::max (fast * fastCoeff, kick);
        slow = std::max (slow * slowCoeff, kick);
        peak = std::max (peak * peakCoeff, (double) kick);
        if (leak < 1.0)
        {
            gapInEnergy *= leak;
            kickOutEnergy *= leak;
            gapOutEnergy *= leak;
            kickCount *= leak;
            gapCount *= leak;
        }
        if (slow >= 0.003f)
        {
            if (fast > 0.5f * slow)
            {
                kickOutEnergy += (double) bassOut * bassOut;
                kickCount += 1.0;
            }
            else if (fast < 0.15f * slow)
            {
                gapInEnergy += (double) bassIn * bassIn;
                gapOutEnergy += (double) bassOut * bassOut;
                gapCount += 1.0;
            }
        }
    }

    float gapDb() const noexcept;
    float dipDb() const noexcept;
};
} // namespace qv::ducker
