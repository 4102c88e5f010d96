/*
 * Draws three lanes of 16 steps and edits them in place, each step holding one to four parts. A
 * left drag writes values straight into the model's lanes, while menus return an id that the apply
 * methods turn into a fill, a split, a rate or a length. User edits are bracketed as undo steps.
 * On the tick, refresh copies the playing step into shownSteps, and paint outlines the step from
 * that copy.
 */
#include "sampler/editor/move/StepLanes.h"

#include "framework/undo/History.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/move/ModSources.h"
#include "sampler/processor/ModulationService.h"
#include "uikit/Look.h"
#include "uikit/menus/Menus.h"
#include "uikit/mod/StepFills.h"

namespace qv::sampler
{
namespace
{
// Every reader of the part count goes through this clamp, so the divisions by it and the part
// indexes stay valid whatever the lane holds.
int clampedParts (const mod::Lane& lane, int step)
{
    return juce::jlimit (1, 4, lane.parts[(size_t) step].load());
}
} // namespace

StepLanes::StepLanes (TembrixFrame& p) : panel (p)
{
}

StepLanes::~StepLanes() = default;

int StepLanes::laneAt (juce::Point<int> p)
{
    // The last 2 pixels of the sixteenth step's pitch do not count as part of the lane.
    if (p.x < stepX || p.x >= stepX + 16 * stepPitch - 2)
        return -1;
    // Only the value bands take the mouse; the space between two lanes gives -1.
    for (int k = 0; k < 3; ++k)
        if (p.y >= bandY + pitch * k && p.y < bandY + pitch * k + band)
            return k;
    return -1;
}

void StepLanes::repaintLane (int lane)
{
    repaint (juce::Rectangle<int> (0, pitch * lane, width, 56).getIntersection (getLocalBounds()));
}

void StepLanes::dragStepValue (int lane, juce::Point<int> p)
{
    auto& model = panel.services().modulation().model();
    auto& l = model.lanes()[(size_t) juce::jlimit (0, 2, lane)];
    // A drag may leave the lane sideways; the clamp then keeps it on the first or last step.
    const int s = juce::jlimit (0, 15, (p.x - stepX) / stepPitch);
    // The height in the band is the value: its bottom edge is 0 and its top edge 1. Values within
    // 0.06 of either end snap to it, so a step can be fully emptied or filled without hitting the
    // exact pixel: 0.05 becomes 0 and 0.95 becomes 1.
    float v = juce::jlimit (0.0f, 1.0f, (float) (bandY + pitch * lane + band - p.y) / (float) band);
    if (v < 0.06f)
        v = 0.0f;
    else if (v > 0.94f)
        v = 1.0f;
    const int parts = clampedParts (l, s);
    // Finds the part under the mouse: in a step split in 4, a point halfway across the cell gives
    // part 2. The gap after the cell would give 4, so the result is limited to the last part.
    int q = parts * (p.x - stepX - stepPitch * s) / cell;
    q = std::min (std::max (q, 0), parts - 1);
    l.setValue (s, q, v);
    model.publishLanes();
    repaintLane (lane);
}

void StepLanes::showStepMenu (int lane, int step)
{
    const auto& l = panel.services().modulation().model().lanes()[(size_t) lane];
    const int parts = clampedParts (l, step);
    juce::PopupMenu menu;
    menu.addSectionHeader ("step " + juce::String (step + 1));
    // Split ids are 100 plus the number of parts, which keeps them apart from the fill patterns'
    // ids in the submenu.
    menu.addItem (101, "whole step", true, parts == 1);
    menu.addItem (102, "split in 2", true, parts == 2);
    menu.addItem (103, "split in 3 (triplets)", true, parts == 3);
    menu.addItem (104, "split in 4", true, parts == 4);
    menu.addSeparator();
    juce::PopupMenu whole;
    uikit::addFillPatternItems (whole);
    menu.addSubMenu ("the whole lane", whole);
    juce::Component::SafePointer<StepLanes> safe (this);
    uikit::useLookOf (menu, this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(), [safe, lane, step] (int r) {
        if (safe != nullptr && r > 0)
            safe->applyStepChoice (lane, step, r);
    });
}

void StepLanes::applyStepChoice (int lane, int step, int r)
{
    // Ids up to 100 are fill patterns for the whole lane. Above that the rest is the part count:
    // 103 splits the step in 3.
    if (r <= 100)
    {
        fillStepLane (lane, r);
        return;
    }
    {
        const undo::EditScope edit (&panel.services().history());
        panel.services().modulation().model().splitStep (lane, step, r - 100);
    }
    repaintLane (lane);
}

void StepLanes::fillStepLane (int lane, int pattern)
{
    auto& model = panel.services().modulation().model();
    {
        const undo::EditScope edit (&panel.services().history());
        juce::Random random;
        // Seeded anew on each call, so a pattern that draws on random numbers can differ from one
        // fill to the next.
        random.setSeedRandomly();
        uikit::fillStepLane (model.lanes()[(size_t) juce::jlimit (0, 2, lane)], pattern, random);
        model.publishLanes();
    }
    repaintLane (lane);
}

void StepLanes::showStepsMenu (int lane, int which, juce::Component* button)
{
    auto& model = panel.services().modulation().model();
    const auto& l = model.lanes()[(size_t) lane];
    juce::PopupMenu menu;
    if (which == 0)
    {
        static const char* const rates[] = { "1/4", "1/8", "1/16", "1/32" };
        for (int i = 0; i < 4; ++i)
            menu.addItem (i + 1, juce::String ("each step ") + rates[i], true, l.rate.load() == i);
    }
    else if (which == 1)
    {
        // The length is carried in the id itself: 112 means 12 steps.
        for (int n : { 2, 3, 4, 6, 8, 12, 16 })
            menu.addItem (100 + n, juce::String (n) + " steps", true, l.length.load() == n);
    }
    else
    {
        menu.addSectionHeader (model.macroName (lane) + ": steps");
        uikit::addFillPatternItems (menu);
    }
    juce::Component::SafePointer<StepLanes> safe (this);
    uikit::showToggleMenu (menu, button, [safe, lane, which] (int r) {
        if (safe != nullptr && r > 0)
            safe->applyStepsChoice (lane, which, r);
    });
}

void StepLanes::applyStepsChoice (int lane, int which, int r)
{
    auto& model = panel.services().modulation().model();
    auto& l = model.lanes()[(size_t) lane];
    // fillStepLane opens its own undo step, so it stays outside the scope the other two choices
    // use.
    if (which == 2)
        fillStepLane (lane, r);
    else
    {
        const undo::EditScope edit (&panel.services().history());
        // Undoes the menu's id offsets, so id 3 is rate 2. The clamps keep what is stored within
        // four rates and 16 steps.
        if (which == 0)
            l.rate.store (juce::jlimit (0, 3, r - 1));
        else
            l.length.store (juce::jlimit (1, 16, r - 100));
        model.publishLanes();
    }
    if (onLanesChanged != nullptr)
        onLanesChanged();
    panel.frameComponent().repaint();
}

void StepLanes::mouseDown (const juce::MouseEvent& e)
{
    const int lane = laneAt (e.getPosition());
    if (lane < 0)
        return;
    if (e.mods.isPopupMenu())
    {
        showStepMenu (lane, juce::jlimit (0, 15, (e.getPosition().x - stepX) / stepPitch));
        return;
    }
    // The undo edit opens before the first value is written, so a plain click without a drag is
    // part of the step too.
    draggedLane = lane;
    panel.services().history().beginEditOnMessageThread(); // one stroke, one step
    dragStepValue (lane, e.getPosition());
}

void StepLanes::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedLane >= 0)
        dragStepValue (draggedLane, e.getPosition());
}

void StepLanes::mouseUp (const juce::MouseEvent&)
{
    // A right click or a press outside the bands opened no edit, so it must not close one here.
    if (draggedLane < 0)
        return;
    draggedLane = -1;
    panel.services().history().endEdit();
}

void StepLanes::refresh()
{
    auto& model = panel.services().modulation().model();
    for (int k = 0; k < 3; ++k)
    {
        const int step = model.laneStep (k);
        // Repaints a lane only when its playing step has moved on, not on every tick.
        if (step != shownSteps[(size_t) k])
        {
            shownSteps[(size_t) k] = step;
            repaintLane (k);
        }
    }
}

void StepLanes::paint (juce::Graphics& g)
{
    const auto* pal = uikit::findPalette (*this);
    if (pal == nullptr)
        return;
    const auto& lanes = panel.services().modulation().model().lanes();
    for (int k = 0; k < 3; ++k)
    {
        const auto& l = lanes[(size_t) k];
        // Clamped for drawing, so at least the first step is always shown at full strength.
        const int length = juce::jlimit (1, 16, l.length.load());
        const bool on = l.on.load();
        const auto colour = kitui::macroColour (k);
        const auto y0 = (float) (bandY + pitch * k);
        for (int s = 0; s < 16; ++s)
        {
            const auto x = (float) (stepX + stepPitch * s);
            // Steps past the lane's length are faint; every other beat of four steps is set off.
            const float weight = s < length ? 1.0f : 0.25f;
            // True for steps 4 to 7 and 12 to 15, counted from 0.
            const bool offBeat = (s / 4) % 2 == 1;
            g.setColour (offBeat ? pal->field.withAlpha (0.55f * weight) : pal->tint.withMultipliedAlpha (weight));
            g.fillRoundedRectangle (x, y0, (float) cell, (float) band, 3.0f);

            const int parts = clampedParts (l, s);
            // Split parts have 1 pixel between them: for 4 parts, three gaps come off the cell's
            // width before it is divided.
            const float partWidth = parts == 1 ? (float) cell : (float) (cell - (parts - 1)) / (float) parts;
            g.setColour (colour.withMultipliedAlpha (weight * (on ? 1.0f : 0.45f)));
            for (int q = 0; q < parts; ++q)
            {
                const float v = l.value (s, q);
                if (v <= 0.001f)
                    continue;
                // At least 2 pixels high, so a small value still shows; an empty part was skipped
                // above and draws nothing.
                const float h = juce::jmax ((float) band * v, 2.0f);
                g.fillRoundedRectangle (x + (partWidth + 1.0f) * (float) q, y0 + (float) band - h, partWidth, h, parts == 1 ? 3.0f : 1.5f);
            }
            // The step playing now, on a lane that plays.
            if (s == shownSteps[(size_t) k] && on)
            {
                g.setColour (pal->text);
                g.drawRoundedRectangle (x + 0.5f, y0 + 0.5f, (float) cell - 1.0f, (float) band - 1.0f, 3.0f, 1.5f);
            }
        }
    }
}
} // namespace qv::sampler
