// The sampler's other instrument readers: any bytes as a Decent Sampler preset, an MPC program,
// an Ableton preset (packed here, or as the packed file itself), a Bitwig archive and a Logic
// instrument, each read as an import reads it, beside a tone for the samples they name. Every
// record keeps its ranges and the path rule, and an archive writes nothing outside its import
// folder and makes no link.

#include "fuzz/entries/readers/ImportChecks.h"
#include "fuzz/entries/readers/Readers.h"
#include "fuzz/entries/readers/Scratch.h"

#include "sampler/import/Ableton.h"
#include "sampler/import/Bitwig.h"
#include "sampler/import/DecentSampler.h"
#include "sampler/import/Exs.h"
#include "sampler/import/Mpc.h"
#include "sampler/import/SampleCheck.h"
#include "sampler/import/Source.h"
#include "sampler/import/tests/FormatFiles.h"

namespace qv::fuzz
{
namespace
{
/** One folder for the process, holding a tone for the samples an instrument names: the readers
    that write nothing need no fresh folder per input, and making one would cost most of a run. */
const juce::File& place()
{
    static const Scratch scratch ("instruments");
    static const bool written = writeBytes (scratch.dir.getChildFile ("a.wav"), toneWav().data(), toneWav().size())
                                && writeBytes (scratch.dir.getChildFile ("sub/a.wav"), toneWav().data(), toneWav().size());
    juce::ignoreUnused (written);
    return scratch.dir;
}

/** The record after the sample check, as the import worker finishes it. */
std::string checked (sampler::importer::ImportedInstrument&& record)
{
    if (record.error.isEmpty() && ! record.regions.empty())
        sampler::importer::checkSamples (record, importFormats());
    return checkRecord (record);
}
} // namespace

std::string tembrixDecentSampler (const std::uint8_t* data, std::size_t size)
{
    const auto path = place().getChildFile ("inst.dspreset").getFullPathName();
    return checked (sampler::importer::readDecentSampler (path, sampler::importer::textOf (data, size)));
}

std::string tembrixMpc (const std::uint8_t* data, std::size_t size)
{
    const auto path = place().getChildFile ("inst.xpm").getFullPathName();
    return checked (sampler::importer::readMpcProgram (path, sampler::importer::textOf (data, size)));
}

std::string tembrixAbleton (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return {};
    // The first byte picks the form: an even one packs the rest as the preset's text, so that
    // mutations reach the document; an odd one hands the rest over as the packed file itself.
    const auto file = place().getChildFile ("inst.adg");
    if ((data[0] & 1) == 0)
        sampler::importfiles::gzipped (file, data + 1, size - 1);
    else if (! writeBytes (file, data + 1, size - 1))
        return "the preset could not be written";
    return checked (sampler::importer::readAbletonPreset (file.getFullPathName()));
}

std::string tembrixBitwig (const std::uint8_t* data, std::size_t size)
{
    const Scratch scratch ("bitwig");
    const auto file = scratch.dir.getChildFile ("inst.multisample");
    if (! writeBytes (file, data, size))
        return "the archive could not be written";
    const auto folder = scratch.dir.getChildFile ("Imported");
    // Its tones are a few kilobytes: a budget far below the import's keeps a mutated bomb from
    // spending each run writing megabytes, and still reaches the budget's own refusals.
    sampler::importer::WriteLimits limits;
    limits.bytes = 256 << 10;
    auto record = sampler::importer::readBitwigMultisample (file.getFullPathName(), folder, nullptr, limits);
    if (record.error.isEmpty() && ! record.regions.empty())
        sampler::importer::checkSamples (record, importFormats());
    if (auto fault = checkRecord (record); ! fault.empty())
        return fault;
    return checkWritten (scratch.dir, folder);
}

std::string tembrixExs (const std::uint8_t* data, std::size_t size)
{
    // The folders stay as they are from input to input, so their index may stay too.
    static const bool libraries = []
    {
        sampler::importer::setExsLibraryFolders ({ place().getChildFile ("library") });
        return true;
    }();
    juce::ignoreUnused (libraries);
    const auto file = place().getChildFile ("inst/inst.exs");
    if (! writeBytes (file, data, size))
        return "the instrument could not be written";
    return checked (sampler::importer::readLogicExs (file.getFullPathName()));
}

std::vector<Seed> instrumentSeeds (const std::string& target)
{
    using namespace sampler;
    formatfiles::Folder folder;
    auto bytes = [] (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    };
    if (target == "tembrix_dspreset")
        return { { "tone.dspreset", bytes (formatfiles::decentSampler (folder)) },
                 { "inherits.dspreset", bytes (importfiles::text (folder, "b.dspreset",
                                                                  "<DecentSampler><groups volume=\"0.5\" seqMode=\"random\"><group tags=\"hat\" loopStart=\"1\" "
                                                                  "loopEnd=\"90\"><sample path=\"a.wav\" loVel=\"0\" hiVel=\"64\" volume=\"-6dB\" "
                                                                  "silencedByTags=\"hat\" glide=\"1\"/><sample path=\"..\\a.wav\" trigger=\"release\" "
                                                                  "attack=\"0.1\" sustain=\"0.5\"/></group></groups><effects/><ui/></DecentSampler>")) } };
    if (target == "tembrix_mpc")
        return { { "keygroups.xpm", bytes (formatfiles::mpcProgram (folder)) }, { "pads.xpm", bytes (formatfiles::mpcProgram (folder, true)) },
                 { "layers.xpm", bytes (importfiles::text (folder, "c.xpm",
                                                           "<MPCVObject><Program type=\"Drum\"><Instruments><Instrument number=\"36\"><MuteGroup>2</MuteGroup>"
                                                           "<FilterType>1</FilterType><Layers><Layer><SampleName>x</SampleName><SampleFile>Samples\\a.wav</SampleFile>"
                                                           "<VelStart>0</VelStart><VelEnd>64</VelEnd></Layer><Layer><SampleName>a</SampleName><Active>False</Active>"
                                                           "</Layer></Layers></Instrument><Instrument><Layers><Layer><SampleName>a</SampleName></Layer></Layers>"
                                                           "</Instrument></Instruments></Program></MPCVObject>")) } };
    if (target == "tembrix_ableton")
    {
        auto packed = [] (char form, const juce::String& text)
        {
            juce::MemoryBlock m (&form, 1);
            m.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
            return m;
        };
        const juce::String rack ("<Ableton><Rack><MultiSamplePart><KeyRange><Min Value=\"60\"/><Max Value=\"72\"/></KeyRange>"
                                 "<VelocityRange><Min Value=\"0\"/></VelocityRange><RootKey Value=\"57\"/><Volume Value=\"0.5\"/>"
                                 "<SustainLoop><Mode Value=\"2\"/><Start Value=\"10\"/><End Value=\"90\"/></SustainLoop><IsWarped Value=\"true\"/>"
                                 "<SampleRef><FileRef><RelativePath><RelativePathElement Dir=\"sub\"/></RelativePath><Name Value=\"a.wav\"/>"
                                 "</FileRef></SampleRef></MultiSamplePart><MultiSamplePart><SampleRef><FileRef><Path Value=\"/x/a.wav\"/>"
                                 "<Name Value=\"a.wav\"/></FileRef></SampleRef></MultiSamplePart></Rack></Ableton>");
        auto file = bytes (formatfiles::abletonPreset (folder));
        juce::MemoryBlock asFile ("\1", 1);
        asFile.append (file.getData(), file.getSize());
        return { { "rack-text.adg", packed (0, rack) }, { "packed-file.adg", asFile } };
    }
    if (target == "tembrix_bitwig")
    {
        const auto tone = juce::MemoryBlock (toneWav().data(), toneWav().size());
        const auto map = zipwriter::textBlock ("<multisample name=\"M\"><sample file=\"a.wav\" gain=\"-3\" tune=\"0.5\" zone-logic=\"round-robin\">"
                                               "<key root=\"57\" low=\"60\" high=\"72\" track=\"0\"/><velocity low=\"0\" high=\"90\"/>"
                                               "<loop mode=\"ping-pong\" start=\"1\" stop=\"90\"/></sample><sample file=\"sub\\b.wav\"/>"
                                               "<sample file=\"../c.wav\"/></multisample>");
        return { { "stored.multisample", zipwriter::build ({ { "multisample.xml", map }, { "a.wav", tone }, { "sub/b.wav", tone },
                                                             { "link.wav", zipwriter::textBlock ("/etc"), true } }) } };
    }
    if (target == "tembrix_exs")
    {
        using namespace exsbuild;
        Builder b;
        b.header ("Seed");
        b.group ({ -3, 10, 1, 100, 0, 2, 0 });
        b.group ({ 0, 0, 0, 0, -1, 6, 2 });
        b.group ({ 0, 0, 0, 0, -1, 1, 0 });
        for (int g = 0; g < 3; ++g)
        {
            ZoneFields z;
            z.group = g;
            z.keyLo = 48;
            z.keyHi = 72;
            z.loopOptions = 1;
            z.loopEnd = 500;
            b.zone (z);
        }
        b.sample ("a.wav", "/Volumes/Old", "a.wav");
        b.sample ("gone.wav", "", "");
        b.parameters();
        auto little = b;
        little.bigEndian = false;
        little.magic = "JBOS";
        little.bytes.clear();
        little.header ("Seed");
        little.zone ({});
        little.chunk (3, "a.wav", Bytes (100, 0), 0x12340000u);
        const auto block = [] (const Builder& x) { return juce::MemoryBlock (x.bytes.data(), x.bytes.size()); };
        return { { "groups.exs", block (b) }, { "masked.exs", block (little) } };
    }
    return {};
}
} // namespace qv::fuzz
