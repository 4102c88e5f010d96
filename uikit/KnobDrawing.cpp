#include "uikit/KnobFace.h"

#include "uikit/Look.h"

namespace qv::uikit
{
namespace
{
// The knob's rendered face with the key it was drawn for. It lives in the slider's properties,
// so it goes away with the slider.
struct KnobPicture : juce::ReferenceCountedObject
{
    juce::Image image;
    juce::String key;
};

KnobPicture* pictureOf (juce::Slider& slider)
{
    return dynamic_cast<KnobPicture*> (slider.getProperties()["knobPicture"].getObject());
}

juce::Point<float> onCircle (float cx, float cy, float radius, float angle)
{
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float thickness,
                juce::Colour colour)
{
    g.setColour (colour);
    if (to - from < 1.0e-6f)
    {
        // A zero-length arc: the rounded ends alone, which show as a dot.
        const auto p = onCircle (cx, cy, radius, from);
        g.fillEllipse (p.x - thickness / 2.0f, p.y - thickness / 2.0f, thickness, thickness);
        return;
    }
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void dashedRing (juce::Graphics& g, float cx, float cy, float radius, juce::Colour colour)
{
    juce::Path circle;
    circle.addEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    juce::Path dashed;
    const float dashes[] = { 4.0f, 3.0f };
    juce::PathStrokeType (2.0f).createDashedStroke (dashed, circle, dashes, 2);
    g.setColour (colour);
    g.fillPath (dashed);
}

// Visits the modulation entries that are drawn: arrays of at least three elements.
template <typename Fn>
void forEachMod (juce::Slider& slider, float startAngle, float span, Fn&& fn)
{
    const auto& mods = slider.getProperties()["mods"];
    if (auto* list = mods.getArray())
        for (auto& entry : *list)
            if (auto* e = entry.getArray(); e != nullptr && e->size() >= 3)
            {
                const auto colour = juce::Colour ((juce::uint32) (int) (*e)[0]);
                const auto t1 = (float) (*e)[1] * span + startAngle;
                const auto t2 = (float) (*e)[2] * span + startAngle;
                fn (colour, juce::jmin (t1, t2), juce::jmax (t1, t2) + 0.02f);
            }
}
} // namespace

void drawKnobFace (const Palette& palette, juce::Graphics& g, float x, float y, float width, float height, float pos,
                   float startAngle, float endAngle, juce::Slider& slider)
{
    auto& props = slider.getProperties();
    const auto cx = x + width / 2.0f;
    const auto cy = y + height / 2.0f;
    const auto size = juce::jmin (width, height);
    const auto span = endAngle - startAngle;
    const auto a = startAngle + pos * span;
    const bool big = (bool) props.getWithDefault ("big", false);
    const bool hasMacro = props.contains ("macroColour");
    const auto valueColour = hasMacro ? juce::Colour ((juce::uint32) (int) props["macroColour"]) : palette.accent;
    const bool hasLearn = props.contains ("learn");
    const auto learnColour = juce::Colour ((juce::uint32) (int) props.getWithDefault ("learn", 0));

    float r;
    if (big)
    {
        r = size / 2.0f - 21.0f;
        g.setColour (palette.accent);
        g.drawEllipse (cx - (r + 20.0f), cy - (r + 20.0f), 2.0f * (r + 20.0f), 2.0f * (r + 20.0f), 3.0f);

        for (int i = 0; i <= 40; ++i)
        {
            const auto theta = startAngle + (float) i * span / 40.0f;
            g.setColour (theta <= a + 0.001f ? palette.accent : palette.field);
            g.drawLine (juce::Line<float> (onCircle (cx, cy, r + 6.0f, theta), onCircle (cx, cy, r + 14.0f, theta)), 2.4f);
        }

        auto rho = r + 20.0f;
        forEachMod (slider, startAngle, span, [&] (juce::Colour c, float from, float to) {
            strokeArc (g, cx, cy, rho, from, to, 5.0f, c);
            rho -= 6.0f;
        });

        if (hasLearn)
            dashedRing (g, cx, cy, r + 25.0f, learnColour);
    }
    else
    {
        r = size / 2.0f - 22.0f;
        const auto t = hasMacro ? 6.0f : 5.0f;
        const auto rho0 = r + (hasMacro ? 10.0f : 8.0f);

        juce::Path track;
        track.addCentredArc (cx, cy, rho0, rho0, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
        g.setColour (palette.field);
        g.strokePath (track, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        const bool fromEnd = (bool) props.getWithDefault ("fromEnd", false);
        const bool bipolar = (bool) props.getWithDefault ("bipolar", false);
        if ((! fromEnd && pos > 0.001f) || (fromEnd && pos < 0.999f))
        {
            const auto rest = bipolar ? (startAngle + endAngle) / 2.0f : fromEnd ? endAngle : startAngle;
            strokeArc (g, cx, cy, rho0, juce::jmin (a, rest), juce::jmax (a, rest), t, valueColour);
        }

        auto rho = rho0 + 6.0f;
        forEachMod (slider, startAngle, span, [&] (juce::Colour c, float from, float to) {
            strokeArc (g, cx, cy, rho, from, to, 2.5f, c);
            rho += 4.0f;
        });

        if (hasLearn)
            dashedRing (g, cx, cy, rho0 + 6.0f, learnColour);
    }

    const auto d = big ? 3.0f : 2.0f;
    const bool rimmed = palette.knobRim.getAlpha() != 0;
    if (rimmed)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 15));
        g.fillEllipse (cx - r - 1.0f, cy - r + d - 1.0f, 2.0f * r + 2.0f, 2.0f * r + 2.0f);
    }
    g.setColour (palette.knobFace);
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    if (rimmed)
    {
        g.setColour (palette.knobRim);
        g.drawEllipse (cx - r + 0.75f, cy - r + 0.75f, 2.0f * r - 1.5f, 2.0f * r - 1.5f, 1.5f);
    }
    const auto dot = big ? 12.0f : 9.0f;
    const auto p = onCircle (cx, cy, 0.66f * r, a);
    g.setColour (palette.knobDot);
    g.fillEllipse (p.x - dot / 2.0f, p.y - dot / 2.0f, dot, dot);
}

juce::String knobPictureKey (const Palette& palette, int x, int y, int width, int height, int n, float pos,
                             float startAngle, float endAngle, juce::Slider& slider)
{
    auto& props = slider.getProperties();
    juce::String key;
    key << x << "," << y << "," << width << "," << height << "," << n << "," << juce::String (pos, 6) << ","
        << juce::String (startAngle, 5) << "," << juce::String (endAngle, 5);
    for (auto* name : { "big", "macroColour", "fromEnd", "bipolar", "learn" })
        key << "," << props[name].toString();
    if (auto* mods = props["mods"].getArray())
        for (auto& entry : *mods)
            if (auto* e = entry.getArray())
                for (auto& element : *e)
                    key << ";" << element.toString();
    for (auto c : { palette.accent, palette.field, palette.knobFace, palette.knobRim, palette.knobDot })
        key << "," << (int) c.getARGB();
    return key;
}

juce::Image cachedKnobImage (juce::Slider& slider)
{
    if (auto* picture = pictureOf (slider))
        return picture->image;
    return {};
}

void Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float startAngle,
                             float endAngle, juce::Slider& slider)
{
    const auto s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto n = juce::roundToInt (s);
    if (n < 1 || n > 4 || std::abs (s - (float) n) > 0.001f || width < 1 || height < 1)
    {
        drawKnobFace (palette, g, (float) x, (float) y, (float) width, (float) height, pos, startAngle, endAngle, slider);
        return;
    }

    const auto key = knobPictureKey (palette, x, y, width, height, n, pos, startAngle, endAngle, slider);

    auto* picture = pictureOf (slider);
    if (picture == nullptr)
    {
        picture = new KnobPicture();
        slider.getProperties().set ("knobPicture", juce::var (picture));
    }

    if (picture->key != key || ! picture->image.isValid())
    {
        if (picture->image.isValid() && picture->image.getWidth() == width * n && picture->image.getHeight() == height * n)
            picture->image.clear (picture->image.getBounds());
        else
            picture->image = juce::Image (juce::Image::ARGB, width * n, height * n, true);

        juce::Graphics ig (picture->image);
        ig.addTransform (juce::AffineTransform ((float) n, 0.0f, (float) (-x * n), 0.0f, (float) n, (float) (-y * n)));
        drawKnobFace (palette, ig, (float) x, (float) y, (float) width, (float) height, pos, startAngle, endAngle, slider);
        picture->key = key;
    }

    g.saveState();
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (picture->image,
                            juce::AffineTransform (1.0f / (float) n, 0.0f, (float) x, 0.0f, 1.0f / (float) n, (float) y));
    g.restoreState();
}
} // namespace qv::uikit
