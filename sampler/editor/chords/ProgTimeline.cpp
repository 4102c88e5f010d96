/*
 * Maps the player's steps onto the component's width and turns mouse positions back into steps.
 * The steps in tab.player.progression are the one source for painting, hit testing and dragging,
 * so a new length shows as soon as it is set. An edge drag runs from a snapshot taken on press,
 * through trial lengths set on the player, to a single call of editProgression on release. A press
 * that barely moves opens the chord menu instead.
 */
#include "sampler/editor/chords/ProgTimeline.h"

#include "sampler/editor/Palettes.h"
#include "sampler/editor/chords/ProgressionTab.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
ProgTimeline::ProgTimeline (chordspage::ProgressionTab& t) : tab (t)
{
    getProperties().set ("hintName", "timeline");
    getProperties().set ("hint", "click a chord to change it, drag its right edge to change how long");
}

ProgTimeline::~ProgTimeline() = default;

double ProgTimeline::lengthInBeats() const
{
    double total = 0.0;
    for (const auto& s : tab.player.progression.steps)
        total += s.length;
    // The floor of one bar keeps the divisor in xForBeat above zero, even with no steps. A single
    // chord of 2 beats therefore fills only half the width.
    return std::max (total, 4.0);
}

float ProgTimeline::xForBeat (double beat) const
{
    return (float) (beat / lengthInBeats()) * (float) getWidth();
}

int ProgTimeline::chordAt (float x, bool& onEdge) const
{
    onEdge = false;
    for (const auto& span : chords::prog::stepSpans (tab.player.progression.steps))
    {
        const float left = xForBeat (span.start), right = xForBeat (span.start + span.length);
        // The edge is tested before the body and reaches both ways: with a boundary at x = 100,
        // anything between 94 and 106 is the left chord's edge, though 100 onwards lies in the
        // next chord.
        if (std::abs (x - right) < 6.0f)
        {
            onEdge = true;
            return span.index;
        }
        if (x >= left && x < right)
            return span.index;
    }
    return -1;
}

void ProgTimeline::mouseMove (const juce::MouseEvent& e)
{
    bool edge = false;
    chordAt ((float) e.x, edge);
    setMouseCursor (edge ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::PointingHandCursor);
}

void ProgTimeline::mouseDown (const juce::MouseEvent& e)
{
    bool edge = false;
    pressedIndex = chordAt ((float) e.x, edge);
    draggingEdge = edge && pressedIndex >= 0;
    stepsAtPress = tab.player.progression.steps;
}

void ProgTimeline::mouseDrag (const juce::MouseEvent& e)
{
    if (! draggingEdge || pressedIndex < 0 || pressedIndex >= (int) stepsAtPress.size() || getWidth() <= 0)
        return;
    double before = 0.0;
    for (int i = 0; i < pressedIndex; ++i)
        before += stepsAtPress[(size_t) i].length;
    const double grid = tab.grid, total = lengthInBeats();
    // Pointer to beats, less the beats before this chord, in whole grid steps. At width 800, 16
    // beats in all, 4 before and a grid of 1, x = 460 is beat 9.2, so 5.2 rounds to 5. Left of the
    // chord's start n goes negative, and the next line holds the length at one grid step.
    const double n = std::round (((double) e.x / getWidth() * total - before) / grid);
    const double length = juce::jlimit (0.125, 32.0, std::round (std::max (n * grid, grid) * 8.0) / 8.0);
    auto copy = tab.player.progression;
    // Each move starts from the steps at press, so successive moves replace one another and do not
    // add up.
    copy.steps = stepsAtPress;
    copy.steps[(size_t) pressedIndex].length = length;
    // Heard at once, kept only on release.
    tab.player.setProgression (copy);
    repaint();
}

void ProgTimeline::mouseUp (const juce::MouseEvent& e)
{
    if (draggingEdge)
    {
        draggingEdge = false;
        const auto final = tab.player.progression.steps;
        // The player gets its old steps back first, because editProgression copies what the player
        // holds and applies the edit to that.
        auto atPress = tab.player.progression;
        atPress.steps = stepsAtPress;
        tab.player.setProgression (atPress);
        if (final.size() == stepsAtPress.size())
            tab.editProgression ([final] (std::vector<chords::prog::Step>& steps) { steps = final; });
        return;
    }
    if (pressedIndex >= 0 && juce::roundToInt (e.getDistanceFromDragStart()) < 4)
        tab.chordMenu.show (pressedIndex);
}

void ProgTimeline::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const double total = lengthInBeats();
    const float w = (float) getWidth(), h = (float) getHeight();
    for (int i = 0; i <= (int) total; ++i)
    {
        g.setColour (i % 4 == 0 ? palette.line.withAlpha ((juce::uint8) 153) : palette.tint);
        g.fillRect ((float) (i / total) * w - 0.5f, 0.0f, 1.0f, h);
    }
    const auto& steps = tab.player.progression.steps;
    const auto ink = kitui::inkOnAccent (palette);
    for (const auto& span : chords::prog::stepSpans (steps))
    {
        const float x = xForBeat (span.start) + 2.0f;
        // Two pixels are left free on each side of a chord; a very narrow one would come out
        // negative, hence the clamps to zero below.
        const float cw = xForBeat (span.start + span.length) - xForBeat (span.start) - 4.0f;
        const juce::Rectangle<float> chip { x, 4.0f, std::max (cw, 0.0f), std::max (h - 8.0f, 0.0f) };
        g.setColour (palette.accent.withAlpha ((juce::uint8) 217));
        g.fillRoundedRectangle (chip, 6.0f);
        const auto name = tab.chordMenu.chordNameOfStep (steps[(size_t) span.index]);
        const auto font = uikit::sansFont (cw > 60.0f ? 16.0f : 12.0f, 0.0f);
        if (uikit::textWidth (font, name) < cw - 6.0f)
            uikit::drawText (g, name, chip, font, ink, juce::Justification::centred);
    }
    const double at = tab.player.displayPosition.load();
    if (at >= 0.0)
    {
        g.setColour (palette.text);
        g.fillRect (xForBeat (at) - 1.0f, 0.0f, 2.0f, h);
    }
}
} // namespace qv::sampler
