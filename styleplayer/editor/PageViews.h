#pragma once

// The pictures of the chord/style player's small pages, drawn from the parameters as they stand:
// SOUND's filter curve (dashed: where each note starts), FRONT's front over the body, ENV's
// envelope with the key-up mark, EQ's curve, MOD's movement over two seconds, the LAYERS page's
// picked layer, and CHORDS' chords of the key, the one-shape chord or the key cards of a
// progression on the keys. The frame says where the page's box and caption sit and what else the
// picture needs from its own layout (Shown).
//
// Threading: message thread only; it reads parameters through the frame and the current
// progression of the processor, and changes nothing.

#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/processor/OvlanderProcessor.h"

namespace qv::styleplayer
{
class PageViews
{
public:
    PageViews (const PanelFrame& f, const OvlanderProcessor& p) : frame (f), processor (p) {}

    /** What the picture takes from the frame's layout. */
    struct Shown
    {
        juce::Rectangle<float> page, caption;
        int layer = 0;     // the layer the LAYERS page shows
        int scaleTop = -1; // the scale stepper's top on CHORDS (-1: not there)
    };

    /** The picture of the page named (upper case); false for a page it does not draw. */
    bool paint (juce::Graphics&, const uikit::Palette&, const juce::String& page, const Shown& shown) const;

private:
    float freqToX (float hz, juce::Rectangle<float> plot) const;
    juce::Path filterCurve (float cutoffHz, juce::Rectangle<float> plot) const;
    void paintSound (juce::Graphics&, const uikit::Palette&, const Shown&) const;
    void paintFront (juce::Graphics&, const uikit::Palette&, const Shown&) const;
    void paintEnv (juce::Graphics&, const uikit::Palette&, const Shown&) const;
    void paintEq (juce::Graphics&, const uikit::Palette&, const Shown&) const;
    void paintMod (juce::Graphics&, const uikit::Palette&, const Shown&) const;
    void paintLayers (juce::Graphics&, const uikit::Palette&, const Shown&) const;
    void paintChords (juce::Graphics&, const uikit::Palette&, const Shown&) const;
    /** While the keys play the progression: which white key plays which chord. */
    void paintKeyCards (juce::Graphics&, const uikit::Palette&, juce::Rectangle<float> box) const;

    int intParam (const char* id) const { return (int) frame.paramValue (id); }
    int shift() const;

    const PanelFrame& frame;
    const OvlanderProcessor& processor;
};
} // namespace qv::styleplayer
