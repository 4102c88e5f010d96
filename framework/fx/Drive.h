#pragma once

// Seven saturation types; Fuzz, Hard Clip and Fold run 4x oversampled. The owner crossfades
// between two slots when the type changes: each slot keeps its own oversampler and filter states,
// so the outgoing type keeps sounding while the new one fades in. Owned by a processor and run on
// its audio thread only; prepare (which builds the oversamplers) runs while no audio is processed.

#include "framework/fx/Filters.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace qv::fx
{
class Drive
{
public:
    enum Type
    {
        off = -1,
        soft = 0,
        tape = 1,
        tube = 2,
        fuzz = 3,
        hardClip = 4,
        fold = 5,
        radio = 6
    };

    Drive();
    ~Drive();

    /** Builds and prepares both slots' oversamplers for blocks of up to maxBlock samples (the
        products pass 256) and clears every state. */
    void prepare (double sampleRate, int maxBlock = 256);

    /** Resets both slots. */
    void reset() noexcept;

    /** Resets one slot (its oversampler and filter states) before the owner switches a new type
        into it. */
    void resetSlot (int slot) noexcept;

    /** The drive amount (0..1) per sample of the next call, filled by the owner; maxBlock long. */
    float* amountBuffer() noexcept { return amounts.data(); }

    /** Fills the whole amount buffer with one value. */
    void setAmount (float amount) noexcept;

    /** In place on one stereo pair with the type in the slot; n at most maxBlock (the rest of a
        longer block is left alone); type -1 does nothing. */
    void process (int slot, int type, float* left, float* right, int n) noexcept;

    /** The oversampled types' delay in samples at the base rate (the others add none). */
    int oversampledLatency() const noexcept;

    static bool isOversampled (int type) noexcept { return type == fuzz || type == hardClip || type == fold; }

private:
    struct Slot
    {
        std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
        float dc[2] {};
        float tapeState[2] {};
        SvfState radioHighPass[2], radioLowPass[2];
    };

    void processOversampled (Slot& slot, int type, float* left, float* right, int n) noexcept;

    double rate = 48000.0;
    int capacity = 0;
    std::vector<float> amounts;
    std::array<Slot, 2> slots;
    SvfCoeffs radioHighPass, radioLowPass;
    float dcCoef = 0.0f, dcCoefOversampled = 0.0f;
    float dcPow[4] {}; // (1 - dcCoefOversampled)^(1..4)
};
} // namespace qv::fx
