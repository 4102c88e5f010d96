/*
 * Turns profiles into XML elements and back, keeping them in one file under the documents folder.
 * Both listing and changing start from profilesFile(), so they agree on which of the two file
 * names is in use. Saving and deleting hold the folder lock across the whole sequence of finding,
 * parsing, editing and writing the file. Listing takes no lock and gives an empty list when there
 * is nothing to read.
 */
#include "ducker/processor/Profiles.h"

#include "framework/files/SafeWrite.h"
#include "framework/xml/SafeXml.h"
#include "platform/Folders.h"
#include "platform/FolderLock.h"

#include <cmath>
#include <limits>

namespace qv::ducker
{
namespace
{
constexpr const char* rootTag = "NEBBIT_PROFILES";

// JUCE's default format: the declaration, UTF-8, lines wrapped at 60 and "\r\n".
bool write (const juce::XmlElement& root, const juce::File& file)
{
    return files::writeXml (file, root).ok;
}

juce::File documents() { return platform::documentsFolder(); }

// A number that is not finite, or beyond a float, reads as a missing one: applied, it would
// reach a target as not a number (JUCE reads "nan" as one).
float number (const juce::XmlElement& e, const char* name, float fallback)
{
    // The range is tested on the double, before the cast: "1e39" is finite as a double but beyond
    // a float's largest value, about 3.4e38, so it gives the fallback.
    const double v = e.getDoubleAttribute (name, fallback);
    return std::isfinite (v) && std::abs (v) <= (double) std::numeric_limits<float>::max() ? (float) v : fallback;
}
} // namespace

Profile profileFromElement (const juce::XmlElement& e)
{
    Profile p;
    p.name = e.getStringAttribute ("name");
    p.gap = number (e, "gap", 8.0f);
    p.dip = number (e, "dip", -6.0f);
    p.length = number (e, "length", 150.0f);
    p.kickHz = number (e, "kickHz", 0.0f);
    p.bassHz = number (e, "bassHz", 0.0f);
    return p;
}

juce::File profilesFile()
{
    const auto folder = documents();
    if (folder == juce::File())
        return {};
    const auto current = folder.getChildFile ("Nebbit Profiles.xml");
    const auto older = folder.getChildFile ("Pelgrast Profiles.xml");
    // The older file counts only while nothing has the current name; with both present, the older
    // one is ignored. With neither, the current path is returned although no file is there, so
    // callers test for existence themselves.
    if (! current.exists() && older.existsAsFile())
        return older;
    return current;
}

std::vector<Profile> loadUserProfiles()
{
    std::vector<Profile> list;
    const auto file = profilesFile();
    if (file == juce::File() || ! file.existsAsFile())
        return list;
    const auto root = xml::parseFile (file);
    if (root == nullptr)
        return list;
    // Elements with other tags are passed over, and the root's own tag is not checked.
    for (auto* e : root->getChildWithTagNameIterator ("PROFILE"))
    {
        auto p = profileFromElement (*e);
        if (p.name.isNotEmpty())
            list.push_back (std::move (p));
    }
    return list;
}

bool saveUserProfile (const Profile& profile)
{
    const auto name = profile.name.trim();
    if (name.isEmpty())
        return false;

    // A fresh home may not have its documents folder yet.
    const auto folder = documents();
    if (folder == juce::File() || ! folder.createDirectory().wasOk())
        return false;
    // Held until the function returns, so the write below is covered too. The folder has to exist
    // by now, hence its creation first.
    const platform::FolderLock lock (folder);
    if (! lock.isLocked())
        return false;

    const auto file = profilesFile();
    if (file == juce::File())
        return false;
    auto root = file.existsAsFile() ? xml::parseFile (file) : nullptr;
    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> (rootTag);

    for (auto* e : root->getChildWithTagNameIterator ("PROFILE"))
    {
        if (e->getStringAttribute ("name") == name)
        {
            // This deletes the element the iterator stands on, so the loop must end here rather
            // than step on from it.
            root->removeChildElement (e, true);
            break;
        }
    }

    auto* e = root->createNewChildElement ("PROFILE");
    e->setAttribute ("name", name);
    e->setAttribute ("gap", juce::String (profile.gap));
    e->setAttribute ("dip", juce::String (profile.dip));
    e->setAttribute ("length", juce::String (profile.length));
    // A frequency of zero is left out and reads back as 0 through profileFromElement.
    if (profile.kickHz > 0.0f)
        e->setAttribute ("kickHz", juce::String (profile.kickHz));
    if (profile.bassHz > 0.0f)
        e->setAttribute ("bassHz", juce::String (profile.bassHz));
    return write (*root, file);
}

bool deleteUserProfile (const Profile& profile)
{
    const platform::FolderLock lock (documents());
    if (! lock.isLocked())
        return false;

    const auto file = profilesFile();
    if (file == juce::File() || ! file.existsAsFile())
        return false;
    auto root = xml::parseFile (file);
    if (root == nullptr)
        return false;
    for (auto* e : root->getChildWithTagNameIterator ("PROFILE"))
    {
        // The name is compared as given, without trimming, and case matters.
        if (e->getStringAttribute ("name") == profile.name)
        {
            root->removeChildElement (e, true);
            return write (*root, file);
        }
    }
    return false;
}
} // namespace qv::ducker
