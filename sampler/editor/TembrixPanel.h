#pragma once

// TembrixPanel, the sampler's face inside the family's window shell (uikit::Shell: the header with
// the logo, About, the update notice, the undo arrows, the preset pill, power and the light or
// dark switch; the hint line; the 33 ms timer). Designed at 1120 x 830 and drawn scaled by the
// editor.
//
// The frame owns what every page shares: the page model (Pages.h) and its section and tab rows,
// the navigation buttons and view toggles over the wave, the display band ("see it" and the pup
// in place of the wave), the status line, the in-window prompts, the three looks and the layout
// tables (PanelLayout.h). Everything else lives in rooms (Room.h), one named child per place of
// an area, each with its rows of the layout table and its share of every tick; an area adopts
// its room under that name, so the frame never grows with the areas. The panel is the drag-and-drop
// container through which the wave view's parts and the kit list's sounds reach the key strip.
//
// Threading contract: message thread only. Of the processor the panel reads what the audio thread
// publishes as atomics (peaks, taken by exchange with 0 once a tick; sounding voices; the rings,
// enabled only while the live view shows) and the message thread's own state (the zone list's
// version and pick, the status count, the edited state), and writes the window's state back
// (uiScale through the editor, darkMode, allControls). Its tick never waits on the audio thread
// and, once settled, allocates and locks nothing. Other threads reach the status line only
// through a StatusPoster.

#include "presetbrowser/Prompt.h"
#include "sampler/editor/HomeButton.h"
#include "sampler/editor/PanelLayout.h"
#include "sampler/editor/Room.h"
#include "sampler/editor/StatusLine.h"
#include "sampler/processor/TembrixProcessor.h"
#include "uikit/Button.h"
#include "uikit/learn/MidiLearnUI.h"
#include "uikit/live/View.h"
#include "uikit/mascot/View.h"
#include "uikit/window/DisplayBand.h"
#include "uikit/window/Shell.h"

#include <memory>

namespace qv::sampler
{
/** What the panel does with files and texts dragged in from outside the window: the drops
    area's handler (drops/PanelDrops.h), which the panel owns and forwards to. */
struct DropHandler : juce::FileDragAndDropTarget, juce::TextDragAndDropTarget
{
};

class TembrixPanel : public uikit::Shell,
                     public juce::DragAndDropContainer,
                     public juce::FileDragAndDropTarget,
                     public juce::TextDragAndDropTarget
{
public:
    static constexpr int panelHeight = 830;

    explicit TembrixPanel (TembrixProcessor& processor);
    ~TembrixPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void tick() override;
    uikit::Hint shownHint() const override;

    /** The About card's credit lines: what the build links beside the family's own. */
    static juce::StringArray credits();

    //==============================================================================
    // Pages (the one way the page changes).
    /** Goes to the page the id names, closes the overlay, the record page and both guides, ends
        a macro mapping when leaving MOVE (the MOVE page's room does that on pageShown), lays out
        and repaints. */
    void showPage (const juce::String& id);
    const juce::String& section() const noexcept { return pages.page().section; }
    const juce::String& tab() const noexcept { return pages.page().tab; }
    static juce::StringArray tabsOf (const juce::String& s) { return PageModel::tabsOf (s); }
    juce::String rememberedTab (const juce::String& s) const { return pages.rememberedTab (s); }

    //==============================================================================
    // Navigation and views.
    /** The shortcut buttons: "rec" opens the record page, an empty name closes it, anything else
        is a page. */
    void openQuickPage (const juce::String& caption);
    /** Out of the steps view and the record page, and out of CHOP to RANGE. */
    void backToKeys();
    void showRecordView (bool open);
    void showStepsView (bool open);
    void showPresets (bool open);
    void setAllControls (bool on);
    void setFollow (bool on);
    void setAutoZoom (bool on);
    /** The palettes of the three looks for the light or dark set, stored in the processor. */
    void setDarkMode (bool dark);
    /** Gives the pill look to every uikit::Pill below parent and the plain look to the buttons and
        switches whose property "plainLook" is true. */
    void applyPlainLook (juce::Component& parent);
    /** The colour of lit buttons and the current section's underline. */
    juce::Colour onColour() const;

    FrameState frameState() const;

    //==============================================================================
    // Status line and prompts.
    void showStatus (const juce::String& text, int durationMs);
    const StatusLine& statusLine() const noexcept { return status; }
    /** For workers that report from their own thread (message thread to make). */
    StatusPoster statusPoster() { return StatusPoster (*this); }
    /** Every dialog of the panel: a box inside the window, answered later through onOk (empty
        onOk: a plain message with one button); a name field when initialName is not empty, a
        folder picker when folders are given. Never a modal loop. */
    void promptForName (const juce::String& title, const juce::String& message, const juce::String& button,
                        const juce::String& initialName, std::function<void (const juce::String&)> onOk,
                        const juce::StringArray* folders = nullptr, const juce::String& folder = {});

    //==============================================================================
    // Rooms.
    Room& room (const juce::String& name) const;
    /** An area's own room in place of the empty one of that name; false for an unknown name. */
    bool adoptRoom (std::unique_ptr<Room> room);
    const juce::OwnedArray<Room>& allRooms() const noexcept { return rooms; }

    //==============================================================================
    // Drops from outside the window: the drops area's handler takes them all.
    std::unique_ptr<DropHandler> drops;
    bool isInterestedInFileDrag (const juce::StringArray& f) override { return drops != nullptr && drops->isInterestedInFileDrag (f); }
    void fileDragMove (const juce::StringArray& f, int x, int y) override { if (drops != nullptr) drops->fileDragMove (f, x, y); }
    void fileDragExit (const juce::StringArray& f) override { if (drops != nullptr) drops->fileDragExit (f); }
    void filesDropped (const juce::StringArray& f, int x, int y) override { if (drops != nullptr) drops->filesDropped (f, x, y); }
    bool isInterestedInTextDrag (const juce::String& t) override { return drops != nullptr && drops->isInterestedInTextDrag (t); }
    void textDragMove (const juce::String& t, int x, int y) override { if (drops != nullptr) drops->textDragMove (t, x, y); }
    void textDragExit (const juce::String& t) override { if (drops != nullptr) drops->textDragExit (t); }
    void textDropped (const juce::String& t, int x, int y) override { if (drops != nullptr) drops->textDropped (t, x, y); }

    //==============================================================================
    TembrixProcessor& processor;
    PageModel pages;
    bool presetsOpen = false, recordOpen = false, sideChainGuideOpen = false, outputsGuideOpen = false, stepsOpen = false;
    bool followPlayed = true, autoZoom = true;
    /** The browse area shows the home list in place of the kit list: set when the window opens
        on an empty kit. */
    bool homeShown = false;
    /** "zoom out": the wave view's whole sound again (set by the wave view's area). */
    std::function<void()> onZoomOut;
    /** The picked sound's output menu, at the mouse (a row's output cell in the steps view); set
        by the outputs area. */
    std::function<void()> showZoneOutputMenuAtMouse;
    /** The picked sound's buttons in the row over the wave: "hear" opens its left group and
        "sources" closes it, shown while sourcesKept says a loop is kept to chop from. Set by the
        sound area, which owns them as children of the panel. */
    struct SoundRow
    {
        uikit::Button* hear = nullptr;
        uikit::Button* sources = nullptr;
        std::function<bool()> sourcesKept;
    };
    SoundRow soundRow;
    /** Where the row's left group ends, as last laid out (the chords button keeps clear of it). */
    int buttonRowLeftEnd = layout::columnLeft;
    /** Where the text of the first tab shown begins (272 with none): pages align their first
        column with it. */
    int firstTabTextX() const;
    /** Index of the macro being mapped (-1: none); the MOVE page's, read by the page change. */
    int mappingMacro = -1;

    uikit::Look panelLook, pillLook;

    juce::OwnedArray<uikit::Button> sectionButtons, tabButtons, quickButtons, soundTabButtons;
    uikit::Button chopButton { "chop" }, recButton { "rec" }, zoomOutButton { "zoom out" }, followButton { "follow" },
        autoZoomButton { "auto zoom" }, stepsButton { "steps" }, allControlsButton { "all controls" },
        kitEqButton { "kit eq: mix & fx" }, kitSqueezeButton { "kit squeeze: 3 bands" };
    HomeButton keysButton { 5 };

    uikit::Button seeIt { "see it" };
    mascot::FaceButton pupFace;
    live::View liveView;
    mascot::View pup;
    uikit::DisplayBand display { seeIt, pupFace };

    presetbrowser::Prompt prompt { *this };

    /** Ticks with no voice sounding and the output under 0.0001. */
    int quietTicks = 0;

    /** An alt-click (not the right button) on a control bound to a parameter puts the parameter
        back to its start, as one undo step and one host gesture. Listens to every child. */
    struct AltReset : juce::MouseListener
    {
        explicit AltReset (TembrixPanel& p) : panel (p) {}
        void mouseUp (const juce::MouseEvent&) override;
        TembrixPanel& panel;
    };
    AltReset altReset { *this };

    /** The MIDI-learn overlay, made last; it leaves the right clicks this answers true for to
        the panel's own menus (the MOVE page's modulation targets, once it sets it). */
    std::unique_ptr<uikit::MidiLearnUI> midiLearn;
    std::function<bool (juce::Component*)> handlesRightClick;

    /** What the rooms do with a drop none of their children takes: the first hook that wants the
        description gets it (the MOVE page's source dots dropped on a knob). */
    struct DropHook
    {
        std::function<bool (const juce::var& description)> wants;
        /** The drop and the room it landed in (the details' position is the room's). */
        std::function<void (const juce::DragAndDropTarget::SourceDetails&, juce::Component& room)> dropped;
    };
    std::vector<DropHook> dropHooks;

    /** The preset overlay's part of the frame (presets/PresetArea.h): it keeps the preset pill's
        texts, follows the overlay's opening and closing, and has a hint line of its own across
        the panel's foot while it is open. Unset: the frame's own. */
    struct PresetHooks
    {
        std::function<void()> nameChanged;
        std::function<void (bool open)> shown;
        juce::Rectangle<int> hintBox;
        std::function<uikit::Hint()> hint;
    };
    PresetHooks presetHooks;

private:
    void buildNavigation();
    void buildDisplayBand();
    void buildRooms();
    void layoutButtonRow (const FrameState&);
    void layoutPageRows (const FrameState&);
    void updatePresetName();
    void tickKit();
    void tickStatus (juce::uint32 now);
    void tickDisplay (const PanelTick&);

    juce::OwnedArray<Room> rooms;
    StatusLine status;

    // What the tick showed last.
    int lastZoneVersion = -1, lastPicked = -2, lastStatusCount = 0;
    bool lastEdited = false, shownWithDaw = true;
    juce::String shownPresetPath;
    float pupSinceHit = 1.0f, pupFollower = 0.0f, pupSilence = 0.0f;
    int pupVoices = -1;
    juce::String pupCaption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TembrixPanel)
};
} // namespace qv::sampler
