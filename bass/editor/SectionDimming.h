#pragma once

// Which of the bass panel's controls are drawn dimmed (alpha 0.35): those whose section is
// switched off (an effect, the page's "fx" switch, the three bands, the layer, a macro) and those
// another switch overrides ("tight" over the detunes, "rel = dec" over the release).
//
// Contract: the frame owns it and its controls outlive it; the frame hands it the controls once
// (build), then refreshes it on every layout and tick. A refresh only compares atomics and the
// controls' alpha: a settled tick allocates nothing.
// Threading contract: message thread only; the switches are read as atomic raw values.

#include "uikit/Button.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace qv::bass::bassui
{
class SectionDimming
{
public:
    using Finder = std::function<juce::Component* (const juce::String& id)>;

    explicit SectionDimming (juce::AudioProcessorValueTreeState& parameters);

    bool isBuilt() const noexcept { return ! targets.empty(); }
    /** The table's controls, found among the knobs and then the pills, then each macro's map
        button (following its knob) and the band solo buttons (following the bands switch). */
    void build (const Finder& knobOf, const Finder& pillOf, std::array<uikit::Button, 3>& mapButtons,
                std::array<uikit::Button, 3>& soloButtons);
    void refresh();

private:
    struct Target
    {
        juce::Component* control = nullptr;
        std::array<std::atomic<float>*, 2> needs {}, dimmedBy {};
        bool clipMode = false;
    };
    void add (juce::Component* control, std::array<const char*, 2> needs, std::array<const char*, 2> dimmedBy);

    juce::AudioProcessorValueTreeState& parameters;
    std::vector<Target> targets;
};
} // namespace qv::bass::bassui
