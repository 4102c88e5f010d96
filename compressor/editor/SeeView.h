#pragma once

// SeeView, the compressor's "see it" picture of what the control under the mouse does: mode 0
// the input and output levels over the last 2.3 s with the threshold, mode 1 the transfer curve
// with the music now as a dot and the figures beside it, mode 2 the input and output spectra with
// the detector filter or the crossovers drawn over them.
//
// Threading: message thread only. pull() reads the processor's two see rings without a lock
// (their write index once, then only samples behind it), at one position in both; parameters
// and the published auto gain are atomics. Everything it needs is allocated in the constructor;
// pull and paint allocate no buffers.

#include "compressor/editor/CompViews.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qv::audio
{
struct Ring;
}

namespace qv::compressor
{
class SquovalProcessor;

class SeeView : public juce::Component
{
public:
    static constexpr int columns = 288;
    static constexpr int fftSize = 2048;

    explicit SeeView (SquovalProcessor& processor);

    void pull();
    void paint (juce::Graphics&) override;

    /** The static curve's output for an input level, for the hovered band (-1: the main one). */
    float curveOutput (float inputDb) const;
    /** The threshold the pictures draw: the main one, or a band's on top of it (-12 dB = main). */
    float threshold() const;
    /** Samples per 8 ms column at a sample rate (0 or below counts as 48 kHz). */
    static int columnLength (double sampleRate);
    /** The caption of the current mode, hovered id and band. */
    juce::String caption (bool darkPalette) const;

    int mode = 0;
    juce::String paramId;
    int band = -1;
    float reduction = 0.0f;
    NoteReading note;

    SquovalProcessor& processor;
    std::vector<float> inputColumns, outputColumns;
    int readIndex = 0; // the next position to read in both rings
    float inputSum = 0.0f, outputSum = 0.0f;
    int columnCount = 0;
    std::vector<float> inputSpectrum, outputSpectrum;
    float levelNow = -100.0f;

private:
    double sampleRate() const;
    void updateSpectrum (const audio::Ring& ring, std::vector<float>& spectrum);
    void paintLevels (juce::Graphics&, const uikit::Palette&);
    void paintCurve (juce::Graphics&, const uikit::Palette&);
    void paintSpectra (juce::Graphics&, const uikit::Palette&);

    juce::dsp::FFT fft { 11 };
    std::vector<float> window, fftBuffer;
};
} // namespace qv::compressor
