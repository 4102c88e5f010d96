/*
 * Keeps the presets and their kits together in one list of rows, from which the preset table is
 * built by copying. The table keeps the order of the rows, so one index finds a preset in
 * factoryTable() and its kit in factoryKitOf(). Moving a row therefore changes the index of both
 * together.
 */
#include "sampler/processor/FactoryPresets.h"

namespace qv::sampler
{
namespace
{
// Pairs a preset with its kit outside FactoryPreset, so the copied table carries no kit name.
struct Row
{
    presets::FactoryPreset preset;
    const char* kit;
};

const std::vector<Row>& rows()
{
    // Settings are pairs of parameter name and value; "Init" and "Starter" have none and differ
    // only in their kit.
    static const std::vector<Row> list {
        { { "Init", "keys", {} }, "empty" },
        { { "Starter", "keys", {} }, "starter" },
        { { "Soft Keys", "keys",
            { { "attack", 8.0f }, { "decay", 900.0f }, { "sustain", 0.6f }, { "release", 500.0f }, { "cutoff", 5000.0f },
              { "reso", 0.1f }, { "velsens", 0.8f } } },
          "keys" },
        { { "Pluck", "keys",
            { { "attack", 1.0f }, { "decay", 260.0f }, { "sustain", 0.0f }, { "release", 220.0f }, { "cutoff", 1400.0f },
              { "reso", 0.35f }, { "fenv", 0.6f }, { "fdecay", 220.0f } } },
          "keys" },
        { { "Warm Pad", "pads",
            { { "attack", 420.0f }, { "decay", 2000.0f }, { "sustain", 0.9f }, { "release", 1600.0f }, { "cutoff", 2200.0f },
              { "reso", 0.15f } } },
          "keys" },
        { { "Slow Swell", "pads",
            { { "attack", 1200.0f }, { "sustain", 1.0f }, { "release", 2500.0f }, { "cutoff", 3200.0f }, { "drive", 0.1f } } },
          "keys" },
        { { "Mono Glide", "leads",
            { { "mono", 1.0f }, { "legato", 1.0f }, { "glide", 120.0f }, { "cutoff", 3000.0f }, { "reso", 0.3f },
              { "drive", 0.25f }, { "release", 120.0f } } },
          "keys" },
        { { "Tight Hits", "beats",
            { { "attack", 0.0f }, { "decay", 300.0f }, { "sustain", 1.0f }, { "release", 60.0f }, { "velsens", 1.0f },
              { "drive", 0.15f } } },
          "drums" },
        { { "Big Hits", "beats", { { "drive", 0.5f }, { "velsens", 0.5f }, { "release", 200.0f } } }, "drums" },
        { { "Dusty", "lo-fi",
            { { "cutoff", 4200.0f }, { "drive", 0.35f }, { "reso", 0.1f }, { "release", 300.0f }, { "rate", 1.0f } } },
          "starter" },
    };
    return list;
}

std::vector<presets::FactoryPreset> presetsOf (const std::vector<Row>& list)
{
    std::vector<presets::FactoryPreset> out;
    for (const auto& row : list)
        out.push_back (row.preset);
    return out;
}
} // namespace

const presets::FactoryTable& factoryTable()
{
    // The first call also builds the rows; later calls return the same table, so references to it
    // stay valid while the program runs.
    static const presets::FactoryTable table { presetsOf (rows()) };
    return table;
}

juce::String factoryKitOf (int index)
{
    // The cast lets one comparison reject both ends: -1 becomes a huge unsigned number and fails
    // just as 10 does with ten rows.
    return (unsigned) index < rows().size() ? juce::String (rows()[(size_t) index].kit) : juce::String();
}
} // namespace qv::sampler
