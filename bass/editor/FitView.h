#pragma once

// The view of "fit to my bass": the user's bass (side chain) and Gruntel side by side in eight
// bands under 160 Hz, the crossover, an add-up meter and one status line telling what to do next.
//
// Threading contract: message thread only. The fit unit's fields are atomics the audio thread
// writes; the view reads them without a lock and writes nothing to the unit. feed() runs once per
// panel tick while the view is visible and neither allocates nor locks.

#include "bass/dsp/FitUnit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace qv::bass::layer
{
class View : public juce::Component
{
public:
    using ParamReader = std::function<float (const char*)>;

    View (const FitUnit& fitUnit, ParamReader reader);
    ~View() override;

    void paint (juce::Graphics& g) override;

    /** One panel tick: smooths the levels and the add-up measure, notes a new fit result (shown
        for eight seconds) and repaints. */
    void feed (juce::uint32 nowMs);

    /** notesFitted followed by " NOTE" or " NOTES". */
    juce::String notesText() const;
    /** The status line the view draws at the given time. */
    juce::String statusText (juce::uint32 nowMs) const;
    /** The crossover's place from the first band's centre (0) to the last one's (1), from the
        "lyunder" value clamped to 25..200 Hz. */
    static float crossoverPosition (float underHz);
    /** The introduction replaces everything else while nothing has come in and nothing was fitted. */
    bool showsIntroduction() const;

    bool big = false;
    std::array<float, 16> levels;
    float correlation = 0.0f;
    int lastState = 0;
    juce::uint32 resultUntil = 0;

private:
    const FitUnit& fit;
    ParamReader paramValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (View)
};
} // namespace qv::bass::layer
