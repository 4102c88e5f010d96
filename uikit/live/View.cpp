/*
 * Follows an output ring, and optionally an input ring, and turns their samples into traces for
 * the chosen mode. pull is the entry point: Levels and Hits step readIndex through the samples up
 * to the write index and carry unfinished columns or captures over to the next call, while the
 * other ring modes jump straight to the write index. Shaved reads no ring and takes one number per
 * call. clearTraces resets the read position, so the next ring read begins a quarter second back.
 */
#include "uikit/live/View.h"

#include <cmath>

namespace qv::live
{
namespace
{
constexpr int ringMask = audio::Ring::mask;

// Masking wraps the index at both ends, so callers may pass w - i or start + k without checking
// for negative values or overrun.
inline float at (const audio::Ring& r, int index) noexcept { return r.samples[(size_t) (index & ringMask)]; }

float toDb (float peak)
{
    if (peak <= 0.0f)
        return -100.0f;
    return juce::jmax (-100.0f, 20.0f * std::log10 (peak));
}

void dropFirstAppend (std::vector<float>& v, float value)
{
    if (v.empty())
        return;
    std::move (v.begin() + 1, v.end(), v.begin());
    v.back() = value;
}
} // namespace

View::View (audio::Ring* input, audio::Ring& output, std::function<double()> rateSource)
    : inputRing (input), outputRing (output), sampleRate (std::move (rateSource))
{
    window.resize ((size_t) fftSize);
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (fftSize - 1));
    work.assign ((size_t) (2 * fftSize), 0.0f);
    xCache.assign ((size_t) bins, 0.0f);
    horizon.reserve (4096);
    scratchX.reserve (4096);
    scratchY.reserve (4096);
    scratchMarks.reserve (flowBands);

    clearTraces();
    setOpaque (true);
    getProperties().set ("hintName", "see it");
    getProperties().set ("hint", "what the control you're on is doing to the sound, live");
}

View::~View() = default;

void View::clearTraces()
{
    inLevels.assign ((size_t) levelColumns, -100.0f);
    outLevels.assign ((size_t) levelColumns, -100.0f);
    shaved.assign ((size_t) shavedBars, 0.0f);
    inCurve.assign ((size_t) bins, -100.0f);
    outCurve.assign ((size_t) bins, -100.0f);
    flowCurve.assign ((size_t) bins, -100.0f);
    historyCount = 0;
    framesSinceRender = 1;
    lastRenderMs = 0.0;
    thisHit.clear();
    lastHit.clear();
    capture.clear();
    scopeIn.clear();
    scopeOut.clear();
    readIndex = -1;
    captureIndex = -1;
    inPeak = outPeak = 0.0f;
    columnFill = 0;
    envelope = average = 0.0f;
    // Starts at its ceiling, so the minimum gap cannot hold back the first hit.
    sinceHit = 1 << 30;
    // quietRun is kept: a view shown again in silence may start a hit on the first sound.
}

double View::rate() const
{
    const double r = sampleRate ? sampleRate() : 0.0;
    // Time constants are divided by the rate, so a missing source or a rate of 0 falls back to
    // 48000.
    return r > 0.0 ? r : 48000.0;
}

juce::String View::caption() const
{
    const bool withInput = inputRing != nullptr;
    switch (mode)
    {
        case Levels:
        case Spectrum: return withInput ? "GREY = IN   COLOUR = OUT" : "";
        case Scope: return withInput ? "GREY = IN   COLOUR = OUT (LEVEL MATCHED)" : "";
        case Hits: return "COLOUR = THIS HIT   LINE = THE ONE BEFORE";
        case Shaved: return "HOW MANY DB COME OFF THE PEAKS";
        case Waterfall: return "NOW AT THE FRONT, THE LAST SECOND BEHIND";
        default: return {};
    }
}

const std::array<float, View::flowBands>& View::flowRow (int age) const noexcept
{
    // Age 0 is the row at historyIndex. The two added turns keep the dividend from going negative:
    // with historyIndex 0, age 1 gives flowRows - 1.
    return history[(size_t) ((historyIndex - age + flowRows * 2) % flowRows)];
}

void View::pull()
{
    if (mode == Shaved)
    {
        dropFirstAppend (shaved, juce::jmax (0.0f, shavedDb ? shavedDb() : 0.0f));
        return;
    }

    const double sr = rate();
    const int w = outputRing.writeIndex.load (std::memory_order_acquire) & ringMask;
    // A view further behind than the ring lets it read starts again a quarter second back.
    if (readIndex < 0 || ((w - readIndex) & ringMask) > audio::Ring::readLimit (sr))
        readIndex = (w - (int) (sr * 0.25)) & ringMask;

    if (mode == Levels)
        pullLevels (w, sr);
    else if (mode == Hits)
        pullHits (w, sr);
    else
    {
        readIndex = w;
        if (mode == Scope)
            pullScope (w, sr);
        else if (mode == Spectrum || mode == Waterfall)
            pullSpectra();
    }
}

void View::pullLevels (int w, double sr)
{
    const int column = juce::jmax (1, (int) (levelSeconds * sr / levelColumns));
    for (; readIndex != w; readIndex = (readIndex + 1) & ringMask)
    {
        outPeak = juce::jmax (outPeak, std::abs (at (outputRing, readIndex)));
        if (inputRing != nullptr)
            inPeak = juce::jmax (inPeak, std::abs (at (*inputRing, readIndex)));
        if (++columnFill >= column)
        {
            dropFirstAppend (outLevels, toDb (outPeak));
            // Both traces advance together, so a column covers the same stretch of time in each;
            // without an input ring this one fills with -100 dB.
            dropFirstAppend (inLevels, toDb (inPeak));
            inPeak = outPeak = 0.0f;
            columnFill = 0;
        }
    }
}

void View::finishHit()
{
    // The three traces trade places, so the next capture reuses the oldest one's storage.
    std::swap (lastHit, thisHit);
    // The order of the swaps matters: with A, B, C in lastHit, thisHit and capture, the first
    // gives B, A, C and the second B, C, A, so the finished capture becomes thisHit.
    std::swap (thisHit, capture);
    capture.clear();
    captureIndex = -1;
}

void View::pullHits (int w, double sr)
{
    // Decay factors per sample, with time constants of 1 ms here and 60 ms below: at 48000 Hz the
    // envelope falls to about 37 % in 48 silent samples, the average in 2880.
    const float release = (float) std::exp (-1.0 / (sr * 0.001));
    const float smoothing = (float) std::exp (-1.0 / (sr * 0.06));
    const int hitLength = juce::jmax (hitColumns, (int) (hitMs * sr / 1000.0));
    const int silenceNeeded = (int) (sr * 0.03);
    const int minGap = (int) (sr * 0.08);

    for (; readIndex != w; readIndex = (readIndex + 1) & ringMask)
    {
        const float x = at (outputRing, readIndex);
        const float a = std::abs (x);

        envelope = a > envelope ? a : envelope * release;
        if (sinceHit < (1 << 30))
            ++sinceHit;
        average = (average - a) * smoothing + a;

        // Recording runs before detection, so the sample that triggers a hit is not part of its
        // own capture; the next one is the first.
        if (captureIndex >= 0)
        {
            const int c = juce::jmin (hitColumns - 1, (int) ((juce::int64) captureIndex * hitColumns / hitLength));
            auto& column = capture[(size_t) c];
            column.first = juce::jmin (column.first, x);
            column.second = juce::jmax (column.second, x);
            if (++captureIndex >= hitLength)
                finishHit();
        }

        const bool sharp = envelope > 0.01f && envelope > 3.0f * average + 0.002f;
        // Tested before quietRun is updated, because a sample this loud resets the run to 0 in the
        // next statement.
        const bool afterSilence = quietRun > silenceNeeded && a > 0.004f;
        quietRun = a < 0.001f ? juce::jmin (quietRun + 1, 1 << 30) : 0;

        if ((sharp || afterSilence) && sinceHit > minGap)
        {
            if (captureIndex >= 0)
                finishHit();
            capture.assign ((size_t) hitColumns, { 0.0f, 0.0f });
            captureIndex = 0;
            sinceHit = 0;
        }
    }
}

void View::pullScope (int w, double sr)
{
    const int n = juce::jmax (64, (int) (scopeMs * sr / 1000.0));
    const audio::Ring& source = inputRing != nullptr ? *inputRing : outputRing;
    const int maxLag = inputRing != nullptr ? (int) (sr * 0.003) : 0;

    // The search starts maxLag further back than the window so that the output, read up to maxLag
    // samples later than the input, never reaches past the write index into unwritten samples.
    const int first = n + maxLag;
    const int last = juce::jmin (first + (int) (sr * 0.05), 16384);
    // The fallback when no upward zero crossing is found. The loop walks back in time, so the
    // newest crossing wins, and starting each picture on one keeps a steady tone from jumping
    // sideways.
    int start = w - first;
    for (int i = first; i < last; ++i)
    {
        const int p = w - i;
        if (at (source, p - 1) < 0.0f && at (source, p) >= 0.0f)
        {
            start = p;
            break;
        }
    }

    int lag = 0;
    if (inputRing != nullptr)
    {
        double best = 0.0;
        bool found = false;
        // Slides the output against the input by up to 3 ms each way (144 samples at 48000 Hz) and
        // keeps the shift with the largest sum of products. Taking every second sample halves the
        // work, and found lets the first shift stand even when its sum is negative.
        for (int d = -maxLag; d <= maxLag; ++d)
        {
            double sum = 0.0;
            for (int k = 0; k < n; k += 2)
                sum += (double) at (outputRing, start + d + k) * (double) at (*inputRing, start + k);
            if (! found || sum > best)
            {
                best = sum;
                lag = d;
                found = true;
            }
        }
    }

    scopeIn.resize ((size_t) n);
    scopeOut.resize ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        scopeIn[(size_t) k] = inputRing != nullptr ? at (*inputRing, start + k) : 0.0f;
        scopeOut[(size_t) k] = at (outputRing, start + lag + k);
    }

    if (inputRing != nullptr)
    {
        double energy = 0.0, cross = 0.0;
        for (int k = 0; k < n; ++k)
        {
            energy += (double) scopeOut[(size_t) k] * scopeOut[(size_t) k];
            cross += (double) scopeIn[(size_t) k] * scopeOut[(size_t) k];
        }
        if (energy > 1.0e-9 && cross > 0.0)
        {
            // cross / energy is the least-squares gain that brings the output closest to the
            // input: an output of exactly twice the input gives 0.5. A nearly silent output, or
            // one that runs against the input, is left unscaled.
            const auto g = (float) juce::jlimit (0.1, 10.0, cross / energy);
            for (auto& s : scopeOut)
                s *= g;
        }
    }
}
} // namespace qv::live
