// The views of this folder's other files, built once and handed to the panel's named slots: the
// fit view, the band split view, the big LFO view, the LFO dock and the macro step lanes. Each is
// ticked only while it shows.

#include "bass/editor/BandSplitView.h"
#include "bass/editor/FitView.h"
#include "bass/editor/GruntelPanel.h"
#include "bass/editor/LfoPage.h"
#include "bass/editor/MacrosUi.h"

namespace qv::bass
{
void GruntelPanel::buildViews()
{
    auto layer = std::make_unique<layer::View> (processor.effects.fitUnit, [this] (const char* id) { return value (id); });
    fitView = layer.get();
    adoptView ("layer", std::move (layer));

    adoptView ("bands", std::make_unique<bassui::BandView> (processor.parameters));

    auto lfo = std::make_unique<bassui::LfoView> (processor, 0);
    lfo->detailed = true;
    bigLfoView = lfo.get();
    adoptView ("lfo", std::move (lfo));

    adoptView ("lfodock", std::make_unique<bassui::LfoDock>());

    auto lanes = std::make_unique<bassui::StepLanes> (processor, false);
    stepLanes = lanes.get();
    adoptView ("lanes", std::move (lanes));
}

void GruntelPanel::wireLaneButtons()
{
    for (int m = 0; m < 3; ++m)
    {
        const auto k = (size_t) m;
        for (auto* b : { &stepOnButtons[k], &stepRateButtons[k], &stepLengthButtons[k], &stepGlideButtons[k] })
        {
            b->fontHeight = 9.0f;
            addChildComponent (*b);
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

        stepOnButtons[k].onClick = [this, m] {
            auto& lane = processor.modulation().lanes()[(size_t) m];
            lane.on.store (! lane.on.load());
            laneEdited();
        };
        stepRateButtons[k].onClick = [this, m] {
            auto& lane = processor.modulation().lanes()[(size_t) m];
            lane.rate.store ((lane.rate.load() + 1) % 4);
            laneEdited();
        };
        stepGlideButtons[k].onClick = [this, m] {
            auto& lane = processor.modulation().lanes()[(size_t) m];
            lane.glide.store (! lane.glide.load());
            laneEdited();
        };
        stepLengthButtons[k].onClick = [this, m] {
            const int current = processor.modulation().lanes()[(size_t) m].length.load();
            juce::PopupMenu menu;
            for (int n = 1; n <= mod::laneSteps; ++n)
                menu.addItem (n, juce::String (n) + (n == 1 ? " step" : " steps"), true, n == current);
            // A top-level menu does not take its target's look by itself.
            menu.setLookAndFeel (&look);
            juce::Component::SafePointer<GruntelPanel> safe (this);
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&stepLengthButtons[(size_t) m]),
                                [safe, m] (int chosen) {
                                    if (safe == nullptr || chosen <= 0)
                                        return;
                                    safe->processor.modulation().lanes()[(size_t) m].length.store (chosen);
                                    safe->laneEdited();
                                });
        };
    }
    refreshLaneButtons();
}

void GruntelPanel::laneEdited()
{
    processor.modulation().publishLanes();
    refreshLaneButtons();
    repaint();
}

void GruntelPanel::refreshLaneButtons()
{
    for (int m = 0; m < 3; ++m)
    {
        const auto k = (size_t) m;
        bassui::refreshStepLaneLabels (processor.modulation().lanes()[k], processor.macroName (m), view == allControls,
                                       { &stepOnButtons[k], &stepRateButtons[k], &stepGlideButtons[k], &stepLengthButtons[k] });
    }
}

void GruntelPanel::refreshMacroMapping()
{
    bassui::refreshMacroMarks (knobs, processor.modulation().copyMacroLinks(), mappingMacro, macroMapButtons);
    for (auto& b : macroMapButtons)
        b.repaint();
}

void GruntelPanel::mouseUp (const juce::MouseEvent& e)
{
    if (mappingMacro < 0 || e.mods.isPopupMenu())
        return;
    for (auto& [id, k] : knobs)
        if (e.eventComponent == &k->slider)
        {
            if (bassui::mapKnobRelease (processor, mappingMacro, id, e.mouseWasDraggedSinceMouseDown()))
            {
                refreshMacroMapping();
                flashHint ("macro " + juce::String (mappingMacro + 1), processor.macroName (mappingMacro) + " moves " + k->label, 2500);
            }
            return;
        }
}

void GruntelPanel::tickViews()
{
    if (fitView != nullptr && fitView->isVisible())
        fitView->feed (juce::Time::getMillisecondCounter());
    if (bigLfoView != nullptr && bigLfoView->isVisible())
        bigLfoView->tick();
    if (stepLanes != nullptr && stepLanes->isVisible())
        stepLanes->tick();
}
} // namespace qv::bass
