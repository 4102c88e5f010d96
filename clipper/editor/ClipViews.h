#pragma once

// The clipper's two drawn controls: ClipScope, the scrolling picture of input and output peaks
// with the ceiling line the user drags onto the peaks (it sets the drive), and ClipBand, the
// frequency strip whose two ends set the clipped band. Their geometry is pure functions of the
// component size, so the drag maths can be checked without a mouse.
//
// Threading: message thread only. The scope reads the processor's published columns with plain
// atomic loads; a column written while it paints shows its old or its new value.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::clipper
{
class RazzekProcessor;

class ClipScope : public juce::Component
{
public:
    explicit ClipScope (RazzekProcessor& processor);
    ~ClipScope() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** The level scale: 0 dB at y = 16, -30 dB at y = height - 14, linear in dB. */
    static float yOf (float db, float height);
    static float dbAt (float y, float height);
    /** The drive a drag to y asks for (before the parameter's own clamping to 0 .. 18 dB). */
    static float driveAt (float y, float height) { return -dbAt (y, height); }

    /** Sets "drive" (clamped, snapped, host notified). */
    void setDrive (float db);

private:
    RazzekProcessor& processor;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipScope)
};

class ClipBand : public juce::Component
{
public:
    enum Grab
    {
        none = 0,
        low = 1,
        high = 2
    };

    explicit ClipBand (RazzekProcessor& processor);
    ~ClipBand() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** Three decades, 20 Hz to 20 kHz, on a log scale from x = 22 to width - 22. */
    static float xOf (float hz, float width);
    static float hzAt (float x, float width);
    /** "120 HZ", "4.0 KHZ", "12 KHZ". */
    static juce::String freqText (float hz);
    /** The strip's words for a band: "CLIPS EVERYTHING", "CLIPS 200 HZ AND UP", ... */
    static juce::String label (float lo, float hi);

    /** Which end a press at x takes: the nearer one, the low end on a tie. */
    static Grab endNearest (float x, float width, float lo, float hi);
    /** Where a drag of that end to x puts it: the low end stays below hi / 1.2, the high end
        above lo x 1.2. */
    static float dragTo (Grab end, float x, float width, float lo, float hi);

    Grab grabbed() const noexcept { return grab; }

private:
    RazzekProcessor& processor;
    Grab grab = none;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipBand)
};
} // namespace qv::clipper
