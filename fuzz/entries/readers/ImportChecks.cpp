/*
 * Judges what the sampler's import readers produce, in memory and on disk, and supplies two shared
 * fixtures. checkRecord holds a record to its ranges, then builds a kit from it and holds the
 * zones to theirs; checkWritten walks a scratch folder for links and stray files. Both answer with
 * the first fault as text, or an empty string. The fixtures are made on first use and kept, so
 * they can be asked for in any order.
 */
#include "fuzz/entries/readers/ImportChecks.h"

#include "platform/Paths.h"
#include "sampler/dsp/ZoneList.h"
#include "sampler/import/ImportedKit.h"
#include "sampler/import/SoundFont.h"
#include "sampler/import/tests/ImportFiles.h"

#include <filesystem>

namespace qv::fuzz
{
using sampler::importer::ImportedInstrument;

// The manager is never deleted, so it stays valid even while other statics are destroyed at exit.
// Callers share it and must not register the basic formats again.
juce::AudioFormatManager& importFormats()
{
    static auto* manager = []
    {
        auto* m = new juce::AudioFormatManager();
        m->registerBasicFormats();
        return m;
    }();
    return *manager;
}

/** A short tone's WAV bytes, for the samples the instruments name. */
const std::vector<std::uint8_t>& toneWav()
{
    // The bytes are copied into the vector while the folder still exists, so the result does not
    // depend on the file.
    static const auto bytes = []
    {
        sampler::importfiles::Folder folder;
        juce::MemoryBlock block;
        sampler::importfiles::tone (folder, "t.wav", 440.0, 60, 0.02).loadFileAsData (block);
        const auto* p = static_cast<const std::uint8_t*> (block.getData());
        return std::vector<std::uint8_t> (p, p + block.getSize());
    }();
    return bytes;
}

std::string checkRecord (const ImportedInstrument& record)
{
    // The match is exact, case included, and the empty entry stands for a read without error. A
    // sentence added or reworded in a reader must be changed here too, or it is reported as a
    // fault.
    static const juce::StringArray sentences { "", "the file isn't there", "too big", "not a kind of file Tembrix reads",
                                               "no regions in it", "can't be read", "not a SoundFont",
                                               "its tables are missing or cut short", "no presets in it",
                                               "SF3 (compressed) SoundFonts aren't read yet: use the SF2", "no samples in that preset",
                                               "not a Decent Sampler preset", "no groups in it", "no samples in it", "not an MPC program",
                                               "no program in it", "no pads in it", "no samples on its pads", "not an Ableton preset",
                                               "too big once unpacked", "no samples in it (only Simpler and Sampler presets are read)",
                                               "not a Bitwig multisample", "its map can't be read",
                                               "its archive holds more files or stranger names than a multisample has",
                                               "its archive holds a file twice", "its archive is damaged",
                                               "not a Logic Sampler instrument", "no zones in it", "none of its samples were found" };
    if (! sentences.contains (record.error))
        return "an error that is none of the readers' sentences: " + record.error.toStdString();
    if ((int) record.regions.size() > ImportedInstrument::maxRegions || record.presets.size() > sampler::importer::maxListedPresets)
        return "a record past its caps";
    for (const auto& r : record.regions)
    {
        // Equal bounds are a range of one key or velocity; 60..59 is a fault. Velocities start at
        // 1, and the root may lie outside the region's own keys.
        if (r.keyLo < 0 || r.keyHi > 127 || r.keyLo > r.keyHi || r.velLo < 1 || r.velHi > 127 || r.velLo > r.velHi || r.root < 0
            || r.root > 127)
            return "a region with keys " + std::to_string (r.keyLo) + ".." + std::to_string (r.keyHi) + " velocities "
                   + std::to_string (r.velLo) + ".." + std::to_string (r.velHi) + " root " + std::to_string (r.root);
        // The offset test is negated so that NaN fails too: "offset < 0.0" would let it through.
        if (! (r.offset >= 0.0) || r.rrPos < 1 || r.rrCount < 1 || r.choke < 0 || r.choke > 8)
            return "a region with an offset, take or choke outside its range";
        if (! platform::isLocalFullPath (r.sample))
            return "a region names a path the rule refuses: " + r.sample.toStdString();
    }
    // Built even from a record that carries an error or has no regions, so the summary must have
    // text in those cases as well.
    const auto kit = sampler::importer::buildImportedKit (record);
    if ((int) kit.zones.size() > sampler::maxZones || kit.summary.isEmpty())
        return "a kit past its room";
    // Negated as a whole, so a NaN in any field is a fault. A zone needs some length, so 0.5 to
    // 0.5 fails, but a loop may be empty: 0 to 0 passes.
    for (const auto& z : kit.zones)
        if (! (z.start >= 0.0f && z.start <= 0.99f && z.end > z.start && z.end <= 1.0f && z.loopStart >= 0.0f && z.loopEnd >= z.loopStart && z.loopEnd <= 1.0f))
            return "a zone whose edges or loop are out of order";
    return {};
}

/** Every file below folder is a plain file or folder inside it, and none is a link. */
std::string checkWritten (const juce::File& scratch, const juce::File& folder)
{
    // With an error code the walk ends on a failure instead of throwing. It does not descend into
    // linked folders, so a link is met as an entry itself.
    std::error_code e;
    for (auto it = std::filesystem::recursive_directory_iterator (scratch.getFullPathName().toStdString(), e);
         ! e && it != std::filesystem::recursive_directory_iterator(); it.increment (e))
    {
        if (it->is_symlink())
            return "a link was made: " + it->path().string();
        const juce::File written (juce::String (it->path().string()));
        // Besides the folder and its contents, the folders leading to it are accepted, and so is
        // anything directly in scratch. With the folder at scratch/kit, scratch/in.zip passes and
        // scratch/other/a.wav is a fault.
        if (written != folder && ! platform::isInside (folder, written) && ! platform::isInside (written, folder)
            && written.getParentDirectory() != scratch)
            return "a file written outside the import folder: " + it->path().string();
    }
    return {};
}
} // namespace qv::fuzz
