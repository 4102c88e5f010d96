#pragma once

// The row of five source dots at the panel's lower right, on every page: dragged onto any knob
// they make it move; a click opens the source's page (the wheel and pressure: EXPR). Under each
// dot its caption, and a line between the three LFOs and the two expression sources.
//
// Threading: message thread only; the tick repaints a dot only when its output moved.

#include "sampler/editor/Room.h"
#include "uikit/mod/SourceDot.h"

#include <array>

namespace qv::sampler
{
class TembrixFrame;

class ModHandles : public Room
{
public:
    explicit ModHandles (TembrixFrame& panel);
    ~ModHandles() override;

    void refresh (const PanelTick&) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    /** Where dot s stands in the panel: the LFOs 36 apart from x 916, the wheel and pressure
        apart from them at 1034 and 1070. */
    static juce::Rectangle<int> dotPlace (int source);
    /** The caption under dot s: "LFO 1" .. "LFO 3", "WHEEL", "PRESS". */
    static const char* caption (int source);

    juce::OwnedArray<uikit::SourceDot> moveHandles;

private:
    std::array<float, 5> shown {};
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModHandles)
};
} // namespace qv::sampler
