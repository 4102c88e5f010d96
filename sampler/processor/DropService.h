#pragma once

// The one entry for files and folders dropped on the sampler: an instrument file alone starts
// its import, a single sound goes on the key, sounds whose names carry their notes become one
// instrument (the automap), and any other set waits in the placement plan until the loader has
// read it all, to be laid out by kind (the kit edits' placing, KitPlacing.cpp). The walk of the
// drop, the names and the automap are sampler/drops; this installs what they make through the
// editing road (KitEditing.h), one undo step per drop, and says what happened through the status line.
//
// Threading contract:
// - addDroppedFiles and applyNameMap are message thread only; a debug build asserts it at their
//   entry (the processor's thread ids, ThreadIds.h). They work under the kit's lock
//   (KitService.h); the loader is asked, never waited for.

#include "sampler/drops/SampleNames.h"

#include <juce_core/juce_core.h>

namespace qv::sampler
{
class ImportService;
class KitEditing;
class KitEdits;
class KitService;
class KitState;
class LoadingService;
class TembrixProcessor;

class DropService
{
public:
    /** owner: the mode parameter, the preview's newest sound, the chop offer, undo steps and
        status line; kit: the zones, loader and cache; road: the kit's installs; state: the live
        kit kept as the previous one before a mapped instrument replaces it; the rest: the
        services a drop is handed on to. */
    DropService (TembrixProcessor& owner, KitService& kit, KitEditing& road, LoadingService& loads, KitEdits& edits,
                 KitState& state, ImportService& importing) noexcept
        : processor (owner), kitService (kit), editing (road), loading (loads), kitEdits (edits), kitState (state),
          imports (importing)
    {
    }

    /** Files and folders dropped on key (-1: none): an instrument file alone is imported, one
        sound goes on the key, sounds named by their notes are mapped across the keys, any other
        set is read and then laid out by kind. False when nothing in the drop could be used. */
    bool addDroppedFiles (const juce::StringArray& paths, int key);
    /** One undo step: the mapped instrument as the whole kit, in melodic mode. */
    void applyNameMap (const importer::NameMap& map, const juce::String& kitName);

private:
    TembrixProcessor& processor;
    KitService& kitService;
    KitEditing& editing;
    LoadingService& loading;
    KitEdits& kitEdits;
    KitState& kitState;
    ImportService& imports;
};
} // namespace qv::sampler
