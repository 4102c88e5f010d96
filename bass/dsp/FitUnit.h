#pragma once

// Fit to a bass on the side chain: the synthesizer plays as a sub layer under another bass. Below
// a crossover its output is rotated in phase (per note, from a measurement), set in level and
// optionally inverted, so the two sum instead of cancelling. "Fit to my bass" listens to the bass
// alone (its strongest low bands give the crossover and a reference level), then to both played
// together (the in-phase and quadrature correlation with the bass, note by note, gives each note's
// angle; the power ratio gives the level). Eight low bands of both signals and their agreement are
// measured all the time for the editor's fit view.
//
// Threading contract:
// - The audio thread runs process (everything: filters, listening, the fit's results).
// - The editor thread writes only the start and cancel requests (requestStart, requestCancel) and
//   reads the published values below, all atomics. A fit's results (suggestions, per-note angles,
//   counts) are stored before the result counter is raised (release), so a reader that sees the
//   counter change (acquire) reads the finished fit.
// - The message thread calls lockText and setLockText when state is saved and restored; the
//   per-note angles and flags, the default angle and the count are atomics for that reason, and
//   setLockText raises a flag that makes the audio thread recompute its rotation.

#include "bass/dsp/Svf.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace qv::bass
{
/** The layer's parameters for one block. */
struct FitSettings
{
    bool on = false;       // "lyon"
    float under = 80.0f;   // "lyunder", Hz
    float align = 0.0f;    // "lyalign", degrees
    float level = 0.0f;    // "lylevel", dB
    bool flip = false;     // "flip"
};

class FitUnit
{
public:
    static constexpr int bandCount = 8;
    static constexpr float bandHz[bandCount] = { 30.0f, 40.0f, 50.0f, 63.0f, 80.0f, 100.0f, 125.0f, 160.0f };

    enum Status
    {
        idle = 0,
        listeningToBass = 1,
        listeningToBoth = 2,
        finished = 3,
        noBassHeard = 4,
        tooLittleHeard = 5
    };

    FitUnit();

    void prepare (double sampleRate) noexcept;
    /** Clears filters and meters; the status, the results and the per-note angles stay. */
    void reset() noexcept;

    /** One block in place on left (and right, or null for a mono output). side is the side-chain
        mono signal or null; notes is the per-sample note track (-1 before the first note) or
        null. While the layer is off and settled, nothing listens, and nothing has come in on the
        side chain for as long as the meters take to fall silent, the unit rests: it only applies
        the polarity, its meters read silence, and its filters start again from rest. */
    void process (const FitSettings& s, const float* side, float* left, float* right, int n, const int* notes) noexcept;
    /** Whether the last block rested. */
    bool resting() const noexcept { return rests; }

    // Requests from the editor (any thread).
    void requestStart() noexcept;
    void requestCancel() noexcept;
    /** A request waits or a listen runs: the engine must keep rendering. */
    bool needsAudio() const noexcept;

    // Published for the editor.
    std::array<std::atomic<float>, bandCount> bassBandDb, synthBandDb;
    std::atomic<float> bassLowDb { -120.0f }, agreement { 0.0f };
    std::atomic<bool> bothPresent { false };
    std::atomic<int> status { idle };
    std::atomic<float> progress { 0.0f };
    std::atomic<int> resultCount { 0 };
    std::atomic<float> suggestedCrossover { 80.0f }, suggestedAlign { 0.0f }, suggestedLevel { 0.0f };
    std::atomic<bool> suggestedFlip { false }, lowBand { false };
    std::atomic<int> notesWithAngle { 0 }, notesHeard { 0 };
    std::atomic<bool> currentNoteOwnAngle { false };

    float noteAngle (int note) const noexcept { return angles[(size_t) (note & 127)].load(); }
    bool noteHasAngle (int note) const noexcept { return hasAngle[(size_t) (note & 127)].load(); }
    float defaultAngle() const noexcept { return defaultDeg.load(); }

    /** The per-note alignment as the state keeps it ("u=90.0;d=-35.5;40=-20.0,43=12.5"); empty
        when nothing was fitted or set. Message thread. */
    juce::String lockText() const;
    /** Replaces the per-note alignment from such a text. Message thread. */
    void setLockText (const juce::String& text);

private:
    struct Allpass
    {
        double c = 0.0, x1 = 0.0, y1 = 0.0;
        double run (double x) noexcept
        {
            const double y = c * x + x1 - c * y1;
            x1 = x;
            y1 = y;
            return y;
        }
    };
    /** Two chains of four first-order all-passes whose outputs lie about 90 degrees apart. */
    struct PhaseSplit
    {
        std::array<Allpass, 4> a, b;
        void run (float x, float& inPhase, float& quadrature) noexcept;
        void clear() noexcept;
    };
    struct BandPair
    {
        SvfFilter first, second;
        void design (double rate, double f) noexcept;
        float run (float x) noexcept { return second.unityBand (first.unityBand (x)); }
        void clear() noexcept { first.clear(), second.clear(); }
    };
    /** The meters' low band: 25 Hz high-pass, then a 4th-order Butterworth low-pass at 150 Hz. */
    struct LowBand
    {
        SvfFilter highPass, low1, low2;
        float run (float x) noexcept { return low2.low (low1.low (highPass.high (x))); }
        void clear() noexcept { highPass.clear(), low1.clear(), low2.clear(); }
    };

    bool mayRest (const FitSettings& s, const float* side, int n) const noexcept;
    void rest (const FitSettings& s, float* left, float* right, int n, const int* notes) noexcept;
    void clearFiltersAndMeters() noexcept;
    void startListening() noexcept;
    void listenSample (float bass, float synthLow, float inPhase, float quadrature, int note) noexcept;
    void finishBassPhase() noexcept;
    void finishNotesPhase() noexcept;
    void aimRotation (int note) noexcept;

    double rate = 48000.0;
    std::atomic<bool> startRequest { false }, cancelRequest { false }, recompute { false };

    // Per-note alignment.
    std::array<std::atomic<float>, 128> angles;
    std::array<std::atomic<bool>, 128> hasAngle;
    std::atomic<float> defaultDeg { 0.0f };

    // Layer.
    SvfFilter layerLow[2][2];
    PhaseSplit split[2];
    float crossover = 80.0f, align = 0.0f, level = 0.0f, fitFade = 0.0f, polarity = 1.0f;
    float targetCos = 1.0f, targetSin = 0.0f, rotCos = 1.0f, rotSin = 0.0f;
    int lastNote = -1;
    bool jumpSettings = true, jumpRotation = true, rests = false;

    // Meters.
    std::array<BandPair, bandCount> bassBands, synthBands;
    LowBand bassLow, synthLow;
    std::array<float, bandCount> bassMs400 {}, synthMs400 {}, productMs600 {}, synthMs600 {}, bassMs600 {};
    float bassLowMs = 0.0f, synthLowMs = 0.0f;

    // Listening.
    int mode = 0; // 0 idle, 1 the bass alone, 2 both together
    double activeSeconds = 0.0, elapsedSeconds = 0.0;
    std::array<BandPair, bandCount> listenBands;
    std::array<double, bandCount> bandEnergy {};
    float chosenCrossover = 80.0f, referenceDb = 0.0f;
    double inPhaseSum = 0.0, quadratureSum = 0.0, synthPowerSum = 0.0;
    std::array<double, 128> noteInPhase {}, noteQuadrature {}, noteSeconds {};
    double lastNewNoteAt = 0.0;
    int heardCount = 0;
};
} // namespace qv::bass
