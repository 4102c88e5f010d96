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
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/widgets/WordLook.h"
#include "sampler/processor/KitSelection.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Button.h"
#include "uikit/learn/MidiLearnUI.h"
#include "uikit/live/View.h"
#include "uikit/mascot/View.h"
#include "uikit/window/DisplayBand.h"
#include "uikit/window/Shell.h"

#include <memory>

namespace qv::sampler
{
class DropsArea;
class KitArea;
class TembrixProcessor;

/** The frame's own controls: the section, tab and shortcut rows, the row over the wave and the
    display band. The panel owns them as its children; the window's tests reach them here. */
struct FrameControls
{
    explicit FrameControls (TembrixServices processor);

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
};

/** Which views cover the page: the preset overlay, the record page, its two guides, the steps. */
struct OpenViews
{
    bool presets = false, record = false, sideChainGuide = false, outputsGuide = false, steps = false;
};

class TembrixPanel : public uikit::Shell,
                     public TembrixFrame,
                     public juce::DragAndDropContainer,
                     public juce::FileDragAndDropTarget,
                     public juce::TextDragAndDropTarget
{
public:
    static constexpr int panelHeight = 830;

    explicit TembrixPanel (TembrixProcessor& processor);
    ~TembrixPanel() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void tick() override;
    uikit::Hint shownHint() const override;

    /** The About card's credit lines: what the build links beside the family's own. */
    static juce::StringArray credits();

    //==============================================================================
    // The frame the areas see (TembrixFrame.h).
    juce::Component& frameComponent() override { return *this; }
    TembrixServices services() const override { return processorServices; }
    void relayout() override { resized(); }
    const uikit::Look& frameLook() const override { return look; }
    int buttonRowLeftEnd() const override { return rowLeftEnd; }
    juce::Rectangle<int> followBounds() const override { return controls.followButton.getBounds(); }
    const uikit::Hint& hintUnderMouse() const override { return hint; }
    presetbrowser::Prompt& promptBox() override { return prompt; }
    uikit::MidiLearnUI* learnMenu() const override { return midiLearn.get(); }
    uikit::PresetPill& presetPillButton() override { return presetPill; }
    WaveView* waveView() const override;
    KeyStrip* keyStrip() const override;
    SoundPage* soundPage() const override;
    DropArea* dropArea() const override;
    ChordsPage* chordsPage() const override;
    StepsView* stepsView() const override;
    OutputsRoom* outputsRoom() const override;
    void saveKit() override;
    void showKitSaveDialog() override;
    void showKitMenu (juce::Component* anchor) override;
    void showKeptLoops (juce::Component* anchor) override;
    void showKitMoveMenu (juce::Component* anchor) override;
    void pickSoundFiles() override;
    void addDropHook (DropHook hook) override { hooks.push_back (std::move (hook)); }
    const std::vector<DropHook>& dropHooks() const override { return hooks; }
    void setRightClickOwner (std::function<bool (juce::Component*)> handles) override { handlesRightClick = std::move (handles); }
    void setPresetHooks (PresetHooks h) override { presetHooks = std::move (h); }
    void importPresets (const juce::Array<juce::File>& files) override
    {
        if (presetHooks.importPresets)
            presetHooks.importPresets (files);
    }

    //==============================================================================
    // Pages (the one way the page changes).
    /** Goes to the page the id names, closes the overlay, the record page and both guides, lays
        out and repaints; every room hears of it after (the MOVE page ends a macro mapping when
        the page leaves MOVE). */
    void showPage (const PageId& page) override;
    const juce::String& section() const noexcept override { return pages.page().section; }
    const juce::String& tab() const noexcept override { return pages.page().tab; }
    static juce::StringArray tabsOf (const juce::String& s) { return PageModel::tabsOf (s); }
    juce::String rememberedTab (const juce::String& s) const { return pages.rememberedTab (s); }
    /** Every section back to its first tab, as in a new window. */
    void forgetTabs() { pages = PageModel(); }

    //==============================================================================
    // Navigation and views.
    /** The shortcut buttons: "rec" opens the record page, an empty name closes it, anything else
        is a page. */
    void openQuickPage (const juce::String& caption);
    /** Out of the steps view and the record page, and out of CHOP to RANGE. */
    void backToKeys();
    void showRecordView (bool open);
    void showStepsView (bool open) override;
    void showPresets (bool open) override;
    void setAllControls (bool on) override;
    void setFollow (bool on);
    void setAutoZoom (bool on);
    bool presetsShown() const override { return presetsOpen; }
    bool recordShown() const noexcept { return recordOpen; }
    bool stepsShown() const override { return stepsOpen; }
    bool followsPlayed() const noexcept { return followPlayed; }
    bool autoZoomOn() const override { return autoZoom; }
    bool homeListShown() const override { return homeShown; }
    void setHomeListShown (bool shown) override { homeShown = shown; }
    bool sideChainGuideShown() const override { return sideChainGuideOpen; }
    void setSideChainGuideShown (bool open) override { sideChainGuideOpen = open; }
    bool outputsGuideShown() const override { return outputsGuideOpen; }
    void setOutputsGuideShown (bool open) override { outputsGuideOpen = open; }
    OpenViews openViews() const noexcept { return { presetsOpen, recordOpen, sideChainGuideOpen, outputsGuideOpen, stepsOpen }; }
    /** The views as given, without the closing of the others that the buttons do and without a
        layout: for a caller that lays out itself (the window's tests walk every combination). */
    void setOpenViews (const OpenViews& v) noexcept
    {
        presetsOpen = v.presets;
        recordOpen = v.record;
        sideChainGuideOpen = v.sideChainGuide;
        outputsGuideOpen = v.outputsGuide;
        stepsOpen = v.steps;
    }
    /** The palettes of the three looks for the light or dark set, stored in the processor. */
    void setDarkMode (bool dark);
    /** Gives the pill look (the word look) to every uikit::Pill below parent and the plain look to
        the other buttons and switches whose property "plainLook" is true. */
    void applyPlainLook (juce::Component& parent) override;
    /** The colour of lit buttons and the current section's underline. */
    juce::Colour onColour() const override;
    /** Every word button drawn as its light says: an outline in the on colour while lit, the
        palette's own colours otherwise (run first by paint). */
    void applyLitStates();
    /** Where the text of the first tab shown begins (272 with none): pages align their first
        column with it. */
    int firstTabTextX() const override;

    FrameState frameState() const;
    FrameControls& frameControls() noexcept { return controls; }
    const uikit::Look& panelLookOf() const noexcept { return panelLook; }
    const uikit::Look& pillLookOf() const noexcept { return pillLook; }
    /** The listener that hears every child's alt-click (a test presses it directly). */
    juce::MouseListener& altResetListener() noexcept { return altReset; }

    //==============================================================================
    // Status line and prompts.
    void showStatus (const juce::String& text, int durationMs) override;
    const StatusLine& statusLine() const noexcept override { return status; }
    /** For workers that report from their own thread (message thread to make). */
    StatusPoster statusPoster() { return StatusPoster (*this); }
    /** Every dialog of the panel: a box inside the window, answered later through onOk (empty
        onOk: a plain message with one button); a name field when initialName is not empty, a
        folder picker when folders are given. Never a modal loop. */
    void promptForName (const juce::String& title, const juce::String& message, const juce::String& button,
                        const juce::String& initialName, std::function<void (const juce::String&)> onOk,
                        const juce::StringArray* folders = nullptr, const juce::String& folder = {}) override;

    //==============================================================================
    // Rooms.
    /** The room of that name, for the window's tests: the areas reach each other through the
        frame's typed parts, never by name. */
    Room& room (const juce::String& name) const;
    bool adoptRoom (std::unique_ptr<Room> room) override;
    const juce::OwnedArray<Room>& allRooms() const noexcept override { return rooms; }
    /** The names of the rooms offered under a name the frame has no room for, in the order they
        came: an area that names its room wrongly is a programming error, which the window's
        tests check for (the area's room is then missing from the window). */
    const juce::StringArray& refusedRooms() const noexcept { return refused; }

    //==============================================================================
    // Drops from outside the window: the drops area takes them all.
    bool isInterestedInFileDrag (const juce::StringArray& f) override;
    void fileDragMove (const juce::StringArray& f, int x, int y) override;
    void fileDragExit (const juce::StringArray& f) override;
    void filesDropped (const juce::StringArray& f, int x, int y) override;
    bool isInterestedInTextDrag (const juce::String& t) override;
    void textDragMove (const juce::String& t, int x, int y) override;
    void textDragExit (const juce::String& t) override;
    void textDropped (const juce::String& t, int x, int y) override;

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

    // The whole processor is the panel's own (TembrixPanel.cpp: the MIDI-learn menu, the looks
    // kept with the host's state); everything else goes through its services.
    TembrixProcessor& processorRef;
    TembrixServices processorServices;
    PageModel pages;
    bool presetsOpen = false, recordOpen = false, sideChainGuideOpen = false, outputsGuideOpen = false, stepsOpen = false;
    bool followPlayed = true, autoZoom = true;
    /** The browse area shows the home list in place of the kit list: set when the window opens
        on an empty kit. */
    bool homeShown = false;
    /** Where the row's left group ends, as last laid out (the chords button keeps clear of it). */
    int rowLeftEnd = layout::columnLeft;

    uikit::Look panelLook;
    WordLook pillLook;
    FrameControls controls;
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
    std::vector<DropHook> hooks;
    PresetHooks presetHooks;

    /** What the areas made that the frame and the other areas talk to; a part that went reads
        as null. */
    struct Parts
    {
        juce::Component::SafePointer<WaveView> wave;
        juce::Component::SafePointer<KeyStrip> strip;
        juce::Component::SafePointer<SoundPage> sound;
        juce::Component::SafePointer<DropArea> dropArea;
        juce::Component::SafePointer<ChordsPage> chords;
        juce::Component::SafePointer<StepsView> steps;
        juce::Component::SafePointer<OutputsRoom> outputs;
    };
    Parts parts;
    /** The drops area, which takes every drag from outside the window; the other areas reach
        its file picker only through pickSoundFiles. */
    std::unique_ptr<DropsArea> drops;
    /** The kit area: the kit's rooms, its menu, saving and the move along the keys, which the
        other areas reach only through the frame's calls for them. */
    std::unique_ptr<KitArea> kit;

    juce::OwnedArray<Room> rooms;
    juce::StringArray refused;
    StatusLine status;

    // What the tick showed last.
    int lastZoneVersion = -1, lastStatusCount = 0;
    /** Told by the kit's selection; the next tick tells the rooms, as it does for the kit. */
    struct PickWatch : KitSelection::Listener
    {
        void pickChanged (int) override { moved = true; }
        bool moved = true;
    } pickWatch;
    bool lastEdited = false, shownWithDaw = true;
    juce::String shownPresetPath;
    float pupSinceHit = 1.0f, pupFollower = 0.0f, pupSilence = 0.0f;
    int pupVoices = -1;
    juce::String pupCaption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TembrixPanel)
};
} // namespace qv::sampler
