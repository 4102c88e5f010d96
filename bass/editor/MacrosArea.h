#pragma once

// The bass panel's macros area: each macro's map button, the save and load buttons of the macro
// sets, mapping knobs to a macro by clicking them, the "x" marks that unlink a knob on the MACROS
// page and the links listed there, the macro menu (rename, the macro sets, MIDI learn) and the
// name prompts of renaming and of the sets.
//
// Contract: the frame owns the area; the frame's knob map outlives it. The frame adds each
// macro's buttons at their place among its controls (addMacroButtons), places them where its
// pages show them, hands the area the mouse releases it does not answer itself, and paints the
// MACROS page's links through paintLinks. Everything else it needs of the frame comes through
// Links: the hint line, the menus, and a change of the macros' links or names.
//
// Threading contract: message thread only. Every edit of the macros is one undo step begun here.

#include "bass/processor/GruntelProcessor.h"
#include "presetbrowser/Prompt.h"
#include "uikit/Button.h"
#include "uikit/Knob.h"
#include "uikit/Look.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qv::bass::bassui
{
class MacrosArea
{
public:
    using KnobMap = std::map<juce::String, std::unique_ptr<uikit::Knob>>;
    using Answer = std::function<void (int)>;
    struct Links
    {
        std::function<void (const juce::String& name, const juce::String& text, int ms)> flash;
        /** The hint line says text under the name it shows now. */
        std::function<void (const juce::String& text, int ms)> say;
        std::function<void (juce::PopupMenu, juce::Component* target, Answer)> showMenu;
        /** The same with the parameter's MIDI-learn items; the answer gets only the other items. */
        std::function<void (juce::PopupMenu, const juce::String& paramId, juce::Component* target, Answer)> showParamMenu;
        /** A macro's links changed, or mapping started or ended. */
        std::function<void()> linksChanged;
        /** The macros' names or whole set changed: everything that shows them follows. */
        std::function<void()> macrosChanged;
    };

    MacrosArea (GruntelProcessor& processor, juce::Component& frame, const KnobMap& knobs, Links links);

    /** Macro m's map button (and, with the first, the save and load buttons), hidden on the frame. */
    void addMacroButtons (int macro);

    /** A release on the frame itself: an "x" mark, or on the MACROS page (namesShown) a macro's
        name strip. True when it was one of those. */
    bool releaseOnFrame (const juce::MouseEvent& e, bool namesShown);
    /** The macro whose knob's slider c is, or -1. */
    int macroOfKnob (const juce::Component* c) const;
    /** A release on a knob while a macro maps: links or unlinks it. */
    void releaseOnKnob (const juce::MouseEvent& e);

    void showMacroMenu (int macro);
    void renameMacro (int macro);
    void askSaveMacroSet();
    void saveMacroSetNamed (const juce::String& name);
    void showLoadMacroSetMenu (juce::Component* target);
    void handleMacroSetMenuResult (const juce::StringArray& saved, int id);

    /** The mapping marks on the knobs and the map buttons, from the processor's links. */
    void refreshMarks();
    void hideAll();
    /** The "x" marks beside the first three links of each macro, where the MACROS page lists them. */
    void placeRemoveSpots();
    /** The MACROS page's lists of what each macro moves. */
    void paintLinks (juce::Graphics& g, const uikit::Palette& p) const;

    /** The "x" marks beside the first three links of each macro on the MACROS page. */
    struct RemoveSpot
    {
        int macro;
        juce::String paramId;
        juce::Rectangle<int> area;
    };
    std::vector<RemoveSpot> removeSpots;

    std::array<uikit::Button, 3> macroMapButtons;
    uikit::Button saveMacrosButton { "save macros" }, loadMacrosButton { "load macros" };
    /** The macro whose map button is on, or -1. */
    int mappingMacro = -1;
    /** The area's name prompts (macro names, macro sets), drawn inside the frame. */
    presetbrowser::Prompt namePrompt;

private:
    uikit::Knob* knob (const juce::String& id) const;
    juce::String linkLabel (const juce::String& paramId) const;

    GruntelProcessor& processor;
    juce::Component& frame;
    const KnobMap& knobs;
    Links links;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacrosArea)
};
} // namespace qv::bass::bassui
