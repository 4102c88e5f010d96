#pragma once

// The edits the window makes to the kit's sounds, and the placing of sounds on keys and outputs:
// slices, sounds from takes and parts, own settings and outputs, sounds on keys, the browsing
// sound, the audition of parts, and the layout of a drop of several sounds once all are loaded.
// The model work is sampler/kits and sampler/drops; this installs what it makes through the
// kit's editing road (KitEditing.h: setZones, editZone, changeZones, the pick), one undo step
// per edit, and says what happened through the status line.
//
// Dependencies, one way: this takes the processor's host (ServiceHost.h: thread ids, undo
// history, status line, sound-used notices, the mode parameter, the output buses), the kit (read
// only), the loader (which files can be sounds, KitSamples.h), the editing road, the voices, the host's tempo as the live side publishes it (LiveService.h), the
// modes, the preview (whether a part loops), the window's kept keys and the kit state (the kit a
// drop replaces kept as the previous one). The loading and the drops take this only as the drop
// that waits for its files (LoadingService::WaitingDrop); this settles arrived sounds with the
// loading's free settleArrivals and never calls the loading service itself. The grooves take this
// whole (the song's tempo).
//
// Threading contract:
// - Message thread only, every member but songTempo (any thread; it reads the host's tempo as
//   published): the kit is read and replaced under the kit's lock (KitService.h), and the
//   replaced list reaches the audio thread with the next publish. Each checks the message thread
//   at its entry against the host's thread ids (ThreadIds.h: in every build while a failure
//   handler is set, as the tests set one).
// - The audition of a part is handed to the voice engine, whose own calls for it are safe
//   against the audio thread (VoiceEngine.h).
// - The drop waiting for its files is filled by the drop itself and by the timer's load results,
//   both on the message thread.

#include "sampler/drops/Placement.h"
#include "sampler/drops/SoundKeys.h"
#include "sampler/dsp/VoiceEngine.h"
#include "sampler/dsp/Zone.h"
#include "sampler/processor/LoadingService.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace qv::sampler
{
class KitEditing;
class KitModes;
class KitSamples;
class KitService;
class KitState;
class LiveService;
class PreviewService;
class ServiceHost;
class WindowValues;

class KitEdits final : public LoadingService::WaitingDrop
{
public:
    /** What the kit edits take: see the dependencies above. */
    struct Parts
    {
        ServiceHost& host;
        const KitService& kit;
        const KitSamples& samples;
        KitEditing& editing;
        SamplerEngine& engine;
        const LiveService& live;
        KitModes& modes;
        PreviewService& preview;
        WindowValues& window;
        KitState& state;
    };

    explicit KitEdits (Parts parts) noexcept
        : host (parts.host), kitService (parts.kit), samples (parts.samples), editing (parts.editing), voices (parts.engine), live (parts.live),
          modes (parts.modes), preview (parts.preview), windowValues (parts.window), kitState (parts.state)
    {
    }

    //==============================================================================
    // Slices.
    /** The song's tempo the kit edits measure loops against, 20..999 bpm. */
    double songTempo() const;
    int parentZoneIndex (int zone) const;
    std::vector<double> findSlices (const Zone& zone) const;
    int sliceOnKeys (int zone);
    juce::MidiFile slicesMidiFile (int zone) const;
    juce::String writeSlicesMidi (int zone) const;

    //==============================================================================
    // Sounds from takes and parts, and their settings.
    int makeSoundFromTake (int zone, double from, double to);
    int addPartAsSound (int zone, double from, double to, int key, bool replace);
    int moveSoundKeys (int zone, int fromKey, int toKey, bool copy);
    void setSoundTempo (int zone, float bars, float bpm);
    void setZoneOverride (int zone, OwnSetting setting, float value);
    void clearZoneOverride (int zone, OwnSetting setting);
    juce::String suggestKitName() const;
    void setZoneOutput (int zone, int output);

    //==============================================================================
    // Sounds on keys.
    int pickedZoneKey() const;
    juce::Array<int> zonesOnKey (int key) const;
    void setZoneKeys (int zone, int keyA, int keyB);
    void putSoundOnKey (int zone, int key);
    void spreadSound (int zone, int lowKey, int highKey, int root);
    void claimKeyRange (int keyA, int keyB, int keepId);
    int setPreviewZone (const juce::String& path);
    void dropPreviewZones();
    /** The part from..to (fractions, either order) of a loaded sound on the audition voice, once
        or looped; nothing for a bad index or a sound still loading. */
    void playZonePart (int zone, double from, double to, bool loop);
    void setPlayingPartRange (double from, double to);
    void stopZonePart();

    //==============================================================================
    // Placing.
    /** The timer's drop-batch step, once every file of the plan is in: the kit the sounds make. */
    void placeDroppedSounds() override;
    /** One undo step: every shown sound to the output of its kind, or each key range to the next
        extra output; how many sounds (by kind) or ranges got one. */
    int spreadOutputs (bool byKind);
    /** Output buses 2..16 with channels now. */
    int countEnabledExtraOutputs() const;
    /** One undo step: the root of one loaded sound found again. */
    void refindRoot (int zoneIndex);
    using SoundKey = soundinfo::SoundKey;
    /** The key its name states, else its analysis's (remembered per file); none else. */
    SoundKey keyOfZone (int zoneIndex);
    /** The drop of several sounds waiting for its files. */
    const PlacementPlan& placementPlan() const noexcept { return dropPlan; }
    PlacementPlan& placementPlan() noexcept override { return dropPlan; }
    /** A short text about the kit a drop made ("2 kicks, 1 snare, 3 hats"). */
    const juce::String& kitHint() const noexcept { return dropHint; }

private:
    ServiceHost& host;
    const KitService& kitService;
    const KitSamples& samples;
    KitEditing& editing;
    SamplerEngine& voices;
    const LiveService& live;
    KitModes& modes;
    PreviewService& preview;
    WindowValues& windowValues;
    KitState& kitState;
    PlacementPlan dropPlan;
    juce::String dropHint;
};
} // namespace qv::sampler
