/*
 * Turns mouse presses on the step grid and its header into edits of the step player and the kit.
 * down() records what was pressed and the values at that moment, drag() works from those, and up()
 * finishes the gesture or treats it as a click. An edit opened by a press stays open until up(),
 * so a whole drag is one edit, and the two must stay paired. Rows are counted as the view lists
 * them and translated by storeRowOf, with true where the row is to be written and false where it
 * is only read. Menu choices arrive later, through the view.
 */
#include "sampler/editor/steps/StepGestures.h"

#include "sampler/editor/steps/StepsView.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitState.h"

namespace qv::sampler
{
namespace
{
// The step menu's ids 10 to 15 index this list, so id 13 is 33 %. Its order and length are tied to
// showStepMenu and applyStepMenu.
constexpr int chances[] = { 100, 75, 50, 33, 25, 10 };
// The row menu uses these percentages as item ids unchanged. The step menu adds 100, so 58 becomes
// 158, clear of its other ids, which end at 40.
constexpr int swingMenuValues[] = { 50, 54, 58, 62, 66, 70, 75 };

steps::Step newStep (int velocity = StepGestures::newVelocity)
{
    steps::Step s;
    s.velocity = velocity;
    return s;
}

float distanceOf (const juce::MouseEvent& e) { return e.position.getDistanceFrom (e.mouseDownPosition); }
int roundedDistance (const juce::MouseEvent& e) { return juce::roundToInt (distanceOf (e)); }

/** Runs the menu at a rectangle of the view and hands a real choice to the view while it lives. */
void openMenu (StepsView& view, juce::PopupMenu menu, juce::Rectangle<int> area, std::function<void (StepsView&, int)> then)
{
    // The menu is answered after this call has returned, when the view may be gone, so the
    // callback holds a weak reference. An id of 0 means the menu was closed without a choice.
    juce::WeakReference<StepsView> safe (&view);
    menu.showMenuAsync (view.header.menuOptionsAt (area), [safe, then] (int id) {
        if (id > 0 && safe != nullptr)
            then (*safe, id);
    });
}
} // namespace

juce::String StepGestures::gainText (float db)
{
    return (db > 0.04f ? "+" : "") + juce::String (db, 1) + " db";
}

steps::Step StepGestures::stepOf (int viewRow, int i)
{
    // A row that has no store row reads as a default Step, the same value a cleared step is
    // written with.
    const int storeRow = view.storeRowOf (viewRow, false);
    return storeRow >= 0 ? view.player.getStep (view.player.showing.load(), storeRow, i) : steps::Step {};
}

int StepGestures::pressVelocityOf (int viewRow, int i)
{
    const auto s = stepOf (viewRow, i);
    return s.velocity > 0 ? s.velocity : newVelocity;
}

void StepGestures::writeStep (int storeRow, int i, const steps::Step& step)
{
    view.player.setStep (view.player.showing.load(), storeRow, i, step);
    // Brings the view's seen count level with the player's, so the view's own write isn't taken
    // for a change from elsewhere.
    view.changeCountSeen = view.player.changeCount;
}

//==============================================================================
// Presses.

void StepGestures::down (const juce::MouseEvent& e)
{
    // Everything here describes one press, so it is reset before the press is sorted out.
    // rightPress also has to be set for drag() and up(), which check it later.
    pressKind = noPress;
    moved = turnedOn = draggedOut = false;
    pressPoint = e.getPosition();
    rightPress = e.mods.isPopupMenu();
    if (rightPress)
        rightDown (e);
    else
        leftDown (e);
}

void StepGestures::leftDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const int row = view.rowAtY (p.y), s = view.stepAtX (p.x);
    const bool option = e.mods.isAltDown();
    if (row >= 0)
    {
        const int top = view.rowTop (row);
        if (s >= 0)
        {
            pressKind = stepPress;
            pressRow = row;
            pressStep = s;
            // Opened before the row is looked up for writing, so that anything the lookup does
            // falls within the edit.
            view.beginEdit();
            const int storeRow = view.storeRowOf (row, true);
            if (storeRow < 0)
            {
                // The edit is closed here and the press forgotten, so up() won't close it a second
                // time.
                pressKind = noPress;
                view.endEdit();
                return;
            }
            // Steps are counted over the whole pattern: column 3 of the second page (shownPage 1)
            // is step 19.
            const int i = view.shownPage * 16 + s;
            // An empty step sounds from the press on, and turnedOn keeps up() from switching it
            // off again. A step already on is left alone for now, as the press may be the start of
            // a drag.
            if (stepOf (row, i).velocity <= 0)
            {
                writeStep (storeRow, i, newStep());
                turnedOn = true;
                view.repaint (0, top, view.getWidth(), StepsView::rowHeight);
            }
            pressVelocity = pressVelocityOf (row, i);
            dragAxis = 0;
            // The press decides what a sideways drag does to the steps it crosses: begun on an
            // empty step it switches them on, begun on a lit one it clears them.
            fillOn = turnedOn;
            fillVelocity = pressVelocity;
            lastFilled = s;
            return;
        }
        if (juce::Rectangle<int> (106, top + 2, 16, 16).contains (p))
            return muteBox (row, option);
        if (juce::Rectangle<int> (559, top + 1, 20, 20).contains (p))
        {
            if (const auto* z = view.soundOf (row))
            {
                pressKind = volumePress;
                pressRow = row;
                volumeAtPress = z->gain;
                view.beginEdit();
            }
            return;
        }
        if (juce::Rectangle<int> (580, top, 30, 21).contains (p))
        {
            if (view.onOutputMenu != nullptr)
                view.onOutputMenu (view.rows[(size_t) row].zoneIndex);
            return;
        }
        if (juce::Rectangle<int> (122, top + 2, 16, 16).contains (p))
            return soloBox (row, option);
        if (p.x < 104)
        {
            // Nothing is picked yet: the same press may turn into dragging the row out, so up()
            // decides.
            pressKind = rowNamePress;
            pressRow = row;
            return;
        }
    }
    if (juce::Rectangle<int> (106, 39, 16, 16).contains (p))
        return muteAll();
    if (juce::Rectangle<int> (122, 39, 16, 16).contains (p))
        return soloOff();
    const auto region = view.regionAt (p);
    if (region == "swing")
    {
        pressKind = swingPress;
        swingAtPress = view.player.swing.load();
        view.beginEdit();
    }
    else if (region == "drag")
        pressKind = dragMidiPress;
}

void StepGestures::rightDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const int row = view.rowAtY (p.y), s = view.stepAtX (p.x);
    if (row >= 0 && s >= 0)
    {
        const int i = view.shownPage * 16 + s;
        juce::PopupMenu menu;
        showStepMenu (menu, row, i);
        // The closure keeps the row and step of this press, since the press fields may belong to
        // another by the time a choice comes. cellBounds counts rows from the first one on screen,
        // hence the subtraction.
        openMenu (view, std::move (menu), StepsView::cellBounds (row - view.firstRow, s),
                  [row, i] (StepsView& v, int id) { v.gestures.applyStepMenu (row, i, id); });
        return;
    }
    if (row >= 0 && p.x < 104)
    {
        juce::PopupMenu menu;
        showRowSwingMenu (menu, row);
        openMenu (view, std::move (menu), { 6, view.rowTop (row), 70, 21 }, [row] (StepsView& v, int id) { v.gestures.applyRowSwing (row, id); });
        return;
    }
    // A pattern button's region carries its index after three letters: "pat5" gives 5.
    const auto region = view.regionAt (p);
    if (region == "swing")
    {
        juce::PopupMenu menu;
        view.library.showFeelMenu (menu);
        openMenu (view, std::move (menu), view.regionBounds ("swing"), [] (StepsView& v, int id) { v.library.applyFeelMenu (id); });
    }
    else if (region.startsWith ("pat"))
        view.header.showPatternMenu (region.substring (3).getIntValue());
}

//==============================================================================
// Drags.

void StepGestures::drag (const juce::MouseEvent& e)
{
    if (rightPress)
        return;
    // Stays set for the rest of the press, so bringing the mouse back to where it started doesn't
    // make the drag a click again.
    if (distanceOf (e) > 3.0f)
        moved = true;
    const int dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    const int dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    if (pressKind == stepPress && moved)
    {
        // The axis is chosen once and kept, so a drag can't slip from velocity into filling.
        // Rounding leaves a small margin: at 3.2 pixels moved is set but the distance rounds to 3,
        // and a release there still toggles the step.
        if (dragAxis == 0 && roundedDistance (e) > 3)
        {
            // Sideways has to win outright: 4 across and 4 down is a velocity drag.
            dragAxis = std::abs (dy) < std::abs (dx) ? 2 : 1;
            // fillTo() starts beside the last filled column, so the pressed step has to be done
            // here. This is what clears it when the drag began on a lit step.
            if (dragAxis == 2)
                fillStep (pressRow, pressStep);
        }
        if (dragAxis == 1)
            dragVelocity (pressRow, view.shownPage * 16 + pressStep, dy);
        else if (dragAxis == 2)
        {
            // Finds the column nearest the pointer, so a gap between columns or a point past the
            // last one still has a target. Each group of four stands 6 further right: column 5 is
            // at 153 + 125 + 6 = 284. Columns beyond the pattern's length are not considered.
            int target = -1, best = 0;
            for (int t = 0; t < 16 && view.shownPage * 16 + t < view.shownLength(); ++t)
            {
                const int d = std::abs (153 + 25 * t + 6 * (t / 4) - e.getPosition().x);
                if (target < 0 || d < best)
                    target = t, best = d;
            }
            if (target >= 0)
                fillTo (pressRow, target);
        }
    }
    else if (pressKind == volumePress && moved)
    {
        // Reckoned from the gain at the press and the whole distance, so rounding doesn't add up
        // over a drag. Up is louder by 0.2 a pixel: 30 pixels up from -6 gives 0.
        const float gain = juce::jlimit (-24.0f, 12.0f, volumeAtPress - 0.2f * (float) dy);
        if (view.soundOf (pressRow) != nullptr)
        {
            view.processor.editing().editZone (view.rows[(size_t) pressRow].zoneIndex,
                                     [gain] (Zone& zone) { zone.gain = (float) juce::roundToInt (gain * 10.0f) / 10.0f; });
        }
        view.repaint (559, view.rowTop (pressRow) + 1, 20, 20);
        view.setHint ("volume", gainText (gain), StepsView::hintTexts()[14]);
    }
    else if (pressKind == swingPress && moved)
    {
        // The player holds swing as a fraction and the header takes percent: from 0.5, a drag 40
        // pixels up asks for 50 + 10 = 60.
        view.header.setSwingPercent (swingAtPress * 100.0f - 0.25f * (float) dy);
        view.hintAt (e.getPosition());
    }
    else if ((pressKind == rowNamePress || pressKind == dragMidiPress) && ! draggedOut && distanceOf (e) > 6.0f && view.writeMidi != nullptr)
        dragOut (e);
}

void StepGestures::dragOut (const juce::MouseEvent& e)
{
    // Set first, so further drag events don't start another one and up() doesn't take the release
    // for a click.
    draggedOut = true;
    juce::String path;
    const bool pattern = pressKind == dragMidiPress;
    // The whole chain goes out when there is one, unless Alt asks for just this pattern.
    if (pattern)
        path = view.writeMidi (view.player.chainLength.load() == 0 || e.mods.isAltDown() ? "pattern" : "chain", -1);
    else if (const int storeRow = view.storeRowOf (pressRow, false); storeRow >= 0)
        path = view.writeMidi ("row", storeRow);
    // juce::File expects an absolute path, so anything else becomes an empty File. That one
    // doesn't exist, and the status message below is shown instead.
    const juce::File file (path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
    if (file.existsAsFile())
    {
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, true, &view);
        if (view.player.withDaw.load())
            view.processor.setStatus ("dropped in your DAW? turn WITH DAW off so it doesn't play twice");
    }
    else if (view.onStatus != nullptr)
        view.onStatus (pattern ? "no steps in this pattern yet" : "no steps in this row yet");
}

void StepGestures::up (const juce::MouseEvent& e)
{
    const int k = pressKind;
    // Cleared before the work below, so whatever that calls finds no press under way.
    pressKind = noPress;
    switch (k)
    {
        case stepPress:
            // Only a step that was lit before the press and wasn't dragged gets here, so the click
            // clears it. toggleStep() opens its own edit inside the one from down(), so these
            // calls must be able to nest.
            if (dragAxis == 0 && ! turnedOn)
                toggleStep (pressRow, view.shownPage * 16 + pressStep);
            dragAxis = 0;
            view.endEdit();
            return;
        case volumePress:
            view.endEdit();
            return;
        case rowNamePress:
            // The row is checked against the list again, as the list may have changed since the
            // press.
            if (! draggedOut && pressRow >= 0 && pressRow < (int) view.rows.size())
            {
                view.processor.editing().pick (view.rows[(size_t) pressRow].zoneIndex);
                view.processor.kitState().window().setLastKey (view.rows[(size_t) pressRow].homeKey);
                if (view.onPickSound != nullptr)
                    view.onPickSound();
                view.repaint();
            }
            return;
        case dragMidiPress:
            if (! draggedOut && view.onStatus != nullptr)
                view.onStatus ("drag it onto a track in your DAW (option: just this pattern)");
            return;
        case swingPress:
            view.endEdit();
            // A swing drag ends here. A press that didn't move goes on to the header's click
            // handling below.
            if (moved)
                return;
            break;
        default:
            break;
    }
    if (rightPress || moved)
        return;
    const auto region = view.regionAt (e.getPosition());
    // A click counts only if it was pressed and let go in the same region.
    if (region.isNotEmpty() && region == view.regionAt (e.getMouseDownPosition()))
        view.header.headerClick (region, e.mods);
}

void StepGestures::doubleClick (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (view.regionAt (p) == "swing")
    {
        view.beginEdit();
        view.header.setSwingPercent (50.0f);
        view.endEdit();
        return;
    }
    const int row = view.rowAtY (p.y);
    if (row < 0)
        return;
    const int top = view.rowTop (row);
    // The same 20 by 20 square that starts a volume drag in leftDown(): x 559 to 578, y top + 1 to
    // top + 20.
    if (p.x >= 559 && p.x <= 578 && p.y >= top + 1 && p.y < top + 21 && view.soundOf (row) != nullptr)
    {
        view.beginEdit();
        view.processor.editing().editZone (view.rows[(size_t) row].zoneIndex, [] (Zone& z) { z.gain = 0.0f; });
        view.endEdit();
        view.repaint (559, top + 1, 20, 20);
    }
}

//==============================================================================
// The step helpers.

void StepGestures::dragVelocity (int viewRow, int i, int dy)
{
    const int storeRow = view.storeRowOf (viewRow, true);
    if (storeRow < 0)
        return;
    auto step = stepOf (viewRow, i);
    // If the step was emptied during the drag, it starts again from a new one and doesn't keep the
    // empty step's other settings.
    if (step.velocity <= 0)
        step = newStep();
    // One step of velocity a pixel, louder upwards: 100 at the press and 30 pixels down gives 70.
    // The floor is 1 because 0 means off, so a velocity drag can't remove the step.
    step.velocity = juce::jlimit (1, 127, pressVelocity - dy);
    writeStep (storeRow, i, step);
    // A row scrolled above the first visible one has no place on screen to repaint.
    if (viewRow >= view.firstRow)
        view.repaint (view.stepArea (viewRow, i % 16));
    view.setHint ("step " + juce::String (i + 1), juce::String (step.velocity), StepsView::hintTexts()[0]);
}

void StepGestures::toggleStep (int viewRow, int i)
{
    const int storeRow = view.storeRowOf (viewRow, true);
    if (storeRow < 0)
        return;
    view.beginEdit();
    writeStep (storeRow, i, stepOf (viewRow, i).velocity > 0 ? steps::Step {} : newStep());
    view.endEdit();
    if (viewRow >= view.firstRow)
        view.repaint (view.stepArea (viewRow, i % 16));
    view.repaint (view.regionBounds ("pat" + juce::String (juce::jlimit (0, 7, view.player.showing.load()))).expanded (2));
}

void StepGestures::fillStep (int viewRow, int t)
{
    const int storeRow = view.storeRowOf (viewRow, true);
    const int i = view.shownPage * 16 + t;
    // Steps past the pattern's end are left alone: with a length of 20, index 20 is refused.
    if (storeRow < 0 || i >= view.shownLength())
        return;
    // Writes only where the state differs, so filling across steps that are already on keeps their
    // velocity, rolls and chance.
    const bool on = stepOf (viewRow, i).velocity > 0;
    if (fillOn && ! on)
        writeStep (storeRow, i, newStep (juce::jlimit (1, 127, fillVelocity)));
    else if (! fillOn && on)
        writeStep (storeRow, i, {});
}

void StepGestures::fillTo (int viewRow, int t)
{
    // Also guards the loop below, which starts one column away from lastFilled and would never
    // meet t if the two were equal.
    if (t == lastFilled)
        return;
    const int dir = t > lastFilled ? 1 : -1;
    // A quick mouse can jump several columns between two events, so the ones between are filled
    // too: from 3 to 7 it does 4, 5, 6 and 7.
    for (int c = lastFilled + dir;; c += dir)
    {
        fillStep (viewRow, c);
        if (c == t)
            break;
    }
    lastFilled = t;
    if (viewRow >= view.firstRow)
        view.repaint (juce::Rectangle<int> (0, view.rowTop (viewRow), view.getWidth(), StepsView::rowHeight).getIntersection (view.getLocalBounds()));
}

//==============================================================================
// Mute and solo.

void StepGestures::boxEdit (int viewRow, const std::function<void (int storeRow)>& edit)
{
    // Looked up before the edit is opened, so a row that can't be written returns with nothing
    // left to close.
    const int storeRow = view.storeRowOf (viewRow, true);
    if (storeRow < 0)
        return;
    view.beginEdit();
    edit (storeRow);
    view.endEdit();
    view.repaint();
}

void StepGestures::muteBox (int viewRow, bool option)
{
    auto& player = view.player;
    boxEdit (viewRow, [&] (int storeRow) {
        if (! option)
        {
            player.mute[(size_t) storeRow].exchange (! player.mute[(size_t) storeRow].load());
            view.bumpChanges();
            return;
        }
        // With Alt the row is left as the only one heard: on the third of four rows the mutes
        // become on, on, off, on, whatever they were before.
        for (int j = 0; j < (int) view.rows.size(); ++j)
            if (const int r = view.storeRowOf (j, true); r >= 0)
            {
                player.mute[(size_t) r].exchange (j != viewRow);
                view.bumpChanges();
            }
    });
}

void StepGestures::soloBox (int viewRow, bool option)
{
    auto& player = view.player;
    boxEdit (viewRow, [&] (int storeRow) {
        if (option)
        {
            // Goes through the player's own rows and not the view's list, so no solo stays on in a
            // row that isn't listed. The clicked row is then switched on, not flipped, and a
            // second Alt click keeps it.
            for (int r = 0; r < steps::StepPlayer::numRows; ++r)
                if (r != storeRow && player.solo[(size_t) r].exchange (false))
                    view.bumpChanges();
            player.solo[(size_t) storeRow].exchange (true);
        }
        else
            player.solo[(size_t) storeRow].exchange (! player.solo[(size_t) storeRow].load());
        view.bumpChanges();
    });
}

void StepGestures::muteAll()
{
    auto& player = view.player;
    // One muted row is enough to make the click an unmute: with 1 of 8 muted, all are heard again.
    // Only when none is muted does it mute them.
    bool anyMuted = false;
    for (int j = 0; j < (int) view.rows.size() && ! anyMuted; ++j)
        if (const int r = view.storeRowOf (j, false); r >= 0)
            anyMuted = player.mute[(size_t) r].load();
    view.beginEdit();
    if (anyMuted)
    {
        // Clearing covers every row the player has, while muting below covers the rows the view
        // lists.
        for (auto& m : player.mute)
            if (m.exchange (false))
                view.bumpChanges();
    }
    else
        for (int j = 0; j < (int) view.rows.size(); ++j)
            if (const int r = view.storeRowOf (j, true); r >= 0)
            {
                player.mute[(size_t) r].exchange (true);
                view.bumpChanges();
            }
    view.endEdit();
    if (view.onStatus != nullptr)
        view.onStatus (anyMuted ? "every row heard again" : "every row muted");
    view.repaint();
}

void StepGestures::soloOff()
{
    view.beginEdit();
    // exchange() returns the old value, so a change is counted only for a row that really was
    // solo.
    for (auto& s : view.player.solo)
        if (s.exchange (false))
            view.bumpChanges();
    view.endEdit();
    view.repaint();
}

//==============================================================================
// The step menu and the row swing menu.

juce::String StepGestures::patternSwingText() const
{
    // While a feel is on, its name stands in for the swing percentage.
    if (view.player.feelOn.load())
        return view.player.feelName;
    return juce::String (juce::roundToInt (view.player.swing.load() * 100.0f)) + " %";
}

void StepGestures::showStepMenu (juce::PopupMenu& menu, int viewRow, int i)
{
    const auto step = stepOf (viewRow, i);
    // An empty step shows no ticks, but its items can still be chosen, because a choice creates
    // the step. Only "clear" needs one that is on.
    const bool on = step.velocity > 0;
    menu.addSectionHeader ("step " + juce::String (i + 1) + ": " + view.rows[(size_t) viewRow].name);
    menu.addItem (1, "flam: a soft hit just before", true, on && step.flam);
    menu.addSeparator();
    const char* rolls[] = { "one hit", "1/32 (two hits)", "triplet (three hits)", "x4 (four hits)" };
    // The ids are the roll count plus one, 2 to 5, since 1 is taken by the flam. Submenus answer
    // to the same callback, so ids must be unique across the whole menu.
    for (int n = 1; n <= 4; ++n)
        menu.addItem (n + 1, rolls[n - 1], true, on && step.rolls == n);
    menu.addSeparator();

    const int storeRow = view.storeRowOf (viewRow, false);
    const float own = storeRow >= 0 ? view.player.rowSwing[(size_t) storeRow].load() : 0.0f;
    // The row's own swing comes first, then the feel, then the pattern's swing: an own 0.62 reads
    // "62 %" even while a feel is on.
    const auto rowSwing = ! view.player.feelOn.load() || own > 0.0f
                              ? juce::String (juce::roundToInt ((own > 0.0f ? own : view.player.swing.load()) * 100.0f)) + " %"
                              : view.player.feelName;
    juce::PopupMenu swing;
    // A swing of 0 in a step means it follows its row, so 0 is never offered as a percentage.
    swing.addItem (40, "as the row (" + rowSwing + ")", true, on && step.swing == 0);
    for (const int v : swingMenuValues)
        swing.addItem (v + 100, juce::String (v) + " %" + (v == 50 ? " (on the grid)" : v == 66 ? " (a triplet feel)" : ""), true,
                       on && step.swing == v);
    menu.addSubMenu ("swing" + (on && step.swing > 0 ? ": " + juce::String (step.swing) + " %" : juce::String()), swing);
    menu.addSeparator();

    juce::PopupMenu chance;
    for (int k = 0; k < 6; ++k)
        chance.addItem (10 + k, chances[k] == 100 ? juce::String ("always") : juce::String (chances[k]) + " % of the time", true,
                        on && step.chance == chances[k]);
    menu.addSubMenu ("chance" + (on && step.chance < 100 ? ": " + juce::String (step.chance) + " %" : juce::String()), chance);
    menu.addSeparator();
    menu.addItem (30, "clear", on, false);
}

void StepGestures::applyStepMenu (int viewRow, int i, int id)
{
    const int storeRow = view.storeRowOf (viewRow, true);
    if (storeRow < 0)
        return;
    view.beginEdit();
    // Read again now and not when the menu was built, so a change made while it was open is kept.
    auto step = stepOf (viewRow, i);
    // Choosing a setting on an empty step also switches that step on, at the default velocity.
    if (step.velocity <= 0)
        step = newStep();
    // These ranges mirror the ids given out in showStepMenu(). For a swing, 158 becomes 58 and
    // passes through swingCode, so what is stored is an entry of swingChoices.
    if (id == 1)
        step.flam = ! step.flam;
    else if (id >= 2 && id <= 5)
        step.rolls = id - 1;
    else if (id >= 10 && id <= 15)
        step.chance = chances[id - 10];
    else if (id == 30)
        step = {};
    else if (id == 40)
        step.swing = 0;
    else if (id >= 150 && id <= 175)
        step.swing = steps::swingChoices[(size_t) steps::swingCode (id - 100)];
    writeStep (storeRow, i, step);
    view.repaint();
    view.endEdit();
}

void StepGestures::showRowSwingMenu (juce::PopupMenu& menu, int viewRow)
{
    const int storeRow = view.storeRowOf (viewRow, false);
    // 0 means the row has no swing of its own and follows the pattern, so that item gets the tick.
    const float own = storeRow >= 0 ? view.player.rowSwing[(size_t) storeRow].load() : 0.0f;
    menu.addSectionHeader (view.rows[(size_t) viewRow].name + ": its swing");
    menu.addItem (1, "swing: as the pattern (" + patternSwingText() + ")", true, own <= 0.0f);
    for (const int v : swingMenuValues)
        menu.addItem (v, juce::String (v) + " %" + (v == 50 ? " (straight)" : v == 66 ? " (a triplet feel)" : ""), true,
                      own > 0.0f && juce::roundToInt (own * 100.0f) == v);
}

void StepGestures::applyRowSwing (int viewRow, int id)
{
    const int storeRow = view.storeRowOf (viewRow, true);
    if (storeRow < 0)
        return;
    view.beginEdit();
    // Id 1 is the "as the pattern" item and is stored as 0; the others are percentages, so 58 is
    // stored as 0.58.
    const float value = id == 1 ? 0.0f : juce::jlimit (0.5f, 0.75f, (float) id / 100.0f);
    view.player.rowSwing[(size_t) storeRow].exchange (value);
    view.bumpChanges();
    // Copied out before refreshRows(), so the message doesn't depend on what that does to the
    // list.
    const auto name = view.rows[(size_t) viewRow].name;
    view.refreshRows();
    if (view.onStatus != nullptr)
        view.onStatus (id == 1 ? name + ": the pattern's swing" : name + ": its own swing, " + juce::String (id) + " %");
    view.endEdit();
}
} // namespace qv::sampler
