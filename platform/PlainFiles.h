#pragma once

// The one check before any file named from outside is opened or copied. A path a user drops, a
// kit or a project names may lead (directly or through links) to a named pipe, which blocks its
// reader until some other program writes to it, or to a device such as /dev/zero, which never
// ends: JUCE's existsAsFile() is true for both, and copyFileTo() or a reader would hang on them.
// Only a regular file of a size within a cap is ever opened; anything else reads as missing.
//
// Threading: plain functions, any thread but the audio thread (they ask the file system).

#include <juce_core/juce_core.h>

#include <memory>

namespace qv::platform
{
/** Larger than any sound, kit or preset file we read or copy. */
inline constexpr juce::int64 maxPlainFileBytes = (juce::int64) 4 << 30;

/** Whether the path, with its links followed, is a regular file (no folder, pipe, socket or
    device) of at most maxBytes. */
bool isPlainFile (const juce::File& file, juce::int64 maxBytes = maxPlainFileBytes);

/** A stream on the file when it is a plain file as above; null otherwise. */
std::unique_ptr<juce::FileInputStream> openPlainFile (const juce::File& file, juce::int64 maxBytes = maxPlainFileBytes);

/** copyFileTo for a plain file only: false, and nothing written, for anything else. */
bool copyPlainFile (const juce::File& source, const juce::File& target, juce::int64 maxBytes = maxPlainFileBytes);
} // namespace qv::platform
