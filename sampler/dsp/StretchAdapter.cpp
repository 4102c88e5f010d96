#include "sampler/dsp/StretchAdapter.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
namespace
{
using RB = RubberBand::RubberBandStretcher;

/** The library writes its warnings to the standard error stream unless it is given a logger: on
    the audio thread that would be a system call, so they go nowhere. */
struct Quiet final : RB::Logger
{
    void log (const char*) override {}
    void log (const char*, double) override {}
    void log (const char*, double, double) override {}
};

/** Blocks shorter than this take the library's short window. */
constexpr double shortWindowBelowSeconds = 0.11;

/** Output frames of slack the real-time stretcher asks for beyond the library's own delay, so that
    its hop-sized output always covers the next piece a voice asks for. */
constexpr int outputSlack = 512;
} // namespace

StretchAdapter::StretchAdapter (Mode m, double sampleRate, int seedValue)
    : StretchAdapter (m, sampleRate, seedValue, defaultEngine)
{
}

StretchAdapter::StretchAdapter (Mode m, double sampleRate, int seedValue, Engine e)
    : mode (m), engine (e), rate (sampleRate > 0.0 ? sampleRate : 48000.0), seed (seedValue)
{
}

StretchAdapter::~StretchAdapter() = default;

void StretchAdapter::presetDefault (int numChannels)
{
    configure (numChannels, (int) (0.12 * rate), (int) (0.03 * rate));
}

void StretchAdapter::presetCheaper (int numChannels)
{
    configure (numChannels, (int) (0.1 * rate), (int) (0.04 * rate));
}

int StretchAdapter::optionsFor (Mode m) const noexcept
{
    int options = RB::OptionThreadingNever | RB::OptionChannelsTogether;
    options |= engine == Engine::finer ? RB::OptionEngineFiner : RB::OptionEngineFaster;
    options |= m == Mode::realTime ? RB::OptionProcessRealTime : RB::OptionProcessOffline;
    if (blockSamples < shortWindowBelowSeconds * rate)
        options |= RB::OptionWindowShort;
    return options;
}

void StretchAdapter::configure (int numChannels, int block, int interval)
{
    channels = std::clamp (numChannels, 1, 2);
    blockSamples = std::max (16, block);
    // The library chooses its own hop from the window and the ratio; the interval is kept as
    // asked so that callers can see what they configured.
    intervalSamples = std::max (1, interval);
    inPointers.assign ((size_t) channels, nullptr);
    outPointers.assign ((size_t) channels, nullptr);
    stretcher.reset();
    silence.clear();
    scratch.clear();
    if (mode != Mode::realTime)
        return;

    stretcher = std::make_unique<RB> ((size_t) std::lround (rate), (size_t) channels, std::make_shared<Quiet>(),
                                      (RB::Options) optionsFor (Mode::realTime), 1.0, transpose);
    stretcher->setMaxProcessSize ((size_t) maxProcessFrames);
    startPad = (int) stretcher->getPreferredStartPad();
    startDelay = (int) stretcher->getStartDelay();
    silence.assign ((size_t) channels, std::vector<float> ((size_t) maxProcessFrames, 0.0f));
    scratch.assign ((size_t) channels, std::vector<float> ((size_t) maxProcessFrames, 0.0f));
    reset();
}

void StretchAdapter::setTimeRatio (double ratio) noexcept
{
    if (! (ratio > 0.0) || stretcher == nullptr)
        return;
    ratioTold = true;
    if (std::abs (ratio - timeRatio) <= 1.0e-9 * ratio)
        return;
    timeRatio = ratio;
    if (started)
        stretcher->setTimeRatio (ratio);
}

void StretchAdapter::setTransposeFactor (double factor) noexcept
{
    if (! (factor > 0.0) || std::abs (factor - transpose) < 1.0e-9)
        return;
    transpose = factor;
    if (stretcher != nullptr)
        stretcher->setPitchScale (factor);
}

int StretchAdapter::getInputLatency() const noexcept
{
    // The library's delay is a number of output frames; ahead of the output position it needs
    // that delay's worth of input at the current ratio.
    return stretcher != nullptr ? startDelay : 0;
}

int StretchAdapter::getOutputLatency() const noexcept
{
    // Half of the analysis window (the start pad) does not scale with the ratio.
    return stretcher != nullptr ? startPad + outputSlack : 0;
}

void StretchAdapter::reset() noexcept
{
    if (stretcher == nullptr)
        return;
    stretcher->reset();
    started = false;
    toDiscard = 0;
    missed = 0;
}

void StretchAdapter::feed (const float* const* input, int frames, int offset) noexcept
{
    for (int done = 0; done < frames;)
    {
        const int chunk = std::min (maxProcessFrames, frames - done);
        for (int c = 0; c < channels; ++c)
            inPointers[(size_t) c] = input[c] + offset + done;
        stretcher->process (inPointers.data(), (size_t) chunk, false);
        done += chunk;
    }
}

void StretchAdapter::feedSilence (int frames) noexcept
{
    for (int done = 0; done < frames;)
    {
        const int chunk = std::min (maxProcessFrames, frames - done);
        for (int c = 0; c < channels; ++c)
            inPointers[(size_t) c] = silence[(size_t) c].data();
        stretcher->process (inPointers.data(), (size_t) chunk, false);
        done += chunk;
    }
}

void StretchAdapter::discardPending() noexcept
{
    while (toDiscard > 0)
    {
        const int ready = stretcher->available();
        if (ready <= 0)
            return;
        const int n = std::min ({ ready, toDiscard, maxProcessFrames });
        for (int c = 0; c < channels; ++c)
            outPointers[(size_t) c] = scratch[(size_t) c].data();
        toDiscard -= (int) stretcher->retrieve (outPointers.data(), (size_t) n);
    }
}

void StretchAdapter::startIfNeeded (double ratio) noexcept
{
    if (started)
        return;
    started = true;
    timeRatio = ratio;
    stretcher->setTimeRatio (ratio);
    // The library starts its output half a window early and late: silence in front of the
    // sound, and as many output frames thrown away, put the sound's first frame first.
    toDiscard = (int) stretcher->getStartDelay();
    feedSilence ((int) stretcher->getPreferredStartPad());
}

void StretchAdapter::outputSeek (const float* const* input, int frames) noexcept
{
    if (stretcher == nullptr)
        return;
    reset();
    startIfNeeded (timeRatio);
    feed (input, std::max (0, frames), 0);
    discardPending();
}

void StretchAdapter::process (const float* const* input, int inFrames, float* const* output, int outFrames) noexcept
{
    if (outFrames <= 0)
        return;
    if (stretcher == nullptr)
    {
        for (int c = 0; c < channels; ++c)
            std::fill (output[c], output[c] + outFrames, 0.0f);
        return;
    }
    inFrames = std::max (0, inFrames);
    // A ratio told ahead is the voice's own; without one the counts of each call say it.
    if (! ratioTold && inFrames > 0)
    {
        const double ratio = (double) outFrames / (double) inFrames;
        if (std::abs (ratio - timeRatio) > 1.0e-9 * ratio)
        {
            timeRatio = ratio;
            if (started)
                stretcher->setTimeRatio (ratio);
        }
    }
    startIfNeeded (timeRatio);
    feed (input, inFrames, 0);
    discardPending();

    int got = 0;
    while (got < outFrames && toDiscard == 0)
    {
        const int ready = stretcher->available();
        if (ready <= 0)
            break;
        const int n = std::min (ready, outFrames - got);
        for (int c = 0; c < channels; ++c)
            outPointers[(size_t) c] = output[c] + got;
        got += (int) stretcher->retrieve (outPointers.data(), (size_t) n);
    }
    if (got < outFrames)
    {
        for (int c = 0; c < channels; ++c)
            std::fill (output[c] + got, output[c] + outFrames, 0.0f);
        missed += outFrames - got;
    }
}

bool StretchAdapter::stretchWhole (const float* const* input, int inFrames, float* const* output, int outFrames,
                                   const std::function<bool()>& shouldStop)
{
    if (mode != Mode::offline || channels < 1 || outFrames < 0)
        return false;
    for (int c = 0; c < channels; ++c)
        std::fill (output[c], output[c] + outFrames, 0.0f);
    if (inFrames <= 0 || outFrames == 0)
        return true;

    const auto stopped = [&] { return shouldStop && shouldStop(); };
    RB s ((size_t) std::lround (rate), (size_t) channels, std::make_shared<Quiet>(),
          (RB::Options) optionsFor (Mode::offline), (double) outFrames / (double) inFrames, transpose);
    s.setExpectedInputDuration ((size_t) inFrames);
    s.setMaxProcessSize ((size_t) maxProcessFrames);

    std::vector<const float*> in ((size_t) channels);
    std::vector<float*> out ((size_t) channels);
    std::vector<std::vector<float>> spill ((size_t) channels, std::vector<float> ((size_t) maxProcessFrames));
    int written = 0;
    const auto pass = [&] (bool studying)
    {
        for (int done = 0; done < inFrames;)
        {
            if (stopped())
                return false;
            const int chunk = std::min (maxProcessFrames, inFrames - done);
            for (int c = 0; c < channels; ++c)
                in[(size_t) c] = input[c] + done;
            done += chunk;
            if (studying)
                s.study (in.data(), (size_t) chunk, done >= inFrames);
            else
                s.process (in.data(), (size_t) chunk, done >= inFrames);
            if (studying)
                continue;
            // Collect what is ready; anything past the wanted length is dropped.
            for (int ready = s.available(); ready > 0; ready = s.available())
            {
                const int n = std::min (ready, maxProcessFrames);
                for (int c = 0; c < channels; ++c)
                    out[(size_t) c] = spill[(size_t) c].data();
                const int got = (int) s.retrieve (out.data(), (size_t) n);
                const int keep = std::clamp (outFrames - written, 0, got);
                for (int c = 0; c < channels; ++c)
                    std::copy (spill[(size_t) c].begin(), spill[(size_t) c].begin() + keep, output[c] + written);
                written += keep;
            }
        }
        return true;
    };
    return pass (true) && pass (false);
}
} // namespace qv::sampler
