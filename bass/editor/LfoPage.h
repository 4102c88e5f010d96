#pragma once

// Gruntel's LFOs on the panel: the dot of each LFO that is dragged onto a knob, the dock of three
// dots that stays on screen, the depth knob of each LFO's page column, the places of the LFO
// page's controls, and the tab a dragged dot opens after resting on it.
//
// Threading contract: message thread only. The dots read their LFO's output through a getter of
// an atomic the audio thread writes.

#include "uikit/mod/DepthKnob.h"
#include "uikit/mod/SourceDot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>

namespace qv::bass
{
class GruntelProcessor;
}

namespace qv::bass::bassui
{
/** The shape of one LFO over a cycle from its start phase, with its output now; the detailed
    form also names its shape and rate and keeps a wider margin. */
class LfoView : public juce::Component
{
public:
    LfoView (GruntelProcessor& processor, int lfoIndex);
    ~LfoView() override;

    void setLfo (int lfoIndex);
    int getLfo() const noexcept { return lfo; }
    /** The panel's tick: repaints when the output, the shape or the phase moved. */
    void tick();
    void paint (juce::Graphics& g) override;

    bool detailed = false;

private:
    GruntelProcessor& proc;
    int lfo = 0;
    std::array<std::atomic<float>*, 3> shapes {}, phases {};
    float shownLevel = 0.0f, shownShape = -1.0f, shownPhase = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoView)
};

/** The draggable dot of LFO 0..2 (the UI kit's source dot in the LFO's colour). */
class LfoHandle : public uikit::SourceDot
{
public:
    explicit LfoHandle (int lfoIndex);
    ~LfoHandle() override;

    const int lfo;
    std::function<float()>& valueSource = level;
    std::function<void()>& click = onClick;

    static juce::String dragDescription (int index) { return uikit::SourceDot::dragDescription (index); }
    /** The LFO of a drag description, -1 when it is none of ours. */
    static int lfoOfDrag (const juce::var& description) { return uikit::SourceDot::sourceOfDrag (description, 3); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoHandle)
};

/** Three dots and the word "LFO": the strip from which any LFO is dragged onto any knob. */
class LfoDock : public juce::Component
{
public:
    LfoDock();
    ~LfoDock() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Sets handle i's hint when it differs; true when one changed. */
    bool setHint (int lfo, const juce::String& hint);
    /** The hint of a dock dot: shape, ", ", rate and what to do with it. */
    static juce::String hintFor (const juce::String& shape, const juce::String& rate);

    std::array<std::unique_ptr<LfoHandle>, 3> handles;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoDock)
};

/** The depth knob of one LFO column: the UI kit's depth knob with Gruntel's value text. */
class LfoDepthKnob : public uikit::DepthKnob
{
public:
    LfoDepthKnob (const juce::String& caption, const juce::String& hint);
    ~LfoDepthKnob() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoDepthKnob)
};

/** Where the LFO page puts one column's controls (wide: the simple view's LFO section, compact:
    the all-controls page). */
struct LfoColumn
{
    juce::Rectangle<int> dot, shapeButton, shapeView, depthBounds, syncPill, retrigPill, targetButton;
    juce::Point<int> rate, phase, fade;
    int knobRadius = 19, depthRadius = 19;
    bool hasPhaseAndFade = true;
};
LfoColumn lfoColumn (int lfo, bool wide);

/** A tab under a dragged LFO dot opens once the dot has rested on it for 400 ms. */
class SpringLoader
{
public:
    /** hit is the tab under the drag (null for none), isOn whether it is already selected.
        Returns true exactly when the tab is to be clicked now. */
    bool update (juce::Component* hit, bool isOn, juce::uint32 nowMs);
    juce::Component* button() const noexcept { return springButton; }

private:
    juce::Component* springButton = nullptr;
    juce::uint32 springSince = 0;
};
} // namespace qv::bass::bassui
