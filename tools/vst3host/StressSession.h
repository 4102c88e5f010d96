#pragma once

// The checks' shared machinery: a session holding the plug-in under test (stress checks) and a way
// to play a scripted feed through it on an audio thread and judge what comes out (stress and
// state checks).

#include "tools/vst3host/Checks.h"
#include "tools/vst3host/Plugin.h"

#include <functional>
#include <vector>

namespace qv::host
{
class Session
{
public:
    Session (juce::String bundleOrUri, juce::int64 seed) : source (std::move (bundleOrUri)), random (seed) {}

    bool load (juce::String& error);
    /** Another instance, at 48 kHz in blocks of 512. */
    std::unique_ptr<Plugin> loadAnother (juce::String& error);
    Plugin& plugin() { return *main; }

    const juce::String source;
    juce::Random random;

private:
    std::unique_ptr<Plugin> main;
};

enum class Signal
{
    noise,    // white noise at -12 dBFS
    silence,
    nan,      // quiet NaN on every input channel
    denormal, // subnormal values of alternating sign
    loud      // white noise at +24 dBFS
};

struct Feed
{
    double seconds = 0.5;
    std::function<int (int block)> blockSize; // empty: the prepared maximum
    Signal signal = Signal::noise;
    double signalSeconds = -1; // after this the input is noise; < 0: the signal throughout
    bool notes = true;         // instruments get a note every 0.25 s
    std::function<void (int block)> beforeBlock; // runs on the audio thread before each block
    double judgeFrom = 0;      // output before this time is not judged for NaN/Inf
    bool rejectSubnormal = false;
    juce::AudioBuffer<float>* input = nullptr;  // when set: receives the main input that was fed
    juce::AudioBuffer<float>* output = nullptr; // when set: receives the output
};

/** Plays the feed on an audio thread (or the calling thread); empty when all was well, else the
    first problem: non-finite or subnormal output, allocations or locks in processBlock. */
juce::String play (Plugin&, const Feed&, juce::int64 seed, bool onAudioThread = true);

struct StressCheck
{
    const char* name;
    std::function<CheckResult (Session&)> run;
};
const std::vector<StressCheck>& stressChecks();
} // namespace qv::host
