/*
 * Keeps the user's progressions, favourites and folders in one tab-separated text file that
 * several running instances share. load fills the lists and remembers their names as the state at
 * the last sync. save reads the file again under a folder lock, compares file, memory and those
 * remembered names to tell additions from deletions, then writes the merged result and takes new
 * snapshots. importFrom adds what another list has and ends in save. Names are the identity
 * throughout, compared exactly.
 */
#include "chords/host/UserProgressions.h"
#include "framework/files/SafeWrite.h"
#include "framework/files/UserFiles.h"
#include "framework/xml/SafeXml.h"

#include "platform/FolderLock.h"

#include <algorithm>
#include <unordered_set>

namespace qv::chords::prog
{
namespace
{
juce::String field (const juce::String& s)
{
    // An empty field is written as "-", which optional turns back into empty text.
    const auto clean = cleanField (s);
    return clean.isEmpty() ? juce::String ("-") : clean;
}

juce::String optional (const juce::StringArray& f, int i)
{
    // A line that ends early gives empty text for the fields it lacks, so a "yours" line needs no
    // more than a name and steps.
    return i < f.size() && f[i] != "-" ? cleanField (f[i]) : juce::String();
}

// Look-ups by name go through sets: a list of thousands, checked once per entry, was quadratic.
using Names = std::unordered_set<juce::String>;

Names nameSet (const std::vector<Progression>& list)
{
    Names names;
    for (const auto& p : list)
        names.insert (p.name);
    return names;
}

Names setOf (const juce::StringArray& list) { return Names (list.begin(), list.end()); }

juce::StringArray namesOf (const std::vector<Progression>& list)
{
    juce::StringArray names;
    for (const auto& p : list)
        names.add (p.name);
    return names;
}

/** Adds what is not in list yet, keeping the order. */
void addMissing (juce::StringArray& list, Names& inList, const juce::String& item)
{
    // inList must already hold the names in list; otherwise an entry that is there would be added
    // twice.
    if (inList.insert (item).second)
        list.add (item);
}
} // namespace

juce::String cleanField (const juce::String& text)
{
    // Tabs and line breaks are the file's separators: left in a name, they would split its record.
    // Reading applies the same cut as writing, so an over-long name from a file is shortened
    // before it is compared.
    return text.removeCharacters ("\t\r\n").substring (0, maxFieldLength);
}

// Returns name itself if free, else the first free numbered one, or empty text when none is found.
// With "Blues" taken the result is "Blues 2"; with a maxLength of 5 the stem is cut to make room,
// giving "Blu 2". upTo of 0 or less sets no limit of the caller's, and maxLength of 0 cuts
// nothing.
juce::String freeProgressionName (const std::vector<Progression>& user, const juce::String& name, int upTo, int maxLength)
{
    const auto taken = [&user] (const juce::String& candidate) {
        return std::any_of (user.begin(), user.end(), [&candidate] (const Progression& p) { return p.name == candidate; });
    };
    if (! taken (name))
        return name;
    for (int n = 2; upTo <= 0 || n <= upTo; ++n)
    {
        const auto suffix = " " + juce::String (n);
        const auto stem = maxLength > 0 ? name.substring (0, juce::jmax (1, maxLength - suffix.length())).trimEnd() : name;
        if (const auto candidate = stem + suffix; ! taken (candidate))
            return candidate;
        if (n > 100000) // a list can never hold that many of one name: the loop has a floor
            break;
    }
    return {};
}

juce::File userProgressionsFile (const juce::File& documents)
{
    // The empty file returned here is what save recognises as having nowhere to write.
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

// Adds to the caller's lists what they do not hold yet; the first entry of a name wins. A missing
// file counts as read, with nothing in it, while false means the file is there but was refused.
// save relies on that difference to leave a refused file alone instead of writing over it.
bool readUserProgressions (const juce::File& file, std::vector<Progression>& progressions, juce::StringArray& favourites,
                           juce::StringArray& folders, juce::String* problem)
{
    if (problem != nullptr)
        problem->clear();
    if (! file.existsAsFile())
        return true;
    // A link to /dev/urandom is there as a file of size 0: read by path it grew without end.
    const auto whole = files::readUserFile (file, maxUserProgressionsBytes);
    const auto text = whole.wasRead() ? xml::checkedText (whole.bytes.getData(), whole.bytes.getSize(), { (size_t) maxUserProgressionsBytes })
                                      : std::nullopt;
    if (! text)
    {
        if (problem != nullptr)
            *problem = whole.wasRead() ? juce::String ("could not be read") : files::sayOf ({}, whole.problem);
        return false;
    }
    juce::StringArray lines;
    lines.addLines (*text);

    // Read into lists of its own first: a file over a cap adds nothing at all.
    std::vector<Progression> read;
    juce::StringArray readFavourites, readFolders;
    auto names = nameSet (progressions), favouriteSet = setOf (favourites), folderSet = setOf (folders);
    Names readNames, readFavouriteSet, readFolderSet;
    auto addFolder = [&] (const juce::String& folder)
    {
        if (folderSet.count (folder) == 0)
            addMissing (readFolders, readFolderSet, folder);
    };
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
        {
            // A favourite is just a name, kept whether or not this file holds a progression called
            // that.
            if (const auto name = cleanField (f[1]); favouriteSet.count (name) == 0)
                addMissing (readFavourites, readFavouriteSet, name);
        }
        else if (f[0] == "folder")
            addFolder (cleanField (f[1]));
        else if (f.size() >= 3 && f[0] == "yours")
        {
            Progression p;
            p.genre = "Yours";
            p.name = cleanField (f[1]);
            p.steps = stepsFromText (f[2]);
            p.style = optional (f, 3);
            p.source = optional (f, 4);
            p.folder = optional (f, 5);
            // Done before the progression is judged, so its folder is kept even if the progression
            // is then dropped as a duplicate or for want of steps.
            if (p.folder.isNotEmpty())
                addFolder (p.folder);
            // The order of the tests matters: a name enters readNames only once its steps have
            // been found good, so a broken line does not shut out a later good one of the same
            // name.
            if (! p.steps.empty() && names.count (p.name) == 0 && readNames.insert (p.name).second)
                read.push_back (std::move (p));
        }
        // Checked after each line, so an oversized file is given up early. The counts cover what
        // this file adds, not what the caller's lists already held.
        if ((int) read.size() > maxUserProgressions || readFavourites.size() > maxUserProgressions
            || readFolders.size() > maxProgressionFolders)
        {
            if (problem != nullptr)
                *problem = "holds more than any of ours";
            return false;
        }
    }
    // Only here do the caller's lists change, after the last point at which the file can be
    // refused.
    for (auto& p : read)
        progressions.push_back (std::move (p));
    favourites.addArray (readFavourites);
    folders.addArray (readFolders);
    return true;
}

// A name missing from the file is a deletion only if it was there at the last sync; otherwise it
// is new here and not yet saved.
bool deletedElsewhere (const Progression& p, const std::vector<Progression>& fileProgressions, const juce::StringArray& namesAtSync)
{
    return namesAtSync.contains (p.name)
           && std::none_of (fileProgressions.begin(), fileProgressions.end(), [&p] (const Progression& q) { return q.name == p.name; });
}

void UserProgressions::load()
{
    userProgressions.clear();
    favouriteProgressions.clear();
    progressionFolders.clear();
    readUserProgressions (file, userProgressions, favouriteProgressions, progressionFolders, &loadProblem);
    // The snapshots are what save later compares with. After a refused file they are empty, so if
    // that file can be read later, its entries count as new and are merged in, not taken for ones
    // deleted here.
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
    juce::String problem;
    if (! readUserProgressions (file, fileProgressions, fileFavourites, fileFolders, &problem))
        return "the progressions file " + problem + ", so it was left as it is.";

    // With A and B at the last sync, A and C in the file now, and A, B and D here, B goes because
    // another instance deleted it and C comes in, leaving A, D, C. Had A been deleted here, the
    // file's copy would be passed over and it would stay deleted.
    const auto namesThen = setOf (namesAtSync), favouritesThen = setOf (favouritesAtSync), foldersThen = setOf (foldersAtSync);
    // A file that is gone altogether says nothing about single deletions. Without this test its
    // empty lists would wipe every synced entry here.
    if (file.existsAsFile())
    {
        // What another instance deleted since this one last synced goes here too.
        const auto inFile = nameSet (fileProgressions);
        const auto favouritesInFile = setOf (fileFavourites), foldersInFile = setOf (fileFolders);
        userProgressions.erase (std::remove_if (userProgressions.begin(), userProgressions.end(),
                                                [&] (const Progression& p)
                                                { return namesThen.count (p.name) > 0 && inFile.count (p.name) == 0; }),
                                userProgressions.end());
        // Walked from the end, because a removal shifts the entries after it.
        for (int i = favouriteProgressions.size(); --i >= 0;)
            if (favouritesThen.count (favouriteProgressions[i]) > 0 && favouritesInFile.count (favouriteProgressions[i]) == 0)
                favouriteProgressions.remove (i);
        for (int i = progressionFolders.size(); --i >= 0;)
            if (foldersThen.count (progressionFolders[i]) > 0 && foldersInFile.count (progressionFolders[i]) == 0)
                progressionFolders.remove (i);
    }
    auto here = nameSet (userProgressions);
    for (auto& p : fileProgressions)
    {
        // Known at the last sync, so memory decides: the entry is here still and our version is
        // written, or it was deleted here and must not come back.
        if (namesThen.count (p.name) > 0)
            continue;
        if (here.insert (p.name).second)
        {
            userProgressions.push_back (p);
            continue;
        }
        // Another instance saved a different progression under a name this one has taken
        // since: it stays, beside ours, under the next free name.
        const auto ours = std::find_if (userProgressions.begin(), userProgressions.end(),
                                        [&p] (const Progression& q) { return q.name == p.name; });
        // The same steps under the same name count as one progression; ours stays, with its own
        // style, source and folder.
        if (ours != userProgressions.end() && ours->steps == p.steps)
            continue;
        auto kept = p;
        // If the file's "Blues" has other steps than ours, it joins the list as "Blues 2", or the
        // next free number.
        kept.name = freeProgressionName (userProgressions, p.name, 0, maxNameLength);
        if (kept.name.isNotEmpty() && here.insert (kept.name).second)
            userProgressions.push_back (std::move (kept));
    }
    auto favouritesHere = setOf (favouriteProgressions), foldersHere = setOf (progressionFolders);
    for (const auto& f : fileFavourites)
        if (favouritesThen.count (f) == 0)
            addMissing (favouriteProgressions, favouritesHere, f);
    for (const auto& f : fileFolders)
        if (foldersThen.count (f) == 0)
            addMissing (progressionFolders, foldersHere, f);

    // Written past a cap, the file would be refused when read back.
    if ((int) userProgressions.size() > maxUserProgressions || favouriteProgressions.size() > maxUserProgressions
        || progressionFolders.size() > maxProgressionFolders)
        return "the progressions list is full: delete some to save more.";

    // The fields must keep the order readUserProgressions expects: kind, name, steps, style,
    // source, folder. Favourites and folders have just the first two.
    juce::StringArray lines;
    for (const auto& f : favouriteProgressions)
        lines.add ("fav\t" + field (f));
    for (const auto& f : progressionFolders)
        lines.add ("folder\t" + field (f));
    for (const auto& p : userProgressions)
        lines.add ("yours\t" + field (p.name) + "\t" + stepsToText (p.steps) + "\t" + field (p.style) + "\t"
                   + field (p.source) + "\t" + field (p.folder));
    const auto text = lines.joinIntoString ("\r\n");

    if (const auto written = files::writeText (file, text, nullptr); ! written)
        return "couldn't save the progressions: " + written.reason + ".";

    // Taken only once the file is written, since they stand for what it holds. Set before a failed
    // write, they would name entries the file never got, and the next save would remove those as
    // deleted elsewhere.
    namesAtSync = namesOf (userProgressions);
    favouritesAtSync = favouriteProgressions;
    foldersAtSync = progressionFolders;
    return {};
}

// Returns how many progressions were added; favourites and folders are not counted. One whose name
// is already here is skipped, even if its steps differ. A missing file gives 0 and leaves problem
// untouched.
int UserProgressions::importFrom (const juce::File& other, juce::String* problem)
{
    if (! other.existsAsFile())
        return 0;
    std::vector<Progression> theirs;
    juce::StringArray favs, folders;
    juce::String refused;
    if (! readUserProgressions (other, theirs, favs, folders, &refused))
    {
        if (problem != nullptr)
            *problem = "that progressions file " + refused + ".";
        return 0;
    }
    int added = 0;
    auto here = nameSet (userProgressions);
    for (auto& p : theirs)
        // Never past the cap: the file written next would be refused when read back.
        if ((int) userProgressions.size() < maxUserProgressions && here.insert (p.name).second)
        {
            userProgressions.push_back (p);
            ++added;
        }
    auto foldersHere = setOf (progressionFolders), favouritesHere = setOf (favouriteProgressions);
    for (const auto& f : folders)
        if (progressionFolders.size() < maxProgressionFolders)
            addMissing (progressionFolders, foldersHere, f);
    for (const auto& f : favs)
        if (favouriteProgressions.size() < maxUserProgressions)
            addMissing (favouriteProgressions, favouritesHere, f);
    // The additions stay in memory if this fails, so the count can be above zero while problem
    // holds a reason. On success problem is emptied.
    const auto result = save();
    if (problem != nullptr)
        *problem = result;
    return added;
}
} // namespace qv::chords::prog
