#pragma once

// OvlanderPanel, the chord/style player's main panel inside the family's window shell (uikit::Shell:
// the header with the logo, the "i" button and the update notice, undo and redo, the preset pill,
// power and the dark/light switch; the About overlay; the hint line). Every control of every page
// is built once, hidden, in the constructor; resized() shows and places what the page in `page`
// needs, paint() draws the rest, and tick() refreshes what the audio thread publishes.
//
// Pages: "SOUND", "FRONT", "ENV", "EQ", "MOD", "FX", "LAYERS" and "CHORDS" (the eight small tabs),
// "MACROS" and "PROGRESSIONS" (the big tabs), and the shared preset page over the whole panel.
//
// The frame keeps the header, the pages and their tabs, the layout, the hint line and the one
// timer. Files of this panel: OvlanderPanel.cpp (construction, the frame's own controls' actions,
// the parameters, the status and the mouse routed to the areas), OvlanderPanelLayout.cpp (with
// the PROGRESSIONS tab as the parameters stand), OvlanderPanelPaint.cpp and OvlanderPanelTimer.cpp
// (the tick, the menus' helper). Areas of their own, owned here and reaching the panel only
// through PanelFrame and the callbacks it sets: the small pages' controls (SmallPages), the style
// tiles and layers (StyleTiles), the key box's chord readout (ChordReadout), the audition button
// (Audition), the progression bar and the PROGRESSIONS page's switches (ProgressionControls), the
// MACROS page (MacrosArea), the progression's step row (StepRow), the small pages' pictures
// (PageViews), the key found from what is played (KeyDetection), the progression library's menus,
// saves, drags and exports (ProgressionLibrary), what comes into it from files
// (ProgressionImports), the progressions on the shared library page (ProgressionRows) and the
// display band's live view and pup (LiveDisplay). An area that needs another is handed it at
// construction; each is built onto the panel in the order its controls are stacked.
//
// Threading contract: message thread only. Of the processor the panel reads the atomics the audio
// thread publishes (peaks, the sounding notes' masks, the lanes' steps, the playhead, the tempo)
// and parameters as atomic raw values cached at construction, and sets parameters as one host
// gesture each. It never waits on the audio thread, and its tick allocates nothing once settled.

#include "chords/KeyFinding.h"
#include "chords/Theory.h"
#include "presetbrowser/PresetPage.h"
#include "styleplayer/editor/Audition.h"
#include "styleplayer/editor/ChordReadout.h"
#include "styleplayer/editor/KeyDetection.h"
#include "styleplayer/editor/LiveDisplay.h"
#include "styleplayer/editor/MacrosArea.h"
#include "styleplayer/editor/OvlanderBrowser.h"
#include "styleplayer/editor/PageViews.h"
#include "styleplayer/editor/ProgressionControls.h"
#include "styleplayer/editor/ProgressionLibrary.h"
#include "styleplayer/editor/ProgressionRows.h"
#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/editor/SmallButtons.h"
#include "styleplayer/editor/SmallPages.h"
#include "styleplayer/editor/StepRow.h"
#include "styleplayer/editor/StyleTiles.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "uikit/Knob.h"
#include "uikit/Meter.h"
#include "uikit/Stepper.h"
#include "uikit/learn/MidiLearnUI.h"
#include "uikit/window/Shell.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qv::styleplayer
{
class OvlanderPanel : public uikit::Shell,
                      public PanelFrame,
                      public juce::DragAndDropContainer,
                      public juce::FileDragAndDropTarget
{
public:
    static constexpr juce::uint32 accentArgb = 0xFF2BB5A0, lightAccentArgb = 0xFF127A6A;

    explicit OvlanderPanel (OvlanderProcessor& processor);
    ~OvlanderPanel() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void tick() override;
    uikit::Hint shownHint() const override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    /** A "prog:" drag leaving the window: its progressions as MIDI files the host copies. */
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                               juce::StringArray& files, bool& canMoveFiles) override;

    //==============================================================================
    //==============================================================================
    // What the areas ask of the frame.
    juce::Component& frameComponent() override { return *this; }
    const juce::String& shownPage() const override { return page; }
    bool libraryShown() const override { return library.isOpen(); }
    const KnobMap& allKnobs() const override { return knobs; }
    const juce::String& statusHeading() const override { return statusTitle; }
    juce::Rectangle<int> hintBounds() const override { return hintArea; }
    presetbrowser::Prompt& promptBox() override { return prompt; }
    uikit::MidiLearnUI* learnMenu() const override { return midiLearn.get(); }
    const uikit::Palette& framePalette() const override { return look.palette; }
    void relayout() override
    {
        resized();
        repaint();
    }

    /** The MACROS page. */
    MacrosArea& macrosArea() noexcept { return macros; }
    /** The PROGRESSIONS page's step row. */
    StepRow& stepRowArea() noexcept { return stepRow; }
    /** The key found from what is played, its line and menu. */
    KeyDetection& keyDetection() noexcept { return keys; }
    /** The progression library: its menus, saves, drags and exports. */
    ProgressionLibrary& progressionLibrary() noexcept { return progressionLib; }
    /** The display band's live view and pup. */
    LiveDisplay& liveDisplay() noexcept { return live; }
    /** The imports into the progression library. */
    ProgressionImports& progressionImports() noexcept { return imports; }
    /** The progressions on the shared library page and its column's buttons. */
    ProgressionRows& progressionRows() noexcept { return rows; }

    //==============================================================================
    // Pages and actions.
    void showPage (const juce::String& name);
    void togglePage (const juce::String& upperName, juce::String& before);
    bool libraryOpen() const noexcept { return library.isOpen(); }

    /** A parameter set to a plain value as one host gesture; flipped as an on/off. */
    void setParam (const juce::String& id, float plainValue) override;
    void flipParam (const juce::String& id) override;
    /** A parameter's plain value through a cache of its atomic (0 for an unknown id). */
    float paramValue (const char* id) const override;
    int intParam (const char* id) const { return (int) paramValue (id); }
    int shift() const;

    /** A transient message in the hint box: a heading and a sentence until the deadline. */
    void showStatus (const juce::String& title, const juce::String& text, int milliseconds) override;

    //==============================================================================
    // Layout (OvlanderPanelLayout.cpp).
    void layoutPageTabs() override;
    void setSwitchLit (uikit::Button& b, bool on, bool dimWhenOff, juce::Colour colour) override;
    void applyLookToControls (juce::Component& root);
    juce::Colour litColour() const override;

    //==============================================================================
    // Timer and live views (OvlanderPanelTimer.cpp).
    void applyDarkMode (bool dark);
    /** Every menu that opens under a control: shown asynchronously, the result (0 when
        dismissed) delivered only while the panel exists. */
    void showPopupMenu (juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> onResult) override;
    /** Every menu of the panel is shown through this: under target (or over the screen area, or
        at the mouse when both are empty), asynchronously. Tests replace it to see the menus. */
    std::function<void (juce::PopupMenu&, juce::Component* target, juce::Rectangle<int> screenArea, std::function<void (int)> onResult)>
        menuShower;
    void showMenuAt (juce::PopupMenu& menu, juce::Component* target, juce::Rectangle<int> screenArea,
                     std::function<void (int)> onResult) override;

    //==============================================================================
    // The PROGRESSIONS tab and the progression's controls as the parameters stand
    // (OvlanderPanelLayout.cpp).
    void refreshProgressionControls();

    //==============================================================================
    uikit::Knob* addKnob (const juce::String& paramId, const juce::String& label, const juce::String& hintText) override;
    uikit::Knob* knob (const juce::String& id) const override;

    static const juce::StringArray pageTabNames;

    /** The header's "keys" button: the editor lights it while the drawer is open. */
    uikit::Button& keysToggle() noexcept { return keysButton; }

    // The parts the tests look at and work.
    presetbrowser::PresetPage& libraryPage() noexcept { return library; }
    /** The style tiles and the layers under the main style. */
    StyleTiles& styles() noexcept { return tiles; }
    const juce::OwnedArray<SwitchTab>& pageTabButtons() const noexcept { return pageTabs; }
    /** The page tab drawn underlined (null: none). */
    juce::Component* underlinedPageTab() const noexcept { return underlinedTab; }
    /** The page the PROGRESSIONS page was opened from, where its back leads. */
    const juce::String& pageBeforeProgressionsOpened() const noexcept { return pageBeforeProgressions; }
    /** The progression bar, its menu and drag pill, the PROGRESSIONS page's switches. */
    ProgressionControls& progressionControls() noexcept { return progression; }
    uikit::Button& macrosToggle() noexcept { return macrosButton; }
    uikit::Button& progressionsToggle() noexcept { return progressionsButton; }
    uikit::Button& layersToggle() noexcept { return layersButton; }
    /** The audition button and what it plays. */
    Audition& audition() noexcept { return auditionArea; }
    uikit::Meter& outputMeter() noexcept { return meter; }
    /** The key box's chord readout. */
    ChordReadout& chordReadout() noexcept { return readout; }
    /** The status message, as last shown. */
    const juce::String& shownStatusText() const noexcept { return statusText; }

private:
    OvlanderProcessor& processor;
    BrowserLibrary libraryAdapter;
    presetbrowser::PresetPage library;

public:
    /** Set by the editor: the "keys" button opens or closes the drawer. */
    std::function<void()> onKeysClicked;

private:
    uikit::Look controlLook;
    bool darkShown = true;

    KnobMap knobs;

    juce::OwnedArray<SwitchTab> pageTabs;
    int chordModeMemory = 2;

    uikit::Button macrosButton { "macros" };
    juce::Rectangle<float> pageArea { 320, 510, 480, 70 }, captionArea { 320, 600, 480, 16 };
    std::vector<SectionHeader> sectionHeaders;
    std::vector<juce::Rectangle<int>> separators;
    juce::Component* underlinedTab = nullptr;
    juce::Component* underlinedMacroMode = nullptr;
    juce::String pageBeforeMacros;
    uikit::Button progressionsButton { "progressions" }, stopProgressionButton { "x" }, resetButton { "reset" };
    juce::String pageBeforeProgressions;
    uikit::Button layersButton { "layers" };
    juce::String pageBeforeLayers;
    std::unique_ptr<uikit::Stepper> octaveStepper, transposeStepper;
    uikit::Meter meter;
    uikit::Button keysButton { "keys" };
    juce::String page { "SOUND" };
    bool isUserPreset = false;
    juce::Rectangle<int> hintArea { 265, 646, 590, 44 };
    juce::String statusText, statusTitle { "presets" };
    juce::uint32 statusUntil = 0;
    std::unique_ptr<uikit::MidiLearnUI> midiLearn;
    presetbrowser::Prompt prompt { *this };

    int quietTicks = 0, tickCount = 0;
    double viewChecksum = -1.0;
    bool meterWasShown = false;

    void buildControls();
    void buildButtons();
    void wireActions();
    void layoutPage();
    void placeBigKnob (const juce::String& id, int cx);

    void paintPageView (juce::Graphics&, const uikit::Palette&);

    double checksum() const;

    mutable std::vector<std::pair<const char*, std::atomic<float>*>> rawValues;
    int shownPupCount = -2;
    std::vector<juce::RangedAudioParameter*> allParams;
    juce::String shownPresetName;

    MacrosArea macros { *this, processor };
    StepRow stepRow { *this, processor };
    ProgressionControls progression { *this, processor, stepRow };
    PageViews views { *this, processor };
    KeyDetection keys { *this, processor };
    ChordReadout readout { *this, processor, keys };
    Audition auditionArea { *this, processor };
    ProgressionLibrary progressionLib { *this, processor, library, progression.bar(), progression.menuButton(), stepRow };
    ProgressionImports imports { *this, processor, library, progressionLib };
    ProgressionRows rows { *this, processor, library, progressionLib, imports };
    LiveDisplay live { *this, processor };
    StyleTiles tiles { *this, processor, layersButton };
    SmallPages sounds { *this, processor, tiles, progression };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvlanderPanel)
};
} // namespace qv::styleplayer
