#pragma once

// What the MOVE page's tests share: the page of a rig, a knob the user can see, the undo steps
// so far, a parameter set to a plain value, and a source dot dragged with the real pointer.

#include "EditorTestSupport.h"
#include "sampler/editor/move/ModTargets.h"
#include "sampler/editor/move/MovePage.h"
#include "testing/OnScreen.h"

namespace qv::sampler::movetest
{
inline MovePage& movePage (edtest::Rig& rig)
{
    return *dynamic_cast<MovePage*> (&rig.panel().room ("move page"));
}

/** The shown knob of a parameter (itself and every parent up to the panel visible), or null. */
inline uikit::Knob* visibleKnob (TembrixPanel& panel, const juce::String& id)
{
    for (auto* k : kitui::panelKnobs (panel))
    {
        bool shown = true;
        for (juce::Component* c = k; c != nullptr && c != &panel; c = c->getParentComponent())
            shown = shown && c->isVisible();
        if (k->paramId == id && shown)
            return k;
    }
    return nullptr;
}

/** The steps so far, the last edit committed at once rather than after the history's pause. */
inline size_t steps (TembrixProcessor& p)
{
    p.history().commit();
    return p.history().undoSteps().size();
}
/** Sets the parameter to a value of its own range, as the host would. */
inline void setPlain (TembrixProcessor& p, const juce::String& id, float value)
{
    auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.parameters().getParameter (id));
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}
/** Drags a source dot with the real pointer onto the middle of a control and lets go there;
    false when the window did not follow (the drag never started). */
inline bool dragDotOnto (qtest::RigOnScreen<edtest::Rig>& screen, juce::Component& dot, juce::Component& onto)
{
    auto& panel = screen.rig->panel();
    const auto from = screen.centreOf (dot), to = screen.centreOf (onto);
    return screen.input.moveTo (from) && screen.input.press (true) && screen.input.dragTo (from + juce::Point<int> (0, -12))
           && qtest::pumpUntil ([&] { return panel.isDragAndDropActive(); }, 10000) && screen.input.dragTo ((from + to) / 2)
           && screen.input.dragTo (to) && screen.input.dragTo (to + juce::Point<int> (1, 0)) && screen.input.press (false);
}
} // namespace qv::sampler::movetest
