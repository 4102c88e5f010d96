#pragma once

// The one road onto the kit for the window, the tests and the services: the picked sound, the
// edit of one sound (as one undo step, or inside the step a caller holds open, as a drag does),
// the whole list replaced, a sound removed, the live sounds changed in place (samples arrived,
// stretched copies, settled roots), and the kit read without a way to change it; and the kit's
// name, baselines, previous kit and undo texts. It alone holds the kit mutable: the processor
// hands every service a const KitService, so each change of the zone list is installed and
// published to the audio thread here, and never skips the step rows, the compressor slots, the
// pick's clamp or the list's version.
//
// Threading contract:
// - Message thread only, every member that changes the kit or the pick: each checks it at its
//   entry against the processor's thread ids (ThreadIds.h: in every build while a failure
//   handler is set, as the tests set one). They work under the kit's lock
//   only where the host's calls could read at the same time (setKitName, the installs).
// - The queries are plain reads of the message thread's list; the window reads them there
//   without the kit's lock (KitService.h).
// - The audio thread sees none of this but the snapshot each change publishes (ZoneList.h).

#include "framework/shell/ThreadIds.h"
#include "framework/undo/History.h"
#include "sampler/dsp/VoiceEngine.h"
#include "sampler/dsp/Zone.h"
#include "sampler/processor/KitService.h"
#include "steps/StepPlayer.h"

#include <functional>
#include <vector>

namespace qv::sampler
{
class SampleResolver;

class KitEditing
{
public:
    /** What a publish asks of the plug-in that owns the kit. */
    class Host
    {
    public:
        virtual ~Host() = default;
        /** The step rows bound again to the sounds of the list just installed. */
        virtual void syncStepRows() = 0;
    };

    /** samples: gives every zone of a list about to be installed its sample. */
    KitEditing (Host& owner, SampleResolver& samples, KitService& kit, SamplerEngine& engine, undo::History& undoHistory,
                steps::StepPlayer& stepPlayer, const shell::ThreadIds* threads = nullptr) noexcept
        : host (owner), resolver (samples), kitService (kit), voices (engine), history (undoHistory), steps (stepPlayer),
          ids (threads)
    {
    }

    //==============================================================================
    // The pick.
    int picked() const noexcept { return kitService.selection().picked(); }
    /** The sound at index picked (an index outside the kit picks nothing). */
    void pick (int index) { kitService.selection().pick (index); }
    /** For listening to the pick. */
    KitSelection& selection() noexcept { return kitService.selection(); }

    //==============================================================================
    // Queries.
    const ZoneList& list() const noexcept { return kitService.list(); }
    const std::vector<Zone>& zones() const noexcept { return kitService.list().zones(); }
    int size() const noexcept { return kitService.list().size(); }
    /** The sound at index, null for an index outside the kit. */
    const Zone* zone (int index) const noexcept;
    /** The picked sound, null when none is. */
    const Zone* pickedSound() const noexcept { return zone (picked()); }
    /** The sound a key stands for (ZoneList::findZoneForKey with the pick); -1 for none. */
    int findZoneForKey (int key) const { return kitService.list().findZoneForKey (key, picked()); }

    //==============================================================================
    // Changes.
    /** One undo step: edit applied to the sound at index, which is then clamped and published;
        nothing for an index outside the kit. */
    void editSound (int index, const std::function<void (Zone&)>& edit);
    /** As editSound, inside the undo step the caller holds open (or none, for what is no edit of
        the user's). */
    void editZone (int index, const std::function<void (Zone&)>& edit);
    /** The whole list replaced (capped, ids given, samples resolved), the pick kept within it,
        and published; inside the caller's undo step. */
    void setZones (std::vector<Zone>&& zones);
    /** One undo step: the sound at index gone; nothing for an index outside the kit. */
    void removeZone (int index);
    /** Each sound given the path of the sound at its index in saved (a kit just written with
        its samples copied beside it), and published. */
    void takePaths (const std::vector<Zone>& saved);
    /** The live list as it is now, to the audio thread, with the step rows bound to it. */
    void publishZones();
    /** The live sounds changed in place by change, then published when it says it changed
        something. The number, order and ids of the sounds stay as they are: only an install
        (setZones) changes those. */
    void changeZones (const std::function<bool (std::vector<Zone>&)>& change);
    /** The newest sound added across more than one key (ZoneList::lastSpreadZoneId). */
    void setLastSpreadZoneId (int32_t id);
    /** Frees the snapshots the audio thread let go (ZoneMailbox::freeRetired); returns how many. */
    int freeRetired();

    //==============================================================================
    // The kit's name, its baselines and the kit an install replaced (KitService.h).
    /** The kit's name, with the kit and its steps as they are now as the baselines "edited" is
        judged against. */
    void setKitName (const juce::String& name);
    /** The name alone, with no baseline taken. */
    void rename (const juce::String& name);
    void setBase (const juce::String& text);
    void setStepsBase (const juce::String& text);
    void setLoadingForPreset (bool on);
    void keepPrevious (KitService::Previous kit);
    /** The previous kit, and none from now on. */
    KitService::Previous takePrevious();
    /** The kit texts the undo labels name by number. */
    KitVersions& versions() noexcept { return kitService.versions(); }

private:
    Host& host;
    SampleResolver& resolver;
    KitService& kitService;
    SamplerEngine& voices;
    undo::History& history;
    steps::StepPlayer& steps;
    const shell::ThreadIds* ids;
};
} // namespace qv::sampler
