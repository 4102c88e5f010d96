#include "sampler/dsp/Loader.h"

#include "platform/PlainFiles.h"
#include "sampler/dsp/AiffChunks.h"
#include "sampler/dsp/FileView.h"
#include "sampler/dsp/FlacChunks.h"
#include "sampler/dsp/FlacFrames.h"
#include "sampler/dsp/OggLinks.h"
#include "sampler/dsp/WaveChunks.h"

#include <algorithm>
#include <cmath>
#include <regex>

namespace qv::sampler
{
namespace
{
double numberOr (const juce::StringPairArray& metadata, const char* key, double fallback)
{
    return metadata.containsKey (key) ? metadata[key].getDoubleValue() : fallback;
}

int integerOr (const juce::StringPairArray& metadata, const char* key, int fallback)
{
    return metadata.containsKey (key) ? metadata[key].getIntValue() : fallback;
}

juce::String fileNameOf (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
}

/** Formats whose data is stored plain, so that the length a header claims can be held against
    the size of the file. */
bool isPlainPcm (const juce::AudioFormatReader& reader)
{
    return (reader.getFormatName() == "WAV file" || reader.getFormatName() == "AIFF file")
           && reader.bitsPerSample > 0;
}
/** The most frames a FLAC file of that many bytes can hold: after its marker and stream info
    (42 bytes), each frame of at most 65535 takes at least its header (6 bytes), a subframe of a
    byte or more per channel and its closing CRC-16 (2 bytes). */
juce::int64 flacFramesAtMost (juce::int64 fileBytes, unsigned int channels)
{
    constexpr juce::int64 headerBytes = 42, maxBlockFrames = 65535;
    const juce::int64 minFrameBytes = 8 + (juce::int64) juce::jmax (1u, channels);
    const auto audioBytes = juce::jmax ((juce::int64) 0, fileBytes - headerBytes);
    return (audioBytes + minFrameBytes - 1) / minFrameBytes * maxBlockFrames;
}

/** Whether one of the formats that take the file by its extension is JUCE's Ogg Vorbis one. */
bool offeredToOgg (juce::AudioFormatManager& formats, const juce::File& file)
{
    for (auto* format : formats)
        if (dynamic_cast<juce::OggVorbisAudioFormat*> (format) != nullptr && format->canHandleFile (file))
            return true;
    return false;
}

std::unique_ptr<juce::AudioFormatReader> refuse (LoadProblem* problem, LoadProblem why)
{
    if (problem != nullptr)
        *problem = why;
    return {};
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openSoundFile (juce::AudioFormatManager& formats, const juce::File& file,
                                                        LoadProblem* problem)
{
    return openSoundStream (formats, file, platform::openPlainFile (file), problem);
}

std::unique_ptr<juce::AudioFormatReader> openSoundStream (juce::AudioFormatManager& formats, const juce::File& file,
                                                          std::unique_ptr<juce::InputStream> in, LoadProblem* problem)
{
    // Whatever is refused below without a word of its own is no sound file we can read.
    if (problem != nullptr)
        *problem = LoadProblem::unreadable;
    // A WAV file is read through the view its chunk walk makes: the reader never meets a
    // metadata chunk that could hold it or the host.
    in = waveForReader (std::move (in));
    // So is an AIFF or AIFF-C file, through its own.
    in = aiffForReader (std::move (in));
    if (in == nullptr)
        return {};
    // A chained Ogg stream reaches the reader as its first link alone: the reader would read a
    // later link of fewer channels past the decoder's buffers.
    if (offeredToOgg (formats, file))
        in = oggForReader (std::move (in));
    if (in == nullptr)
        return {};
    const auto fileBytes = in->getTotalLength();
    // As createReaderFor (File) picks: the formats that take the file's extension, in turn, each
    // given the same opened stream from its start (the one that reads it keeps it).
    std::unique_ptr<juce::AudioFormatReader> reader;
    for (auto* format : formats)
    {
        if (! format->canHandleFile (file))
            continue;
        reader.reset (format->createReaderFor (in.get(), false));
        if (reader != nullptr)
        {
            in.release();
            break;
        }
        in->setPosition (0);
    }
    if (reader == nullptr)
        return {};
    // Floating point in anything but 32 bits is no file's: JUCE's WAV and AIFF readers would read
    // it as integers taken for floats. The codecs' readers give floats whatever width they name
    // (Ogg Vorbis says 16).
    if (isPlainPcm (*reader) && reader->usesFloatingPointData && reader->bitsPerSample != 32)
        return {};
    // JUCE's WAV reader copies nothing for any other width and leaves its buffer as it was.
    if (reader->getFormatName() == "WAV file" && reader->bitsPerSample != 8 && reader->bitsPerSample != 16
        && reader->bitsPerSample != 24 && reader->bitsPerSample != 32)
        return {};
    // JUCE's FLAC reader believes the length its header claims and reads silence for whatever
    // the file does not hold: a claim no file of this size could hold is damage.
    if (reader->getFormatName() == "FLAC file" && reader->lengthInSamples > flacFramesAtMost (fileBytes, reader->numChannels))
        return {};
    // The loader's limits hold on every road. A header claiming a rate of a few hertz would have
    // the audition convert gigabytes; a frame of thousands of channels never reads through JUCE's
    // WAV reader's copy buffer, and JUCE's writer copies a reader of more than 128 channels onto
    // 128 pointers on the stack.
    if (! (reader->sampleRate >= LoadLimits::minSampleRate && reader->sampleRate <= LoadLimits::maxSampleRate))
        return refuse (problem, LoadProblem::sampleRate);
    if (reader->numChannels > (unsigned int) LoadLimits::maxChannels)
        return refuse (problem, LoadProblem::channels);
    // A claim past the frames that are there is read as far as they go, as audio cut short is.
    bool cutShort = false;
    // A WAV's or AIFF's samples are what its view holds of them from their first byte: a large
    // metadata chunk before them is no audio, whatever the file's size.
    if (const auto* view = dynamic_cast<const FileView*> (reader->input); view != nullptr && isPlainPcm (*reader))
    {
        const auto frameBytes = (juce::int64) reader->numChannels * ((reader->bitsPerSample + 7) / 8);
        if (const auto held = frameBytes > 0 ? view->audioHeld() / frameBytes : 0; held < reader->lengthInSamples)
        {
            reader->lengthInSamples = held;
            cutShort = true;
        }
    }
    if (reader->getFormatName() == "FLAC file" && reader->input != nullptr)
        if (const auto held = flacFramesHeld (*reader->input); held >= 0 && held < reader->lengthInSamples)
        {
            reader->lengthInSamples = held;
            cutShort = true;
        }
    // JUCE's FLAC reader gives no metadata: a FLAC made from a looped WAV keeps its loop in the
    // WAV's own chunk, read here into the keys a WAV reader gives.
    if (reader->getFormatName() == "FLAC file" && reader->input != nullptr)
        reader->metadataValues.addArray (flacSamplerMetadata (*reader->input));
    if (problem != nullptr)
        *problem = cutShort ? LoadProblem::cutShort : LoadProblem::none;
    return reader;
}

juce::int64 loadableFrames (const juce::AudioFormatReader& reader)
{
    const int channels = reader.numChannels >= 2 ? 2 : 1;
    const auto frames = std::min (reader.lengthInSamples, (juce::int64) (reader.sampleRate * LoadLimits::maxSeconds));
    return std::min (frames, LoadLimits::maxAudioBytes / ((juce::int64) sizeof (float) * channels));
}

void boundSamples (float* x, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        x[i] = std::isfinite (x[i]) ? juce::jlimit (-maxSampleMagnitude, maxSampleMagnitude, x[i]) : 0.0f;
}

void readTempo (Sample& s, const juce::StringPairArray& metadata, const juce::String& path)
{
    const double d = s.sampleRate > 0.0 ? s.getNumFrames() / s.sampleRate : 0.0;
    const double t = numberOr (metadata, "acid tempo", 0.0);
    int beats = integerOr (metadata, "acid beats", 0);
    if (beats < 1)
        beats = integerOr (metadata, "apple beats", 0);

    if (t >= 30.0 && t <= 400.0)
    {
        s.bpm = (float) t;
        s.bars = beats < 1 ? (float) (t * d / 240.0) : (float) (beats * 0.25);
        s.hasTempo = true;
        return;
    }
    if (beats >= 1 && d > 0.2)
    {
        s.bpm = (float) (beats * 60.0 / d);
        s.bars = (float) (beats * 0.25);
        s.hasTempo = true;
        return;
    }

    const auto name = fileNameOf (path);
    const auto stem = (name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name).toLowerCase();
    static const std::regex pattern (R"((\d{2,3}(\.\d+)?) ?bpm)", std::regex::ECMAScript);
    const std::string text = stem.toStdString();
    std::smatch match;
    if (std::regex_search (text, match, pattern))
    {
        const double v = juce::String (match[1].str()).getDoubleValue();
        if (v >= 50.0 && v <= 250.0)
        {
            s.bpm = (float) v;
            s.bars = (float) (v * d / 240.0);
            s.hasTempo = true;
        }
    }
}

namespace
{
/** The position of the AIFF marker of an identifier, among the cue keys JUCE's AIFF reader gives
    the markers ("Cue<n>Identifier", "Cue<n>Offset"), the first listed where two share it; -1
    when none has it. One pass over the keys: a file may hold thousands of markers, and each
    look-up by key is a pass of its own. */
double markerPosition (const juce::StringPairArray& metadata, int identifier)
{
    const auto& keys = metadata.getAllKeys();
    const auto& values = metadata.getAllValues();
    int first = -1;
    for (int i = 0; i < keys.size(); ++i)
    {
        const auto& key = keys[i];
        if (key.length() < 14 || ! key.startsWith ("Cue") || ! key.endsWith ("Identifier"))
            continue;
        const auto n = key.substring (3, key.length() - 10);
        if (n.containsOnly ("0123456789") && values[i].getIntValue() == identifier && (first < 0 || n.getIntValue() < first))
            first = n.getIntValue();
    }
    return first < 0 ? -1.0 : numberOr (metadata, ("Cue" + juce::String (first) + "Offset").toRawUTF8(), -1.0);
}
} // namespace

SamplerChunk samplerChunkOf (const juce::StringPairArray& metadata, double numFrames)
{
    SamplerChunk chunk;
    // An AIFF's instrument chunk names its sustain loop's markers instead of giving positions.
    const bool aiff = metadata.containsKey ("Loop0StartIdentifier");
    if (metadata.containsKey ("MidiUnityNote"))
    {
        const int v = metadata["MidiUnityNote"].getIntValue();
        const auto fraction = (juce::uint32) metadata["MidiPitchFraction"].getLargeIntValue();
        // JUCE writes a unity note of 60 into every sampler chunk it makes: 60 alone says nothing.
        if (v >= 0 && v <= 127 && (v != 60 || metadata.containsKey ("NumSampleLoops") || fraction != 0))
            chunk.root = v;
        chunk.cents = (float) (fraction * std::pow (2.0, -32.0) * 100.0);
        // Detune is how far a player is to alter the pitch (-50 to 50 cents): the sound lies that
        // far the other way, where a WAV's pitch fraction gives how far it lies up.
        if (const int detune = integerOr (metadata, "Detune", 0); aiff && detune >= -50 && detune <= 50)
            chunk.cents = (float) -detune;
    }
    if (integerOr (metadata, "NumSampleLoops", 0) <= 0)
        return chunk;
    // Play mode 1 loops forward, 2 forward and back; 0 (or any other) plays no loop.
    const int mode = integerOr (metadata, "Loop0Type", 0);
    if (aiff && mode != 1 && mode != 2)
        return chunk;
    const double start = aiff ? markerPosition (metadata, integerOr (metadata, "Loop0StartIdentifier", -1))
                              : numberOr (metadata, "Loop0Start", -1.0);
    const double end = aiff ? markerPosition (metadata, integerOr (metadata, "Loop0EndIdentifier", -1))
                            : numberOr (metadata, "Loop0End", -1.0);
    if (start >= 0.0 && end > start + 16.0 && numFrames + 1.0 >= end)
    {
        chunk.loopStart = start;
        chunk.loopEnd = end;
    }
    return chunk;
}

void readRootAndLoop (Sample& s, const juce::StringPairArray& metadata)
{
    const auto chunk = samplerChunkOf (metadata, (double) s.getNumFrames());
    s.rootFromFile = chunk.root;
    s.centsFromFile = chunk.cents;
    s.loopStartFromFile = chunk.loopStart;
    s.loopEndFromFile = chunk.loopEnd;
}

juce::String describeLoadProblem (LoadProblem problem, const juce::String& name)
{
    switch (problem)
    {
        case LoadProblem::none:       return {};
        case LoadProblem::notAFile:   return name + " is not a file here";
        case LoadProblem::missing:    return name + " is missing";
        case LoadProblem::unreadable: return name + " is not a sound file we can read";
        case LoadProblem::empty:      return name + " holds no sound";
        case LoadProblem::sampleRate: return name + " has a sample rate we cannot play";
        case LoadProblem::channels:   return name + " has more channels than we can read";
        case LoadProblem::tooBig:     return name + " is too big to load";
        case LoadProblem::notLoaded:  return name + " was not loaded";
        case LoadProblem::readFailed: return name + " could not be read";
        case LoadProblem::cutShort:   return name + " is cut short; the part that is there was loaded";
    }
    return {};
}

namespace
{
NamedSample decodeSample (juce::AudioFormatManager& formats, const juce::String& path,
                          const std::function<bool()>& shouldStop)
{
    auto stopped = [&] { return shouldStop && shouldStop(); };
    NamedSample result { path, nullptr, {} };
    if (! juce::File::isAbsolutePath (path))
    {
        result.code = LoadProblem::notAFile;
        return result;
    }
    const juce::File file (path);
    // Opened once: what is judged plain is what is read, whatever is renamed over the path since.
    auto in = platform::openPlainFile (file);
    if (in == nullptr)
    {
        result.code = LoadProblem::missing;
        return result;
    }
    LoadProblem opening = LoadProblem::none;
    auto reader = openSoundStream (formats, file, std::move (in), &opening);
    if (reader == nullptr)
    {
        result.code = opening;
        return result;
    }
    const double rate = reader->sampleRate;
    // A header may promise more than the file holds: keep what is there and say so (the opener
    // has already cut the length to what the file holds).
    const bool cutShort = opening == LoadProblem::cutShort;
    if (reader->lengthInSamples < 1)
    {
        result.code = LoadProblem::empty;
        return result;
    }

    const int channels = reader->numChannels == 0 ? 1 : (reader->numChannels > 2 ? 2 : (int) reader->numChannels);
    const juce::int64 frames = loadableFrames (*reader);

    auto sample = std::make_shared<Sample>();
    sample->sampleRate = rate;
    try
    {
        sample->audio.setSize (channels, (int) frames);
    }
    catch (const std::bad_alloc&)
    {
        result.code = LoadProblem::tooBig;
        return result;
    }
    sample->audio.clear();
    // In pieces, so that a processor going away need not wait for a long file.
    constexpr int piece = decodeFramesPerPiece;
    for (int done = 0; done < (int) frames; done += piece)
    {
        if (stopped())
        {
            result.code = LoadProblem::notLoaded;
            return result;
        }
        const int count = std::min (piece, (int) frames - done);
        if (! reader->read (&sample->audio, done, count, done, true, channels == 2))
        {
            result.code = LoadProblem::readFailed;
            return result;
        }
    }
    // Floating-point files may hold values that are not numbers, or numbers so large that the
    // first gain makes them infinite: either would sound through a voice's every later sample
    // and the effects' memories.
    for (int c = 0; c < channels; ++c)
        boundSamples (sample->audio.getWritePointer (c), (int) frames);

    readTempo (*sample, reader->metadataValues, path);
    readRootAndLoop (*sample, reader->metadataValues);
    reader.reset();
    if (! sample->analyse (shouldStop))
    {
        result.code = LoadProblem::notLoaded;
        return result;
    }

    if (cutShort)
        result.code = LoadProblem::cutShort;
    result.sample = std::move (sample);
    return result;
}
} // namespace

NamedSample decodeSampleFile (juce::AudioFormatManager& formats, const juce::String& path,
                              const std::function<bool()>& shouldStop)
{
    NamedSample result = decodeSample (formats, path, shouldStop);
    result.problem = describeLoadProblem (result.code, fileNameOf (path));
    return result;
}

//==============================================================================
Loader::Loader()
{
    state->formats.registerBasicFormats();
    worker.start ([s = state] (const platform::Worker::Control& control) { run (*s, control); });
}

Loader::~Loader() { worker.stop(); }

void Loader::request (const juce::String& path)
{
    {
        const juce::ScopedLock sl (state->lock);
        if (path == state->current || std::find (state->queue.begin(), state->queue.end(), path) != state->queue.end())
            return;
        state->queue.push_back (path);
    }
    worker.wake();
}

bool Loader::canReadFile (const juce::File& file) const
{
    for (auto* format : state->formats)
        if (format->canHandleFile (file))
            return true;
    return false;
}

std::vector<NamedSample> Loader::takeResults()
{
    const juce::ScopedLock sl (state->lock);
    std::vector<NamedSample> taken;
    taken.swap (state->results);
    return taken;
}

bool Loader::isIdle() const
{
    const juce::ScopedLock sl (state->lock);
    return state->queue.empty() && state->current.isEmpty();
}

juce::String Loader::getCurrentPath() const
{
    const juce::ScopedLock sl (state->lock);
    return state->current;
}

void Loader::run (State& s, const platform::Worker::Control& control)
{
    while (! control.shouldStop())
    {
        juce::String path;
        {
            const juce::ScopedLock sl (s.lock);
            if (! s.queue.empty())
            {
                path = s.queue.front();
                s.queue.pop_front();
                s.current = path;
            }
        }
        if (path.isEmpty())
        {
            control.wait (idleWaitMs);
            continue;
        }

        auto result = decodeSampleFile (s.formats, path, [&control] { return control.shouldStop(); });

        const juce::ScopedLock sl (s.lock);
        s.results.push_back (std::move (result));
        s.current.clear();
    }
}
} // namespace qv::sampler
