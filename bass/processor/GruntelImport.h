#pragma once

// Presets of other instruments made into the bass synthesizer's own: programs of the DX10-style
// FM instrument (VST2 ".fxp" and ".fxb" files and FL Studio ".fst" states) become FM presets, and
// FL Studio states of the 3xOsc plug-in become presets of the three-oscillator voice. Each
// converted sound is saved as a user preset under "Imported/"; the first is then loaded.
//
// The conversions run on a processor of the import's own, so that the host hears nothing of the
// hundreds of parameter changes a bank makes, and a failed import leaves the sound as it was;
// the processor the user plays only loads the first saved preset (one undo step).
//
// Threading: message thread only (file work, the processors' parameters).

#include "bass/import/ImportRecords.h"

namespace qv::bass
{
class GruntelProcessor;

/** What an import made, and what it says about it. */
struct ImportResult
{
    int count = 0;
    /** The first saved preset's relative name, without extension. */
    juce::String first;
    /** One per file that gave nothing or less than it holds, and per preset that could not be
        saved: the file's or preset's name, ": " and a short lower-case sentence. */
    juce::StringArray notes;
};

/** The panel's status line after an import: "imported 3 presets, now playing Deep", or "no fm or
    3-osc presets found there"; a single note follows after "; ", more are counted. */
juce::String importStatusText (const ImportResult& result);

/** The sound of "Init" with the record's FM settings, in FM mode, named after the record. */
void applyFmImport (GruntelProcessor& processor, const FmRecord& record);

/** The sound of "Init" with the record's oscillators, envelopes and filter on the analogue voice. */
void apply3OscImport (GruntelProcessor& processor, const ThreeOscRecord& record);

/** Saves the processor's sound as "Imported/" + folder + "/" + name (cleaned; a name is one piece,
    its slashes made dashes), or, when taken holds that name or a file stands there, with " (" +
    tag + ")", then " (" + tag + " 2)", ... after it. The saved relative name, added to taken; empty
    when the path cleans to nothing or the save failed. */
juce::String saveImportedPreset (GruntelProcessor& processor, const juce::String& folder, const juce::String& name,
                                 const juce::String& tag, juce::StringArray& taken);
} // namespace qv::bass
