#pragma once

// One decoded sound of the sampler, shared by every zone, voice, render and view that uses it.
//
// Threading contract
// - A Sample is built and analysed by one thread (the loader thread for files, the message thread
//   for the built-in sounds, the renderer for stretched copies) before anyone else sees it.
// - Once it is handed out (a loader result, a zone, a snapshot) it is never changed again, so
//   every thread reads it without a lock.
// - It is held through std::shared_ptr. The audio thread never lets go of the last reference:
//   the snapshots it retires carry their samples back to the message thread (ZoneList.h).

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace qv::sampler
{
/** A hit found in the sound. */
struct Onset
{
    float seconds = 0.0f;
    float strength = 0.0f; // 0..1, the normalised novelty at the hit
};

struct Sample
{
    juce::AudioBuffer<float> audio; // 1 or 2 channels
    double sampleRate = 48000.0;

    std::vector<float> overview;     // 1024 (min, max) pairs
    std::vector<float> fineOverview; // clamp(frames / 4, 1024, 16384) (min, max) pairs
    std::vector<juce::AudioBuffer<float>> levels; // up to 4 copies, each at half the rate before

    float pitch = -1.0f;      // fractional MIDI note, -1 = none
    float zeroCrossHz = 0.0f; // from the first 200 ms
    int key = -1;             // 0..11 (C..B), -1 = none
    bool minor = false;
    std::vector<Onset> onsets; // in time order

    float bpm = 0.0f;
    float bars = 0.0f; // length in bars of four beats
    bool hasTempo = false; // bpm came from the file's metadata or its name

    int rootFromFile = -1;         // -1 = none
    float centsFromFile = 0.0f;
    double loopStartFromFile = -1.0; // in frames, -1 = none
    double loopEndFromFile = -1.0;

    int getNumFrames() const noexcept { return audio.getNumSamples(); }
    int getNumChannels() const noexcept { return audio.getNumChannels(); }
    double getLengthSeconds() const noexcept
    {
        return sampleRate > 0.0 ? getNumFrames() / sampleRate : 0.0;
    }

    /** The whole analysis, in its order: overviews, half-rate copies, tone, onsets and tempo.
        shouldStop, asked between the steps, abandons it (false is then returned). */
    bool analyse (const std::function<bool()>& shouldStop = {});
    void buildOverviews();
    void buildOverview (std::vector<float>& out, int columns) const;
    /** shouldStop, asked as the copies are made, leaves the copies finished so far. */
    void buildLevels (const std::function<bool()>& shouldStop = {});
    /** Zero crossings, pitch, and the key for sounds of 1.5 s or more. */
    void analyseTone();
    /** Onsets, and tempo and bars unless the sound's maker gave a tempo. */
    void findOnsetsAndTempo();
};

using SamplePtr = std::shared_ptr<Sample>;

/** Why a load gave no sample, or only part of one. */
enum class LoadProblem
{
    none,
    notAFile,
    missing,
    unreadable,
    empty,
    sampleRate,
    channels,
    tooBig,
    notLoaded,
    readFailed,
    cutShort
};

/** The short sentence a user sees for a problem with the file of that name (empty for none). */
juce::String describeLoadProblem (LoadProblem problem, const juce::String& fileName);

/** A loader or renderer result: the path (or render key) asked for and its sample, null when it
    failed. code says why (none on success); the status line is made from it where it is shown.
    problem is the same sentence, for the loader's own reports. */
struct NamedSample
{
    juce::String name;
    SamplePtr sample;
    juce::String problem;
    LoadProblem code = LoadProblem::none;
};

/** A YIN-style period search from 38 Hz to 2 kHz: the pitch as a fractional MIDI note, or -1. */
float detectPitchNote (const std::vector<float>& mono, double sampleRate);

/** The key of a sound from its chroma against the major and minor key profiles; key -1 when no
    key stands out. */
void detectKey (const std::vector<float>& mono, double sampleRate, int& key, bool& minor);

/** Pearson correlation of chroma[(root + i) mod 12] with profile[i]; 0 without variance. */
double keyProfileCorrelation (const std::vector<double>& chroma, const double profile[12], int root);
} // namespace qv::sampler
