#pragma once

// What the sampler's window reaches of its processor: the editing road onto the kit, the
// services, the shell's parameters and undo history, the status line, the players the chord and
// step views show, and the few readings of the audio side that have no service of their own (a
// meter's reduction, whether an audition sounds, the output buses). The window takes this in
// place of the processor, so that it never sees the block road, the host's state hooks or the
// processor's own members; each accessor hands out the object itself. The services are declared
// here, not included: a part of the window includes the headers of those it uses.
//
// A TembrixServices is a handle: copies reach the same processor, which outlives every part of
// its window (an editor never outlives its processor). Any processor stands in for its services,
// so a part of the window can be made on a bare processor, as its tests do.
//
// Threading: the accessors only hand out references and may be called on any thread; what each
// object allows, and on which thread, is in its own header. statusText and setStatus follow the
// processor's status contract (message thread writes, any thread reads).

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace juce
{
class AudioProcessorValueTreeState;
}

namespace qv
{
namespace undo
{
class History;
}
namespace shell
{
class Processor;
}
namespace presets
{
class Service;
}
namespace steps
{
class StepPlayer;
}
namespace chords
{
class ProgressionPlayer;
}
} // namespace qv

namespace qv::sampler
{
class DropService;
class GrooveService;
class ImportService;
class KitEditing;
class KitEdits;
class KitFileService;
class KitModes;
class KitSamples;
class KitService;
class KitState;
class LiveService;
class LoadingService;
class ModulationService;
class PreviewService;
class TembrixProcessor;

class TembrixServices
{
public:
    TembrixServices (TembrixProcessor& owner) noexcept : processor (&owner) {} // NOLINT: a processor is its services

    //==============================================================================
    // The kit and its services.
    /** The one road onto the kit: the pick, the edits as undo steps, the installs, the queries. */
    KitEditing& editing() const noexcept;
    /** The kit's zone list and names, read by the window: changes go through editing() and the
        services. */
    const KitService& kit() const noexcept;
    /** The loader (which files can be sounds) and the caches, read by the window. */
    const KitSamples& samples() const noexcept;
    KitEdits& kitEdits() const noexcept;
    KitState& kitState() const noexcept;
    KitFileService& kitFiles() const noexcept;
    LoadingService& loading() const noexcept;
    DropService& drops() const noexcept;
    KitModes& modes() const noexcept;
    GrooveService& grooves() const noexcept;
    ImportService& imports() const noexcept;
    PreviewService& preview() const noexcept;
    ModulationService& modulation() const noexcept;
    LiveService& live() const noexcept;
    presets::Service& presets() const noexcept;

    //==============================================================================
    // The shell's side.
    /** The family's processor under the sampler: for what takes any product's (the preset
        page's library, the MIDI-learn menu, the host's buses and parameters). */
    shell::Processor& shell() const noexcept;
    juce::AudioProcessorValueTreeState& parameters() const noexcept;
    undo::History& history() const noexcept;
    /** The host's sample rate (0 before the first prepare). */
    double sampleRate() const noexcept;
    /** Whether output bus (0: "Output", 1: "Output 2" ...) exists and the host turned it on. */
    bool outputBusOn (int bus) const;

    //==============================================================================
    // The status line and what the window is told.
    void setStatus (const juce::String& message) const;
    juce::String statusText() const;
    /** How many status lines were set (a repeated one counts too). */
    int statusCount() const noexcept;
    /** Told the paths of the sound files added, those of one edit at once (empty: nobody). */
    void setSoundUsed (std::function<void (const juce::StringArray&)> handler) const;
    /** Stops the preview, lets every on-screen key go and silences the next block. */
    void stopAllSound() const;

    //==============================================================================
    // The players and what the audio side publishes without a service.
    steps::StepPlayer& steps() const noexcept;
    chords::ProgressionPlayer& progression() const noexcept;
    /** Whether a part's audition is sounding, as the voices last said. */
    bool auditionSounding() const noexcept;
    /** The band compressor's gain reduction in one band since the last take, and 0 from now on. */
    float takeBandReduction (int band) const noexcept;
    /** The gain reduction of a sound's own compressor since the last take (0 for none). */
    float takeSoundReduction (int32_t zoneId) const noexcept;

private:
    TembrixProcessor* processor;
};
} // namespace qv::sampler
