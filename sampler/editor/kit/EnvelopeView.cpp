#include "sampler/editor/kit/EnvelopeView.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace
{
juce::RangedAudioParameter* find (juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* p = state.getParameter (id);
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
}

EnvelopeView::~EnvelopeView()
{
    if (draggedDot >= 0)
        gestures (draggedDot, false);
}

juce::Point<float> EnvelopeView::dotPosition (int dot) const
{
    const float q = quarter(), h = inner();
    const juce::Point<float> a (10.0f + valueOf (attack) * q, 8.0f);
    const float level = sustain != nullptr ? sustain->convertFrom0to1 (sustain->getValue()) : 0.0f;
    const juce::Point<float> d (a.x + valueOf (decay) * q, 8.0f + h - h * level);
    if (dot == 0)
        return a;
    if (dot == 1)
        return d;
    return { d.x + 0.6f * q + valueOf (release) * q, 8.0f + h };
}

int EnvelopeView::dotAt (juce::Point<float> p) const
{
    int found = -1;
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
        set (decay, (p.x - dotPosition (0).x) / safeQ);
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

    const juce::Point<float> dots[3] = { dotPosition (0), dotPosition (1), dotPosition (2) };
    const float bottom = 8.0f + h, plateau = dots[1].x + 0.6f * q;
    juce::Path shape;
    shape.startNewSubPath (10.0f, bottom);
    shape.lineTo (dots[0]);
    shape.quadraticTo (dots[0].x + 0.3f * (dots[1].x - dots[0].x), dots[1].y, dots[1].x, dots[1].y);
    shape.lineTo (plateau, dots[1].y);
    shape.quadraticTo (plateau + 0.3f * (dots[2].x - plateau), bottom, dots[2].x, dots[2].y);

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
    paintLabels (g, dots);
}

void EnvelopeView::paintLabels (juce::Graphics& g, const juce::Point<float> (&dots)[3])
{
    const auto& palette = kitui::paletteOf (this);
    const auto font = uikit::monoFont (7.0f, 0.06f);
    const float w = (float) getWidth(), h = (float) getHeight();
    labelBoxes.clear();

    // The dots, the line's pieces that run where labels go, and the labels placed so far.
    constexpr int decayPieces = 8;
    juce::Rectangle<float> obstacles[5 + decayPieces];
    int count = 0;
    for (const auto& d : dots)
        obstacles[count++] = { d.x - 6.0f, d.y - 6.0f, 12.0f, 12.0f };
    // The sustain plateau runs flat right of the decay dot: with a short decay and a high sustain
    // it crosses the rows just under the attack dot, where ATTACK would go first.
    obstacles[count++] = { dots[1].x, dots[1].y - 2.0f, 0.6f * quarter(), 4.0f };
    if (dots[0].x - 10.0f < 24.0f) // a steep attack: its line is in the way too
        obstacles[count++] = { 6.0f, 8.0f, dots[0].x - 2.0f, inner() };
    // The decay, in pieces along its curve as paint draws it: at a full sustain it runs flat
    // along the top from the attack dot, through the row beside it.
    const juce::Point<float> bend (dots[0].x + 0.3f * (dots[1].x - dots[0].x), dots[1].y);
    const auto onDecay = [&] (float t) { return dots[0] * ((1.0f - t) * (1.0f - t)) + bend * (2.0f * t * (1.0f - t)) + dots[1] * (t * t); };
    for (int i = 0; i < decayPieces; ++i)
    {
        const auto a = onDecay ((float) i / decayPieces), b = onDecay ((float) (i + 1) / decayPieces);
        obstacles[count++] = juce::Rectangle<float> (a, b).expanded (2.0f); // the 2-pixel stroke
    }

    static const char* const names[] = { "ATTACK", "DECAY . SUSTAIN", "RELEASE" };
    for (const int dot : { 2, 1, 0 })
    {
        const juce::String text (names[dot]);
        const float bw = uikit::textWidth (font, text) + 4.0f;
        const auto d = dots[dot];
        const float below = d.y + 8.0f, above = d.y - 20.0f;
        // A row further down when both rows beside the dot are taken: a steep attack into a full
        // sustain leaves nothing beside the attack dot once the decay's label stands under its own.
        const float ys[3] = { dot == 2 ? above : below, dot == 2 ? below : above, below + 16.0f };
        const float xs[3] = { d.x - bw / 2.0f, d.x + 10.0f, d.x - bw - 10.0f };
        bool placed = false;
        for (int yi = 0; yi < 3 && ! placed; ++yi)
            for (int xi = 0; xi < 3 && ! placed; ++xi)
            {
                const juce::Rectangle<float> box (juce::jlimit (2.0f, juce::jmax (2.0f, w - bw - 2.0f), xs[xi]),
                                                  juce::jlimit (2.0f, juce::jmax (2.0f, h - 16.0f), ys[yi]), bw, 14.0f);
                bool free = true;
                for (int o = 0; o < count && free; ++o)
                    free = ! box.intersects (obstacles[o]);
                for (const auto& other : labelBoxes)
                    free = free && ! box.intersects (other);
                if (free)
                {
                    labelBoxes.push_back (box);
                    uikit::drawText (g, text, box, font, palette.dim, juce::Justification::centred);
                    placed = true;
                }
            }
    }
}
} // namespace qv::sampler
