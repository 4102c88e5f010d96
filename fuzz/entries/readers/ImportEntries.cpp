// The sampler's instrument readers: any bytes as an SFZ file (beside a copy of itself to include)
// or as a SoundFont, read as an import reads them, then built into a kit. Every record keeps the
// record's ranges, every path it names is one the path rule lets open, a SoundFont writes only
// into its sample folder and only WAV files that read back, and the kit stays within its room.

#include "fuzz/entries/readers/ImportChecks.h"
#include "fuzz/entries/readers/Readers.h"
#include "fuzz/entries/readers/Scratch.h"

#include "platform/Paths.h"
#include "sampler/import/ImportWorker.h"
#include "sampler/import/SoundFont.h"
#include "sampler/import/tests/SoundFontBuilder.h"

#include <filesystem>

namespace qv::fuzz
{
// Feeds raw bytes to two import readers and returns an empty string when the rules held, else a
// sentence naming the fault. Both entries work in a Scratch folder made per call and pass their
// record to checkRecord. importSeeds supplies starting inputs in the layout its entry expects:
// plain text for SFZ, a selector byte before the font for SoundFont.
std::string tembrixSfz (const std::uint8_t* data, std::size_t size)
{
    const Scratch scratch ("sfz");
    const auto file = scratch.dir.getChildFile ("inst.sfz");
    // An input that includes inc.sfzh finds a real file there, and meets its own include line
    // again inside it.
    if (! writeBytes (file, data, size) || ! writeBytes (scratch.dir.getChildFile ("inc.sfzh"), data, size))
        return "the instrument could not be written";
    const auto record = sampler::importer::runImport (file.getFullPathName(), -1, scratch.dir, importFormats());
    return checkRecord (record);
}

// Checks the record first, then the files on disk, then that the samples open again. A record
// without regions skips the last step.
std::string tembrixSoundFont (const std::uint8_t* data, std::size_t size)
{
    // With no first byte there is no preset to pick, and size - 1 below would wrap round to a huge
    // length.
    if (size == 0)
        return {};
    // The first byte picks the preset asked for: none, or one of the first three.
    const int preset = (int) (data[0] % 4) - 1;
    const Scratch scratch ("soundfont");
    const auto folder = scratch.dir.getChildFile ("Imported");
    // The stream reads the caller's bytes in place, without a copy, starting after the selector; a
    // one-byte input gives an empty stream.
    juce::MemoryInputStream in (data + 1, size - 1, false);
    const auto record = sampler::importer::readSoundFont (in, "fuzz.sf2", preset, folder);
    if (auto fault = checkRecord (record); ! fault.empty())
        return fault;
    std::error_code e;
    // The walk starts above the sample folder, so that a file written beside it is found too.
    // Errors go into e and end the loop instead of being thrown.
    for (auto it = std::filesystem::recursive_directory_iterator (scratch.dir.getFullPathName().toStdString(), e);
         ! e && it != std::filesystem::recursive_directory_iterator(); it.increment (e))
    {
        const juce::File written (juce::String (it->path().string()));
        if (! it->is_regular_file())
            continue;
        // The extension is compared case-sensitively, so a name ending in .WAV is reported as
        // well.
        if (! platform::isInside (folder, written) || written.getFileExtension() != ".wav")
            return "a file written outside the sample folder or not a WAV: " + it->path().string();
    }
    for (const auto& r : record.regions)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (importFormats().createReaderFor (juce::File (r.sample)));
        if (reader == nullptr || (std::int64_t) reader->lengthInSamples != r.length)
            return "a written sample that does not read back at its length";
    }
    return {};
}

std::vector<Seed> importSeeds (const std::string& target)
{
    // The terminating null is left out, so the seed ends where the text does.
    auto text = [] (const char* s) { return juce::MemoryBlock (s, std::strlen (s)); };
    if (target == "tembrix_sfz")
        return {
            { "piano.sfz", text ("// a piano\n<control> default_path=samples/\n#define $LO 60\n<global> volume=-3\n"
                                 "<group> loop_mode=loop_continuous loop_start=100 loop_end=4000 ampeg_release=0.4\n"
                                 "<region> sample=C4.wav lokey=$LO hikey=c5 pitch_keycenter=c4 seq_length=2 seq_position=1\n"
                                 "<region> sample=C4 b.wav key=61 lovel=64 seq_length=2 seq_position=2 /* block\ncomment */\n"
                                 "<region> sample=..\\hats\\hat.wav key=42 group=1 off_by=1 trigger=release cutoff=800 fil_type=hpf_2p\n") },
            { "includes.sfz", text ("#include \"inc.sfzh\"\n<master> tune=10 <region> sample=*sine lorand=0.5 hirand=1\n<curve> v0=1\n") },
            { "empty.sfz", text ("<group> sample=a.wav") },
        };
    if (target == "tembrix_soundfont")
    {
        using namespace sampler::sfbuild;
        Builder b;
        b.samples.push_back ({ "L", sineFrames (440.0, 200), 44100, 69, -3, 1, 4, 20, 150 });
        b.samples.push_back ({ "R", sineFrames (660.0, 180), 44100, 255, 2, 0, 2 });
        b.samples.push_back ({ "Mono", sineFrames (330.0, 120), 22050, 60, 0, 0, 1 });
        // The values paired with 53 are positions in b.samples, 0 for L and 1 for R, so the order
        // of the pushes above matters.
        b.instruments.push_back ({ "Stereo", { { amount (17, -200) }, { range (43, 0, 90), amount (54, 1), amount (34, 0), { 53, 0 } },
                                               { range (43, 0, 90), amount (57, 3), { 53, 1 } } } });
        b.instruments.push_back ({ "Mono", { { range (43, 60, 72), range (44, 1, 64), amount (8, 9000), amount (22, 1), { 53, 2 } } } });
        b.presets.push_back ({ "Both", 0, 0, { { range (43, 10, 100) }, { amount (51, -2), { 41, 0 } }, { { 41, 1 } } } });
        b.presets.push_back ({ "One", 1, 0, { { amount (48, 100), { 41, 1 } } } });
        // Puts the selector byte in front that tembrixSoundFont strips again: 0 becomes preset -1,
        // 1 becomes 0 and 2 becomes 1.
        auto withPreset = [] (char preset, const juce::MemoryBlock& sf)
        {
            juce::MemoryBlock m (&preset, 1);
            m.append (sf.getData(), sf.getSize());
            return m;
        };
        return { { "two-presets-offered.sf2", withPreset (0, b.build()) }, { "first-preset.sf2", withPreset (1, b.build()) },
                 { "second-preset.sf2", withPreset (2, b.build()) } };
    }
    return {};
}
} // namespace qv::fuzz
