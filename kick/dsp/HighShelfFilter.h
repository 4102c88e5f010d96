#pragma once

// The output high shelf: the framework's state-variable shelf, whose corner and gain glide toward
// their targets every 16 samples, so a moved knob never zips. Audio thread only.

#include "framework/fx/Filters.h"

namespace qv::kick
{
/** The kick's shelves have the cookbook's slope of 1: a Q of 1 / sqrt 2. */
constexpr float shelfQ = 0.70710678f;

/** The framework's shelf design for the kick; a gain within 0.01 dB of 0 is no shelf at all. */
fx::Svf shelfDesign (double freqHz, double gainDb, bool lowShelf) noexcept;

struct HighShelfFilter
{
    fx::SvfCoeffs c;
    fx::SvfState s;
    float designedFreq = -1.0f, designedGain = 1000.0f;
    float targetFreq = 6000.0f, targetGain = 0.0f;
    float currentFreq = -1.0f, currentGain = 0.0f; // currentFreq -1 = not initialised
    double sampleRate = 44100.0;
    int sampleCounter = 0;

    /** Sets the targets; the first call after a reset jumps straight to them. */
    void setTargets (float freqHz, float gainDb, double rate) noexcept;

    /** Redesigns when the current corner or gain moved past 0.5 Hz or 0.01 dB. */
    void update() noexcept;

    /** Advances the glide schedule by one sample (every 16th sample moves the corner and gain). */
    void advance() noexcept;

    /** n samples of the glide without filtering: the schedule where n calls to advance() leave it. */
    void skip (int n) noexcept
    {
        if (currentFreq == targetFreq && currentGain == targetGain)
            sampleCounter = (sampleCounter + n) & 15;
        else
            for (int i = 0; i < n; ++i)
                advance();
    }

    float process (float y) noexcept
    {
        advance();
        return s.process (c, y);
    }

    void clearStates() noexcept
    {
        s.clear();
        currentFreq = -1.0f;
    }
};
} // namespace qv::kick
