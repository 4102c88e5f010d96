#pragma once

// What a sample file's name says about where it belongs in a played instrument: its note, an
// explicit velocity or a loudness layer, its take, and whether it is a release sample. Names are
// read with C3 = 48 (so key 60 is C4 here, unlike the sampler's own note names). The automap
// turns a set of such names into key and velocity ranges.
//
// Threading: plain functions over text, any thread.

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::sampler::importer
{
struct SampleNameInfo
{
    int note = -1;       // 0..127 named by the file name
    int velocity = -1;   // an explicit velocity 1..127
    int layer = -1;      // a loudness layer from a dynamics word or a "v" number
    int roundRobin = -1; // a take or round-robin number
    bool release = false;
};

/** One word of 2 to 4 characters naming a note ("C3", "Bb2", "Cs3", "F#-1"); -1 when none. */
int parseNoteWord (const juce::String& word);

/** Reads one file name; everything from its last "." on is ignored. */
SampleNameInfo parseSampleName (const juce::String& fileName);

struct NameMapZone
{
    juce::String path;
    int keyLow = 0, keyHigh = 127, root = 60, velocityLow = 1, velocityHigh = 127;
    int group = 0; // round-robin group, 0 = none
    bool release = false;
};

struct NameMap
{
    std::vector<NameMapZone> zones;
    int noteCount = 0, mostLayers = 0, mostTakes = 1, releaseCount = 0;
};

/** The instrument the names of paths describe, or an empty map when fewer than 70% of them name
    a note or fewer than 3 distinct notes are named. */
NameMap mapByNames (const juce::StringArray& paths);

/** The status line of an applied map: "12 notes, 3 loudness layers, 4 takes each, release
    samples". */
juce::String describeNameMap (const NameMap& map);
} // namespace qv::sampler::importer
