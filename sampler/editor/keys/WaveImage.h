#pragma once

// The picked sound's waveform as an image, kept until what it shows changes. A 5-minute sample
// drawn column by column costs milliseconds, so the wave view renders it only when the sample,
// the shown range, the played part, the area, the palette or the display scale moves; hover,
// handle and play-head repaints draw the kept image. Wide views read the sample's coarse or fine
// overview; raw samples (averaged over the channels) are read only when one pixel spans fewer
// samples than one bin of the overview.
//
// Message thread only.

#include "sampler/dsp/Sample.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler
{
struct WaveLook
{
    bool dark = true;
    juce::Colour accent, line;
};

/** One column's lowest and highest value (lo <= 0 <= hi) over the positions q0..q1. */
struct ColumnRange
{
    float lo = 0.0f, hi = 0.0f;
};

/** Where a column's values come from at this zoom: 0 the coarse overview, 1 the fine one, 2 the
    samples themselves. */
int waveSourceFor (const Sample& sample, double viewStart, double viewEnd, int columns);
ColumnRange columnRange (const Sample& sample, int source, double q0, double q1);

class WaveImage
{
public:
    /** The image for this view, rendered again only when its description changed. */
    const juce::Image& get (const Sample& sample, double viewStart, double viewEnd, float start, float end,
                            juce::Rectangle<float> area, juce::Point<int> size, const WaveLook& look, float scale);
    void forget() { key.clear(); image = {}; }

    /** How often the image was rendered: hover and ticks must leave it alone. */
    int renders = 0;

private:
    juce::String key;
    juce::Image image;
};
} // namespace qv::sampler
