// The kick panel's static face and the small drawings of the current section. Painting reads
// parameter values (atomic raw values) and panel state only.

#include "kick/editor/KickDrawing.h"
#include "kick/editor/ThumporaPanel.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::kick
{
// An open page ends the painting after the header, so whatever is drawn above that test also shows
// while the page is open.
void ThumporaPanel::paint (juce::Graphics& g)
{
    const auto& palette = look.palette;
    paintHeader (g);
    if (page.isOpen())
        return; // the page paints everything below the header

    paintFrame (g);

    uikit::drawCaps (g, palette, { 27.0f, 394.0f, 208.0f, 16.0f }, "mode", 12.0f, palette.text);
    uikit::drawCaps (g, palette, { 27.0f, 520.0f, 208.0f, 16.0f }, "audition", 12.0f, palette.text);

    // The rectangle spans x 265 to 855 and y 382 to 646. Both rectangles tick() repaints for a
    // section lie inside it, so those repaints reach paintSection(), while one that misses it
    // skips the parameter reads and the path building. A drawing moved beyond these bounds could
    // be left unpainted.
    if (g.clipRegionIntersects ({ 265, 382, 590, 264 }))
        paintSection (g, palette);

    paintHint (g);
}

// The section's name picks the drawing; a name other than TOP, ENV, PUNCH or EQ draws nothing
// here. sectionChecksum() and the squeeze test in tick() compare the same names, so a renamed
// section must change there too, or its drawing stops following the values.
void ThumporaPanel::paintSection (juce::Graphics& g, const uikit::Palette& palette)
{
    const auto well = [&] (juce::Rectangle<float> r) {
        g.setColour (palette.field.withMultipliedAlpha (0.55f));
        g.fillRoundedRectangle (r, 12.0f);
    };

    if (section == "TOP")
    {
        well ({ 320.0f, 510.0f, 480.0f, 70.0f });
        const bool muted = value ("topmute") > 0.5f;
        g.setColour (palette.line);
        g.strokePath (kick::topBodyPath (value ("decay")), juce::PathStrokeType (2.0f));
        g.setColour (palette.accent);
        g.strokePath (kick::topKnockPath (value ("topdecay"), value ("toplevel"), value ("toptone"), muted),
                      juce::PathStrokeType (2.4f));
        uikit::drawCaps (g, palette, { 320.0f, 590.0f, 480.0f, 16.0f },
                       muted ? "the top is muted: click mute to hear it" : "knock on top of the body", 10.0f,
                       juce::Colours::transparentBlack);
    }
    else if (section == "ENV")
    {
        well ({ 320.0f, 510.0f, 480.0f, 70.0f });
        const bool bass = value ("mode") > 0.5f;
        const auto shape = kick::envelopeShape (value ("attack"), value ("decay"), value ("sustain"), value ("release"), bass);
        // Both paths take the same points. The curve is stroked; the area is closed along the
        // baseline at y 570 and filled, since stroking it would outline the baseline and sides
        // too. Its ends, x 332 and 788, sit 12 inside the well.
        juce::Path curve, area;
        area.startNewSubPath (332.0f, 570.0f);
        for (size_t i = 0; i < shape.points.size(); ++i)
        {
            const auto p = shape.points[i];
            if (i == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
            area.lineTo (p);
        }
        area.lineTo (788.0f, 570.0f);
        area.closeSubPath();
        g.setColour (palette.accent.withAlpha (0.18f));
        g.fillPath (area);
        g.setColour (palette.accent);
        g.strokePath (curve, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // A negative keyUpX means there is no key-up point to mark.
        if (bass && shape.keyUpX >= 0.0f)
        {
            g.setColour (palette.dim);
            for (float y = 520.0f; y < 570.0f; y += 6.0f)
                g.fillRect (shape.keyUpX, y, 1.0f, 3.0f);
            uikit::drawText (g, "KEY UP", { shape.keyUpX + 4.0f, 520.0f, 60.0f, 12.0f }, uikit::monoFont (7.5f, 0.08f),
                           palette.dim, juce::Justification::centredLeft);
        }
        uikit::drawCaps (g, palette, { 320.0f, 590.0f, 480.0f, 16.0f },
                       bass ? "attack . decay . sustain while held . release"
                            : "kick mode: sustain and release work in bass mode",
                       10.0f, juce::Colours::transparentBlack);
    }
    else if (section == "PUNCH")
    {
        // The track, its label and the number all lie inside the rectangle tick() repaints for the
        // squeeze (x 338 to 782, y 518 to 566). Moving one of them out would leave it stale.
        g.setColour (palette.field);
        g.fillRoundedRectangle (340.0f, 548.0f, 440.0f, 16.0f, 8.0f);
        // The bar is full at 12 dB: a squeeze of 3 dB gives w = 0.25, or 110 of the 440 pixels.
        const float w = juce::jlimit (0.0f, 1.0f, squeezeShown / 12.0f);
        if (w > 0.005f)
        {
            g.setColour (palette.accent);
            // Round ends of radius 8 need a width of 16, so a small squeeze is widened: 0.12 dB
            // gives w = 0.01 and 4.4 pixels, drawn as 16.
            g.fillRoundedRectangle (340.0f, 548.0f, juce::jmax (16.0f, 440.0f * w), 16.0f, 8.0f);
        }
        uikit::drawText (g, "SQUEEZE", { 340.0f, 520.0f, 200.0f, 20.0f }, uikit::monoFont (10.0f, 0.16f), palette.dim,
                       juce::Justification::centredLeft);
        // Below 0.05 the number would round to zero and read "-0.0 dB", so that case has its own
        // text.
        const auto text = squeezeShown < 0.05f ? juce::String ("0.0 dB") : "-" + juce::String (squeezeShown, 1) + " dB";
        uikit::drawText (g, text, { 580.0f, 521.0f, 200.0f, 22.0f }, uikit::sansFont (17.0f, 0.0f), palette.text,
                       juce::Justification::centredRight);
        uikit::drawCaps (g, palette, { 320.0f, 578.0f, 480.0f, 14.0f }, "makes up its own gain, so the level stays put", 9.5f,
                       juce::Colours::transparentBlack);
    }
    else if (section == "EQ")
    {
        well ({ 320.0f, 512.0f, 480.0f, 80.0f });
        juce::Path zero, dashed;
        // This height is 0 dB on the scale of the labels below: 511 + 68 * 6 / 30 = 524.6, plus
        // half of a label's height of 14.
        zero.startNewSubPath (328.0f, 531.6f);
        zero.lineTo (792.0f, 531.6f);
        const float dashes[] = { 3.0f, 3.0f };
        // The dashes come back as outlines in a path of their own, which is why that path is
        // filled and not stroked.
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, zero, dashes, 2);
        g.setColour (palette.line);
        g.fillPath (dashed);

        juce::Path response;
        const auto points = kick::eqCurve (value ("lsfreq"), value ("lsgain"), value ("hsfreq"), value ("hsgain"));
        for (size_t i = 0; i < points.size(); ++i)
        {
            if (i == 0)
                response.startNewSubPath (points[i]);
            else
                response.lineTo (points[i]);
        }
        g.setColour (palette.accent);
        g.strokePath (response, juce::PathStrokeType (3.0f));

        const auto font = uikit::sansFont (12.0f, 0.0f);
        for (const auto& [label, db] : { std::pair<const char*, float> { "0", 0.0f }, { "-24", -24.0f } })
            uikit::drawText (g, label, { 804.0f, 511.0f + 68.0f * (6.0f - db) / 30.0f, 40.0f, 14.0f }, font, palette.dim,
                           juce::Justification::centredLeft);
        for (const auto& [label, hz] : { std::pair<const char*, float> { "20", 20.0f }, { "100", 100.0f }, { "1K", 1000.0f },
                                         { "10K", 10000.0f } })
        {
            // A decade is 160 pixels wide: 20 Hz falls on x 320, 100 Hz on 431.8 and 10 kHz on
            // 751.8.
            const float x = 320.0f + 160.0f * std::log10 (hz / 20.0f);
            uikit::drawText (g, label, { x - 16.0f, 596.0f, 32.0f, 14.0f }, font, palette.dim, juce::Justification::centred);
        }
    }
}
} // namespace qv::kick
