#pragma once

// The bass panel's controls bound to parameters: every knob, pill, stepper, switch and section
// dot, the clip mode choice, the scoop shapes and the band solo buttons, each built once, hidden,
// with its caption and hint, and found by its parameter id.
//
// Contract: the frame owns the controls and lays them out; they live as long as it does. Building
// them (build) adds them to the frame in their order, and hands each macro's and each LFO's place
// in that order to the frame (Links::macroKnobMade, Links::lfoMade) so that the areas' own
// controls stack where they always did. A knob's slider reports its mouse to the frame.
// Threading contract: message thread only; controls are bound to parameters through their
// attachments, and the few set by hand go through Links::setParam as one host gesture each.

#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Dot.h"
#include "uikit/Knob.h"
#include "uikit/Pill.h"
#include "uikit/Seg.h"
#include "uikit/ShapeButton.h"
#include "uikit/Stepper.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <map>
#include <memory>

namespace qv::bass::bassui
{
/** The hint line's name and text for a control (the component properties the shell reads). */
void setHint (juce::Component& c, const juce::String& name, const juce::String& text);

class PanelControls
{
public:
    struct Links
    {
        std::function<float (const char* id)> value;
        std::function<void (const juce::String& id, float plainValue)> setParam;
        /** Macro m's knob was made: its area's buttons come next. */
        std::function<void (int macro)> macroKnobMade;
        /** LFO l's controls are next: its area's buttons come first. */
        std::function<void (int lfo)> lfoMade;
    };

    PanelControls (juce::AudioProcessorValueTreeState& parameters, juce::Component& frame, Links links);

    void build();
    void hideAll();

    /** Look-ups by parameter id (nullptr for an id there is no such control for). */
    uikit::Knob* knob (const juce::String& id) const;
    uikit::Pill* pill (const juce::String& id) const;
    uikit::Stepper* stepper (const juce::String& id) const;

    std::map<juce::String, std::unique_ptr<uikit::Knob>> knobs;
    std::map<juce::String, std::unique_ptr<uikit::Pill>> pills;
    std::map<juce::String, std::unique_ptr<uikit::Stepper>> steppers;
    std::map<juce::String, std::unique_ptr<uikit::Dot>> fxDots;
    std::array<std::unique_ptr<uikit::Dot>, 4> macroDots; // macro 1 .. 3 on, then "sublock"
    std::unique_ptr<uikit::Seg> voiceSeg, tightSeg, fxSeg, macrosSeg, bandsSeg;
    uikit::Choice clipModeChoice;
    juce::OwnedArray<uikit::ShapeButton> scoopButtons;
    std::array<uikit::Button, 3> bandSoloButtons;

private:
    uikit::Knob* makeKnob (const juce::String& id, const juce::String& caption, const juce::String& hint);
    uikit::Pill* makePill (const juce::String& id, const juce::String& caption, const juce::String& hint);
    uikit::Stepper* makeStepper (const juce::String& id, const juce::String& caption, const juce::String& hint,
                               bool shapeIcon, bool arrows);
    void buildKnobs();
    void buildSwitches();

    juce::AudioProcessorValueTreeState& parameters;
    juce::Component& frame;
    Links links;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelControls)
};
} // namespace qv::bass::bassui
