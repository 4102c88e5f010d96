#include "sampler/packs/InstalledPacks.h"

#include "framework/xml/SafeJson.h"
#include "framework/xml/SafeXml.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <algorithm>
#include <vector>

namespace qv::sampler
{
juce::String packsTestRoot;

juce::File packsFolder()
{
    if (packsTestRoot.isNotEmpty())
        return juce::File (packsTestRoot);
    const auto documents = platform::documentsFolder();
    if (! platform::isUsableFolder (documents))
        return {};
    return documents.getChildFile ("Tembrix Packs");
}

juce::Array<InstalledPack> listInstalledPacks()
{
    juce::Array<InstalledPack> packs;
    const auto root = packsFolder();
    if (root == juce::File() || ! root.isDirectory())
        return packs;

    std::vector<juce::File> folders;
    for (const auto& entry : juce::RangedDirectoryIterator (root, false, "*", juce::File::findDirectories))
    {
        const auto folder = entry.getFile();
        if (folder.getFileName().startsWithChar ('.') || ! platform::isInside (root, folder))
            continue;
        folders.push_back (folder);
    }
    std::stable_sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
                      { return fileNameLess (a.getFullPathName(), b.getFullPathName()); });

    for (const auto& folder : folders)
    {
        InstalledPack pack;
        pack.folder = folder.getFullPathName();
        // The pack's own description, read only when it is a file of the pack itself.
        const auto description = folder.getChildFile ("pack.json");
        if (description.existsAsFile() && platform::isInside (root, description))
        {
            // Checked like every file from outside: text that is not UTF-8 or is far too large
            // never reaches JUCE's parser, and the pack keeps no id.
            const auto text = xml::readTextFile (description);
            // Through the family's JSON door too: JUCE's parser recurses once per bracket, and a
            // damaged file of millions of them would overflow the stack of the window opening.
            const auto json = text ? xml::parseJson (*text) : juce::var();
            if (auto* object = json.getDynamicObject())
            {
                if (object->hasProperty ("id"))
                    pack.id = object->getProperty ("id").toString();
                if (object->hasProperty ("version"))
                    pack.version = (int) object->getProperty ("version");
            }
        }
        packs.add (pack);
    }
    return packs;
}

bool fileNameLess (const juce::String& a, const juce::String& b)
{
    return platform::lastPathPart (a).compareNatural (platform::lastPathPart (b)) < 0;
}
} // namespace qv::sampler
