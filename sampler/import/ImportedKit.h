#pragma once

// An imported instrument's record as the kit the sampler installs: at most maxZones zones, in
// order of round-robin position, with their round-robin sets numbered, and the one-line summary
// of what came in. Plain data: the processor installs the zones inside its undo step.
//
// Threading: the message thread (or any, on its own record).

#include "sampler/dsp/Zone.h"
#include "sampler/import/Instrument.h"

#include <vector>

namespace qv::sampler::importer
{
struct ImportedKit
{
    std::vector<Zone> zones;
    bool randomTakes = false; // a region plays its alternatives at random
    int leftOut = 0;          // regions past the kit's room, and past the reader's
    juce::String summary;
};

/** The zone of one region; rrSet is its round-robin set (0 none). */
Zone zoneFromRegion (const ImportedRegion& region, int rrSet);

ImportedKit buildImportedKit (const ImportedInstrument& record);

/** "imported 61 notes", with the missing samples, ignored features and left-out regions. */
juce::String importSummary (const ImportedInstrument& record, int leftOut);
} // namespace qv::sampler::importer
