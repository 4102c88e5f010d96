/*
 * Builds the plug-in's window: the base editor receives the new panel first, and the panel
 * reference is then fetched from that base.
 */
#include "clipper/editor/RazzekEditor.h"

#include "clipper/processor/RazzekProcessor.h"

namespace qv::clipper
{
RazzekEditor::RazzekEditor (RazzekProcessor& p)
    : uikit::ShellEditor (p, p.uiScale(), std::make_unique<RazzekPanel> (p)), processor (p), panel (shellAs<RazzekPanel>())
{
}

RazzekEditor::~RazzekEditor() = default;

juce::AudioProcessorEditor* RazzekProcessor::createEditor() { return new RazzekEditor (*this); }
} // namespace qv::clipper
