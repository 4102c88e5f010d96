#include "chords/host/UserProgressions.h"
#include "framework/xml/SafeXml.h"

#include "platform/FolderLock.h"

#include <algorithm>

namespace qv::chords::prog
{
namespace
{
juce::String field (const juce::String& s)
{
    const auto clean = cleanField (s);
    return clean.isEmpty() ? juce::String ("-") : clean;
}

juce::String optional (const juce::StringArray& f, int i)
{
    return i < f.size() && f[i] != "-" ? cleanField (f[i]) : juce::String();
}

bool hasName (const std::vector<Progression>& list, const juce::String& name)
{
    for (const auto& p : list)
        if (p.name == name)
            return true;
    return false;
}

juce::StringArray namesOf (const std::vector<Progression>& list)
{
    juce::StringArray names;
    for (const auto& p : list)
        names.add (p.name);
    return names;
}
} // namespace

juce::String cleanField (const juce::String& text)
{
    return text.removeCharacters ("\t\r\n").substring (0, maxFieldLength);
}

juce::File userProgressionsFile (const juce::File& documents)
{
    if (! platform::isUsableFolder (documents))
        return {};
    return documents.getChildFile ("Tembrix Progressions").getChildFile ("Progressions.txt");
}

juce::File ovlanderProgressionsFile (const juce::File& documents)
{
    if (! platform::isUsableFolder (documents))
        return {};
    return documents.getChildFile ("Ovlander Presets").getChildFile ("Progressions.txt");
}

bool readUserProgressions (const juce::File& file, std::vector<Progression>& progressions, juce::StringArray& favourites,
                           juce::StringArray& folders)
{
    if (! file.existsAsFile())
        return true;
    const auto text = xml::readTextFile (file);
    if (! text)
        return false;
    juce::StringArray lines;
    lines.addLines (*text);
    for (const auto& line : lines)
    {
        if (line.isEmpty())
            continue;
        juce::StringArray f;
        f.addTokens (line, "\t", "");
        // A line without a name is left out: written back, its empty name would become "-" and
        // could meet a progression of that name.
        if (f.size() < 2 || cleanField (f[1]).isEmpty())
            continue;
        if (f[0] == "fav")
            favourites.addIfNotAlreadyThere (cleanField (f[1]));
        else if (f[0] == "folder")
            folders.addIfNotAlreadyThere (cleanField (f[1]));
        else if (f.size() >= 3 && f[0] == "yours")
        {
            Progression p;
            p.genre = "Yours";
            p.name = cleanField (f[1]);
            p.steps = stepsFromText (f[2]);
            p.style = optional (f, 3);
            p.source = optional (f, 4);
            p.folder = optional (f, 5);
            if (p.folder.isNotEmpty())
                folders.addIfNotAlreadyThere (p.folder);
            if (! p.steps.empty() && ! hasName (progressions, p.name))
                progressions.push_back (std::move (p));
        }
    }
    return true;
}

bool deletedElsewhere (const Progression& p, const std::vector<Progression>& fileProgressions, const juce::StringArray& namesAtSync)
{
    return namesAtSync.contains (p.name) && ! hasName (fileProgressions, p.name);
}

void UserProgressions::load()
{
    userProgressions.clear();
    favouriteProgressions.clear();
    progressionFolders.clear();
    readUserProgressions (file, userProgressions, favouriteProgressions, progressionFolders);
    namesAtSync = namesOf (userProgressions);
    favouritesAtSync = favouriteProgressions;
    foldersAtSync = progressionFolders;
}

juce::String UserProgressions::save()
{
    if (file == juce::File())
        return "there is no documents folder to keep progressions in.";
    // Another instance may make the folder at the same moment; then it stands all the same.
    const auto folder = file.getParentDirectory();
    if (! folder.createDirectory() && ! folder.isDirectory())
        return "the progressions folder could not be created.";
    // Another instance (in this host or another) reads, merges and writes the same file: one at
    // a time, or the later writer would drop what the earlier one merged in.
    const platform::FolderLock lock (folder);
    if (! lock.isLocked())
        return "the progressions file is busy. try again.";
    std::vector<Progression> fileProgressions;
    juce::StringArray fileFavourites, fileFolders;
    if (! readUserProgressions (file, fileProgressions, fileFavourites, fileFolders))
        return "the progressions file could not be read, so it was left as it is.";

    if (file.existsAsFile())
    {
        userProgressions.erase (std::remove_if (userProgressions.begin(), userProgressions.end(),
                                                [&] (const Progression& p) { return deletedElsewhere (p, fileProgressions, namesAtSync); }),
                                userProgressions.end());
        for (int i = favouriteProgressions.size(); --i >= 0;)
            if (favouritesAtSync.contains (favouriteProgressions[i]) && ! fileFavourites.contains (favouriteProgressions[i]))
                favouriteProgressions.remove (i);
        for (int i = progressionFolders.size(); --i >= 0;)
            if (foldersAtSync.contains (progressionFolders[i]) && ! fileFolders.contains (progressionFolders[i]))
                progressionFolders.remove (i);
    }
    for (auto& p : fileProgressions)
        if (! hasName (userProgressions, p.name) && ! namesAtSync.contains (p.name))
            userProgressions.push_back (p);
    for (const auto& f : fileFavourites)
        if (! favouriteProgressions.contains (f) && ! favouritesAtSync.contains (f))
            favouriteProgressions.add (f);
    for (const auto& f : fileFolders)
        if (! progressionFolders.contains (f) && ! foldersAtSync.contains (f))
            progressionFolders.add (f);

    juce::StringArray lines;
    for (const auto& f : favouriteProgressions)
        lines.add ("fav\t" + field (f));
    for (const auto& f : progressionFolders)
        lines.add ("folder\t" + field (f));
    for (const auto& p : userProgressions)
        lines.add ("yours\t" + field (p.name) + "\t" + stepsToText (p.steps) + "\t" + field (p.style) + "\t"
                   + field (p.source) + "\t" + field (p.folder));
    const auto text = lines.joinIntoString ("\r\n");

    juce::TemporaryFile temp (file);
    if (! temp.getFile().replaceWithText (text, false, false, nullptr))
        return "the progressions file could not be written.";
    if (! temp.overwriteTargetFileWithTemporary())
        return "the progressions file could not be replaced.";

    namesAtSync = namesOf (userProgressions);
    favouritesAtSync = favouriteProgressions;
    foldersAtSync = progressionFolders;
    return {};
}

int UserProgressions::importFrom (const juce::File& other, juce::String* problem)
{
    if (! other.existsAsFile())
        return 0;
    std::vector<Progression> theirs;
    juce::StringArray favs, folders;
    readUserProgressions (other, theirs, favs, folders);
    int added = 0;
    for (auto& p : theirs)
        if (! hasName (userProgressions, p.name))
        {
            userProgressions.push_back (p);
            ++added;
        }
    for (const auto& f : folders)
        progressionFolders.addIfNotAlreadyThere (f);
    for (const auto& f : favs)
        favouriteProgressions.addIfNotAlreadyThere (f);
    const auto result = save();
    if (problem != nullptr)
        *problem = result;
    return added;
}
} // namespace qv::chords::prog
