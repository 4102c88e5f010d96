#pragma once

// The value texts the bass synthesizer's parameters show. Each takes the value in the
// parameter's own units; thresholds are tested on the value before any rounding, and halfway
// values round to the even neighbour.

#include <juce_core/juce_core.h>

namespace qv::bass
{
juce::String percentText (float v);
juce::String drivePercentText (float v);
juce::String signedPercentText (float v);
juce::String modMixText (float v);
juce::String detuneText (float v);
juce::String pitchDropText (float v);
juce::String scoopText (float v);
juce::String centsText (float v);
juce::String fmTuneText (float v);
juce::String octaveText (int v);
juce::String volumeText (float v);
juce::String gainText (float v);
juce::String layerLevelText (float v);
juce::String clipDriveText (float v);
juce::String alignText (float v);
juce::String phaseText (float v);
juce::String freqText (float v);
juce::String lowEdgeText (float v);
juce::String highEdgeText (float v);
juce::String rateHzText (float v);
juce::String lfoHzText (float v);
juce::String fmLfoRateText (float v);
juce::String glideText (float v);
juce::String fadeText (float v);
juce::String holdTimeText (float v);
juce::String fmRatioText (float v);
juce::String fmFineText (float v);
} // namespace qv::bass
