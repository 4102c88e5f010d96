#pragma once

// The one way a user's file is written, for every product of the family: a save is whole or not
// at all. The bytes go to a hidden temporary file beside the target; every write's count, the
// sync to the disk, the close and the temporary's size on disk are checked before it is renamed
// over the target in one step, so a reader finds the old file or the new one whole, never a part
// of one nor none at all. On any failure the temporary goes, the old file stays byte for byte,
// and the answer says why in words a caller puts after its own "couldn't save the ...: ".
//
// A file replaced keeps the old one's owner and group where the process may set them, its
// permission bits and its extended attributes (FileTraits.h: a preset the user made private
// stays private, and the user's, when root saves it): the temporary takes them before any byte
// goes into it. Folders made for a write are the writer's own to take back; one that another
// writer makes at the same moment is used, never taken for a file in the way. Temporaries are named so that
// they can be told from every file of the user's (isTemporaryName), and one that a killed process
// left is removed by removeTemporaries once nothing has written to it for long.
//
// JUCE's FileOutputStream is not used for the file itself: it takes a short write as success (its
// flush drops the result of writing its buffer), so on a full disk a cut-off file would replace a
// good one. Its formatting is kept, though: a writer given a stream writes through a stream of
// ours over the temporary that checks every write as JUCE's does not, so files keep the bytes
// they always had, and a file of gigabytes is written as it is made, never held whole in memory.
//
// Threading: any thread but the audio thread. The test fault is process-wide.

#include <juce_core/juce_core.h>

#include <cerrno>
#include <functional>

namespace qv::files
{
/** What a write came to: ok, or not with the reason ("the disk is full"), a lower-case fragment
    for the caller's own sentence. */
struct WriteResult
{
    bool ok = false;
    juce::String reason;

    explicit operator bool() const noexcept { return ok; }
};

/** Whether the folders above the target are made when missing (and removed again when the
    write fails, so that a failed save leaves no empty folder), or the write fails without them. */
enum class Folders { mustExist, make };

/** The bytes as the whole of target, through a temporary beside it renamed over it. */
WriteResult writeFile (const juce::File& target, const void* data, size_t bytes, Folders folders = Folders::mustExist);
WriteResult writeFile (const juce::File& target, const juce::MemoryBlock& bytes, Folders folders = Folders::mustExist);

/** Runs once the temporary is whole, just before it takes the target's place, for a save with
    more to do that must be able to fail with the old file as it was (a kit file whose preset is
    written first): a reason from it, a fragment as WriteResult's, abandons the write. */
using BeforeItTakesItsPlace = std::function<juce::String()>;

/** What write puts into the stream as the whole of target, written as it comes; false from write
    writes nothing. The stream seeks. Once the disk has failed a write, that write and every one
    after it answer false, and the answer is the disk's reason whatever write returns. */
WriteResult writeFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write,
                       Folders folders = Folders::mustExist, const BeforeItTakesItsPlace& before = {});

/** The same bytes File::replaceWithText (text, false, false, lineEndings) writes. */
WriteResult writeText (const juce::File& target, const juce::String& text, const char* lineEndings = "\r\n",
                       Folders folders = Folders::mustExist);

/** The same bytes XmlElement::writeTo (file, format) writes. */
WriteResult writeXml (const juce::File& target, const juce::XmlElement& xml,
                      const juce::XmlElement::TextFormat& format = {}, Folders folders = Folders::mustExist,
                      const BeforeItTakesItsPlace& before = {});

/** What copyFile answers when its source is missing, no plain file, or fails as it is read. */
inline const juce::String unreadable = "it couldn't be read";

/** A copy of source (a plain file only, read as platform::openPlainFile reads it) as the whole of
    target, written the same way; unreadable when source is missing or no plain file. */
WriteResult copyFile (const juce::File& source, const juce::File& target, Folders folders = Folders::mustExist);

/** The reason for an errno value: "the disk is full" (ENOSPC, EDQUOT, EFBIG), "its folder can't be
    written" (EROFS, EACCES, EPERM), "the name is too long" (ENAMETOOLONG), "its folder is gone" (ENOENT), "its folder can't be
    made" (ENOTDIR: a file stands where a folder should), else a general one. */
juce::String reasonFor (int error);

/** Whether a file name is one this writer gives its temporaries: "." + the start of the target's
    name + "." + sixteen hex digits + ".qvtmp". */
bool isTemporaryName (const juce::String& fileName);

/** Removes this writer's temporaries in folder (and in every folder below it when recursive,
    links not followed) that nothing has written to since olderThan; how many went. A write
    under way changes its temporary as it goes, so one untouched for long was left by a process
    that was killed or lost its disk. stop, asked between files, ends the walk there. */
int removeTemporaries (const juce::File& folder, juce::Time olderThan, bool recursive,
                       const std::function<bool()>& stop = {});

/** Tests only: from the nth write to the disk on (counting from 1 after it is set; 0 for none),
    writes fail with error; shortFirst makes that nth write take half its bytes first, as a
    filling disk does. syncError, when not 0, fails every sync with it. Process-wide;
    clearWriteFault removes it. */
struct WriteFault
{
    int nthWrite = 1;
    int error = ENOSPC;
    bool shortFirst = false;
    int syncError = 0;
};
void setWriteFault (const WriteFault& fault);
void clearWriteFault();
} // namespace qv::files
