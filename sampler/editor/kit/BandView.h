#pragma once

// BandView, the kit's three-band compressor on MIX & FX / 3 BANDS: LOW, MID and TOP side by side
// on a logarithmic axis from 20 Hz to 20 kHz, the live spectrum of the mix behind them, the two
// splits as lines to drag (a double click puts one back), each band's state and its gain
// reduction. A click while the bands are off turns them on; a click on a band while they are on
// tells the panel which band's controls to show. The splits stay at least a factor 1.5 apart.
//
// Threading: message thread only. The spectrum comes from the processor's analysis ring, written
// by the audio thread without a lock (a window straddling a block is fine for a picture); the
// gain reductions are the band compressor's meter atomics, taken by the panel's tick, which
// stores them in `amount`. Every buffer is made in the constructor: a tick allocates nothing.

#include "sampler/processor/TembrixServices.h"
#include "uikit/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace qv::sampler
{
class BandView : public juce::Component
{
public:
    static constexpr int fftOrder = 13, fftSize = 1 << fftOrder, spectrumBands = 160;

    explicit BandView (TembrixServices processor);
    ~BandView() override;

    /** One tick of the spectrum: the newest 8192 samples of the ring through a Hann window,
        160 bands over the three decades, each rising at once and falling 1.5 dB a tick. The
        analysis runs only when the ring moved since the last one and the mix is not held
        silent (heldSilent: quiet for longer than the window reaches back); otherwise the bands
        only fall towards the last analysis, and once there nothing is drawn again. */
    void updateSpectrum (bool heldSilent = false);

    float xForFrequency (float hz) const;
    float frequencyForX (float x) const;
    /** 1 near the low split, 2 near the high one (within 10 pixels, the nearer first), else 0. */
    int splitAt (float x) const;
    /** Below 1000: whole hertz ("440 HZ"); from 1000: kHz with one decimal, halves up ("1.3 KHZ"). */
    static juce::String formatHz (float hz);
    void updateHint (int split);
    float splitValue (int split) const;
    /** Moves a split to hz, held 1.5 times away from the other, inside the caller's gesture. */
    void setSplit (int split, float hz);
    /** One gesture: begin, set and tell the host, end. */
    void setParameter (const juce::String& id, float normalised);
    /** The split line shown for the high split: never closer than 1.5 times the low one. */
    float shownHighSplit() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    TembrixServices processor;
    /** The gain reduction shown per band, dB as a positive number (set by the panel's tick). */
    float amount[3] = { 0.0f, 0.0f, 0.0f };
    std::function<void (int band)> onBandClick;
    int draggedSplit = 0, hoveredSplit = 0;
    std::vector<float> bandLevels;
    /** How many analyses ran: a settled page runs none. */
    int analyses = 0;

private:
    /** The newest window of the ring into analysedLevels. */
    void analyse();
    juce::RangedAudioParameter& param (const char* id) const;
    float real (const char* id) const;
    bool bandsOn() const { return real ("bands") > 0.5f; }
    juce::RangedAudioParameter& splitParam (int split) const { return param (split == 1 ? "xlow" : "xhigh"); }
    void paintBands (juce::Graphics&, const uikit::Palette&, const float (&edges)[4], bool on);
    void paintSpectrum (juce::Graphics&, const uikit::Palette&, bool on);
    void paintSplits (juce::Graphics&, const uikit::Palette&, float x1, float x2, float high, bool on);

    juce::dsp::FFT fft { fftOrder };
    std::vector<float> window, work;
    std::vector<float> analysedLevels; // what the last analysis found, per band (dB)
    int analysedAt = -1;              // the ring's write index at the last analysis
    juce::String hintValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandView)
};
} // namespace qv::sampler
