#pragma once

// The master three-band equaliser: low shelf or low cut, a peak, high shelf or high cut, with
// smoothed settings and a 20 ms crossfade when a band changes between shelf and cut. Owned by a
// processor and run in place on its audio thread; the parameters are read by the caller and
// passed by value.

#include "framework/fx/Filters.h"

namespace qv::fx
{
/** Filled by the caller per block. */
struct Eq3Params
{
    float lowDb = 0.0f;
    float midDb = 0.0f;
    float midHz = 1000.0f;
    float highDb = 0.0f;
    float lowHz = 100.0f;
    float highHz = 5000.0f;
    float midQ = 0.9f;
    bool lowCut = false;   // the low band is a 12 dB/octave high-pass instead of a shelf
    bool highCut = false;  // the high band is a 12 dB/octave low-pass instead of a shelf
};

class Eq3
{
public:
    /** Ready for 48 kHz, as if prepared, so a unit run before its owner's prepare is safe. */
    Eq3() { prepare (48000.0); }

    /** Stores the rate, ends any crossfade, clears the stages and takes the next block's
        settings without gliding. */
    void prepare (double sampleRate, int maxBlock = 256);
    void reset() noexcept;

    /** In place on a stereo pair. All three gains at 0 dB with both bands on shelves leaves the
        audio untouched. */
    void process (float* left, float* right, int n, const Eq3Params& params) noexcept;

    /** The settings as they have glided so far (for curve displays and tests). */
    const Eq3Params& current() const noexcept { return smoothed; }

private:
    struct Bands
    {
        SvfStage low, mid, high;
        void clear() noexcept { low.clear(), mid.clear(), high.clear(); }
    };

    void design (Bands& bands, const Eq3Params& p) noexcept;
    bool glide (const Eq3Params& target, float c) noexcept;

    double rate = 48000.0;
    Bands bands, outgoing;
    Eq3Params smoothed, frozen;
    bool first = true, designed = false;
    float crossfade = 0.0f, crossfadeStep = 0.0f, glide16 = 0.0f;
};
} // namespace qv::fx
