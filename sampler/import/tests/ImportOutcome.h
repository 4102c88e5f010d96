#pragma once

// An instrument imported whole as the worker imports it (reader, sample check, kit) and counted as
// the window shows it: zones, keys and their range, velocity layers, loops and the status line,
// each import printed as a row of the table a run shows.

#include "sampler/import/ImportWorker.h"
#include "sampler/import/ImportedKit.h"
#include "sampler/import/tests/ImportFiles.h"

#include <algorithm>
#include <iostream>
#include <set>

namespace qv::sampler::importfiles
{
using importer::ImportedInstrument;
using importer::ImportedKit;

/** A short tone with no loop and no root stored, as most one-shot and plucked samples ship. */
inline juce::File plain (const Folder& folder, const juce::String& name, double hz = 220.0, double seconds = 0.05)
{
    const auto file = folder.file (name);
    file.getParentDirectory().createDirectory();
    testfiles::write (file, testfiles::sine (hz, 48000.0, seconds), 48000.0);
    return file;
}

/** How many times the record counts a feature it ignored: 0 when it names none. */
inline int timesIgnored (const ImportedInstrument& record, const char* feature)
{
    const auto it = record.ignored.find (feature);
    return it != record.ignored.end() ? it->second : 0;
}

/** What an import became, counted from its kit as the window shows it. */
struct Outcome
{
    ImportedInstrument record;
    ImportedKit kit;
    int zones = 0, keys = 0, velocities = 0, loops = 0;
    int lowestKey = -1, highestKey = -1; // of the kit's zones; -1 without any
    juce::String status;

    std::set<std::pair<int, int>> velocityRanges() const
    {
        std::set<std::pair<int, int>> ranges;
        for (const auto& z : kit.zones)
            ranges.insert ({ z.velocityLow, z.velocityHigh });
        return ranges;
    }
};

inline Outcome imported (const char* fixture, const juce::File& file, const Folder& folder)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    Outcome o;
    o.record = importer::runImport (file.getFullPathName(), -1, folder.file ("Imported"), formats);
    const auto name = file.getFileName();
    if (o.record.error.isNotEmpty() || o.record.regions.empty())
    {
        o.status = "couldn't read " + name + ": " + (o.record.error.isNotEmpty() ? o.record.error : o.record.whyNothingPlays());
    }
    else
    {
        o.kit = importer::buildImportedKit (o.record);
        o.status = o.kit.summary;
        o.keys = o.record.noteCount();
    }
    o.zones = (int) o.kit.zones.size();
    o.velocities = (int) o.velocityRanges().size();
    for (const auto& z : o.kit.zones)
    {
        o.loops += z.loop ? 1 : 0;
        o.lowestKey = o.lowestKey < 0 ? z.keyLow : std::min (o.lowestKey, z.keyLow);
        o.highestKey = std::max (o.highestKey, z.keyHigh);
    }
    std::cout << "| " << fixture << " | " << o.zones << " | " << o.keys << " (" << o.lowestKey << ".." << o.highestKey << ") | "
              << o.velocities << " | " << o.loops << " | " << o.status << " |" << std::endl;
    return o;
}
} // namespace qv::sampler::importfiles
