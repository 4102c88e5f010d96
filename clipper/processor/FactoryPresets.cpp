/*
 * Turns one hand-written table of programs into the form the host and the panel use. The first
 * call of factoryTable() walks factoryPresets() in order and has programVolume() derive each
 * volume from the drive. Both tables are function statics, so the references handed out stay valid
 * until the process shuts down.
 */
#include "clipper/processor/FactoryPresets.h"

#include "clipper/processor/RazzekParameters.h"

#include <algorithm>

namespace qv::clipper
{
// A row's position is its program number: the processor and the panel index the rows with
// getCurrentProgram(). Inserting or reordering rows changes what an existing number selects;
// adding at the end does not.
const std::vector<FactoryRow>& factoryPresets()
{
    // Fields are filled by position, so the columns must follow FactoryRow's order. No row sets
    // both hard and limit.
    static const std::vector<FactoryRow> table {
        // name              category   drive vol   from   to      hard   limit  rel     dens
        { "Init",            "init",    0.0f, 0.0f, 20.0f, 20000.0f, false, false, 60.0f, 0.0f },
        { "Gentle Glue",     "master",  2.0f, 0.0f, 20.0f, 20000.0f, false, false, 60.0f, 0.0f },
        { "Loud & Clean",    "master",  4.0f, 0.0f, 20.0f, 20000.0f, false, false, 60.0f, 0.0f },
        { "Loud & Hard",     "master",  6.0f, 0.0f, 20.0f, 20000.0f, true,  false, 60.0f, 0.0f },
        { "Drum Bus",        "drums",   5.0f, 0.0f, 20.0f, 20000.0f, false, false, 60.0f, 0.0f },
        { "Punchy Drums",    "drums",   8.0f, 0.0f, 120.0f, 4000.0f, true,  false, 60.0f, 0.0f },
        { "Snare Crack",     "drums",   8.0f, 0.0f, 150.0f, 6000.0f, true,  false, 60.0f, 0.0f },
        { "Kick Tamer",      "drums",   6.0f, 0.0f, 20.0f, 200.0f,   false, false, 60.0f, 0.0f },
        { "Sub Glue",        "bass",    4.0f, 0.0f, 20.0f, 150.0f,   false, false, 60.0f, 0.0f },
        { "Bass Grit",       "bass",    8.0f, -1.0f, 100.0f, 2000.0f, true, false, 60.0f, 0.0f },
        { "Vocal Peaks",     "vocals",  3.0f, 0.0f, 200.0f, 8000.0f, false, false, 60.0f, 0.0f },
        { "Guitar Edge",     "guitar",  5.0f, 0.0f, 800.0f, 6000.0f, true,  false, 60.0f, 0.0f },
        { "Clean Limit",     "master",  4.0f, 0.0f, 20.0f, 20000.0f, false, true,  60.0f, 0.0f },
        { "Sub Limiter",     "bass",    6.0f, 0.0f, 20.0f, 20000.0f, false, true,  120.0f, 0.0f },
        { "Dense Master",    "master",  1.5f, 0.0f, 20.0f, 20000.0f, false, false, 60.0f, 60.0f },
        { "Thick Drums",     "drums",   3.0f, 0.0f, 20.0f, 20000.0f, false, false, 60.0f, 80.0f },
        { "Full Sub",        "bass",    2.0f, 0.0f, 20.0f, 200.0f,   false, false, 60.0f, 70.0f },
    };
    return table;
}

float programVolume (const FactoryRow& preset)
{
    // Volume takes back what drive adds: drive 8 with offset -1 gives -9 dB. The clamp matches the
    // volume parameter's range.
    return std::clamp (preset.volumeOffset - preset.drive, -24.0f, 0.0f);
}

const presets::FactoryTable& factoryTable()
{
    static const presets::FactoryTable table { []
    {
        std::vector<presets::FactoryPreset> out;
        // Link and bypass are left out, and isProgramEdited() skips both. It compares any other
        // parameter missing from a row with its default, so a new sound parameter should be listed
        // here too. The switches become 0 or 1 because the values are plain floats.
        for (const auto& p : factoryPresets())
            out.push_back ({ p.name,
                             p.category,
                             { { ids::drive, p.drive },
                               { ids::volume, programVolume (p) },
                               { ids::bandlo, p.bandFrom },
                               { ids::bandhi, p.bandTo },
                               { ids::hard, p.hard ? 1.0f : 0.0f },
                               { ids::limit, p.limit ? 1.0f : 0.0f },
                               { ids::release, p.release },
                               { ids::density, p.density } } });
        return out;
    }() };
    return table;
}
} // namespace qv::clipper
