#pragma once

// Kits on disk and the kit an install replaced: a kit folder loaded (its steps and, unless a
// preset brings it, its settings along), the kit saved as a folder, as a groove kit or with a
// preset of its settings, and the swap with the previous kit. The file work itself is
// sampler/kits; this installs what it reads through the editing road (KitEditing.h: setZones,
// setKitName) and the processor's step rows, one undo step per load or swap, and says what happened through
// the status line. The preset files are the preset service's (TembrixPresets.cpp).
//
// Threading contract:
// - loadKit, loadUserKit, saveKit, saveKitWithPreset and swapToPreviousKit are message thread
//   only; a debug build asserts it at their entry (the processor's thread ids, ThreadIds.h).
//   They read and replace the kit under the kit's lock (KitService.h).
// - applyKitSettings replaces the parameters, as the thread that installs the kit does.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace qv::sampler
{
class KitEditing;
class KitModes;
class KitService;
class KitState;
class TembrixProcessor;

class KitFileService
{
public:
    /** owner: step rows, parameters, presets, undo steps and status line; kit: the zones,
        caches, name and previous kit; edits: the kit's installs and name; modes: the kit's mode a
        file brings; state: the live kit kept as the previous one before a load or a swap. */
    KitFileService (TembrixProcessor& owner, KitService& kit, KitEditing& edits, KitModes& kitModes, KitState& state) noexcept
        : processor (owner), kitService (kit), editing (edits), modes (kitModes), kitState (state)
    {
    }

    /** One undo step: the kit in folder as the live one, named name; false, with nothing
        changed, for a folder that holds no kit. */
    bool loadKit (const juce::File& folder, const juce::String& name);
    /** The kit of that name in the user's kits folder. */
    bool loadUserKit (const juce::String& relName);
    /** The kit as a folder in parent (a groove kit: the live kit keeps its name and paths). */
    bool saveKit (const juce::File& parent, const juce::String& name, bool grooveKit);
    /** The kit in the user's kits folder with the settings inside it, and a preset of that name
        that names the kit. */
    bool saveKitWithPreset (const juce::String& relName);
    /** A kit's settings in place of the parameters, but the output level, the bypass and the
        play mode. */
    void applyKitSettings (const juce::ValueTree& tree);
    /** One undo step: the previous kit and the live one change places; false when there is none. */
    bool swapToPreviousKit();

private:
    TembrixProcessor& processor;
    KitService& kitService;
    KitEditing& editing;
    KitModes& modes;
    KitState& kitState;
};
} // namespace qv::sampler
