#pragma once

// What decides the key each sound of a drop gets, and the one edit that moves a sound to another
// output. A drop's sounds are laid out in kind order (kicks first, then snares, hats, cymbals,
// toms, percussion, the rest; one kind by file name in natural order), and the pitched ones of an
// instrument from the lowest pitch up. Both orders serve a stable sort.
//
// Threading: plain functions over values, called on the message thread.

#include "sampler/dsp/Zone.h"

#include <functional>

namespace qv::sampler::kits
{
/** One loaded sound of a drop. */
struct DropEntry
{
    juce::String path;   // the file's full path
    juce::String name;   // what its kind is read from
    SamplePtr sample;
    int kind = 7;        // 0 kick .. 7 other
    bool kindFromName = false;
};

/** Kinds by number; within a kind the file names (after the last backslash, the whole path when
    there is none) in natural order with case ignored. */
bool dropKindOrder (const DropEntry& a, const DropEntry& b);

/** The lower sample pitch first. */
bool dropPitchOrder (const DropEntry& a, const DropEntry& b);

/** The output a requested bus number gives: 0 (main) to 15. */
int clampedOutput (int output) noexcept;

/** The zone edit that puts a sound on output n, kept to 0..15; nothing else changes. */
std::function<void (Zone&)> outputEdit (int output);
} // namespace qv::sampler::kits
