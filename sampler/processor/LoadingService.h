#pragma once

// The kit's side of sample loading (the samples of a list about to be installed are
// SampleResolver.h's): the loader's results collected and given to the zones and the drop that
// wait for them, and one audio file made a sound of the kit. It also holds what is decided before a path reaches the loader, and the pass
// over samples that have arrived.
//
// Dependencies, one way: this takes the processor's host (ServiceHost.h: thread ids, undo
// history, status line, the sound-used notice), the kit (read only), the samples' loader and
// cache (KitSamples.h), the editing road (which gives the arrived samples to the zones), the host's tempo as
// the live side publishes it (LiveService.h), the modes, the window's kept keys and the drop that
// waits for its files (WaitingDrop, the kit edits' in the processor). The drops take this; the kit
// edits take only the free settleArrivals.
//
// Threading contract:
// - collectLoadedSamples (the timer's) and addFileOnKey are message thread only and check it at
//   their entry against the host's thread ids (ThreadIds.h: in every build while a failure
//   handler is set, as the tests set one). Both work under the kit's
//   lock, and so does the waiting drop, filled and laid out from collectLoadedSamples.
// - The loader's thread takes requests and gives results under its own short lock (Loader.h);
//   it never touches the zones or the cache, which only this side fills.

#include "sampler/drops/Placement.h"
#include "sampler/dsp/Zone.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::sampler
{
class KitEditing;
class KitModes;
class KitSamples;
class KitService;
class LiveService;
class ServiceHost;
class WindowValues;

class LoadingService
{
public:
    /** The drop of several sounds that waits for its files: its plan is given each result of a
        path it lists, and it is laid out once the last is in. */
    class WaitingDrop
    {
    public:
        virtual ~WaitingDrop() = default;
        virtual PlacementPlan& placementPlan() noexcept = 0;
        /** The plan's sounds made the kit; the plan is empty afterwards. */
        virtual void placeDroppedSounds() = 0;
    };

    /** What the loading takes: see the dependencies above. */
    struct Parts
    {
        ServiceHost& host;
        const KitService& kit;
        KitSamples& samples;
        KitEditing& editing;
        const LiveService& live;
        KitModes& modes;
        WindowValues& window;
        WaitingDrop& drop;
    };

    explicit LoadingService (Parts parts) noexcept
        : host (parts.host), kitService (parts.kit), samples (parts.samples), editing (parts.editing), live (parts.live), modes (parts.modes),
          windowValues (parts.window), waitingDrop (parts.drop)
    {
    }

    /** Timer: takes the loader's results and gives them to the zones that wait for them. */
    void collectLoadedSamples();
    /** What becomes of the sounds alone on the key a new sound is put on. */
    enum class OnKey
    {
        replace,
        layer
    };

    /** Makes one audio file a sound of the kit: on a key, or with key -1 on the last key in beats
        mode and as the kit's one sound across the keys otherwise. A sound on a key replaces those
        alone on it, or joins them as a layer. False, with nothing changed, for a path that cannot
        be a sound and for a full kit. */
    bool addFileOnKey (const juce::String& path, int key, OnKey onKey = OnKey::replace);

private:
    /** The song's tempo a loop with none of its own is fitted to, as the kit edits measure it. */
    double songTempo() const;

    ServiceHost& host;
    const KitService& kitService;
    KitSamples& samples;
    KitEditing& editing;
    const LiveService& live;
    KitModes& modes;
    WindowValues& windowValues;
    WaitingDrop& waitingDrop;
};

/** A sample path from a kit, a state or a drop that may be opened: a full local path. Refused:
    empty and relative paths, UNC (\\host\share, //host/share) and device paths (\\.\, \\?\),
    paths rooted at no drive ("\sounds" on Windows), drive-relative ones ("C:sounds"), home
    shortcuts ("~/..."), on Windows the reserved device names, and a path whose bytes are no
    strict UTF-8 (an encoded surrogate among them): a state or kit file cannot carry such a name,
    so a kit holding one would be refused whole when it is read back. */
bool isUsableSamplePath (const juce::String& path);

/** The root pass over zones whose sample is there, each flag cleared as it acts:
    levelOnArrival sets gain so the played part peaks at -6 dBFS (only when its peak lies outside
    -12..-3 dBFS, unless forceLevel); tempoOnArrival takes the sample's tempo and bars (a loop of
    1..32 s with 4 or more hits and no tempo is fitted to whole bars at hostBpm);
    loopAndRootOnArrival takes the file's loop (crossfade 0) and the root from where the sound
    was put, the file, a note in its name or the detected pitch, in that order, else 60; each
    such sound tells the host's status line which. */
void settleArrivals (ServiceHost& host, std::vector<Zone>& zones, double hostBpm);
} // namespace qv::sampler
