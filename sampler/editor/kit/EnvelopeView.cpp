/*
 * Draws an envelope from four parameters and lets three dots edit them. dotPosition turns
 * parameter values into pixels and dragDot does the reverse, so the two must use the same offsets
 * and scales. Each dot's x starts from the dot before it, which makes a longer attack push the
 * decay and release dots to the right. The mouse handlers open gestures for the dot that was hit,
 * feed its moves to dragDot and close the same gestures at the end, with draggedDot remembering
 * which ones are open. Painting computes the dots anew, then fits the labels around them.
 */
#include "sampler/editor/kit/EnvelopeView.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv::sampler
{
namespace
{
juce::RangedAudioParameter* find (juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* p = state.getParameter (id);
    // The assertion only stops debug builds. Elsewhere a missing parameter stays null, which
    // valueOf reads as 0 and set ignores.
    jassert (p != nullptr); // the sampler's layout has all four
    return p;
}

float valueOf (const juce::RangedAudioParameter* p) { return p != nullptr ? p->getValue() : 0.0f; }

void set (juce::RangedAudioParameter* p, float normalised)
{
    if (p != nullptr)
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
}
} // namespace

EnvelopeView::EnvelopeView (juce::AudioProcessorValueTreeState& state)
    : attack (find (state, "attack")), decay (find (state, "decay")), sustain (find (state, "sustain")),
      release (find (state, "release"))
{
    getProperties().set ("hintName", "envelope");
    getProperties().set ("hint", "drag the dots: attack, decay and sustain, release");
    labelBoxes.reserve (3);
    // paintLabels clears this vector but keeps its capacity, so it grows only for a line that
    // needs more than 2048 points.
    onLine.reserve (2048);
}

EnvelopeView::~EnvelopeView()
{
    // A view that goes away in the middle of a drag gets no mouseUp, so the open gestures are
    // ended here.
    if (draggedDot >= 0)
        gestures (draggedDot, false);
}

juce::Point<float> EnvelopeView::dotPosition (int dot) const
{
    const float q = quarter(), h = inner();
    // With a view 220 wide and 116 high, q is 50 and h is 100, so an attack at 0.5 normalised puts
    // its dot at x = 35, y = 8.
    const juce::Point<float> a (10.0f + valueOf (attack) * q, 8.0f);
    // The sustain is taken in its real units, unlike the times, and used as a share of the height:
    // at h = 100 a level of 0.25 gives y = 83.
    const float level = sustain != nullptr ? sustain->convertFrom0to1 (sustain->getValue()) : 0.0f;
    const juce::Point<float> d (a.x + valueOf (decay) * q, 8.0f + h - h * level);
    if (dot == 0)
        return a;
    if (dot == 1)
        return d;
    // With all three times at their maximum the dot sits at 10 + 3.6 q, still inside the inner
    // width of 4 q.
    return { d.x + 0.6f * q + valueOf (release) * q, 8.0f + h };
}

int EnvelopeView::dotAt (juce::Point<float> p) const
{
    int found = -1;
    // best starts at the reach of 14 pixels and shrinks with each hit. The strict comparison
    // leaves a tie with the lower dot number.
    float best = 14.0f;
    for (int dot = 0; dot < 3; ++dot)
        if (const float d = p.getDistanceFrom (dotPosition (dot)); d < best)
        {
            best = d;
            found = dot;
        }
    return found;
}

void EnvelopeView::dragDot (int dot, juce::Point<float> p)
{
    const float q = quarter(), h = inner();
    const auto safeQ = q > 0.0f ? q : 1.0f; // a view too narrow to drag in keeps the values in range
    if (dot == 0)
        set (attack, (p.x - 10.0f) / safeQ);
    else if (dot == 1)
    {
        // The time is measured from where the attack dot is now: with q = 50 and that dot at x =
        // 35, a pointer at x = 60 gives 0.5.
        set (decay, (p.x - dotPosition (0).x) / safeQ);
        // y grows downwards, so the level counts up from the bottom line. A view without inner
        // height gives level 0 instead of a division by zero.
        const float level = h > 0.0f ? juce::jlimit (0.0f, 1.0f, (8.0f + h - p.y) / h) : 0.0f;
        if (sustain != nullptr)
        {
            const auto& range = sustain->getNormalisableRange();
            set (sustain, range.convertTo0to1 (range.snapToLegalValue (level)));
        }
    }
    else if (dot == 2)
        set (release, (p.x - dotPosition (1).x - 0.6f * q) / safeQ);
}

// Begins or ends the gestures of the parameters a dot moves: two for dot 1, one for the others.
// Any number besides 0 and 1 counts as the release, so callers first check that a dot is held.
void EnvelopeView::gestures (int dot, bool starting)
{
    juce::RangedAudioParameter* moved[2] = { dot == 0 ? attack : dot == 1 ? decay : release, dot == 1 ? sustain : nullptr };
    for (auto* p : moved)
        if (p != nullptr)
            starting ? p->beginChangeGesture() : p->endChangeGesture();
}

void EnvelopeView::mouseDown (const juce::MouseEvent& e)
{
    if (draggedDot >= 0) // a second button while dragging: the first drag's gestures close first
        gestures (draggedDot, false);
    // draggedDot may change only after the old gestures are closed, since it alone tells which
    // parameters they belong to.
    draggedDot = dotAt (e.position);
    if (draggedDot >= 0)
        gestures (draggedDot, true);
    repaint();
}

void EnvelopeView::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedDot < 0)
        return;
    dragDot (draggedDot, e.position);
    repaint();
}

void EnvelopeView::mouseUp (const juce::MouseEvent&)
{
    if (draggedDot >= 0)
        gestures (draggedDot, false);
    draggedDot = -1;
    repaint();
}

void EnvelopeView::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const float q = quarter(), h = inner();
    g.setColour (palette.field.withAlpha ((juce::uint8) 0x59));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);

    // The positions are taken once, so the curve, the dots and the labels of one paint agree even
    // if automation moves a value meanwhile.
    const juce::Point<float> dots[3] = { dotPosition (0), dotPosition (1), dotPosition (2) };
    const float bottom = 8.0f + h, plateau = dots[1].x + 0.6f * q;
    juce::Path shape;
    shape.startNewSubPath (10.0f, bottom);
    shape.lineTo (dots[0]);
    // The control point lies 30 percent along and already at the sustain level, so the curve falls
    // steeply first and then flattens out. The release below is bent the same way.
    shape.quadraticTo (dots[0].x + 0.3f * (dots[1].x - dots[0].x), dots[1].y, dots[1].x, dots[1].y);
    shape.lineTo (plateau, dots[1].y);
    shape.quadraticTo (plateau + 0.3f * (dots[2].x - plateau), bottom, dots[2].x, dots[2].y);

    // Only the copy is closed along the bottom for the fill; the stroke keeps the open shape and
    // draws no line there.
    auto filled = shape;
    filled.lineTo (10.0f, bottom);
    filled.closeSubPath();
    g.setColour (palette.accent.withAlpha ((juce::uint8) 0x26));
    g.fillPath (filled);
    g.setColour (palette.accent);
    g.strokePath (shape, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    for (int i = 0; i < 3; ++i)
    {
        g.setColour (i == draggedDot ? palette.text : palette.accent);
        g.fillEllipse (dots[i].x - 5.0f, dots[i].y - 5.0f, 10.0f, 10.0f);
    }
    paintLabels (g, dots, shape);
}

// Places each label greedily: the first candidate box that overlaps no dot, no label already
// placed and no point of the line is taken and becomes an obstacle for the next one.
void EnvelopeView::paintLabels (juce::Graphics& g, const juce::Point<float> (&dots)[3], const juce::Path& line)
{
    const auto& palette = kitui::paletteOf (this);
    const auto font = uikit::monoFont (7.0f, 0.06f);
    const float w = (float) getWidth(), h = (float) getHeight();
    labelBoxes.clear();

    // The line, a point every pixel of its length: the attack, the decay (flat along the top at a
    // full sustain, just where ATTACK would go), the plateau and the release.
    onLine.clear();
    for (juce::PathFlatteningIterator it (line); it.next();)
    {
        const juce::Line<float> piece (it.x1, it.y1, it.x2, it.y2);
        // Rounding up keeps the points at most a pixel apart: a piece 2.4 long gets 3 steps and 4
        // points. The minimum of 1 avoids dividing by zero for a piece without length.
        const int steps = juce::jmax (1, (int) std::ceil (piece.getLength()));
        for (int k = 0; k <= steps; ++k)
            onLine.push_back (piece.getPointAlongLineProportionally ((float) k / (float) steps));
    }
    const auto clear = [&] (juce::Rectangle<float> box) {
        for (const auto& d : dots)
            if (box.intersects (juce::Rectangle<float> (d.x - 6.0f, d.y - 6.0f, 12.0f, 12.0f)))
                return false;
        for (const auto& other : labelBoxes)
            if (box.intersects (other))
                return false;
        // The stroke is 2 pixels wide: a point of its middle within a pixel of the box touches it.
        const auto touched = box.expanded (1.0f);
        return std::none_of (onLine.begin(), onLine.end(), [&] (juce::Point<float> p) { return touched.contains (p); });
    };

    static const char* const names[] = { "ATTACK", "DECAY . SUSTAIN", "RELEASE" };
    // The release label chooses first and the attack label last, so where room is short the later
    // ones have to move aside.
    for (const int dot : { 2, 1, 0 })
    {
        const juce::String text (names[dot]);
        const float bw = uikit::textWidth (font, text) + 4.0f;
        const auto d = dots[dot];
        // A box is 14 high, so one at d.y - 20 ends at d.y - 6, exactly where the dot's own square
        // begins, and the two don't overlap.
        const float below = d.y + 8.0f, above = d.y - 20.0f;
        // Beside the dot first; then further down inside the shape, where a steep attack or a
        // falling release leaves room once the rows beside the dot are crossed or taken.
        const float ys[5] = { dot == 2 ? above : below, dot == 2 ? below : above, below + 16.0f, below + 32.0f, below + 48.0f };
        const float xs[3] = { d.x - bw / 2.0f, d.x + 10.0f, d.x - bw - 10.0f };
        const auto boxAt = [&] (float x, float y) {
            // The box is held 2 pixels inside the view. The inner jmax keeps the upper limit from
            // dropping under the lower one when the view is smaller than the label.
            return juce::Rectangle<float> (juce::jlimit (2.0f, juce::jmax (2.0f, w - bw - 2.0f), x), juce::jlimit (2.0f, juce::jmax (2.0f, h - 16.0f), y),
                                           bw, 14.0f);
        };
        std::optional<juce::Rectangle<float>> found;
        for (int yi = 0; yi < 5 && ! found; ++yi)
            for (int xi = 0; xi < 3 && ! found; ++xi)
                if (const auto box = boxAt (xs[xi], ys[yi]); clear (box))
                    found = box;
        // Between a steep attack and a steep release the three places of a row may all be crossed
        // while room is left between them: the row is searched outwards from under the dot.
        for (int yi = 0; yi < 5 && ! found; ++yi)
            for (float step = 2.0f; step < w && ! found; step += 2.0f)
                for (const float x : { d.x - bw / 2.0f + step, d.x - bw / 2.0f - step })
                    if (const auto box = boxAt (x, ys[yi]); ! found && clear (box))
                        found = box;
        // A label that fits nowhere is left out of this paint, and labelBoxes then holds fewer
        // than three boxes.
        if (found)
        {
            labelBoxes.push_back (*found);
            uikit::drawText (g, text, *found, font, palette.dim, juce::Justification::centred);
        }
    }
}
} // namespace qv::sampler
