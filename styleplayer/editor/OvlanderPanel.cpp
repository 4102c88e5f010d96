// The chord/style player's panel: construction (the frame's own controls and the areas' in the
// order they are stacked), what the frame's controls do, the areas' callbacks wired, the
// parameters as the areas read and set them, the status, the file drops and the mouse routed to
// the areas. Layout, painting and the timer are in the other OvlanderPanel*.cpp files.

#include "styleplayer/editor/OvlanderPanel.h"
#include "styleplayer/processor/OvlanderProgressions.h"

#include "framework/mod/Model.h"
#include "framework/params/Parameters.h"
#include "platform/Folders.h"
#include "platform/Shell.h"
#include "styleplayer/dsp/StyleVoice.h"
#include "styleplayer/editor/ChordText.h"
#include "styleplayer/editor/PanelHints.h"
#include "styleplayer/processor/OvlanderPresetFiles.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "uikit/Fonts.h"

#include <cmath>

namespace qv::styleplayer
{
// The names double as keys: showPage upper-cases them into `page`, and buildButtons picks a tab's
// on/off dot by comparing them, so a renamed tab must be changed there too.
const juce::StringArray OvlanderPanel::pageTabNames { "sound", "front", "env", "eq", "mod", "fx", "layers", "chords" };


OvlanderPanel::OvlanderPanel (OvlanderProcessor& p)
    : uikit::Shell ({ "style", "Ovlander", juce::Colour (accentArgb), {} }, { p.parameters(), "bypass", p.history(), p.darkMode() }),
      processor (p),
      libraryAdapter (p),
      library (libraryAdapter, browserTraits())
{
    darkShown = processor.darkMode().load();
    controlLook.setPalette (makeControlPalette (darkShown));
    for (auto* param : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            allParams.push_back (ranged);
    // Room for paramValue's cache to fill without the vector growing, and so allocating, during
    // the timer's ticks. More than 96 entries still work, at the cost of a reallocation.
    rawValues.reserve (96);

    buildControls();
    buildButtons();
    wireActions();

    // A factory name wins over a file of the same name, and a name found in neither place counts
    // as not the user's. The reset button chooses its source by this flag.
    isUserPreset = factoryPresetNames().indexOf (processor.getPresetName()) < 0
                   && listPresetFiles().contains (processor.getPresetName());
    libraryAdapter.setUserPreset (isUserPreset);
    library.onBackgroundMenu = [this] (const juce::MouseEvent& e) { mouseUp (e.getEventRelativeTo (this)); };
    rows.attach();
    library.mountIn (*this);
    library.onOpenChanged = [this] (bool open) {
        if (! open)
        {
            // Closing ends what the library was playing and lets its picks go.
            rows.stopPlay();
            library.list.deselectAllRows();
        }
        else if (page == "PROGRESSIONS")
        {
            // The library opens on the group of the progression in use: genre "Yours" selects
            // "p:y", while a genre called "Jazz" would select "p:g:Jazz".
            const auto& current = processor.currentProgression();
            library.selectGroup (current.genre == "Yours" ? juce::String ("p:y") : "p:g:" + current.genre);
        }
        resized();
        repaint();
    };

    setSize (designWidth, designHeight);
    resized();

    // The live view, the keys button and the pup.
    live.addLiveView (*this);
    keysButton.fontHeight = 11.0f;
    setHint (keysButton, "keys", "slide out a keyboard: shows every note played, click to play");
    keysButton.onClick = [this] {
        if (onKeysClicked)
            onKeysClicked();
    };
    addAndMakeVisible (keysButton);
    live.addPup (*this);

    progression.refreshCurrent();
    macros.stepLanes().refresh();
    macros.refreshMacroMapping();
    // The earlier layout ran before the live view, the keys button and the pup were added and
    // before the three refreshes, so the page is placed again with all of them there.
    resized();

    midiLearn = uikit::MidiLearnUI::create (*this, processor, processor.midiLearner());
    if (midiLearn != nullptr)
        midiLearn->onRightClick = [this] (juce::Component* c) {
            // True for the three macro knobs only: mouseUp answers a right click on those with the
            // macro menu.
            for (const char* id : { "macro1", "macro2", "macro3" })
                if (auto* k = knob (id); k != nullptr && c == &k->slider)
                    return true;
            return false;
        };
}

OvlanderPanel::~OvlanderPanel()
{
    // The timer goes first, so no tick can run over areas that are partly taken down.
    stopTimer();
    rows.stopPlay(); // what the library was playing ends with the window, as a preview does
    auditionArea.setAuditioning (false);
    // The processor lives on after the window closes, so the ring and the audition shift are put
    // back to rest here and not left as the panel last had them.
    processor.ring().enabled.exchange (false);
    processor.auditionShift().store (0);
    prompt.close();
    library.unmountFrom (*this);
    midiLearn.reset();
    // Controls that took the control look let go of it before it goes.
    std::function<void (juce::Component&)> release = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            // getLookAndFeel also reports a look inherited from a parent. Each child is cleared
            // before its own children are visited, so those that merely inherited the look from it
            // no longer match.
            if (&child->getLookAndFeel() == &controlLook)
                child->setLookAndFeel (nullptr);
            release (*child);
        }
    };
    release (*this);
}

//==============================================================================
uikit::Knob* OvlanderPanel::addKnob (const juce::String& id, const juce::String& label, const juce::String& hintText)
{
    // Builds the knob hidden and files it under its parameter id. The map owns it, so the returned
    // pointer is good for as long as that entry stands; adding the same id again would destroy the
    // first knob.
    auto k = std::make_unique<uikit::Knob> (processor.parameters(), id, label, hintText);
    addChildComponent (*k);
    // The panel listens to the slider itself, without its nested children, because mouseUp
    // recognises a knob by comparing the event's component with this slider.
    k->slider.addMouseListener (this, false);
    auto* raw = k.get();
    knobs[id] = std::move (k);
    return raw;
}

uikit::Knob* OvlanderPanel::knob (const juce::String& id) const
{
    // Looked up with find, since operator[] would leave an empty entry for an unknown id and
    // mouseUp dereferences every knob in the map.
    const auto it = knobs.find (id);
    return it != knobs.end() ? it->second.get() : nullptr;
}

void OvlanderPanel::buildControls()
{
    sounds.addKnobs (*this);

    // The layers' knobs; a press on a layer's level knob picks it for the LAYERS page.
    const auto& names = styleNames();
    for (int i = 0; i < styleCount; ++i)
    {
        const auto name = names[i].toLowerCase();
        // Ids are built from the lower-case style name: a style called "Keys" would give "lkeys"
        // for the level, then "lkeysoct", "lkeyspan" and "lkeystone". They must match the
        // parameters' ids exactly.
        const auto id = "l" + name;
        addKnob (id, name, "how loud the " + name + " layer is under the main sound. Click to pick it");
        addKnob (id + "oct", "octave", "the " + name + " layer higher or lower, in octaves");
        addKnob (id + "pan", "pan", "the " + name + " layer to the left or right");
        addKnob (id + "tone", "tone", "the " + name + " layer darker or brighter than the rest");
        knob (id)->addMouseListener (this, true);
    }
    tiles.addTiles (*this);

    sounds.addPowers (*this);

    progression.addBar (*this);
}

void OvlanderPanel::buildButtons()
{
    const HintedButton tabs[] = {
        { &layersButton, "layers", "mix other styles in under the main one: keys over a pad, say", 10.5f },
        { &progressionsButton, "progressions", "chords in order: play, hear, drag, save your own, import MIDI", 10.5f },
        { &macrosButton, "macros", "three knobs, each turning any controls you map to it", 10.5f },
    };
    for (const auto& e : tabs)
    {
        addHintedButton (*this, e);
        e.button->setVisible (true);
    }
    macros.addModeButtons (*this);
    progression.addSwitches (*this);
    sounds.addSwitches (*this);
    stepRow.addButtons (*this);
    rows.addButtons (*this);
    progression.addImportButton (*this);
    addHintedButton (*this, { &resetButton, "reset", "back to the preset as it was (your edit is kept in the browser)", 9.0f });
    resetButton.framed = false;
    stopProgressionButton.fontHeight = 10.5f;
    stopProgressionButton.framed = false;
    stopProgressionButton.hint = "stop the keys playing the progression: they play notes again";
    setHint (stopProgressionButton, "stop", stopProgressionButton.hint);
    // A child of the progressions tab, so it moves with that tab and its bounds are in the tab's
    // coordinates. It starts hidden.
    progressionsButton.addChildComponent (stopProgressionButton);

    for (int m = 0; m < 3; ++m)
    {
        auto* k = addKnob (params::macroId (m), "macro " + juce::String (m + 1),
                           "turns every control mapped to it. Right-click: rename, save, load");
        // Stored as 64 bits because an opaque ARGB value, 0xff000000 and up, does not fit a
        // positive 32-bit int.
        k->slider.getProperties().set ("macroColour", (juce::int64) uikit::macroColour (m).getARGB());
        macros.addLaneButtons (*this, m);
    }

    for (const auto& name : pageTabNames)
    {
        auto* tab = pageTabs.add (new SwitchTab (name));
        tab->fontHeight = 10.5f;
        tab->framed = false;
        tab->onClick = [this, name] { showPage (name); };
        // Kept as a pointer to a literal, which the callbacks below may hold for the panel's whole
        // life and which paramValue needs as its cache key. A null means the tab has no bypass
        // parameter.
        const char* bypass = name == "mod" ? "modbypass" : name == "fx" ? "fxbypass" : name == "layers" ? "layersbypass" : nullptr;
        if (bypass != nullptr)
        {
            // The dot shows the section working, the reverse of the parameter: bypass at 0 lights
            // it, bypass at 1 puts it out.
            tab->isDotLit = [this, bypass] { return paramValue (bypass) < 0.5f; };
            tab->onDotClick = [this, bypass] {
                flipParam (bypass);
                tiles.refresh();
                repaint();
            };
        }
        else if (name == "chords")
        {
            tab->isDotLit = [this] { return paramValue ("chordmode") > 0.5f; };
            // Chord mode has more than two settings, so the dot remembers the one it switches off.
            // From mode 3 a click stores 3 and sets 0, and the next click brings 3 back. Before
            // anything was stored, the first click on sets mode 2.
            tab->onDotClick = [this] {
                const int c = intParam ("chordmode");
                if (c < 1)
                {
                    setParam ("chordmode", (float) chordModeMemory);
                }
                else
                {
                    chordModeMemory = c;
                    setParam ("chordmode", 0.0f);
                }
                repaint();
            };
        }
        if (tab->isDotLit)
            setHint (*tab, name, "the dot: " + name + " on or off, for a quick a / b. The name opens it");
        addAndMakeVisible (tab);
    }

    octaveStepper = std::make_unique<uikit::Stepper> (processor.parameters(), "octave", "octave", "play it higher or lower, in octaves");
    transposeStepper = std::make_unique<uikit::Stepper> (processor.parameters(), "transpose", "transpose",
                                                       "play in one key, hear it in another: +2 plays a c as a d");
    addAndMakeVisible (*octaveStepper);
    addAndMakeVisible (*transposeStepper);
    sounds.addFrontStepper (*this);

    auditionArea.addButton (*this);
    addAndMakeVisible (meter);
}

void OvlanderPanel::wireActions()
{
    layersButton.onClick = [this] {
        togglePage ("LAYERS", pageBeforeLayers);
        tiles.refresh();
    };
    macrosButton.onClick = [this] {
        togglePage ("MACROS", pageBeforeMacros);
        tiles.refresh();
        refreshProgressionControls();
        macros.refreshMacroMapping();
    };
    progressionsButton.onClick = [this] {
        togglePage ("PROGRESSIONS", pageBeforeProgressions);
        tiles.refresh();
        refreshProgressionControls();
    };
    stopProgressionButton.onClick = [this] {
        setParam ("chordmode", 0.0f);
        refreshProgressionControls();
    };
    macros.wireActions();
    // Edits in the step row and changes made by the library both end in refreshCurrent, so the bar
    // follows the progression whichever side altered it.
    stepRow.onProgressionChanged = [this] { progression.refreshCurrent(); };
    progressionLib.onCurrentChanged = [this] { progression.refreshCurrent(); };
    progression.wire (progressionLib, imports, rows);
    progression.onSwitched = [this] { refreshProgressionControls(); };
    progression.onPlayOnKeysSwitched = [this] {
        refreshProgressionControls();
        macros.refreshMacroMapping();
        repaint();
    };
    progressionLib.openProgressionsPage = [this] {
        // The page is remembered by hand because showPage, unlike togglePage, does not do it. If
        // PROGRESSIONS is already showing, it remembers itself, and togglePage then falls back to
        // the sound page.
        pageBeforeProgressions = page;
        showPage ("progressions");
    };
    rows.isAuditioning = [this] { return auditionArea.isAuditioning(); };
    // This copies the function set just above, so it has to come after that assignment; copied
    // earlier it would be empty.
    rows.openProgressionsPage = progressionLib.openProgressionsPage;
    progressionLib.onImportAsked = [this] { imports.chooseMidiImport(); };
    progressionLib.stopAudition = [this] {
        if (auditionArea.isAuditioning())
            auditionArea.setAuditioning (false);
    };
    // The MACROS tab tells how many controls the macros move, and is lit while mapping.
    macros.onMappingRefreshed = [this] (int total) {
        // Mapping takes precedence over the count in the caption: while a macro is being mapped it
        // reads "macros: mapping...", otherwise 0 links give "macros" and 5 give "macros: 5
        // mapped".
        const int mapping = macros.mappingMacro();
        const auto caption = mapping >= 0 ? juce::String ("macros: mapping...")
                             : total == 0 ? juce::String ("macros")
                                          : "macros: " + juce::String (total) + " mapped";
        // The tabs are laid out again only when the text really changed, as this callback runs on
        // every refresh of the mapping.
        if (caption != macrosButton.caption)
        {
            macrosButton.caption = caption;
            layoutPageTabs();
        }
        macrosButton.colour = (page == "MACROS" || mapping >= 0) ? litColour() : juce::Colour();
        macrosButton.on = macrosButton.framed = false;
        macrosButton.repaint();
        if (page == "MACROS")
        {
            resized();
            repaint();
        }
    };

    resetButton.onClick = [this] {
        const auto name = processor.getPresetName();
        if (isUserPreset)
        {
            // A user preset whose file has since gone is left as it sounds. The return below keeps
            // the name from being looked up among the factory presets instead.
            if (listPresetFiles().contains (name))
                processor.loadPresetFile (name);
            return;
        }
        const int index = factoryPresetNames().indexOf (name);
        if (index >= 0)
            processor.selectProgram (index);
    };
    darkSwitch.onChange = [this] (bool dark) { applyDarkMode (dark); };
}

//==============================================================================
void OvlanderPanel::showPage (const juce::String& name)
{
    // Takes a tab's lower-case name or a page name in capitals. The page is set before the library
    // closes because onOpenChanged lays the panel out from it.
    page = name.toUpperCase();
    if (library.isOpen())
        library.setOpen (false);
    resized();
    repaint();
}

// Opens a page, or goes back if it is already showing. From EQ, a click on layers stores "EQ" in
// `before` and shows LAYERS, and a second click returns to EQ. With nothing stored, or the page
// itself stored, it returns to the sound page, so a click always leads somewhere else.
void OvlanderPanel::togglePage (const juce::String& upperName, juce::String& before)
{
    if (page == upperName)
    {
        showPage (before.isNotEmpty() && before != upperName ? before : juce::String ("sound"));
        return;
    }
    before = page;
    showPage (upperName);
}

void OvlanderPanel::setParam (const juce::String& id, float plainValue)
{
    if (auto* p = processor.parameters().getParameter (id))
    {
        p->beginChangeGesture();
        // The value is made legal in plain units first, then normalised for the host. In a linear
        // range of -2 to 2 with whole steps, 7 becomes 2 and is sent as 1.0, and 0.4 becomes 0 and
        // is sent as 0.5.
        p->setValueNotifyingHost (p->convertTo0to1 (p->getNormalisableRange().snapToLegalValue (plainValue)));
        p->endChangeGesture();
    }
}

void OvlanderPanel::flipParam (const juce::String& id)
{
    if (auto* p = processor.parameters().getParameter (id))
    {
        p->beginChangeGesture();
        // Works on the normalised value, so it suits on/off parameters only: a parameter with more
        // steps would jump to one end of its range.
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
        p->endChangeGesture();
    }
}

float OvlanderPanel::paramValue (const char* id) const
{
    // Keys are compared by address, not by text. The id must therefore be a literal or otherwise
    // outlive the panel: a temporary's address could be reused by another id and return the wrong
    // parameter. The same text at two addresses merely takes two entries.
    for (const auto& [key, value] : rawValues)
        if (key == id)
            return value != nullptr ? value->load() : 0.0f;
    auto* raw = processor.parameters().getRawParameterValue (id);
    // A null is stored too, so an unknown id is looked up once and then answers 0 from the cache.
    rawValues.emplace_back (id, raw);
    return raw != nullptr ? raw->load() : 0.0f;
}

int OvlanderPanel::shift() const { return text::transposeSemitones (paramValue ("transpose")); }

void OvlanderPanel::showStatus (const juce::String& title, const juce::String& text, int milliseconds)
{
    statusTitle = title;
    statusText = text;
    // A new message replaces the one on show together with its deadline. The millisecond counter
    // is 32 bits and wraps after about 49 days, and the sum wraps with it.
    statusUntil = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    if (library.isOpen()) // the page's hint box is the one on show
        library.setStatus (text, milliseconds, title);
    repaint (hintArea);
}

bool OvlanderPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One progression or MIDI file is enough to accept the whole drag, and filesDropped then
    // passes on every file in it, so importFiles must cope with a mixed set.
    for (const auto& f : files)
        if (proglib::isMidiFile (juce::File (f)) || f.endsWithIgnoreCase (".ovprog"))
            return true;
    return library.actions().wantsFiles (files);
}

void OvlanderPanel::filesDropped (const juce::StringArray& files, int, int) { imports.importFiles (files); }

bool OvlanderPanel::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                                          juce::StringArray& files, bool& canMoveFiles)
{
    return progressionLib.progressionDragFiles (details.description.toString(), files, canMoveFiles);
}
//==============================================================================
// The panel's mouse: the step row, the lanes, a layer knob's pick, the mapping mode's clicks on
// knobs, the key box, the macro knobs' menu, the link rows and the macro names.
void OvlanderPanel::mouseMove (const juce::MouseEvent& e)
{
    // The panel also listens to the knobs' sliders, so their moves arrive here in their own
    // coordinates and are turned away.
    if (e.eventComponent != this || library.isOpen() || page != "PROGRESSIONS")
        return;
    // Starts at -1 so that a position over no step keeps the normal cursor, whatever the hit code
    // says.
    int index = -1;
    const int hit = stepRow.hitStep (e.getPosition(), index);
    setMouseCursor (index < 0 ? juce::MouseCursor::NormalCursor
                    : (hit == 1 || hit == 3) ? juce::MouseCursor::LeftRightResizeCursor
                                             : juce::MouseCursor::DraggingHandCursor);
}

void OvlanderPanel::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == this && ! library.isOpen())
    {
        const auto p = e.getPosition();
        if (page == "MACROS" && macros.pressLanes (e, p))
            return;
        if (page == "PROGRESSIONS" && stepRow.press (e))
            return;
    }
    // Outside the test above on purpose: a press on a layer's knob arrives with that knob or a
    // part of it as the event's component, not the panel.
    tiles.pressLayerKnob (e);
}

void OvlanderPanel::mouseDrag (const juce::MouseEvent& e)
{
    // The position is converted to the panel's coordinates because the event may come from a
    // slider.
    if (macros.dragLane (e.getEventRelativeTo (this).getPosition()))
        return;
    if (e.eventComponent == this && page == "PROGRESSIONS")
        stepRow.drag (e);
}

void OvlanderPanel::mouseUp (const juce::MouseEvent& e)
{
    // Asked before any of the early returns, so a lane held by the mouse is let go whatever page
    // or library is showing by then.
    if (macros.releaseLane())
        return;
    // A release on a knob's slider: the mapping mode's link, or a macro knob's menu.
    for (auto& [id, k] : knobs)
        if (e.eventComponent == &k->slider)
        {
            if (e.mods.isPopupMenu() && id.startsWith ("macro"))
            {
                // The id's number counts from 1 and the macro index from 0: "macro2" opens the
                // menu of macro 1.
                macros.showMacroMenu (id.getTrailingIntValue() - 1);
                return;
            }
            if (macros.mappingMacro() >= 0 && ! e.mods.isPopupMenu())
                macros.mapKnob (id, e.mouseWasDraggedSinceMouseDown());
            // A release on a knob ends here, mapped or not, so it is never tested against the
            // panel's own click areas below.
            return;
        }
    if (e.eventComponent != this || library.isOpen())
        return;
    const auto p = e.getPosition();
    if (page == "PROGRESSIONS" && stepRow.release (e))
        return;
    // With no key found, detectedKey is negative and a click on the line falls through to the
    // page.
    if (keys.detectedKey >= 0 && KeyDetection::lineArea().contains (p))
    {
        keys.showMenu();
        return;
    }
    if (page == "MACROS")
        macros.clickKnobsPage (p);
}
} // namespace qv::styleplayer
