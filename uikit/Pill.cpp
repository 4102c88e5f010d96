/*
 * Ties a toggle button to the parameter with the given id through a JUCE attachment.
 */
#include "uikit/Pill.h"

namespace qv::uikit
{
Pill::Pill (juce::AudioProcessorValueTreeState& state, const juce::String& id, const juce::String& name,
            const juce::String& hintText)
    : juce::ToggleButton (name), paramId (id), hint (hintText)
{
    setComponentID (id);
    // With an unknown id no attachment is made, and clicks reach no parameter.
    if (auto* param = state.getParameter (id))
        attachment = std::make_unique<juce::ButtonParameterAttachment> (*param, *this, state.undoManager);
}

Pill::~Pill() { attachment.reset(); }
} // namespace qv::uikit
