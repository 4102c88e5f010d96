#pragma once

// The one entry for files and folders dropped on the sampler: an instrument file alone starts
// its import, a single sound goes on the key, sounds whose names carry their notes become one
// instrument (the automap), and any other set waits in the placement plan until the loader has
// read it all, to be laid out by kind (the kit edits' placing, KitEdits.cpp). The walk of the
// drop, the names and the automap are sampler/drops; this installs what they make through the
// editing road (KitEditing.h), one undo step per drop, and says what happened through the status line.
//
// Dependencies, one way: this takes the processor's host (ServiceHost.h: thread ids, undo
// history, status line, sound-used notices, the mode parameter), the kit (read only), the
// loader and its cache (the files of a drop asked for, KitSamples.h), the editing road, the
// loading (one sound on a key, the loader's results taken), the drop that waits for its files
// (the kit edits' plan, LoadingService::WaitingDrop), the kit state (the kit a mapped instrument
// replaces kept as the previous one), the imports, the preview (the newest sound) and the
// window's kept chop offer. No service takes this; the window does.
//
// Threading contract:
// - addDroppedFiles and applyNameMap are message thread only and check it at their entry against
//   the host's thread ids (ThreadIds.h: in every build while a failure handler is set, as the
//   tests set one). They work under the kit's lock
//   (KitService.h); the loader is asked, never waited for.

#include "sampler/drops/SampleNames.h"
#include "sampler/processor/LoadingService.h"

#include <juce_core/juce_core.h>

namespace qv::sampler
{
class ImportService;
class KitEditing;
class KitSamples;
class KitService;
class KitState;
class PreviewService;
class ServiceHost;
class WindowValues;

class DropService
{
public:
    /** What the drops take: see the dependencies above. */
    struct Parts
    {
        ServiceHost& host;
        const KitService& kit;
        KitSamples& samples;
        KitEditing& editing;
        LoadingService& loading;
        LoadingService::WaitingDrop& waiting;
        KitState& state;
        ImportService& imports;
        PreviewService& preview;
        WindowValues& window;
    };

    explicit DropService (Parts parts) noexcept
        : host (parts.host), kitService (parts.kit), samples (parts.samples), editing (parts.editing), loading (parts.loading),
          waitingDrop (parts.waiting), kitState (parts.state), imports (parts.imports), preview (parts.preview),
          windowValues (parts.window)
    {
    }

    /** Files and folders dropped on key (-1: none): an instrument file alone is imported, one
        sound goes on the key, sounds named by their notes are mapped across the keys, any other
        set is read and then laid out by kind. False when nothing in the drop could be used. */
    bool addDroppedFiles (const juce::StringArray& paths, int key);
    /** One undo step: the mapped instrument as the whole kit, in melodic mode. */
    void applyNameMap (const importer::NameMap& map, const juce::String& kitName);

private:
    ServiceHost& host;
    const KitService& kitService;
    KitSamples& samples;
    KitEditing& editing;
    LoadingService& loading;
    LoadingService::WaitingDrop& waitingDrop;
    KitState& kitState;
    ImportService& imports;
    PreviewService& preview;
    WindowValues& windowValues;
};
} // namespace qv::sampler
