#include "sampler/editor/TembrixEditor.h"

#include "sampler/processor/TembrixProcessor.h"
#include "uikit/ParamLookup.h"

namespace qv::sampler
{
TembrixEditor::TembrixEditor (TembrixProcessor& p)
    : uikit::ShellEditor (p, p.uiScale(), std::make_unique<TembrixPanel> (p), smallestOpening),
      processor (p),
      panel (shellAs<TembrixPanel>())
{
    // A click on a control that takes no keys passes the focus up to the panel.
    panel.setWantsKeyboardFocus (true);
}

TembrixEditor::~TembrixEditor() = default;

int TembrixEditor::getControlParameterIndex (juce::Component& c) { return uikit::paramIndexOf (&c, processor); }

void TembrixEditor::visibilityChanged() { focusPanel(); }

void TembrixEditor::parentHierarchyChanged() { focusPanel(); }

void TembrixEditor::focusPanel()
{
    if (! isShowing())
        return;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (dynamic_cast<juce::TextEditor*> (focused) != nullptr && isParentOf (focused))
        return;
    // Before the window has a place on the screen the peer cannot take the focus; the host's
    // focusing the window later hands it to the panel, the first control that wants keys.
    panel.grabKeyboardFocus();
}

juce::AudioProcessorEditor* TembrixProcessor::createEditor() { return new TembrixEditor (*this); }
} // namespace qv::sampler
