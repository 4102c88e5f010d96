#include "sampler/editor/TembrixEditor.h"

#include "uikit/ParamLookup.h"

namespace qv::sampler
{
TembrixEditor::TembrixEditor (TembrixProcessor& p)
    : uikit::ShellEditor (p, p.uiScale(), std::make_unique<TembrixPanel> (p), smallestOpening),
      processor (p),
      panel (shellAs<TembrixPanel>())
{
}

TembrixEditor::~TembrixEditor() = default;

int TembrixEditor::getControlParameterIndex (juce::Component& c) { return uikit::paramIndexOf (&c, processor); }

juce::AudioProcessorEditor* TembrixProcessor::createEditor() { return new TembrixEditor (*this); }
} // namespace qv::sampler
