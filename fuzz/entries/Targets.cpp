#include "fuzz/entries/Targets.h"
#include "fuzz/entries/readers/Readers.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace qv::fuzz
{
const std::vector<Target>& targets()
{
    static const std::vector<Target> table {
        { "razzek_state", razzekState },
        { "lumetra_state", lumetraState },
        { "lumetra_marks", lumetraMarks },
        { "thumpora_state", thumporaState },
        { "thumpora_preset", thumporaPreset },
        { "macro_set", macroSetFile },
        { "learner_bindings", learnerBindings },
        { "settings_file", settingsFile },
        { "preset_names", presetNames },
        { "groove_file", grooveFile },
        { "steps_state", stepsState },
        { "sample_file", sampleFile },
        { "gruntel_state", gruntelState },
        { "gruntel_preset", gruntelPreset },
        { "gruntel_macro_set", gruntelMacroSet },
        { "ovlander_state", ovlanderState },
        { "ovlander_preset", ovlanderPreset },
        { "ovlander_library", ovlanderLibrary },
        { "tembrix_state", tembrixState },
        { "tembrix_kit_file", tembrixKitFile },
        { "tembrix_bundle", tembrixBundle },
        { "tembrix_settings", tembrixSettingsFile },
        { "tembrix_preset", tembrixPreset },
        { "gruntel_import", gruntelImport },
    };
    return table;
}

const Target* findTarget (const std::string& name)
{
    for (const auto& t : targets())
        if (name == t.name)
            return &t;
    return nullptr;
}

namespace
{
char homePattern[] = "/tmp/quorvel-fuzz-XXXXXX";

// Not JUCE's recursive delete: its listing breaks on the file names some entries make.
void removeHome()
{
    std::error_code ignored;
    std::filesystem::remove_all (homePattern, ignored);
}
} // namespace

void initialiseProcess()
{
    if (mkdtemp (homePattern) == nullptr)
        std::abort();
    setenv ("HOME", homePattern, 1);
    for (auto* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR" })
        unsetenv (name);
    setenv ("DISPLAY", ":4093", 1); // nothing listens there: no fuzz input may reach a real display
    std::atexit (removeHome);

    // Kept for the whole run (and reachable, so no leak is reported): the processors' listeners
    // and timers need JUCE's message-thread state.
    static auto* juceState = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceState);
}
} // namespace qv::fuzz
