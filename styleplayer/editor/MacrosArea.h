#pragma once

// The MACROS page of the chord/style player's panel: the three macros' map buttons and link rows,
// the macro menu (rename, map, save, load, MIDI learn), the macro-set menu, the mapping mode and
// its marks on every knob, and the macro step lanes (MacroLanes, owned here). The macro knobs
// themselves are the frame's, among its other knobs.
//
// The frame builds the area's controls in its own order (addModeButtons, addLaneButtons), shows
// and places them from its resized() (hideControls, layout), paints the page through paint(),
// routes its mouse here (pressLanes, dragLane, releaseLane, clickKnobsPage) and calls tick() from
// its timer. When the mapping is refreshed the area tells onMappingRefreshed how many links there
// are, for the frame's MACROS tab.
//
// Threading: message thread only. Of the processor the area reads the macro model's lanes (the
// atomics the audio thread steps) and its links, and publishes the lanes after every edit.

#include "styleplayer/editor/MacroLanes.h"
#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "uikit/Button.h"

#include <array>
#include <functional>
#include <vector>

namespace qv::styleplayer
{
class MacrosArea
{
public:
    MacrosArea (PanelFrame& frame, OvlanderProcessor& processor);

    /** The item ids of the macro-set menu: each range after the one before it, sized by what
        the menu lists, so no two items share an id however many sets are saved. */
    struct MacroSetMenuIds
    {
        int factoryBase = 1, loadBase = 1, deleteBase = 1, showFolder = 1;
        int factoryCount = 0, setCount = 0;
        static MacroSetMenuIds forCounts (int factoryCount, int setCount);
    };
    /** A mapped control listed under its macro, with the area of its remove cross. */
    struct LinkRow
    {
        int macro = 0;
        juce::String paramId;
        juce::Rectangle<int> removeArea;
    };

    //==============================================================================
    // Built, shown and placed by the frame.
    /** The page's mode and set buttons (macros on, save, load, steps, knobs) with their hints. */
    void addModeButtons (juce::Component& host);
    /** Macro m's map button and lane buttons, after the frame's knob of that macro. */
    void addLaneButtons (juce::Component& host, int m);
    void wireActions();
    void hideControls();
    /** Places the page's controls above the hint line at footY, adding the mode row's separators. */
    void layout (int footY, std::vector<juce::Rectangle<int>>& separators);
    /** The "macros on" switch lit as the parameter stands. */
    void showMacrosOn();
    void paint (juce::Graphics&, const uikit::Palette&);
    /** The lane step marks moved by the audio thread, and the mapping when the links changed. */
    void tickLanes (bool libraryOpen);
    void tickMapping();

    //==============================================================================
    // The mouse, as the frame routes it (each true when the area took the event).
    bool pressLanes (const juce::MouseEvent&, juce::Point<int> p);
    bool dragLane (juce::Point<int> p);
    bool releaseLane();
    bool clickKnobsPage (juce::Point<int> p);

    //==============================================================================
    juce::PopupMenu buildMacroSetMenu (MacroSetMenuIds& ids, juce::StringArray& names) const;
    void showLoadMacroSetMenu (juce::Component* target);
    void applyMacroSetChoice (const MacroSetMenuIds& ids, const juce::StringArray& names, int result);
    juce::PopupMenu buildMacroMenu (int macro) const;
    void showMacroMenu (int macro);
    void applyMacroMenuChoice (int macro, int result);
    void renameMacro (int macro);
    void saveMacrosFlow();
    void setMappingMacro (int macro);
    /** A click (or a drag) on a knob while mapping: the link toggled (or its range set). */
    void mapKnob (const juce::String& paramId, bool dragged);
    void refreshMacroMapping();
    juce::String controlName (const juce::String& paramId) const;

    /** The macro being mapped (-1: none). */
    int mappingMacro() const noexcept { return mapping; }
    /** Whether the page shows the step lanes rather than the knobs. */
    bool stepsMode() const noexcept { return lanesShown; }
    /** The step lanes under the macros. */
    MacroLanes& stepLanes() noexcept { return lanes; }
    /** The mode button the page underlines. */
    juce::Component* modeButton() noexcept { return lanesShown ? (juce::Component*) &stepsButton : &knobsButton; }

    std::function<void (int mappedTotal)> onMappingRefreshed;

    std::array<uikit::Button, 3> mapButtons;
    uikit::Button macrosOnButton { "macros on" }, saveMacrosButton { "save macros" }, loadMacrosButton { "load macros" };
    uikit::Button stepsButton { "steps" }, knobsButton { "knobs" };
    std::vector<LinkRow> linkRows;

private:
    PanelFrame& frame;
    OvlanderProcessor& processor;
    MacroLanes lanes { frame, processor };
    bool lanesShown = false;
    int mapping = -1, shownMacroVersion = -1;

    JUCE_DECLARE_NON_COPYABLE (MacrosArea)
};
} // namespace qv::styleplayer
