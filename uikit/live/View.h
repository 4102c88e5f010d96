#pragma once

// live::View, the "see it" view: what the sound is doing right now, drawn from the processor's
// output ring (and, where a product publishes one, its input ring, drawn grey behind the output).
//
// Threading: message thread only. The audio thread writes the rings without a lock; pull() reads
// the output ring's write index once per call and then only the samples behind it (for the spectra
// the 4096 before it), so a sample overwritten meanwhile shows at worst as a glitch in one frame.
// The view owns no thread and no timer: the owner calls pull() from its timer, then repaints.
//
// Owner's order: construct with the rings, set mode, title and the other settings, set each
// ring's `enabled` flag while the view is shown (clear it when hidden or destroyed), call
// clearTraces() every time the view is shown, and on every tick pull() then repaint().

#include "framework/audio/Ring.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace qv::live
{
class View : public juce::Component
{
public:
    enum Mode
    {
        Levels = 0,   // peak level over the last levelSeconds
        Scope = 1,    // the waveform, triggered, input and output aligned and level matched
        Hits = 2,     // the last hit and the one before
        Spectrum = 3, // 2048-bin spectrum on a log axis
        Shaved = 4,   // decibels taken off the peaks
        Waterfall = 5 // the last 40 spectra, newest in front
    };

    static constexpr int levelColumns = 288;
    static constexpr int hitColumns = 288;
    static constexpr int shavedBars = 120;
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder; // 4096
    static constexpr int bins = fftSize / 2;      // 2048
    static constexpr int flowBands = 120;
    static constexpr int flowRows = 40;

    /** input may be null (nothing drawn grey); sampleRate gives the processor's current rate
        (0 or below counts as 48000). Both rings must outlive the view. */
    View (audio::Ring* input, audio::Ring& output, std::function<double()> sampleRate);
    ~View() override;

    // Settings: set by the owner, read by pull() and paint().
    int mode = Scope;
    juce::String title;
    float scopeMs = 20.0f;
    float hitMs = 500.0f;
    float levelSeconds = 1.5f;
    double spectrumLowHz = 20.0, spectrumHighHz = 20000.0;
    double flowLowHz = 25.0, flowHighHz = 8000.0;
    std::function<juce::Range<float>()> band; // Hz range highlighted in Spectrum mode
    juce::String bandLabel;
    std::function<float()> shavedDb;          // dB currently taken off the peaks (Shaved mode)
    juce::String removedWord { "SHAVED" };    // what the Shaved readout calls the removed part

    /** Forgets every trace (call it whenever the view is shown). */
    void clearTraces();

    /** Reads what the audio thread wrote since the last call into the current mode's state. */
    void pull();

    void paint (juce::Graphics&) override;

    /** The caption drawn at the top right for the current mode. */
    juce::String caption() const;

    // Read access to the traces, for the owner's own checks and for tests.
    const std::vector<float>& inputLevels() const noexcept { return inLevels; }
    const std::vector<float>& outputLevels() const noexcept { return outLevels; }
    using MinMax = std::pair<float, float>;
    const std::vector<MinMax>& currentHit() const noexcept { return thisHit; }
    const std::vector<MinMax>& previousHit() const noexcept { return lastHit; }
    bool isCapturingHit() const noexcept { return captureIndex >= 0; }
    const std::vector<float>& scopeInput() const noexcept { return scopeIn; }
    const std::vector<float>& scopeOutput() const noexcept { return scopeOut; }
    const std::vector<float>& shavedValues() const noexcept { return shaved; }
    const std::vector<float>& inputCurve() const noexcept { return inCurve; }
    const std::vector<float>& outputCurve() const noexcept { return outCurve; }
    const std::vector<float>& flowCurveDb() const noexcept { return flowCurve; }
    /** Waterfall row `age` (0 newest); valid for age < flowRowCount(). */
    const std::array<float, flowBands>& flowRow (int age) const noexcept;
    int flowRowCount() const noexcept { return historyCount; }
    /** The waterfall's cached picture (invalid before its first paint), for tests. */
    const juce::Image& flowImage() const noexcept { return flowPicture; }

private:
    double rate() const;
    void pullLevels (int w, double sr);
    void pullHits (int w, double sr);
    void pullScope (int w, double sr);
    void finishHit();

    // Spectra (ViewSpectra.cpp)
    void updateCurve (const audio::Ring& ring, std::vector<float>& curve, bool smoothed, float keep, float fall);
    void pullSpectra();
    void pushFlowRow (double sr);
    void paintSpectrum (juce::Graphics&, juce::Rectangle<float> plot);
    void paintWaterfall (juce::Graphics&, juce::Rectangle<float> plot);
    void renderFlowRows (juce::Graphics&, juce::Rectangle<float> plot);
    void buildCurvePath (juce::Path& path, const std::vector<float>& curve, double sr, float plotBottom,
                         float plotHeight, float top);

    void paintLevels (juce::Graphics&, juce::Rectangle<float> plot);
    void paintScope (juce::Graphics&, juce::Rectangle<float> plot);
    void paintHits (juce::Graphics&, juce::Rectangle<float> plot);
    void paintShaved (juce::Graphics&, juce::Rectangle<float> plot);

    audio::Ring* inputRing;
    audio::Ring& outputRing;
    std::function<double()> sampleRate;

    int readIndex = -1;

    std::vector<float> inLevels, outLevels;
    float inPeak = 0.0f, outPeak = 0.0f;
    int columnFill = 0;

    std::vector<MinMax> thisHit, lastHit, capture;
    int captureIndex = -1;
    int sinceHit = 1 << 30;
    int quietRun = 1 << 20;
    float envelope = 0.0f, average = 0.0f;

    std::vector<float> scopeIn, scopeOut;

    std::vector<float> shaved;

    juce::dsp::FFT fft { fftOrder };
    std::vector<float> window, work, inCurve, outCurve, flowCurve;

    std::array<std::array<float, flowBands>, flowRows> history {};
    int historyIndex = flowRows - 1;
    int historyCount = 0;
    // What the waterfall's picture was drawn for: any change redraws it at once.
    struct FlowKey
    {
        juce::Rectangle<float> plot;
        float scale = 0.0f;
        juce::uint32 dim = 0, accent = 0, field = 0, back = 0;

        bool operator== (const FlowKey& o) const noexcept
        {
            return plot == o.plot && scale == o.scale && dim == o.dim && accent == o.accent && field == o.field
                   && back == o.back;
        }
        bool operator!= (const FlowKey& o) const noexcept { return ! operator== (o); }
    };

    juce::Image flowPicture;
    FlowKey flowKey;
    int framesSinceRender = 1;
    double lastRenderMs = 0.0;
    std::array<juce::Path, flowRows> flowFills, flowLines;
    std::vector<float> horizon, scratchX, scratchY;
    std::vector<char> scratchMarks;

    std::vector<float> xCache;
    float xCacheX = -1.0f, xCacheWidth = -1.0f;
    double xCacheRate = -1.0, xCacheKey = -1.0;
    juce::Path inPath, outPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (View)
};
} // namespace qv::live
