/*
 * Gathers the grooves of one source into a fresh list; a source outside the three gives an empty
 * one.
 */
#include "sampler/processor/GrooveLibrary.h"

#include "sampler/packs/InstalledPacks.h"
#include "sampler/processor/UserFolders.h"

namespace qv::sampler::grooves
{
std::vector<steps::GrooveEntry> listGrooves (int source)
{
    if (source == builtIn)
        return steps::builtinGrooveEntries();
    std::vector<steps::GrooveEntry> out;
    if (source == yours)
        steps::listGrooveFolder (kits::groovesFolder(), "yours", out);
    else if (source == packs)
        for (const auto& pack : listInstalledPacks())
        {
            // Grooves are listed under the pack's folder name, so a pack with an empty id still
            // has a label.
            const juce::File folder (pack.folder);
            steps::listGrooveFolder (folder.getChildFile ("Grooves"), folder.getFileName(), out);
        }
    return out;
}
} // namespace qv::sampler::grooves
