/*
 * Turns a hand-written table of rows into the id and value lists that presets are applied from.
 * factoryPresets holds the rows, presetValues expands one of them, and factoryTable does so for
 * each row and keeps the result. Both tables are built on first use and live until the program
 * ends, so references to them stay valid. The side chain switch, band solo, output and bypass get
 * no value here.
 */
#include "compressor/processor/FactoryPresets.h"

#include "compressor/processor/SquovalParameters.h"

namespace qv::compressor
{
const std::vector<FactoryRow>& factoryPresets()
{
    // Values are matched to FactoryRow's fields by position alone, so swapping two of the same
    // type compiles unnoticed. In Drum Glue, 1, 5, 6 are the indices for ratio, attack and
    // release.
    static const std::vector<FactoryRow> table {
        { "Init", "init", -12.0f, 0, 5, 6, 0.0f, 40.0f, 100.0f, 20.0f, 35.0f, true, true, false, 200.0f, 3000.0f, true, true, true },
        { "Drum Glue", "drums", -14.0f, 1, 5, 6, 0.0f, 40.0f, 100.0f, 20.0f, 35.0f, true, true, false, 200.0f, 3000.0f, true, true, true },
        { "Drum Smash", "drums", -26.0f, 2, 3, 1, 0.0f, 40.0f, 45.0f, 20.0f, 50.0f, true, true, false, 200.0f, 3000.0f, true, true, true },
        { "Snappy Drums", "drums", -16.0f, 1, 6, 0, 0.0f, 40.0f, 100.0f, 20.0f, 25.0f, true, true, false, 200.0f, 3000.0f, true, true, true },
        { "Parallel Punch", "drums", -28.0f, 2, 2, 0, 0.0f, 40.0f, 40.0f, 20.0f, 40.0f, true, true, false, 200.0f, 3000.0f, true, true, true },
        { "Mix Bus", "mix bus", -10.0f, 0, 6, 6, 0.0f, 40.0f, 100.0f, 120.0f, 20.0f, true, true, false, 200.0f, 3000.0f, true, true, true },
        { "Gentle Glue", "mix bus", -8.0f, 0, 5, 2, 0.0f, 6.0f, 100.0f, 80.0f, 15.0f, true, false, false, 200.0f, 3000.0f, true, true, true },
        { "Sub + Kick", "bass", -16.0f, 1, 5, 6, 0.0f, 40.0f, 100.0f, 20.0f, 30.0f, true, true, true, 150.0f, 3000.0f, false, true, true },
        { "Bass Level", "bass", -18.0f, 1, 4, 2, 0.0f, 12.0f, 100.0f, 20.0f, 30.0f, true, true, false, 200.0f, 3000.0f, true, true, true },
        { "Vocal Smooth", "vocals", -18.0f, 1, 4, 1, 0.0f, 12.0f, 100.0f, 150.0f, 25.0f, true, true, false, 200.0f, 3000.0f, true, true, true },
    };
    return table;
}

std::vector<std::pair<juce::String, float>> presetValues (int index)
{
    const auto& table = factoryPresets();
    // Index -1 gives Init and 10 gives Vocal Smooth, the last row. The clamp needs a table with at
    // least one row.
    const auto& p = table[(size_t) juce::jlimit (0, (int) table.size() - 1, index)];
    const auto flag = [] (bool b) { return b ? 1.0f : 0.0f; };
    std::vector<std::pair<juce::String, float>> values {
        { "thresh", p.thresh },           { "ratio", (float) p.ratio },  { "attack", (float) p.attack },
        { "release", (float) p.release }, { "makeup", p.makeup },        { "range", p.range },
        { "mix", p.mix },                 { "hpf", p.hpf },              { "warmth", p.warmth },
        { "autogain", flag (p.autogain) }, { "softclip", flag (p.softclip) }, { "bands", flag (p.bands) },
        { "xlow", p.xlow },               { "xhigh", p.xhigh },          { "band1", flag (p.band1) },
        { "band2", flag (p.band2) },      { "band3", flag (p.band3) },
    };
    // Adds 15 values to the 17 above. For Drum Smash each band gets ratio 2, attack 3 and release
    // 1, whatever its bands switch says, so switching to three bands later starts from the
    // preset's timing.
    for (int b = 0; b < 3; ++b)
    {
        values.push_back ({ bandId ("thresh", b), -12.0f });
        values.push_back ({ bandId ("ratio", b), (float) p.ratio });
        values.push_back ({ bandId ("attack", b), (float) p.attack });
        values.push_back ({ bandId ("release", b), (float) p.release });
        values.push_back ({ bandId ("makeup", b), 0.0f });
    }
    return values;
}

const presets::FactoryTable& factoryTable()
{
    // The lambda runs once, inside the static's initialisation, so no caller can see a half-filled
    // table.
    static const presets::FactoryTable table { []
    {
        std::vector<presets::FactoryPreset> rows;
        for (int i = 0; i < (int) factoryPresets().size(); ++i)
            rows.push_back ({ factoryPresets()[(size_t) i].name, factoryPresets()[(size_t) i].category, presetValues (i) });
        return rows;
    }() };
    return table;
}
} // namespace qv::compressor
