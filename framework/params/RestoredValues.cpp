#include "framework/params/RestoredValues.h"

#include <cmath>

namespace qv::params
{
namespace
{
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
} // namespace

RestoredValues::RestoredValues (juce::AudioProcessorValueTreeState& p) : parameters (p)
{
    parameters.state.addListener (this);
}

RestoredValues::~RestoredValues() { parameters.state.removeListener (this); }

void RestoredValues::apply (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& tree)
{
    // Every entry with an id, whatever it is called, read as the value-tree state reads it (its
    // parameter's default where the value is missing), in the tree's order: where an id comes
    // twice, the last one is what the state holds too.
    for (const auto& child : tree)
    {
        const auto* id = child.getPropertyPointer (idProperty);
        if (id == nullptr)
            continue;
        auto* p = parameters.getParameter (id->toString());
        if (p == nullptr)
            continue;
        const auto plain = (float) child.getProperty (valueProperty, p->convertFrom0to1 (p->getDefaultValue()));
        if (! std::isfinite (plain))
            continue;
        const float normalised = p->convertTo0to1 (plain);
        if (p->getValue() != normalised)
            p->setValueNotifyingHost (normalised);
    }
}

void RestoredValues::valueTreeRedirected (juce::ValueTree& tree) { apply (parameters, tree); }
} // namespace qv::params
