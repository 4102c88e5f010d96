#pragma once

// Which parameter a clicked component stands for (MIDI learn, modulation targets, the host's
// control-index query). Message thread only.

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::uikit
{
/** The parameter id c itself names: a Knob's, Pill's, Seg's or Stepper's member, else its
    "paramId" property; empty when it names none. */
juce::String paramIdOf (juce::Component& c);

/** Walks from c up its parents (stopping at the editor): the first non-empty parameter id decides,
    giving the index of the processor's parameter with that id, or -1 when none has it; -1 when
    the editor or the top is reached first. */
int paramIndexOf (juce::Component* c, juce::AudioProcessor& processor);
} // namespace qv::uikit
