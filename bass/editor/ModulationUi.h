#pragma once

// Gruntel's modulation on the panel: the arcs drawn around every modulated knob, the depth ring
// laid over each knob an LFO moves, the knob modulation menu, the LFO target and shape menus,
// the texts of the LFO page's buttons and the hover pick of which LFO the detailed view shows.
//
// Threading contract: message thread only. Routes and links are read as copies; every edit goes
// through the processor's modulation functions, which republish to the audio thread, and each is
// one undo step begun on the message thread.

#include "bass/processor/GruntelProcessor.h"
#include "uikit/Knob.h"
#include "uikit/mod/RingGrab.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qv::bass::bassui
{
/** LFO 1..3's colour by index (clamped to 0..2). */
juce::Colour lfoColour (int lfo);

/** "sine" ... "smooth random" for a shape value (integer part, clamped 0..6). */
juce::String lfoShapeName (float shapeValue);
juce::String lfoShapeName (GruntelProcessor& processor, int lfo);
/** The rate's value text, lower-cased: the division while synced, else the free rate. */
juce::String lfoRateText (GruntelProcessor& processor, int lfo);

/** "+" when above 0, the depth in whole percent, then " %". */
juce::String depthText (float depth);

/** The knob's caption lower-cased, else the parameter's name (30 characters) lower-cased, else
    the id. */
juce::String captionForParam (GruntelProcessor& processor, const uikit::Knob* knob, const juce::String& id);

/** The first knob met walking up from c to (not including) stop. */
uikit::Knob* knobAbove (juce::Component* c, const juce::Component* stop);

//==============================================================================
/** The depth ring of a knob an LFO moves (the UI kit's), double click: the target's default. */
using uikit::RingGrab;

//==============================================================================
/** What a modulation edit tells the user in the hint box. */
struct Flash
{
    juce::String name, text;
    int ms = 0;
    bool isEmpty() const { return text.isEmpty(); }
};

/** The modulation of a panel's knobs: arcs, rings, menus and the LFO page's depth targets. The
    panel owns one; it holds the processor and the panel's knob map (both outlive it). */
class ModulationUi
{
public:
    using KnobMap = std::map<juce::String, std::unique_ptr<uikit::Knob>>;

    ModulationUi (GruntelProcessor& processor, const KnobMap& knobs);
    ~ModulationUi();

    /** Rebuilds arcs and rings when the routes, the knobs' values or places changed (always when
        forced); never while a ring is pressed. Returns whether the rings were rebuilt. */
    bool refreshModRings (bool force);
    const juce::OwnedArray<RingGrab>& rings() const noexcept { return modRings; }
    /** The key of the last rebuild is empty after a forced one or when no route targets a knob. */
    bool ringsKeyEmpty() const noexcept { return keyEmpty; }

    /** The modulation items of the knob's menu; empty when nothing can be done on it. */
    juce::PopupMenu fillKnobModMenu (const juce::String& id);
    /** One item of that menu: the edit as one undo step; what to flash. */
    Flash applyKnobModMenuItem (const juce::String& id, int item);

    /** The target menu of one LFO, and the answer to it. */
    juce::PopupMenu makeLfoMenu (int lfo, juce::StringArray& targets);
    void applyLfoMenuItem (int lfo, const juce::StringArray& targets, int item);

    /** The shape menu of one LFO; the answer sets the shape as one host gesture. */
    juce::PopupMenu makeLfoShapeMenu (int lfo);
    void applyLfoShapeItem (int lfo, int item);

    /** Makes the LFO move the parameter with the default depth, as one undo step. */
    bool assignLfo (int lfo, const juce::String& id);

    /** A dragged LFO dot dropped on the knob of the id (empty: beside every knob): the route is
        added as assignLfo does; what to flash either way. */
    Flash dropLfo (int lfo, const juce::String& id);

    /** The target button's text of one LFO, after repairing its depth target; also gives the
        route count and the depth the depth knob shows. */
    struct LfoSummary
    {
        juce::String targetText;
        int count = 0;
        float depth = 0.0f;
    };
    LfoSummary summariseLfo (int lfo);

    /** The LFO under c (walking up to stop): a ring's, a dot's (property "lfoIndex"), an LFO
        knob's or pill's digit; else the first route on the knob under c; -1 for none. */
    int lfoUnder (juce::Component* c, const juce::Component* stop) const;

    juce::String caption (const juce::String& id) const;

    /** What the rings flash while dragged, and the menu a ring's right click asks for. */
    std::function<void (const Flash&)> onFlash;
    std::function<void (const juce::String& target, juce::Component* ring)> onRingMenu;

    std::array<juce::String, 3> lfoDepthTargets;
    int seenRouteVersion = -1;

private:
    GruntelProcessor& proc;
    const KnobMap& knobs;
    juce::OwnedArray<RingGrab> modRings;
    // The rings' key as a hash of what they depend on, so a settled tick compares numbers and
    // allocates nothing; the routes are copied again only when the model republished them.
    std::vector<mod::LfoRoute> routesCopy;
    int routesVersion = -1;
    std::uint64_t keyHash = 0;
    bool keyEmpty = true;

    JUCE_DECLARE_NON_COPYABLE (ModulationUi)
};
} // namespace qv::bass::bassui
