#pragma once

// The ducking engine: dips the bass (main bus, in place) whenever the kick's low end (side chain)
// sounds, on the whole bass or only below the split, measures the balance it hears and runs the
// learn and match steps.
//
// Threading contract:
// - Audio thread: process() and idle(). prepare() runs while the host is not processing. Nothing
//   here allocates, locks or waits after prepare().
// - Message thread writes startRequest / stopRequest (taken by exchange at the next block) and
//   takes the learned reference (referenceReady by exchange, then the numbers) and the edits a
//   match asks for (trimEdit, depthEdit: see DeferredEdit).
// - Everything else the message thread reads is a 32-bit atomic published here: the 480 history
//   cells (whose five fields are stored one after another, so a reader may meet a cell half
//   updated), meters, flags, measurements and the listening report (a status code and its two
//   numbers; the text is made on the message thread, see statusText).

#include "ducker/dsp/SignalBlocks.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace qv::ducker
{
/** The parameters as the engine reads them, once per block (plain values). */
struct EngineParams
{
    float trimDb = 0.0f;
    float delayMs = 0.0f;
    float depthDb = 8.0f;
    float lengthMs = 150.0f;
    bool lowsOnly = true;
    float splitHz = 120.0f;
    float gapTarget = 8.0f;
    float dipTarget = -6.0f;
};

/** What the host's play head said for this block. */
struct Transport
{
    double bpm = 120.0;           // already clamped to 20 .. 400
    double beatsPerBar = 4.0;
    bool musical = false;         // playing, with a position in quarter notes
    double ppq = 0.0;             // at the block's first sample
};

/** One history cell: low-band peaks (linear), the lowest applied gain (dB) and when it was written. */
struct BarCell
{
    std::atomic<float> kick { 0.0f }, bassIn { 0.0f }, bassOut { 0.0f }, gainDb { 0.0f };
    std::atomic<juce::uint32> stamp { 0 };
};

/** A parameter change the audio thread wants and the message thread carries out with host
    notification. Until it is taken the audio side keeps using the posted value, so a match pass
    hears its own adjustment at once. */
struct DeferredEdit
{
    std::atomic<float> value { 0.0f };
    std::atomic<juce::uint32> posted { 0 }, taken { 0 };

    void post (float v) noexcept
    {
        value.store (v);
        posted.fetch_add (1);
    }
    bool pending() const noexcept { return posted.load() != taken.load(); }
    /** Message thread: the value to apply when one is pending; call done (serial) after applying. */
    bool take (float& v, juce::uint32& serial) const noexcept
    {
        serial = posted.load();
        if (serial == taken.load())
            return false;
        v = value.load();
        return true;
    }
    void done (juce::uint32 serial) noexcept { taken.store (serial); }
};

/** What a listening run reports; the text is made on the message thread. */
enum class ListenStatus : int
{
    none = 0,
    stopped,
    learned,
    learnNoBoth,
    learnNoHits,
    matched,
    asCloseAsItGets,
    matchNoPlay,
    matchNoHits
};

juce::String statusText (ListenStatus code, float gap, float dip);

class DuckEngine
{
public:
    static constexpr int numCells = 480;

    DuckEngine();

    /** Everything that depends on the rate; ramps start at p without gliding. Allocates. */
    void prepare (double sampleRate, const EngineParams& p);

    /** 140 x lround (rate / 6000) samples (at least 140). */
    int latency() const noexcept { return latencySamples; }
    int lookahead() const noexcept { return lookaheadSamples; }
    double sampleRate() const noexcept { return sr; }

    /** One block: main channels (at most two, processed in place), side chain (0 to 2 channels),
        sampleOffset the block's first sample relative to where the transport was read. */
    void process (float* const* main, int numMain, const float* const* side, int numSide, int n,
                  EngineParams p, const Transport& transport, int sampleOffset = 0) noexcept;

    /** A block the processor skipped on silence: the views keep in step. */
    void idle (int n) noexcept;

    /** No run, no request, the dip at 0 dB and every ramp resting on these parameters. */
    bool atRest (const EngineParams& p) const noexcept;

    /** Parameters with the pending match edits in place of trim and depth. */
    EngineParams withPendingEdits (EngineParams p) const noexcept;

    // Requests from the message thread.
    std::atomic<int> startRequest { 0 }; // 1 learn, 2 match
    std::atomic<int> stopRequest { 0 };

    // Published for the message thread.
    std::array<BarCell, numCells> barCells;
    std::atomic<int> lastCell { -1 };
    std::atomic<bool> barMode { false };
    std::atomic<float> beatsPerBar { 4.0f };
    std::atomic<bool> kickSeen { false }, bassSeen { false }, measuresValid { false };
    std::atomic<float> measuredGap { 0.0f }, measuredDip { 0.0f };
    std::atomic<float> kickHzEstimate { 0.0f }, bassHzEstimate { 0.0f };
    std::atomic<float> duckMeter { 0.0f };
    std::atomic<float> deepestDip { 0.0f };

    std::atomic<int> listenKind { 0 }, listenState { 0 };
    std::atomic<float> listenProgress { 0.0f }, listenSeconds { 0.0f };
    std::atomic<int> statusCode { 0 };
    std::atomic<float> statusGap { 0.0f }, statusDip { 0.0f };

    // The last learned reference: the numbers are stored before referenceReady is raised.
    std::atomic<float> learnedGap { 8.0f }, learnedDip { -6.0f }, learnedLength { 150.0f };
    std::atomic<float> learnedKickHz { 0.0f }, learnedBassHz { 0.0f };
    std::atomic<bool> referenceReady { false };

    DeferredEdit trimEdit, depthEdit;

    int listeningMode() const noexcept { return listenMode; }

    // For tests of the measuring side.
    const PeakHistory& kickPeaks() const noexcept { return kickHistory; }
    const PeakHistory& bassPeaks() const noexcept { return bassHistory; }
    const LevelStats& running() const noexcept { return runningStats; }
    float duckLevelDb() const noexcept { return duckDb; }

private:
    struct Ramp
    {
        float current = 0.0f, target = 0.0f, step = 0.0f;
        int left = 0, length = 0;

        void setNow (float v) noexcept
        {
            current = target = v;
            left = 0;
        }
        void setTarget (float v) noexcept;
        float next() noexcept
        {
            if (left > 0)
                current = --left == 0 ? target : current + step;
            return current;
        }
        bool ramping() const noexcept { return left > 0; }
    };

    struct KickLength
    {
        double counter = 0.0, peakTime = 0.0, lengthSumMs = 0.0;
        float fast = 0.0f, slow = 0.0f, peak = 0.0f;
        float fastCoeff = 0.0f, slowCoeff = 0.0f;
        bool armed = true, inKick = false;
        int kicks = 0;
        double rate = 48000.0;

        void clear() noexcept;
        void push (float s) noexcept;
    };

    struct PitchTracker
    {
        double rate = 48000.0, sinceCrossing = 1.0e9, periodSum = 0.0;
        float previous = 0.0f, estimate = 0.0f, envelope = 0.0f, envCoeff = 0.0f;
        int count = 0;
        bool previousGate = false;

        void setUp (double sampleRate) noexcept;
        void push (float s, float gateLevel) noexcept;
    };

    static float dbToGain (float db) noexcept;
    void takeRequests (EngineParams& p) noexcept;
    void advanceListening (int n, const EngineParams& p) noexcept;
    void endListening (int state, ListenStatus code, float gap, float dip) noexcept;
    void fail (ListenStatus code) noexcept { endListening (3, code, 0.0f, 0.0f); }
    void publishCell (int index) noexcept;
    void postEdit (DeferredEdit& edit, float value, float lo, float hi, float& local) noexcept;

    double sr = 48000.0;
    int latencySamples = 1120;
    int lookaheadSamples = 96;

    // Bass path.
    Ramp trimRamp, delayRamp, lowsRamp;
    std::vector<float> bassDelay[2];
    int bassDelayLength = 968, bassDelayWrite = 0;
    FirLows lows[2];
    std::vector<float> dryLine[2];
    int dryWrite = 0;

    // Kick path.
    LowPass4 kickLow, bassInLow, bassOutLow;
    std::vector<float> windowValues;
    std::vector<std::int64_t> windowStamps;
    int windowLength = 768, windowHead = 0, windowSize = 0;
    std::int64_t windowCounter = 0;
    float kickEnvelope = 0.0f;
    float duckDb = 0.0f;
    std::vector<float> duckLine;
    int duckIndex = 0;

    // Analysis.
    std::vector<float> alignKick, alignBass;
    int alignIndex = 0;
    PeakHistory kickHistory, bassHistory;
    LevelStats runningStats, listenStats;
    KickLength kickLength;
    PitchTracker kickPitch, bassPitch;
    float historyCoeff = 0.0f;
    float envKick = 0.0f, envBassIn = 0.0f, envBassOut = 0.0f;
    float cellKick = 0.0f, cellBassIn = 0.0f, cellBassOut = 0.0f, cellGain = 0.0f;
    int openCell = -1;
    double freeCounter = 0.0;
    double samplesSinceKick = 1.0e12;

    // Listening.
    int listenMode = 0; // 0 none, 1 learn, 2 match
    double listenedSamples = 0.0;
    std::int64_t idleSamples = 0;
    double settleSamples = 0.0, bothSamples = 0.0, passSamples = 0.0;
    int matchPasses = 0;
};
} // namespace qv::ducker
