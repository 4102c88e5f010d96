#pragma once

// Cutting a loop or a take into slices on consecutive keys, and the MIDI file that plays those
// slices in the loop's rhythm. Slices are ordinary sounds tied to their source by "parent" and
// numbered by "slice"; the source stays in the kit, hidden, holding the cut points.
//
// A tempo (the sound's own or the song's) is kept to 20..999 bpm before anything divides by it.
// Marks given the wrong way round (start after end) slice the stretch between them.
//
// Threading: plain functions over zone lists, called on the message thread; the processor
// installs what they make.

#include "sampler/dsp/Zone.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace qv::sampler::kits
{
constexpr double minTempo = 20.0, maxTempo = 999.0;
constexpr int slicesPerQuarter = 960;

/** A tempo in bpm kept to 20..999; a value that is not a number gives the song's usual 120. */
double clampedTempo (double bpm) noexcept;

/** The index of the sound a slice was cut from (by its "parent" id), else zone itself; -1 for an
    index outside the list. */
int parentZoneIndex (const std::vector<Zone>& zones, int zone);

/** The slice start points of a sound by its chop method, as fractions of its sample: the first is
    its start, later ones at least 10 ms apart and 10 ms before its end. Empty without sample. */
std::vector<double> findSlices (const Zone& zone, double hostBpm);

struct SlicePlan
{
    std::vector<Zone> zones; // the kit to install
    int count = 0;           // slices placed; 0: nothing to do
    int32_t sourceId = 0;
    juce::String status;     // "16 slices on C1 to D#2"
};

/** The kit with the sound's source (a slice stands for its source) cut into slices from its chop
    key up: earlier slices of that source and the one-key sounds on those keys make way, the
    source becomes hidden and keeps the points as its hand cuts. At most 512 sounds. */
SlicePlan sliceOnKeys (const std::vector<Zone>& zones, int zone, double hostBpm);

/** 960 ticks per quarter note; one track with the tempo, 4/4 and a note per slice of the source
    (its key, velocity 100) at the slice's place in the loop; no track when there is no source
    with sample data. */
juce::MidiFile slicesMidiFile (const std::vector<Zone>& zones, int zone, double hostBpm);

/** Writes slicesMidiFile as folder / (source name + " slices.mid"), replacing a file there; the
    file's full path, empty when it could not be written. */
juce::String writeSlicesMidi (const std::vector<Zone>& zones, int zone, double hostBpm, const juce::File& folder);
} // namespace qv::sampler::kits
