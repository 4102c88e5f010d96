#pragma once

// The MOVE page's edits of the modulation model and what the knobs show of it: a source dropped
// on or assigned to a knob, the knob's modulation menu, a source's "moves" menu, the depth of a
// source's shown target, MAP mode and its clicks, the arcs ("mods") and "learn" marks on every
// knob, the depth rings over the knobs a source moves, and the map buttons' texts.
//
// Every edit of a route or a link is one undo step. The menus work on copies of the routes taken
// when they open; their answers hold a safe pointer to the panel.
//
// Threading: message thread only. The model publishes every edit to the audio thread itself.

#include "framework/mod/Model.h"
#include "sampler/dsp/OwnSetting.h"
#include "uikit/Button.h"
#include "uikit/Knob.h"
#include "uikit/mod/RingGrab.h"

#include <array>
#include <map>
#include <optional>

namespace qv::sampler
{
class TembrixFrame;

class ModEdits : public juce::MouseListener, private juce::Slider::Listener
{
public:
    explicit ModEdits (TembrixFrame& panel);
    ~ModEdits() override;

    /** Makes the source move the target at depth 0.5 unless it already does (one undo step), shows
        the target on the source's row and says so. */
    void assignModulation (int source, const juce::String& target);
    /** A source's dot dropped on the control c: a route of depth 0.5 (an existing route takes the
        new depth) or "an lfo can't move ..." for a control no source can move. */
    void dropSource (int source, juce::Component* c);
    /** A knob's modulation menu and what its answer needs: the macro driving the target (-1),
        the own setting a "key@n" target overrides (none) and the parameter index (-1). */
    struct KnobMenu
    {
        juce::PopupMenu menu;
        int macro = -1;
        std::optional<OwnSetting> overrideSetting;
        int paramIndex = -1;
    };
    KnobMenu makeKnobModMenu (const juce::String& target);
    /** Nothing for a target no source, macro or reset can act on. */
    void showKnobModMenu (const juce::String& target, juce::Component* knob);
    void applyKnobModChoice (const juce::String& target, int macro, std::optional<OwnSetting> overrideSetting, int paramIndex, int r);
    void showLfoMenu (int source, juce::Component* button);
    void applyLfoChoice (int source, const juce::StringArray& targets, int r);
    /** The depth knob of a source: sets the depth of its shown target; nothing without one. */
    void setPickedDepth (int source, float depth);

    void startMapping (int macro);
    /** A click on a knob while a macro maps: toggles its link (one undo step); false when the id
        cannot be linked. */
    bool mapClick (const juce::String& id);

    /** The marks of every knob, the rings, the map buttons and the macro knobs; never while a ring
        is held. */
    void refreshMacroMapping();
    /** A knob a source moves came into view or went out of it since the rings were laid (a
        control shown or hidden by other means than a page change). Allocates nothing. */
    bool ringsStale() const;

    std::array<juce::String, 5> lfoTargets;
    /** The macro being mapped (-1: none); the mapping ends when the page leaves MOVE. */
    int mappingMacro = -1;
    /** How many controls each macro turns, as the last refresh of the mapping counted them. */
    std::array<int, 3> mappedCounts {};
    /** After every refresh of the mapping (counts and macro names may have changed): the page's words. */
    std::function<void()> onMappingShown;
    std::array<uikit::Button*, 3> mapButtons {};
    juce::OwnedArray<uikit::RingGrab> ringGrabs;
    std::map<juce::Component*, juce::String> modsCache;
    int seenLinkVersion = -1;
    /** After every route or link edit: the MOVE page's texts. */
    std::function<void()> onRoutesChanged;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    /** The marks on one control's dial and, when a source moves it and it shows (and withRing),
        its ring. A marked dial is followed from then on, so its arcs start where it points. */
    void markModulatedKnob (juce::Component& k, juce::Slider& dial, const juce::String& id, double position,
                            const std::vector<mod::MacroLink>& links, const std::vector<mod::LfoRoute>& routes,
                            bool withRing = true);
    void sliderValueChanged (juce::Slider* dial) override;

    struct Followed
    {
        juce::Component::SafePointer<juce::Slider> dial;
        juce::Component::SafePointer<juce::Component> control;
        juce::String id;
        bool moved = false; // a source moves it: it has a ring while it shows
    };
    std::map<juce::Slider*, Followed> followed;
    void routesChanged();

    TembrixFrame& panel;
    JUCE_DECLARE_NON_COPYABLE (ModEdits)
};
} // namespace qv::sampler
