/*
 * Turns the text a control asks for into a section and a tab, and keeps the tables behind the
 * section and tab buttons. go() normalises the text with clean(), looks it up in aliases() and,
 * where that fixes no tab, asks rememberedTab(), which falls back on the first entry of tabsOf().
 * The result lands in current and its tab in lastTab, so a later visit to the section finds it
 * again. The tab ids are written out in tabButtons(), tabsOf() and aliases() alike, so a new or
 * renamed tab has to change in all three.
 */
#include "sampler/editor/Pages.h"

namespace qv::sampler
{
const std::vector<PageButton>& PageModel::sectionButtons()
{
    static const std::vector<PageButton> buttons {
        { "KEYS", "keys", "which keys and how hard: its note, its keys, layers, choke" },
        { "SOUND", "sound", "the sound picked: its tune, edges, loop, time and chops" },
        { "MAIN", "main", "the few you reach for most: brightness, attack, release, tune" },
        { "SHAPE", "shape", "envelope, filter and how notes play, for the kit or one sound" },
        { "MOVE", "move", "LFOs and macros, with steps in time" },
        { "MIXFX", "mix & fx", "EQ, the 3 bands, echo and room" },
        { "CHORDS", "chords", "chords on every key, and progressions to try your sounds with" },
    };
    return buttons;
}

const std::vector<PageButton>& PageModel::tabButtons()
{
    // The id leads to the tab, not the caption: "tune & level" cleans to "TUNELEVEL", which
    // aliases() does not hold.
    static const std::vector<PageButton> buttons {
        { "TUNE", "tune & level", tabHint },   { "EDGES", "edges", tabHint },   { "HOLD", "loop & freeze", tabHint },
        { "TIME", "time", tabHint },           { "ENV", "envelope", tabHint },  { "FILTER", "filter", tabHint },
        { "VOICING", "voicing", tabHint },     { "PUNCH", "eq & punch", tabHint }, { "LFO1", "lfo 1", tabHint },
        { "LFO2", "lfo 2", tabHint },          { "LFO3", "lfo 3", tabHint },    { "MACROS", "macros", tabHint },
        { "STEPS", "steps", tabHint },         { "EXPR", "wheel & pressure", tabHint }, { "RANGE", "range", tabHint },
        { "PLAYING", "playing", tabHint },     { "CHOP", "chop", tabHint },     { "EQ", "eq", tabHint },
        { "BANDS", "3 bands", tabHint },       { "DRIVE", "drive & sub", tabHint }, { "MOD", "mod", tabHint },
        { "ECHO", "echo", tabHint },           { "ROOM", "room", tabHint },     { "CUTS", "cuts", tabHint },
    };
    return buttons;
}

// Reordering a list changes the tab its section first opens on, since rememberedTab() takes entry
// 0.
juce::StringArray PageModel::tabsOf (const juce::String& section)
{
    if (section == "SOUND")
        return { "TUNE", "EDGES", "HOLD", "TIME" };
    if (section == "SHAPE")
        return { "ENV", "FILTER", "VOICING", "PUNCH" };
    if (section == "MOVE")
        return { "LFO1", "LFO2", "LFO3", "EXPR", "MACROS", "STEPS" };
    if (section == "KEYS")
        return { "RANGE", "PLAYING", "CHOP" };
    if (section == "MIXFX")
        return { "EQ", "BANDS", "DRIVE", "MOD", "ECHO", "ROOM", "CUTS" };
    return {};
}

juce::String PageModel::clean (const juce::String& id)
{
    // The spaced form goes first: "mix & fx" becomes "MIXFX", where removing the bare "&" alone
    // would leave two spaces inside. Other spaces stay, so "lfo 1" gives "LFO 1", which is not the
    // key "LFO1".
    return id.toUpperCase().replace (" & ", "").replace ("&", "");
}

const std::map<juce::String, Page>& PageModel::aliases()
{
    // Keys must be in the form clean() produces, or go() cannot find them. MAIN, CHORDS, SHAPE,
    // MOVE and MIXFX have no entry and become sections through go()'s else branch.
    static const std::map<juce::String, Page> table {
        { "SOUND", { "SOUND", "" } },       { "EDGES", { "SOUND", "EDGES" } },   { "HOLD", { "SOUND", "HOLD" } },
        { "TIME", { "SOUND", "TIME" } },     { "CHOP", { "KEYS", "CHOP" } },      { "TUNE", { "SOUND", "TUNE" } },
        { "ENV", { "SHAPE", "ENV" } },       { "FILTER", { "SHAPE", "FILTER" } }, { "VOICING", { "SHAPE", "VOICING" } },
        { "PUNCH", { "SHAPE", "PUNCH" } },   { "EQPUNCH", { "SHAPE", "PUNCH" } }, { "LFO", { "MOVE", "LFO1" } },
        { "LFO1", { "MOVE", "LFO1" } },      { "LFO2", { "MOVE", "LFO2" } },      { "LFO3", { "MOVE", "LFO3" } },
        { "MACROS", { "MOVE", "MACROS" } },  { "STEPS", { "MOVE", "STEPS" } },    { "EQ", { "MIXFX", "EQ" } },
        { "BANDS", { "MIXFX", "BANDS" } },   { "MIX", { "MIXFX", "BANDS" } },     { "ECHO", { "MIXFX", "ECHO" } },
        { "FX", { "MIXFX", "ECHO" } },       { "ROOM", { "MIXFX", "ROOM" } },     { "CUTS", { "MIXFX", "CUTS" } },
        { "CUTRATE", { "MIXFX", "CUTS" } },  { "DRIVE", { "MIXFX", "DRIVE" } },   { "DRIVESUB", { "MIXFX", "DRIVE" } },
        { "SUB", { "MIXFX", "DRIVE" } },     { "MOD", { "MIXFX", "MOD" } },       { "CHORUS", { "MIXFX", "MOD" } },
        { "TREMOLO", { "MIXFX", "MOD" } },   { "EXPR", { "MOVE", "EXPR" } },      { "LFO4", { "MOVE", "EXPR" } },
        { "LFO5", { "MOVE", "EXPR" } },      { "KEYS", { "KEYS", "" } },
        { "RANGE", { "KEYS", "RANGE" } },    { "PLAYING", { "KEYS", "PLAYING" } },
    };
    return table;
}

juce::String PageModel::rememberedTab (const juce::String& section) const
{
    if (const auto it = lastTab.find (section); it != lastTab.end())
        return it->second;
    const auto tabs = tabsOf (section);
    return tabs.isEmpty() ? juce::String() : tabs[0];
}

const Page& PageModel::go (const juce::String& id)
{
    const auto cleaned = clean (id);
    const auto& table = aliases();
    if (const auto it = table.find (cleaned); it != table.end())
    {
        current.section = it->second.section;
        // Reads current.section, so the section has to be assigned first.
        current.tab = it->second.tab.isNotEmpty() ? it->second.tab : rememberedTab (current.section);
    }
    else
    {
        current.section = cleaned.isEmpty() ? juce::String ("KEYS") : cleaned;
        current.tab = rememberedTab (current.section);
    }
    // A tab reached through an alias is remembered too: after "sub", going to "mixfx" shows DRIVE
    // again. Pages without a tab leave no entry.
    if (current.tab.isNotEmpty())
        lastTab[current.section] = current.tab;
    return current;
}
} // namespace qv::sampler
