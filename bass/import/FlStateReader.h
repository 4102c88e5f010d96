#pragma once

// FL Studio plug-in state files (".fst"): a "FLhd" header, then "FLdt" and a run of events, each
// an id byte and its data. Ids below 64 carry one byte, below 128 two, below 192 four, and the
// rest a length in 7-bit groups (low group first) followed by that many bytes. The events read
// here are the plug-in's name (201, 203), its own data (213), its envelopes (218) and its filter
// (219, 220); from them come an FM record (the DX10 plug-in) or a 3-Osc record (the 3xOsc
// plug-in).
//
// Threading: any thread; no state.

#include "bass/import/ImportRecords.h"

#include <optional>

namespace qv::bass
{
/** The FM record of a DX10 state, or nothing (problem then says why). The record is named
    fileStem and filed in folder. */
std::optional<FmRecord> readDx10State (const void* data, std::size_t size, const juce::String& fileStem,
                                       const juce::String& folder, juce::String& problem);

/** The 3-Osc record of a 3xOsc state, or nothing (problem then says why). */
std::optional<ThreeOscRecord> read3xOscState (const void* data, std::size_t size, const juce::String& fileStem,
                                              const juce::String& folder, juce::String& problem);

/** A state file as the import takes it: a DX10 state, else a 3xOsc state; problem says why
    neither could be read. */
ImportRead readFlState (const void* data, std::size_t size, const juce::String& fileStem, const juce::String& folder);
} // namespace qv::bass
