// What the loader's opener costs against JUCE's WAV and AIFF readers alone, on the same file: a
// 3-second stereo 24-bit sound at 48 kHz with a loop, cues, labels and (WAV) broadcast text, as
// samplers and editors write them, opened and read whole. The opener walks every chunk first and
// hands the reader a view of the file; the peer row is the reader given the file itself. The same
// for the same sound as FLAC and as Ogg Vorbis, opened and read whole (the loader, an audition) and
// opened alone (the browser's probe, an import's check): the opener decodes a FLAC file's last
// frames and has the Vorbis library look for an Ogg file's links before JUCE's reader is given it.

#include "sampler/dsp/Loader.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace qv::sampler
{
namespace
{
juce::AudioBuffer<float> tone()
{
    juce::AudioBuffer<float> audio (2, 3 * 48000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (c, i, 0.5f * (float) std::sin (i * (c == 0 ? 0.0143 : 0.0291)));
    return audio;
}

/** The loop (in the keys each format's reader gives), four cues and their labels. */
juce::StringPairArray loopAndCues (bool aiff)
{
    juce::StringPairArray meta;
    meta.set ("MidiUnityNote", "64");
    meta.set ("NumSampleLoops", "1");
    meta.set ("Loop0Type", aiff ? "1" : "0");
    if (aiff)
    {
        // An AIFF's loop runs between two of its markers.
        meta.set ("Loop0StartIdentifier", "2");
        meta.set ("Loop0EndIdentifier", "4");
    }
    else
    {
        meta.set ("Loop0Start", "4800");
        meta.set ("Loop0End", "120000");
    }
    meta.set ("NumCuePoints", "4");
    meta.set ("NumCueLabels", "4");
    for (int i = 0; i < 4; ++i)
    {
        meta.set ("Cue" + juce::String (i) + "Identifier", juce::String (i + 1));
        meta.set ("Cue" + juce::String (i) + "Offset", juce::String (i * 30000));
        meta.set ("CueLabel" + juce::String (i) + "Identifier", juce::String (i + 1));
        meta.set ("CueLabel" + juce::String (i) + "Text", "part " + juce::String (i + 1));
    }
    return meta;
}

/** The tone written by the format's own writer, into a file deleted when the program ends. */
juce::File written (const juce::TemporaryFile& temporary, juce::AudioFormat& format, const juce::StringPairArray& meta)
{
    const auto f = temporary.getFile();
    const auto audio = tone();
    std::unique_ptr<juce::OutputStream> out (f.createOutputStream());
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (out.get(), 48000.0, 2, 24, meta, 0));
    if (writer != nullptr)
    {
        out.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    return f;
}

const juce::File& loopedWav()
{
    static const juce::TemporaryFile temporary (".wav");
    static const auto file = [] {
        auto meta = loopAndCues (false);
        meta.set (juce::WavAudioFormat::bwavDescription, "a looped tone");
        meta.set (juce::WavAudioFormat::bwavOriginator, "bench");
        juce::WavAudioFormat wav;
        return written (temporary, wav, meta);
    }();
    return file;
}

const juce::File& loopedAiff()
{
    static const juce::TemporaryFile temporary (".aif");
    static const auto file = [] {
        juce::AiffAudioFormat aiff;
        return written (temporary, aiff, loopAndCues (true));
    }();
    return file;
}

/** The looped WAV's sound as JUCE's writer for the extension writes it (".flac", ".ogg"). */
juce::File coded (const char* extension)
{
    // Deleted when the program ends.
    static const juce::TemporaryFile flac (".flac"), ogg (".ogg");
    const auto& temporary = juce::String (extension) == ".flac" ? flac : ogg;
    const auto file = temporary.getFile();
    if (file.getSize() == 0)
    {
        juce::AudioFormatManager manager;
        manager.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> wav (manager.createReaderFor (loopedWav()));
        auto* format = manager.findFormatForFileExtension (extension);
        std::unique_ptr<juce::OutputStream> out (file.createOutputStream());
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav != nullptr && format != nullptr ? format->createWriterFor (out.get(), 48000.0, 2, 24, {}, 0) : nullptr);
        if (writer != nullptr)
        {
            out.release();
            writer->writeFromAudioReader (*wav, 0, -1);
        }
    }
    return file;
}

juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats();
    return manager;
}

void readWhole (benchmark::State& state, juce::AudioFormatReader* reader)
{
    if (reader == nullptr)
    {
        state.SkipWithError ("the bench's file did not open");
        return;
    }
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    benchmark::DoNotOptimize (audio.getSample (0, audio.getNumSamples() / 2));
    // Read back beside the times: both rows read the same frames and the same loop, cues, labels
    // and broadcast text, so neither is timed for less work.
    state.counters["frames"] = (double) reader->lengthInSamples;
    state.counters["metadata"] = (double) reader->metadataValues.size();
    const auto loop = samplerChunkOf (reader->metadataValues, (double) reader->lengthInSamples);
    state.counters["loopStart"] = loop.loopStart;
    state.counters["loopEnd"] = loop.loopEnd;
}

void openAndRead (benchmark::State& state, const juce::File& file)
{
    const bool ours = state.range (0) == 1;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (ours ? openSoundFile (formats(), file).release()
                                                              : formats().createReaderFor (file));
        readWhole (state, reader.get());
    }
}

void SoundFileOpenAndRead (benchmark::State& state) { openAndRead (state, loopedWav()); }
void AiffFileOpenAndRead (benchmark::State& state) { openAndRead (state, loopedAiff()); }

/** extension's file through the opener (ours) or JUCE's reader alone, read whole or only opened. */
void CodedSoundFileOpen (benchmark::State& state, const char* extension, bool read)
{
    const auto file = coded (extension);
    if (read)
    {
        openAndRead (state, file);
        return;
    }
    const bool ours = state.range (0) == 1;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (ours ? openSoundFile (formats(), file).release()
                                                              : formats().createReaderFor (file));
        if (reader == nullptr)
            state.SkipWithError ("the bench's file did not open");
        else
            benchmark::DoNotOptimize (reader->lengthInSamples);
    }
}
} // namespace

BENCHMARK (SoundFileOpenAndRead)->ArgName ("ours")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (AiffFileOpenAndRead)->ArgName ("ours")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (CodedSoundFileOpen, flacRead, ".flac", true)->ArgName ("ours")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (CodedSoundFileOpen, oggRead, ".ogg", true)->ArgName ("ours")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (CodedSoundFileOpen, flacOpen, ".flac", false)->ArgName ("ours")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (CodedSoundFileOpen, oggOpen, ".ogg", false)->ArgName ("ours")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace qv::sampler
