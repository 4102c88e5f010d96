#pragma once

// Decoding sound files off the message and audio threads.
//
// Threading contract
// - The loader thread ("Tembrix loader") does all decoding and analysis without a lock. What it
//   touches (the format manager, the queue and the results) is shared with the Loader, so that a
//   thread still held in a read when the Loader goes (a stalled network folder) ends on its own
//   later, on data that is still there (platform::Worker); the thread is never killed.
// - One critical section guards the request queue, the current path and the results. request()
//   and takeResults() (message thread) and the loader thread take it only briefly: to queue, to
//   take the next path, to append a result.
// - The loader never touches zones and never calls the message thread; the processor's timer
//   collects the results. The audio thread never calls anything here.

#include "platform/Worker.h"
#include "sampler/dsp/Sample.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace qv::sampler
{
/** What one load may decode. The audio of one sound is kept within maxAudioBytes (its half-rate
    copies add at most as much again): at 48 kHz stereo that is the whole 300 s, at 192 kHz
    stereo about 175 s. */
struct LoadLimits
{
    static constexpr double maxSeconds = 300.0;
    static constexpr juce::int64 maxAudioBytes = (juce::int64) 256 * 1024 * 1024;
    static constexpr double minSampleRate = 1000.0;
    static constexpr double maxSampleRate = 1536000.0;
    static constexpr int maxChannels = 64; // of which the first two are read
};

/** The largest magnitude a decoded sample keeps. A library's float files may go above full
    scale, but a value near the float limit (3e38) overflows to infinity in the first gain or
    filter it meets and then sounds as NaN through every later sample and effect; +48 dB is far
    above anything meant to be heard. */
constexpr float maxSampleMagnitude = 256.0f;

/** Puts decoded audio in range: values that are not numbers become silence, the rest are held
    within maxSampleMagnitude. */
void boundSamples (float* samples, int count) noexcept;

/** The frames decodeSampleFile reads between two questions whether it should stop. */
constexpr int decodeFramesPerPiece = 1 << 18;

/** A reader for the file, or null when it is no plain file (a pipe or a device would block or
    never end), no format reads it, it is a WAV file whose format or audio cannot be found, its
    sample format is one no file really has (a WAV or AIFF file of floating point in anything
    but 32 bits, which JUCE would read as integers taken for floats), or it is outside the
    loader's limits (LoadLimits: its rate, its channels), which every road a sound comes in by
    keeps through this door. A WAV file is read through the view of it that waveForReader makes,
    and an AIFF or AIFF-C file through aiffForReader's, so that no metadata chunk can hold or
    abort the caller: a damaged one is left out, and the sound reads without it; its length is
    what the file holds of its samples, counted from the first, where its header claims more. A
    chained Ogg
    Vorbis file is read as its first link (oggForReader). A FLAC file's kept sampler chunk, or
    kept AIFF instrument chunk and markers (flacSamplerMetadata), is in the reader's metadata,
    under the keys a WAV or AIFF file's is, and its length is what its frames hold
    (flacFramesHeld) where its header claims more.
    problem, when given, says why a file was refused (unreadable, sampleRate, channels), or
    cutShort for a reader that reads less than the file's header claims; none otherwise. */
std::unique_ptr<juce::AudioFormatReader> openSoundFile (juce::AudioFormatManager&, const juce::File&,
                                                        LoadProblem* problem = nullptr);

/** openSoundFile over a stream already opened on the file (platform::openPlainFile): the file
    gives the format by its extension, the stream everything that is read. */
std::unique_ptr<juce::AudioFormatReader> openSoundStream (juce::AudioFormatManager&, const juce::File&,
                                                          std::unique_ptr<juce::InputStream>, LoadProblem* problem = nullptr);

/** The frames of the reader's sound one load keeps (LoadLimits: its seconds and its bytes, of the
    two channels read). */
juce::int64 loadableFrames (const juce::AudioFormatReader& reader);

/** The tempo a file's metadata or name gives: acid tempo and beats, Apple loop beats, then
    "<number> bpm" in the file name. Sets bpm, bars and hasTempo; leaves them when none is found. */
void readTempo (Sample& sample, const juce::StringPairArray& metadata, const juce::String& path);

/** The root note, pitch fraction and first loop that a file's metadata stores (samplerChunkOf),
    taken into the sample. */
void readRootAndLoop (Sample& sample, const juce::StringPairArray& metadata);

/** Decodes and analyses one file: {path, sample} or {path, null, why}. A file cut short keeps the
    part that is there, with a note in problem. shouldStop, asked between pieces of the work,
    abandons the file. Never throws. */
NamedSample decodeSampleFile (juce::AudioFormatManager& formats, const juce::String& path,
                              const std::function<bool()>& shouldStop = {});

class Loader
{
public:
    Loader();
    ~Loader();

    /** Message thread. Queues a path unless it is queued or being decoded; returns at once. */
    void request (const juce::String& path);

    /** Whether a registered format takes the file (JUCE decides by its extension). */
    bool canReadFile (const juce::File& file) const;
    /** The patterns of every registered format ("*.wav;*.aif;..."), for file lists and browsers. */
    juce::String wildcard() const { return state->formats.getWildcardForAllFormats(); }

    /** Message thread: every result since the last call, in the order they were finished. */
    std::vector<NamedSample> takeResults();

    /** Nothing queued and nothing being decoded (results may still wait to be taken). */
    bool isIdle() const;

    /** The path being decoded, empty when idle. */
    juce::String getCurrentPath() const;

    /** The critical section of the queue and the results, for a caller that must take several
        steps under it. */
    juce::CriticalSection& getLock() noexcept { return state->lock; }

    static constexpr int stopTimeoutMs = 4000;
    static constexpr int idleWaitMs = 200;

private:
    struct State
    {
        juce::AudioFormatManager formats;
        juce::CriticalSection lock;
        std::deque<juce::String> queue;
        juce::String current;
        std::vector<NamedSample> results;
    };
    static void run (State& state, const platform::Worker::Control& control);

    std::shared_ptr<State> state { std::make_shared<State>() };
    platform::Worker worker { "Tembrix loader", stopTimeoutMs };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Loader)
};
/** The root and first loop a sound file's sampler chunk gives, or an AIFF's instrument chunk
    and the markers its sustain loop names (JUCE's metadata of the file): what the loader takes
    into a sample and what an import's check of the same file reads. */
struct SamplerChunk
{
    int root = -1;          // -1: none the file says
    float cents = 0.0f;
    double loopStart = -1.0, loopEnd = -1.0; // -1: no loop the sampler can play
};
SamplerChunk samplerChunkOf (const juce::StringPairArray& metadata, double numFrames);
} // namespace qv::sampler
