#pragma once

// What one of the sampler's LFOs does: two cycles of its shape from its phase over a centre line,
// and a dot at the right edge riding its output now; with the header, the LFO's name and rate.
// It takes no clicks, so the controls under it stay usable.
//
// Threading: message thread only. Every paint reads the parameter atomics and the output the
// audio thread publishes, so a paint may show a value one block old.

#include <juce_gui_basics/juce_gui_basics.h>
#include "sampler/processor/TembrixServices.h"

namespace qv::sampler
{
class LfoView : public juce::Component
{
public:
    LfoView (TembrixServices processor, int lfo);
    ~LfoView() override;

    void paint (juce::Graphics& g) override;

    /** The wave's value (-1..1) of a shape index at phi cycles; the random shapes walk a fixed
        table of nine levels, changing every quarter cycle. */
    static float waveValue (int shape, double phi);

    int lfo = 0;
    bool showHeader = false;

private:
    TembrixServices processor;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoView)
};
} // namespace qv::sampler
