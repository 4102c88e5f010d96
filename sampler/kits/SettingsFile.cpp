/*
 * Stores settings and favourites as elements of one small XML document. Both setters read the old
 * document, copy everything they are not replacing, append the new elements and pass the result to
 * writeFile. The read has to come first, because its success decides whether the file on disk may
 * be replaced or must be moved aside. Lists and recent items are layers over the single text value
 * of a setting.
 */
#include "sampler/kits/SettingsFile.h"

#include "framework/xml/SafeXml.h"
#include "platform/Folders.h"
#include "sampler/kits/AtomicFile.h"

#include <memory>

namespace qv::sampler::kits
{
juce::String settingsTestRoot;

namespace
{
const juce::String rootName ("SETTINGS"), favName ("FAV"), setPrefix ("SET_");

std::unique_ptr<juce::XmlElement> readFile() { return xml::parseFile (settingsFile()); }

/** A new root holding the old one's children but those that drop says go. */
juce::XmlElement keptChildren (const std::unique_ptr<juce::XmlElement>& old, const std::function<bool (const juce::XmlElement&)>& drop)
{
    // The children are copied deeply, since each document owns and deletes its own. Without an old
    // document the root starts empty.
    juce::XmlElement root (rootName);
    if (old != nullptr)
        for (auto* child : old->getChildIterator())
            if (! drop (*child))
                root.addChildElement (new juce::XmlElement (*child));
    return root;
}

// oldWasRead is also false when there is no file yet; the exists test tells that first write from
// an unreadable file.
void writeFile (const juce::XmlElement& root, bool oldWasRead)
{
    const auto file = settingsFile();
    if (file.getFullPathName().isEmpty() || ! file.getParentDirectory().createDirectory().wasOk())
        return;
    // A file that is there but could not be read is the user's choices all the same: it is kept
    // beside the new one, never written over.
    // When it cannot be moved aside, it stays as it is and this write is lost instead.
    if (! oldWasRead && file.exists()
        && ! file.moveFileTo (file.getParentDirectory().getNonexistentChildFile ("settings unreadable", ".xml", false)))
        return;
    replaceWithXml (file, root);
}

bool isSetOf (const juce::XmlElement& e, const juce::String& key)
{
    return e.getTagName().equalsIgnoreCase (setPrefix + key);
}
} // namespace

juce::File settingsFile()
{
    if (settingsTestRoot.isNotEmpty())
        return juce::File (settingsTestRoot);
    const auto appData = platform::applicationDataFolder();
    if (appData.getFullPathName().isEmpty())
        return {};
    return appData.getChildFile ("Quorvel Audio").getChildFile ("Tembrix").getChildFile ("settings.xml");
}

juce::String getSetting (const juce::String& key)
{
    const auto root = readFile();
    if (root == nullptr)
        return {};
    for (auto* child : root->getChildIterator())
        if (isSetOf (*child, key))
            return child->getStringAttribute ("value");
    return {};
}

// A missing setting reads as empty text, which is not "0", so switches start on.
bool isSettingOn (const juce::String& key) { return getSetting (key) != "0"; }

juce::StringArray getSettingLines (const juce::String& key)
{
    juce::StringArray lines;
    lines.addLines (getSetting (key));
    return lines;
}

void setSetting (const juce::String& key, const juce::String& value)
{
    const auto old = readFile();
    auto root = keptChildren (old, [&key] (const juce::XmlElement& e) { return isSetOf (e, key); });
    root.createNewChildElement (setPrefix + key)->setAttribute ("value", value);
    writeFile (root, old != nullptr);
}

void setSettingLines (const juce::String& key, const juce::StringArray& entries)
{
    // Entries must not contain line feeds, as getSettingLines would split them. Trimming is only
    // for the test; the text is stored as given.
    juce::StringArray kept;
    for (const auto& e : entries)
        if (e.trim().isNotEmpty())
            kept.add (e);
    setSetting (key, kept.joinIntoString ("\n"));
}

void addRecent (const juce::String& key, const juce::String& item, int most) { addRecent (key, juce::StringArray (item), most); }

void addRecent (const juce::String& key, const juce::StringArray& items, int most)
{
    if (items.isEmpty())
        return;
    auto lines = getSettingLines (key);
    for (const auto& item : items)
    {
        // Removing first moves a known item to the front instead of doubling it. With a, b, c
        // stored, adding c then d with most 3 leaves d, c, a.
        lines.removeString (item);
        lines.insert (0, item);
    }
    while (lines.size() > std::max (0, most))
        lines.remove (lines.size() - 1);
    setSettingLines (key, lines);
}

juce::StringArray getFavourites()
{
    juce::StringArray paths;
    if (const auto root = readFile())
        for (auto* child : root->getChildIterator())
            if (child->getTagName().equalsIgnoreCase (favName))
                paths.add (child->getStringAttribute ("path"));
    return paths;
}

void setFavourites (const juce::StringArray& paths)
{
    const auto old = readFile();
    // All favourites are dropped and written again in the given order, so the caller must pass the
    // full list.
    auto root = keptChildren (old, [] (const juce::XmlElement& e) { return e.getTagName().equalsIgnoreCase (favName); });
    for (const auto& p : paths)
        root.createNewChildElement (favName)->setAttribute ("path", p);
    writeFile (root, old != nullptr);
}

bool& autoHear()
{
    // Read on the first call only; a later setSetting on this key does not change the value held
    // here.
    static bool on = isSettingOn ("autoHear");
    return on;
}
} // namespace qv::sampler::kits
