#pragma once

// What an instrument's block does around its voices, the same in every instrument of the family:
// - bypass fades the output to silence over 10 ms and back (there is no dry signal); once it is
//   silent, the block is silence and the voices are stopped, once per stay in bypass;
// - "stop all" fades the output out over 3 ms, across blocks however short the host's are, the
//   rest of the block silent, and then the product resets its engine; a bypass that holds
//   cancels a fade still running (the product resets then too).
// The product keeps what is its own: what stopping the voices and resetting the engine mean, and
// when it may sleep (shell::SilenceGate).
//
// Threading contract: audio thread only; prepare also on the message thread while no audio
// runs. Plain members, noexcept, no allocation, no lock.

#include "framework/shell/Bypass.h"

#include <algorithm>

namespace qv::shell
{
class InstrumentPath
{
public:
    static constexpr double stopFadeSeconds = 0.003;

    void prepare (double sampleRate) noexcept
    {
        bypass.prepare (sampleRate, 1, 1, 0);
        stopLength = std::max (1, (int) (sampleRate * stopFadeSeconds));
        stopLeft = 0;
        held = false;
    }

    // ---- bypass
    /** Whether the block is silence because the bypass has faded the output out. `stopVoices`
        turns true on the first such block of each stay in bypass. */
    bool holdsSilence (bool bypassed, bool& stopVoices) noexcept
    {
        stopVoices = false;
        if (! bypass.isHeld (bypassed))
        {
            held = false;
            return false;
        }
        stopVoices = ! held;
        held = true;
        return true;
    }

    /** The block's output faded towards silence (bypassed) or back, sample by sample. */
    void fadeToSilence (float* const* data, int channels, int n, bool bypassed) noexcept
    {
        bypass.fadeToSilence (data, channels, n, bypassed);
    }

    float bypassMix() const noexcept { return bypass.mixValue(); }
    /** The bypass share of the next sample, one step towards `bypassed`: for a product that folds
        the fade into a gain of its own (1 - the share). */
    float advanceBypass (bool bypassed) noexcept { return bypass.advance (bypassed); }
    bool isBypassFading (bool bypassed) const noexcept { return bypass.isFading (bypassed); }
    /** Where a product's own restart leaves the fade: at rest where `bypassed` sends it. */
    void jumpBypassTo (bool bypassed) noexcept { bypass.jumpTo (bypassed); }

    // ---- stop all
    /** Starts the stop fade unless one runs; true when it started. */
    bool startStopFade() noexcept
    {
        if (stopLeft > 0)
            return false;
        stopLeft = stopLength;
        return true;
    }

    bool isStopping() const noexcept { return stopLeft > 0; }

    /** Ends a stop fade still running; true when there was one (the product resets its engine). */
    bool cancelStopFade() noexcept
    {
        const bool running = stopLeft > 0;
        stopLeft = 0;
        return running;
    }

    /** Fades the block by the stop fade, silence after its end; true when it ended in this block
        (the product resets its engine). */
    bool applyStopFade (float* const* data, int channels, int n) noexcept
    {
        if (stopLeft <= 0)
            return false;
        const int m = std::min (stopLeft, n);
        for (int c = 0; c < channels; ++c)
        {
            float* x = data[c];
            for (int k = 0; k < m; ++k)
                x[k] *= stopGain (stopLeft - k - 1);
            std::fill (x + m, x + n, 0.0f);
        }
        stopLeft -= m;
        return stopLeft == 0;
    }

    /** The stop fade's gain for the next sample, one step along it: for a product that folds the
        fades into one gain per sample of its own. Only in a block that began stopping (0 once
        the fade has ended, to that block's end); the product resets its engine after the block
        in which isStopping() turned false. */
    float advanceStop() noexcept
    {
        if (stopLeft > 0)
            --stopLeft;
        return stopGain (stopLeft);
    }

private:
    float stopGain (int samplesLeft) const noexcept { return (float) samplesLeft / (float) stopLength; }

    Bypass bypass;
    int stopLength = 1, stopLeft = 0;
    bool held = false;
};
} // namespace qv::shell
