#pragma once

// The bass synthesizer's three-band equaliser: a low shelf at 100 Hz, a bell at an adjustable
// frequency and a high shelf at 5 kHz, gliding over 20 ms. It is the framework's equaliser
// (fx::Eq3) with the corners and Qs this product plays; all three gains at 0 dB leave the signal
// bit-identical once they have settled.
//
// Threading: audio thread only.

#include "framework/fx/Eq3.h"

namespace qv::bass
{
struct EqSettings
{
    float lowDb = 0.0f, midDb = 0.0f, midHz = 400.0f, highDb = 0.0f;
};

class Eq
{
public:
    void prepare (double sampleRate) noexcept { eq.prepare (sampleRate); }
    void reset() noexcept { eq.reset(); }
    void process (float* left, float* right, int n, const EqSettings& s) noexcept
    {
        fx::Eq3Params p;
        p.lowDb = s.lowDb;
        p.midDb = s.midDb;
        p.midHz = s.midHz;
        p.highDb = s.highDb;
        p.lowHz = 100.0f;
        p.highHz = 5000.0f;
        p.midQ = 0.9f;
        eq.process (left, right, n, p);
    }
    const fx::Eq3Params& current() const noexcept { return eq.current(); }

private:
    fx::Eq3 eq;
};
} // namespace qv::bass
