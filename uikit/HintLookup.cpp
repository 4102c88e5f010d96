#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Hint.h"
#include "uikit/Knob.h"
#include "uikit/Pill.h"
#include "uikit/Seg.h"
#include "uikit/ShapeButton.h"
#include "uikit/Stepper.h"

namespace qv::uikit
{
namespace
{
// Made once: an identifier made from a literal looks its name up in JUCE's string pool, under a lock.
const juce::Identifier hintNameKey ("hintName"), hintValueKey ("hintValue"), hintKey ("hint");

// The hint a component gives by itself; false when it matches none of the rules, so that the
// walk passes on to its parent.
bool describe (juce::Component& c, Hint& out)
{
    if (auto* knob = dynamic_cast<Knob*> (&c))
        out = { knob->label, knob->valueText(), knob->hint };
    else if (auto* pill = dynamic_cast<Pill*> (&c))
    {
        // Made once: a String from a literal allocates, and the hint is looked up on every tick.
        static const juce::String on ("ON"), off ("OFF");
        out = { pill->getButtonText(), pill->getToggleState() ? on : off, pill->hint };
    }
    else if (auto* seg = dynamic_cast<Seg*> (&c))
        out = { seg->name, {}, seg->hint };
    else if (auto* choice = dynamic_cast<Choice*> (&c))
        out = { choice->title, choice->getter ? choice->words[choice->getter()] : juce::String(), choice->hint };
    else if (auto* stepper = dynamic_cast<Stepper*> (&c))
        out = { stepper->name, {}, stepper->hint };
    else if (auto* tile = dynamic_cast<ShapeButton*> (&c))
        out = { tile->caption, {}, tile->hint };
    else if (auto* button = dynamic_cast<Button*> (&c); button != nullptr && button->hint.isNotEmpty())
        out = { button->caption, {}, button->hint };
    else if (auto& props = c.getProperties(); props.contains (hintNameKey))
        out = { props[hintNameKey].toString(), props[hintValueKey].toString(), props[hintKey].toString() };
    else
        return false;
    return true;
}
} // namespace

bool isVisibleToTheRoot (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    return true;
}

Hint hintOf (juce::Component& c)
{
    Hint hint;
    describe (c, hint);
    return hint;
}

Hint hintAt (juce::Component& top, juce::Point<int> position)
{
    if (position.x < 0 || position.y < 0 || position.x >= top.getWidth() || position.y >= top.getHeight())
        return {};

    Hint hint;
    for (auto* c = top.getComponentAt (position); c != nullptr && c != &top; c = c->getParentComponent())
        if (isVisibleToTheRoot (*c) && describe (*c, hint))
            return hint;
    return {};
}

} // namespace qv::uikit
