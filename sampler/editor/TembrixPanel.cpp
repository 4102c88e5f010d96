/*
 * Builds the sampler's panel, wires the frame's controls and takes it all down again, and holds
 * the looks, switches, prompts and status text that the areas share. The constructor first makes
 * empty named rooms and the navigation; the areas then swap their own rooms in through adoptRoom
 * and hand back the parts that the frame passes on as pointers. The dark, follow, auto zoom and
 * all-controls switches store their value in the processor or the settings file, where the next
 * panel reads it, and then lay the panel out again. Teardown cuts the timer and the listeners
 * first, then drops the areas, then detaches the looks.
 */
#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "sampler/editor/chords/ChordsArea.h"
#include "sampler/editor/drops/DropsArea.h"
#include "sampler/editor/keys/KeysArea.h"
#include "sampler/editor/kit/KitArea.h"
#include "sampler/editor/move/MoveArea.h"
#include "sampler/editor/presets/PresetArea.h"
#include "sampler/editor/record/RecordArea.h"
#include "sampler/editor/sound/SoundArea.h"
#include "sampler/editor/steps/StepsArea.h"

#include "sampler/editor/chords/ChordsPage.h"
#include "sampler/editor/drops/DropArea.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/editor/record/OutputsRoom.h"
#include "sampler/editor/sound/SoundPage.h"
#include "sampler/editor/steps/StepsView.h"

#include "framework/undo/History.h"
#include "sampler/dsp/LiveService.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/widgets/WordRow.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/TembrixProcessor.h"
#include "uikit/Choice.h"
#include "uikit/Pill.h"
#include "uikit/Seg.h"
#include "uikit/ShapeButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
namespace
{
// The strings go into the component's property set, so a component of a class without a hint field
// can carry a hint too.
void setHint (juce::Component& c, const juce::String& name, const juce::String& text)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", text);
}

uikit::Button& makeButton (juce::OwnedArray<uikit::Button>& into, const juce::String& caption, const juce::String& hint)
{
    // The array owns the button and stores a pointer to it, so the returned reference stays good
    // when later buttons make the array grow.
    auto* b = into.add (new uikit::Button (caption));
    b->hint = hint;
    b->fontHeight = 9.5f;
    return *b;
}

/** A settings flag stored as text is off exactly when it is "0"; an unset one is on. */
bool settingOn (const char* key) { return kits::getSetting (key) != "0"; }
} // namespace

// Static, because the constructor passes the result to the base class before any member of the
// panel exists.
juce::StringArray TembrixPanel::credits()
{
    // The stretcher the build links; the family's own lines (JUCE, the fonts) follow on the card.
    return { "Rubber Band Library: Breakfast Quay and Particular Programs Ltd, GNU General Public License" };
}

// The order of the body matters. Rooms, navigation and display band must exist before the dark
// mode and all-controls calls, which lay the panel out, and before the areas, which replace rooms
// by name. The MIDI-learn overlay comes after the areas, when their controls are in place.
TembrixPanel::TembrixPanel (TembrixProcessor& p)
    : uikit::Shell ({ "tembrix", "Tembrix", kitui::accentFor (true), credits(), panelHeight, 106 },
                  { p.parameters(), "bypass", p.history(), p.darkMode() }),
      processorRef (p),
      processorServices (p),
      controls (p)
{
    // The light set's accent differs from the dark one's: the shell's palette is replaced here.
    darkSwitch.onChange = [this] (bool dark) { setDarkMode (dark); };
    power.getProperties().set ("paramId", "bypass"); // the host's own mapping finds bypass under it
    // The two flags are read straight into their fields: setFollow and setAutoZoom would write the
    // same values back to the settings file and lay out a panel that has no rooms yet.
    followPlayed = settingOn ("follow");
    autoZoom = settingOn ("autoZoom");

    // Rooms become children before the buttons do, so the frame's controls lie in front of them.
    buildRooms();
    buildNavigation();
    buildDisplayBand();
    setDarkMode (processorRef.darkMode().load());
    // Passing the stored value through the setter leaves the kit state as it was but gives the
    // button its matching light and caption.
    setAllControls (processorRef.kitState().window().allControls());

    // Decided once, here: sounds added later do not clear the flag by themselves, setHomeListShown
    // does.
    homeShown = processorRef.editing().list().size() == 0;
    setSize (designWidth, panelHeight);
    // No area has set the preset hooks yet, so this first call fills the pill with the frame's own
    // texts.
    updatePresetName();
    resized();
    // Each area finds the parts of the areas made before it here; a part of a later one only
    // when it is used.
    const auto keys = adoptKeysArea (*this);
    // The parts are held as safe pointers, which turn null by themselves when a room takes its
    // component down with it.
    parts.strip = &keys.strip;
    parts.wave = &keys.wave;
    parts.dropArea = &adoptBrowseArea (*this);
    // The keys and browse areas were adopted before this line, so a kit call made while they were
    // being built finds a null pointer and does nothing.
    kit = std::make_unique<KitArea> (*this);
    parts.sound = &adoptSoundArea (*this);
    adoptMoveArea (*this);
    drops = std::make_unique<DropsArea> (*this);
    parts.chords = &adoptChordsArea (*this);
    parts.outputs = &adoptRecordArea (*this);
    adoptPresetArea (*this);
    parts.steps = &adoptStepsArea (*this);

    // The second argument asks for the events of nested children as well; without it an alt-click
    // on a knob inside a room would not be heard.
    addMouseListener (&altReset, true);
    processorRef.editing().selection().addListener (&pickWatch);
    midiLearn = uikit::MidiLearnUI::create (*this, processorRef, processorRef.midiLearner());
    // The handler is looked up at each right click, not captured, so an area may set or replace it
    // at any time. With none set the answer is false and the click stays with the overlay.
    midiLearn->onRightClick = [this] (juce::Component* c) { return handlesRightClick != nullptr && handlesRightClick (c); };
}

TembrixPanel::~TembrixPanel()
{
    // The timer stops first, so no tick runs on a panel whose areas are half gone.
    stopTimer();
    // The selection belongs to the processor, which lives on after the window; a listener left in
    // it would point into freed memory.
    processorRef.editing().selection().removeListener (&pickWatch);
    midiLearn.reset();
    removeMouseListener (&altReset);
    // The ring is filled for the live view, which is going away. The next panel turns it on again
    // when its display goes live.
    processorRef.live().outputRing().enabled.store (false);
    prompt.close();
    // Reset while the rooms still stand. From here on the frame's calls for the drops and kit
    // areas do nothing, should a room make one as it goes.
    drops.reset();
    kit.reset();
    // No component may outlive the look it points to.
    std::function<void (juce::Component&)> release = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            // This is the look in effect, which may be inherited. Clearing a child that merely
            // inherits it changes nothing, and the walk goes on into its children either way.
            auto* lf = &child->getLookAndFeel();
            if (lf == &panelLook || lf == &pillLook)
                child->setLookAndFeel (nullptr);
            release (*child);
        }
    };
    release (*this);
    // Cleared by hand so that the rooms go while every member is still alive. Left to the member
    // order, the status line, declared after the rooms, would be gone before them.
    rooms.clear();
}

// The lambda keeps its own copy of the services and asks for the sample rate whenever the view
// calls it, so a rate changed by the host is picked up.
FrameControls::FrameControls (TembrixServices p)
    : liveView (nullptr, p.live().outputRing(), [p] { return p.sampleRate(); })
{
}

//==============================================================================
WaveView* TembrixPanel::waveView() const { return parts.wave.getComponent(); }
KeyStrip* TembrixPanel::keyStrip() const { return parts.strip.getComponent(); }
SoundPage* TembrixPanel::soundPage() const { return parts.sound.getComponent(); }
DropArea* TembrixPanel::dropArea() const { return parts.dropArea.getComponent(); }
ChordsPage* TembrixPanel::chordsPage() const { return parts.chords.getComponent(); }
StepsView* TembrixPanel::stepsView() const { return parts.steps.getComponent(); }
OutputsRoom* TembrixPanel::outputsRoom() const { return parts.outputs.getComponent(); }

// The kit and drops areas' calls: each area is there from the panel's construction to its
// destruction, but the areas made before it may ask while it is not yet (or no longer) there.
void TembrixPanel::saveKit()
{
    if (kit != nullptr)
        kit->saveKit();
}

void TembrixPanel::showKitSaveDialog()
{
    if (kit != nullptr)
        kit->showSaveDialog();
}

void TembrixPanel::showKitMenu (juce::Component* anchor)
{
    if (kit != nullptr)
        kit->showMenu (anchor);
}

void TembrixPanel::showKeptLoops (juce::Component* anchor)
{
    if (kit != nullptr)
        kit->showKeptLoops (anchor);
}

void TembrixPanel::showKitMoveMenu (juce::Component* anchor)
{
    if (kit != nullptr)
        kit->showMoveMenu (anchor);
}

void TembrixPanel::pickSoundFiles()
{
    if (drops != nullptr)
        drops->picker.pickSoundFiles();
}

// False while the drops area is missing, which makes JUCE pass the panel over as a target for the
// drag. The calls below test the pointer again, as the area can go between two of them.
bool TembrixPanel::isInterestedInFileDrag (const juce::StringArray& f) { return drops != nullptr && drops->isInterestedInFileDrag (f); }
void TembrixPanel::fileDragMove (const juce::StringArray& f, int x, int y) { if (drops != nullptr) drops->fileDragMove (f, x, y); }
void TembrixPanel::fileDragExit (const juce::StringArray& f) { if (drops != nullptr) drops->fileDragExit (f); }
void TembrixPanel::filesDropped (const juce::StringArray& f, int x, int y) { if (drops != nullptr) drops->filesDropped (f, x, y); }
bool TembrixPanel::isInterestedInTextDrag (const juce::String& t) { return drops != nullptr && drops->isInterestedInTextDrag (t); }
void TembrixPanel::textDragMove (const juce::String& t, int x, int y) { if (drops != nullptr) drops->textDragMove (t, x, y); }
void TembrixPanel::textDragExit (const juce::String& t) { if (drops != nullptr) drops->textDragExit (t); }
void TembrixPanel::textDropped (const juce::String& t, int x, int y) { if (drops != nullptr) drops->textDropped (t, x, y); }

//==============================================================================
void TembrixPanel::buildRooms()
{
    // Added without being made visible. Each entry of the table gives one placeholder, and its
    // name is what adoptRoom later matches.
    for (const auto& r : roomNames())
        addChildComponent (rooms.add (new Room (r.room, r.area)));
}

Room& TembrixPanel::room (const juce::String& name) const
{
    for (auto* r : rooms)
        if (r->getName() == name)
            return *r;
    // An unknown name stops a debug build; a release build gets the first room instead. That
    // fallback needs at least one room, so buildRooms must have run.
    jassertfalse;
    return *rooms.getFirst();
}

// Takes ownership whatever the outcome. On success the room replaces the placeholder of its name
// and is laid out at once; a null pointer is turned away without being recorded.
bool TembrixPanel::adoptRoom (std::unique_ptr<Room> r)
{
    if (r == nullptr)
        return false;
    for (int i = 0; i < rooms.size(); ++i)
        if (rooms[i]->getName() == r->getName())
        {
            // Ownership passes from the unique_ptr to the array in two steps: released here, taken
            // over by the set call below, whose last argument deletes the old room.
            auto* placed = r.release();
            // The new room takes the old one's place among the children, under the frame's controls.
            const int at = getIndexOfChildComponent (rooms[i]);
            // The old room's child index has to be read before this removal, since a component
            // that is no longer a child has the index -1.
            removeChildComponent (rooms[i]);
            rooms.set (i, placed, true);
            addChildComponent (placed, at);
            resized();
            return true;
        }
    // The refused room is deleted when this function returns, so the caller must not use a
    // reference to it after a false answer.
    refused.add (r->getName());
    return false;
}

void TembrixPanel::buildNavigation()
{
    for (const auto& s : PageModel::sectionButtons())
    {
        auto& b = makeButton (controls.sectionButtons, s.caption, s.hint);
        b.getProperties().set ("tab", s.id);
        // Captured by value, because the click comes long after the loop variable has gone.
        const juce::String id (s.id);
        b.onClick = [this, id] { showPage (PageId (id)); };
        addChildComponent (b);
    }
    for (const auto& t : PageModel::tabButtons())
    {
        auto& b = makeButton (controls.tabButtons, t.caption, t.hint);
        b.framed = false; // a word on the row: the current one is underlined, the others dimmed
        b.getProperties().set ("sub", t.id);
        const juce::String id (t.id);
        b.onClick = [this, id] { showPage (PageId (id)); };
        addChildComponent (b);
    }
    // The sound area's own row of shortcuts: each caption names its page.
    for (const char* caption : { "sound", "edges", "hold", "keys", "chop", "time", "env", "filter", "voicing" })
    {
        // The caption doubles as the page id, so changing a word here also changes where the
        // button leads.
        auto& b = makeButton (controls.soundTabButtons, caption, {});
        b.fontHeight = 11.0f;
        b.framed = false;
        const juce::String id (caption);
        b.onClick = [this, id] { showPage (PageId (id)); };
        addChildComponent (b);
    }
    struct Quick
    {
        const char* caption;
        const char* hint;
    };
    for (const auto& q : { Quick { "lfo", "three LFOs: drag a dot onto a knob to make it move" },
                           Quick { "macros", "three macros, each turning what you map, with steps in time" },
                           Quick { "mix", "the kit's EQ and its 3 bands, live" },
                           Quick { "fx", "echo and room: each sound says how much it sends" },
                           Quick { "rec", "record from the side chain (or Tembrix itself) into the kit" },
                           Quick { "chords", "chords on every key, and progressions to try your sounds with" } })
    {
        auto& b = makeButton (controls.quickButtons, q.caption, q.hint);
        const juce::String caption (q.caption);
        // Goes through openQuickPage and not showPage, because "rec" is a view laid over the page
        // and has no page id of its own.
        b.onClick = [this, caption] { openQuickPage (caption); };
        addChildComponent (b);
    }

    struct Single
    {
        // A reference, so each row of the table below works on the button member itself and not on
        // a copy.
        uikit::Button& button;
        const char* hint;
        std::function<void()> click;
    };
    // The switching entries read the current state at the moment of the click and ask for its
    // opposite, so they stay right when the state was changed from elsewhere, such as by
    // backToKeys.
    for (auto& s : { Single { controls.chopButton, "cut a loop into slices, one a key, and get its MIDI", [this] { showPage (pageids::chop); } },
                     Single { controls.recButton, "record into the kit, from your mic or Tembrix itself", [this] { showRecordView (! recordOpen); } },
                     Single { controls.zoomOutButton, "see the whole sound again", [this] { if (auto* wave = waveView()) wave->resetZoom(); } },
                     Single { controls.followButton, "on: the sound you play is the one you edit", [this] { setFollow (! followPlayed); } },
                     Single { controls.autoZoomButton, "on: the wave zooms to the start and end. Off: it stays", [this] { setAutoZoom (! autoZoom); } },
                     Single { controls.stepsButton, "the step sequencer: a row a sound, in time with your song. Again: the keys",
                              [this] { showStepsView (! stepsOpen); } },
                     Single { controls.allControlsButton, "every control, in tabs. Click again for just the main ones",
                              [this] { setAllControls (! processorRef.kitState().window().allControls()); } },
                     Single { controls.kitEqButton, "the whole kit's EQ: MIX & FX, EQ", [this] { showPage (pageids::eq); } },
                     Single { controls.kitSqueezeButton, "the whole kit's compressor: MIX & FX, 3 BANDS", [this] { showPage (pageids::bands); } } })
    {
        s.button.hint = s.hint;
        s.button.fontHeight = 9.5f;
        // Copied into the button, as the table lasts no longer than the loop.
        s.button.onClick = s.click;
        addChildComponent (s.button);
    }
    // The two links to the kit's own pages are words on the tab row, underlined, without a box.
    for (auto* b : { &controls.kitEqButton, &controls.kitSqueezeButton })
    {
        panelui::markWordButton (*b);
        b->framed = false;
    }
    // The buttons of the table were all added hidden; this one is shown without waiting for a
    // layout.
    controls.chopButton.setVisible (true);
    setHint (controls.keysButton, "the keys", "back to the keys and the wave (out of chop, steps and rec)");
    controls.keysButton.onClick = [this] { backToKeys(); };
    addAndMakeVisible (controls.keysButton);
}

void TembrixPanel::buildDisplayBand()
{
    setHint (controls.seeIt, "see it", "the sound, live, in place of the wave. Click again for the wave");
    controls.seeIt.hint = "the sound, live, in place of the wave. Click again for the wave";
    addAndMakeVisible (controls.seeIt);
    setHint (controls.pupFace, "the pup", "turn the wave into the pup: it hops on every note");
    controls.pupFace.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (controls.pupFace);
    controls.pup.product = mascot::View::sampler;
    addChildComponent (controls.pup);
    controls.liveView.mode = live::View::Waterfall;
    controls.liveView.title = "THE SOUND'S FREQUENCIES AS THEY MOVE, LIVE";
    // The spectrum and the flowing picture get the same limits, 30 Hz to 16 kHz, so a frequency
    // range means the same in both.
    controls.liveView.spectrumLowHz = controls.liveView.flowLowHz = 30.0;
    controls.liveView.spectrumHighHz = controls.liveView.flowHighHz = 16000.0;
    addChildComponent (controls.liveView);

    controls.display.liveCaption = "the wave";
    controls.display.fillWhenLit = true;
    controls.display.onChange = [this] (bool opened) {
        // Follows live() and not the argument, so the audio side fills the ring just while the
        // live view reads it and not when the display opens on something else.
        processorRef.live().outputRing().enabled.store (controls.display.live());
        // Clears what was drawn the last time, so old traces do not mix with the sound of now.
        if (opened)
            controls.liveView.clearTraces();
        resized();
        repaint();
    };
}

//==============================================================================
void TembrixPanel::showStatus (const juce::String& text, int durationMs)
{
    status.show (text, durationMs, juce::Time::getMillisecondCounter());
    repaint (hintBox);
}

uikit::Hint TembrixPanel::shownHint() const
{
    // The order sets who wins the one hint line: an open preset overlay with a hint of its own,
    // then a status message, then the shell's hint. A status shown while the overlay has the line
    // is therefore not seen there.
    if (presetsOpen && presetHooks.hint)
        return presetHooks.hint();
    if (status.isShowing())
        return { "tembrix", {}, status.text() };
    return uikit::Shell::shownHint();
}

void TembrixPanel::promptForName (const juce::String& title, const juce::String& message, const juce::String& button,
                                  const juce::String& initialName, std::function<void (const juce::String&)> onOk,
                                  const juce::StringArray* folders, const juce::String& folder)
{
    presetbrowser::PromptRequest request;
    request.title = title;
    request.message = message;
    request.button = button;
    request.cancel = "Cancel";
    request.initialName = initialName;
    // Without a folder list the prompt has no picker and the folder argument is ignored.
    if (folders != nullptr)
    {
        request.folderPicker = true;
        request.folders = *folders;
        request.folder = folder;
    }
    prompt.ask (request, std::move (onOk));
}

//==============================================================================
juce::Colour TembrixPanel::onColour() const { return kitui::onColour (look.palette); }

void TembrixPanel::setDarkMode (bool dark)
{
    // Stored first, so the host's saved state and the next panel get the choice; the constructor
    // reads it back from here.
    processorRef.darkMode().store (dark);
    darkSwitch.dark = dark;
    look.setPalette (kitui::makePlainPalette (dark));
    pillLook.setPalette (kitui::makePlainPalette (dark));
    // This look alone gets the panel palette; the general look and the pill look share the plain
    // one.
    panelLook.setPalette (kitui::makePanelPalette (dark));
    applyPlainLook (*this);
    resized();
    // Sent after the three palettes are in place, so components that take colours from their look
    // when told of a change pick up the new ones.
    sendLookAndFeelChange();
    repaint();
    // There is no parent yet when the constructor calls this.
    if (auto* parent = getParentComponent())
        parent->repaint();
}

// Walks the tree below parent, as it stands at the time of the call: controls added later keep
// their inherited look until it is run again.
void TembrixPanel::applyPlainLook (juce::Component& parent)
{
    for (auto* c : parent.getChildren())
    {
        // Every pill is a word with its dot, whatever it asks for.
        if (dynamic_cast<uikit::Pill*> (c) != nullptr)
        {
            if (&c->getLookAndFeel() != &pillLook)
                c->setLookAndFeel (&pillLook);
            // Ends the walk at the pill, so whatever lies inside it takes the pill's look by
            // inheritance.
            continue;
        }
        const bool switchLike = dynamic_cast<juce::Button*> (c) != nullptr || dynamic_cast<uikit::Button*> (c) != nullptr
                                || dynamic_cast<uikit::Seg*> (c) != nullptr || dynamic_cast<uikit::Choice*> (c) != nullptr
                                || dynamic_cast<uikit::ShapeButton*> (c) != nullptr || dynamic_cast<uikit::Power*> (c) != nullptr
                                || dynamic_cast<uikit::ModeSwitch*> (c) != nullptr;
        // A property that was not set converts to false, so a switch keeps the ordinary look
        // unless it asks for the plain one; its children are then visited like any others.
        if (switchLike && (bool) c->getProperties()["plainLook"])
        {
            if (&c->getLookAndFeel() != &panelLook)
                c->setLookAndFeel (&panelLook);
            continue;
        }
        applyPlainLook (*c);
    }
}

void TembrixPanel::setAllControls (bool on)
{
    processorRef.kitState().window().setAllControls (on);
    controls.allControlsButton.on = on;
    // The caption names what the next click brings, not the present state: with every control
    // shown it reads "main controls".
    controls.allControlsButton.caption = on ? "main controls" : "all controls";
    controls.allControlsButton.repaint();
    resized();
    repaint();
}

void TembrixPanel::setFollow (bool on)
{
    followPlayed = on;
    // Written as text because settingOn treats "0" alone as off; a setting never stored therefore
    // starts as on.
    kits::setSetting ("follow", on ? "1" : "0");
    resized();
}

void TembrixPanel::setAutoZoom (bool on)
{
    autoZoom = on;
    kits::setSetting ("autoZoom", on ? "1" : "0");
    resized();
}

void TembrixPanel::updatePresetName()
{
    // Once the preset area has set its hook it writes the pill's texts itself. The path is noted
    // before the call, so the frame's record is already current when the hook runs.
    if (presetHooks.nameChanged)
    {
        shownPresetPath = processorRef.presets().name();
        presetHooks.nameChanged();
        return;
    }
    shownPresetPath = processorRef.presets().name();
    // Keeps what follows the last slash: "Drums/Warm" shows as "Warm", and a name without a slash
    // is shown whole.
    presetPill.title = shownPresetPath.fromLastOccurrenceOf ("/", false, false);
    presetPill.subtitle = lastEdited ? "edited" : "";
    presetPill.lit = presetsOpen;
    presetPill.repaint();
}
} // namespace qv::sampler
