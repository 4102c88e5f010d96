// The progression library of the chord and style player: load, merge-and-save, the reload when
// another instance wrote the file, the factory list with the user's after it, and the current
// progression with its hand-over to the audio thread.

#include "styleplayer/processor/OvlanderLibrary.h"

#include "chords/Library.h"
#include "chords/host/UserProgressions.h"
#include "styleplayer/processor/OvlanderProcessor.h"

namespace qv::styleplayer
{
juce::File progressionsFile() { return chords::prog::ovlanderProgressionsFile(); }

chords::prog::Progression progressionFromProperties (const juce::ValueTree& tree)
{
    chords::prog::Progression p;
    p.genre = chords::prog::cleanField (tree.getProperty ("progGenre").toString());
    p.name = chords::prog::cleanField (tree.getProperty ("progName").toString());
    p.steps = chords::prog::stepsFromText (tree.getProperty ("progSteps").toString());
    p.style = chords::prog::cleanField (tree.getProperty ("progFeel").toString());
    return p;
}

void progressionToProperties (const chords::prog::Progression& p, juce::ValueTree& tree)
{
    tree.setProperty ("progGenre", p.genre, nullptr);
    tree.setProperty ("progName", p.name, nullptr);
    tree.setProperty ("progSteps", chords::prog::stepsToText (p.steps), nullptr);
    tree.setProperty ("progFeel", p.style, nullptr);
}

//==============================================================================
void OvlanderProcessor::loadUserProgressions()
{
    userLibrary.load();
    lastLibraryProblem = userLibrary.loadProblem.isEmpty()
                             ? juce::String()
                             : "the progressions file " + userLibrary.loadProblem + ", so it was left as it is.";
    rememberLibrary();
}

bool OvlanderProcessor::saveUserProgressions()
{
    // A failed write leaves what this instance knew of the file as it was: were the new entries
    // taken as written, the next save would find them missing from the file and drop them as
    // deleted by another instance.
    const auto problem = userLibrary.save();
    if (problem.isNotEmpty())
    {
        lastLibraryProblem = problem;
        return false;
    }
    lastLibraryProblem = {};
    rememberLibrary();
    return true;
}

void OvlanderProcessor::rememberLibrary()
{
    userLibrary.namesAtSync.clear();
    for (const auto& p : userLibrary.userProgressions)
        userLibrary.namesAtSync.add (p.name);
    userLibrary.favouritesAtSync = userLibrary.favouriteProgressions;
    userLibrary.foldersAtSync = userLibrary.progressionFolders;
    libraryFileTime = userLibrary.file.existsAsFile() ? userLibrary.file.getLastModificationTime().toMilliseconds() : 0;
}

bool OvlanderProcessor::reloadIfChanged()
{
    if (! userLibrary.file.existsAsFile() || userLibrary.file.getLastModificationTime().toMilliseconds() == libraryFileTime)
        return false;
    loadUserProgressions();
    return true;
}

bool OvlanderProcessor::hasUserProgression (const juce::String& name) const
{
    for (const auto& p : userLibrary.userProgressions)
        if (p.name == name)
            return true;
    return false;
}

std::vector<chords::prog::Progression> OvlanderProcessor::allProgressions() const
{
    auto all = chords::prog::factoryLibrary();
    all.insert (all.end(), userLibrary.userProgressions.begin(), userLibrary.userProgressions.end());
    return all;
}

void OvlanderProcessor::setProgression (const chords::prog::Progression& p) { player.setProgression (p); }
} // namespace qv::styleplayer
