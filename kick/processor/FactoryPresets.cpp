/*
 * Holds the built-in sounds and serves them in several forms. factoryPresets() is the one source:
 * the name list and the service's table are both made from it in the same order, so an index found
 * by name fits all three. Each is a function-local static built at its first call, which lets one
 * call the next without depending on the order in which files are initialised. The old names are a
 * separate list that has to be kept in step by hand.
 */
#include "kick/processor/FactoryPresets.h"

namespace qv::kick
{
const std::vector<FactoryPreset>& factoryPresets()
{
    using P = std::vector<std::pair<const char*, float>>;
    // The arguments are thirteen floats told apart by position alone, so two swapped values
    // compile without a word. The order is that of the ids in the list below.
    const auto standard = [] (float topmute, float model, float tune, float drop, float droptime, float decay,
                              float drive, float toplevel, float toptone, float topdecay, float topnoise,
                              float round, float flat)
    {
        return P { { "topmute", topmute }, { "model", model },       { "tune", tune },
                   { "drop", drop },       { "droptime", droptime }, { "decay", decay },
                   { "drive", drive },     { "toplevel", toplevel }, { "toptone", toptone },
                   { "topdecay", topdecay }, { "topnoise", topnoise }, { "round", round },
                   { "flat", flat } };
    };

    // A row's position is its index, so inserting or moving one shifts the indices after it. The
    // first row repeats the defaults of createParameterLayout(), such as tune 47 and decay 147,
    // and the two must change together. Two rows are written out because they set parameters that
    // standard() does not take: mode and glide in one, sub in the other.
    static const std::vector<FactoryPreset> presets {
        { "Tight Warm", standard (1, 0, 47, 12, 25, 147, 0.15f, 0.25f, 350, 15, 0.25f, 0.5f, 0.5f) },
        { "Tight Deep", standard (1, 0, 42, 10, 35, 600, 0.25f, 0.15f, 280, 14, 0.1f, 0.5f, 0.55f) },
        { "Tight Short", standard (1, 0, 52, 14, 18, 180, 0.15f, 0.3f, 450, 12, 0.25f, 0.5f, 0.5f) },
        { "Boom Long", standard (1, 1, 41, 5, 40, 2000, 0.1f, 0.05f, 300, 10, 0.1f, 0, 0.25f) },
        { "Boom Short", standard (1, 1, 44, 6, 30, 500, 0.1f, 0.1f, 320, 10, 0.1f, 0, 0.35f) },
        { "Boom Bass", P { { "topmute", 1 }, { "model", 1 },       { "mode", 1 },        { "tune", 55 },
                           { "drop", 5 },    { "droptime", 35 },   { "decay", 1800 },
                           { "drive", 0.3f }, { "toplevel", 0.08f }, { "toptone", 320 },
                           { "topdecay", 10 }, { "topnoise", 0.05f }, { "round", 0 },
                           { "glide", 60 },  { "flat", 0 } } },
        { "Punch Soft", standard (0, 2, 46, 24, 20, 450, 0.15f, 0.3f, 600, 14, 0.35f, 0.55f, 0.5f) },
        { "Thud Warm", standard (0, 3, 50, 16, 15, 300, 0.15f, 0.25f, 420, 12, 0.25f, 0.55f, 0.5f) },
        { "Deep Round", standard (1, 4, 38, 9, 45, 900, 0.2f, 0.1f, 260, 14, 0.1f, 1, 0.6f) },
        { "Amapiano Soft", standard (1, 0, 44, 11, 30, 420, 0.2f, 0.2f, 300, 14, 0.15f, 0.5f, 0.5f) },
        { "House Warm", standard (0, 2, 48, 18, 22, 380, 0.3f, 0.35f, 500, 13, 0.3f, 0.5f, 0.5f) },
        { "Weighty Round", standard (1, 4, 42, 14, 35, 700, 0.55f, 0.2f, 320, 16, 0.15f, 1, 0.6f) },
        { "Sub Only", P { { "topmute", 1 }, { "model", 4 },     { "tune", 45 },  { "drop", 2 },
                          { "droptime", 60 }, { "decay", 700 }, { "drive", 0 },  { "toplevel", 0 },
                          { "round", 1 },   { "flat", 0 },      { "sub", 1 } } },
    };
    return presets;
}

const juce::StringArray& factoryPresetNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray n;
        for (const auto& p : factoryPresets())
            n.add (p.name);
        return n;
    }();
    return names;
}

// The false asks for a case-sensitive match: "tight warm" gives -1 where "Tight Warm" gives 0.
int factoryIndexOf (const juce::String& name) { return factoryPresetNames().indexOf (name, false); }

juce::String presetCategory (const juce::String& name)
{
    // The added blank makes it match a whole word: "Tight Warm" gives "tight", while a name like
    // "Tightly" would fall to "styles", as "Deep Round" does.
    for (const char* word : { "tight", "boom", "punch", "thud" })
        if (name.startsWithIgnoreCase (juce::String (word) + " "))
            return word;
    return "styles";
}

const std::vector<std::pair<juce::String, juce::String>>& legacyPresetRenames()
{
    // Each pair runs from old to new. The second name has to match a name in factoryPresets()
    // letter for letter, or factoryIndexOf() will not find it.
    static const std::vector<std::pair<juce::String, juce::String>> renames {
        { "606 Round", "Tight Warm" }, { "606 Deep", "Tight Deep" }, { "606 Short", "Tight Short" },
        { "808 Long", "Boom Long" },   { "808 Short", "Boom Short" }, { "808 Bass", "Boom Bass" },
        { "909 Soft", "Punch Soft" },  { "707 Round", "Thud Warm" },
    };
    return renames;
}
const presets::FactoryTable& factoryTable()
{
    static const presets::FactoryTable table { []
    {
        std::vector<presets::FactoryPreset> rows;
        for (const auto& p : factoryPresets())
        {
            // The category is worked out from the name, so renaming a sound can move it to another
            // category.
            presets::FactoryPreset row { p.name, presetCategory (p.name), {} };
            for (const auto& [id, value] : p.values)
                row.values.push_back ({ id, value });
            rows.push_back (std::move (row));
        }
        return rows;
    }() };
    return table;
}
} // namespace qv::kick
