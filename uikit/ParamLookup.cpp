/*
 * Finds the parameter behind a component by asking it, then its parents, for an id and searching
 * the processor's list for that id.
 */
#include "uikit/ParamLookup.h"

#include "uikit/Knob.h"
#include "uikit/Pill.h"
#include "uikit/Seg.h"
#include "uikit/Stepper.h"

namespace qv::uikit
{
juce::String paramIdOf (juce::Component& c)
{
    if (auto* knob = dynamic_cast<Knob*> (&c))
        return knob->paramId;
    if (auto* pill = dynamic_cast<Pill*> (&c))
        return pill->paramId;
    if (auto* seg = dynamic_cast<Seg*> (&c))
        return seg->paramId;
    if (auto* stepper = dynamic_cast<Stepper*> (&c))
        return stepper->paramId;
    // A component without the property yields an empty string, which paramIndexOf takes as a sign
    // to try the parent.
    return c.getProperties()["paramId"].toString();
}

int paramIndexOf (juce::Component* c, juce::AudioProcessor& processor)
{
    for (; c != nullptr && dynamic_cast<juce::AudioProcessorEditor*> (c) == nullptr; c = c->getParentComponent())
    {
        const auto id = paramIdOf (*c);
        if (id.isEmpty())
            continue;
        const auto& params = processor.getParameters();
        for (int i = 0; i < params.size(); ++i)
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]))
                if (withId->paramID == id)
                    return i;
        // An id unknown to the processor ends the search; parents further up are not asked.
        return -1;
    }
    return -1;
}
} // namespace qv::uikit
