/*
 * Draws the round record button and the input level bar. Both read the recorder's state or source
 * while painting, so neither keeps a copy that could go stale. The button hands a click to onClick
 * and changes nothing itself. The bar holds a falling level that update feeds; update tells its
 * caller whether a repaint is worth it but does not repaint on its own.
 */
#include "sampler/editor/record/RecordWidgets.h"

#include "sampler/editor/Palettes.h"
#include "sampler/processor/PreviewService.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Fonts.h"

#include <cmath>

namespace qv::sampler
{
namespace
{
const juce::Colour alertColour { 0xffe0483e };
}

RecordButton::RecordButton (TembrixServices p) : processor (p)
{
    getProperties().set ("hintName", "record");
    getProperties().set ("hint", "record what comes in (or Tembrix itself). Again to stop");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void RecordButton::mouseUp (const juce::MouseEvent& e)
{
    // A press dragged off the button is no click.
    const auto at = e.getPosition();
    if (onClick != nullptr && at.x >= 0 && at.x < getWidth() && at.y >= 0 && at.y < getHeight())
        onClick();
}

void RecordButton::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const float w = (float) getWidth(), h = (float) getHeight();
    const float e = std::max (w - 6.0f, 0.0f), f = std::max (h - 6.0f, 0.0f);
    g.setColour (palette.field);
    g.fillEllipse (3.0f, 3.0f, e, f);

    const int state = processor.preview().recorder().state.load();
    auto c = alertColour;
    if (state == InputRecorder::armed)
    {
        // The alpha follows a sine with a period of about 785 ms (2 pi / 0.008). It is worked out
        // at paint time, so the pulse moves only if something keeps repainting the button.
        const double t = juce::Time::getMillisecondCounter();
        c = c.withAlpha ((float) juce::jlimit (0.0, 1.0, 0.5 * std::sin (t * 0.008) + 0.5));
    }
    g.setColour (c);
    g.drawEllipse (5.0f, 5.0f, std::max (e - 4.0f, 0.0f), std::max (f - 4.0f, 0.0f), 4.0f);
    const float cx = e / 2.0f + 3.0f, cy = f / 2.0f + 3.0f;
    if (state == InputRecorder::recording)
        g.fillRoundedRectangle (cx - 15.0f, cy - 15.0f, 30.0f, 30.0f, 4.0f);
    else
        g.fillEllipse (cx - 19.0f, cy - 19.0f, 38.0f, 38.0f);
}

RecMeter::RecMeter (TembrixServices p) : processor (p)
{
    getProperties().set ("hintName", "input");
    getProperties().set ("hint", "what comes in. Nothing? Send a track or your mic to the side chain");
}

bool RecMeter::update (float peak)
{
    // From 1.0 with silence coming in, the level goes 0.85, 0.7225 and so on. Below 1e-6 it snaps
    // to zero, so the fall ends.
    level = std::max (level * 0.85f, peak);
    if (level < 1.0e-6f)
        level = 0.0f;
    // Compared with the level last reported, not with the last tick, so small moves add up until
    // they count. shown starts at -1, which makes the first call return true.
    if (std::abs (level - shown) < 1.0e-4f)
        return false;
    shown = level;
    return true;
}

void RecMeter::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (palette.field);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f);

    // The width spans -60 to 0 dB: a level of 0.1 is -20 dB and fills two thirds. Zero skips the
    // logarithm.
    const float dB = level > 0.0f ? std::max (-60.0f, 20.0f * std::log10 (level)) : -60.0f;
    const float m = w * juce::jlimit (0.0f, 1.0f, (dB + 60.0f) / 60.0f);
    if (m > 1.0f)
    {
        g.setColour (level > 0.89f ? alertColour : palette.accent);
        g.fillRoundedRectangle (0.0f, 0.0f, std::max (m, h), h, h / 2.0f);
    }
    // 0.0005 is about -66 dB, below the bar's range, so the text never lies over a drawn bar.
    if (level < 0.0005f && processor.preview().recorder().recordFrom.load() == 0)
    {
        const auto font = uikit::monoFont (7.5f, 0.06f);
        const float k = uikit::kerningWidth (font);
        g.setColour (palette.dim);
        g.setFont (font);
        g.drawText ("NOTHING YET: SEND YOUR MIC TO THE SIDE CHAIN", juce::Rectangle<float> (k, 0.0f, std::max (0.0f, w - k), h),
                    juce::Justification::centred, true);
    }
}
} // namespace qv::sampler
