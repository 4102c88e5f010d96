#pragma once

// The small views of the ducker's main page and the drawing helpers they share with the panel:
// - DuckSee: "see it" over a control: kick, bass-in and bass-out levels over the last 1.44 s, or,
//   over the split and the LOWS / ALL switch, the spectra of the bass before and after the duck.
// - WaveView: one bar of the host's transport (the last 2 seconds while it stops) of kick, bass
//   and the dips, from the 480 history cells the engine publishes, with a notice while no kick
//   reaches the side chain.
// - QuickTrim: the three-way pill that sets "trim" to 0, -4 or -6 dB in one click.
// - HintZone: a plain area that carries a hint and may take a click.
//
// Threading: message thread only. The views read the processor's see rings and published atomics
// without locks: ring samples may be overwritten while read and a history cell may be met half
// written, which a display shrugs off. DuckSee does at most one second of ring samples per update.

#include "ducker/processor/NebbitProcessor.h"
#include "uikit/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace qv::ducker
{
/** One entry of a legend line: swatch style 0 a filled 9 x 9 square, 1 its outline, 2 a bar. */
struct LegendItem
{
    juce::String label;
    juce::Colour colour;
    int style = 0;
};

/** The legend line: swatch, label, swatch, label ..., then the trailing text; placed left,
    centred or right in area by the justification's horizontal part. */
void drawLegend (juce::Graphics& g, const std::vector<LegendItem>& items, juce::Rectangle<float> area,
                 const juce::Font& font, juce::Colour textColour, juce::Justification justification,
                 const juce::String& trailing);
/** The laid-out width of the text in the font, its extra kerning included. */
float legendTextWidth (const juce::Font& font, const juce::String& text);
/** "60 hz" above 15 Hz (rounded), else empty. */
juce::String hzText (float hz);
/** The nearest equal-tempered note with its octave (A4 = 440 Hz), "-" at 15 Hz and below. */
juce::String noteName (float hz);

//==============================================================================
class DuckSee : public juce::Component
{
public:
    static constexpr int columns = 288, fftOrder = 12, fftSize = 1 << fftOrder, bins = fftSize / 2;

    explicit DuckSee (NebbitProcessor& processor);
    ~DuckSee() override;

    /** Takes the rings' new samples (one second at most) and, in spectrum mode, both spectra. */
    void update();
    void paint (juce::Graphics&) override;

    /** Set by the panel: the hovered control is the split or the LOWS / ALL switch. */
    bool spectrumMode = false;

    // Newest last, in dB (-100 at rest).
    std::array<float, columns> kickDb {}, bassInDb {}, bassOutDb {};
    std::vector<float> spectrumIn, spectrumOut;

private:
    struct Follower
    {
        float envelope = 0.0f, z1 = 0.0f, z2 = 0.0f;
    };

    void updateSpectrum (const audio::Ring& ring, std::vector<float>& spectrum);
    void paintSpectrum (juce::Graphics&, const uikit::Palette&);
    void paintLevels (juce::Graphics&, const uikit::Palette&);

    NebbitProcessor& processor;
    int readPosition = -1;
    std::array<float, 3> columnMax {};
    int columnCount = 0;
    std::array<Follower, 3> followers {};
    juce::dsp::FFT fft { fftOrder };
    std::vector<float> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DuckSee)
};

//==============================================================================
class WaveView : public juce::Component
{
public:
    static constexpr int columnCount = 120;

    explicit WaveView (NebbitProcessor& processor);
    ~WaveView() override;

    void paint (juce::Graphics&) override;

    /** The 120 columns as painted now: kick, bass-in and bass-out peaks, the lowest gain (dB). */
    struct Columns
    {
        std::array<float, columnCount> kick {}, bassIn {}, bassOut {}, gainDb {};
        float scale = 0.05f;
    };
    Columns gather (juce::uint32 nowMs) const;

private:
    NebbitProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveView)
};

//==============================================================================
class QuickTrim : public juce::Component
{
public:
    static constexpr float levels[3] = { 0.0f, -4.0f, -6.0f };

    explicit QuickTrim (NebbitProcessor& processor);
    ~QuickTrim() override;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The segment "trim" sits on (within 0.05 dB), or -1. */
    int chosenSegment() const;

private:
    NebbitProcessor& processor;
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickTrim)
};

//==============================================================================
class HintZone : public juce::Component
{
public:
    HintZone (const juce::String& name, const juce::String& hint);

    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HintZone)
};
} // namespace qv::ducker
