#pragma once

// What an area of the sampler's window may ask of the frame that owns it: the panel its rooms sit
// in, the services of the processor it shows (never the processor itself), the page on show and
// the page change, the views the frame opens and closes, the hint and status line, the prompt,
// the MIDI-learn menu, the looks, the parts of the other areas it talks to, each by its own type,
// and the few things the kit area and the drops area do for a control of another area (the kit
// saved, the kit's menus, the file picker). The frame (TembrixFrame) implements it; an area takes
// a reference to it at construction and never outlives it.
//
// The parts of other areas are handed out as pointers: an area made later than the one asking is
// not there yet, and while the window comes down the rooms go one by one (a part that went reads
// as null, never as a dangling pointer). No area is handed out whole: what the kit and drops
// areas do for the others are calls of the frame's, which do nothing while the area is not there.
//
// Threading: message thread only.

#include "presetbrowser/Prompt.h"
#include "sampler/editor/PanelLayout.h"
#include "sampler/editor/Room.h"
#include "sampler/editor/StatusLine.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Hint.h"
#include "uikit/Look.h"
#include "uikit/PresetPill.h"
#include "uikit/learn/MidiLearnUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace qv::sampler
{
class WaveView;
class KeyStrip;
class SoundPage;
class DropArea;
class ChordsPage;
class StepsView;
class OutputsRoom;

class TembrixFrame
{
public:
    virtual ~TembrixFrame() = default;

    //==============================================================================
    // The panel.
    /** Where the rooms and the frame's own controls live, and what the areas repaint. */
    virtual juce::Component& frameComponent() = 0;
    /** The processor as the window reaches it: the editing road, the services, the parameters,
        the undo history and the status line (TembrixServices.h). */
    virtual TembrixServices services() const = 0;
    /** Every room and the frame's rows placed again for the state as it now is. */
    virtual void relayout() = 0;
    virtual const uikit::Look& frameLook() const = 0;
    /** The colour of lit buttons and the current section's underline. */
    virtual juce::Colour onColour() const = 0;
    /** The pill look for the pills below parent, the plain look for the switches that ask for it. */
    virtual void applyPlainLook (juce::Component& parent) = 0;
    /** Where the text of the first tab shown begins: pages align their first column with it. */
    virtual int firstTabTextX() const = 0;
    /** Where the left group of the row over the wave ends, as last laid out. */
    virtual int buttonRowLeftEnd() const = 0;
    /** Where "follow" stands in the row over the wave (empty before the row was laid out). */
    virtual juce::Rectangle<int> followBounds() const = 0;

    //==============================================================================
    // Pages and views.
    virtual void showPage (const PageId& page) = 0;
    virtual const juce::String& section() const = 0;
    virtual const juce::String& tab() const = 0;
    virtual bool presetsShown() const = 0;
    virtual void showPresets (bool open) = 0;
    virtual bool stepsShown() const = 0;
    virtual void showStepsView (bool open) = 0;
    virtual void setAllControls (bool on) = 0;
    /** Whether the wave zooms to the start and end of the picked sound. */
    virtual bool autoZoomOn() const = 0;
    /** The browse area shows the home list in place of the kit list. */
    virtual bool homeListShown() const = 0;
    virtual void setHomeListShown (bool shown) = 0;
    /** The record area's guides, which take the place of the page while open. */
    virtual bool sideChainGuideShown() const = 0;
    virtual void setSideChainGuideShown (bool open) = 0;
    virtual bool outputsGuideShown() const = 0;
    virtual void setOutputsGuideShown (bool open) = 0;

    //==============================================================================
    // Hint, status line, prompts and menus.
    virtual void showStatus (const juce::String& text, int durationMs) = 0;
    virtual const StatusLine& statusLine() const = 0;
    /** The hint under the mouse, as the frame's tick last found it. */
    virtual const uikit::Hint& hintUnderMouse() const = 0;
    /** Every dialog of the window: a box inside it, answered later (see TembrixFrame). */
    virtual void promptForName (const juce::String& title, const juce::String& message, const juce::String& button,
                                const juce::String& initialName, std::function<void (const juce::String&)> onOk,
                                const juce::StringArray* folders = nullptr, const juce::String& folder = {})
        = 0;
    virtual presetbrowser::Prompt& promptBox() = 0;
    /** The MIDI-learn menu's items and answers; null before the frame made it. */
    virtual uikit::MidiLearnUI* learnMenu() const = 0;
    virtual uikit::PresetPill& presetPillButton() = 0;

    //==============================================================================
    // Rooms.
    /** An area's own room in place of the empty one of that name; false for an unknown name,
        which the panel keeps for its tests to find (TembrixPanel::refusedRooms). */
    virtual bool adoptRoom (std::unique_ptr<Room> room) = 0;
    virtual const juce::OwnedArray<Room>& allRooms() const = 0;

    //==============================================================================
    // The parts of the areas that other areas talk to (null while a part is not there).
    virtual WaveView* waveView() const = 0;
    virtual KeyStrip* keyStrip() const = 0;
    virtual SoundPage* soundPage() const = 0;
    virtual DropArea* dropArea() const = 0;
    virtual ChordsPage* chordsPage() const = 0;
    virtual StepsView* stepsView() const = 0;
    virtual OutputsRoom* outputsRoom() const = 0;

    //==============================================================================
    // What the kit area (kit/KitArea.h) and the drops area (drops/DropsArea.h) do when a control
    // of another area asks; each does nothing while its area is not there.
    /** The kit saved: a kit of the user's in place, any other through the "Save" prompt (the
        save icon, the "save" button). */
    virtual void saveKit() = 0;
    /** The "Save" prompt for the kit with its preset (the preset overlay's "save as"). */
    virtual void showKitSaveDialog() = 0;
    /** The kit menu under anchor (the kit options cog). */
    virtual void showKitMenu (juce::Component* anchor) = 0;
    /** The menu of the loops kept to chop from, under anchor. */
    virtual void showKeptLoops (juce::Component* anchor) = 0;
    /** The menu that moves the whole kit along the keys, under anchor. */
    virtual void showKitMoveMenu (juce::Component* anchor) = 0;
    /** The file picker for sounds (a click on the drop area, the kit menu's first item). */
    virtual void pickSoundFiles() = 0;

    //==============================================================================
    // What the areas add to the frame's own behaviour.
    /** What the rooms do with a drop none of their children takes: the first hook that wants the
        description gets it (the MOVE page's source dots dropped on a knob). */
    struct DropHook
    {
        std::function<bool (const juce::var& description)> wants;
        /** The drop and the room it landed in (the details' position is the room's). */
        std::function<void (const juce::DragAndDropTarget::SourceDetails&, juce::Component& room)> dropped;
    };
    virtual void addDropHook (DropHook hook) = 0;
    virtual const std::vector<DropHook>& dropHooks() const = 0;

    /** Which right clicks the MIDI-learn overlay leaves to the panel's own menus. */
    virtual void setRightClickOwner (std::function<bool (juce::Component*)> handles) = 0;

    /** The preset overlay's part of the frame (presets/PresetArea.h): it keeps the preset pill's
        texts, follows the overlay's opening and closing, and has a hint line of its own across
        the panel's foot while it is open. Unset: the frame's own. */
    struct PresetHooks
    {
        std::function<void()> nameChanged;
        std::function<void (bool open)> shown;
        juce::Rectangle<int> hintBox;
        std::function<uikit::Hint()> hint;
        /** Preset files, folders of them and bundles dropped anywhere on the panel: imported as
            the overlay's own import does, bundles on its thread, with its report. */
        std::function<void (const juce::Array<juce::File>&)> importPresets;
    };
    virtual void setPresetHooks (PresetHooks hooks) = 0;
    /** What the preset overlay's importPresets hook does; nothing without the overlay. */
    virtual void importPresets (const juce::Array<juce::File>& files) = 0;
};
} // namespace qv::sampler
