#pragma once

// One shelving biquad of the audio-EQ cookbook (slope 1), kept unnormalised: the kick's one
// design of it, for the output high shelf, the EQ display and the voice. The voice never filters
// with it: it only asks for the squared magnitude at the body's current pitch, which is cheap for
// a sine and follows the pitch drop exactly. Audio thread only (the display's copy is its own).

namespace qv::kick
{
struct ShelfSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    double sampleRate = 44100.0;
    bool active = false;

    /** The coefficients follow every design; a gain within 0.01 dB of 0 leaves the section
        inactive, so powerAt answers exactly 1. */
    void design (double sampleRate, double freqHz, double gainDb, bool lowShelf) noexcept;

    /** |H(e^jw)|^2 at freqHz (limited to 0.49 of the sample rate); 1 when inactive. */
    float powerAt (double freqHz) const noexcept;

private:
    // |b0 + b1 z + b2 z^2|^2 on the unit circle is n0 + n1 cos w + n2 cos 2w: one cosine per call.
    double num0 = 1.0, num1 = 0.0, num2 = 0.0, den0 = 1.0, den1 = 0.0, den2 = 0.0;
};
} // namespace qv::kick
