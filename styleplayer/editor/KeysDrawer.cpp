/*
 * Runs a drawer of piano keys that collects the chords played, records a take, suggests a key and
 * writes MIDI files to drag out. The chord player owns the caught chords and the take; the pills
 * hold only an index and a label, so they must be refreshed when the list changes. The base
 * drawer's timer calls tick(), which polls the player and compares stamps and version counts to
 * find what to redraw. analyseChords() works out the chord names and the suggested key from the
 * take or the caught chords, and does so again only when a hash of its inputs changes.
 */
#include "styleplayer/editor/KeysDrawer.h"

#include "chords/KeyFinding.h"
#include "chords/player/MidiFiles.h"
#include "chords/ui/DragFiles.h"
#include "chords/Naming.h"
#include "chords/Theory.h"
#include "chords/Vocabulary.h"
#include "platform/Folders.h"
#include "styleplayer/editor/ChordText.h"
#include "styleplayer/processor/OvlanderMidiFiles.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::styleplayer
{
namespace
{
// These values index both rawIds and the raw array, so the order here and in rawIds must match,
// and the constructor's loop count must follow their number.
enum Raw
{
    chordmode,
    chordkey,
    chordscale,
    basssplit,
    transpose
};
const char* const rawIds[] = { "chordmode", "chordkey", "chordscale", "basssplit", "transpose" };

void setHint (juce::Component& c, const juce::String& name, const juce::String& text)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", text);
}

/** A parameter set to a plain value as one host gesture. */
void setPlain (juce::AudioProcessorValueTreeState& state, const char* id, float value)
{
    if (auto* p = state.getParameter (id))
    {
        p->beginChangeGesture();
        // The value is snapped to a legal step in plain units first and scaled afterwards, because
        // setValueNotifyingHost takes 0..1.
        p->setValueNotifyingHost (p->convertTo0to1 (p->getNormalisableRange().snapToLegalValue (value)));
        p->endChangeGesture();
    }
}

// One step of a running hash: each result is fed into the next call, so order matters as well as
// content. The multiplication wraps, which is well defined for unsigned numbers.
juce::uint64 mix (juce::uint64 h, juce::uint64 v) noexcept
{
    return (h ^ v) * 0x100000001B3ull;
}
} // namespace

uikit::KeysDrawer::Settings KeysDrawer::settingsFor (KeysDrawer& drawer)
{
    // The hooks run from the drawer's timer, paint and mouse calls, after construction.
    Settings s;
    s.strip = strip;
    s.designHeight = designHeight;
    s.titleRow = false;
    // Keys light by what the chord player sounds, not by which keys are held, so the notes a chord
    // mode adds show too.
    s.isSounding = [&drawer] (int note) { return drawer.processor.chordPlayer().isSounding (note); };
    s.onTick = [&drawer] (bool keysChanged) { drawer.tick (keysChanged); };
    s.paintAbove = [&drawer] (juce::Graphics& g) { drawer.paintAbove (g); };
    s.paintKeyMarks = [&drawer] (juce::Graphics& g, int note, juce::Rectangle<float> body, bool lit) {
        drawer.paintKeyMarks (g, note, body, lit);
    };
    // The key button is a painted area and not a component, so its clicks arrive here as clicks
    // beside the keys.
    s.onClickOffKeys = [&drawer] (const juce::MouseEvent& e) {
        if (drawer.keyButtonArea.contains (e.getPosition()) && drawer.suggestedKey >= 0)
            drawer.applySuggestedKey();
    };
    return s;
}

// settingsFor runs before the base class and the members exist. It may bind the reference into the
// hooks but must not read a member of the drawer.
KeysDrawer::KeysDrawer (OvlanderProcessor& p)
    : uikit::KeysDrawer (p.keyboardState(), settingsFor (*this)), processor (p), dragRoot (platform::tempFolder())
{
    // The value pointers are fetched once, so param() can read them on each tick without a lookup
    // by name.
    for (int i = 0; i < 5; ++i)
        raw[i] = p.parameters().getRawParameterValue (rawIds[i]);
    sounding.reserve (128);

    for (auto* b : { &catchButton, &clearButton })
        b->fontHeight = 9.5f;
    catchButton.hint = "on: every chord you play is kept here, to drag onto a track";
    setHint (catchButton, "catch chords", catchButton.hint);
    setHint (clearButton, "clear", "forget the chords caught");
    catchButton.onClick = [this] { setCatching (! processor.chordPlayer().catching); };
    clearButton.onClick = [this] { clearCaught(); };
    addAndMakeVisible (catchButton);
    addAndMakeVisible (clearButton);

    // A pill is tied to a position and not to a chord: pill i stands for whatever chord is at
    // place i when it is pressed or dragged. The pills start hidden, and refreshPills() shows as
    // many as there are chords.
    for (int i = 0; i < 8; ++i)
    {
        auto* pill = chordPills.add (new ChordPill());
        setHint (*pill, "chord", "click to hear it. Drag it onto a track: a bar of midi");
        pill->onPress = [this, i] (bool down) { auditionPill (i, down); };
        pill->makeDragFile = [this, i] { return writeChordsMidiFile (i); };
        addChildComponent (pill);
    }

    recButton.fontHeight = 9.5f;
    setHint (recButton, "take", "records what you play (or the daw plays in), as played. Stop, then drag it");
    recButton.onClick = [this] { recClicked(); };
    addAndMakeVisible (recButton);
    quantizeButton.fontHeight = 9.5f;
    setHint (quantizeButton, "quantize", "the take locked to 16ths, 32nds, 8ths, or as played");
    quantizeButton.onClick = [this] { quantizeClicked(); };
    addAndMakeVisible (quantizeButton);

    takePill.dragStyle = true;
    setHint (takePill, "drag take", "drag it onto a track: the chords as you played them, timing and all");
    takePill.makeDragFile = [this] { return writeTakeMidiFile(); };
    addChildComponent (takePill);

    dragAllPill.label = "drag all";
    dragAllPill.dragStyle = true;
    setHint (dragAllPill, "drag all", "drag every chord onto a track, a bar each");
    // An index of -1 asks for the whole list.
    dragAllPill.makeDragFile = [this] { return writeChordsMidiFile (-1); };
    addChildComponent (dragAllPill);

    // Sets captions, visibility and the analysis from the player's present state, so a drawer
    // opened over chords caught earlier is right before its first tick.
    refreshPills();
    refreshTakeControls();
}

KeysDrawer::~KeysDrawer()
{
    // The timer goes first, since its hooks reach into members that are about to be destroyed.
    // Then the notes of a pill still pressed are released; the keyboard state belongs to the
    // processor and would go on holding them.
    stopTimer();
    for (const int n : pillAudition)
        processor.keyboardState().noteOff (1, n, 0.0f);
}

int KeysDrawer::param (int which) const noexcept
{
    // A parameter that wasn't found reads as 0.
    return raw[which] != nullptr ? (int) raw[which]->load() : 0;
}

void KeysDrawer::resized()
{
    catchButton.setBounds (36, 14, 160, 30);
    // The eight pills step by 85, so the last runs from 805 to 884 and clears the drag button at
    // 898.
    for (int i = 0; i < chordPills.size(); ++i)
        chordPills[i]->setBounds (210 + 85 * i, 14, 79, 30);
    dragAllPill.setBounds (898, 14, 90, 30);
    clearButton.setBounds (994, 14, 90, 30);
    recButton.setBounds (36, 56, 160, 30);
    quantizeButton.setBounds (210, 56, 96, 30);
    takePill.setBounds (316, 56, 230, 30);
}

//==============================================================================
void KeysDrawer::setCatching (bool on)
{
    // The player's flag is what counts and the button only mirrors it; refreshPills() compares the
    // two again in case the flag was changed elsewhere.
    processor.chordPlayer().catching = on;
    catchButton.on = catchButton.filled = on;
    catchButton.repaint();
    repaint();
}

void KeysDrawer::clearCaught()
{
    auto& caught = processor.chordPlayer().catchList.caught;
    // With a pill selected only that chord goes, otherwise the whole list. The clear button's
    // caption, set in refreshPills(), tells the user which of the two will happen.
    if (selectedPill >= 0 && selectedPill < (int) caught.size())
        caught.erase (caught.begin() + selectedPill);
    else
        processor.chordPlayer().catchList.reset();
    // The list changed under the catcher's own count: the version moves, so nothing that was
    // worked out from the old list stays.
    ++processor.chordPlayer().catchChanges;
    // Dropped before the refresh, or the chord that slides into the erased place would show as
    // selected.
    selectedPill = -1;
    refreshPills();
    analyseChords();
    repaint();
}

void KeysDrawer::refreshPills()
{
    const auto& caught = processor.chordPlayer().catchList.caught;
    const int count = (int) caught.size();
    const int shift = text::transposeSemitones ((float) param (transpose));
    // The caught notes are named at sounding pitch, so the key root has the transpose added.
    const int keyRoot = param (chordkey) + shift;
    for (int i = 0; i < chordPills.size(); ++i)
    {
        auto* pill = chordPills[i];
        const bool visible = i < count;
        pill->setVisible (visible);
        pill->selected = visible && i == selectedPill;
        if (visible)
        {
            const auto name = text::spellChordForKey (chords::nameNotes (caught[(size_t) i]), param (chordmode), keyRoot);
            const auto degree = chords::degreeName (name, keyRoot, param (chordscale));
            pill->label = degree.isEmpty() ? name : name + "  " + degree;
            pill->repaint();
        }
    }
    // A selection past the end of the list is dropped before the clear button's caption is chosen
    // from it.
    if (selectedPill >= count)
        selectedPill = -1;
    const juce::String clearText = selectedPill < 0 ? "clear all" : "clear";
    if (clearButton.caption != clearText)
    {
        clearButton.caption = clearText;
        clearButton.getProperties().set ("hint", selectedPill < 0 ? "forget every chord caught. Click one first to clear just that"
                                                                  : "forget the chord you picked");
        clearButton.repaint();
    }
    // Dragging all makes sense from two chords on; a single one has its own pill.
    dragAllPill.setVisible (count > 1);
    clearButton.setVisible (count > 0);
    const bool catching = processor.chordPlayer().catching;
    if (catchButton.on != catching)
    {
        catchButton.on = catchButton.filled = catching;
        catchButton.repaint();
    }
}

//==============================================================================
juce::uint64 KeysDrawer::analysisInputs() const noexcept
{
    // Every input that the chips and the suggestion come from, by content: a list that keeps its
    // length while its chords change (a ninth chord pushing out the oldest, a clear and a new
    // catch) still gives a new stamp.
    const auto& player = processor.chordPlayer();
    juce::uint64 h = 0xCBF29CE484222325ull;
    h = mix (h, (juce::uint64) player.recording.load());
    h = mix (h, (juce::uint64) processor.takeGrid().load());
    h = mix (h, (juce::uint64) player.catchChanges);
    for (const auto& chord : player.catchList.caught)
    {
        // Marks where a chord starts, so {60, 64} {67} and {60} {64, 67} hash differently. Notes
        // are raised by 1000 to keep them apart from the marker's 255.
        h = mix (h, 0xFFull);
        for (const int n : chord)
            h = mix (h, (juce::uint64) (n + 1000));
    }
    for (const auto& n : player.take.notes)
    {
        h = mix (h, (juce::uint64) n.note);
        // Times are hashed as whole 960ths of a beat: 1.5 becomes 1440. Differences that round
        // away don't cause a new analysis.
        h = mix (h, (juce::uint64) std::llround (n.start * 960.0));
        h = mix (h, (juce::uint64) std::llround (n.end * 960.0));
    }
    return h | 1; // never the unset stamp 0
}

void KeysDrawer::analyseChords()
{
    // This is called on each tick by way of refreshTakeControls(), so the early return is what
    // keeps an unchanged drawer cheap.
    const auto stamp = analysisInputs();
    if (stamp == analysisStamp)
        return;
    analysisStamp = stamp;
    keyChips.clearQuick();
    keyChipDegrees.clearQuick();
    suggestedKey = -1;

    std::vector<std::vector<int>> chordsToName;
    const auto& player = processor.chordPlayer();
    // A finished take comes before the caught chords. While recording it is left out, and the
    // caught chords are used.
    if (! player.recording.load() && ! player.take.notes.empty())
    {
        for (const auto& step : stepsFromTimedNotes (processor.quantizedTakeNotes(), 0, nullptr))
        {
            // A single note is not a chord and would get a chip of its own.
            if (step.notes.size() < 2)
                continue;
            std::vector<int> notes;
            // Raised by 60 for naming, so a step of 0 4 7 is named from 60 64 67.
            for (const int n : step.notes)
                notes.push_back (n + 60);
            chordsToName.push_back (std::move (notes));
        }
    }
    if (chordsToName.empty())
        chordsToName = player.catchList.caught;
    // The old chips and suggestion were cleared above, so a repaint is still needed to take them
    // off the screen.
    if (chordsToName.empty())
    {
        repaint();
        return;
    }
    int root = -1, scale = 0;
    // Without a clear key suggestedKey stays -1, which hides the offer from applySuggestedKey()
    // and the click hook; the chords are still named below.
    if (chords::keyOfChords (chordsToName, root, scale))
    {
        suggestedKey = root;
        suggestedScale = scale;
    }
    for (const auto& chord : chordsToName)
    {
        const auto name = chords::spellForKey (chords::nameNotes (chord), suggestedKey);
        keyChips.add (name);
        keyChipDegrees.add (chords::degreeName (name, suggestedKey, suggestedScale));
    }
    repaint();
}

juce::String KeysDrawer::suggestedKeyName() const
{
    if (suggestedKey < 0)
        return {};
    return chords::spellForKey (text::flatName (suggestedKey), suggestedKey).toUpperCase()
           + (suggestedScale == 1 ? " MINOR" : " MAJOR");
}

void KeysDrawer::applySuggestedKey()
{
    if (suggestedKey < 0)
        return;
    const int t = juce::jlimit (0, 24, param (transpose));
    // Takes the transpose out, so the key heard is the one suggested: C (0) with transpose at 15,
    // a shift of +3, gives 0 - 15 + 12 = -3, which wraps to 9.
    setPlain (processor.parameters(), "chordkey", (float) chords::pitchClass (suggestedKey - t + 12));
    setPlain (processor.parameters(), "chordscale", (float) suggestedScale);
    // The labels depend on the key just set, so they are redone now instead of waiting for the
    // next tick to notice.
    refreshPills();
    repaint();
}

//==============================================================================
void KeysDrawer::tick (bool changed)
{
    // Rebuilt in rising note order from the keys the base drawer shows as lit.
    sounding.clear();
    for (size_t n = 0; n < shown.size(); ++n)
        if (shown[n])
            sounding.push_back ((int) n);

    refreshTakeControls();

    const int shift = text::transposeSemitones ((float) param (transpose));
    // The settings packed into one number. The shift plus 32 lies in 20..44, positive and below
    // the factor of 64, so it can't run into the fields above it.
    const juce::int64 stamp = (((((juce::int64) param (chordmode) * 64 + param (chordkey)) * 64 + param (chordscale)) * 64
                                + param (basssplit)) * 64) + shift + 32;
    if (stamp != chordStamp)
    {
        chordStamp = stamp;
        refreshPills();
        repaint();
    }

    if (changed)
    {
        // On release the names are left alone, so the last chord stays readable.
        if (! sounding.empty())
        {
            heldChordName = text::spellChordForKey (chords::nameNotes (sounding), param (chordmode), param (chordkey) + shift);
            if (shift == 0)
            {
                playedChordName.clear();
            }
            else
            {
                // The shift is taken out to name the keys as pressed: sounding 65 69 72 with a
                // shift of +5 becomes 60 64 67.
                auto played = sounding;
                for (auto& n : played)
                    n -= shift;
                playedChordName = chords::nameNotes (played);
            }
        }
    }

    // Polling comes before the comparison, so a chord that was just caught shows up in this same
    // tick. clearCaught() raises the same count, so a clear is followed by one more refresh here.
    processor.chordPlayer().pollCatchers();
    if (processor.chordPlayer().catchChanges != seenCatchVersion)
    {
        seenCatchVersion = processor.chordPlayer().catchChanges;
        refreshPills();
        analyseChords();
    }
}

//==============================================================================
void KeysDrawer::auditionPill (int index, bool down)
{
    auto& player = processor.chordPlayer();
    if (index < 0 || index >= (int) player.catchList.caught.size())
        return;
    // Only the press selects; the release must not change the selection.
    if (down)
    {
        selectedPill = index;
        refreshPills();
    }
    // Releases the notes that were started, from the stored copy and not from the list, which may
    // have changed since the press. A second press also ends the first chord this way.
    for (const int n : pillAudition)
        processor.keyboardState().noteOff (1, n, 0.0f);
    pillAudition.clear();
    if (down)
    {
        pillAudition = player.catchList.caught[(size_t) index];
        // Set before the notes are sent, so the player already has the list when they reach it.
        player.ignoreNotes = pillAudition;
        for (const int n : pillAudition)
            processor.keyboardState().noteOn (1, n, pillVelocity);
    }
}

juce::File KeysDrawer::dragFolder() const
{
    auto folder = dragRoot.getChildFile (folderName);
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

bool KeysDrawer::writeMidi (const juce::MidiFile& midi, const juce::File& file)
{
    // Written beside the file and then moved over it: the host never gets a partial file.
    const bool ok = chords::ui::writeMidiFile (midi, file);
    if (! ok && onProblem)
        onProblem ("couldn't write the midi file to drag");
    return ok;
}

// Returns the path of the written file, or an empty string when there is no such chord, the path
// falls outside the folder or the write fails.
juce::String KeysDrawer::writeChordsMidiFile (int index)
{
    const auto& caught = processor.chordPlayer().catchList.caught;
    std::vector<std::vector<int>> list;
    if (index >= 0)
    {
        if (index < (int) caught.size())
            list.push_back (caught[(size_t) index]);
    }
    else
    {
        list = caught;
    }
    if (list.empty())
        return {};

    juce::StringArray names;
    for (const auto& chord : list)
        names.add (chords::nameNotes (chord));
    // The file is named after its chords; a title over 60 characters is replaced by the plain one
    // to keep the file name short.
    auto title = names.joinIntoString ("  ");
    if (title.length() > 60)
        title = "Ovlander chords";

    const auto folder = dragFolder();
    const auto fileName = chords::ui::dragFileName (title, "Ovlander chords");
    const auto file = folder.getChildFile (fileName + ".mid");
    // The name is built from chord text, so the result must be shown to lie inside the drag folder
    // before the next step deletes what is there.
    if (! file.isAChildOf (folder))
        return {};
    // An earlier drag of the same chords leaves a file of this name. A folder in its place is
    // removed with its contents.
    if (file.exists())
        file.isDirectory() ? file.deleteRecursively() : file.deleteFile();
    if (! writeMidi (chords::chordsToMidiFile (list, processor.chordPlayer().tempo.load(), names.joinIntoString (" ")), file))
        return {};
    return file.getFullPathName();
}

juce::String KeysDrawer::writeTakeMidiFile()
{
    const auto& player = processor.chordPlayer();
    // A take still being recorded isn't written; its notes are still changing.
    if (player.recording.load() || player.take.notes.empty())
        return {};
    // The name is fixed, so each dragged take replaces the file of the one before.
    const auto file = dragFolder().getChildFile ("Ovlander take.mid");
    if (file.exists())
        file.isDirectory() ? file.deleteRecursively() : file.deleteFile();
    if (! writeMidi (processor.takeToMidiFile(), file))
        return {};
    return file.getFullPathName();
}

//==============================================================================
void KeysDrawer::recClicked()
{
    if (processor.chordPlayer().recording.load())
        processor.stopTake();
    else
        processor.startTake();
    refreshTakeControls();
    repaint();
}

void KeysDrawer::quantizeClicked()
{
    // The entry at the present grid is the next one: 0 (off) to 1 (16ths), to 3 (32nds), to 2
    // (8ths) and back to 0. The clamp keeps a stray value inside the table.
    static constexpr int next[] = { 1, 3, 0, 2 };
    processor.takeGrid().store (next[juce::jlimit (0, 3, processor.takeGrid().load())]);
    // The grid is part of the analysis hash, so this also names the take's chords again on the new
    // grid.
    refreshTakeControls();
}

void KeysDrawer::refreshTakeControls()
{
    analyseChords();
    const auto& player = processor.chordPlayer();
    const bool recording = player.recording.load();

    const char* recText = recording ? "stop take" : "rec take";
    // Captions are compared before they are set, so a tick with nothing new repaints nothing.
    if (recButton.caption != recText || recButton.on != recording)
    {
        recButton.caption = recText;
        recButton.on = recButton.filled = recording;
        recButton.colour = recording ? juce::Colour (0xFFE2574C) : juce::Colour();
        recButton.repaint();
    }
    const int grid = processor.takeGrid().load();
    const char* gridText = grid == 1 ? "q: 16ths" : grid == 2 ? "q: 8ths" : grid == 3 ? "q: 32nds" : "q: off";
    if (quantizeButton.caption != gridText || quantizeButton.on != (grid > 0))
    {
        quantizeButton.caption = gridText;
        quantizeButton.on = grid > 0;
        quantizeButton.repaint();
    }

    const auto& take = player.take;
    const bool canDrag = ! recording && ! take.notes.empty();
    juce::String label;
    if (canDrag)
    {
        double last = 0.0;
        // A note with no end above 0 counts by its start. The maximum is taken over all notes,
        // since the last one to start need not be the last to end.
        for (const auto& n : take.notes)
            last = std::max (last, n.end > 0.0 ? n.end : n.start);
        const double first = take.startTime();
        // At least 1, which keeps the divisions below from dividing by zero.
        const double bpb = std::max (1, take.beatsPerBar);
        // Counts started bars: from beat 4 to beat 12 in 4/4 is 2. The small subtraction keeps a
        // rounding error, such as 2.0000001, from making it 3, and a very short take still counts
        // as 1.
        const int bars = std::max (1, (int) std::ceil ((last - first) / bpb - 1e-6));
        label << "drag take: " << bars << (bars == 1 ? " bar" : " bars");
        if (take.synced)
            label << " from " << ((int) std::floor (first / bpb) + 1);
    }
    else if (recording)
    {
        label << (int) take.notes.size() << " notes";
    }
    takePill.dragStyle = canDrag;
    if (label != takePill.label || takePill.isVisible() != (recording || canDrag))
    {
        takePill.label = label;
        takePill.setVisible (recording || canDrag);
        // While recording, the pill is visible as a note counter but disabled; it can be dragged
        // once the take has stopped with notes in it.
        takePill.setEnabled (canDrag);
        takePill.repaint();
    }
}
} // namespace qv::styleplayer
