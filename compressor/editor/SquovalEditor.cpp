/*
 * Builds the host's window: a new panel is handed over to the scaled shell, then reached through a
 * typed reference.
 */
#include "compressor/editor/SquovalEditor.h"

namespace qv::compressor
{
SquovalEditor::SquovalEditor (SquovalProcessor& p)
    : uikit::ShellEditor (p, p.uiScale(), std::make_unique<SquovalPanel> (p)), processor (p), panel (shellAs<SquovalPanel>())
{
}

SquovalEditor::~SquovalEditor() = default;

juce::AudioProcessorEditor* SquovalProcessor::createEditor() { return new SquovalEditor (*this); }
} // namespace qv::compressor
