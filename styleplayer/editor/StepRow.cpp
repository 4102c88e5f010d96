// The progression's step row: its picture, the mouse on it, the chord menu of a step, the grid
// and length menus, and the edits every change goes through.

#include "styleplayer/editor/StepRow.h"

#include "chords/Naming.h"
#include "chords/Voicing.h"
#include "styleplayer/editor/ChordText.h"
#include "styleplayer/editor/PanelHints.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::styleplayer
{
using chords::prog::Step;

// Draws the progression as a row of boxes 500 pixels wide, where x stands for beats, and turns
// mouse actions on it into edits. press finds the step and the kind of drag, drag changes a
// preview that paint shows, and release commits the preview or opens the step's menu. Edits of
// start and length pass through editTimeline, which works on placements; that and the menu's picks
// end in editProgression, which stores the result and hands it to the processor. So the
// progression itself doesn't change while the mouse is still dragging.
StepRow::StepRow (PanelFrame& f, OvlanderProcessor& p) : frame (f), processor (p) {}

void StepRow::addButtons (juce::Component& host)
{
    setHint (gridButton, "grid", "what the chords snap to when you move or stretch them");
    gridButton.fontHeight = 9.0f;
    host.addChildComponent (gridButton);
    setHint (lengthButton, "length", "how long the progression is, in bars");
    lengthButton.fontHeight = 9.0f;
    host.addChildComponent (lengthButton);
    gridButton.onClick = [this] { showGridMenu(); };
    lengthButton.onClick = [this] { showLengthMenu(); };
}

// The chords are named in the key they sound in, so the transposition is added to the chosen key.
int StepRow::shownKey() const { return intParam ("chordkey") + text::transposeSemitones (frame.paramValue ("transpose")); }

void StepRow::repaintRow() { frame.frameComponent().repaint (300, rowTop, 500, 84); }

void StepRow::tickPlayhead (bool open)
{
    const double playhead = processor.chordPlayer().displayPosition.load();
    // A negative position means there is no playhead to draw. The last shown position is tested
    // too, so that one more repaint wipes the line after playing stops.
    if (! open && frame.shownPage() == "PROGRESSIONS" && (playhead >= 0.0 || shownPlayhead >= 0.0))
    {
        shownPlayhead = playhead;
        repaintRow();
    }
}

double StepRow::totalBeats() const
{
    // Gaps are steps as well, so their lengths count here.
    double t = 0.0;
    for (const auto& s : processor.currentProgression().steps)
        t += s.length;
    return t;
}

// The inverse of paint's xOf: in 16 beats, x = 425 gives 125 / 500 * 16 = 4. The result isn't
// clamped, so a pointer outside the row gives a beat below 0 or past the end.
double StepRow::beatAtX (float x) const { return (x - 300.0f) / 500.0f * std::max (totalBeats(), 1.0); }

void StepRow::paint (juce::Graphics& g)
{
    const auto& palette = frame.framePalette();
    const juce::Rectangle<float> row { 300.0f, (float) rowTop, 500.0f, 84.0f };
    g.setColour (palette.field.withAlpha ((juce::uint8) 0x8C));
    g.fillRoundedRectangle (row, 12.0f);
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (row.toNearestInt());

    // At least one beat, since xOf divides by it and an empty progression has a total of 0.
    const double T = std::max (totalBeats(), 1.0);
    const auto xOf = [T] (double b) { return (float) (300.0 + 500.0 * b / T); };
    const float y = (float) rowTop;
    // Grid lines closer than 5 pixels are left out. With 16 beats a grid of 0.25 puts them 7.8
    // pixels apart and they show; 0.125 would give 3.9 and they don't.
    if (500.0 / T * gridBeats >= 5.0)
    {
        g.setColour (palette.tint.withAlpha ((juce::uint8) 0x80));
        for (double b = 0.0; b < totalBeats() - 1e-6; b += gridBeats)
            g.fillRect (xOf (b), y + 18.0f, 1.0f, 58.0f);
    }
    for (int i = 0; i < (int) std::ceil (T); ++i)
    {
        const float x = xOf (i);
        // A bar is four beats: beat 4 gets the stronger line and the number 2, the beats between
        // get a faint line.
        if (i % 4 != 0)
        {
            g.setColour (palette.dim.withAlpha ((juce::uint8) 0x4C));
            g.fillRect (x, y + 18.0f, 1.0f, 58.0f);
        }
        else
        {
            g.setColour (palette.dim.withAlpha ((juce::uint8) 0xB2));
            g.fillRect (x, y + 4.0f, 1.5f, 72.0f);
            uikit::drawText (g, juce::String (i / 4 + 1), { x + 4.0f, y + 3.0f, 30.0f, 12.0f }, uikit::monoFont (8.0f, 0.0f), palette.dim,
                           juce::Justification::centredLeft);
        }
    }

    const int key = shownKey();
    const bool onKeys = intParam ("chordmode") == 4;
    const auto& steps = processor.currentProgression().steps;
    const auto spans = chords::prog::stepSpans (steps);
    static const char* const whiteKeys[] = { "C", "D", "E", "F", "G", "A", "B" };
    for (int k = 0; k < (int) spans.size(); ++k)
    {
        const auto& span = spans[(size_t) k];
        double s = span.start, l = span.length;
        // While a drag is under way the dragged step and the neighbour it pushes are drawn from
        // the preview, as the stored spans still hold the old places.
        if (span.index == dragStep && dragMoved)
        {
            s = dragStart;
            l = dragLength;
        }
        else if (span.index == dragNeighbour && dragMoved && dragStep >= 0)
        {
            s = dragNeighbourStart;
            l = dragNeighbourLength;
        }
        // Lit while its menu is open (menuStep) or while it is being dragged.
        const bool lit = span.index == menuStep || (span.index == dragStep && dragMoved);
        // Inset by 1.5 pixels a side so that adjoining boxes stay apart, and never narrower than 4
        // so that a very short step can still be seen.
        const float x = xOf (s) + 1.5f, w = std::max ((float) (500.0 / T * l) - 3.0f, 4.0f);
        const juce::Rectangle<float> box { x, y + 20.0f, w, 54.0f };
        g.setColour (palette.back);
        g.fillRoundedRectangle (box, 7.0f);
        g.setColour (palette.accent.withAlpha ((juce::uint8) (lit ? 0x6B : 0x33)));
        g.fillRoundedRectangle (box, 7.0f);
        g.setColour (palette.accent.withAlpha ((juce::uint8) (lit ? 0xFF : 0xBF)));
        g.drawRoundedRectangle (box.getX() + 0.75f, box.getY() + 0.75f, std::max (0.0f, w - 1.5f), 52.5f, 7.0f, 1.5f);
        g.setColour (palette.accent.withAlpha ((juce::uint8) 0xCC));
        g.fillRoundedRectangle (x + w - 6.0f, box.getCentreY() - 11.0f, 3.0f, 22.0f, 1.5f);
        // A narrow box has room for the right grip alone.
        if (w > 24.0f)
            g.fillRoundedRectangle (x + 3.0f, box.getCentreY() - 11.0f, 3.0f, 22.0f, 1.5f);

        const float left = x + 6.0f + (w > 24.0f ? 4.0f : 0.0f);
        // The text width is what the padding and the grips leave: a box 60 wide has 60 - 12 - 4 -
        // 4 = 40, which picks the 11.5 font.
        const float tw = std::max (std::max (std::max (w - 12.0f, 0.0f) - 4.0f, 0.0f) - (w > 24.0f ? 4.0f : 0.0f), 0.0f);
        const float y0 = y + 24.0f;
        const float size = tw > 60.0f ? 15.0f : tw > 34.0f ? 11.5f : 9.0f;
        // k counts spans and not steps. The seven white keys play the first seven, so later boxes
        // get no key label.
        if (onKeys && k < 7 && tw > 30.0f)
            uikit::drawText (g, juce::String ("KEY ") + whiteKeys[k], { left, y0, tw, 11.0f }, uikit::monoFont (6.5f, 0.06f), palette.dim,
                           juce::Justification::centredLeft);
        std::vector<int> notes;
        for (const int n : steps[(size_t) span.index].notes)
            notes.push_back (n + 60 + key);
        const auto name = chords::spellForKey (chords::nameNotes (notes), chords::pitchClass (key));
        uikit::drawText (g, name, { left, y0 + (onKeys ? 12.0f : 6.0f), tw, 20.0f }, uikit::sansFont (size, 0.0f), palette.text,
                       juce::Justification::centredLeft);
        if (tw > 24.0f)
            uikit::drawText (g, chords::degreeName (name, chords::pitchClass (key), 0), { left, y0 + (onKeys ? 34.0f : 30.0f), tw, 12.0f },
                           uikit::monoFont (7.5f, 0.06f), palette.dim, juce::Justification::centredLeft);
    }
    const double playhead = processor.chordPlayer().displayPosition.load();
    if (playhead >= 0.0)
    {
        g.setColour (palette.accent);
        // The position is wrapped to the row's length, so a playhead beyond the end is drawn from
        // the start again.
        g.fillRect (xOf (std::fmod (playhead, T)) - 1.0f, y + 2.0f, 2.0f, 80.0f);
    }
}

// Returns the part of the step under the point: 1 for its right edge, 3 for its left edge, 0 for
// its body. 0 is also the answer when nothing is hit, so callers must look at stepIndex, which is
// then -1.
int StepRow::hitStep (juce::Point<int> p, int& stepIndex) const
{
    stepIndex = -1;
    if (p.x < 300 || p.x >= 800 || p.y < rowTop || p.y > rowTop + 83)
        return 0;
    const double T = std::max (totalBeats(), 1.0);
    for (const auto& span : chords::prog::stepSpans (processor.currentProgression().steps))
    {
        const double left = 300.0 + 500.0 * span.start / T, right = 300.0 + 500.0 * (span.start + span.length) / T;
        // Three pixels of slack around each box. Where two steps touch, the earlier one is found
        // first, so a press just inside the later box still takes the earlier one's right edge.
        if (left - 3.0 > p.x || p.x > right + 3.0)
            continue;
        stepIndex = span.index;
        // An edge zone is a third of the box but at most 10 pixels, which leaves a middle to grab:
        // a box 12 wide has zones of 4.
        const double e = std::min ((right - left) / 3.0, 10.0);
        if (p.x >= right - e)
            return 1;
        if (p.x <= left + e)
            return 3;
        return 0;
    }
    return 0;
}

// Returns true for a press anywhere in the row, on a step or not, and resets what is left of the
// last drag.
bool StepRow::press (const juce::MouseEvent& e)
{
    if (! juce::Rectangle<int> (300, rowTop, 500, 84).contains (e.getPosition()))
        return false;
    dragStep = -1;
    dragMoved = false;
    // 2 stands for a press on no step. hitStep doesn't return it, so release can tell a double
    // click on empty space by it.
    dragMode = 2;
    dragNeighbour = -1;
    pressBeat = beatAtX ((float) e.x);
    int index = -1;
    const int hit = hitStep (e.getPosition(), index);
    if (index < 0)
        return true;
    for (const auto& span : chords::prog::stepSpans (processor.currentProgression().steps))
        if (span.index == index)
        {
            dragStep = index;
            dragStart = span.start;
            dragLength = span.length;
            dragMode = hit;
            // Remembers where in the step it was grabbed, so that it doesn't jump to put its start
            // under the pointer.
            grabOffset = pressBeat - span.start;
        }
    return true;
}

void StepRow::drag (const juce::MouseEvent& e)
{
    // Movement under 2 pixels doesn't count as a drag, so an unsteady click still opens the menu
    // on release.
    if (dragStep < 0 || e.getDistanceFromDragStart() < 2)
        return;
    const double b = beatAtX ((float) e.x), g = gridBeats, T = std::max (totalBeats(), 1.0);
    const auto spans = chords::prog::stepSpans (processor.currentProgression().steps);
    int k = -1;
    for (int i = 0; i < (int) spans.size(); ++i)
        if (spans[(size_t) i].index == dragStep)
            k = i;
    if (k < 0)
        return;
    // Rounds to the nearest grid line, halves away from zero: on a grid of 1, 2.5 goes to 3 and
    // -2.5 to -3.
    const auto roundToGrid = [g] (double v) { return (v < 0 ? -1.0 : 1.0) * std::floor (std::abs (v) / g + 0.5) * g; };
    const auto& span = spans[(size_t) k];
    if (dragMode == 0)
    {
        const double wanted = roundToGrid (b - grabOffset);
        // A moved step stays between the end of the one before and the start of the one after.
        // With a length of 2 in the room from 4 to 8, a wish for 7 ends at 6 and a wish for 3 at
        // 4.
        const double lo = k > 0 ? spans[(size_t) k - 1].start + spans[(size_t) k - 1].length : 0.0;
        const double hi = k + 1 < (int) spans.size() ? spans[(size_t) k + 1].start : T;
        const double start = wanted < lo ? lo : std::min (std::max (hi - span.length, lo), wanted);
        dragStart = start;
        dragLength = std::min (hi - start, span.length);
        dragNeighbour = -1;
    }
    else
    {
        // An edge drag may change the neighbour as well, so the plan carries both; true means that
        // the right edge is the one held.
        const auto plan = chords::prog::planStepResize (spans, k, dragMode == 1, roundToGrid (b), T, g);
        dragStart = plan.start;
        dragLength = plan.length;
        dragNeighbour = plan.neighbour;
        dragNeighbourStart = plan.neighbourStart;
        dragNeighbourLength = plan.neighbourLength;
    }
    dragMoved = true;
    frame.frameComponent().repaint (300, std::max (rowTop, 0), std::min (frame.frameComponent().getWidth(), 800) - 300, 84);
}

void StepRow::addStepEdit (Placements& placements, double& total, double start, double length)
{
    // The new chord repeats the last one that starts at or before it (the key's major triad
    // when there is none), for the length asked.
    std::vector<int> notes = chords::prog::makeStep (0, "M", length).notes;
    for (const auto& p : placements)
        if (p.start <= start + 1e-9)
            notes = p.notes;
    // The new chord is cut off at the end of the progression: with a total of 16, one beat asked
    // at 15.5 becomes half a beat. Less than a sixteenth of a beat, or a start past the end, adds
    // nothing.
    length = std::min (total - start, length);
    if (length >= 0.0625)
        placements.push_back ({ start, notes, length });
}

void StepRow::setLengthBars (Placements&, double& total, double bars)
{
    // Four beats to a bar, kept within 1 to 64 beats. The placements are left alone;
    // stepsFromPlacements gets them with the new total.
    total = juce::jlimit (1.0, 64.0, bars * 4.0);
}

bool StepRow::release (const juce::MouseEvent& e)
{
    // The drag state is copied and cleared first, so that the repaints and the menu that follow no
    // longer see a drag.
    const int pressed = dragStep;
    const bool moved = dragMoved;
    dragStep = -1;
    dragMoved = false;
    const auto p = e.getPosition();
    const bool inRow = p.x >= 300 && p.x < 800 && p.y >= rowTop && p.y < rowTop + 84;
    if (pressed < 0)
    {
        if (e.getNumberOfClicks() >= 2 && dragMode == 2 && inRow)
        {
            // The new chord starts on the grid line at or before the press: on a grid of 1, a
            // press at 5.7 gives 5. The small addition keeps a press right on a line from falling
            // back to the one before.
            const double start = std::max (std::floor (pressBeat / gridBeats + 1e-9) * gridBeats, 0.0);
            const double length = std::max (1.0, gridBeats);
            editTimeline ([start, length] (Placements& placements, double& total) { addStepEdit (placements, total, start, length); });
            // The edit rebuilds the steps, so the new chord's index isn't known and it is looked
            // up by its start.
            for (const auto& span : chords::prog::stepSpans (processor.currentProgression().steps))
                if (std::abs (span.start - start) < 1e-6)
                {
                    showStepMenu (span.index);
                    break;
                }
            return true;
        }
        return inRow;
    }
    if (moved)
    {
        const double s = dragStart, l = dragLength, ns = dragNeighbourStart, nl = dragNeighbourLength;
        const int neighbour = dragNeighbour;
        const auto spans = chords::prog::stepSpans (processor.currentProgression().steps);
        // Steps are turned into positions among the spans, because editTimeline fills its
        // placements in span order and the edit below indexes those. Without a neighbour kn stays
        // -1 and its part is skipped.
        int k = -1, kn = -1;
        for (int i = 0; i < (int) spans.size(); ++i)
        {
            if (spans[(size_t) i].index == pressed)
                k = i;
            if (spans[(size_t) i].index == neighbour)
                kn = i;
        }
        editTimeline ([k, kn, s, l, ns, nl] (Placements& placements, double&) {
            if (k >= 0 && k < (int) placements.size())
            {
                placements[(size_t) k].start = s;
                placements[(size_t) k].length = l;
            }
            if (kn >= 0 && kn < (int) placements.size())
            {
                placements[(size_t) kn].start = ns;
                placements[(size_t) kn].length = nl;
            }
        });
    }
    else
    {
        // A press that never became a drag is a click, and opens the step's menu.
        showStepMenu (pressed);
    }
    repaintRow();
    return true;
}

// Lays the steps out as placements with start times, lets the edit change these and the total, and
// builds the steps anew. If no placements are left the steps stay as they were, so a progression
// can't be emptied this way.
void StepRow::editTimeline (const TimelineEdit& edit)
{
    editProgression ([edit] (std::vector<Step>& steps) {
        Placements placements;
        double total = 0.0;
        for (const auto& s : steps)
            total += s.length;
        for (const auto& span : chords::prog::stepSpans (steps))
            placements.push_back ({ span.start, steps[(size_t) span.index].notes, span.length });
        edit (placements, total);
        if (! placements.empty())
            steps = chords::prog::stepsFromPlacements (placements, total);
    });
}

// Works on copies until the edit has succeeded. A progression outside "Yours" isn't altered: its
// edited copy goes into the user's list under a new name and becomes the current one. From then on
// its genre is "Yours", so later edits replace that entry and don't add another copy.
void StepRow::editProgression (const StepsEdit& edit)
{
    const auto& current = processor.currentProgression();
    auto steps = current.steps;
    // Chords from outside "Yours" are voiced before the edit, so the copy stores the voiced notes
    // and the edit works on those. voiceChord's notes are taken down by 60 to return to offsets
    // from the key's root.
    if (current.genre != "Yours")
    {
        int centre = 72;
        for (auto& s : steps)
        {
            if (s.notes.empty())
                continue;
            chords::prog::Voicing out;
            chords::prog::voiceChord (s.notes.data(), (int) s.notes.size(), 0, centre, out);
            s.notes.clear();
            for (int i = 0; i < out.count; ++i)
                s.notes.push_back (out.notes[i] - 60);
        }
    }
    edit (steps);
    // An edit that leaves no steps is dropped here, before anything is stored.
    if (steps.empty())
        return;
    if (steps.size() > 64)
        steps.resize (64);
    auto copy = current;
    copy.steps = steps;
    auto& mine = processor.library().userProgressions;
    if (copy.genre != "Yours")
    {
        copy.genre = "Yours";
        copy.source = "edit";
        const auto base = current.name + " (mine)";
        copy.name = base;
        // Tries "Name (mine)", then "Name (mine) 2", "Name (mine) 3" and so on until no entry has
        // the name. Names must differ because the other branch finds the entry to replace by its
        // name.
        for (int n = 2;; ++n)
        {
            bool taken = false;
            for (const auto& p : mine)
                taken = taken || p.name == copy.name;
            if (! taken)
                break;
            copy.name = base + " " + juce::String (n);
        }
        mine.push_back (copy);
        frame.showStatus ("progressions", "edited: kept in Yours as " + copy.name, 6000);
    }
    else
    {
        bool found = false;
        for (auto& p : mine)
            if (p.name == copy.name)
            {
                p = copy;
                found = true;
            }
        if (! found)
            mine.push_back (copy);
    }
    // A failed save is reported but doesn't stop the edit: the list in memory and the current
    // progression still get it.
    if (! processor.saveUserProgressions())
        frame.showStatus ("progressions", processor.libraryProblem().isNotEmpty() ? processor.libraryProblem()
                                                                          : juce::String ("couldn't save your progressions"),
                          6000);
    // From here the processor's progression is the edited one, so the callback, the labels and the
    // repaint must come after it to show the new steps.
    processor.setProgression (copy);
    if (onProgressionChanged)
        onProgressionChanged();
    refreshLabels();
    frame.frameComponent().repaint();
}

//==============================================================================
void StepRow::refreshLabels()
{
    juce::String grid = "1/4";
    const std::pair<double, const char*> grids[] = { { 2.0, "1/2" }, { 1.0, "1/4" }, { 0.5, "1/8" }, { 0.25, "1/16" }, { 0.125, "1/32" } };
    for (const auto& [v, t] : grids)
        if (std::abs (gridBeats - v) < 1e-9)
            grid = t;
    // Bars may be fractions: 6 beats are written as "1.5 bars".
    const double bars = std::max (totalBeats(), 1.0) / 4.0;
    const auto length = StepChordMenu::numberText (bars) + (bars == 1.0 ? " bar" : " bars");
    const std::pair<uikit::Button*, juce::String> captions[] = { { &gridButton, "grid: " + grid }, { &lengthButton, length } };
    for (const auto& [b, t] : captions)
    {
        bool changed = false;
        // Buttons are repainted only when their caption or look differs, so this can be called
        // often at little cost.
        if (b->caption != t)
        {
            b->caption = t;
            changed = true;
        }
        if (b->on || b->filled || b->framed || b->colour != frame.framePalette().text)
        {
            b->on = b->filled = b->framed = false;
            b->colour = frame.framePalette().text;
            changed = true;
        }
        if (changed)
            b->repaint();
    }
}

void StepRow::showGridMenu()
{
    juce::PopupMenu menu;
    const char* names[] = { "1/2", "1/4", "1/8", "1/16", "1/32" };
    const double values[] = { 2.0, 1.0, 0.5, 0.25, 0.125 };
    // Item ids are the table index plus one, since JUCE reports 0 for a menu closed without a
    // pick. applyGridChoice has its own copy of the values, which must keep the same order.
    for (int i = 0; i < 5; ++i)
        menu.addItem (i + 1, names[i], true, std::abs (values[i] - gridBeats) < 1e-9);
    frame.showPopupMenu (menu, &gridButton, [this] (int r) { applyGridChoice (r); });
}

void StepRow::applyGridChoice (int r)
{
    if (r < 1 || r > 5)
        return;
    const double values[] = { 2.0, 1.0, 0.5, 0.25, 0.125 };
    // The grid affects snapping and new chords; the steps already there don't move.
    gridBeats = values[r - 1];
    refreshLabels();
    frame.frameComponent().repaint (300, std::max (rowTop, 0), std::min (800, frame.frameComponent().getWidth()) - 300, 84);
}

void StepRow::showLengthMenu()
{
    juce::PopupMenu menu;
    const double total = std::max (totalBeats(), 1.0);
    // The item id is the number of bars itself, which applyLengthChoice passes on unchanged. A
    // length between these, such as 6 beats, leaves nothing ticked.
    for (const int n : { 1, 2, 4, 8, 16 })
        menu.addItem (n, juce::String (n) + (n == 1 ? " bar" : " bars"), true, std::abs (total - 4.0 * n) < 1e-6);
    frame.showPopupMenu (menu, &lengthButton, [this] (int r) { applyLengthChoice (r); });
}

void StepRow::applyLengthChoice (int r)
{
    if (r <= 0)
        return;
    editTimeline ([r] (Placements& placements, double& total) { setLengthBars (placements, total, (double) r); });
    refreshLabels();
}

//==============================================================================
juce::PopupMenu StepRow::buildStepMenu (int stepIndex) const
{
    return StepChordMenu::build (processor.currentProgression().steps, stepIndex, shownKey());
}

void StepRow::showStepMenu (int stepIndex)
{
    const auto& steps = processor.currentProgression().steps;
    if (stepIndex < 0 || stepIndex >= (int) steps.size())
        return;
    auto menu = buildStepMenu (stepIndex);
    // Lights the step's box while the menu is open; applyStepMenuChoice puts it out again.
    menuStep = stepIndex;
    repaintRow();

    // The menu opens at the step's own box, at least 8 pixels wide. A step without notes has no
    // box, so the whole row is used for it.
    juce::Rectangle<int> area { 300, rowTop, 500, 84 };
    const double T = std::max (totalBeats(), 1.0);
    if (! steps[(size_t) stepIndex].notes.empty())
        for (const auto& span : chords::prog::stepSpans (steps))
            if (span.index == stepIndex)
            {
                const double left = 300.0 + 500.0 * span.start / T, right = 300.0 + 500.0 * (span.start + span.length) / T;
                int w = (int) (right - left);
                if (w < 9)
                    w = 8;
                area = { (int) left, rowTop, w, 84 };
            }
    juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
    auto* row = this;
    // The pick comes back later, when the frame's component may be gone, so that is checked before
    // row is touched.
    frame.showMenuAt (menu, nullptr, frame.frameComponent().localAreaToGlobal (area), [safe, row, stepIndex] (int choice) {
        if (safe != nullptr)
            row->applyStepMenuChoice (stepIndex, choice);
    });
}

void StepRow::applyStepMenuChoice (int stepIndex, int choice)
{
    // Done before the checks, so the highlight also goes when the menu is closed without a pick.
    menuStep = -1;
    repaintRow();
    // The progression may have changed while the menu was open, so the index is checked again.
    if (choice <= 0 || stepIndex >= (int) processor.currentProgression().steps.size())
        return;
    const auto& p = processor.currentProgression();
    const auto style = p.style.isNotEmpty() ? p.style : p.genre;
    // These styles keep their sevenths plain. The flag matters to the passing chord alone;
    // StepChordMenu::apply ignores it for the other picks.
    const bool plain = style == "Pop" || style == "80s" || style == "Highlife" || style == "Old Skool";
    editProgression ([stepIndex, choice, plain] (std::vector<Step>& steps) { StepChordMenu::apply (steps, stepIndex, choice, plain); });
}

} // namespace qv::styleplayer
