#pragma once

// The bass synthesizer's twelve built-in macro sets and its folder of macro-set files. A set
// gives each of the three macros a name, what it turns (by signed distances in the parameter's
// 0..1 domain, measured from the sound's own values when the set is applied), its step lane and
// its start value. The sets are the framework's built-in moves (framework/mod/Moves.h).
//
// Threading contract: the table is built once (thread-safe static initialisation) and never
// changes; the file helpers are for the message thread.

#include "framework/mod/Moves.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::bass
{
/** The twelve sets, grouped by category in table order. */
const std::vector<mod::FxMove>& factoryMacroSets();

int factoryMacroSetCount();
juce::String factoryMacroSetName (int index);
juce::String factoryMacroSetCategory (int index);
juce::String factoryMacroSetDescription (int index);

/** The MACROSET tree of set index: "value1".."value3" on the root, each link as "from" 0.5 and
    "to" 0.5 + its distance, and a lane per macro ("steps" empty and the lane off for a macro
    without steps). An empty tree for an index outside 0..11. */
juce::ValueTree makeFactoryMacroSet (int index);

/** "macro" + (index + 1). */
juce::String macroParamId (int index);

/** "Gruntel Macros" in the user's documents folder. */
juce::File macrosFolder();

/** Every ".vdmacros" file below macrosFolder(), as relative names without the extension, "/"
    between folders, in natural order. */
juce::StringArray listMacroSetFiles();
} // namespace qv::bass
