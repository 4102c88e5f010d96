#pragma once

// The kit's meter scale and uikit::Meter, the two-channel output level meter: bars that jump up to
// the level and fall 0.03 per update, and a held peak readout in dB.
//
// Threading: message thread only. The owner's timer takes the peaks the audio thread published
// (atomics) and feeds them through setLevels.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
/** Bar position 0..1 for a level in dB: 1 - (clamp (-dB, 0, 48) / 48)^0.6. */
float meterPositionDb (float dB);
/** The same for a linear gain; 0 or below counts as -60 dB. */
float meterPosition (float gain);

class Meter : public juce::Component
{
public:
    Meter();
    ~Meter() override;

    /** One update with the two channels' peak gains since the last one (linear, 1 = 0 dBFS);
        repaints only when a bar moved or the held peak changed by a tenth of a dB. */
    void setLevels (float leftGain, float rightGain);

    void paint (juce::Graphics&) override;

    /** The peak readout: "-INF" at -59 dB and below, else the dB with one decimal. */
    juce::String readout() const;

    bool horizontal = false;       // false: two upright bars with a scale; true: two lying bars
    float leftPos = 0.0f, rightPos = 0.0f;
    float peakDb = -60.0f;
    int holdTicks = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};
} // namespace qv::uikit
