// The page's rows as data: collection order, folder column, filters, the last-edit row,
// stepping, the arrow keys and drag descriptions.

#include "BrowserTestSupport.h"

#include "presetbrowser/Rows.h"

namespace qv
{
using namespace presetbrowser;

namespace
{
std::vector<juce::String> names (const std::vector<PresetRef>& rows)
{
    std::vector<juce::String> out;
    for (const auto& r : rows)
        out.push_back (r.name);
    return out;
}

const juce::StringArray userPresets { "Kicks/Big/One", "Kicks/Two", "Kicks", "Solo" };
const juce::StringArray userFolders { "Kicks", "Kicks/Big", "Empty" };
} // namespace

TEST (PresetRows, FactoryRowsComeByCategoryThenTheUsersWithTheirFolderAsLabel)
{
    const auto traits = browsertest::testTraits();
    const auto rows = collectPresetRows (traits, userPresets);

    EXPECT_EQ (names (rows), (std::vector<juce::String> { "Alpha One", "Alpha Two", "Beta One", "Gamma", "One", "Two", "Kicks", "Solo" }));
    EXPECT_EQ (rows[1].factoryIndex, 2); // table index, not the position in the list
    EXPECT_EQ (rows[1].label, "factory");
    EXPECT_EQ (rows[4].label, "Kicks/Big");
    EXPECT_EQ (rows[4].relPath, "Kicks/Big/One");
    EXPECT_EQ (rows[6].label, "yours");
    EXPECT_EQ (rows[6].factoryIndex, PresetRef::user);
}

TEST (PresetRows, FolderColumnCountsEveryPresetBelowAFolderAndIndentsByDepth)
{
    const auto traits = browsertest::testTraits();
    const auto folders = buildFolderRows (traits, { userPresets, userFolders });

    struct Expected { const char* key; const char* label; int level, count; };
    const Expected expected[] = { { "f:all", "factory", 0, 4 }, { "f:alpha", "alpha", 1, 2 }, { "f:beta", "beta", 1, 1 },
                                  { "f:other", "other", 1, 1 }, { "u:all", "yours", 0, 4 },   { "u:Kicks", "Kicks", 1, 2 },
                                  { "u:Kicks/Big", "Big", 2, 1 }, { "u:Empty", "Empty", 1, 0 } };
    ASSERT_EQ (folders.size(), std::size (expected));
    for (size_t i = 0; i < folders.size(); ++i)
    {
        SCOPED_TRACE (expected[i].key);
        EXPECT_EQ (folders[i].key, expected[i].key);
        EXPECT_EQ (folders[i].label, expected[i].label);
        EXPECT_EQ (folders[i].level, expected[i].level);
        EXPECT_EQ (folders[i].count, expected[i].count);
    }
}

TEST (PresetRows, GroupsListExactlyTheirOwnRows)
{
    const auto traits = browsertest::testTraits();
    const auto all = collectPresetRows (traits, userPresets);
    struct Case { const char* group; std::vector<juce::String> shown; };
    const Case cases[] = {
        { "f:all", { "Alpha One", "Alpha Two", "Beta One", "Gamma" } },
        { "f:alpha", { "Alpha One", "Alpha Two" } },
        { "f:other", { "Gamma" } },
        { "u:all", { "One", "Two", "Kicks", "Solo" } },
        // Only the folder's own presets; the sub-folder's and a top-level preset named like the
        // folder stay out.
        { "u:Kicks", { "Two" } },
        { "u:Kicks/Big", { "One" } },
        { "u:Empty", {} },
        { "x:unknown", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.group);
        EXPECT_EQ (names (filterRows (traits, all, c.group, {}, {})), c.shown);
    }
}

TEST (PresetRows, SearchIgnoresTheGroupAndCaseAndMatchesNamesAndLabels)
{
    const auto traits = browsertest::testTraits();
    const auto all = collectPresetRows (traits, userPresets);

    EXPECT_EQ (names (filterRows (traits, all, "u:Empty", "  ALPHA ", {})), (std::vector<juce::String> { "Alpha One", "Alpha Two" }));
    // "big" is only in the label (folder) of Kicks/Big/One.
    EXPECT_EQ (names (filterRows (traits, all, "f:all", "big", {})), (std::vector<juce::String> { "One" }));
    EXPECT_EQ (names (filterRows (traits, all, "f:all", "factory", {})).size(), 4u);
    EXPECT_TRUE (filterRows (traits, all, "f:all", "nothing like it", {}).empty());
}

TEST (PresetRows, TheLastEditRowLeadsEveryListWhileAnEditIsKept)
{
    auto traits = browsertest::testTraits();
    const auto all = collectPresetRows (traits, userPresets);
    const KeptEdit kept { true, "Kicks/One" };

    for (const auto* group : { "f:all", "u:all", "u:Empty", "x:unknown" })
    {
        SCOPED_TRACE (group);
        const auto rows = filterRows (traits, all, group, {}, kept);
        ASSERT_FALSE (rows.empty());
        EXPECT_TRUE (rows.front().isLastEdit());
        EXPECT_EQ (rows.front().name, "your last edit");
        EXPECT_EQ (rows.front().label, "from One");
    }
    EXPECT_TRUE (filterRows (traits, all, "f:all", "zzz", kept).front().isLastEdit());

    // A product whose search results leave it out.
    traits.lastEditDuringSearch = false;
    EXPECT_TRUE (filterRows (traits, all, "f:all", "zzz", kept).empty());
    EXPECT_TRUE (filterRows (traits, all, "f:all", {}, kept).front().isLastEdit());
}

TEST (PresetRows, OpeningSelectsTheGroupOfTheLoadedPreset)
{
    const auto traits = browsertest::testTraits();
    EXPECT_EQ (groupForPreset (traits, "Kicks/Big/One", true, "f:all"), "u:Kicks/Big");
    EXPECT_EQ (groupForPreset (traits, "One", true, "f:all"), "u:all");
    EXPECT_EQ (groupForPreset (traits, "Beta One", false, "u:all"), "f:beta");
    // A factory name loaded from a user file is the user's.
    EXPECT_EQ (groupForPreset (traits, "Beta One", true, "f:all"), "u:all");
    EXPECT_EQ (groupForPreset (traits, "Untitled", false, "u:Kicks"), "u:Kicks");
}

TEST (PresetRows, StepWrapsAroundFactoryAndUserPresets)
{
    const auto traits = browsertest::testTraits();
    const auto order = stepOrder (traits, { "A", "Kicks/B" });
    // Alpha One, Alpha Two, Beta One, Gamma, A, Kicks/B
    struct Case { const char* name; bool user; int delta; int target; };
    const Case cases[] = {
        { "Alpha Two", false, 1, 2 },
        { "Gamma", false, 1, 4 },     // from the last factory preset to the first user preset
        { "Kicks/B", true, 1, 0 },    // from the last user preset back to the first factory one
        { "Alpha One", false, -1, 5 },
        { "Untitled", false, 1, 0 },  // not in the order: the first entry either way
        { "Untitled", false, -1, 0 },
        { "A", false, 1, 0 },         // a user name with the factory flag matches nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.delta));
        EXPECT_EQ (stepTarget (order, c.name, c.user, c.delta), c.target);
    }
    EXPECT_EQ (stepTarget ({}, "A", true, 1), -1);
}

TEST (PresetRows, ArrowKeysSkipTheLastEditRowAndStopAtTheEnds)
{
    std::vector<PresetRef> rows { { "your last edit", "from X", PresetRef::lastEdit, {} },
                                  { "A", "factory", 0, {} },
                                  { "B", "factory", 1, {} },
                                  { "C", "yours", PresetRef::user, "C" } };
    struct Case { int current, delta, target; };
    const Case cases[] = {
        { 1, 1, 2 }, { 3, 1, 3 },  // the last row stays where it is
        { 1, -1, 1 },              // up from the first real row: the last-edit row is skipped, no wrap
        { -1, 1, 1 }, { -1, -1, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + " " + juce::String (c.delta));
        EXPECT_EQ (arrowTarget (rows, c.current, c.delta), c.target);
    }
    EXPECT_EQ (arrowTarget ({ rows[0] }, -1, 1), -1);
    EXPECT_EQ (currentRowIndex (rows, "C", true), 3);
    EXPECT_EQ (currentRowIndex (rows, "C", false), -1);
    EXPECT_EQ (currentRowIndex (rows, "B", false), 2);
}

TEST (PresetRows, DragDescriptionsCarryPickedRowsButNeverTheLastEditRow)
{
    std::vector<PresetRef> rows (8, PresetRef { "P", "yours", PresetRef::user, "P" });
    rows[0] = { "your last edit", "from P", PresetRef::lastEdit, {} };

    EXPECT_EQ (dragDescription (rows, { 6, 2, 5 }), "preset:2,5,6");
    EXPECT_EQ (dragDescription (rows, { 0, 5 }), "preset:5");
    EXPECT_EQ (dragDescription (rows, { 0 }), "");
    EXPECT_EQ (dragDescription (rows, { 99 }), "");

    // Back from a description: stale, junk and last-edit indices are dropped.
    EXPECT_EQ (rowsFromDescription (rows, "preset:0,2, 7,,x,40,-1").size(), 2u);
    EXPECT_TRUE (rowsFromDescription (rows, "prog:1,2").empty());
}

TEST (PresetRows, OnlyUserRowsTakeDrops)
{
    const auto traits = browsertest::testTraits();
    EXPECT_EQ (dropTargetOf (traits, { "u:all", "yours", 0, 0, {} }), "/");
    EXPECT_EQ (dropTargetOf (traits, { "u:Kicks/Big", "Big", 2, 0, {} }), "Kicks/Big");
    // A user folder named "all" is a folder, not the top level.
    EXPECT_EQ (dropTargetOf (traits, { "u:all", "all", 1, 0, {} }), "all");
    EXPECT_EQ (dropTargetOf (traits, { "f:all", "factory", 0, 0, {} }), "");
    EXPECT_EQ (dropTargetOf (traits, { "f:alpha", "alpha", 1, 0, {} }), "");
}
} // namespace qv
