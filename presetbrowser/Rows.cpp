/*
 * Turns a product's factory table and the user's file names into the rows, folder column and
 * stepping order of the preset page, keeping no state between calls. collectPresetRows() makes the
 * full list, filterRows() narrows it to a group or a search, and the arrow and drag functions work
 * on positions in the list they are handed. A factoryIndex of 0 or more marks a factory preset,
 * matched by name; user presets are matched by their whole relative path.
 */
#include "presetbrowser/Rows.h"

namespace qv::presetbrowser
{
// Replaces one key after another, so a value that itself holds a later key's slot is filled too. A
// slot that is given no value stays in the text as it is.
juce::String fill (const juce::String& text, std::initializer_list<std::pair<const char*, juce::String>> values)
{
    auto result = text;
    for (const auto& [key, value] : values)
        result = result.replace ("{" + juce::String (key) + "}", value);
    return result;
}

juce::String leafName (const juce::String& relPath)
{
    return relPath.containsChar ('/') ? relPath.fromLastOccurrenceOf ("/", false, false) : relPath;
}

juce::String folderPart (const juce::String& relPath)
{
    // The test for "/" is needed because upToLastOccurrenceOf returns the whole text when nothing
    // is found, which would make "Lead" its own folder. "A/B/Lead" gives "A/B".
    return relPath.containsChar ('/') ? relPath.upToLastOccurrenceOf ("/", false, false) : juce::String();
}

std::vector<PresetRef> collectPresetRows (const Traits& traits, const juce::StringArray& userPresets)
{
    std::vector<PresetRef> rows;
    for (const auto& category : traits.categories)
        for (int i = 0; i < traits.factoryNames.size(); ++i)
            if (traits.categoryOfName (traits.factoryNames[i]) == category)
                rows.push_back ({ traits.factoryNames[i], traits.words.factoryLabel, i, {} });

    for (const auto& rel : userPresets)
    {
        auto label = traits.userLabel ? traits.userLabel (rel) : juce::String();
        if (label.isEmpty())
            label = rel.containsChar ('/') ? folderPart (rel) : traits.words.yoursLabel;
        rows.push_back ({ leafName (rel), label, PresetRef::user, rel });
    }
    return rows;
}

std::vector<FolderRow> buildFolderRows (const Traits& traits, const Listing& listing)
{
    std::vector<FolderRow> rows;
    rows.push_back ({ traits.keys.factoryAll, traits.words.factoryLabel, 0, traits.factoryNames.size(), {} });
    for (const auto& category : traits.categories)
    {
        int count = 0;
        for (const auto& name : traits.factoryNames)
            count += traits.categoryOfName (name) == category ? 1 : 0;
        rows.push_back ({ traits.keys.factoryPrefix + category, category, 1, count, {} });
    }

    rows.push_back ({ traits.keys.userAll, traits.words.yoursLabel, 0, listing.userPresets.size(), {} });
    for (const auto& folder : listing.folders)
    {
        // The added "/" keeps "Bass" from counting "Bass 2/Sub", while "Bass/Old/Sub" counts for
        // both "Bass" and "Bass/Old".
        int count = 0;
        for (const auto& rel : listing.userPresets)
            count += rel.startsWith (folder + "/") ? 1 : 0;
        // Each slash is one level deeper: "A" is 1 and "A/B" is 2. Level 0 stays with the two
        // all-presets rows, which dropTargetOf() relies on.
        const int level = folder.retainCharacters ("/").length() + 1;
        rows.push_back ({ traits.keys.userPrefix + folder, leafName (folder), level, count, {} });
    }
    return rows;
}

namespace
{
// Whole keys are compared before prefixes, since a key such as "u:all" also begins with "u:". The
// last-edit row is turned away first because it isn't a factory row and would otherwise pass as a
// user preset.
bool passesGroup (const Traits& traits, const PresetRef& row, const juce::String& group)
{
    const auto& keys = traits.keys;
    if (row.isLastEdit())
        return false;
    if (group == keys.factoryAll)
        return row.isFactory();
    if (group == keys.userAll)
        return ! row.isFactory();
    if (group.startsWith (keys.factoryPrefix))
        return row.isFactory() && traits.categoryOfName (row.name) == group.substring (keys.factoryPrefix.length());
    // Only presets directly in the folder pass: for "A", "A/Lead" does and "A/B/Lead" doesn't.
    if (group.startsWith (keys.userPrefix))
        return ! row.isFactory() && row.relPath.containsChar ('/')
               && folderPart (row.relPath) == group.substring (keys.userPrefix.length());
    return false;
}
} // namespace

std::vector<PresetRef> filterRows (const Traits& traits, const std::vector<PresetRef>& all, const juce::String& group,
                                   const juce::String& search, const KeptEdit& kept)
{
    const auto text = search.trim();
    std::vector<PresetRef> rows;
    for (const auto& row : all)
    {
        const bool shown = text.isNotEmpty() ? (row.name.containsIgnoreCase (text) || row.label.containsIgnoreCase (text))
                                             : passesGroup (traits, row, group);
        if (shown)
            rows.push_back (row);
    }

    if (kept.held && (text.isEmpty() || traits.lastEditDuringSearch))
        rows.insert (rows.begin(), { traits.words.lastEditName, traits.words.lastEditFrom + leafName (kept.name),
                                     PresetRef::lastEdit, {} });
    return rows;
}

bool isCurrentRow (const PresetRef& row, const juce::String& presetName, bool isUserPreset)
{
    if (row.isUser())
        return isUserPreset && row.relPath == presetName;
    if (row.isFactory())
        return ! isUserPreset && row.name == presetName;
    return false;
}

int currentRowIndex (const std::vector<PresetRef>& rows, const juce::String& presetName, bool isUserPreset)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (isCurrentRow (rows[i], presetName, isUserPreset))
            return (int) i;
    return -1;
}

juce::String groupForPreset (const Traits& traits, const juce::String& presetName, bool isUserPreset,
                             const juce::String& fallback)
{
    if (isUserPreset)
        return presetName.containsChar ('/') ? traits.keys.userPrefix + folderPart (presetName) : traits.keys.userAll;
    if (traits.factoryIndexOf (presetName) >= 0)
        return traits.keys.factoryPrefix + traits.categoryOfName (presetName);
    return fallback;
}

std::vector<StepEntry> stepOrder (const Traits& traits, const juce::StringArray& userPresets)
{
    std::vector<StepEntry> order;
    // An empty user list leaves the factory rows alone. User entries are then added by full
    // relative path instead of the row's short name, because stepTarget() compares them with the
    // loaded preset's name.
    for (const auto& row : collectPresetRows (traits, {}))
        order.push_back ({ row.name, row.factoryIndex });
    for (const auto& rel : userPresets)
        order.push_back ({ rel, PresetRef::user });
    return order;
}

int stepTarget (const std::vector<StepEntry>& order, const juce::String& presetName, bool isUserPreset, int delta)
{
    const int n = (int) order.size();
    if (n == 0)
        return -1;

    int position = -1;
    for (int i = 0; i < n; ++i)
        if (order[(size_t) i].name == presetName && (order[(size_t) i].factoryIndex < 0) == isUserPreset)
            position = i; // the last match decides
    if (position < 0)
        return 0;
    // % keeps the sign in C++, so n is added before the second one: with 5 entries, position 0 and
    // delta -1 give -1, then 4.
    return ((position + delta) % n + n) % n;
}

int arrowTarget (const std::vector<PresetRef>& rows, int current, int delta)
{
    const int n = (int) rows.size();
    if (n == 0 || delta == 0)
        return -1;
    const int step = delta > 0 ? 1 : -1;
    // With the rows last edit, A, B and current 1, going up reaches 0, skips it to -1 and falls
    // back to 1. Without a current row the same fallback gives -1 when only the last-edit row is
    // there.
    int target = current >= 0 ? current + step : (step > 0 ? 0 : n - 1);
    while (target >= 0 && target < n && rows[(size_t) target].isLastEdit())
        target += step;
    if (target < 0 || target >= n)
        target = current;
    return target;
}

// Sorting a copy as numbers puts 2 before 10, and doubles are dropped: picks 10, 2, 2 give
// "preset:2,10" when both are ordinary rows.
juce::String dragDescription (const std::vector<PresetRef>& rows, const juce::Array<int>& picked)
{
    auto sorted = picked;
    sorted.sort();
    juce::StringArray parts;
    for (auto index : sorted)
        if (index >= 0 && index < (int) rows.size() && ! rows[(size_t) index].isLastEdit())
            parts.addIfNotAlreadyThere (juce::String (index));
    return parts.isEmpty() ? juce::String() : "preset:" + parts.joinIntoString (",");
}

// The numbers are positions, so rows has to be the same list the drag began with. Parts are
// trimmed, and those that aren't plain digits are skipped: "preset:1, 3,x" takes rows 1 and 3.
std::vector<PresetRef> rowsFromDescription (const std::vector<PresetRef>& rows, const juce::String& description)
{
    std::vector<PresetRef> taken;
    if (! description.startsWith ("preset:"))
        return taken;
    for (auto part : juce::StringArray::fromTokens (description.fromFirstOccurrenceOf (":", false, false), ",", {}))
    {
        part = part.trim();
        if (part.isEmpty() || ! part.containsOnly ("0123456789"))
            continue;
        const auto index = part.getLargeIntValue();
        if (index < (juce::int64) rows.size() && ! rows[(size_t) index].isLastEdit())
            taken.push_back (rows[(size_t) index]);
    }
    return taken;
}

juce::String dropTargetOf (const Traits& traits, const FolderRow& row)
{
    // A user folder named like the all-presets key ("u:" + "all") is told apart by its level.
    if (row.key == traits.keys.userAll && row.level == 0)
        return "/";
    if (row.key.startsWith (traits.keys.userPrefix))
        return row.key.substring (traits.keys.userPrefix.length());
    return {};
}
} // namespace qv::presetbrowser
