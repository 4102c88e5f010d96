// The steps area: the lane buttons and the lanes' edits as undo steps. Message thread only.

#include "bass/editor/StepsArea.h"

namespace qv::bass::bassui
{
namespace
{
// Packs a lane into one int so that tick can spot a change with one comparison. On takes bit 0,
// glide bit 1, the rate bits 2 and 3 (the rate button keeps it in 0..3) and the length the bits
// from 4 up: on, no glide, rate 2, length 8 gives 1 + 8 + 128 = 137.
int laneState (const mod::Lane& lane)
{
    return (lane.on.load() ? 1 : 0) | (lane.glide.load() ? 2 : 0) | (lane.rate.load() << 2) | (lane.length.load() << 4);
}
} // namespace

StepsArea::StepsArea (GruntelProcessor& p, juce::Component& f, Links l) : processor (p), frame (f), links (std::move (l)) {}

// The view is not owned here. Before it is destroyed, attach null or its successor, or
// repaintLanes would reach a dead view.
void StepsArea::attachLanes (StepLanes* lanes)
{
    stepLanes = lanes;
    if (lanes == nullptr)
        return;
    // A drag over a lane is one undo step, and so is each answer of its step menu.
    lanes->onEdit = [this] (bool starting) {
        // The view has to pair its calls, true when the drag starts and false when it ends, since
        // each opens or closes the history's edit.
        if (starting)
            processor.history().beginEditOnMessageThread();
        else
            processor.history().endEdit();
    };
    lanes->onStepMenu = [this] (int lane, int step) {
        links.showMenu (makeStepMenu (processor.modulation().lanes()[(size_t) lane], step), nullptr,
                        [this, lane, step] (int id) {
                            // The undo step opens only when the answer arrives, so the time the
                            // menu stays open lies outside it. The view is checked again below
                            // because it may have been detached in the meantime.
                            processor.history().beginEditOnMessageThread();
                            const bool changed = applyStepMenuResult (processor.modulation(), lane, step, id);
                            processor.history().endEdit();
                            if (changed && stepLanes != nullptr)
                                stepLanes->repaint();
                        });
    };
}

void StepsArea::build()
{
    for (int m = 0; m < 3; ++m)
    {
        const auto k = (size_t) m;
        for (auto* b : { &stepOnButtons[k], &stepRateButtons[k], &stepLengthButtons[k], &stepGlideButtons[k] })
        {
            b->fontHeight = 9.0f;
            // addChildComponent leaves the button invisible, so nothing shows until a layout
            // places it.
            frame.addChildComponent (*b);
        }
        stepOnButtons[k].colour = macroColour (m);
        stepOnButtons[k].getProperties().set ("hintName", "steps on");
        stepOnButtons[k].getProperties().set ("hint", "this macro's steps on or off. Right click a step to split it");
        stepRateButtons[k].getProperties().set ("hintName", "step");
        stepRateButtons[k].getProperties().set ("hint", "how long each step lasts, in time with the song");
        stepGlideButtons[k].getProperties().set ("hintName", "glide");
        stepGlideButtons[k].getProperties().set ("hint", "on: slides from step to step. Off: jumps (choppy, gated)");
        stepLengthButtons[k].getProperties().set ("hintName", "length");
        stepLengthButtons[k].getProperties().set ("hint", "how many steps before it goes round: odd ones for rhythms across the bar");

        // The callbacks copy m and look the lane up when clicked, so they keep no reference to
        // this loop's variables.
        stepOnButtons[k].onClick = [this, m] {
            editLane ([this, m] {
                auto& lane = processor.modulation().lanes()[(size_t) m];
                lane.on.store (! lane.on.load());
            });
        };
        stepRateButtons[k].onClick = [this, m] {
            editLane ([this, m] {
                auto& lane = processor.modulation().lanes()[(size_t) m];
                // Each click moves to the next of four rates and wraps round: 0, 1, 2, 3, 0.
                lane.rate.store ((lane.rate.load() + 1) % 4);
            });
        };
        stepGlideButtons[k].onClick = [this, m] {
            editLane ([this, m] {
                auto& lane = processor.modulation().lanes()[(size_t) m];
                lane.glide.store (! lane.glide.load());
            });
        };
        stepLengthButtons[k].onClick = [this, m] {
            const int current = processor.modulation().lanes()[(size_t) m].length.load();
            juce::PopupMenu menu;
            // Each item's id is the length itself, so the answer can be stored as it is. Counting
            // from 2 also keeps clear of 0, which JUCE returns for a dismissed menu.
            for (int n = 2; n <= mod::laneSteps; ++n)
                menu.addItem (n, juce::String (n) + " steps", true, n == current);
            links.showMenu (std::move (menu), &stepLengthButtons[(size_t) m], [this, m] (int chosen) {
                if (chosen > 0)
                    editLane ([this, m, chosen] { processor.modulation().lanes()[(size_t) m].length.store (chosen); });
            });
        };
    }
    refreshLaneButtons();
}

// The edit must do all its stores before it returns, because the undo step closes right after it.
// Publishing and redrawing follow once the step is closed.
void StepsArea::editLane (const std::function<void()>& edit)
{
    processor.history().beginEditOnMessageThread();
    edit();
    processor.history().endEdit();
    laneEdited();
}

void StepsArea::laneEdited()
{
    processor.modulation().publishLanes();
    refreshLaneButtons();
    frame.repaint();
}

void StepsArea::refreshLaneButtons()
{
    const bool allControls = links.allControlsShown();
    for (int m = 0; m < 3; ++m)
    {
        const auto k = (size_t) m;
        const auto& lane = processor.modulation().lanes()[k];
        // Remembers what the buttons now show, so the next tick finds no difference. The initial
        // -1 matches no real lane state, which makes an unrefreshed button count as changed.
        shownLaneButtons[k] = laneState (lane);
        refreshStepLaneLabels (lane, processor.macroName (m), allControls,
                               { &stepOnButtons[k], &stepRateButtons[k], &stepGlideButtons[k], &stepLengthButtons[k] });
    }
}

void StepsArea::repaintLanes()
{
    if (stepLanes != nullptr && stepLanes->isVisible())
        stepLanes->repaint();
}

// Macro names and links are not part of laneState, so tick cannot notice them moving and the
// refresh here is unconditional.
void StepsArea::linksMoved()
{
    refreshLaneButtons();
    repaintLanes();
}

void StepsArea::tick()
{
    // One refresh covers all three lanes, so the search ends at the first difference.
    for (size_t k = 0; k < 3; ++k)
        if (laneState (processor.modulation().lanes()[k]) != shownLaneButtons[k])
        {
            refreshLaneButtons();
            repaintLanes();
            break;
        }
}

void StepsArea::hideAll()
{
    for (auto* arr : { &stepOnButtons, &stepRateButtons, &stepLengthButtons, &stepGlideButtons })
        for (auto& b : *arr)
            b.setVisible (false);
}
} // namespace qv::bass::bassui
