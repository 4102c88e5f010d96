/*
 * Lays out and draws the hint strip, and marks controls that take part in MIDI learn. drawHint
 * splits its texts with hintParts, measures them with hintWidth at falling font sizes, and draws
 * the first size that fits on one line; failing that, it wraps them as a paragraph.
 */
#include "uikit/Hint.h"

#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
juce::StringArray hintParts (const juce::String& name, const juce::String& value, const juce::String& text)
{
    // "Cutoff", "440 Hz" and "drag" give "CUTOFF", "440 HZ:", "" and "DRAG"; without the value the
    // name becomes "CUTOFF:".
    auto n = name.toUpperCase();
    auto v = value.toUpperCase();
    if (text.isNotEmpty())
    {
        if (v.isNotEmpty())
            v << ":";
        else
            n << ":";
    }
    return { n, v, juce::String(), text.toUpperCase() };
}

float hintWidth (const juce::StringArray& parts, const juce::Font& font)
{
    // The gap after the last part is counted too, so a centred line sits 6 pixels left of its
    // visible middle.
    float w = 0.0f;
    for (auto& p : parts)
        if (p.isNotEmpty())
            w += textWidth (font, p) + 12.0f;
    return w;
}

void drawHint (juce::Graphics& g, const Palette& palette, juce::Rectangle<float> box, const juce::String& name,
               const juce::String& value, const juce::String& text)
{
    g.setColour (palette.tint);
    g.fillRect (box.getX(), box.getY(), box.getWidth(), 2.0f);

    const auto parts = hintParts (name, value, text);
    // Leaves 20 pixels free on each side: a 300-pixel box has room for 260.
    const auto available = box.getWidth() - 40.0f;

    // Steps of 0.5 are exact in a float, so 8.5 itself is still tried.
    for (float size = 11.0f; size >= 8.5f; size -= 0.5f)
    {
        const auto font = monoFont (size, 0.12f);
        const auto total = hintWidth (parts, font);
        if (total > available)
            continue;

        auto x = box.getX() + box.getWidth() / 2.0f - total / 2.0f;
        bool first = true;
        // The accent goes to the first part that is not empty, which is the value when the name is
        // empty. The advance of w + 12 must match hintWidth, or the line would no longer be
        // centred.
        for (auto& part : parts)
        {
            if (part.isEmpty())
                continue;
            const auto w = textWidth (font, part);
            drawText (g, part, { x, box.getY() + 2.0f, w + 2.0f, juce::jmax (0.0f, box.getHeight() - 2.0f) }, font,
                      first ? palette.accent : palette.dim, juce::Justification::centredLeft);
            first = false;
            x += w + 12.0f;
        }
        return;
    }

    // Too long even at the smallest size: wrap the parts as one centred paragraph.
    const auto font = monoFont (8.5f, 0.12f);
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setLineSpacing (1.0f);
    bool first = true;
    for (auto& part : parts)
    {
        if (part.isEmpty())
            continue;
        // Two spaces stand in for the 12-pixel gap, since the paragraph is laid out as running
        // text.
        attributed.append (part + "  ", font, first ? palette.accent : palette.dim);
        first = false;
    }
    // A box narrower than 40 pixels makes available negative, so even empty parts end up here and
    // the width is held at zero.
    attributed.draw (g, { box.getX() + 20.0f, box.getY() + 4.0f, juce::jmax (0.0f, available),
                          juce::jmax (0.0f, box.getHeight() - 6.0f) });
}

void drawMidiBadge (juce::Graphics& g, juce::Component& c, const Palette& palette, juce::Rectangle<float> r)
{
    auto& props = c.getProperties();
    // Waiting wins over an existing binding, so a control being learnt again shows the badge and
    // not the dot.
    if ((bool) props.getWithDefault ("midiWait", false))
    {
        const auto font = monoFont (7.0f, 0.1f);
        const auto bw = font.getStringWidthFloat ("MIDI") + 10.0f;
        // The badge is anchored to the right edge and grows leftwards with its text.
        const juce::Rectangle<float> badge (r.getRight() - bw, r.getY(), bw, 13.0f);
        g.setColour (palette.accent);
        g.fillRoundedRectangle (badge, 6.5f);
        drawText (g, "MIDI", badge, font, palette.back, juce::Justification::centred);
    }
    else if (props.contains ("midiCC"))
    {
        g.setColour (palette.accent);
        g.fillEllipse (r.getRight() - 7.0f, r.getY() + 1.0f, 6.0f, 6.0f);
    }
}
} // namespace qv::uikit
