#pragma once

// The compressor panel's three small views and the texts they share: RatioWord (a band's ratio,
// stepped by wheel or vertical drag, a plain click left to the owner's menu), BandStrip (the three
// bands on a log axis with the two crossover dividers to drag and a click to switch a band) and
// GRNeedle (the gain-reduction gauge with its NOW, AVG, MAX, IN, OUT figures, auto gain, CLIP
// lamp and NOTE tag).
//
// Threading: message thread only. They read parameters as atomic raw values, write them inside
// change gestures, and draw what the panel's timer hands them; none reads the audio side itself.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace qv::uikit
{
struct Palette;
}

namespace qv::compressor
{
class SquovalProcessor;

/** A detected note: hz of 0 or less means none. */
struct NoteReading
{
    float hz = 0.0f;
    juce::String name;
    bool operator== (const NoteReading& o) const { return hz == o.hz && name == o.name; }
};

/** "0.0" below 0.05 dB, else "-" and the dB with one decimal. */
juce::String reductionText (float dB);
/** The ratio word of a choice index: "2:1", "4:1", "10:1" (any other index). */
juce::String ratioLabelOf (int index);
/** A crossover's caption: "200 HZ" below 1 kHz, "3.0 KHZ" from there. */
juce::String frequencyText (float hz);
/** The NOTE tag: "NOTE " and the name, optionally on a backing; nothing without a note. */
void drawNoteTag (juce::Graphics&, const uikit::Palette&, const NoteReading&, juce::Rectangle<float> area,
                  juce::Justification, bool withBacking);
/** The colour of hover and of a lit state: the accent on dark, a deeper rose on light. */
juce::Colour stateAccent (const uikit::Palette&);

/** Sets a parameter to a plain value (snapped by its range) inside one change gesture. */
void setPlain (juce::RangedAudioParameter* p, float plain);

class RatioWord : public juce::Component
{
public:
    RatioWord() = default;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }

    /** Moves the index by direction within 0..2, in one gesture. */
    void step (int direction);
    /** The drag rule on its own: the vertical offset dy (whole pixels, down positive) of a drag;
        returns the step taken (+1 up, -1 down, 0 none) and updates lastDragStep. */
    int dragStepFor (int dy);
    int index() const;
    juce::String ratioLabel() const { return ratioLabelOf (index()); }

    juce::AudioProcessorValueTreeState* parameters = nullptr;
    juce::String paramId;
    std::function<void()> onClick;
    int lastDragStep = 0;
    bool dragged = false;
    float wheelAccumulator = 0.0f;
};

class BandStrip : public juce::Component
{
public:
    explicit BandStrip (SquovalProcessor& processor);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    float xForFrequency (float hz) const;
    float frequencyForX (float x) const;
    /** 1 near the low/mid divider, 2 near the mid/high one, 0 elsewhere (10 px each side). */
    int dividerAt (float x) const;
    /** The band (1..3) a click at x switches. */
    int bandAt (float x) const;
    /** The frequency a divider takes when dragged to x (kept 1.5 times from the other one). */
    float dragFrequency (int divider, float x) const;
    /** The caption of band i (0..2) for the current state and the given width. */
    juce::String bandLabel (int i, float width) const;

    std::array<float, 3> bandReduction {};
    SquovalProcessor& processor;
    int dragDivider = 0;
    bool dragged = false;
};

class GRNeedle : public juce::Component
{
public:
    GRNeedle();

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The needle's angle in radians for a reduction: -30 degrees at 0 dB to -150 at 20 dB, on a
        square-root scale (5 dB half-way). */
    static float angleFor (float dB);
    juce::Path arcPath (float fromDb, float toDb, float radius) const;
    static juce::Point<float> centre() { return { 288.0f, 158.0f }; }
    /** "AUTO GAIN +3.5", "AUTO GAIN -1.2" or "AUTO GAIN OFF". */
    juce::String autoGainText() const;
    /** An IN or OUT figure: "--" below -70 dB, else one decimal. */
    static juce::String levelText (float dB);

    float reduction = 0.0f, autoGain = 0.0f, maxHold = 0.0f, average = 0.0f;
    float inputLevel = -100.0f, outputLevel = -100.0f;
    juce::String bandsText;
    bool clipLit = false, autoGainOn = true;
    NoteReading note;
};
} // namespace qv::compressor
