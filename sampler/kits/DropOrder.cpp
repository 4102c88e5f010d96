/*
 * Compares a drop's sounds by kind and file name or by pitch, and builds the edit that sets a
 * zone's output.
 */
#include "sampler/kits/DropOrder.h"

namespace qv::sampler::kits
{
namespace
{
juce::String fileNameAfterBackslash (const juce::String& path)
{
    const int cut = path.lastIndexOfChar ('\\');
    return cut < 0 ? path : path.substring (cut + 1);
}

// An entry without a sample counts as -1, so it sorts ahead of pitches from 0 up.
float pitchOf (const DropEntry& e) { return e.sample != nullptr ? e.sample->pitch : -1.0f; }
} // namespace

bool dropKindOrder (const DropEntry& a, const DropEntry& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind;
    return fileNameAfterBackslash (a.path).compareNatural (fileNameAfterBackslash (b.path), false) < 0;
}

bool dropPitchOrder (const DropEntry& a, const DropEntry& b) { return pitchOf (a) < pitchOf (b); }

int clampedOutput (int output) noexcept { return output < 0 ? 0 : (output > 15 ? 15 : output); }

std::function<void (Zone&)> outputEdit (int output)
{
    // The number is captured by value, so the edit may outlive this call; 20 gives 15.
    return [output] (Zone& z) { z.outputBus = clampedOutput (output); };
}
} // namespace qv::sampler::kits
