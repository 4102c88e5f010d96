#pragma once

// What a file written over another keeps of it, so that to everyone but a reader of its bytes it
// is the same file: its owner and group where the process may set them (a preset root saves for
// a user stays the user's, readable by them), every permission bit with setuid, setgid and sticky,
// and its extended attributes (on Linux, where access lists and labels live too). The family
// writer reads them off the old file; its temporary, the process's alone until then, takes the
// owner and the attributes before a byte goes in and the bits once the last byte is in (a write
// by a process that may not keep them clears setuid and setgid), all before it is renamed over
// the old file.
//
// Threading: any thread but the audio thread (file work).

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

namespace qv::files
{
struct FileTraits
{
    /** False for a new file (or one of a system whose files have none of these): it takes the
        process's own. */
    bool plain = false;
    unsigned owner = 0, group = 0;
    int mode = 0;
    std::vector<std::pair<std::string, std::string>> attributes; // name, value
};

/** The traits of the plain file at file (links followed, as a replace writes through them). */
FileTraits traitsOf (const juce::File& file);

/** Gives an open file, before its bytes, its owner and group, or its group alone (an owner or
    a group the process may not give is left as it is), then the attributes (one the process may
    not set, or of a kind the file system keeps none of, is left). 0, or the errno of a failure
    that abandons the write: a disk too full to hold an attribute. */
int giveOwnerAndAttributes (int fd, const FileTraits& traits);

/** Gives an open file, once its bytes are in, the bits. Where the file system keeps none (a FAT
    stick) the file stays as that system makes it. */
void giveMode (int fd, const FileTraits& traits);
} // namespace qv::files
