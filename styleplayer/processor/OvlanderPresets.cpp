/*
 * Builds the factory sounds out of compact tables by layering lists of (id, value) pairs, where a
 * later pair for an id beats an earlier one. styleRows is read column by column into one default
 * list per style, and factoryRows gives each preset a style plus its own changes. factoryTable
 * joins the two lists and takes the category from the last "style" value. The lookups at the end
 * use the same last-entry rule, so they agree with what applying a list in order would leave. Each
 * table is built on first use from the ones below it, so no start-up order is needed.
 */
#include "styleplayer/processor/OvlanderPresets.h"

#include <cstring>

namespace qv::styleplayer
{
namespace
{
// One row per id, one column per style (Keys .. Pluck); a negative entry: not in that list.
struct StyleRow
{
    // The pointer is copied into every default list made from the row, so it has to be a string
    // literal or something else that lives as long as the program.
    const char* id;
    // Indexed by style number. A row written with fewer than eight values is filled up with 0,
    // which counts as a real value and not as a missing one.
    float v[styleCount];
};

// Marks a gap. styleDefaults keeps entries of 0 and above, so 0 is a usable default, but a style
// default below zero can't be expressed in this table: it would be dropped like a gap.
constexpr float none = -1.0f;

// The "style" row holds each column's own number, so every default list names its style, and
// factoryTable and factoryPresetStyle can find it there. With the gaps in the last two rows, Keys
// gets 20 pairs and Lead, which has an echo of its own, gets 22.
constexpr StyleRow styleRows[] = {
    { "style", { 0, 1, 2, 3, 4, 5, 6, 7 } },
    { "front", { 0, 1, 3, 1, 1, 2, 1, 2 } },
    { "frontlvl", { 0.25f, 0.2f, 0.35f, 0.1f, 0.25f, 0.3f, 0.08f, 0.12f } },
    { "frontlen", { 1, 1.2f, 1, 1, 0.7f, 0.5f, 1, 0.5f } },
    { "bright", { 0.78f, 0.55f, 0.85f, 0.6f, 0.42f, 0.8f, 0.7f, 0.38f } },
    { "bite", { 0.05f, 0.15f, 0, 0.1f, 0.2f, 0.05f, 0.18f, 0.25f } },
    { "sweep", { 0.1f, 0.15f, 0, 0.1f, 0.6f, 0.15f, 0.25f, 0.75f } },
    { "colour", { 0.45f, 0.55f, 0.5f, 0.45f, 0.45f, 0.5f, 0.55f, 0.6f } },
    { "width", { 0.5f, 0.6f, 0.4f, 0.7f, 0.35f, 0.3f, 0.55f, 0.45f } },
    { "attack", { 2, 450, 2, 320, 25, 2, 6, 2 } },
    { "decay", { 3500, 2000, 5000, 2000, 700, 700, 2500, 650 } },
    { "sustain", { 0, 0.85f, 0, 0.9f, 0.7f, 0.4f, 0.85f, 0 } },
    { "release", { 450, 1400, 1600, 900, 250, 160, 260, 220 } },
    { "chorus", { 0.45f, 0.5f, 0.35f, 0.65f, 0.25f, 0.2f, 0.3f, 0.25f } },
    { "space", { 0.25f, 0.45f, 0.4f, 0.4f, 0.25f, 0.2f, 0.3f, 0.3f } },
    { "size", { 0.45f, 0.7f, 0.65f, 0.65f, 0.45f, 0.35f, 0.5f, 0.5f } },
    { "glide", { 0, 0, 0, 0, 0, 0, 45, 0 } },
    { "vibrato", { 0, 0, 0, 0, 0, 0, 0.45f, 0 } },
    { "scoop", { 0, 0, 0, 0, 0, 0, 0, 0 } },
    { "drive", { 0, 0, 0, 0, 0, 0, 0.15f, 0 } },
    { "echo", { none, none, none, none, none, none, 0.22f, 0.2f } },
    { "echotime", { none, none, none, none, none, none, 2, 2 } },
};

// Column numbers for the factory rows. The enum is unscoped so that a name converts straight to
// Row's int. Its order has to match the columns of styleRows and the entries of styleNames: brass
// is 4, which picks the fifth column and the name "Brass".
enum PresetStyle
{
    keys,
    pad,
    bell,
    strings,
    brass,
    organ,
    lead,
    pluck
};

// The full sound of "Slow Jam Keys": every parameter but the kept ones and "mono", by id.
ValueList slowJamKeys()
{
    // This list repeats every id that styleRows has, so nothing of the Keys column survives in the
    // finished preset: "attack" arrives as 2 from the style and ends as 13.9492. Editing the Keys
    // column therefore leaves this sound alone. Each id appears once, so the order is free.
    // slowJamPad starts from the same list and inherits any change made here that it doesn't
    // replace.
    return { { "attack", 13.9492f }, { "bite", 0.05f }, { "bright", 0.78f }, { "chorus", 0.6495f },
             { "colour", 0.2666f }, { "crackle", 0 }, { "decay", 3500.0002f }, { "drive", 0 },
             { "echo", 0.1175f }, { "echoaux", 0 }, { "echobypass", 1 }, { "echofb", 0.42f },
             { "echohigh", 4499.9995f }, { "echolow", 250 }, { "echomix", 0.5f }, { "echotime", 2 },
             { "echotype", 0 }, { "eqhigh", 2.2193f }, { "eqlow", 0 }, { "eqmid", 0 },
             { "eqmidhz", 999.9999f }, { "filter", 0 }, { "front", 0 }, { "frontlen", 1 },
             { "frontlvl", 0 }, { "fxbypass", 0 }, { "glide", 0 }, { "glideshape", 2 },
             { "highcut", 20000 }, { "layersbypass", 0 }, { "lbell", 0 }, { "lbelloct", 2 },
             { "lbellpan", 0 }, { "lbelltone", 0 }, { "lbrass", 0 }, { "lbrassoct", 2 },
             { "lbrasspan", 0 }, { "lbrasstone", 0 }, { "lkeys", 0 }, { "lkeysoct", 2 },
             { "lkeyspan", 0 }, { "lkeystone", 0 }, { "llead", 0 }, { "lleadoct", 2 },
             { "lleadpan", 0 }, { "lleadtone", 0 }, { "lorgan", 0 }, { "lorganoct", 2 },
             { "lorganpan", 0 }, { "lorgantone", 0 }, { "lowcut", 20 }, { "lpad", 0 },
             { "lpadoct", 2 }, { "lpadpan", 0 }, { "lpadtone", 0 }, { "lpluck", 0 },
             { "lpluckoct", 2 }, { "lpluckpan", 0 }, { "lplucktone", 0 }, { "lstrings", 0 },
             { "lstringsoct", 2 }, { "lstringspan", 0 }, { "lstringstone", 0 }, { "macro1", 0 },
             { "macro2", 0 }, { "macro3", 0 }, { "macroson", 1 }, { "modbypass", 0 },
             { "moddepth", 0.2121f }, { "modrate", 4 }, { "modtype", 0 }, { "octave", 2 },
             { "predelay", 18 }, { "rate", 1 }, { "release", 641.5348f }, { "scoop", 0 },
             { "scoopshape", 0 }, { "size", 0.45f }, { "space", 0.25f }, { "style", 0 },
             { "sustain", 0.4265f }, { "sweep", 0.1f }, { "velsens", 0.6f }, { "verbaux", 0 },
             { "verbbypass", 0 }, { "verbhigh", 20000 }, { "verblow", 160 }, { "verbmix", 0.3656f },
             { "verbtype", 1 }, { "vibrato", 0.3907f }, { "width", 0.8416f } };
}

// "Slow Jam Pad" is the same full sound with a pad's values in place of some.
ValueList slowJamPad()
{
    // "style" has to be among the changes: the base list says 0, and as the preset's own values
    // come last, the sound would otherwise end on Keys and be filed under "keys".
    const ValueList changes { { "attack", 450.0001f }, { "bite", 0.15f }, { "bright", 0.55f },
                              { "chorus", 0.5f }, { "colour", 0.55f }, { "decay", 1999.9999f },
                              { "front", 1 }, { "frontlen", 1.2f }, { "frontlvl", 0.2f },
                              { "highcut", 471.3822f }, { "lowcut", 72.7785f }, { "release", 1400.0002f },
                              { "size", 0.7f }, { "space", 0.45f }, { "style", 1 },
                              { "sustain", 0.85f }, { "sweep", 0.15f }, { "vibrato", 0 },
                              { "width", 0.6f } };
    // Values are replaced in place, so the copy keeps its length and order. A change whose id
    // isn't in the base list has no effect and gives no warning, so a new id must go into
    // slowJamKeys first. The ids are plain char pointers, hence strcmp: == would compare
    // addresses, not text.
    auto list = slowJamKeys();
    for (auto& [id, value] : list)
        for (const auto& [changedId, changed] : changes)
            if (std::strcmp (id, changedId) == 0)
                value = changed;
    return list;
}
// A factory row as the table lists it: the style's list, then the preset's own values.
struct Row
{
    const char* name;
    // Picks the default list that goes in first. It doesn't set the category directly, because a
    // "style" pair in own overrides it.
    int style;
    // Only the differences from the style's list. Empty is valid and gives the plain style, as in
    // "Classic Keys".
    ValueList own;
};

// A template because the ids are char pointers in a ValueList and juce::Strings in a finished
// preset; comparing with a juce::String matches by text in both cases.
template <typename List>
float lastIn (const List& list, const juce::String& id, float fallback)
{
    // The scan runs to the end without stopping at a match, which is what makes the last entry
    // win. For "Late Night Tine" and "colour" it meets the style's 0.45 first, then the preset's
    // 0.7, and returns 0.7. An id that never appears leaves the fallback.
    float value = fallback;
    for (const auto& [name, v] : list)
        if (id == name)
            value = v;
    return value;
}

// Declared ahead so that factoryTable can call it while the long table stays further down. The
// later unnamed namespace is the same one within this source file, so both refer to one function.
std::vector<Row> factoryRows();
} // namespace

const juce::StringArray& styleNames()
{
    // The position is the style number. factoryTable lowers these names to make the categories, so
    // renaming one also renames the category of its presets.
    static const juce::StringArray names { "Keys", "Pad", "Bell", "Strings", "Brass", "Organ", "Lead", "Pluck" };
    return names;
}

const ValueList& styleDefaults (int style)
{
    static const std::vector<ValueList> lists = []
    {
        // Turns the table round from one row per id to one list per style. Pairs keep the row
        // order, so "style" comes first in each list, and a gap adds no pair at all: the Pad list
        // has no "echo", and a lookup there gives the caller's fallback.
        std::vector<ValueList> made ((size_t) styleCount);
        for (int s = 0; s < styleCount; ++s)
            for (const auto& row : styleRows)
                if (row.v[s] >= 0.0f)
                    made[(size_t) s].emplace_back (row.id, row.v[s]);
        return made;
    }();
    // The clamp keeps any int inside the eight lists: -3 gives Keys and 12 gives Pluck. The
    // reference stays valid because the lists are static and const.
    return lists[(size_t) juce::jlimit (0, styleCount - 1, style)];
}

const presets::FactoryTable& factoryTable()
{
    // The initialiser may call styleDefaults, styleNames and factoryRows, but nothing that leads
    // back to factoryTable, such as factoryPresets or factoryPresetStyle: entering a static's
    // initialiser again while it runs is undefined.
    static const presets::FactoryTable table ([]
    {
        std::vector<presets::FactoryPreset> made;
        for (const auto& row : factoryRows())
        {
            // The values start empty and are filled with the style's list first and the row's own
            // second. The order matters: swapped, the style defaults would override the preset.
            // "Warm Haze" lists "attack" twice, 450 and then 700, and 700 counts.
            presets::FactoryPreset preset { row.name, {}, {} };
            for (const auto& list : { styleDefaults (row.style), row.own })
                for (const auto& [id, value] : list)
                    preset.values.emplace_back (id, value);
            // The style the list ends on names the category (a full sound lists its own).
            preset.category = styleNames()[(int) lastIn (preset.values, "style", 0.0f)].toLowerCase();
            // Moved only after the category has been read from its values, since the move leaves
            // preset without dependable contents.
            made.push_back (std::move (preset));
        }
        return made;
    }());
    return table;
}

const std::vector<presets::FactoryPreset>& factoryPresets() { return factoryTable().rows(); }

namespace
{
// Called once, from factoryTable's initialiser; the rows are dropped when that is done.
std::vector<Row> factoryRows()
{
    // The processor builds its host programs from this table and starts on program 0, and it also
    // passes "Slow Jam Keys" to the shell by name, so moving or renaming that row needs a matching
    // change there. Parameters named by neither the style nor the row, such as "lpad" in "Velvet
    // EP", are not in the preset's list; the processor's programs put declared defaults in front
    // to cover them.
    return {
        { "Slow Jam Keys", keys, slowJamKeys() },
        { "Velvet EP", keys, { { "colour", 0.3f }, { "bright", 0.7f }, { "chorus", 0.6f }, { "front", 2 }, { "frontlvl", 0.2f } } },
        { "Late Night Tine", keys, { { "colour", 0.7f }, { "frontlvl", 0.4f }, { "echo", 0.2f }, { "echotime", 2 }, { "space", 0.3f } } },
        { "Glass Keys", keys, { { "front", 3 }, { "frontlvl", 0.35f }, { "colour", 0.55f }, { "space", 0.35f } } },
        { "Classic Keys", keys, {} },
        { "Slow Jam Pad", pad, slowJamPad() },
        { "Silk Pad", pad, {} },
        { "Warm Haze", pad, { { "bright", 0.42f }, { "colour", 0.35f }, { "attack", 700 }, { "space", 0.55f }, { "size", 0.8f } } },
        { "Satin Air", pad, { { "bright", 0.7f }, { "frontlvl", 0.35f }, { "width", 0.8f }, { "chorus", 0.7f } } },
        { "Quiet Storm Pad", pad, { { "bright", 0.5f }, { "sweep", 0.3f }, { "bite", 0.25f }, { "attack", 300 }, { "space", 0.5f } } },
        { "Crystal Bells", bell, {} },
        { "Music Box Night", bell, { { "octave", 3 }, { "decay", 2500 }, { "space", 0.5f }, { "echo", 0.25f } } },
        { "Bell Pad Glow", bell, { { "attack", 250 }, { "sustain", 0.5f }, { "release", 2000 }, { "chorus", 0.5f } } },
        { "Swell Strings", strings, {} },
        { "Quiet Storm Strings", strings, { { "attack", 600 }, { "bright", 0.5f }, { "space", 0.55f } } },
        { "New Swing Stab", brass, { { "attack", 10 }, { "decay", 450 }, { "sustain", 0.35f }, { "release", 180 }, { "sweep", 0.7f } } },
        { "Soft Brass Pad", brass, { { "attack", 180 }, { "sustain", 0.8f }, { "sweep", 0.45f }, { "bright", 0.45f }, { "chorus", 0.45f } } },
        { "House Organ", organ, {} },
        { "Deep House Organ", organ, { { "colour", 0.3f }, { "bright", 0.6f }, { "decay", 450 }, { "sustain", 0.25f }, { "echo", 0.25f }, { "echotime", 2 }, { "space", 0.3f } } },
        { "Garage Organ Bass", organ, { { "octave", 1 }, { "colour", 0.25f }, { "decay", 350 }, { "sustain", 0.2f }, { "release", 90 }, { "chorus", 0 }, { "space", 0 }, { "frontlvl", 0.4f } } },
        { "Clean Sine Chords", lead, { { "drive", 0 }, { "colour", 0 }, { "vibrato", 0 }, { "glide", 0 }, { "width", 0 }, { "bright", 1 }, { "bite", 0 }, { "sweep", 0 }, { "frontlvl", 0 }, { "attack", 4 }, { "decay", 2000 }, { "sustain", 1 }, { "release", 350 }, { "chorus", 0 }, { "echo", 0 }, { "space", 0.2f } } },
        { "Warm Sine Lead", lead, { { "drive", 0 }, { "colour", 0 }, { "bright", 0.75f }, { "glide", 60 } } },
        { "Glide Sine Poly", lead, { { "drive", 0 }, { "colour", 0 }, { "glide", 180 }, { "scoop", 4 }, { "attack", 4 }, { "decay", 1800 }, { "sustain", 0.4f }, { "release", 600 }, { "chorus", 0.45f }, { "width", 0.5f }, { "space", 0.4f }, { "size", 0.65f }, { "echo", 0.15f } } },
        { "Square Lead 85", lead, { { "drive", 0.2f }, { "colour", 0.5f }, { "bright", 0.6f }, { "bite", 0.25f }, { "glide", 35 } } },
        { "Retro Saw Lead", lead, { { "drive", 0.3f }, { "colour", 1 }, { "width", 0.6f }, { "bright", 0.62f }, { "bite", 0.3f }, { "sweep", 0.35f }, { "glide", 30 }, { "chorus", 0.35f } } },
        { "West Coast Whistle", lead, { { "drive", 0 }, { "colour", 0.04f }, { "octave", 3 }, { "glide", 110 }, { "bright", 0.9f }, { "bite", 0 }, { "chorus", 0 }, { "echo", 0.25f } } },
        { "Sunday Organ", organ, { { "decay", 3000 }, { "sustain", 0.9f }, { "release", 400 }, { "colour", 0.7f }, { "chorus", 0.5f }, { "modtype", 1 }, { "moddepth", 0.25f }, { "modrate", 5.5f }, { "space", 0.35f } } },
        { "Keys Over Pad", keys, { { "lpad", 0.55f }, { "space", 0.35f }, { "size", 0.6f } } },
        { "Bell Keys", keys, { { "lbell", 0.45f }, { "colour", 0.4f }, { "space", 0.3f } } },
        { "Stab Over Pad", brass, { { "attack", 10 }, { "decay", 450 }, { "sustain", 0.35f }, { "release", 180 }, { "sweep", 0.7f }, { "lpad", 0.5f }, { "space", 0.35f } } },
        { "Full Stack", keys, { { "lpad", 0.5f }, { "lbrass", 0.4f }, { "space", 0.35f }, { "size", 0.6f } } },
        { "Pushed Keys", keys, { { "drive", 0.5f }, { "colour", 0.55f }, { "bright", 0.7f }, { "chorus", 0.5f }, { "modtype", 1 }, { "moddepth", 0.2f }, { "modrate", 3.5f } } },
        { "Warm Mood Keys", keys, { { "frontlvl", 0 }, { "highcut", 4500 }, { "bright", 0.62f }, { "colour", 0.35f }, { "chorus", 0.7f }, { "space", 0.35f }, { "size", 0.6f } } },
        { "After Dark Keys", keys, { { "frontlvl", 0 }, { "highcut", 3200 }, { "bright", 0.55f }, { "colour", 0.3f }, { "chorus", 0.75f }, { "modtype", 1 }, { "moddepth", 0.18f }, { "modrate", 2.5f }, { "space", 0.45f }, { "size", 0.7f }, { "release", 700 } } },
        { "Smoky Room Keys", keys, { { "frontlvl", 0 }, { "highcut", 3800 }, { "bright", 0.6f }, { "colour", 0.45f }, { "chorus", 0.6f }, { "drive", 0.15f }, { "echo", 0.18f }, { "echotime", 2 }, { "space", 0.4f }, { "size", 0.55f } } },
        { "Soft Glow Keys", keys, { { "frontlvl", 0 }, { "highcut", 5500 }, { "bright", 0.68f }, { "colour", 0.25f }, { "chorus", 0.8f }, { "width", 0.7f }, { "modtype", 0 }, { "moddepth", 0.12f }, { "modrate", 4 }, { "space", 0.4f }, { "size", 0.65f } } },
        { "Quorvel Pluck", pluck, {} },
        { "Glass Pluck", pluck, { { "colour", 0.3f }, { "bright", 0.5f }, { "sweep", 0.6f }, { "decay", 900 }, { "echo", 0.28f }, { "echotime", 3 }, { "space", 0.4f } } },
        { "House Pluck", pluck, { { "colour", 0.85f }, { "bright", 0.34f }, { "sweep", 0.85f }, { "bite", 0.4f }, { "decay", 460 }, { "release", 150 }, { "echo", 0.25f }, { "echotime", 2 } } },
        { "Lo Fi Pluck", pluck, { { "colour", 0.45f }, { "bright", 0.32f }, { "highcut", 4200 }, { "decay", 800 }, { "chorus", 0.4f }, { "modtype", 3 }, { "moddepth", 0.45f }, { "modrate", 0.7f }, { "crackle", 0.35f }, { "rate", 0.69f }, { "space", 0.35f } } },
        { "Wide Arp Pluck", pluck, { { "width", 0.85f }, { "colour", 0.7f }, { "decay", 450 }, { "echo", 0.3f }, { "echotime", 1 }, { "echotype", 0 }, { "space", 0.35f } } },
        { "Soft Mallet Pluck", pluck, { { "colour", 0.1f }, { "bright", 0.45f }, { "sweep", 0.45f }, { "bite", 0.1f }, { "frontlvl", 0.3f }, { "decay", 1100 }, { "release", 400 }, { "space", 0.4f } } },
        { "Tape Keys", keys, { { "frontlvl", 0 }, { "highcut", 4800 }, { "colour", 0.35f }, { "chorus", 0.5f }, { "modtype", 3 }, { "moddepth", 0.4f }, { "modrate", 0.6f }, { "crackle", 0.25f }, { "space", 0.35f } } },
        { "Dusty Pad", pad, { { "highcut", 5000 }, { "modtype", 3 }, { "moddepth", 0.35f }, { "modrate", 0.5f }, { "crackle", 0.3f }, { "space", 0.5f } } },
        { "Dark Bells", bell, { { "bright", 0.6f }, { "colour", 0.35f }, { "highcut", 6000 }, { "space", 0.5f }, { "size", 0.75f } } },
        { "Bell Plucks", bell, { { "decay", 900 }, { "release", 300 }, { "colour", 0.6f }, { "echo", 0.25f }, { "echotime", 2 } } },
        { "Silk Strings", strings, { { "attack", 600 }, { "bright", 0.5f }, { "chorus", 0.75f }, { "space", 0.5f }, { "size", 0.75f } } },
        { "Short Strings", strings, { { "attack", 30 }, { "decay", 500 }, { "sustain", 0.3f }, { "release", 250 }, { "sweep", 0.4f }, { "space", 0.35f } } },
        { "Bright Strings", strings, { { "bright", 0.75f }, { "colour", 0.8f }, { "width", 0.85f }, { "space", 0.4f } } },
        { "Big Brass", brass, { { "colour", 0.7f }, { "bright", 0.55f }, { "sweep", 0.7f }, { "drive", 0.25f }, { "space", 0.35f } } },
        { "Soft Horn", brass, { { "attack", 60 }, { "colour", 0.25f }, { "bright", 0.35f }, { "sweep", 0.4f }, { "space", 0.4f } } },
    };
}
} // namespace

const juce::StringArray& factoryPresetNames() { return factoryTable().names(); }

// The two overloads keep the template private to this source file while offering the same lookup
// for both kinds of list.
float lastValueIn (const ValueList& list, const juce::String& id, float fallback) { return lastIn (list, id, fallback); }

float lastValueIn (const std::vector<std::pair<juce::String, float>>& list, const juce::String& id, float fallback)
{
    return lastIn (list, id, fallback);
}

int factoryPresetStyle (int index)
{
    const auto& presets = factoryPresets();
    // The cast folds both range checks into one: -1 becomes the largest unsigned value and fails
    // like an index past the end. The 0 returned here is also the number of Keys, so a caller
    // can't tell a bad index from a Keys preset.
    if ((unsigned) index >= presets.size())
        return 0;
    return (int) lastValueIn (presets[(size_t) index].values, "style", 0.0f);
}

Envelope styleEnvelope (int style)
{
    const auto& list = styleDefaults (style);
    // The order follows Envelope's members. All eight columns of styleRows fill these four rows,
    // so the fallbacks apply only if an entry is turned into a gap. Brass gives 25 ms, 700 ms, 0.7
    // and 250 ms. The processor's constructor copies these into its layer envelopes, so an edit to
    // the table reaches those as well.
    return { lastValueIn (list, "attack", 2.0f), lastValueIn (list, "decay", 1500.0f),
             lastValueIn (list, "sustain", 0.5f), lastValueIn (list, "release", 400.0f) };
}

const std::vector<juce::String>& keptParameterIds()
{
    // Position matters as well as membership: the processor's keptValues writes its values in this
    // order and restoreKeptValues matches them by index. An id added here is also left out of the
    // defaults that each host program resets, so switching programs no longer returns it to its
    // declared default.
    static const std::vector<juce::String> ids { "volume", "bypass", "chordmode", "chordtype", "chordkey", "chordscale",
                                                 "chordsize", "transpose", "basssplit", "humanize", "strum", "progbass",
                                                 "progfeel", "progsync", "progonce", "mpe" };
    return ids;
}

bool isKeptParameter (const juce::String& id)
{
    // An exact, case-sensitive match. An unknown id counts as not kept, so a new parameter is
    // reset by programs unless it is listed above.
    for (const auto& kept : keptParameterIds())
        if (kept == id)
            return true;
    return false;
}
} // namespace qv::styleplayer
