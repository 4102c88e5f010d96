#pragma once

// Moving files and folders to the system's trash, so that a delete in our preset and kit pages
// can be undone from the desktop.
//
// Linux: the freedesktop.org trash in the user's data folder ($XDG_DATA_HOME/Trash, by default
// ~/.local/share/Trash): the item goes to files/<name> and a files' record info/<name>.trashinfo
// holds its original path (URL-encoded) and deletion date. The folders are made when missing;
// a name already in the trash gets " 2", " 3", ... before its extension. Elsewhere: the system's
// trash through JUCE.
//
// A failure is reported as false and the item is then left where it was: nothing here ever
// deletes an item that did not reach the trash.
//
// Threading: any thread; two calls racing for one name in the trash are kept apart by creating
// the record exclusively (O_EXCL) before the item is moved.

#include <juce_core/juce_core.h>

namespace qv::platform
{
/** True when the file or folder is now in the trash; false when it does not exist or could not
    be moved there (and then it has not been touched). */
bool moveToTrash (const juce::File& fileOrFolder);

/** The trash folder that moveToTrash uses on Linux; an invalid juce::File elsewhere or when the
    user's data folder cannot be determined. */
juce::File trashFolder();

/** The Path= value of a trash record: the path's UTF-8 bytes with everything but letters,
    digits, "/" and -_.!~*'() written as %XX. */
juce::String encodeTrashPath (const juce::String& absolutePath);
} // namespace qv::platform
