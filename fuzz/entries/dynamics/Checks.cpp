/*
 * Turns a processor's parameters into plain lists in a fixed order, so that two snapshots can be
 * compared with ==, and reports the first parameter whose normalised value is out of range.
 */
#include "fuzz/entries/dynamics/Checks.h"

#include <cmath>

namespace qv::fuzz
{
std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());
    return values;
}

std::vector<float> plainValues (juce::AudioProcessorValueTreeState& parameters, const juce::StringArray& ids)
{
    std::vector<float> values;
    for (const auto& id : ids)
    {
        const auto* raw = parameters.getRawParameterValue (id);
        values.push_back (raw != nullptr ? raw->load() : 0.0f);
    }
    return values;
}

std::string checkParameterValues (juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        const float v = p->getValue();
        // NaN makes both range comparisons false, so it needs the isfinite test.
        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
        {
            // A parameter without an ID is reported by its name, cut to 64 characters.
            const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
            return "the parameter \"" + (withId != nullptr ? withId->paramID : p->getName (64)).toStdString()
                   + "\" holds " + std::to_string (v);
        }
    }
    return {};
}
} // namespace qv::fuzz
