#include "platform/Paths.h"

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
 #include <sys/stat.h>
#endif

namespace qv::platform
{
namespace
{
bool isSeparator (juce::juce_wchar c) { return c == '/' || c == '\\'; }

juce::StringArray splitPieces (const juce::String& path)
{
    juce::StringArray pieces;
    pieces.addTokens (path, "/\\", {});
    return pieces;
}

#if ! JUCE_WINDOWS
bool existsOrIsLink (const juce::File& f)
{
    struct stat info;
    return lstat (f.getFullPathName().toRawUTF8(), &info) == 0;
}

/** The real path of f: the deepest existing ancestor resolved by the system, with the parts that
    do not exist appended as written. False when an existing part cannot be resolved (a dangling
    link, a loop, no permission). */
bool realPathOf (const juce::File& f, juce::File& result)
{
    juce::StringArray missing;
    auto existing = f;
    while (! existsOrIsLink (existing))
    {
        const auto parent = existing.getParentDirectory();
        if (parent == existing)
            return false;
        missing.insert (0, existing.getFileName());
        existing = parent;
    }

    char buffer[PATH_MAX];
    if (realpath (existing.getFullPathName().toRawUTF8(), buffer) == nullptr)
        return false;

    // Joined as text for the reason resolveInside gives.
    auto path = juce::String::fromUTF8 (buffer);
    for (auto& part : missing)
        path = juce::File::addTrailingSeparator (path) + part;
    result = juce::File (path);
    return true;
}
#else
bool realPathOf (const juce::File& f, juce::File& result)
{
    result = f;
    return true;
}

/** Without a real-path call, any link or junction between root and file counts as leaving it. */
bool crossesLink (const juce::File& root, const juce::File& file)
{
    if (root.isSymbolicLink())
        return true;
    for (auto f = file; f != root && f.isAChildOf (root); f = f.getParentDirectory())
        if (f.isSymbolicLink())
            return true;
    return false;
}
#endif
} // namespace

juce::String lastPathPart (const juce::String& path)
{
    const int cut = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (cut + 1);
}

bool isUncPath (const juce::String& path)
{
    return path.length() >= 2 && isSeparator (path[0]) && isSeparator (path[1]);
}

bool isDevicePath (const juce::String& path)
{
    return path.length() >= 4 && isSeparator (path[0]) && isSeparator (path[1])
           && (path[2] == '.' || path[2] == '?') && isSeparator (path[3]);
}

bool isReservedDeviceName (const juce::String& fileName)
{
    const auto stem = fileName.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;
    return stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT"))
           && juce::CharacterFunctions::isDigit (stem[3]);
}

bool isRootedPath (const juce::String& path)
{
    if (path.isEmpty())
        return false;
    if (isSeparator (path[0]))
        return true;
    return path.length() >= 2 && path[1] == ':' && juce::CharacterFunctions::isLetter (path[0]) && path[0] < 0x80;
}

bool isLocalFullPath (const juce::String& path)
{
    if (path.isEmpty() || isUncPath (path) || isDevicePath (path))
        return false;
   #if JUCE_WINDOWS
    // A drive letter, a colon and a separator; "\x" (the current drive's root) and "C:x" (the
    // drive's current folder) depend on where the host happens to stand.
    if (! (juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':' && isSeparator (path[2])))
        return false;
    return ! isReservedDeviceName (lastPathPart (path));
   #else
    // JUCE also takes "~" as absolute and expands it: a file's text must not pick the home.
    return path[0] == '/' && ! isSeparator (path[1]);
   #endif
}

juce::File resolveInside (const juce::File& root, const juce::String& relativePath)
{
    if (root.getFullPathName().isEmpty() || relativePath.isEmpty() || isUncPath (relativePath)
        || isDevicePath (relativePath) || isRootedPath (relativePath))
        return {};

    juce::StringArray kept;
    for (auto& piece : splitPieces (relativePath))
    {
        if (piece.isEmpty() || piece == ".")
            continue;
        if (piece == ".." || piece.containsChar (0))
            return {};
       #if JUCE_WINDOWS
        // Windows drops trailing dots and spaces, so "..." and ".. " are the parent folder there.
        if (piece.trimCharactersAtEnd (". ").isEmpty() || isReservedDeviceName (piece) || piece.containsChar (':'))
            return {};
       #endif
        kept.add (piece);
    }

    if (kept.isEmpty())
        return {};

    // Joined as text, not with getChildFile: that reads a piece starting with "~" as the home
    // folder (or a user's), which leaves the root, and for an unknown user gives a file with no
    // folder at all, on which JUCE's own isAChildOf never stops recursing.
    auto path = root.getFullPathName();
    for (auto& piece : kept)
        path = juce::File::addTrailingSeparator (path) + piece;
    const juce::File file (path);

    return isInside (root, file) ? file : juce::File();
}

bool isInside (const juce::File& root, const juce::File& file)
{
    const auto rootPath = root.getFullPathName();
    const auto filePath = file.getFullPathName();
    if (rootPath.isEmpty() || filePath.isEmpty() || ! juce::File::isAbsolutePath (rootPath)
        || ! juce::File::isAbsolutePath (filePath))
        return false;
   #if ! JUCE_WINDOWS
    // JUCE calls "~name/…" absolute and keeps it as it is for a user it does not know: its
    // isAChildOf would climb such a path for ever.
    if (! rootPath.startsWithChar ('/') || ! filePath.startsWithChar ('/'))
        return false;
   #endif

    // juce::File has already folded "." and ".." out of both paths, so this is the lexical test.
    if (! file.isAChildOf (root))
        return false;

   #if JUCE_WINDOWS
    return ! crossesLink (root, file);
   #else
    juce::File realRoot, realFile;
    if (! realPathOf (root, realRoot) || ! realPathOf (file, realFile))
        return false;
    return realFile.isAChildOf (realRoot);
   #endif
}
} // namespace qv::platform
