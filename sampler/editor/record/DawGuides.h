#pragma once

// The DAWs the two host set-up guides know, how the guides guess the one they run in, and each
// guide's steps for each of them (the painter upper-cases them).
//
// Threading: message thread only; the tables are function-local statics built once.

#include <juce_core/juce_core.h>

namespace qv::sampler::kitui
{
/** Logic Pro, Ableton Live, Pro Tools, Cubase / Nuendo, FL Studio, Studio One, Reaper, Bitwig
    Studio, GarageBand, Other: the index is the DAW's number in both guides. */
const juce::StringArray& dawNames();
inline constexpr int garageBand = 8, otherDaw = 9;

/** The DAW a host's name points to, by the first word it contains; Other when none. */
int dawFromHostName (const juce::String& hostName);
/** The host this plug-in runs in, by the kind the framework knows, else by its name. */
int guessDaw();

/** How to get a mic to the side chain in that DAW (an index past the list: Other). */
const juce::StringArray& sideChainSteps (int daw);
/** The number the side-chain guide shows beside a step (0: none): Other numbers nothing, and
    GarageBand's first step is its preamble, so its steps count from the second. */
int sideChainStepNumber (int daw, int step);
/** Whether the side-chain guide lights its last step (the one that asks for sound): until the mic
    is heard, and never for GarageBand, whose last step is no call to sing. */
bool lightsLastStep (int daw, bool heard);

/** How to switch on and route the extra outputs in that DAW. */
const juce::StringArray& outputsSteps (int daw);
} // namespace qv::sampler::kitui
