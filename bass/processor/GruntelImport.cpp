// Importing other instruments' presets: collecting the files, converting each record into a
// sound of our own, saving it under "Imported/", and loading the first. Message thread only.

#include "bass/processor/GruntelImport.h"

#include "bass/import/ImportReader.h"
#include "bass/processor/GruntelPresets.h"
#include "bass/processor/GruntelProcessor.h"
#include "framework/files/Listing.h"
#include "framework/files/UserFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace qv::bass
{
namespace
{
// The FM record's values, in its order.
const char* const fmIds[21] = { "dxatt",   "dxdec",     "dxrel",   "dxcoarse", "dxfine", "dxminit", "dxmdec",
                                "dxmsus",  "dxmrel",    "dxvel",   "dxvib",    "dxwave", "dxthru",  "dxlfo",
                                "dx2coarse", "dx2fine", "dx2init", "dx2dec",   "dx2sus", "dx2rel",  "dx2vel" };

void setNormalised (GruntelProcessor& p, const char* id, float value)
{
    // An id without a parameter is skipped silently; the value is on the 0 to 1 scale, unlike
    // those given to setPlain.
    if (auto* param = p.parameters().getParameter (id))
        param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

// Squares a 0 to 1 knob position into milliseconds, which gives short times more of the travel:
// 0.5 becomes 1000 ms, 1 becomes 4000 ms, and 0 becomes the floor lo.
float envelopeMs (float t, float lo) { return juce::jlimit (lo, 10000.0f, 4000.0f * t * t); }

struct Source
{
    juce::File file;
    // Uses forward slashes and becomes the path below "Imported/"; it may be empty.
    juce::String folder;
};

// Folders give every import file below them, their folder named from the picked folder down;
// a file picked alone is filed under the name of the folder it lies in.
std::vector<Source> collect (const juce::Array<juce::File>& items)
{
    std::vector<Source> sources;
    for (const auto& item : items)
    {
        if (item.isDirectory())
        {
            auto found = files::findChildren (item, juce::File::findFiles, true);
            // Sorted in natural order ("2" before "10"), since the order decides which preset is
            // loaded and which of two equal names gets a suffix.
            std::sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b)
                       { return a.getFullPathName().compareNatural (b.getFullPathName()) < 0; });
            for (const auto& f : found)
            {
                if (! isImportFileName (f.getFileName()))
                    continue;
                // Relative to the picked folder's parent, so that its own name is kept: picking
                // "Bank" files Bank/Sub/x under "Bank/Sub".
                auto folder = f.getParentDirectory().getRelativePathFrom (item.getParentDirectory()).replace ("\\", "/");
                if (folder == ".")
                    folder = item.getFileName();
                sources.push_back ({ f, folder });
            }
        }
        else if (item.existsAsFile() && isImportFileName (item.getFileName()))
            sources.push_back ({ item, item.getParentDirectory().getFileName() });
    }
    return sources;
}

// Only regular files are opened: a pipe or a device given an import name would block or stream
// without end.
ImportRead readSource (const Source& s)
{
    ImportRead read;
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so a missing
    // file ends here too.
    if (! std::filesystem::is_regular_file (s.file.getFullPathName().toStdString(), error))
    {
        read.problem = "it is not a file that can be read";
        return read;
    }
    if (s.file.getSize() > maxImportFileBytes)
    {
        read.problem = "the file is larger than 1 mb";
        return read;
    }
    // The checks above ask the path; a pipe renamed over it since would block an open by path,
    // so what is read is judged again on its descriptor.
    const auto file = files::readUserFile (s.file, maxImportFileBytes);
    if (! file.wasRead())
    {
        read.problem = "the file could not be opened";
        return read;
    }
    return readImportFile (file.bytes.getData(), file.bytes.getSize(), s.file.getFileName(), s.folder);
}
} // namespace

void GruntelProcessor::storeLastValues() noexcept
{
    // Takes the normalised values as they stand, so the import functions call it after their last
    // setPlain, still inside the RestoreScope.
    for (size_t i = 0; i < params.size(); ++i)
        lastValues[i].store (params[i]->getValue());
}

void applyFmImport (GruntelProcessor& p, const FmRecord& record)
{
    // Starts from program 0, so nothing of the previously converted record carries over into
    // parameters this function does not set.
    p.selectProgram (0);
    {
        const GruntelProcessor::RestoreScope scope (p);
        // The record's values are normalised and match fmIds by position; there must be no more of
        // them than its 21 ids.
        for (size_t k = 0; k < record.values.size(); ++k)
            setNormalised (p, fmIds[k], record.values[k]);
        p.setPlain ("dxoct", (float) record.octave);
        p.setPlain ("dxtune", record.tune);
        p.setPlain ("dxmode", 1.0f);
        // Tight is off here as in the built-in sounds that do not name it, so that detune and
        // drift sound.
        p.setPlain ("tight", 0.0f);
        p.storeLastValues();
    }
    p.setPresetName (record.name);
}

void apply3OscImport (GruntelProcessor& p, const ThreeOscRecord& record)
{
    // The 3xOsc shapes 0..6 as our wave choices (shape 5 is noise and has none).
    static constexpr int waveOfShape[7] = { 6, 0, 3, 2, 1, 2, 2 };

    p.selectProgram (0);
    {
        const GruntelProcessor::RestoreScope scope (p);
        // Our noise is one level for the whole sound, so the loudest noise oscillator sets it; it
        // stays 0 when there is none.
        float noise = 0.0f;
        for (int n = 1; n <= 3; ++n)
        {
            const auto& osc = record.osc[(size_t) n - 1];
            const juce::String id = "o" + juce::String (n);
            // The first oscillator has no level in the record and gets the full 0.8; the others
            // scale it, so 0.5 gives 0.4.
            const float level = n == 1 ? 0.8f : 0.8f * (n == 2 ? record.level2 : record.level3);
            // Clamped before it indexes waveOfShape, as the value comes from a file.
            const int shape = juce::jlimit (0, 6, osc.shape);
            if (shape == 5)
            {
                p.setPlain (id + "on", 0.0f);
                noise = std::max (noise, level);
                continue;
            }
            // Splits the coarse semitones into the nearest octave, for the range, and a remainder,
            // for the detune. Coarse 7 with fine 20 and detune 0 gives shift 1 and 7 - 12 + 0.2 =
            // -4.8. Beyond two octaves the remainder is clamped: coarse 36 gives shift 2 and 12,
            // cut to 7.
            const int shift = juce::jlimit (-2, 2, (int) std::lround (osc.coarse / 12.0));
            p.setPlain (id + "wave", (float) waveOfShape[shape]);
            // The third oscillator's range choices sit one step higher, so shift 0 is choice 3
            // there and choice 2 on the others.
            p.setPlain (id + "range", (float) (shift + (n == 3 ? 3 : 2)));
            p.setPlain (id + "detune", juce::jlimit (-7.0f, 7.0f, (float) (osc.coarse - 12 * shift) + osc.fine * 0.01f + osc.detune * 0.004f));
            p.setPlain (id + "level", level);
            p.setPlain (id + "on", level > 0.0f ? 1.0f : 0.0f);
        }
        p.setPlain ("o3kbd", 1.0f);
        p.setPlain ("noise", noise);

        // A disabled envelope leaves program 0's attack, decay, sustain and release in place.
        if (const auto& a = record.envA; a.enabled)
        {
            // With the envelopes linked all three oscillators follow one; the link itself does not
            // react while a sound is being set, so each is given the values.
            p.setPlain ("adslink", 1.0f);
            const float attack = envelopeMs (a.attack, 1.0f);
            // Our envelope has no hold stage, so for a sustain below 0.5 the hold time is added to
            // the decay: hold 0.5 and decay 0.5 give 1000 + 1000 = 2000 ms. At higher sustain the
            // hold is dropped.
            const float decay = envelopeMs (a.decay, 1.0f) + (a.sustain < 0.5f ? 4000.0f * a.hold * a.hold : 0.0f);
            for (auto* env : { "l1", "l2", "l3" })
            {
                p.setPlain (juce::String (env) + "atk", attack);
                p.setPlain (juce::String (env) + "dec", decay);
                p.setPlain (juce::String (env) + "sus", a.sustain);
            }
            p.setPlain ("reltime", envelopeMs (a.release, 10.0f));
        }

        // Ten octaves up from 16 Hz: 0.5 gives 512 Hz and 1 gives 16384 Hz, while 0 gives 16 Hz
        // and is raised to 20.
        p.setPlain ("cutoff", juce::jlimit (20.0f, 18000.0f, 16.0f * std::pow (2.0f, 10.0f * record.cutoff)));
        p.setPlain ("emphasis", 0.9f * record.resonance);
        p.setPlain ("keytrack", 0.0f);

        // Amounts up to 0.01 either way count as no filter envelope. Above that the sign is
        // dropped and the depth doubled, so 0.3 gives 0.6 and anything from 0.5 up gives the full
        // 1.
        if (const auto& b = record.envB; b.enabled && std::abs (b.amount) > 0.01f)
        {
            p.setPlain ("contour", juce::jlimit (0.0f, 1.0f, 2.0f * std::abs (b.amount)));
            p.setPlain ("fatk", envelopeMs (b.attack, 1.0f));
            // Unlike the loudness envelope, the hold is added whatever the sustain is.
            p.setPlain ("fdec", 4000.0f * b.hold * b.hold + envelopeMs (b.decay, 1.0f));
            p.setPlain ("fsus", b.sustain);
        }
        else
            p.setPlain ("contour", 0.0f);

        // Set explicitly, because program 0 may have them on and the record has no values for
        // them.
        for (auto* off : { "drift", "drive", "saturate", "mono", "tight", "dxmode" })
            p.setPlain (off, 0.0f);
        p.setPlain ("retrig", 1.0f);
        p.storeLastValues();
    }
    p.setPresetName (record.name);
}

juce::String saveImportedPreset (GruntelProcessor& p, const juce::String& folder, const juce::String& name,
                                 const juce::String& tag, juce::StringArray& taken)
{
    // A slash in a preset's own name would otherwise open a subfolder: "Bass 1/2" becomes "Bass
    // 1-2".
    const auto leaf = name.replaceCharacters ("/\\", "--");
    const auto base = cleanPresetPath ("Imported/" + (folder.isEmpty() ? juce::String() : folder + "/") + leaf);
    if (base.isEmpty())
        return {};

    const auto store = presetStore();
    auto candidate = base;
    // Tries the plain name, then "name (FM)", "name (FM 2)" and so on, until neither the list nor
    // the disk has it, so an import does not overwrite an existing preset.
    for (int n = 1; taken.contains (candidate) || presets::presetFile (store, candidate).exists(); ++n)
        candidate = base + " (" + tag + (n == 1 ? juce::String() : " " + juce::String (n)) + ")";

    if (! p.savePreset (candidate))
        return {};
    // Recorded at once, so that the next record of the same import sees the name as used. An empty
    // return means that the path was unusable or the save failed.
    taken.add (candidate);
    return candidate;
}

juce::String importStatusText (const ImportResult& result)
{
    juce::String text;
    if (result.count < 1)
        text = "no fm or 3-osc presets found there";
    else
        text = "imported " + juce::String (result.count) + (result.count == 1 ? " preset" : " presets")
               + ", now playing " + result.first.fromLastOccurrenceOf ("/", false, false);
    // A single note is shown in full, several only as a number; this also applies when nothing was
    // imported.
    if (result.notes.size() == 1)
        text << "; " << result.notes[0];
    else if (result.notes.size() > 1)
        text << "; " << result.notes.size() << " files or presets could not be imported in full";
    return text;
}

//==============================================================================
ImportResult GruntelProcessor::importPresets (const juce::Array<juce::File>& items)
{
    ImportResult result;
    std::vector<FmRecord> fmRecords;
    std::vector<ThreeOscRecord> oscRecords;
    for (const auto& source : collect (items))
    {
        auto read = readSource (source);
        // A problem does not discard the file: the records that were read from it are still
        // converted below.
        if (read.problem.isNotEmpty())
            result.notes.add (source.file.getFileName() + ": " + read.problem);
        std::move (read.fm.begin(), read.fm.end(), std::back_inserter (fmRecords));
        std::move (read.threeOsc.begin(), read.threeOsc.end(), std::back_inserter (oscRecords));
    }
    if (fmRecords.empty() && oscRecords.empty())
        return result;

    // Seeded with the user's existing presets and extended by each save.
    auto taken = listUserPresets();
    {
        // Records are converted in a separate processor, so the playing instance keeps its sound
        // until the first result is loaded. Its scope ends before that load.
        GruntelProcessor converter;
        const auto save = [&] (const juce::String& folder, const juce::String& name, const char* tag)
        {
            const auto saved = saveImportedPreset (converter, folder, name, tag, taken);
            if (saved.isEmpty())
                result.notes.add (name + ": the preset could not be saved");
            else if (result.count++ == 0)
                result.first = saved;
        };
        // FM records go before the 3-Osc ones whatever the file order, so an FM preset is the one
        // loaded if any was saved.
        for (const auto& r : fmRecords)
        {
            applyFmImport (converter, r);
            save (r.folder, r.name, "FM");
        }
        for (const auto& r : oscRecords)
        {
            apply3OscImport (converter, r);
            save (r.folder, r.name, "3-Osc");
        }
    }

    // A failed load only adds a note; the saved presets and their count stand.
    if (result.count > 0 && ! loadPresetFile (result.first))
        result.notes.add (result.first + ": the preset could not be loaded");
    return result;
}

int GruntelProcessor::importPresetFiles (const juce::Array<juce::File>& items, juce::String& first)
{
    const auto result = importPresets (items);
    // Leaves the caller's string untouched when nothing was imported.
    if (result.count > 0)
        first = result.first;
    return result.count;
}
} // namespace qv::bass
