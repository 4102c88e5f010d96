#pragma once

// Paths that come from files: kits, packs, presets, grooves and imported instruments name their
// samples and sub-folders by text written on another machine, often Windows. Those names are read
// with both separators and confined to the folder they belong to: UNC (\\host\share), device
// (\\.\, \\?\), absolute, drive-letter and ".." paths never reach the disk.

#include <juce_core/juce_core.h>

namespace qv::platform
{
/** The text after the last "/" or "\": the file name part of a Windows or Unix path. */
juce::String lastPathPart (const juce::String& path);

/** \\host\share\... or //host/share/... */
bool isUncPath (const juce::String& path);

/** \\.\name, \\?\path (either separator): paths into the Windows device and raw namespaces. */
bool isDevicePath (const juce::String& path);

/** CON, PRN, AUX, NUL, COM0-9 and LPT0-9, with or without an extension ("nul.wav"), which Windows
    opens as devices in any folder. */
bool isReservedDeviceName (const juce::String& fileName);

/** Starts at a root: "/" or "\" first, or a drive letter ("C:", "c:\", "C:/"). */
bool isRootedPath (const juce::String& path);

/** The file that a relative path read from a file names below root, or an invalid juce::File when
    the path is refused: empty, rooted, UNC, device, holding a ".." piece, naming a reserved device
    (on Windows), or resolving outside root through a symbolic link. Both "/" and "\" separate;
    empty and "." pieces are skipped. */
juce::File resolveInside (const juce::File& root, const juce::String& relativePath);

/** A full local path that may be opened as written: refused are empty and relative paths, UNC and
    device paths, paths rooted at no drive ("\sounds" on Windows), drive-relative ones
    ("C:sounds"), home shortcuts ("~/...", which JUCE would expand) and on Windows the reserved
    device names. */
bool isLocalFullPath (const juce::String& path);

/** Whether file lies strictly below root. ".." is resolved, and so are symbolic links of both the
    root and every existing part of the file's path; where links cannot be resolved the answer is
    false. Parts that do not exist yet are taken as written. */
bool isInside (const juce::File& root, const juce::File& file);
} // namespace qv::platform
