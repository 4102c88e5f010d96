#pragma once

// The MOVE page: per LFO its dot, shape and "moves" buttons, sync and retrigger pills, rate,
// phase and fade-in knobs and depth knob; the mod wheel's and pressure's dots, "moves" buttons
// and depth knobs (EXPR); the three macro knobs with their map buttons and the macro sets
// (MACROS); the step lanes with their buttons (STEPS); on an LFO tab the view of the tab's LFO
// with its name and rate. Each tab shows its own controls; the texts follow the model through
// refreshMovePage. The page also paints its own words between the controls: the invitation
// beside an LFO's dot, each lane's macro name and how many controls each macro turns.
//
// Threading: message thread only. The tick compares the model's route and link versions and the
// published outputs with what it showed; once settled it allocates nothing.

#include "sampler/editor/kit/KitRoom.h"
#include "sampler/editor/move/LfoView.h"
#include "sampler/editor/move/ModEdits.h"
#include "sampler/editor/move/StepLanes.h"
#include "uikit/Pill.h"
#include "uikit/mod/DepthKnob.h"
#include "uikit/mod/SourceDot.h"

namespace qv::sampler
{
class MovePage : public KitRoom
{
public:
    explicit MovePage (TembrixFrame& panel);
    ~MovePage() override;

    void refresh (const PanelTick&) override;
    void pageShown (const Page&) override;
    /** Another sound picked: the per-sound knobs' targets changed with it, and so their marks. */
    void kitChanged() override;

    /** The "moves" texts, shapes, depths and lane buttons from the model. */
    void refreshMovePage();
    void showLfoShapeMenu (int lfo);
    void applyLfoShape (int lfo, int r);
    /** Hides everything and shows the tab's controls. */
    void layout();

    void paint (juce::Graphics& g) override;
    /** What MOVE / MACROS says under a macro's map button: "NOTHING MAPPED" or "3 MAPPED". */
    juce::String mappedText (int macro) const;

    ModEdits edits;
    juce::OwnedArray<uikit::SourceDot> lfoHandles;
    juce::OwnedArray<uikit::Button> lfoShapeButtons, lfoMovesButtons;
    juce::OwnedArray<uikit::Pill> lfoSyncPills, lfoRetrigPills;
    juce::OwnedArray<uikit::DepthKnob> lfoDepthKnobs;
    std::array<uikit::Button, 3> mapButtons { uikit::Button ("map"), uikit::Button ("map"), uikit::Button ("map") };
    std::array<uikit::Button, 3> laneOnButtons { uikit::Button ("steps"), uikit::Button ("steps"), uikit::Button ("steps") };
    std::array<uikit::Button, 3> laneRateButtons { uikit::Button ("1/16"), uikit::Button ("1/16"), uikit::Button ("1/16") };
    std::array<uikit::Button, 3> laneLengthButtons { uikit::Button ("16 steps"), uikit::Button ("16 steps"), uikit::Button ("16 steps") };
    std::array<uikit::Button, 3> laneGlideButtons { uikit::Button ("glide"), uikit::Button ("glide"), uikit::Button ("glide") };
    std::array<uikit::Button, 3> laneFillButtons { uikit::Button ("fill"), uikit::Button ("fill"), uikit::Button ("fill") };
    // Named for what they handle, captioned as the status line speaks of them ("LOAD SET ...").
    uikit::Button loadMacros { "load set" }, saveMacros { "save set" };
    uikit::Pill macrosOn;
    StepLanes lanes;
    LfoView bigView;
    /** The source dots' room, the area's other one (its dots' hints follow the page's texts). */
    juce::Component::SafePointer<juce::Component> handles;

private:
    void build();
    void buildSource (int source);
    void buildMacro (int macro);
    void layoutLfo (int lfo);
    void layoutExpression();
    void layoutMacros();
    void layoutSteps();

    /** Centred or left-aligned words at a rectangle of the panel's design coordinates. */
    void paintWords (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> panelBox, const juce::Font& font,
                     juce::Colour colour, juce::Justification justification);

    /** Lane 0's name and its buttons' top row, in the panel's design coordinates (before the
        shift): the top of its value band, so each row of buttons faces its lane. */
    static constexpr int laneCaptionTop = StepLanes::top + StepLanes::bandY;

    int seenRouteVersion = -1;
    std::array<float, 5> shownLevels {};
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MovePage)
};
} // namespace qv::sampler
