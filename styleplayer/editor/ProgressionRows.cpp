// The progressions on the shared library page: rows, menus, the column, hearing them, deleting.

#include "styleplayer/editor/ProgressionRows.h"

#include "styleplayer/editor/ChordText.h"
#include "styleplayer/editor/PanelHints.h"
#include "styleplayer/processor/OvlanderProgressions.h"

#include "chords/Library.h"
#include "platform/Folders.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <algorithm>

namespace qv::styleplayer
{
namespace
{
using chords::prog::Progression;

// Pairs a source word found in Progression::source with the text shown for it. folderRows walks
// the table to build the rows under "yours", and progressionKindLabel uses it to name a row's
// kind.
struct Kind
{
    // Compared as is with Progression::source, and also the tail of the folder key ("p:y:" + kind)
    // that rows() cuts off again. Changing a word here leaves progressions that carry the old one
    // labelled "yours" and without a kind row.
    const char* kind;
    const char* label;
    bool always; // its folder row shows with no progression of the kind too
};
// The order here is the order of the rows in the folder column. With an empty library "midi" still
// shows with 0, while "takes", "caught" and "edited" wait for their first progression.
constexpr Kind kinds[] = { { "midi", "midi", true }, { "take", "takes", false }, { "caught", "caught", false }, { "edit", "edited", false } };

// The number is joined straight to the word, so callers pass the words with a leading space:
// counted (1, " preset", " presets") gives "1 preset", and 0 takes the plural.
juce::String counted (int n, const char* one, const char* many) { return juce::String (n) + (n == 1 ? one : many); }
} // namespace

// A linear look through the table. An empty source, or one the table lacks, comes back as "yours",
// so a caller has a label to draw in any case.
juce::String progressionKindLabel (const juce::String& kind)
{
    for (const auto& k : kinds)
        if (kind == k.kind)
            return k.label;
    return "yours";
}

// Stores references and nothing else, so all five objects must outlive this one. The buttons and
// the page's callbacks are hooked up separately, in addButtons and attach.
ProgressionRows::ProgressionRows (PanelFrame& f, OvlanderProcessor& p, presetbrowser::PresetPage& page, ProgressionLibrary& library,
                                  ProgressionImports& importer)
    : frame (f), processor (p), libraryPage (page), progressionLib (library), imports (importer)
{
}

void ProgressionRows::addButtons (juce::Component& host)
{
    const HintedButton table[] = {
        { &libraryDawButton, "with daw", "on: when the DAW plays, what you hear here locks to its bars", 9.5f },
        { &importMidiButton, "import midi", "MIDI files (or a folder of them) into yours", 9.5f },
        { &libraryPlayButton, "play / stop", "hear the progression picked, or stop it", 10.5f },
        { &auditionDownButton, "audition octave", "what you hear here, up or down an octave. Nothing else moves", 9.5f },
        { &auditionUpButton, "audition octave", "what you hear here, up or down an octave. Nothing else moves", 9.5f },
        { &auditionOctaveButton, "audition octave", "what you hear here, up or down an octave. Nothing else moves", 9.5f },
    };
    for (const auto& e : table)
        addHintedButton (host, e);
    // Sits between the down and up buttons as the readout of the octave: setAuditionOctave writes
    // its caption and lights it.
    auditionOctaveButton.framed = false;
    importMidiButton.caption = "import midi chords";
    libraryPlayButton.onClick = [this] { playClicked(); };
    // octave is read at the click, not when the handler is made, so each click steps from the
    // present value. At the end of the range setAuditionOctave clamps the step away.
    auditionDownButton.onClick = [this] { setAuditionOctave (octave - 1); };
    auditionUpButton.onClick = [this] { setAuditionOctave (octave + 1); };
}

// For playback that has already ended elsewhere: it drops this page's claim on the sound without
// touching uiPlay, where stopPlay may clear it. The list is repainted because the picked row's
// label depends on hearing.
void ProgressionRows::playStopped()
{
    if (hearing)
    {
        hearing = false;
        libraryPage.list.repaint();
    }
}

// Polls values that can change without a click here. Both parts compare with what is already shown
// first, so a tick with nothing new repaints nothing.
void ProgressionRows::tickOpen()
{
    refreshPlayButton();
    // The tempo line of the progression column.
    const int tempo = juce::roundToInt (processor.chordPlayer().tempo.load());
    // The tempo is compared as the rounded number on show: going from 120.2 to 120.4 stays 120 and
    // draws nothing.
    if (libraryPage.inOtherMode() && tempo != shownTempo)
    {
        // Stored only while the progressions are listed, so a tempo changed while the presets show
        // still counts as new when the column returns.
        shownTempo = tempo;
        // The same rectangle as the "hear them" box in paintInfo; move one and the other must
        // follow.
        frame.frameComponent().repaint (836, 412, 260, 220);
    }
}

//==============================================================================
std::vector<presetbrowser::FolderRow> ProgressionRows::folderRows (bool progressionsMode) const
{
    const auto all = processor.allProgressions();
    // Counts over the one list fetched above, so the genre, folder and kind rows agree with each
    // other.
    const auto count = [&all] (const std::function<bool (const Progression&)>& pass) {
        return (int) std::count_if (all.begin(), all.end(), pass);
    };
    std::vector<presetbrowser::FolderRow> rows;
    // This row is there in both modes; while the presets are listed it is the only one returned.
    rows.push_back ({ "p:all", "progressions", 0, (int) all.size(), {} });
    if (! progressionsMode)
        return rows;
    // The key's prefix tells rows() which test to apply, and the rest is the value to match. Each
    // prefix with a value ("p:g:", "p:f:", "p:y:") is four characters long, which the substring
    // (4) calls rely on.
    for (const auto& genre : chords::prog::genreNames())
        rows.push_back ({ "p:g:" + genre, genre, 1, count ([&genre] (const Progression& p) { return p.genre == genre; }), {} });
    // The number comes from the user's own list, while rows() fills "p:y" by the genre "Yours";
    // the two match as long as user progressions carry that genre.
    rows.push_back ({ "p:y", "yours", 1, (int) processor.library().userProgressions.size(), {} });
    // Taken from the stored folder names rather than from the progressions, so an empty folder
    // still has a row to drop onto.
    for (const auto& folder : processor.library().progressionFolders)
        rows.push_back ({ "p:f:" + folder, folder, 2,
                          count ([&folder] (const Progression& p) { return p.genre == "Yours" && p.folder == folder; }), {} });
    // Kinds cut across folders: one imported MIDI progression filed in "Ballads" counts once under
    // "yours", once under "Ballads" and once under "midi". The rows below "yours" need not add up
    // to its number.
    for (const auto& kind : kinds)
    {
        const juce::String source (kind.kind);
        const int n = count ([&source] (const Progression& p) { return p.genre == "Yours" && p.source == source; });
        if (n > 0 || kind.always)
            rows.push_back ({ "p:y:" + source, kind.label, 2, n, {} });
    }
    return rows;
}

// Filters the full list by search text or by folder key, keeping the library's order. A search
// that is not blank replaces the folder test, so it finds matches outside the chosen folder too.
std::vector<presetbrowser::PresetRef> ProgressionRows::rows (const juce::String& group, const juce::String& search) const
{
    const auto all = processor.allProgressions();
    const auto needle = search.trim();
    std::vector<presetbrowser::PresetRef> rows;
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& p = all[i];
        const bool mine = p.genre == "Yours";
        const auto label = mine ? progressionKindLabel (p.source) : p.genre;
        bool pass = false;
        // The shown label is searched as well as the name and genre: "edited" finds progressions
        // whose source is "edit", and "yours" finds all of the user's through the genre.
        if (needle.isNotEmpty())
            pass = p.name.containsIgnoreCase (needle) || label.containsIgnoreCase (needle) || p.genre.containsIgnoreCase (needle);
        else if (group == "p:all")
            pass = true;
        else if (group.startsWith ("p:g:"))
            pass = p.genre == group.substring (4);
        else if (group == "p:y")
            pass = mine;
        else if (group.startsWith ("p:f:"))
            pass = mine && p.folder == group.substring (4);
        else if (group.startsWith ("p:y:"))
            pass = mine && p.source == group.substring (4);
        // A key that fits no branch leaves pass false, so an unknown group gives an empty list.
        if (! pass)
            continue;
        presetbrowser::PresetRef row;
        row.name = p.name;
        row.label = label;
        // Marks the row as something other than a preset, so its relPath is not to be read as a
        // path.
        row.factoryIndex = presetbrowser::PresetRef::other;
        // The position in allProgressions, as text. It holds good until the library changes, so
        // the handlers fetch the list again and check the range, and the rows must be rebuilt
        // after an edit.
        row.relPath = juce::String ((int) i);
        rows.push_back (row);
    }
    return rows;
}

// Teaches the shared page to list progressions by filling its otherRows hooks. Most of the lambdas
// hold this, so the object must stay alive for as long as the page can call them.
void ProgressionRows::attach()
{
    auto& other = libraryPage.otherRows;
    other.keyPrefix = "p:";
    other.modeFolderRows = [this] (bool mode) { return folderRows (mode); };
    other.presetsLabel = "presets";
    other.rows = [this] (const juce::String& group, const juce::String& search) { return rows (group, search); };
    // Matches by genre and name, not by position, so the mark survives a shift in the list. Two
    // progressions with the same genre and name would both show as current.
    other.isCurrent = [this] (const presetbrowser::PresetRef& row) {
        const auto all = processor.allProgressions();
        const int i = row.relPath.getIntValue();
        const auto& current = processor.currentProgression();
        return i >= 0 && i < (int) all.size() && all[(size_t) i].genre == current.genre && all[(size_t) i].name == current.name;
    };
    other.clicked = [this] (const presetbrowser::PresetRef& row, bool second) { rowClicked (row, second); };
    // Picks without starting playback, unlike a click. A row that is already current is left
    // alone, so it is not selected a second time.
    other.makeCurrent = [this] (const presetbrowser::PresetRef& row) {
        const auto all = processor.allProgressions();
        const int i = row.relPath.getIntValue();
        if (i >= 0 && i < (int) all.size() && ! libraryPage.otherRows.isCurrent (row))
            progressionLib.selectProgression (all[(size_t) i]);
    };
    // Both conditions are needed: playback started elsewhere leaves hearing false, and the row
    // then says it is picked, not playing.
    other.currentLabel = [this] (const presetbrowser::PresetRef&) {
        return juce::String (hearing && processor.chordPlayer().uiPlay.load() ? "PLAYING: CLICK TO STOP" : "PICKED: CLICK TO HEAR");
    };
    other.rowMenu = [this] (const presetbrowser::PresetRef& row) { progressionLib.showProgressionRowMenu (row.relPath.getIntValue()); };
    other.folderMenu = [this] (const presetbrowser::FolderRow& row) {
        if (row.key.startsWith ("p:f:"))
            progressionLib.showProgressionFolderMenu (row.key.substring (4));
        else if (row.key == "p:y")
            showYourProgressionsMenu();
        else
            libraryPage.selectGroup (row.key); // a right click elsewhere picks the row, as a left click does
    };
    other.newFolder = [this] { progressionLib.askNewProgressionFolder (nullptr); };
    other.paintInfo = [this] (juce::Graphics& g, const uikit::Palette& palette) { paintInfo (g, palette); };
    other.rowHelp = "click: hear it | up / down: the next | cmd click: pick several, then drag or delete | drag onto a track or a folder";
    // The prefix test covers "p:y" and its kind rows such as "p:y:midi"; the user's folders
    // ("p:f:") and the genres get no text.
    other.emptyText = [] (const juce::String& group) {
        return group.startsWith ("p:y") ? juce::String ("none yet: drop .mid files here, or IMPORT MIDI") : juce::String();
    };
    other.deletePicked = [this] (const juce::StringArray& paths, const std::vector<presetbrowser::PresetRef>& picked, int factory) {
        askDeletePicked (paths, picked, factory);
    };
    // Drops land on "yours", on a user folder or on no row in particular. Genre and kind rows
    // refuse them, since those follow from the progression itself and are not places to file it.
    other.takesDrop = [] (const juce::String& description, const juce::String& key) {
        return description.startsWith ("prog:") && (key.isEmpty() || key == "p:y" || key.startsWith ("p:f:"));
    };
    // Only a "p:f:" key yields a folder name; "yours" and the empty key pass an empty one. A
    // description that names no existing progression changes nothing.
    other.dropped = [this] (const juce::String& description, const juce::String& key) {
        const auto items = progressionLib.progressionsOfDrag (description);
        if (! items.empty())
            progressionLib.putProgressionsInFolder (items, key.startsWith ("p:f:") ? key.substring (4) : juce::String());
    };
    other.filesForDrag = [this] (const juce::String& description, juce::StringArray& files, bool& canMove) {
        return progressionLib.progressionDragFiles (description, files, canMove);
    };
    // Rows with relPath 3 and 7 become "prog:3,7", the form takesDrop checks for and
    // progressionsOfDrag reads back. The numbers are list positions, so they mean the same rows
    // only while the list is unchanged.
    other.dragDescription = [] (const std::vector<presetbrowser::PresetRef>& rows) {
        juce::StringArray indices;
        for (const auto& r : rows)
            indices.add (r.relPath);
        return "prog:" + indices.joinIntoString (",");
    };
}

void ProgressionRows::showControls()
{
    // Over the shared page, in its right-hand column, while the page lists progressions; the
    // import button shows with the presets too.
    const bool open = libraryPage.isOpen(), shown = open && libraryPage.inOtherMode();
    // With the presets listed the button takes the place of the play button, which is hidden then;
    // with progressions it moves up to leave that place free.
    importMidiButton.setBounds (852, shown ? 354 : 458, 226, 30);
    libraryPlayButton.setBounds (852, 458, 226, 34);
    auditionDownButton.setBounds (852, 502, 32, 30);
    auditionOctaveButton.setBounds (892, 502, 146, 30);
    auditionUpButton.setBounds (1046, 502, 32, 30);
    libraryDawButton.setBounds (852, 576, 226, 30);
    for (auto* b : { &libraryPlayButton, &libraryDawButton, &auditionDownButton, &auditionOctaveButton, &auditionUpButton, &importMidiButton })
    {
        const bool visible = b == &importMidiButton ? open : shown;
        // Acts on a change of visibility alone, so repeated calls don't keep bringing the buttons
        // to the front.
        if (b->isVisible() != visible)
        {
            b->setVisible (visible);
            if (visible)
                b->toFront (false);
        }
    }
}

//==============================================================================
void ProgressionRows::paintInfo (juce::Graphics& g, const uikit::Palette& palette)
{
    // Draws the processor's current progression, not the list's selection, so a pick made
    // elsewhere shows here too. The positions are fixed and have to agree with the buttons placed
    // in showControls.
    const auto& p = processor.currentProgression();
    uikit::drawTag (g, palette, { 836.0f, 196.0f, 260.0f, 200.0f }, "progression", juce::Colours::transparentBlack);
    uikit::drawText (g, p.name.toUpperCase(), { 854.0f, 244.0f, 230.0f, 30.0f }, uikit::sansFont (22.0f, 0.03f), palette.text,
                   juce::Justification::centredLeft);
    const auto detail = p.genre == "Yours" ? "yours  .  " + progressionKindLabel (p.source) : p.genre;
    uikit::drawText (g, detail.toUpperCase(), { 854.0f, 278.0f, 230.0f, 14.0f }, uikit::monoFont (9.5f, 0.12f), palette.dim,
                   juce::Justification::centredLeft);

    // The chords as they sound in the key, each with its degree under it.
    const auto cards = text::chordCards (p.steps, intParam ("chordkey") + text::transposeSemitones (frame.paramValue ("transpose")), p.steps.size());
    // At least four slots are assumed: two chords get 56.5 each instead of 113, and eight get
    // 28.25. The minimum also prevents a division by zero when there are no steps.
    const float slot = 226.0f / (float) std::max ((int) cards.size(), 4);
    for (size_t j = 0; j < cards.size(); ++j)
    {
        const float x = 854.0f + (float) j * slot;
        const auto& name = cards[j].name;
        uikit::drawText (g, name, { x, 308.0f, slot, 22.0f }, uikit::sansFont (name.length() < 6 ? 14.0f : 11.0f, 0.0f), palette.accent,
                       juce::Justification::centredLeft);
        uikit::drawText (g, cards[j].degree, { x, 332.0f, slot, 14.0f }, uikit::monoFont (9.0f, 0.08f), palette.dim,
                       juce::Justification::centredLeft);
    }

    uikit::drawTag (g, palette, { 836.0f, 412.0f, 260.0f, 220.0f }, "hear them", juce::Colours::transparentBlack);
    juce::AttributedString tempo;
    tempo.setWordWrap (juce::AttributedString::byWord);
    tempo.append (juce::String (juce::roundToInt (processor.chordPlayer().tempo.load())) + " BPM, THE SESSION'S TEMPO"
                      + (frame.paramValue ("progsync") > 0.5f ? ". IN TIME WHEN THE DAW PLAYS." : "."),
                  uikit::monoFont (9.0f, 0.06f), palette.dim);
    tempo.draw (g, { 852.0f, 536.0f, 230.0f, 38.0f });
}

//==============================================================================
void ProgressionRows::rowClicked (const presetbrowser::PresetRef& row, bool secondClick)
{
    // A first click picks the row and starts it; a click on the current row while this page is
    // heard stops it; the second click of a double click closes the page on the progression. The
    // index is checked against a fresh list, as the row may be older than the library.
    const auto all = processor.allProgressions();
    const int i = row.relPath.getIntValue();
    if (i < 0 || i >= (int) all.size())
        return;
    if (secondClick)
    {
        // Ends this page's playback before the page closes, so a double click, whose first click
        // may have started the sound, doesn't leave it running.
        stopPlay();
        libraryPage.setOpen (false);
        if (frame.shownPage() != "PROGRESSIONS" && openProgressionsPage)
            openProgressionsPage();
        return;
    }
    auto& playing = processor.chordPlayer().uiPlay;
    const bool wasCurrent = libraryPage.otherRows.isCurrent (row);
    if (! wasCurrent)
    {
        progressionLib.selectProgression (all[(size_t) i]);
    }
    else if (hearing && playing.load())
    {
        stopPlay();
        libraryPage.list.repaint();
        return;
    }
    // Another one while something plays: the playback goes on with it.
    if (! playing.load())
    {
        playing.store (true);
        // Set only where this page itself starts the player. If something else was already
        // playing, hearing stays false and stopPlay later leaves that playback alone.
        hearing = true;
    }
    libraryPage.list.repaint();
}

// Toggles this page's own playback. When the player runs but hearing is false, the click neither
// stops nor claims it.
void ProgressionRows::playClicked()
{
    auto& playing = processor.chordPlayer().uiPlay;
    if (hearing && playing.load())
        stopPlay();
    else if (! playing.load())
    {
        playing.store (true);
        hearing = true;
    }
    refreshPlayButton();
    libraryPage.list.repaint();
}

// Does nothing unless this page started the sound. During the main button's preview it gives up
// the claim but leaves the player running. Callers repaint the list themselves where they need to.
void ProgressionRows::stopPlay()
{
    if (! hearing)
        return;
    // The callback is tested before the call because calling an empty std::function throws; unset
    // counts as not auditioning.
    if (! (isAuditioning && isAuditioning())) // the main play button's preview keeps playing
        processor.chordPlayer().uiPlay.exchange (false);
    hearing = false;
}

// "On" means that this page started the playback and that it still runs, so the button falls back
// to "play" when the player stops by other means.
void ProgressionRows::refreshPlayButton()
{
    const bool on = hearing && processor.chordPlayer().uiPlay.load();
    // The caption is compared too, so a button that is off but doesn't read "play" yet still gets
    // its text.
    if (libraryPlayButton.on == on && libraryPlayButton.caption == (on ? "stop" : "play"))
        return;
    libraryPlayButton.on = on;
    libraryPlayButton.caption = on ? "stop" : "play";
    libraryPlayButton.repaint();
}

// Clamps to two octaves each way, so the shift stays within 24 semitones. The octave is kept while
// the page is closed but the stored shift is then 0; calling this again with the same octave
// applies the shift for the page's present state.
void ProgressionRows::setAuditionOctave (int wanted)
{
    octave = juce::jlimit (-2, 2, wanted);
    // The plus sign is added by hand, since the number brings only its minus: 1 reads "octave:
    // +1", -1 reads "octave: -1".
    auditionOctaveButton.caption = "octave: " + juce::String (octave > 0 ? "+" : "") + juce::String (octave);
    auditionOctaveButton.on = octave != 0;
    auditionOctaveButton.repaint();
    processor.auditionShift().store (libraryPage.isOpen() ? octave * 12 : 0);
}

//==============================================================================
void ProgressionRows::showYourProgressionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "new folder...");
    menu.addItem (2, "import progressions...");
    menu.addItem (3, "export all of yours...", ! processor.library().userProgressions.empty());
    // The answer comes later, so the library is checked for emptiness again before the export,
    // although the item was greyed out for an empty one. Any result but 1, 2 or 3 does nothing.
    frame.showPopupMenu (menu, nullptr, [this] (int result) {
        if (result == 1)
            progressionLib.askNewProgressionFolder (nullptr);
        else if (result == 2)
            imports.chooseImportFiles ("*.ovprog;*.mid;*.midi", "Import progressions (or MIDI files)");
        else if (result == 3 && ! processor.library().userProgressions.empty())
            progressionLib.exportProgressions (processor.library().userProgressions, "My Progressions");
    });
}

//==============================================================================
void ProgressionRows::askDeletePicked (const juce::StringArray& presetPaths, const std::vector<presetbrowser::PresetRef>& picked,
                                     int factoryCount)
{
    // Sorts the picked rows into the user's progressions, copied out whole, and the rest, then
    // asks before anything is removed. factoryCount brings the presets that can't go, and the loop
    // adds the progressions that can't.
    const auto all = processor.allProgressions();
    std::vector<Progression> progressions;
    int factory = factoryCount;
    for (const auto& row : picked)
    {
        const int i = row.relPath.getIntValue();
        if (i >= 0 && i < (int) all.size() && all[(size_t) i].genre == "Yours")
            progressions.push_back (all[(size_t) i]);
        else
            ++factory;
    }
    const int P = presetPaths.size(), Q = (int) progressions.size();
    // With nothing of the user's among the picked rows there is nothing to confirm, so a status
    // line replaces the prompt.
    if (P + Q == 0)
    {
        frame.showStatus ("delete", "factory ones can't be deleted: only yours", 5000);
        return;
    }
    // Two presets, one progression and one factory row read: "Move 2 presets to the Trash, and
    // take 1 progression out of yours (a copy goes to the Trash)? 1 factory one stays."
    juce::String message;
    if (P > 0)
        message << "Move " << counted (P, " preset", " presets") << " to the Trash";
    if (Q > 0)
        message << (P > 0 ? ", and take " : "Take ") << counted (Q, " progression", " progressions")
                << " out of yours (a copy goes to the Trash)";
    message << "?";
    if (factory > 0)
        message << " " << factory << " factory " << (factory == 1 ? "one stays" : "ones stay") << ".";

    presetbrowser::PromptRequest request;
    request.title = "Delete " + juce::String (P + Q);
    request.message = message;
    request.button = "Delete";
    request.cancel = "Cancel";
    // The answer can arrive after the window has closed. The frame's component stands in for this
    // object's lifetime, so this object must not go before it does.
    juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
    auto* area = this;
    // Paths and progressions are captured by value: list positions could have shifted by the time
    // the user answers.
    frame.promptBox().ask (request, [safe, area, presetPaths, progressions] (const juce::String&) {
        if (safe != nullptr)
            area->deletePicked (presetPaths, progressions);
    });
}

// Presets go first and on their own; a failure to copy the progressions doesn't bring them back.
// The progressions are all taken out or all kept.
void ProgressionRows::deletePicked (const juce::StringArray& presetPaths, const std::vector<Progression>& progressions)
{
    int failed = 0;
    const int presetsGone = libraryPage.actions().trashPresets (presetPaths, failed);
    // Every progression of a picked one's name leaves yours, so every one of them is in the copy;
    // nothing the user deletes is destroyed: without a copy in the Trash they all stay.
    auto kept = processor.library().userProgressions;
    std::vector<Progression> gone;
    // Names are taken out of the copy in kept, so the real library stays untouched until the Trash
    // copy has succeeded.
    for (const auto& p : progressions)
        for (auto& g : proglib::removeNamed (kept, p.name))
            gone.push_back (std::move (g));
    // Empty text means success. With nothing taken out, no copy is written and there is no problem
    // to report.
    const auto problem = gone.empty() ? juce::String()
                                      : proglib::keepInTrash (gone, progressionLib.tempRoot.getChildFile ("Ovlander deleted"), juce::Time::getCurrentTime());
    if (! gone.empty() && problem.isEmpty())
    {
        const auto& current = processor.currentProgression();
        bool currentGone = false;
        // Worked out before the selection below changes what current refers to. The genre is
        // compared too, so a factory progression sharing a deleted name stays current.
        for (const auto& p : gone)
            currentGone = currentGone || (current.genre == "Yours" && current.name == p.name);
        processor.library().userProgressions = std::move (kept);
        progressionLib.saveLibrary();
        if (currentGone)
        {
            // Stopped before the new selection, because running playback would otherwise go on
            // with the replacement.
            stopPlay();
            // The current progression must be one that still exists, so the first factory one
            // takes its place; this relies on the factory library not being empty.
            progressionLib.selectProgression (chords::prog::factoryLibrary().front());
        }
    }
    libraryPage.list.deselectAllRows();
    juce::String report;
    if (! presetPaths.isEmpty())
        report << counted (presetsGone, " preset", " presets") << " to the Trash";
    // The separator shows the outcome: a comma joins two successes, a semicolon sets the preset
    // count apart from "progressions:" and the reason they stayed.
    if (! presetPaths.isEmpty() && ! progressions.empty())
        report << (problem.isEmpty() ? ", " : "; ");
    if (! progressions.empty())
        report << (problem.isNotEmpty() ? "progressions: " + problem
                                        : counted ((int) progressions.size(), " progression", " progressions")
                                              + " out of yours (a copy is in the Trash)");
    frame.showStatus ("deleted", report, 7000);
    libraryPage.updatePresetName();
    // Rows carry list positions, and a removal shifts those after it: with 40 gone, the old 41 is
    // now 40. Without the rebuild a click would pick the wrong progression.
    libraryPage.rebuildRows();
    frame.frameComponent().repaint();
}
} // namespace qv::styleplayer
