#pragma once

// The output high shelf: ShelfSection's cookbook design, normalised, as a filter whose corner
// and gain glide toward their targets every 16 samples, so a moved knob never zips. Audio thread
// only.

namespace qv::kick
{
struct HighShelfFilter
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0; // normalised by a0
    double s1 = 0.0, s2 = 0.0;                              // transposed direct form II
    float designedFreq = -1.0f, designedGain = 1000.0f;
    float targetFreq = 6000.0f, targetGain = 0.0f;
    float currentFreq = -1.0f, currentGain = 0.0f;            // currentFreq -1 = not initialised
    double sampleRate = 44100.0;
    int sampleCounter = 0;

    /** Sets the targets; the first call after a reset jumps straight to them. */
    void setTargets (float freqHz, float gainDb, double rate) noexcept;

    /** Redesigns when the current corner or gain moved past 0.5 Hz or 0.01 dB. */
    void update() noexcept;

    /** Advances the glide schedule by one sample (every 16th sample moves the corner and gain). */
    void advance() noexcept;

    float process (float y) noexcept
    {
        advance();
        const double out = b0 * y + s1;
        s1 = b1 * y - a1 * out + s2;
        s2 = b2 * y - a2 * out;
        return (float) out;
    }

    void clearStates() noexcept
    {
        s1 = s2 = 0.0;
        currentFreq = -1.0f;
    }
};
} // namespace qv::kick
