/*
 * Turns pairs of linear peak gains into two bar positions and one held peak, then draws them as
 * upright or lying bars with a readout. setLevels changes this state, while paint and readout only
 * read it, so extra repaints do not speed up the decay. Bars and scale labels both go through
 * meterPositionDb, which keeps each label level with the bar end it names.
 */
#include "uikit/Meter.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::uikit
{
namespace
{
// The test keeps zero and negative gains away from log10; a gain of 0.5 gives about -6 dB.
float gainToDb (float gain) { return gain > 0.0f ? juce::jmax (-60.0f, 20.0f * std::log10 (gain)) : -60.0f; }
} // namespace

float meterPositionDb (float dB)
{
    // The exponent gives loud levels more of the travel: -12 dB is a quarter of the range but sits
    // at 1 - 0.25^0.6, about 0.56. Levels above 0 dB clamp to position 1.
    return 1.0f - std::pow (juce::jlimit (0.0f, 48.0f, -dB) / 48.0f, 0.6f);
}

float meterPosition (float gain) { return meterPositionDb (gainToDb (gain)); }

Meter::Meter() = default;
Meter::~Meter() = default;

void Meter::setLevels (float leftGain, float rightGain)
{
    const auto oldLeft = leftPos, oldRight = rightPos;
    const auto oldPeakTenths = juce::roundToInt (peakDb * 10.0f);

    // The fall is counted in calls, not in time: a full bar needs 34 silent calls to empty.
    leftPos = juce::jmax (leftPos - 0.03f, meterPosition (leftGain));
    rightPos = juce::jmax (rightPos - 0.03f, meterPosition (rightGain));

    const auto p = gainToDb (juce::jmax (leftGain, rightGain));
    const bool louder = p >= peakDb;
    holdTicks = juce::jmax (0, holdTicks - 1);
    // A new peak stands for 29 quieter calls; from the 30th on it drops 0.6 dB a call, since
    // holdTicks stays at 0, until it meets the current level and is held again.
    if (louder || holdTicks <= 0)
    {
        peakDb = p > peakDb ? p : juce::jmax (peakDb - 0.6f, p);
        if (p >= peakDb)
            holdTicks = 30;
    }

    if (leftPos != oldLeft || rightPos != oldRight || juce::roundToInt (peakDb * 10.0f) != oldPeakTenths)
        repaint();
}

juce::String Meter::readout() const
{
    return peakDb <= -59.0f ? juce::String ("-INF") : juce::String (peakDb, 1);
}

void Meter::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const float pos[2] = { leftPos, rightPos };
    const auto readoutColour = peakDb > -0.3f ? palette->accent : palette->text;
    const auto readoutFont = sansFont (17.0f, 0.0f);

    if (! horizontal)
    {
        const auto barHeight = juce::jmax (0.0f, height - 40.0f);
        for (int i = 0; i < 2; ++i)
        {
            const auto x = 6.0f + 20.0f * (float) i;
            g.setColour (palette->field);
            g.fillRoundedRectangle (x, 4.0f, 14.0f, barHeight, 7.0f);
            if (pos[i] > 0.001f)
            {
                g.setColour (palette->accent);
                // The top edge moves with the level while the bottom edge stays at barHeight + 4.
                g.fillRoundedRectangle (x, (1.0f - pos[i]) * barHeight + 4.0f, 14.0f, pos[i] * barHeight, 7.0f);
            }
        }

        juce::Path mark;
        mark.startNewSubPath (0.0f, 5.0f);
        mark.lineTo (46.0f, 5.0f);
        juce::Path dashed;
        const float dashes[] = { 3.0f, 3.0f };
        juce::PathStrokeType (2.0f).createDashedStroke (dashed, mark, dashes, 2);
        g.setColour (palette->text);
        g.fillPath (dashed);

        const auto scaleFont = sansFont (13.0f, 0.0f);
        for (int dB : { 0, -6, -12, -24, -48 })
        {
            const auto t = 1.0f - meterPositionDb ((float) dB); // down from the top, as the bars fill
            // The box is 16 high and starts 4 above, so its middle falls on t * barHeight + 4, the
            // bar's own y for that level.
            drawText (g, juce::String (dB), { 52.0f, t * barHeight - 4.0f, 30.0f, 16.0f }, scaleFont, palette->dim,
                      juce::Justification::centredLeft);
        }

        const auto k = kerningWidth (readoutFont);
        drawText (g, readout(), { k, barHeight + 12.0f, juce::jmax (52.0f - k, 0.0f), 20.0f }, readoutFont,
                  readoutColour, juce::Justification::centred);
    }
    else
    {
        // The 60 pixels kept free take a gap of 8 and the readout's 52.
        const auto length = juce::jmax (0.0f, width - 60.0f);
        const auto y0 = (height - 18.0f) / 2.0f;
        for (int i = 0; i < 2; ++i)
        {
            const auto y = y0 + 11.0f * (float) i;
            g.setColour (palette->field);
            g.fillRoundedRectangle (0.0f, y, length, 7.0f, 3.5f);
            if (pos[i] > 0.001f)
            {
                g.setColour (palette->accent);
                g.fillRoundedRectangle (0.0f, y, pos[i] * length, 7.0f, 3.5f);
            }
        }
        g.setColour (palette->text);
        g.fillRect (length - 1.0f, y0 - 3.0f, 2.0f, 24.0f);
        drawText (g, readout(), { length + 8.0f, 0.0f, 52.0f, height }, readoutFont, readoutColour,
                  juce::Justification::centredLeft);
    }
}
} // namespace qv::uikit
