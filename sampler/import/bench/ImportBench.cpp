// Instrument imports as the import worker runs them: a 600-region SFZ over 100 one-second WAV
// tones (read, sample check, kit built), and one preset of a generated 100 MB SoundFont (read,
// every sample converted to a WAV file into a fresh folder, sample check, kit built). Counters:
// "peak_mb", the most the process's resident memory rose above where it stood when the import
// began (the kernel's high-water mark, reset before each import), and the regions kept.

#include "sampler/import/ImportWorker.h"
#include "sampler/import/ImportedKit.h"
#include "sampler/import/tests/ImportFiles.h"
#include "sampler/import/tests/SoundFontBuilder.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace qv::sampler::importer
{
namespace
{
/** VmRSS or VmHWM of this process in kB. */
long statusKb (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind (field, 0) == 0)
            return std::stol (line.substr (std::strlen (field) + 1));
    return 0;
}

/** Resets the high-water mark to the present resident size; the rise above it afterwards. */
struct PeakMemory
{
    PeakMemory()
    {
        std::ofstream ("/proc/self/clear_refs") << "5";
        base = statusKb ("VmRSS:");
    }
    double risenMb() const { return juce::jmax (0L, statusKb ("VmHWM:") - base) / 1024.0; }
    long base = 0;
};

struct Formats : juce::AudioFormatManager
{
    Formats() { registerBasicFormats(); }
};

const importfiles::Folder& sfzFolder()
{
    // Made once and removed when the program ends.
    static importfiles::Folder folder;
    static const bool made = [] (const importfiles::Folder* f)
    {
        juce::String text = "<group> loop_mode=loop_continuous loop_start=12000 loop_end=36000 ampeg_release=0.3\n";
        for (int i = 0; i < 100; ++i)
            importfiles::tone (*f, "tones/t" + juce::String (i) + ".wav", 110.0 * std::pow (2.0, i / 24.0), 60, 1.0);
        for (int i = 0; i < 600; ++i)
            text << "<region> sample=tones/t" << (i % 100) << ".wav lokey=" << (i % 120) << " hikey=" << (i % 120 + 7)
                 << " pitch_keycenter=" << (i % 120 + 3) << " lovel=" << (1 + 21 * (i / 100)) << " hivel=" << (21 * (i / 100 + 1))
                 << " seq_length=2 seq_position=" << (1 + i % 2) << "\n";
        importfiles::text (*f, "Big.sfz", text);
        return true;
    }(&folder);
    juce::ignoreUnused (made);
    return folder;
}

const importfiles::Folder& soundFontFolder()
{
    static importfiles::Folder folder;
    static const bool made = [] (const importfiles::Folder* f)
    {
        sfbuild::Builder b;
        // 100 stereo pairs of 262144 frames: 100 MB of sample data, one preset over them all.
        sfbuild::Instrument instrument { "Big", {} };
        for (int i = 0; i < 100; ++i)
        {
            const auto left = (int) b.samples.size();
            b.samples.push_back ({ "L" + juce::String (i), sfbuild::sineFrames (100.0 + i, 262144), 48000, 60, 0, left + 1, 4 });
            b.samples.push_back ({ "R" + juce::String (i), sfbuild::sineFrames (150.0 + i, 262144), 48000, 60, 0, left, 2 });
            for (int s : { left, left + 1 })
                instrument.zones.push_back ({ sfbuild::range (43, i, i), { 53, (std::uint16_t) s } });
        }
        b.instruments.push_back (instrument);
        b.presets.push_back ({ "Big", 0, 0, { { { 41, 0 } } } });
        const auto data = b.build();
        return f->file ("Big.sf2").replaceWithData (data.getData(), data.getSize());
    }(&folder);
    juce::ignoreUnused (made);
    return folder;
}

void report (benchmark::State& state, const ImportedInstrument& record, double peakMb)
{
    state.counters["peak_mb"] = peakMb;
    state.counters["regions"] = (double) record.regions.size();
    if (record.error.isNotEmpty())
        state.SkipWithError (record.error.toRawUTF8());
}

void ImportSfz600Regions (benchmark::State& state)
{
    const auto path = sfzFolder().file ("Big.sfz").getFullPathName();
    Formats formats;
    double peak = 0.0;
    ImportedInstrument record;
    for (auto _ : state)
    {
        const PeakMemory memory;
        record = runImport (path, -1, sfzFolder().dir, formats);
        const auto kit = buildImportedKit (record);
        benchmark::DoNotOptimize (kit.zones.data());
        peak = juce::jmax (peak, memory.risenMb());
    }
    report (state, record, peak);
}

void ImportSoundFont100MB (benchmark::State& state)
{
    const auto path = soundFontFolder().file ("Big.sf2").getFullPathName();
    const auto target = soundFontFolder().dir.getChildFile ("Imported");
    Formats formats;
    double peak = 0.0;
    ImportedInstrument record;
    for (auto _ : state)
    {
        state.PauseTiming();
        target.deleteRecursively();
        state.ResumeTiming();
        const PeakMemory memory;
        record = runImport (path, -1, target, formats);
        const auto kit = buildImportedKit (record);
        benchmark::DoNotOptimize (kit.zones.data());
        peak = juce::jmax (peak, memory.risenMb());
    }
    state.counters["file_mb"] = (double) juce::File (path).getSize() / (1024.0 * 1024.0);
    report (state, record, peak);
}
} // namespace

BENCHMARK (ImportSfz600Regions)->Unit (benchmark::kMillisecond);
BENCHMARK (ImportSoundFont100MB)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace qv::sampler::importer
