#pragma once

// What every instrument reader is given, and the rules they share: the caps on what a reader
// reads, the path rule for the samples a file names, and where extracted samples go.
//
// Threading: the import worker's thread; nothing here is shared.

#include "sampler/import/Instrument.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

namespace qv::sampler::importer
{
/** Files above this size are refused whole ("too big"); exactly this size is read. */
constexpr juce::int64 maxInstrumentBytes = (juce::int64) 2147483648;
/** A text format's file (and the text an SFZ expands to) is at most this long, as the other text
    readers of the family are. */
constexpr juce::int64 maxTextBytes = (juce::int64) 16 * 1024 * 1024;

/** The feature a layer is counted under when a controller's value at the start leaves it out,
    and what an import says when that left every layer out. */
inline constexpr const char* heldOffFeature = "a layer a controller holds off at the start";
inline constexpr const char* heldOffWhy = "a controller holds every layer off at the start";

/** What one import may write: new files, and bytes in them. */
struct WriteLimits
{
    int files = ImportedInstrument::maxRegions;
    juce::int64 bytes = (juce::int64) 1024 * 1024 * 1024;
};

/** One import as a reader sees it. */
struct ImportSource
{
    juce::File file;
    int presetIndex = -1;  // -1: none chosen
    juce::File folder;     // where a reader writes samples it extracts
    const std::atomic<bool>* stop = nullptr; // raised when the import is abandoned

    bool shouldStop() const noexcept { return stop != nullptr && stop->load (std::memory_order_relaxed); }
    /** The whole file as text, read from the one stream it is judged on; nothing when it is no
        plain file (a pipe or a device renamed over it since it was looked at), cannot be read
        or passes maxTextBytes. */
    std::optional<juce::String> readText() const;
};

/** Bytes from a file as text: UTF-8 when they are valid UTF-8, else each byte as a Latin-1
    character, so that no text built from a file holds a broken sequence that later reads run
    past (JUCE's character walks trust a sequence's lead byte). */
juce::String textOf (const void* data, size_t size);

/** A regular file: not a folder, device, pipe or socket, so opening and reading it can never
    wait on anything but the disk. */
bool isPlainFile (const juce::File& file);

/** The file a sample named by an instrument file stands for, or an invalid File when the name is
    refused. A full local path is taken whole (an instrument built on this machine names its
    samples so); any other name is taken relative to folder with either separator, ".." parts
    resolved (an instrument's samples often sit beside the folder of its program files). UNC,
    device, drive-relative and home paths ("\\\\host\\x", "\\\\.\\x", "C:x", "~/x") are refused,
    since a file written elsewhere may not pick which server this machine asks or what it opens. */
juce::File sampleFileFrom (const juce::File& folder, const juce::String& name);

/** The text after the last separator of either kind. */
juce::String fileNameOf (const juce::String& path);

/** "Tembrix Imported" beside the user's kits folder; an invalid File without one. */
juce::File importedFolder (const juce::File& userKitsFolder);
} // namespace qv::sampler::importer
