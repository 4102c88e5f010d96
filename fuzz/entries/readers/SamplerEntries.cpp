// The sampler's sound-file reader: any bytes as a file of one of the formats a kit or a drop may
// name, decoded and analysed the way the loader thread does it; and any bytes as a FLAC file whose
// metadata blocks may keep a WAV's chunks, read for their root and loop as an import's sample
// check and the loader read them.

#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/readers/Readers.h"

#include "sampler/dsp/FlacChunks.h"
#include "sampler/dsp/Loader.h"
#include "sampler/dsp/tests/SoundFiles.h"

#include <cmath>
#include <functional>
#include <iterator>

namespace qv::fuzz
{
namespace
{
// The first byte picks the extension, so one corpus covers every reader JUCE registers.
constexpr const char* extensions[] = { ".wav", ".aif", ".flac", ".ogg", ".mp3" };

juce::MemoryBlock withExtension (int index, const juce::MemoryBlock& file)
{
    juce::MemoryBlock m;
    const auto selector = (char) index;
    m.append (&selector, 1);
    m.append (file.getData(), file.getSize());
    return m;
}

std::string checkSample (const sampler::NamedSample& r)
{
    if (r.sample == nullptr)
        return r.problem.isEmpty() ? "a file that gave no sound gave no sentence either" : "";
    const auto& s = *r.sample;
    const int frames = s.getNumFrames();
    if (s.getNumChannels() < 1 || s.getNumChannels() > 2 || frames < 1)
        return "a sample of " + std::to_string (s.getNumChannels()) + " channels and " + std::to_string (frames) + " frames";
    if (! (s.sampleRate >= sampler::LoadLimits::minSampleRate && s.sampleRate <= sampler::LoadLimits::maxSampleRate))
        return "a sample at " + std::to_string (s.sampleRate) + " Hz";
    if ((double) frames > s.sampleRate * sampler::LoadLimits::maxSeconds + 1.0
        || (juce::int64) frames * s.getNumChannels() * (juce::int64) sizeof (float) > sampler::LoadLimits::maxAudioBytes)
        return "a sample longer than one load may be: " + std::to_string (frames) + " frames";
    for (int c = 0; c < s.getNumChannels(); ++c)
        for (int i = 0; i < frames; ++i)
            if (! std::isfinite (s.audio.getSample (c, i)))
                return "a frame that is not a finite number reached the sample";
            else if (std::abs (s.audio.getSample (c, i)) > sampler::maxSampleMagnitude)
                return "a frame beyond the loader's bound reached the sample";
    if (! (s.pitch == -1.0f || (s.pitch > 0.0f && s.pitch < 140.0f)))
        return "pitch " + std::to_string (s.pitch);
    if (s.key < -1 || s.key > 11)
        return "key " + std::to_string (s.key);
    if (! std::isfinite (s.bpm) || s.bpm < 0.0f || ! std::isfinite (s.bars) || s.bars < 0.0f || ! std::isfinite (s.zeroCrossHz))
        return "tempo " + std::to_string (s.bpm) + " bpm, " + std::to_string (s.bars) + " bars";
    const double length = s.getLengthSeconds();
    for (size_t i = 0; i < s.onsets.size(); ++i)
        if (! (s.onsets[i].seconds >= 0.0f && s.onsets[i].seconds <= length) || (i > 0 && s.onsets[i].seconds < s.onsets[i - 1].seconds))
            return "onset at " + std::to_string (s.onsets[i].seconds) + " s";
    if (s.loopStartFromFile >= 0.0 && ! (s.loopEndFromFile > s.loopStartFromFile + 16.0 && s.loopEndFromFile <= frames + 1.0))
        return "a loop from the file that does not fit the sound";
    if (s.rootFromFile < -1 || s.rootFromFile > 127)
        return "a root from the file that is no key: " + std::to_string (s.rootFromFile);
    if (s.overview.size() != 2048)
        return "the overview was not built";
    return {};
}

/** The same file made the loader's shared formats and decoded as sampleFile decodes it. */
juce::AudioFormatManager& loaderFormats()
{
    // Made once: registering every format costs more than a small file's decoding.
    static auto* formats = []
    {
        static juce::AudioFormatManager m;
        m.registerBasicFormats();
        return &m;
    }();
    return *formats;
}

std::string decodeAndCheck (const juce::File& file)
{
    // A header that promises more than one piece of audio is decoded for its first piece, then
    // abandoned the way the loader abandons a file when its processor goes away: decoding the
    // minutes a damaged header promises reaches nothing that a short file does not, and took up
    // to two minutes an input. Files of one piece are decoded and analysed whole.
    juce::int64 promised = 0;
    if (const auto reader = sampler::openSoundFile (loaderFormats(), file))
        promised = reader->lengthInSamples;
    int asked = 0;
    std::function<bool()> stopAfterOnePiece;
    if (promised > sampler::decodeFramesPerPiece)
        stopAfterOnePiece = [&asked] { return ++asked > 1; };
    return checkSample (sampler::decodeSampleFile (loaderFormats(), file.getFullPathName(), stopAfterOnePiece));
}
} // namespace

std::string sampleFile (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return {};
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile (juce::String ("fuzzed") + extensions[data[0] % std::size (extensions)]);
    if (size > 1 ? ! file.replaceWithData (data + 1, size - 1) : ! file.create().wasOk())
        return "the sound file could not be written";
    const auto fault = decodeAndCheck (file);
    file.deleteFile();
    return fault;
}

std::string sampleFlacChunks (const std::uint8_t* data, std::size_t size)
{
    // The blocks alone, from any stream: at most one sampler chunk's keys, the stream left where
    // the reader stood.
    juce::MemoryInputStream in (data, size, false);
    const auto middle = (juce::int64) (size / 2);
    in.setPosition (middle);
    const auto values = sampler::flacSamplerMetadata (in);
    if (in.getPosition() != middle)
        return "reading the blocks moved the stream";
    if (values.size() > 15)
        return "more keys than one sampler chunk has: " + std::to_string (values.size());

    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fuzzed.flac");
    if (size > 0 ? ! file.replaceWithData (data, size) : ! file.create().wasOk())
        return "the sound file could not be written";
    // What an import's check of the file takes from it, and the sound the loader makes of it.
    std::string fault;
    if (const auto reader = sampler::openSoundFile (loaderFormats(), file))
    {
        const auto chunk = sampler::samplerChunkOf (reader->metadataValues, (double) reader->lengthInSamples);
        if (chunk.root < -1 || chunk.root > 127)
            fault = "the sample check took a root that is no key: " + std::to_string (chunk.root);
        else if (chunk.loopStart >= 0.0 && ! (chunk.loopEnd > chunk.loopStart + 16.0 && chunk.loopEnd <= (double) reader->lengthInSamples + 1.0))
            fault = "the sample check took a loop that does not fit the file";
    }
    if (fault.empty())
        fault = decodeAndCheck (file);
    file.deleteFile();
    return fault;
}

std::vector<Seed> sampleFlacChunksSeeds()
{
    // FLAC files made from looped WAV files as `flac --keep-foreign-metadata` makes them: the
    // sampler chunk before the audio or after it, two loops, a root alone, and none.
    auto smpl = [] (int root, std::vector<std::pair<int, int>> loops)
    {
        juce::MemoryOutputStream o;
        for (int v : { 0, 0, 83333, root, 0, 0, 0, (int) loops.size(), 0 })
            o.writeInt (v);
        for (size_t i = 0; i < loops.size(); ++i)
            for (int v : { (int) i, 0, loops[i].first, loops[i].second, 0, 0 })
                o.writeInt (v);
        return o.getMemoryBlock();
    };
    struct Kind
    {
        const char* name;
        juce::MemoryBlock chunk;
        bool afterAudio;
    };
    const Kind kinds[] = { { "looped.flac", smpl (62, { { 100, 2000 } }), false },
                           { "loop-after-audio.flac", smpl (57, { { 300, 2300 } }), true },
                           { "two-loops.flac", smpl (64, { { 10, 900 }, { 50, 2399 } }), false },
                           { "root-alone.flac", smpl (69, {}), false },
                           { "no-sampler-chunk.flac", {}, false } };
    std::vector<Seed> seeds;
    for (const auto& k : kinds)
    {
        sampler::testfiles::HandWav wav;
        wav.rate = 12000;
        wav.frames = sampler::testfiles::sineFrames (220.0, 12000.0, 2400);
        if (k.chunk.getSize() > 0)
            (k.afterAudio ? wav.chunksAfterAudio : wav.chunks).push_back ({ "smpl", k.chunk });
        seeds.push_back ({ k.name, sampler::testfiles::flacKeepingChunks (wav.bytes()) });
    }
    return seeds;
}

std::vector<Seed> sampleFileSeeds()
{
    // Small files of every writable format, with the chunks the loader reads: a fifth of a second,
    // for each input costs its decoding and its analysis, which grow with its length.
    std::vector<Seed> seeds;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::AudioBuffer<float> audio (2, 2400);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            audio.setSample (c, i, (i % 600 < 40 ? 0.8f : 0.2f) * (float) std::sin (i * (0.05 + 0.02 * c)));

    struct Kind
    {
        const char* name;
        int extension;
        int bits;
        bool chunks;
    };
    const Kind kinds[] = { { "plain.wav", 0, 16, false }, { "float.wav", 0, 32, false }, { "looped.wav", 0, 24, true },
                           { "plain.aif", 1, 16, false }, { "plain.flac", 2, 16, false } };
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("seeds", "");
    folder.createDirectory();
    for (const auto& k : kinds)
    {
        const auto file = folder.getChildFile (k.name);
        juce::StringPairArray metadata;
        if (k.chunks)
        {
            metadata.set ("MidiUnityNote", "62");
            metadata.set ("NumSampleLoops", "1");
            metadata.set ("Loop0Type", "0");
            metadata.set ("Loop0Start", "100");
            metadata.set ("Loop0End", "2000");
            metadata.set ("acid beats", "4");
            metadata.set ("acid tempo", "120");
        }
        auto* format = formats.findFormatForFileExtension (file.getFileExtension());
        std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
        if (format == nullptr || out == nullptr)
            continue;
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (out.get(), 12000.0, 2, k.bits, metadata, 0));
        if (writer == nullptr)
            continue;
        out.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        writer.reset();
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        seeds.push_back ({ k.name, withExtension (k.extension, bytes) });
    }
    folder.deleteRecursively();
    return seeds;
}
} // namespace qv::fuzz
