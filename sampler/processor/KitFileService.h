#pragma once

// Kits on disk and the kit an install replaced: a kit folder loaded (its steps and, unless a
// preset brings it, its settings along), the kit saved as a folder, as a groove kit or with a
// preset of its settings, and the swap with the previous kit. The file work itself is
// sampler/kits; this installs what it reads through the editing road (KitEditing.h: setZones,
// setKitName) and the processor's step rows, one undo step per load or swap, and says what happened through
// the status line. The preset files are the preset service's (TembrixPresets.cpp).
//
// Dependencies, one way: this takes the processor's host (ServiceHost.h: thread ids, undo
// history, status line, the parameters), its own small Owner (what only a kit file asks of the
// processor: the step rows bound or unbound, the parameters replaced by stored ones), the kit
// (read only), the sample cache (the copies a save made, KitSamples.h), the editing road, the modes, the kit state (the live kit kept as the previous one), the steps,
// the modulation (macros and routes a kit's settings carry) and the presets (a kit saved with a
// preset, the edit guard). The grooves take this; this takes no service that takes it.
//
// Threading contract:
// - loadKit, loadUserKit, saveKit, saveKitWithPreset and swapToPreviousKit are message thread
//   only and check it at their entry against the host's thread ids (ThreadIds.h: in every build
//   while a failure handler is set, as the tests set one).
//   They read and replace the kit under the kit's lock (KitService.h). A save waits up to
//   kits::kitSaveWaitMs for another save of the same kit (another instance, another host) to
//   end, then says so (UnfinishedSaves.h).
// - applyKitSettings replaces the parameters; its caller is loadKit, on the message thread where
//   the kit is installed (it checks no thread itself).

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace qv::presets
{
class Service;
}
namespace qv::steps
{
class StepPlayer;
}

namespace qv::sampler
{
class KitEditing;
class KitModes;
class KitSamples;
class KitService;
class KitState;
class ModulationService;
class ServiceHost;

class KitFileService
{
public:
    /** What only a kit file asks of the processor (message thread). */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        /** The step rows bound again to the sounds of the kit just installed. */
        virtual void syncStepRows() = 0;
        /** The step rows let go of their sounds, for a kit that brings no steps. */
        virtual void unbindStepRows() = 0;
        /** A stored tree's parameters, macros and routes in place of the live ones. */
        virtual void replaceParameters (const juce::ValueTree& stored) = 0;
    };

    /** What the kit files take: see the dependencies above. */
    struct Parts
    {
        ServiceHost& host;
        Owner& owner;
        const KitService& kit;
        KitSamples& samples;
        KitEditing& editing;
        KitModes& modes;
        KitState& state;
        steps::StepPlayer& steps;
        ModulationService& modulation;
        presets::Service& presets;
    };

    explicit KitFileService (Parts parts) noexcept
        : host (parts.host), owner (parts.owner), kitService (parts.kit), samples (parts.samples), editing (parts.editing), modes (parts.modes),
          kitState (parts.state), stepPlayer (parts.steps), modService (parts.modulation), presetService (parts.presets)
    {
    }

    /** One undo step: the kit in folder as the live one, named name; false, with nothing
        changed, for a folder that holds no kit it can read, and then the status line says why
        ("couldn't load that kit: the kit file is not a regular file"). */
    bool loadKit (const juce::File& folder, const juce::String& name);
    /** The kit of that name in the user's kits folder. */
    bool loadUserKit (const juce::String& relName);
    /** Why the last load failed, as the status line said it; empty after a load that worked. */
    const juce::String& lastRefusal() const noexcept { return refusal; }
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
    /** While saveKitWithPreset writes its preset, the kit the preset names (the preset's save
        hook writes it as "kit"); empty otherwise. */
    const juce::String& kitOfPresetBeingSaved() const noexcept { return presetKit; }

private:
    bool refuseKit (const juce::String& why);
    /** saveKit with the settings (when valid) inside the kit file and, when given, a step that
        runs once the new kit file has taken the old one's place (kits::saveKitFolder), writing
        itsPreset when given; false, with what happened in the status line, when nothing was saved. */
    bool writeKit (const juce::File& parent, const juce::String& name, bool grooveKit, const juce::ValueTree& settings,
                   const std::function<juce::String()>& onceItStands, const juce::File& itsPreset = {});

    ServiceHost& host;
    Owner& owner;
    const KitService& kitService;
    KitSamples& samples;
    KitEditing& editing;
    KitModes& modes;
    KitState& kitState;
    steps::StepPlayer& stepPlayer;
    ModulationService& modService;
    presets::Service& presetService;
    juce::String refusal;
    juce::String presetKit;
};
} // namespace qv::sampler
