/*
 * Draws how well an incoming bass and the synth add up in the low end, and says in words what to
 * do next. The owner calls feed regularly; it smooths the fit unit's atomic values into bar levels
 * and a correlation, and notes when a fit ends. Paint then shows either the introduction or the
 * bars, the crossover line, the add-up meter and the text from statusText. The time passed to feed
 * must come from the same millisecond counter that paint reads, because the end of a result
 * message is compared with it.
 */
#include "bass/editor/FitView.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::bass::layer
{
namespace
{
// Used only as labels; the levels come from the fit unit by index. The centres are spaced nearly
// evenly on a log scale, which lets crossoverPosition place its line among equally wide bars.
constexpr float bandCentres[FitUnit::bandCount] = { 30.0f, 40.0f, 50.0f, 63.0f, 80.0f, 100.0f, 125.0f, 160.0f };

// Does nothing for an empty area, so callers may pass whatever width is left over, even 0.
void drawWrapped (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                  juce::Colour colour, float lineSpacing, juce::Justification justification)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    juce::AttributedString s;
    s.setJustification (justification);
    s.setLineSpacing (lineSpacing);
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (text, font, colour);
    s.draw (g, area);
}
} // namespace

View::View (const FitUnit& fitUnit, ParamReader reader) : fit (fitUnit), paramValue (std::move (reader))
{
    // Far below the -60 dB at which a bar starts, so the bars are empty until feed has run a few
    // times.
    levels.fill (-120.0f);
    setOpaque (false);
}

View::~View()
{
    paramValue = nullptr;
}

// Each call moves the levels 35 % of the way to their targets, so the speed depends on how often
// it is called. From -120 towards -20 dB the steps are -85, -62.25 and about -47.5, so the bar
// appears on the third call.
void View::feed (juce::uint32 nowMs)
{
    for (int i = 0; i < FitUnit::bandCount; ++i)
    {
        auto& yours = levels[(size_t) i];
        // The synth's levels follow the bass's eight in the same array. The 8 here, in paint's
        // lookup and in its bar width must stay in step with bandCount.
        auto& synth = levels[(size_t) (8 + i)];
        yours += (fit.bassBandDb[(size_t) i].load (std::memory_order_relaxed) - yours) * 0.35f;
        synth += (fit.synthBandDb[(size_t) i].load (std::memory_order_relaxed) - synth) * 0.35f;
    }
    // With either sound absent the target is 0, so the meter drifts back to the middle instead of
    // holding an old verdict.
    const float c = fit.bothPresent.load (std::memory_order_relaxed) ? fit.agreement.load (std::memory_order_relaxed) : 0.0f;
    correlation += (c - correlation) * 0.2f;

    const int state = fit.status.load (std::memory_order_relaxed);
    // Only a change of state starts the eight seconds; a state that stays finished does not extend
    // them.
    if (state != lastState)
    {
        lastState = state;
        if (state == FitUnit::finished || state == FitUnit::noBassHeard || state == FitUnit::tooLittleHeard)
            resultUntil = nowMs + 8000;
    }
    repaint();
}

juce::String View::notesText() const
{
    const int n = fit.notesWithAngle.load();
    return juce::String (n) + (n == 1 ? " NOTE" : " NOTES");
}

// Maps 30 Hz to 0 and 160 Hz to 1 on a log scale, the centres of the first and last bars. 80 Hz
// gives about 0.59. The limits of 25 and 200 Hz let the result run slightly past both ends and
// keep the logarithm's argument above zero.
float View::crossoverPosition (float underHz)
{
    const float u = juce::jlimit (25.0f, 200.0f, underHz);
    return std::log (u / 30.0f) / std::log (5.3333335f);
}

// All three must hold, so once a fit has notes the meters stay up even when the bass falls silent.
bool View::showsIntroduction() const
{
    return fit.bassLowDb.load() < -70.0f && fit.status.load() == FitUnit::idle && fit.notesWithAngle.load() == 0;
}

// The first match wins: a running fit, then a fresh result, then a missing input, and only then a
// verdict on the alignment. The verdict uses the smoothed correlation, which keeps the text from
// flipping with each new reading.
juce::String View::statusText (juce::uint32 nowMs) const
{
    // Read once, so that every branch below judges the same state even if the fit moves on
    // meanwhile.
    const int state = fit.status.load();
    if (state == FitUnit::listeningToBass)
        return "LISTENING TO YOUR BASS  " + juce::String (juce::roundToInt (fit.progress.load() * 100.0f)) + "%";
    if (state == FitUnit::listeningToBoth)
        return "LINING UP EACH NOTE: " + juce::String (fit.notesHeard.load()) + " SO FAR. LET THE LOOP PLAY THROUGH";
    if (nowMs < resultUntil)
    {
        if (state == FitUnit::finished)
            return fit.lowBand.load() ? juce::String ("LOCKED. YOURS GOES DEEP, SO GRUNTEL ADDS A LITTLE")
                                      : "LOCKED: " + notesText() + " LINED UP, UNDER "
                                            + juce::String (juce::roundToInt (fit.suggestedCrossover.load())) + " HZ";
        if (state == FitUnit::noBassHeard)
            return "NOTHING CAME IN. SEND YOUR BASS TO GRUNTEL'S SIDE CHAIN";
        if (state == FitUnit::tooLittleHeard)
            return "GRUNTEL WASN'T PLAYING. PLAY BOTH TOGETHER, THEN FIT AGAIN";
    }
    if (fit.bassLowDb.load() < -70.0f)
        return "SEND YOUR BASS TO GRUNTEL'S SIDE CHAIN SO IT CAN LISTEN";
    if (! fit.bothPresent.load())
        return "HEARING YOUR BASS. PLAY GRUNTEL WITH IT, THEN PRESS FIT";

    // Without a reader every parameter counts as 0, which also makes the sound count as not
    // fitted.
    const auto value = [this] (const char* id) { return paramValue != nullptr ? paramValue (id) : 0.0f; };
    const bool fitted = fit.notesWithAngle.load() >= 1 && value ("lyon") > 0.5f;
    const float c = correlation;
    // Must come before the general case below, which would otherwise catch every correlation above
    // 0.25.
    if (c > 0.25f && fitted && fit.lowBand.load())
        return "LET GRUNTEL TAKE THE SUB: CUT YOURS BELOW " + juce::String (100) + " HZ, FIT AGAIN";
    if (c > 0.25f)
        return fitted ? "LOCKED AND ADDING UP: " + notesText() : juce::String ("ADDING UP: THE TWO LOW ENDS WORK TOGETHER");
    if (fitted)
    {
        const float fittedUnder = fit.suggestedCrossover.load();
        // More than 10 % away from the fitted value counts as changed: for a fit at 100 Hz, 112
        // does and 108 does not. The test for a value above zero guards the division. Since good
        // correlation has returned already, this shows only when the two do not add up.
        if (fittedUnder > 0.0f && std::abs (value ("lyunder") / fittedUnder - 1.0f) > 0.1f)
            return "UNDER HAS CHANGED SINCE THE FIT: FIT AGAIN TO LINE UP";
        if (! fit.currentNoteOwnAngle.load())
            return "THIS NOTE WASN'T IN THE FIT: FIT AGAIN WITH THE WHOLE LOOP";
    }
    // Tested before the fighting message, so a wandering synth is named first even when the
    // correlation is strongly negative.
    if (value ("tight") < 0.5f && value ("dxmode") < 0.5f)
        return "WANDERING: TURN TIGHT ON SO GRUNTEL STAYS LINED UP";
    if (c < -0.25f)
        return "FIGHTING: PRESS FIT, OR TRY FLIP";
    return "NOT LINED UP YET: PRESS FIT";
}

void View::paint (juce::Graphics& g)
{
    const auto* pal = uikit::findPalette (*this);
    if (pal == nullptr)
        return;
    const float f = big ? 1.25f : 1.0f;
    const float W = (float) getWidth(), H = (float) getHeight();
    const juce::Rectangle<float> all (0.0f, 0.0f, W, H);

    g.setColour (pal->back);
    g.fillRoundedRectangle (all, 16.0f);
    g.setColour (pal->field.withAlpha (0.55f));
    g.fillRoundedRectangle (all, 16.0f);

    const float x0 = 16.0f * f;
    const float cw = std::max (0.0f, W - 32.0f * f);

    if (showsIntroduction())
    {
        uikit::drawText (g, "LAYER", { x0, 8.0f * f, cw, 16.0f * f }, uikit::monoFont (9.0f * f, 0.12f), pal->accent,
                       juce::Justification::centredLeft);
        const juce::String intro = juce::String ("Put Gruntel under a bass you already have, lined up so the two add up.\n\n"
                                                 "1. Send that bass to Gruntel's side chain\n"
                                                 "2. Play both together\n"
                                                 "3. Press fit to my bass")
                                       .toUpperCase();
        // The text takes what is left below the title; the height is held at 0 in a very low view,
        // and drawWrapped then draws nothing.
        drawWrapped (g, intro, { x0, 34.0f * f, cw, std::max (0.0f, H - 34.0f * f - 10.0f * f) },
                     uikit::monoFont (big ? 10.0f : 8.0f, 0.06f), pal->text, big ? 10.0f : 4.0f, juce::Justification::topLeft);
        return;
    }

    const juce::Rectangle<float> headerLine (x0, 8.0f * f, cw, 16.0f * f);
    if (big)
    {
        uikit::drawText (g, "YOUR BASS AND GRUNTEL, UNDER 160 HZ", headerLine, uikit::monoFont (9.0f * f, 0.12f), pal->text,
                       juce::Justification::centredLeft);
        uikit::drawText (g, "GREY = YOURS   COLOUR = GRUNTEL", headerLine, uikit::monoFont (9.375f, 0.1f), pal->dim,
                       juce::Justification::centredRight);
    }
    else
    {
        uikit::drawText (g, "GREY = YOURS   COLOUR = GRUNTEL", headerLine, uikit::monoFont (8.0f, 0.1f), pal->text,
                       juce::Justification::centredLeft);
    }

    // Footer at the bottom, header at the top, the band labels under the bars.
    const float footerH = std::min (H, 42.0f * f);
    const float footerTop = H - footerH;
    const float rest = H - footerH;
    const float headerH = std::min (rest, 44.0f * f);
    const float remaining = rest - headerH;
    const float labelH = std::min (remaining, 14.0f * f);
    const float barsTop = headerH;
    const float barsBottom = barsTop + remaining - labelH;
    const float barsH = barsBottom - barsTop;

    g.setColour (pal->tint);
    g.fillRect (juce::Rectangle<float> (x0, barsBottom, cw, 1.0f));

    const float bw = cw / 8.0f;
    const auto labelFont = uikit::monoFont (7.0f * f, 0.04f);
    const float k = uikit::kerningWidth (labelFont);
    for (int i = 0; i < FitUnit::bandCount; ++i)
    {
        const float x = x0 + (float) i * bw;
        // Maps -60..0 dB to 0..1, so -30 dB fills half the height and anything louder than 0 dB
        // stays at the top.
        const float yours = juce::jlimit (0.0f, 1.0f, (levels[(size_t) i] + 60.0f) / 60.0f);
        const float synth = juce::jlimit (0.0f, 1.0f, (levels[(size_t) (8 + i)] + 60.0f) / 60.0f);
        if (yours > 0.0f)
        {
            g.setColour (pal->dim.withAlpha (0.8f));
            // The pair is centred in its slot: 0.14 of the width on either side, two bars of 0.34
            // and a gap of 0.04.
            g.fillRoundedRectangle (x + 0.14f * bw, barsBottom - barsH * yours, 0.34f * bw, barsH * yours, 3.0f);
        }
        if (synth > 0.0f)
        {
            g.setColour (pal->accent);
            g.fillRoundedRectangle (x + 0.52f * bw, barsBottom - barsH * synth, 0.34f * bw, barsH * synth, 3.0f);
        }
        uikit::drawText (g, juce::String ((int) bandCentres[i]), { x + k, barsBottom + 2.0f, std::max (0.0f, bw - k), labelH },
                       labelFont, pal->dim, juce::Justification::centred);
    }

    const auto value = [this] (const char* id) { return paramValue != nullptr ? paramValue (id) : 0.0f; };
    if (value ("lyon") > 0.5f)
    {
        const float under = value ("lyunder");
        // The span runs from the centre of the first bar to that of the last, seven bar widths. 80
        // Hz lands about 4.1 widths along, close to the fifth bar, which carries that label.
        const float xl = x0 + bw / 2.0f + (cw - bw) * crossoverPosition (under);
        g.setColour (pal->accent);
        for (float y = barsTop; y < barsBottom; y += 6.0f)
            g.fillRect (juce::Rectangle<float> (xl - 1.0f, y, 2.0f, 3.0f));
        uikit::drawText (g, "UNDER " + juce::String (juce::roundToInt (under)),
                       { xl - 40.0f * f, barsTop - 14.0f * f, 80.0f * f, 11.0f * f }, uikit::monoFont (7.0f * f, 0.08f),
                       pal->accent, juce::Justification::centred);
    }

    // The add-up meter keeps its length even when the column is narrower: it is centred on it.
    const float meterTop = footerTop + 6.0f * f;
    const float room = std::max (0.0f, footerH - 6.0f * f);
    const float K = big ? 260.0f : 132.0f;
    const float slot = std::min (cw, K);
    // In a column 100 wide, the 132 long meter starts 16 to the left of the column.
    const float mx = x0 + (slot - K) / 2.0f;
    const float h = 10.0f * f;
    const float my = meterTop + (room - h) / 2.0f;
    g.setColour (pal->tint);
    g.fillRoundedRectangle (mx, my, K, h, h / 2.0f);
    const float c = juce::jlimit (-1.0f, 1.0f, correlation);
    const float cx = mx + K / 2.0f;
    if (c != 0.0f)
    {
        g.setColour (c >= 0.0f ? pal->accent : pal->line.withAlpha (0.7f));
        // The fill grows outwards from the middle: at -0.5 and a length of 132 it covers the 33
        // units left of the centre, at 0.5 the 33 to the right.
        g.fillRoundedRectangle (std::min (cx + K * c / 2.0f, cx), my, std::abs (c) * K / 2.0f, h, h / 2.0f);
    }
    g.setColour (pal->line);
    g.fillRect (juce::Rectangle<float> (cx - 1.0f, my - 3.0f, 2.0f, h + 6.0f));
    const auto smallFont = uikit::monoFont (6.5f * f, 0.06f);
    uikit::drawText (g, "FIGHT", { mx, my + h + 1.0f, 50.0f * f, h }, smallFont, pal->dim, juce::Justification::centredLeft);
    uikit::drawText (g, "ADD UP", { mx + K - 50.0f * f, my + h + 1.0f, 50.0f * f, h }, smallFont, pal->dim,
                   juce::Justification::centredRight);

    // When the meter takes the whole width, gap and text width are both 0 and the status text is
    // left out.
    const float gap = std::min (cw - slot, 12.0f * f);
    drawWrapped (g, statusText (juce::Time::getMillisecondCounter()),
                 { x0 + slot + gap, meterTop, (cw - slot) - gap, std::max (0.0f, room - 2.0f) },
                 uikit::monoFont (8.0f * f, 0.08f), pal->text, 3.0f, juce::Justification::centredLeft);
}
} // namespace qv::bass::layer
