#include "styleplayer/editor/SmallButtons.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/Palette.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::styleplayer
{
juce::Rectangle<float> pillArea (const juce::Component& c)
{
    return { 1.5f, 1.5f, std::max ((float) c.getWidth() - 3.0f, 0.0f), std::max ((float) c.getHeight() - 3.0f, 0.0f) };
}

uikit::Palette makeControlPalette (bool dark)
{
    auto p = uikit::makePalette (dark, juce::Colour (0xFF2BB5A0));
    if (! dark)
        p.back = juce::Colour (0xFF1F2A28);
    return p;
}

namespace
{
bool inside (const juce::Component& c, juce::Point<int> p)
{
    return p.x >= 0 && p.y >= 0 && p.x < c.getWidth() && p.y < c.getHeight();
}
} // namespace

//==============================================================================
void PlayButton::mouseDown (const juce::MouseEvent&)
{
    if (latched)
    {
        release();
        return;
    }
    pressed = true;
    latched = shouldLatch && shouldLatch();
    repaint();
    if (onStart)
        onStart();
}

void PlayButton::mouseUp (const juce::MouseEvent&)
{
    if (pressed && ! latched)
        release();
}

void PlayButton::release()
{
    if (! pressed)
        return;
    pressed = latched = false;
    repaint();
    if (onStop)
        onStop();
}

void PlayButton::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    const auto r = pillArea (*this);
    const float corner = r.getHeight() / 2.0f;
    if (pressed)
    {
        g.setColour (palette->accent);
        g.fillRoundedRectangle (r, corner);
    }
    g.setColour (palette->accent);
    g.drawRoundedRectangle (r, corner, 3.0f);

    const auto content = pressed ? palette->back : palette->accent;
    const juce::String text = latched ? "STOP" : "PLAY";
    const auto font = uikit::monoFont (13.0f, 0.2f);
    const float tw = uikit::textWidth (font, text);
    const float l = r.getWidth() / 2.0f + 1.5f - (tw + 22.0f) / 2.0f;
    const float c = r.getHeight() / 2.0f + 1.5f;
    g.setColour (content);
    if (latched)
    {
        g.fillRect (l, c - 6.5f, 13.0f, 13.0f);
    }
    else
    {
        juce::Path triangle;
        triangle.addTriangle (l, c - 8.0f, l, c + 8.0f, l + 13.0f, c);
        g.fillPath (triangle);
    }
    uikit::drawText (g, text, { l + 22.0f, 1.5f, tw + 4.0f, r.getHeight() }, font, content,
                   juce::Justification::centredLeft);
}

//==============================================================================
void CogButton::mouseUp (const juce::MouseEvent& e)
{
    if (inside (*this, e.getPosition()) && onClick)
        onClick (e);
}

void CogButton::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    const auto r = pillArea (*this);
    const bool over = isMouseOver();
    g.setColour (over ? palette->accent : palette->field);
    g.drawRoundedRectangle (r, r.getHeight() / 2.0f, 2.0f);

    const float cx = r.getWidth() / 2.0f + 1.5f, cy = r.getHeight() / 2.0f + 1.5f;
    const float big = 0.32f * r.getHeight(), b = 0.74f * big;
    juce::Path gear;
    gear.addEllipse (cx - b, cy - b, 2.0f * b, 2.0f * b);
    for (int i = 0; i < 8; ++i)
    {
        juce::Path tooth;
        tooth.addRoundedRectangle (-0.2f * big, -big, 0.4f * big, big - b + 2.0f, 1.0f);
        tooth.applyTransform (juce::AffineTransform::rotation ((float) i * juce::MathConstants<float>::pi / 4.0f)
                                  .translated (cx, cy));
        gear.addPath (tooth);
    }
    g.setColour (over ? palette->accent : palette->text);
    g.fillPath (gear);
    const float hole = 0.34f * big;
    g.setColour (palette->back);
    g.fillEllipse (cx - hole, cy - hole, 2.0f * hole, 2.0f * hole);
}

//==============================================================================
void SwitchTab::mouseUp (const juce::MouseEvent& e)
{
    if (! inside (*this, e.getPosition()))
        return;
    const float tw = uikit::textWidth (uikit::monoFont (fontHeight, 0.13f), caption.toUpperCase());
    if (isDotLit && onDotClick && (float) e.x < (float) getWidth() / 2.0f - (tw + 16.0f) / 2.0f + 12.0f)
    {
        onDotClick();
        repaint();
        return;
    }
    if (onClick && enabled)
        onClick();
}

void SwitchTab::paint (juce::Graphics& g)
{
    if (! isDotLit)
    {
        uikit::Button::paint (g);
        return;
    }
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    const bool lit = isDotLit();
    const bool over = isMouseOver();
    const auto r = pillArea (*this);
    if (on)
    {
        g.setColour (palette->accent);
        g.drawRoundedRectangle (r, r.getHeight() / 2.0f, 3.0f);
    }
    const auto font = uikit::monoFont (fontHeight, 0.13f);
    const auto text = caption.toUpperCase();
    const float tw = uikit::textWidth (font, text) - fontHeight * 0.13f;
    const float o = r.getWidth() / 2.0f + 1.5f - (tw + 16.0f) / 2.0f;
    const juce::Rectangle<float> dot { o, r.getHeight() / 2.0f + 1.5f - 4.5f, 9.0f, 9.0f };
    g.setColour (palette->accent);
    if (lit)
        g.fillEllipse (dot);
    else
        g.drawEllipse (dot.reduced (0.8f), 1.6f);
    const auto textColour = ((on || over) ? palette->text : palette->dim).withMultipliedAlpha (lit ? 1.0f : 0.5f);
    uikit::drawText (g, text, { o + 12.0f, 1.5f, tw + 8.0f, r.getHeight() }, font, textColour, juce::Justification::centred);
}

//==============================================================================
void StyleBox::paint (juce::Graphics& g)
{
    if (! layered || selected)
    {
        uikit::ShapeButton::paint (g);
        return;
    }
    const auto r = pillArea (*this);
    g.setColour (juce::Colour (0x29E8A33D));
    g.fillRoundedRectangle (r, 22.0f);
    uikit::ShapeButton::paint (g);
    g.setColour (juce::Colour (0xFFE8A33D));
    g.drawRoundedRectangle (r, 22.0f, 3.0f);
}

juce::Path StyleBox::stylePath (int style)
{
    juce::Path p;
    for (int i = 0; i <= 60; ++i)
    {
        const float a = (float) i / 60.0f;
        const float fade = a < 0.86f ? 1.0f : (1.0f - a) / 0.14f;
        const float q40 = std::min (40.0f * a, 1.0f), q30 = std::min (30.0f * a, 1.0f);
        float e = 0.0f;
        switch (style)
        {
            case 0: e = std::exp (-2.6f * a) * q30; break;
            case 1: e = 0.9f * std::pow (std::min (1.6f * a, 1.0f), 2.0f) * fade; break;
            case 2: e = std::exp (-4.5f * a) * q30 + 0.12f * (1.0f - a); break;
            case 3: e = 0.85f * (1.0f - std::exp (-4.0f * a)) * fade; break;
            case 4: e = (0.25f * std::exp (-8.0f * a) + 0.75f) * std::min (8.0f * a, 1.0f) * fade; break;
            case 5: e = (0.3f * std::exp (-14.0f * a) + 0.62f) * q40 * fade; break;
            case 7: e = std::exp (-9.0f * a) * q40; break;
            default:
                e = (0.1f * std::sin (40.0f * a) * std::max (a - 0.35f, 0.0f) + 0.75f) * std::min (6.0f * a, 1.0f) * fade;
                break;
        }
        const float x = 8.0f + 42.0f * a, y = 22.0f - 18.0f * std::max (e, 0.0f);
        if (i == 0)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);
    }
    return p;
}

//==============================================================================
void ProgBar::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    const auto r = pillArea (*this);
    g.setColour (palette->field);
    g.drawRoundedRectangle (r, r.getHeight() / 2.0f, 2.0f);
    const float h = r.getHeight();
    g.setColour (palette->text);
    for (int side = 0; side < 2; ++side)
    {
        const float cx = side == 0 ? 14.0f : r.getRight() - 12.5f;
        const float d = side == 0 ? 1.0f : -1.0f;
        juce::Path arrow;
        arrow.startNewSubPath (cx + 3.0f * d, h / 2.0f - 4.0f);
        arrow.lineTo (cx - 2.0f * d, h / 2.0f + 1.5f);
        arrow.lineTo (cx + 3.0f * d, h / 2.0f + 7.0f);
        g.strokePath (arrow, juce::PathStrokeType (1.8f));
    }
    juce::Path heart;
    const float hx = r.getRight() - 40.0f, hy = h / 2.0f + 1.5f;
    heart.startNewSubPath (hx, hy + 5.0f);
    heart.cubicTo (hx - 9.0f, hy - 1.0f, hx - 4.0f, hy - 8.0f, hx, hy - 3.0f);
    heart.cubicTo (hx + 4.0f, hy - 8.0f, hx + 9.0f, hy - 1.0f, hx, hy + 5.0f);
    g.setColour (palette->accent);
    if (favourite)
        g.fillPath (heart);
    else
        g.strokePath (heart, juce::PathStrokeType (1.4f));
    auto textArea = juce::Rectangle<float> (28.0f, 1.5f, std::max (0.0f, r.getWidth() - 80.0f), h);
    const auto sans = uikit::sansFont (14.0f, 0.0f);
    const float tw = std::min (uikit::textWidth (sans, title), textArea.getWidth());
    uikit::drawText (g, title, textArea.withWidth (tw + 2.0f), sans, palette->text, juce::Justification::centredLeft);
    uikit::drawText (g, detail.toUpperCase(), textArea.withTrimmedLeft (tw + 8.0f), uikit::monoFont (8.0f, 0.1f),
                   palette->dim, juce::Justification::centredLeft);
}

void ProgBar::mouseUp (const juce::MouseEvent& e)
{
    if (! inside (*this, e.getPosition()))
        return;
    const int w = getWidth();
    if (e.x < 28)
    {
        if (onStep)
            onStep (-1);
    }
    else if (e.x >= w - 26)
    {
        if (onStep)
            onStep (1);
    }
    else if (e.x >= w - 52)
    {
        if (onFavourite)
            onFavourite();
    }
    else if (onPick)
    {
        onPick();
    }
}

//==============================================================================
void ChordPill::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    const auto r = pillArea (*this);
    const float corner = r.getHeight() / 2.0f;
    if (! isEnabled())
    {
        g.setColour (palette->dim);
        g.drawRoundedRectangle (r, corner, 2.0f);
        uikit::drawText (g, label.toUpperCase(), r, uikit::monoFont (9.0f, 0.12f), palette->dim, juce::Justification::centred);
        return;
    }
    juce::Colour textColour = palette->text;
    if (dragStyle || pressed)
    {
        g.setColour (palette->accent);
        g.fillRoundedRectangle (r, corner);
        textColour = palette->back;
    }
    else
    {
        if (selected)
        {
            g.setColour (palette->accent.withAlpha ((juce::uint8) 0x4C));
            g.fillRoundedRectangle (r, corner);
        }
        g.setColour ((isMouseOver() || selected) ? palette->text : palette->accent);
        g.drawRoundedRectangle (r, corner, 3.0f);
    }
    if (dragStyle)
        uikit::drawText (g, label.toUpperCase(), r, uikit::monoFont (9.5f, 0.12f), textColour, juce::Justification::centred);
    else
        uikit::drawText (g, label, r, uikit::sansFont (14.0f, 0.0f), textColour, juce::Justification::centred);
}
} // namespace qv::styleplayer
