// The panel's page model: every alias, the remembered tabs, the ids that are no page, and the
// tables the section and tab buttons are built from.

#include "sampler/editor/Pages.h"

#include <gtest/gtest.h>

#include <set>

namespace qv::sampler
{
TEST (TembrixPages, EveryAliasNamesItsPage)
{
    struct Case
    {
        const char* id;
        const char* section;
        const char* tab;
    };
    // A fresh model for each: the empty-tab entries land on the section's first tab.
    const Case cases[] = {
        { "SOUND", "SOUND", "TUNE" },     { "EDGES", "SOUND", "EDGES" },   { "HOLD", "SOUND", "HOLD" },
        { "TIME", "SOUND", "TIME" },      { "CHOP", "KEYS", "CHOP" },      { "TUNE", "SOUND", "TUNE" },
        { "ENV", "SHAPE", "ENV" },        { "FILTER", "SHAPE", "FILTER" }, { "VOICING", "SHAPE", "VOICING" },
        { "PUNCH", "SHAPE", "PUNCH" },    { "EQPUNCH", "SHAPE", "PUNCH" }, { "LFO", "MOVE", "LFO1" },
        { "LFO1", "MOVE", "LFO1" },       { "LFO2", "MOVE", "LFO2" },      { "LFO3", "MOVE", "LFO3" },
        { "MACROS", "MOVE", "MACROS" },   { "STEPS", "MOVE", "STEPS" },    { "EQ", "MIXFX", "EQ" },
        { "BANDS", "MIXFX", "BANDS" },    { "MIX", "MIXFX", "BANDS" },     { "ECHO", "MIXFX", "ECHO" },
        { "FX", "MIXFX", "ECHO" },        { "ROOM", "MIXFX", "ROOM" },     { "CUTS", "MIXFX", "CUTS" },
        { "CUTRATE", "MIXFX", "CUTS" },   { "DRIVE", "MIXFX", "DRIVE" },   { "DRIVESUB", "MIXFX", "DRIVE" },
        { "SUB", "MIXFX", "DRIVE" },      { "MOD", "MIXFX", "MOD" },       { "CHORUS", "MIXFX", "MOD" },
        { "TREMOLO", "MIXFX", "MOD" },    { "EXPR", "MOVE", "EXPR" },      { "KEYS", "KEYS", "RANGE" },
        { "LFO4", "MOVE", "EXPR" },       { "LFO5", "MOVE", "EXPR" },
        { "RANGE", "KEYS", "RANGE" },     { "PLAYING", "KEYS", "PLAYING" },
        // Not in the table: the sections of their own, and the looser spellings.
        { "MAIN", "MAIN", "" },           { "CHORDS", "CHORDS", "" },      { "SHAPE", "SHAPE", "ENV" },
        { "MOVE", "MOVE", "LFO1" },       { "mix & fx", "MIXFX", "EQ" },   { "MIXFX", "MIXFX", "EQ" },
        { "eq & punch", "SHAPE", "PUNCH" }, { "Eq & PuNcH", "SHAPE", "PUNCH" }, { "lfo", "MOVE", "LFO1" },
        { "sub", "MIXFX", "DRIVE" },      { "", "KEYS", "RANGE" },         { "drive&sub", "MIXFX", "DRIVE" },
        { "nowhere", "NOWHERE", "" },
    };
    std::set<juce::String> covered;
    for (const auto& c : cases)
    {
        PageModel model;
        const auto& page = model.go (c.id);
        EXPECT_EQ (page.section, c.section) << "'" << c.id << "'";
        EXPECT_EQ (page.tab, c.tab) << "'" << c.id << "'";
        covered.insert (c.id);
    }
    EXPECT_EQ (PageModel::aliases().size(), 37u);
    for (const auto& [id, page] : PageModel::aliases())
        EXPECT_EQ (covered.count (id), 1u) << id << " has no case";
}

TEST (TembrixPages, SectionsComeBackToTheirLastTab)
{
    PageModel model;
    EXPECT_EQ (model.page(), (Page { "KEYS", "RANGE" }));
    model.go ("HOLD");
    model.go ("MAIN");
    EXPECT_EQ (model.go ("SOUND"), (Page { "SOUND", "HOLD" }));
    EXPECT_EQ (model.go ("TUNE"), (Page { "SOUND", "TUNE" })) << "a tab alias always names its tab";
    model.go ("CUTS");
    EXPECT_EQ (model.go ("mix & fx"), (Page { "MIXFX", "CUTS" }));
    EXPECT_EQ (model.go ("MIXFX"), (Page { "MIXFX", "CUTS" }));
    model.go ("CHOP");
    EXPECT_EQ (model.go (""), (Page { "KEYS", "CHOP" }));
    EXPECT_EQ (model.rememberedTab ("MOVE"), "LFO1");
    EXPECT_EQ (model.rememberedTab ("MAIN"), "");
    EXPECT_EQ (model.rememberedTab ("ELSEWHERE"), "");
}

TEST (TembrixPages, TheButtonTablesAgreeWithTheModel)
{
    const auto& sections = PageModel::sectionButtons();
    ASSERT_EQ (sections.size(), 7u);
    const juce::StringArray order { "KEYS", "SOUND", "MAIN", "SHAPE", "MOVE", "MIXFX", "CHORDS" };
    for (size_t i = 0; i < sections.size(); ++i)
    {
        EXPECT_EQ (juce::String (sections[i].id), order[(int) i]);
        // The caption is the id in lower case, but for MIXFX; each leads to its own section.
        const juce::String caption (sections[i].caption);
        EXPECT_EQ (caption, order[(int) i] == "MIXFX" ? juce::String ("mix & fx") : order[(int) i].toLowerCase());
        PageModel model;
        EXPECT_EQ (model.go (caption).section, order[(int) i]);
    }

    // The tab buttons: 24, each a tab of exactly one section, every section's tabs built in its
    // own order (MOVE's EXPR last), and each button's id reaching its own page.
    const auto& tabs = PageModel::tabButtons();
    ASSERT_EQ (tabs.size(), 24u);
    std::set<juce::String> seen;
    juce::StringArray moveBuilt;
    for (const auto& t : tabs)
    {
        EXPECT_TRUE (seen.insert (t.id).second) << t.id;
        EXPECT_STREQ (t.hint, "this part of the tab");
        int owners = 0;
        for (const auto& s : sections)
            owners += PageModel::tabsOf (s.id).contains (t.id) ? 1 : 0;
        EXPECT_EQ (owners, 1) << t.id;
        PageModel model;
        EXPECT_EQ (model.go (t.id).tab, t.id) << t.id;
        if (PageModel::tabsOf ("MOVE").contains (t.id))
            moveBuilt.add (t.id);
    }
    EXPECT_EQ (moveBuilt, (juce::StringArray { "LFO1", "LFO2", "LFO3", "MACROS", "STEPS", "EXPR" }));
    EXPECT_EQ (PageModel::tabsOf ("MOVE"), (juce::StringArray { "LFO1", "LFO2", "LFO3", "EXPR", "MACROS", "STEPS" }));
    EXPECT_TRUE (PageModel::tabsOf ("move").isEmpty()) << "the section is matched whole";
}
} // namespace qv::sampler
