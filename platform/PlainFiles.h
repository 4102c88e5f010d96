#pragma once

// The one door through which a file named from outside is opened or copied. A path a user drops,
// a kit or a project names may lead (directly or through links) to a named pipe, which blocks its
// reader until some other program writes to it, or to a device such as /dev/zero, which never
// ends: JUCE's existsAsFile() is true for both, and copyFileTo() or a reader would hang on them.
// Only a regular file of a size within a cap is ever read; anything else reads as missing.
//
// A check by path and a later open by path may meet two different files: another program can
// rename a pipe or a link over the path in between. So a file is opened once, without waiting on
// a pipe, and judged on what was opened (fstat of the descriptor); every read and every copy then
// goes through that descriptor, and never past the length the file had when it was judged, so
// that a file growing while it is read cannot pass the cap either. isPlainFile alone is for
// listings and early refusals, where nothing is read.
//
// Threading: plain functions, any thread but the audio thread (they ask the file system). A
// returned stream belongs to one thread at a time.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace qv::platform
{
/** Larger than any sound, kit or preset file we read or copy. */
inline constexpr juce::int64 maxPlainFileBytes = (juce::int64) 4 << 30;

/** Whether the path, with its links followed, is a regular file (no folder, pipe, socket or
    device) of at most maxBytes. */
bool isPlainFile (const juce::File& file, juce::int64 maxBytes = maxPlainFileBytes);

/** A stream on what the path leads to (links followed, as isPlainFile follows them) when that is
    a regular file of at most maxBytes; null otherwise. The stream ends at the length the file had
    when it was opened. */
std::unique_ptr<juce::InputStream> openPlainFile (const juce::File& file, juce::int64 maxBytes = maxPlainFileBytes);

/** The whole of a plain file as above, read through one opened stream; false (and into empty)
    for anything else or a read that failed. */
bool readPlainFile (const juce::File& file, juce::MemoryBlock& into, juce::int64 maxBytes = maxPlainFileBytes);

/** The whole stream into `into` when it holds at most limit bytes, read to its real end rather
    than to the length it claims (a ZIP entry's stream stops at its declared size, while the data
    behind it may go on); false, with `into` emptied, for more or a failed stream. */
bool readAtMost (juce::InputStream& in, juce::int64 limit, juce::MemoryBlock& into);

/** copyFileTo for a plain file only, copied from the one stream it was judged on: false, and
    nothing left at target, for anything else or a copy that failed part way. */
bool copyPlainFile (const juce::File& source, const juce::File& target, juce::int64 maxBytes = maxPlainFileBytes);

/** Tests only: called with the path just before openPlainFile opens it, on the opening thread,
    to stand for what another program may do to the path at that moment (rename a pipe over it,
    or hold the call, as a stalled network folder does). Empty to remove. */
void setOpenHook (std::function<void (const juce::File&)> hook);
} // namespace qv::platform
