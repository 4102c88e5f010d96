#pragma once

// GruntelPanel, the bass synthesizer's own face inside the family's window shell (uikit::Shell: the
// header, the lower frame, the hint line, About, the update notice and the 33 ms timer). The panel
// is the frame: it owns the views and pages, the header's own parts, the chrome of each view
// (tabs, shape tiles, view buttons, meter, keys button), the status line, the layout and the
// one timer, and every area below, each in its own files with its contract at its top:
//   PanelControls  every control bound to a parameter, built once, hidden, from its tables
//   PageLayout     where each page and each simple-view section puts its controls
//   PanelFace      the static face painted under the controls
//   SectionDimming which controls are dimmed because their section is off
//   PageTabs       the simple view's section tabs and the all-controls view's page tabs
//   PresetsArea    the presets view: the family's preset page, file drops, the import overlay
//   ModulationArea the LFO page's parts, rings, the LFO and knob modulation menus, dropped dots
//   MacrosArea     mapping knobs to macros, the macro menu, macro sets, the name prompts
//   StepsArea      the step lanes' buttons and edits
//   CentreArea     the simple view's centre: live view, pup and layer in place of the tiles
//   ViewSlots      the named slots of the views other files build (fit, bands, LFO, dock, lanes)
// The areas reach the frame only through what they are handed at construction: the frame's
// component, the controls they work on, and callbacks (Links) for the hint line, the menus and
// what the frame must follow. Every control is built once, hidden, in the constructor; resized()
// hides them all and shows and places what the current view needs, so a view switch never
// creates or destroys a control.
//
// Three views: the simple view (big tone and drive knobs, the shape tiles or a centre view, the
// section tabs over a row of knobs), all controls (page tabs over four columns of 256 units) and
// the presets view (the presets area's page covering the panel below the header).
//
// Threading contract: message thread only. Of the processor the panel reads the atomics the audio
// thread publishes (peaks, the LFO values, the keys' flags, the fit unit's fields, the clipper's
// record), parameters as atomic raw values or through their attachments, and sets parameters as
// one host gesture each; lane fields are single atomic stores. It never waits on the audio
// thread, and its tick allocates nothing once settled.

#include "bass/editor/CentreArea.h"
#include "bass/editor/LfoPage.h"
#include "bass/editor/MacrosArea.h"
#include "bass/editor/ModulationArea.h"
#include "bass/editor/PageLayout.h"
#include "bass/editor/PageTabs.h"
#include "bass/editor/PanelControls.h"
#include "bass/editor/PanelFace.h"
#include "bass/editor/PanelGrid.h"
#include "bass/editor/PresetsArea.h"
#include "bass/editor/SectionDimming.h"
#include "bass/editor/StepsArea.h"
#include "bass/editor/ViewSlots.h"
#include "bass/processor/GruntelProcessor.h"
#include "uikit/Button.h"
#include "uikit/Meter.h"
#include "uikit/ShapeButton.h"
#include "uikit/Stepper.h"
#include "uikit/learn/MidiLearnUI.h"
#include "uikit/window/Shell.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qv::bass
{
namespace layer
{
class View;
}
namespace bassui
{
class BandView;
class LfoView;
class StepLanes;
} // namespace bassui

class GruntelPanel : public uikit::Shell,
                     public juce::DragAndDropContainer,
                     public juce::DragAndDropTarget,
                     public juce::FileDragAndDropTarget
{
public:
    static constexpr juce::uint32 accent = 0xFFF0913A;

    explicit GruntelPanel (GruntelProcessor& processor);
    ~GruntelPanel() override;

    // The three links to the editor, set by it.
    std::function<void()> onToggleSimpleView, onApplySimpleView, onToggleKeys;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void tick() override;
    uikit::Hint shownHint() const override;
    /** Releases on the panel and on its knobs' sliders: a knob's right click opens its
        modulation menu (a macro knob's: the macro menu), a click while a macro maps links or
        unlinks the knob, a click on a macro's name strip renames it, and a right click beside
        every control offers to stop all sound. */
    void mouseUp (const juce::MouseEvent&) override;
    /** The macro mapping marks on the knobs and the map buttons, from the processor's links. */
    void refreshMacroMapping();

    //==============================================================================
    // Modulation: the LFO page's own parts, rings and menus live in the modulation area.
    bassui::ModulationArea& modulationArea() { return modulationPart; }
    void openLfoPage();
    bool isLfoPageShown() const;
    /** Opens the tab under a dragged LFO dot once it rested there for 400 ms. */
    void springLoadButtonAt (juce::Point<int> panelPoint, juce::uint32 nowMs);
    /** True for a component whose right click the panel answers itself (macro knobs, knobs with
        modulation items), so that the MIDI-learn overlay leaves it alone. */
    bool macroKnobHook (juce::Component& c);
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    bassui::SpringLoader springLoader;

public:
    //==============================================================================
    // Macros: mapping, the macro menu, the macro sets and the name prompts live in the macros area.
    bassui::MacrosArea& macrosArea() { return macrosPart; }
    void showStopAllSoundMenu();
    void stopAllSound();
    bassui::StepsArea& stepsArea() { return stepsPart; }

    /** Every menu of the panel goes through here: shown under target (at the mouse for null),
        the answer given only while the panel exists. A test sets menuSeam to take the menu and
        answer it itself. */
    void showPanelMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> answer);
    /** A menu on a parameter's control, with that parameter's MIDI-learn items after its own:
        the answer gets only its own items' ids. */
    void showParamMenu (juce::PopupMenu menu, const juce::String& paramId, juce::Component* target,
                        std::function<void (int)> answer);
    std::function<void (juce::PopupMenu&, juce::Component* target, std::function<void (int)> answer)> menuSeam;

    //==============================================================================
    // Views.
    enum View
    {
        simple = 0,
        allControls = 1,
        presets = 2
    };
    void setView (int v);
    void setSimple (bool simpleView) { setView (simpleView ? simple : allControls); }
    void showSimplePage (const juce::String& page);
    void showAllPage (const juce::String& page);
    bassui::CentreArea& centreArea() { return centrePart; }
    void pickWaveShape (int shape);
    /** Starts the fit, or stops it while it listens. */
    void requestFit();
    void applyDarkMode (bool dark);
    bool isFmMode() const;
    /** A parameter set to a plain value as one host gesture. */
    void setParamPlain (const juce::String& id, float plainValue);
    void flashHint (const juce::String& name, const juce::String& text, int ms);

    //==============================================================================
    // Named slots for views other files build. Names: "layer" (the fit view, compact in the simple
    // view's centre or big on the LAYER page), "bands" (the band split view of the MIX page),
    // "lfo" (the big LFO view of the LFO page), "lfodock" (the three LFO handles by the hint
    // line), "lanes" (the macro step lanes of the simple MACROS section). A slot's view is hidden
    // by every layout and shown where the page has room for it.
    void adoptView (const juce::String& name, std::unique_ptr<juce::Component> view);
    juce::Component* placedView (const juce::String& name) const;
    /** The slot's area in the current layout (design units); empty where it is not shown. */
    juce::Rectangle<int> viewArea (const juce::String& name) const;

    //==============================================================================
    // Look-ups by parameter id (nullptr for an id the panel has no such control for).
    uikit::Knob* knob (const juce::String& id) const;
    uikit::Pill* pill (const juce::String& id) const;
    uikit::Stepper* stepper (const juce::String& id) const;
    static juce::Colour macroColour (int macro);

    // Layout helpers (design units).
    static int wideKnobX (int i, int n) { return bassui::wideKnobX (i, n); }
    static int columnX (int c) { return bassui::columnX (c); }
    static float fxFrequencyX (int c, float hz) { return bassui::fxFrequencyX (c, hz); }
    /** The x of each of the tab row's buttons in the simple view, for the current section. */
    juce::Array<int> simpleTabXs() const;

    //==============================================================================
    // The presets view: its page, file drops and import live in the presets area.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bassui::PresetsArea& presetsArea() { return presetsPart; }
    bassui::PanelControls& controls() { return controlsPart; }
    bassui::PageTabs& pageTabs() { return tabsPart; }

    /** The header's "keys" button: the editor lights it while the drawer is open. */
    uikit::Button& keysToggle() noexcept { return keysButton; }

    // The parts the tests look at and work.
    /** The view shown (simple, allControls, presets) and the one before the presets view. */
    int shownView() const noexcept { return view; }
    int lastShownView() const noexcept { return lastView; }
    const juce::String& shownSimplePage() const noexcept { return simplePage; }
    const juce::String& shownAllPage() const noexcept { return allPage; }
    /** The text a flashHint put on the hint line. */
    const juce::String& flashedText() const noexcept { return flashText; }
    const juce::OwnedArray<uikit::ShapeButton>& waveShapeButtons() const noexcept { return waveButtons; }
    uikit::Button& stepsToggle() noexcept { return stepsButton; }
    uikit::Button& toAllControls() noexcept { return allControlsButton; }
    uikit::Button& toAllFx() noexcept { return allFxButton; }
    uikit::Button& toSimpleView() noexcept { return simpleViewButton; }
    uikit::Button& fitToBassButton() noexcept { return fitButton; }
    uikit::Stepper& octave() noexcept { return *octaveStepper; }
    uikit::Meter& outputMeter() noexcept { return meter; }
    uikit::MidiLearnUI* learnMenu() const noexcept { return midiLearn.get(); }

private:
    GruntelProcessor& processor;
    bassui::PresetsArea presetsPart { processor, *this };

    int view = simple, lastView = simple;
    juce::String simplePage { "SOUND" }, allPage { "OSC" };
    bool fmMode = false, stepsShown = false;
    const juce::Rectangle<int> displayArea { 264, 122, 592, 164 };
    juce::Rectangle<int> hintArea { 265, 646, 590, 44 };

    juce::String flashName { "presets" }, flashText;
    juce::uint32 flashUntil = 0;

    bassui::PanelControls controlsPart;
    bassui::ModulationArea modulationPart;
    bassui::StepsArea stepsPart;
    bassui::MacrosArea macrosPart;
    bassui::PanelFace face;

    juce::OwnedArray<uikit::ShapeButton> waveButtons;
    uikit::Button stepsButton { "steps" };
    uikit::Button allControlsButton { "all controls  >" }, allFxButton { "all fx  >" },
        simpleViewButton { "<  simple view" }, backButton { "<  back" }, saveAsButton { "save as" },
        renameButton { "rename" }, deleteButton { "delete" }, showInFolderButton { "show in folder" },
        importButton { "import" };
    std::unique_ptr<uikit::Stepper> octaveStepper;
    uikit::Meter meter;
    uikit::Button keysButton { "keys" }, fitButton { "fit to my bass" };

    bassui::PageTabs tabsPart { *this, { [this] (const juce::String& page) { showSimplePage (page); },
                                         [this] (const juce::String& page) { showAllPage (page); } } };
    bassui::CentreArea centrePart { processor, *this, controlsPart.knobs, waveButtons, pointer };
    bassui::PageLayout pages { processor,
                               { controlsPart, macrosPart, stepsPart, modulationPart, allFxButton, stepsButton, fitButton,
                                 [this] (const juce::String& name, juce::Rectangle<int> area) { viewSlots.place (name, area); } },
                               [this] (const char* id) { return value (id); } };

    std::unique_ptr<uikit::MidiLearnUI> midiLearn;

    void buildButtons();

    void hideAllControls();
    void layoutSimpleView();
    void layoutAllControls();
    void refreshWaveButtons();
    void refreshSectionDimming();
    void mountPresets();
    void layoutPresets();

    /** A parameter's plain value, through a cache of its atomic keyed by the id literal's
        address, so that a settled tick looks nothing up by name. Pass string literals. */
    float value (const char* id) const;
    mutable std::vector<std::pair<const char*, std::atomic<float>*>> rawValues;
    bassui::SectionDimming dimming { processor.parameters() };

    void buildViews();
    /** The hint line and the menus, the links every area with menus gets alike. */
    template <typename Links>
    Links menuLinks();
    bassui::ModulationArea::Links modulationLinks();
    bassui::MacrosArea::Links macrosLinks();
    void tickFit();
    void tickViews();
    layer::View* fitView = nullptr;
    bassui::LfoView* bigLfoView = nullptr;
    bassui::StepLanes* stepLanes = nullptr;
    bassui::BandView* bandsView = nullptr;
    std::array<float, 3> bandPeaks {};
    bool bandViewWasShown = false;
    std::array<float, 4> shownEq {};
    std::array<float, 9> shownFxStrips {};
    int shownClipMode = -1;
    int idleTicks = 0; // ticks since the output was last above 0.0001

    bassui::ViewSlots viewSlots { *this };

    // What the last tick showed, so that only a change repaints.
    int silentTicks = 0;
    int fitResultVersion = 0;
    int shownMacroVersion = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GruntelPanel)
};
} // namespace qv::bass
