/*
 * Ties each target's name to the function that runs it. The names are more than labels: seedsFor
 * chooses its builder by them and writeSeeds names its folders after them, so renaming a row means
 * changing seedsFor and moving the target's stored inputs as well.
 */
#include "fuzz/entries/Targets.h"
#include "fuzz/entries/readers/Readers.h"

namespace qv::fuzz
{
const std::vector<Target>& targets()
{
    // Built on the first call and kept until the process ends, so references to the table and the
    // row pointers findTarget returns stay valid.
    static const std::vector<Target> table {
        { "razzek_state", razzekState },
        { "lumetra_state", lumetraState },
        { "lumetra_marks", lumetraMarks },
        { "thumpora_state", thumporaState },
        { "thumpora_preset", thumporaPreset },
        { "squoval_state", squovalState },
        { "squoval_preset", squovalPreset },
        { "nebbit_state", nebbitState },
        { "nebbit_preset", nebbitPreset },
        { "nebbit_profiles", nebbitProfiles },
        { "macro_set", macroSetFile },
        { "learner_bindings", learnerBindings },
        { "settings_file", settingsFile },
        { "preset_names", presetNames },
        { "groove_file", grooveFile },
        { "steps_state", stepsState },
        { "midi_drum_file", midiDrumFile },
        { "sample_file", sampleFile },
        { "sample_flac_chunks", sampleFlacChunks },
        { "gruntel_state", gruntelState },
        { "gruntel_preset", gruntelPreset },
        { "gruntel_macro_set", gruntelMacroSet },
        { "ovlander_state", ovlanderState },
        { "ovlander_preset", ovlanderPreset },
        { "ovlander_library", ovlanderLibrary },
        { "ovlander_midi_file", ovlanderMidiFile },
        { "tembrix_state", tembrixState },
        { "tembrix_kit_file", tembrixKitFile },
        { "tembrix_bundle", tembrixBundle },
        { "tembrix_settings", tembrixSettingsFile },
        { "tembrix_preset", tembrixPreset },
        { "tembrix_sfz", tembrixSfz },
        { "tembrix_soundfont", tembrixSoundFont },
        { "tembrix_host_drop", tembrixHostDrop },
        { "tembrix_dspreset", tembrixDecentSampler },
        { "tembrix_mpc", tembrixMpc },
        { "tembrix_ableton", tembrixAbleton },
        { "tembrix_bitwig", tembrixBitwig },
        { "tembrix_exs", tembrixExs },
        { "gruntel_import", gruntelImport },
    };
    return table;
}

const Target* findTarget (const std::string& name)
{
    // Compares the text, not the pointers, since name is a std::string. The match is exact and
    // case-sensitive, and the first row wins if a name appears twice.
    for (const auto& t : targets())
        if (name == t.name)
            return &t;
    return nullptr;
}
} // namespace qv::fuzz
