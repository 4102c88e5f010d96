#include "framework/presets/Presets.h"
#include "framework/files/Listing.h"
#include "framework/files/SafeWrite.h"
#include "framework/xml/SafeXml.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"
#include "platform/Trash.h"

namespace qv::presets
{
namespace
{
juce::String relativeName (const Store& store, const juce::File& f)
{
    return f.getRelativePathFrom (store.root).replaceCharacter ('\\', '/');
}

} // namespace

Store Store::forProduct (const juce::String& productName)
{
    static const std::pair<const char*, const char*> products[] = {
        { "Tembrix", ".tbpreset" }, { "Ovlander", ".ovpreset" }, { "Gruntel", ".vdpreset" },
        { "Squoval", ".qvpreset" }, { "Nebbit", ".nbpreset" },   { "Thumpora", ".tppreset" },
    };

    const auto documents = platform::documentsFolder();
    for (auto& [name, extension] : products)
        if (productName == name)
            return documents == juce::File() ? Store {} : Store { documents.getChildFile (productName + " Presets"), extension };

    jassertfalse; // not one of our products
    return {};
}

bool Store::isValid() const
{
    return platform::isUsableFolder (root) && extension.startsWithChar ('.') && extension.length() > 1;
}

juce::String cleanFolderPath (const juce::String& relPath)
{
    // Text that is not UTF-8 (a name read past the checked readers) is refused whole: JUCE's
    // tokeniser and its legal-name step would walk past its end.
    if (! qv::xml::isValidUtf8 (relPath))
        return {};

    juce::StringArray pieces;
    pieces.addTokens (relPath.trim(), "/", {});

    juce::StringArray kept;
    for (auto& piece : pieces)
    {
        // Trimmed again: dropping an illegal character can leave a space at either end, and the
        // cleaning must give the same name when it is run on its own result.
        const auto legal = juce::File::createLegalFileName (piece.trim()).trim();
        if (legal.isNotEmpty() && legal != "." && legal != "..")
            kept.add (legal);
    }
    return kept.joinIntoString ("/");
}

juce::StringArray listUserPresets (const Store& store)
{
    juce::StringArray names;
    if (! store.isValid() || ! store.root.isDirectory())
        return names;

    for (auto& f : files::findChildren (store.root, juce::File::findFiles, true, "*" + store.extension,
                                 juce::File::FollowSymlinks::noCycles))
    {
        const auto rel = relativeName (store, f);
        // A file name on disk is bytes: one that is not UTF-8 is not offered as a preset, nor one
        // whose name would not lead back to it (a backslash is a plain character in a Linux
        // name, but reads as a separator here), since choosing it could only fail.
        if (! qv::xml::isValidUtf8 (rel) || platform::resolveInside (store.root, rel) != f)
            continue;
        const auto name = rel.dropLastCharacters (store.extension.length());
        // ".tppreset" alone has no name to offer; nor has "X.TPPRESET", which the listing matches
        // whatever the letter case but whose name would open "X.tppreset", another file here.
        if (name.isNotEmpty() && ! name.endsWithChar ('/') && rel.endsWith (store.extension))
            names.add (name);
    }
    names.sortNatural();
    return names;
}

juce::StringArray listFolders (const Store& store)
{
    juce::StringArray folders;
    if (! store.isValid() || ! store.root.isDirectory())
        return folders;

    for (auto& f : files::findChildren (store.root, juce::File::findDirectories, true, "*",
                                 juce::File::FollowSymlinks::noCycles))
        if (const auto rel = relativeName (store, f);
            qv::xml::isValidUtf8 (rel) && platform::resolveInside (store.root, rel) == f)
            folders.add (rel);
    folders.sortNatural();
    return folders;
}

juce::File presetFile (const Store& store, const juce::String& relName)
{
    if (! store.isValid() || relName.isEmpty())
        return {};
    return platform::resolveInside (store.root, relName + store.extension);
}

bool createFolder (const Store& store, const juce::String& relPath)
{
    if (! store.isValid())
        return false;
    const auto dir = platform::resolveInside (store.root, cleanFolderPath (relPath));
    if (dir == juce::File())
        return false;
    if (! dir.isDirectory())
        dir.createDirectory();
    return dir.isDirectory();
}

bool moveFolder (const Store& store, const juce::String& from, const juce::String& to,
                 juce::String& currentPresetName)
{
    if (! store.isValid())
        return false;

    const auto f = cleanFolderPath (from);
    const auto t = cleanFolderPath (to);
    if (f.isEmpty() || t.isEmpty() || f == t || t.startsWith (f + "/"))
        return false;

    const auto source = platform::resolveInside (store.root, f);
    const auto target = platform::resolveInside (store.root, t);
    if (source == juce::File() || target == juce::File() || ! source.isDirectory() || target.exists()
        || target.isSymbolicLink())
        return false;

    // Remember the highest parent we make, so a failed move leaves the tree as it was.
    auto firstMissing = juce::File();
    for (auto p = target.getParentDirectory(); p != store.root && p.isAChildOf (store.root); p = p.getParentDirectory())
        if (! p.exists())
            firstMissing = p;

    if (! target.getParentDirectory().createDirectory().wasOk())
        return false;

    if (! source.moveFileTo (target))
    {
        if (firstMissing != juce::File())
            files::removeEmptyFolders (firstMissing);
        return false;
    }

    if (currentPresetName.startsWith (f + "/"))
        currentPresetName = t + currentPresetName.substring (f.length());
    return true;
}

bool deletePreset (const Store& store, const juce::String& relName, bool toTrash)
{
    const auto file = presetFile (store, relName);
    if (file == juce::File() || ! file.existsAsFile())
        return false;

    if (toTrash)
        return platform::moveToTrash (file);
    return file.deleteFile() && ! file.exists();
}

bool trashFolder (const Store& store, const juce::String& relPath)
{
    if (! store.isValid())
        return false;
    const auto dir = platform::resolveInside (store.root, cleanFolderPath (relPath));
    if (dir == juce::File() || ! dir.isDirectory() || dir.isSymbolicLink())
        return false;
    return platform::moveToTrash (dir);
}

juce::String FreeNames::next (const juce::String& wanted, const Check& check, int last)
{
    if (wanted.isEmpty())
        return {};
    auto& n = reached.try_emplace (wanted, 1).first->second;
    for (; n <= last; ++n)
    {
        const auto candidate = n == 1 ? wanted : wanted + " " + juce::String (n);
        switch (check (candidate))
        {
            case Candidate::free:    return candidate;
            case Candidate::refused: return {};
            case Candidate::taken:   break;
        }
    }
    return {};
}

namespace
{
FreeNames::Candidate presetFileCandidate (const Store& store, const juce::String& candidate)
{
    const auto target = presetFile (store, candidate);
    if (target == juce::File())
        return FreeNames::Candidate::refused;
    return target.exists() ? FreeNames::Candidate::taken : FreeNames::Candidate::free;
}
} // namespace

juce::String freePresetName (const Store& store, const juce::String& wanted, FreeNames& names)
{
    return names.next (wanted, [&store] (const juce::String& c) { return presetFileCandidate (store, c); });
}

juce::String freeCopyName (const Store& store, const juce::String& wanted)
{
    FreeNames names;
    return names.next (wanted, [&store] (const juce::String& c) { return presetFileCandidate (store, c); }, lastCopyNumber);
}

juce::String freePresetName (const Store& store, const juce::String& wanted)
{
    FreeNames names;
    return freePresetName (store, wanted, names);
}

juce::String placeUserPreset (const Store& store, const juce::String& relName, const juce::String& wanted, bool move)
{
    if (wanted.isEmpty())
        return {};
    const auto source = presetFile (store, relName);
    if (source == juce::File() || ! source.existsAsFile())
        return {};

    for (int n = 1; n <= lastCopyNumber; ++n)
    {
        const auto candidate = n == 1 ? wanted : wanted + " " + juce::String (n);
        // Checked before the name counts as taken: the preset itself takes it.
        if (move && candidate == relName)
            return candidate;
        const auto target = presetFile (store, candidate);
        if (target == juce::File())
            return {};
        if (target.exists())
            continue;
        if (! target.getParentDirectory().createDirectory().wasOk())
            return {};
        // A copy reads the file whole: a pipe or a device under a preset's name would never end.
        return (move ? source.moveFileTo (target) : files::copyFile (source, target).ok) ? candidate : juce::String();
    }
    return {};
}
} // namespace qv::presets
