/*
 * Holds the built-in macro sets as a compact literal table and turns them into the framework's
 * move objects on first use. Every lookup by index goes through one bounds-checked accessor, so an
 * index outside the table gives an empty result. Building a set's tree starts from the framework's
 * own builder and then rewrites the links and the unused lanes. The row order in the table is the
 * index that callers use.
 */
#include "bass/processor/MacroSets.h"

#include "framework/mod/MacroFiles.h"

#include <array>

namespace qv::bass
{
namespace
{
// One parameter a macro turns, by ID, with the signed distance it travels. A negative amount turns
// the parameter down, as "volume" at -0.6 does in the gate.
struct Link
{
    const char* param;
    float amount;
};

// One macro as written in the table. The pointers refer to string literals, so nothing here owns
// or frees text.
struct MacroRow
{
    const char* name;
    std::vector<Link> links;
    const char* steps; // empty: no lane
    // Rate and glide are copied even for a macro without steps; those rows all carry 2 and false.
    int rate;
    bool glide;
    float value;
};

// One set. The array fixes the macro count at three, which the conversion loop below relies on.
struct SetRow
{
    const char* category;
    const char* name;
    const char* description;
    std::array<MacroRow, 3> macros;
};

const std::vector<SetRow>& rows()
{
    // A row's position is its public index: "Filter Sweep Up" is 0 and "Riser" is 8. A row
    // inserted in the middle shifts the index of every later set. The doubled braces around the
    // macros are for std::array and the plain array inside it.
    static const std::vector<SetRow> table {
    { "Filter FX", "Filter Sweep Up", "the filter opens over four bars. SWEEP sets how far",
      { { { "SWEEP", { { "cutoff", 0.35f } }, "0,0.07,0.13,0.2,0.27,0.33,0.4,0.47,0.53,0.6,0.67,0.73,0.8,0.87,0.93,1", 0, true, 1.0f },
          { "BITE", { { "emphasis", 0.35f } }, "", 2, false, 0.0f },
          { "SPACE", { { "rvmix", 0.3f } }, "", 2, false, 0.0f } } } },
    { "Filter FX", "Filter Sweep Down", "the filter closes over four bars. SWEEP sets how far",
      { { { "SWEEP", { { "cutoff", -0.35f } }, "0,0.07,0.13,0.2,0.27,0.33,0.4,0.47,0.53,0.6,0.67,0.73,0.8,0.87,0.93,1", 0, true, 1.0f },
          { "BITE", { { "emphasis", 0.3f } }, "", 2, false, 0.0f },
          { "ECHO", { { "dlmix", 0.3f } }, "", 2, false, 0.0f } } } },
    { "Filter FX", "Wobble 1/8", "the filter opens and closes every eighth",
      { { { "WOBBLE", { { "cutoff", 0.3f }, { "emphasis", 0.15f } }, "0,1", 1, true, 0.8f },
          { "GROWL", { { "dsdrive", 0.4f }, { "volume", -0.05f } }, "", 2, false, 0.0f },
          { "SPACE", { { "rvmix", 0.25f } }, "", 2, false, 0.0f } } } },
    { "Filter FX", "Talking Filter", "the filter moves in a pattern, a bit like a voice",
      { { { "TALK", { { "cutoff", 0.28f } }, "0,0.6,1,0.3,0.8,0,0.5,1", 2, true, 0.9f },
          { "VOWEL", { { "emphasis", 0.35f } }, "1,0.3,0.7,0,0.5,0.9", 1, true, 0.7f },
          { "DIRT", { { "drive", 0.25f } }, "", 2, false, 0.0f } } } },
    { "Stutters", "Gate 1/16", "cuts the sound every other sixteenth",
      { { { "GATE", { { "volume", -0.6f } }, "0,1", 2, false, 1.0f },
          { "TONE", { { "cutoff", -0.2f } }, "", 2, false, 0.0f },
          { "SPACE", { { "rvmix", 0.25f } }, "", 2, false, 0.0f } } } },
    { "Stutters", "Stutter 1/32", "three quick cuts, then a hold, on every beat",
      { { { "STUTTER", { { "volume", -0.6f } }, "0,1,0,1,0,1,0,0", 3, false, 1.0f },
          { "CRUSH", { { "drive", 0.35f } }, "", 2, false, 0.0f },
          { "ECHO", { { "dlmix", 0.3f } }, "", 2, false, 0.0f } } } },
    { "Stutters", "Triplet Chop", "cuts in threes across the beat",
      { { { "CHOP", { { "volume", -0.6f } }, "0,0,1", 2, false, 1.0f },
          { "ACCENT", { { "cutoff", 0.2f } }, "1,0,0", 2, false, 0.6f },
          { "SPACE", { { "rvmix", 0.2f } }, "", 2, false, 0.0f } } } },
    { "Stutters", "Pump 1/4", "ducks on every beat and swells back, like a sidechain",
      { { { "PUMP", { { "volume", -0.35f } }, "1,0.6,0.25,0", 2, true, 0.8f },
          { "LOWS", { { "eqlow", -0.4f } }, "1,0.6,0.25,0", 2, true, 0.0f },
          { "SPACE", { { "rvmix", 0.2f } }, "", 2, false, 0.0f } } } },
    { "Transitions", "Riser", "builds over four bars: brighter, dirtier, more space",
      { { { "RISE", { { "cutoff", 0.3f }, { "emphasis", 0.1f } }, "0,0.07,0.13,0.2,0.27,0.33,0.4,0.47,0.53,0.6,0.67,0.73,0.8,0.87,0.93,1", 0, true, 1.0f },
          { "DRIVE", { { "drive", 0.3f } }, "0,0.07,0.13,0.2,0.27,0.33,0.4,0.47,0.53,0.6,0.67,0.73,0.8,0.87,0.93,1", 0, true, 0.7f },
          { "SPACE", { { "rvmix", 0.3f }, { "dlmix", 0.2f } }, "0,0.07,0.13,0.2,0.27,0.33,0.4,0.47,0.53,0.6,0.67,0.73,0.8,0.87,0.93,1", 0, true, 0.8f } } } },
    { "Transitions", "Drop Out", "the lows go and the level dips at the end of the bar",
      { { { "CUT", { { "lowcut", 0.4f } }, "0,0,0,0,0,0,0,0,0,0,0,0,1,1,1,1", 2, false, 1.0f },
          { "DIP", { { "volume", -0.3f } }, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1", 2, false, 0.8f },
          { "FILTER", { { "highcut", -0.4f } }, "", 2, false, 0.0f } } } },
    { "Transitions", "Echo Throw", "echoes the last sixteenth of the bar into the next",
      { { { "THROW", { { "dlmix", 0.5f }, { "dllo", -0.08f } }, "0.8,0.6,0.4,0.2,0,0,0,0,0,0,0,0,0,0,0,1", 2, false, 1.0f },
          { "FEEDBACK", { { "dlfb", 0.3f } }, "", 2, false, 0.3f },
          { "DARK", { { "cutoff", -0.2f } }, "", 2, false, 0.0f } } } },
    { "Transitions", "Wash Out", "the reverb grows and the filter closes over four bars",
      { { { "WASH", { { "rvmix", 0.45f }, { "rvsize", 0.3f } }, "0,0.07,0.13,0.2,0.27,0.33,0.4,0.47,0.53,0.6,0.67,0.73,0.8,0.87,0.93,1", 0, true, 1.0f },
          { "DARK", { { "cutoff", -0.3f } }, "0,0.07,0.13,0.2,0.27,0.33,0.4,0.47,0.53,0.6,0.67,0.73,0.8,0.87,0.93,1", 0, true, 0.8f },
          { "THIN", { { "lowcut", 0.3f } }, "", 2, false, 0.0f } } } },
    };
    return table;
}
} // namespace

// Converts the table once, in a lambda run by the static's initialiser. Later calls return the
// same vector, so references and pointers into it stay valid while the program runs.
const std::vector<mod::FxMove>& factoryMacroSets()
{
    static const std::vector<mod::FxMove> moves = []
    {
        std::vector<mod::FxMove> list;
        for (const auto& row : rows())
        {
            mod::FxMove move;
            move.category = row.category;
            move.name = row.name;
            move.description = row.description;
            for (size_t k = 0; k < 3; ++k)
            {
                const auto& m = row.macros[k];
                auto& out = move.macros[k];
                out.name = m.name;
                for (const auto& l : m.links)
                    out.targets.push_back ({ l.param, l.amount, false });
                out.value = m.value;
                out.steps = m.steps;
                // There is no separate switch in the table: any step text turns the lane on. The
                // text must therefore be assigned before this line.
                out.on = out.steps.isNotEmpty();
                juce::StringArray steps;
                steps.addTokens (out.steps, ",", "");
                // The length is the number of comma-separated values, so "0,0,1" runs over 3 steps
                // and the two macros of "Talking Filter" over 8 and 6. Without steps the lane is
                // off and gets a length of 16.
                out.length = out.on ? steps.size() : 16;
                out.rate = m.rate;
                out.glide = m.glide;
            }
            list.push_back (std::move (move));
        }
        return list;
    }();
    return moves;
}

int factoryMacroSetCount() { return (int) factoryMacroSets().size(); }

namespace
{
// Returns null for an index outside the table. The pointer refers to the static vector and must
// not be deleted.
const mod::FxMove* setAt (int index)
{
    const auto& sets = factoryMacroSets();
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    return index >= 0 && index < (int) sets.size() ? &sets[(size_t) index] : nullptr;
}
} // namespace

// An index outside the table gives an empty string, as it does for the category and the
// description.
juce::String factoryMacroSetName (int index) { return setAt (index) != nullptr ? setAt (index)->name : juce::String(); }
juce::String factoryMacroSetCategory (int index) { return setAt (index) != nullptr ? setAt (index)->category : juce::String(); }
juce::String factoryMacroSetDescription (int index)
{
    return setAt (index) != nullptr ? setAt (index)->description : juce::String();
}

// Builds a fresh tree for each call, so a caller may change the result without touching the shared
// table.
juce::ValueTree makeFactoryMacroSet (int index)
{
    // Checked first, so the builder is called only with an index inside the table.
    if (setAt (index) == nullptr)
        return {};
    auto set = mod::buildMoveSet (factoryMacroSets(), index);

    // The set's links only give distances: written around the middle of the range, so that a
    // file saved from it reads the same way in any product that measures them as to - from.
    auto macros = set.getChildWithName ("MACROS");
    // A ValueTree is a handle to shared data, so editing the copied child changes the set itself.
    // Links get new end points, and lanes that are off lose their step text.
    for (auto child : macros)
    {
        if (child.hasType ("MAP"))
        {
            // The builder's "to" holds the bare distance here. It has to be read before the lines
            // below overwrite it.
            const float amount = (float) child.getProperty ("to");
            child.setProperty ("from", 0.5, nullptr);
            // A distance of 0.35 becomes 0.5 to 0.85, and -0.6 becomes 0.5 to -0.1. The end is not
            // clamped to 0..1, because that would shorten the distance that to - from gives back.
            child.setProperty ("to", 0.5 + (double) amount, nullptr);
        }
        else if (child.hasType ("LANE") && ! (bool) child.getProperty ("on"))
            child.setProperty ("steps", juce::String(), nullptr);
    }
    return set;
}

// Indexes count from 0 and parameter IDs from 1, so index 0 gives "macro1".
juce::String macroParamId (int index) { return "macro" + juce::String (index + 1); }

juce::File macrosFolder() { return mod::MacroFiles::documentsFolder ("Gruntel Macros"); }

juce::StringArray listMacroSetFiles() { return mod::MacroFiles ([] { return macrosFolder(); }, ".vdmacros").listFiles(); }
} // namespace qv::bass
