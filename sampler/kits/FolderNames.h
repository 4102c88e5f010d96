#pragma once

// Paths and names shown in narrow places: a folder path without its trailing separators, the
// short name of a folder, and a label fitted into a width by shrinking its type and, when that is
// not enough, cutting out its middle. Paths come from either system, so both separators count.
//
// Threading: plain functions over values; the browsers call them on the message thread.

#include <juce_core/juce_core.h>

#include <functional>

namespace qv::sampler::kits
{
/** Drops trailing "/" and "\\", but a drive root ("C:\\") keeps its one separator. */
juce::String trimTrailingSeparators (const juce::String& path);

/** The folder's own name; a drive root gives its drive ("D:"). */
juce::String folderDisplayName (const juce::String& folderPath);

/** The width of a text drawn at a font size with an extra kerning (the caller's font: the panel
    measures the upper-cased text in the monospaced face). */
using TextWidth = std::function<float (const juce::String& text, float size, float kerning)>;

/** The text to draw in width: unchanged at the largest size (trying sizes 0.5 apart) at which it
    fits into (width - 3) * 0.76; else at the smallest size with its middle replaced by "..",
    its halves losing characters one at a time from the longer one. size receives the size. */
juce::String shortenToWidth (const juce::String& text, float width, float& size, float largest, float smallest,
                             const TextWidth& measure);
} // namespace qv::sampler::kits
