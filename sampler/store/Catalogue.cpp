/*
 * Turns the store's JSON catalogue into Pack records and works out what the store needs to know of
 * one: its announced bytes, its installed version and its cache files. parseCatalogue passes
 * object entries through packFrom, which fills in defaults and judges nothing, and only then drops
 * those without a valid id or a name. cacheFile runs the id test again, so a Pack that did not
 * come from the parser cannot shape a path either. No state is kept between calls; the folder
 * functions ask packsFolder() anew and hand an empty File on when there is none.
 */
#include "sampler/store/Catalogue.h"

#include "framework/xml/SafeJson.h"
#include "sampler/packs/InstalledPacks.h"
#include "sampler/store/Site.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <utility>
#include <system_error>

namespace qv::sampler::packs
{
namespace
{
/** The member's text as the JSON reader's variant gives it; empty when absent or null. */
juce::String textOf (const juce::var& object, const char* member)
{
    // A number comes out as its digits, so a bpm of 124 and one of "124" read alike.
    const auto value = object.getProperty (member, {});
    return value.isVoid() || value.isUndefined() ? juce::String() : value.toString();
}

void appendItems (juce::StringArray& tags, const juce::var& list)
{
    // getArray() is null for anything but an array, so a missing member or a plain text adds no
    // tag.
    if (const auto* items = list.getArray())
        for (const auto& item : *items)
            tags.add (item.toString());
}

Pack packFrom (const juce::var& entry)
{
    Pack pack;
    pack.id = textOf (entry, "id");
    pack.name = textOf (entry, "name");
    pack.by = textOf (entry, "by");
    pack.about = textOf (entry, "about");
    pack.size = textOf (entry, "size");
    pack.category = textOf (entry, "category");

    const auto* object = entry.getDynamicObject();
    // The default stands in only for an absent member: a section that is present but null or empty
    // stays empty.
    pack.section = object != nullptr && object->hasProperty ("section") ? textOf (entry, "section") : juce::String ("quorvel");

    // The order here is the order of the tags: genre "house", bpm 124 and key "Am" give "house",
    // "124 bpm", "key Am".
    appendItems (pack.tags, entry.getProperty ("genres", {}));
    appendItems (pack.tags, entry.getProperty ("tags", {}));
    if (const auto bpm = textOf (entry, "bpm"); bpm.isNotEmpty())
        pack.tags.add (bpm + " bpm");
    if (const auto key = textOf (entry, "key"); key.isNotEmpty())
        pack.tags.add ("key " + key);

    // Without the member the pack keeps its default version 1; a member that is neither text nor
    // number gives 0.
    if (object != nullptr && object->hasProperty ("version"))
    {
        const auto v = object->getProperty ("version");
        // A number beyond int's range would make the conversion undefined: held to a range instead.
        const double number = v.isString() ? (double) v.toString().getLargeIntValue() : (v.isInt() || v.isInt64() || v.isDouble()) ? (double) v : 0.0;
        // The cast drops the fraction: 2.7 becomes 2, while 5e12 is held at 1000000000.
        pack.version = (int) juce::jlimit (-1.0e9, 1.0e9, std::isfinite (number) ? number : 0.0);
    }
    return pack;
}
} // namespace

juce::int64 announcedBytes (const Pack& pack)
{
    const auto text = pack.size.trim();
    // "350 MB" splits into "350" and "mb" and gives 350 * 1048576 = 367001600. A minus sign is not
    // in the set, so a negative size leaves the number empty and ends as -1.
    const auto number = text.initialSectionContainingOnly ("0123456789.");
    const auto unit = text.substring (number.length()).trim().toLowerCase();
    if (number.isEmpty() || ! number.containsAnyOf ("0123456789") || number.indexOfChar ('.') != number.lastIndexOfChar ('.'))
        return -1;
    static const std::pair<const char*, double> units[] = {
        { "b", 1.0 }, { "bytes", 1.0 }, { "k", 1024.0 }, { "kb", 1024.0 }, { "kib", 1024.0 },
        { "m", 1048576.0 }, { "mb", 1048576.0 }, { "mib", 1048576.0 },
        { "g", 1073741824.0 }, { "gb", 1073741824.0 }, { "gib", 1073741824.0 },
    };
    // The unit must match whole: "350" has an empty unit and "1,200 MB" the unit ",200 mb", so
    // both fall through to -1.
    for (const auto& [name, scale] : units)
        if (unit == name)
        {
            const auto bytes = number.getDoubleValue() * scale;
            // The bound lies below the largest int64 (about 9.22e18), since casting a larger
            // double would be undefined.
            return bytes < 9.0e18 ? (juce::int64) bytes : -1;
        }
    return -1;
}

bool isValidPackId (const juce::String& id)
{
    // containsOnly() is true of an empty text, hence the separate test. With no dot, slash or
    // backslash allowed, an id cannot step out of a folder.
    return id.isNotEmpty() && id.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789-");
}

juce::Array<Pack> parseCatalogue (const juce::String& jsonText)
{
    juce::Array<Pack> catalogue;
    // The document is a root object, an array of packs and a genre list below each: 8 levels is
    // already generous.
    const auto root = xml::parseJson (jsonText, 8);
    const auto* list = root.getDynamicObject() != nullptr ? root.getProperty ("packs", {}).getArray() : nullptr;
    if (list == nullptr)
        return catalogue;
    for (const auto& entry : *list)
    {
        if (entry.getDynamicObject() == nullptr || entry.isArray())
            continue;
        auto pack = packFrom (entry);
        // Entries that share an id are all kept, in document order.
        if (isValidPackId (pack.id) && pack.name.isNotEmpty())
            catalogue.add (std::move (pack));
    }
    return catalogue;
}

juce::String catalogueAddress (bool fresh)
{
    auto address = siteUrl() + "/packs.json";
    // The changing query keeps a cache that goes by the address from answering with an older
    // document.
    if (fresh)
        address << "?t=" << juce::String (juce::Time::currentTimeMillis());
    return address;
}

int installedVersion (const Pack& pack)
{
    for (const auto& installed : listInstalledPacks())
        if (installed.id == pack.id)
            return installed.version;
    return 0;
}

bool ensureFolder (const juce::File& folder, int* error)
{
    if (folder.getFullPathName().isEmpty())
        return false;
    // The standard library takes a folder that another thread made meanwhile, at any level of the
    // path, as made; JUCE fails the whole call when a parent appears between its check and its own
    // creation.
    std::error_code failure;
   #if JUCE_WINDOWS
    // The wide text keeps characters that a narrow path would lose in the system's code page.
    std::filesystem::create_directories (std::filesystem::path (folder.getFullPathName().toWideCharPointer()), failure);
   #else
    std::filesystem::create_directories (std::filesystem::path (folder.getFullPathName().toRawUTF8()), failure);
   #endif
    // Success is judged by the folder being there, not by failure. ENOTDIR stands in when no error
    // was reported and yet there is no folder.
    const bool made = folder.isDirectory();
    if (error != nullptr)
        *error = made ? 0 : (failure.value() != 0 ? failure.value() : ENOTDIR);
    return made;
}

juce::File cacheFolder()
{
    const auto root = packsFolder();
    return root == juce::File() ? juce::File() : root.getChildFile (".store");
}

namespace
{
juce::File cacheFile (const Pack& pack, const char* extension)
{
    const auto folder = cacheFolder();
    if (folder == juce::File() || ! isValidPackId (pack.id))
        return {};
    // Id "dust-kit" in version 3 with ".jpg" gives "dust-kit-3.jpg".
    return folder.getChildFile (pack.id + "-" + juce::String (pack.version) + extension);
}
} // namespace

juce::File coverCacheFile (const Pack& pack) { return cacheFile (pack, ".jpg"); }
juce::File listenCacheFile (const Pack& pack) { return cacheFile (pack, ".mp3"); }
} // namespace qv::sampler::packs
