#pragma once

// WordLook, the look of the panel's pills (every uikit::Pill below it): the family's look in every
// other respect, but a pill is drawn as its word alone, with no frame and no fill, the word in the
// on colour with a small dot just left of it while on, dim while off, and the MIDI-learn badge
// over its box as every control of the kit shows it. The family's own look keeps its capsules for
// the other products' pills.
//
// Threading: message thread only, like all painting.

#include "uikit/Look.h"

namespace qv::sampler
{
class WordLook : public uikit::Look
{
public:
    WordLook();
    ~WordLook() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WordLook)
};
} // namespace qv::sampler
