#pragma once

// Gruntel's MIX page helpers: the live view of the three compressor bands with their split lines,
// the equaliser curve and the page's cards, and the section helpers that dim the controls of
// switched-off sections, mark the scoop and wave buttons and propose a preset folder.
//
// Threading contract: message thread only. Parameters are read as current plain values; the
// split lines are set as host gestures. The spectrum and the band values are handed in by the
// panel's live refresh.

#include "framework/audio/Ring.h"
#include "uikit/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace juce::dsp
{
class FFT;
}

namespace qv::bass::bassui
{
using ParamReader = std::function<float (const char*)>;

/** The equaliser model: low shelf at 100 Hz, a peak at the mid frequency, high shelf at 5 kHz. */
struct EqModel
{
    float lowDb = 0.0f, midDb = 0.0f, midHz = 400.0f, highDb = 0.0f;
};
/** The model's gain at a frequency, in dB (-60 at the least). */
float eqResponseDb (const EqModel& eq, float hz);

/** The "MIX" page's cards, the curve box and the curve, in panel design units. */
void paintMixCards (juce::Graphics& g, const uikit::Palette& palette, const ParamReader& value);
/** The curve box of the "eq" card and the equaliser's curve in it (30 Hz .. 16 kHz, +-14 dB). */
void paintEqCurve (juce::Graphics& g, const uikit::Palette& palette, const ParamReader& value);
inline const juce::Rectangle<int> eqCurveArea { 24, 396, 256, 90 };

/** Alpha of a dimmed control (0.35), of dimmed scoop buttons (0.4), else 1. */
inline constexpr float dimmedAlpha = 0.35f;
inline constexpr float dimmedScoopAlpha = 0.4f;

/** For every parameter id of a control on the page that shows, whether it is switched off:
    "MIX" (bands), "FX" (effects) and, outside the presets view, the macros ("macro1".. and
    "map1".. for the map buttons, "solo1".. for the band solo buttons). */
std::vector<std::pair<juce::String, bool>> sectionDimming (const juce::String& page, int view, const ParamReader& value);

/** Sets the alpha of each listed component that exists in `controls`, only where it changes;
    returns how many changed. */
int applyDimming (const std::vector<std::pair<juce::String, bool>>& dims, const std::map<juce::String, juce::Component*>& controls);

/** The scoop button to select (integer part of "scoopshape") and whether the four are dimmed
    ("scoop" at 0.05 or less). */
int selectedScoop (const ParamReader& value);
bool scoopDimmed (const ParamReader& value);

/** The wave button of the current sound: 4 for FM, 0..3 for the waves 2, 3, 1 and 6, -1 for a
    wave without a button. */
int selectedWaveButton (const ParamReader& value);

/** The folder a new preset is saved into by default. */
juce::String saveFolderHint (int view, const juce::String& presetFolder, bool isUserPreset, const juce::String& presetName);

/** The three bands over a live spectrum: the split lines on "xlow" and "xhigh" drag with the
    mouse and go back to their defaults on a double click; a notice shows while the bands are off. */
class BandView : public juce::Component
{
public:
    static constexpr int spectrumBands = 192;

    BandView (juce::AudioProcessorValueTreeState& state);
    ~BandView() override;

    /** The current value in Hz of "xlow" for split 1, of "xhigh" otherwise. */
    float splitHz (int split) const;
    /** x of a frequency in the view (log scale, 20 Hz .. 20 kHz). */
    float xForHz (float hz) const;
    float hzForX (float x) const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** The band values the owner's refresh sets (gain reduction in dB, positive). */
    std::array<float, 3> bandValues { 0.0f, 0.0f, 0.0f };
    /** The spectrum drawn behind the bands, in dB, 192 log-spaced bands over 20 Hz .. 20 kHz. */
    std::array<float, spectrumBands> spectrumDb;

    /** Puts the spectrum of the ring's newest 8192 samples into spectrumDb: a rise shows at once,
        a fall at 3 dB per call. Allocates nothing. True when a band moved by 0.5 dB or more. */
    bool updateSpectrum (const audio::Ring& ring, double sampleRate);

private:
    static constexpr int fftOrder = 13, fftSize = 1 << fftOrder;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> fftData, window;
    std::array<int, spectrumBands + 1> binEdges {};
    double edgesRate = 0.0;

    int splitNear (float x) const;
    juce::RangedAudioParameter* splitParam (int split) const;

    juce::AudioProcessorValueTreeState& tree;
    int draggedSplit = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandView)
};
} // namespace qv::bass::bassui
