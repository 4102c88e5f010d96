#pragma once

// The bass panel's modulation area: the LFO page's own parts (each LFO's dot, shape and target
// buttons, depth knob and shape view), the depth rings and arcs on the knobs (ModulationUi), the
// menus of the LFO buttons and of a knob's right click, an LFO dot dropped on a knob, the dock's
// hints, and the hover pick of the LFO the big view shows.
//
// Contract: the frame owns the area; the frame's knob map, the dock and the big LFO view outlive
// it. The frame adds each LFO's buttons at their place among its controls (addLfoButtons), builds
// the rest once its views exist (build), places the knobs and pills of the LFO columns itself and
// the area's parts through layOut, and ticks the area in its timer. The area lays the frame out
// again (resized) where what it shows changed size; everything else it needs of the frame comes
// through Links.
//
// Threading contract: message thread only. The model is edited here, each edit one undo step;
// the LFOs' outputs and timing are read as the atomics the audio thread publishes.

#include "bass/editor/LfoPage.h"
#include "bass/editor/ModulationUi.h"
#include "bass/processor/GruntelProcessor.h"
#include "uikit/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace qv::bass::bassui
{
class ModulationArea
{
public:
    using Answer = std::function<void (int)>;
    struct Links
    {
        std::function<void (const juce::String& name, const juce::String& text, int ms)> flash;
        /** The panel's menu under target. */
        std::function<void (juce::PopupMenu, juce::Component* target, Answer)> showMenu;
        /** The same with the parameter's MIDI-learn items; the answer gets only the other items. */
        std::function<void (juce::PopupMenu, const juce::String& paramId, juce::Component* target, Answer)> showParamMenu;
        std::function<bool()> lfoPageShown;
        std::function<void()> openLfoPage;
        /** A knob menu changed a macro's links. */
        std::function<void()> macroLinksChanged;
    };

    ModulationArea (GruntelProcessor& processor, juce::Component& frame, const ModulationUi::KnobMap& knobs, Links links);
    ~ModulationArea();

    /** LFO lfo's shape and target buttons, made hidden on the frame. */
    void addLfoButtons (int lfo);
    /** The dots, depth knobs and shape views, and the dock's dots (dock may be null). */
    void build (LfoDock* dock, LfoView* bigView);

    /** Arcs on every modulated knob and a depth ring on each knob an LFO moves. */
    void refreshModRings (bool force);
    /** Each LFO's shape and target buttons and its depth knob, from the routes. */
    void refreshMovePage();
    /** The dock dots' hints: shape and rate of their LFO. */
    void refreshLfoHints();
    void showKnobModMenu (const juce::String& paramId, juce::Component* target);
    void showLfoMenu (int lfo);
    void showLfoShapeMenu (int lfo);
    bool assignLfo (int lfo, const juce::String& paramId);
    /** True when a right click on c offers modulation items. */
    bool hasKnobModMenu (juce::Component& c);
    juce::String paramIdUnder (juce::Component* c) const;
    /** An LFO dot dropped at a point of the frame. */
    void dropLfo (int lfo, juce::Point<int> framePoint);
    /** Whether LFO lfo runs in time with the song (its rate is then the division knob). */
    bool isSynced (int lfo) const;

    void hideAll();
    /** The area's parts of the LFO columns, on the all-controls page or in the simple view. */
    void layOut (bool allControlsPage);
    /** Rings, the page's texts, the LFO views and the dots, from what moved since the last tick. */
    void tick (int silentTicks);
    /** Follows the pointer with the big LFO view while picking (the simple view's live display),
        else lets go of it. */
    void followHover (bool picking);

    std::unique_ptr<ModulationUi> modUi;
    juce::OwnedArray<LfoHandle> lfoHandles;
    juce::OwnedArray<LfoDepthKnob> lfoDepthKnobs;
    juce::OwnedArray<LfoView> lfoViews;
    juce::OwnedArray<uikit::Button> lfoShapeButtons, lfoTargetButtons;
    /** "lfo" while the simple view's display shows the LFO under the pointer, else empty. */
    juce::String hoverView;

private:
    void pickViewForHover();

    GruntelProcessor& processor;
    juce::Component& frame;
    const ModulationUi::KnobMap& knobs;
    Links links;
    LfoDock* dockView = nullptr;
    LfoView* bigLfoView = nullptr;
    int seenRouteVersion = -1;
    // Per LFO: shape, sync, div, hz.
    std::array<std::atomic<float>*, 12> lfoTimingRaw {};
    std::array<float, 12> shownLfoTiming {};
    std::array<float, 3> shownHandleValues {}, shownDockValues {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationArea)
};
} // namespace qv::bass::bassui
