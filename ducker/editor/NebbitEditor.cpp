/*
 * Opens the plugin's window: createEditor() builds the editor, whose base takes ownership of a new
 * panel and scales it; the panel member is only a reference to that panel.
 */
#include "ducker/editor/NebbitEditor.h"

#include "uikit/ParamLookup.h"

namespace qv::ducker
{
NebbitEditor::NebbitEditor (NebbitProcessor& p)
    : uikit::ShellEditor (p, p.uiScale(), std::make_unique<NebbitPanel> (p)), processor (p), panel (shellAs<NebbitPanel>())
{
}

NebbitEditor::~NebbitEditor() = default;

int NebbitEditor::getControlParameterIndex (juce::Component& c) { return uikit::paramIndexOf (&c, processor); }

juce::AudioProcessorEditor* NebbitProcessor::createEditor() { return new NebbitEditor (*this); }
} // namespace qv::ducker
