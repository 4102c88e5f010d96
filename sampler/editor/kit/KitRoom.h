#pragma once

// What the two rooms of the kit's controls share: the knobs they make for kit parameters, kept by
// parameter id, and the placing of a child at the panel's design coordinates, counted from the
// room's own row of the layout table (before the panel's downward shift, which moves the room as
// a whole).
//
// Threading: message thread only.

#include "sampler/editor/Room.h"
#include "uikit/Knob.h"

#include <map>
#include <memory>

namespace qv::sampler
{
class TembrixFrame;

class KitRoom : public Room
{
public:
    KitRoom (TembrixFrame& panel, const juce::String& name, juce::Point<int> origin, const juce::String& area = "kit controls");
    ~KitRoom() override;

    /** A knob on the parameter with its caption and hint, added and shown; one made before under
        the same id is destroyed and replaced. */
    uikit::Knob& makeKnob (const juce::String& id, const juce::String& caption, const juce::String& hint);
    /** The knob of that parameter, or null. */
    uikit::Knob* knob (const juce::String& id) const;
    /** Places a knob by its face's centre and radius in panel coordinates, and shows it. */
    void placeKnob (const juce::String& id, int cx, int cy, int radius);
    /** Places any child at panel coordinates and shows it. */
    void place (juce::Component& c, juce::Rectangle<int> panelBounds);

    TembrixFrame& panel;
    std::map<juce::String, std::unique_ptr<uikit::Knob>> knobs;

protected:
    /** Where the room's row of the layout table starts in the panel, before the shift. */
    const juce::Point<int> origin;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitRoom)
};
} // namespace qv::sampler
