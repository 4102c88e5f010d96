// The panel's static face inside the shell's header, frame and hint line: captions, the shape
// picture, the band caption and the shaved meter.

#include "clipper/dsp/ClipCurves.h"
#include "clipper/dsp/ClipCore.h"
#include "clipper/editor/RazzekPanel.h"
#include "clipper/processor/RazzekParameters.h"
#include "clipper/processor/RazzekProcessor.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::clipper
{
// The pup is asked about first, then the live view; when neither shows, the scope's own text is
// the fallback.
juce::String RazzekPanel::displayCaption() const
{
    if (display.pup())
        return "the pup gets squashed when it clips";
    if (display.live())
        return "hover a control to see what it's doing to the sound";
    return "drag the line onto the peaks  .  colour gets shaved";
}

// Density outranks the mode: at 60 % the word is "fuller" even for the hard cut, while exactly 50
// % still names the mode. Limit mode would read "rounded", but paint() skips the picture and its
// word there.
juce::String RazzekPanel::shapeWord() const
{
    if (value (ids::density) / 100.0f > 0.5f)
        return "fuller";
    return clipMode() == 1 ? "flat cut" : "rounded";
}

// Moving either edge inward is enough to end full range. tick() compares this result with the last
// one and repaints the band caption only when it flips.
bool RazzekPanel::bandIsFullRange() const
{
    return value (ids::bandlo) <= clipper::bandLowOffHz && value (ids::bandhi) >= clipper::bandHighOffHz;
}

// Coordinates are fixed, and tick() repaints fixed rectangles of this face, so a caption moved
// here must stay inside its rectangle there or it keeps showing the old state. The band caption,
// for example, has to lie within x 460 to 660 and y 540 to 600.
void RazzekPanel::paint (juce::Graphics& g)
{
    const auto& pal = look.palette;
    const juce::Colour caption = juce::Colours::transparentBlack; // drawCaps: the secondary text colour

    paintHeader (g);
    paintFrame (g);

    uikit::drawCaps (g, pal, { 272.0f, 312.0f, 576.0f, 14.0f }, displayCaption(), 10.0f, caption);
    uikit::drawCaps (g, pal, { 31.0f, 394.0f, 200.0f, 16.0f }, "clip", 12.0f, caption);

    // tick() shows the release knob in mode 2 only, so the curve gives way to it here.
    if (clipMode() == 2)
        uikit::drawCaps (g, pal, { 21.0f, 600.0f, 120.0f, 14.0f }, "no clipping", 10.0f, caption);
    else
        paintShape (g);

    const bool full = bandIsFullRange();
    uikit::drawCaps (g, pal, { 470.0f, 552.0f, 180.0f, 16.0f }, full ? "both off =" : "only this band", 10.0f, caption);
    uikit::drawCaps (g, pal, { 470.0f, 570.0f, 180.0f, 16.0f }, full ? "full range" : "gets clipped", 10.0f, caption);

    paintShavedMeter (g);
    paintHint (g);
}

// Plots input level across and output level up: 0 to 1.5 runs from x 41 to 121, and 0 to 1 runs
// from y 565 up to 511.
void RazzekPanel::paintShape (juce::Graphics& g)
{
    const auto& pal = look.palette;
    g.setColour (pal.line);
    g.drawRoundedRectangle (33.0f, 503.0f, 96.0f, 70.0f, 10.0f, 2.0f);

    const float d = value (ids::density) / 100.0f;
    const float k = clipper::kneeStart (value (ids::drive));

    // The dashed reference is a straight cut at full level: input 1 lands at x = 41 + 80 / 1.5 =
    // 94.33, and the line is flat from there on.
    juce::Path reference, dashes;
    reference.startNewSubPath (41.0f, 565.0f);
    reference.lineTo (94.3333f, 511.0f);
    reference.lineTo (121.0f, 511.0f);
    const float pattern[] = { 4.0f, 4.0f };
    juce::PathStrokeType (1.5f).createDashedStroke (dashes, reference, pattern, 2);
    g.fillPath (dashes);

    juce::Path curve;
    const bool hard = clipMode() == 1;
    for (int i = 0; i <= 60; ++i)
    {
        const float u = 1.5f * (float) i / 60.0f;
        const float c = hard ? juce::jlimit (0.0f, 1.0f, u) : clipper::softKnee (u, k);
        // Density blends from the clip curve to the density curve; at 100 % the mode no longer
        // affects the line. With a hard cut, density 0 and u = 0.75, y is 0.75 and the point is
        // (81, 524.5).
        const float y = c + (clipper::densityCurve (u) - c) * d;
        const juce::Point<float> pt (41.0f + 80.0f * u / 1.5f, 565.0f - 54.0f * y);
        if (i == 0)
            curve.startNewSubPath (pt);
        else
            curve.lineTo (pt);
    }
    g.setColour (pal.accent);
    g.strokePath (curve, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    uikit::drawCaps (g, pal, { 31.0f, 588.0f, 100.0f, 14.0f }, shapeWord(), 10.0f, juce::Colours::transparentBlack);
}

// tick() invalidates just shavedArea() for this meter, so everything drawn here must fit in x 880
// to 998, y 380 to 642. The right-hand texts already end at 998.
void RazzekPanel::paintShavedMeter (juce::Graphics& g)
{
    const auto& pal = look.palette;
    g.setColour (pal.field);
    g.fillRoundedRectangle (930.0f, 406.0f, 16.0f, 180.0f, 8.0f);

    // The bar hangs from the top and is full at 6 dB, 30 units per dB: 3 dB fills 90 of the 180.
    const float f = juce::jlimit (0.0f, 1.0f, shavedShown / 6.0f);
    if (f > 0.002f)
    {
        g.setColour (pal.accent);
        // The minimum height equals the width so the rounded ends keep their shape; readings under
        // about 0.53 dB therefore look alike.
        g.fillRoundedRectangle (930.0f, 406.0f, 16.0f, std::max (f * 180.0f, 16.0f), 8.0f);
    }
    if (shavedHeld > 0.05f)
    {
        g.setColour (pal.text);
        g.fillRect (927.0f, 406.0f + juce::jlimit (0.0f, 1.0f, shavedHeld / 6.0f) * 180.0f - 1.5f, 22.0f, 3.0f);
    }

    for (int v : { 0, 3, 6 })
        uikit::drawText (g, juce::String (v), { 904.0f, 398.0f + 30.0f * (float) v, 20.0f, 16.0f },
                       uikit::sansFont (13.0f, 0.0f), pal.dim, juce::Justification::centredRight);

    // Below 0.05 the rounded text would come out as "-0.0", so zero is written without a sign.
    const auto shown = [] (float db) { return db < 0.05f ? juce::String ("0.0") : "-" + juce::String (db, 1); };
    uikit::drawText (g, shown (shavedShown), { 900.0f, 598.0f, 44.0f, 20.0f }, uikit::sansFont (17.0f, 0.0f), pal.accent,
                   juce::Justification::centredRight);
    uikit::drawText (g, shown (shavedHeld), { 952.0f, 598.0f, 46.0f, 20.0f }, uikit::sansFont (17.0f, 0.0f), pal.text,
                   juce::Justification::centredLeft);
    uikit::drawText (g, "SHAVED", { 890.0f, 620.0f, 54.0f, 12.0f }, uikit::monoFont (8.5f, 0.1f), pal.dim,
                   juce::Justification::centredRight);
    uikit::drawText (g, "MAX", { 952.0f, 620.0f, 46.0f, 12.0f }, uikit::monoFont (8.5f, 0.1f), pal.dim,
                   juce::Justification::centredLeft);
}
} // namespace qv::clipper
