#pragma once

// The row of five source dots at the panel's lower right, on every page: dragged onto any knob
// they make it move; a click opens the source's page (the wheel and pressure: EXPR).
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

    juce::OwnedArray<uikit::SourceDot> moveHandles;

private:
    std::array<float, 5> shown {};
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModHandles)
};
} // namespace qv::sampler
