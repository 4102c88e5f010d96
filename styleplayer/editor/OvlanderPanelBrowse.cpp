// The progression half of the shared library page: its folder rows and list rows, the column on
// the right (the current progression's card and the tempo it is heard at), hearing a progression
// from a row or the page's play button, the audition octave, the "yours" menu, and deleting
// picked presets and progressions together.

#include "styleplayer/editor/ChordText.h"
#include "styleplayer/editor/OvlanderPanel.h"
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

// Fills the library's row hooks and side column so the shared list can show progressions beside
// presets. attachProgressionRows hands the library its callbacks; folder keys beginning "p:"
// choose which rows progressionRows returns, and each row carries its index into allProgressions()
// as text, which the click, menu, drag and delete code turns back into a progression. Playback
// from here rests on two flags: chordPlayer.uiPlay says something plays, and libraryPlaying says
// this page started it. Because rows hold indices, a change to the user's progressions has to be
// followed by rebuilding the rows.
struct Kind
{
    const char* kind;
    const char* label;
    bool always; // its folder row shows with no progression of the kind too
};
// The first string is matched against a progression's source and also ends its folder key; the
// second is what the user reads. Folder rows appear in this order, and only "midi" keeps its row
// at a count of zero.
constexpr Kind kinds[] = { { "midi", "midi", true }, { "take", "takes", false }, { "caught", "caught", false }, { "edit", "edited", false } };

juce::String counted (int n, const char* one, const char* many) { return juce::String (n) + (n == 1 ? one : many); }
} // namespace

// Looks the source up in the table, so "take" gives "takes" and "edit" gives "edited". A source
// the table doesn't hold, an empty one included, falls back to "yours", so a row is never left
// without a label.
juce::String progressionKindLabel (const juce::String& kind)
{
    for (const auto& k : kinds)
        if (kind == k.kind)
            return k.label;
    return "yours";
}

//==============================================================================
std::vector<presetbrowser::FolderRow> OvlanderPanel::progressionFolderRows (bool progressionsMode) const
{
    // One copy of the list serves all the counts below that go through it, so they agree with each
    // other.
    const auto all = processor.allProgressions();
    const auto count = [&all] (const std::function<bool (const Progression&)>& pass) {
        return (int) std::count_if (all.begin(), all.end(), pass);
    };
    std::vector<presetbrowser::FolderRow> rows;
    // The key is what progressionRows later takes as its group, so the two functions must agree on
    // each prefix. The number after the label follows the nesting: 0 here, 1 for genres and
    // "yours", 2 for what sits under "yours".
    rows.push_back ({ "p:all", "progressions", 0, (int) all.size(), {} });
    // Outside progressions mode the list shows just this one row as the way in, with the full
    // count on it.
    if (! progressionsMode)
        return rows;
    for (const auto& genre : chords::prog::genreNames())
        rows.push_back ({ "p:g:" + genre, genre, 1, count ([&genre] (const Progression& p) { return p.genre == genre; }), {} });
    rows.push_back ({ "p:y", "yours", 1, (int) processor.library.userProgressions.size(), {} });
    // A progression filed in a folder is counted here and again in the row of its kind below, so
    // the rows under "yours" needn't add up to its own count.
    for (const auto& folder : processor.library.progressionFolders)
        rows.push_back ({ "p:f:" + folder, folder, 2,
                          count ([&folder] (const Progression& p) { return p.genre == "Yours" && p.folder == folder; }), {} });
    for (const auto& kind : kinds)
    {
        const juce::String source (kind.kind);
        const int n = count ([&source] (const Progression& p) { return p.genre == "Yours" && p.source == source; });
        // Kinds not marked always drop out at zero: with no takes there is no "takes" row, while
        // "midi" still shows with 0.
        if (n > 0 || kind.always)
            rows.push_back ({ "p:y:" + source, kind.label, 2, n, {} });
    }
    return rows;
}

// Turns a folder key or a search text into list rows, keeping the order of allProgressions(). A
// key that matches no branch gives no rows.
std::vector<presetbrowser::PresetRef> OvlanderPanel::progressionRows (const juce::String& group, const juce::String& search) const
{
    const auto all = processor.allProgressions();
    // Trimmed so that a search of spaces counts as no search and the folder still decides.
    const auto needle = search.trim();
    std::vector<presetbrowser::PresetRef> rows;
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& p = all[i];
        const bool mine = p.genre == "Yours";
        const auto label = mine ? progressionKindLabel (p.source) : p.genre;
        bool pass = false;
        // A search looks through all progressions and ignores the folder. The label is searched
        // too, so "edited" finds the user's own whose source is "edit", and the genre lets "yours"
        // find all of the user's.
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
        if (! pass)
            continue;
        presetbrowser::PresetRef row;
        row.name = p.name;
        row.label = label;
        // Marks the row as neither a factory preset's index nor a file, so relPath is free to hold
        // the list index.
        row.factoryIndex = presetbrowser::PresetRef::other;
        // The index holds only while allProgressions() keeps its order and length. Code that reads
        // it back checks the range, but a range check can't notice that another progression has
        // moved into the place.
        row.relPath = juce::String ((int) i);
        rows.push_back (row);
    }
    return rows;
}

// Sets the hooks by which the library page lists progressions. Most of them capture this, so the
// panel has to outlive their use.
void OvlanderPanel::attachProgressionRows()
{
    auto& other = library.otherRows;
    other.keyPrefix = "p:";
    other.modeFolderRows = [this] (bool mode) { return progressionFolderRows (mode); };
    other.presetsLabel = "presets";
    other.rows = [this] (const juce::String& group, const juce::String& search) { return progressionRows (group, search); };
    // Compares genre and name, not the index, because the current progression is held apart from
    // the list. Two entries with the same genre and name therefore both show as current.
    other.isCurrent = [this] (const presetbrowser::PresetRef& row) {
        const auto all = processor.allProgressions();
        const int i = row.relPath.getIntValue();
        const auto& current = processor.currentProgression();
        return i >= 0 && i < (int) all.size() && all[(size_t) i].genre == current.genre && all[(size_t) i].name == current.name;
    };
    other.clicked = [this] (const presetbrowser::PresetRef& row, bool second) { progressionRowClicked (row, second); };
    // Picks the row's progression without touching the play flags, unlike clicked. A row that is
    // already current is left alone, so it isn't selected a second time.
    other.makeCurrent = [this] (const presetbrowser::PresetRef& row) {
        const auto all = processor.allProgressions();
        const int i = row.relPath.getIntValue();
        if (i >= 0 && i < (int) all.size() && ! library.otherRows.isCurrent (row))
            progressionLib.selectProgression (all[(size_t) i]);
    };
    // Says stop only while this page's own playback runs, which is when a click on the current row
    // really stops it.
    other.currentLabel = [this] (const presetbrowser::PresetRef&) {
        return juce::String (libraryPlaying && processor.chordPlayer.uiPlay.load() ? "PLAYING: CLICK TO STOP" : "PICKED: CLICK TO HEAR");
    };
    other.rowMenu = [this] (const presetbrowser::PresetRef& row) { progressionLib.showProgressionRowMenu (row.relPath.getIntValue()); };
    other.folderMenu = [this] (const presetbrowser::FolderRow& row) {
        if (row.key.startsWith ("p:f:"))
            progressionLib.showProgressionFolderMenu (row.key.substring (4));
        else if (row.key == "p:y")
            showYourProgressionsMenu();
        else
            library.selectGroup (row.key); // a right click elsewhere picks the row, as a left click does
    };
    other.newFolder = [this] { progressionLib.askNewProgressionFolder (nullptr); };
    other.paintInfo = [this] (juce::Graphics& g, const sui::Palette& palette) { paintProgressionInfo (g, palette); };
    other.rowHelp = "click: hear it | up / down: the next | cmd click: pick several, then drag or delete | drag onto a track or a folder";
    other.emptyText = [] (const juce::String& group) {
        return group.startsWith ("p:y") ? juce::String ("none yet: drop .mid files here, or IMPORT MIDI") : juce::String();
    };
    other.deletePicked = [this] (const juce::StringArray& paths, const std::vector<presetbrowser::PresetRef>& picked, int factory) {
        askDeletePicked (paths, picked, factory);
    };
    // Only "yours", a user folder or no row at all take a drop. Genre and kind rows refuse, since
    // a drop changes the folder and not the genre or source.
    other.takesDrop = [] (const juce::String& description, const juce::String& key) {
        return description.startsWith ("prog:") && (key.isEmpty() || key == "p:y" || key.startsWith ("p:f:"));
    };
    // A folder key gives its name after "p:f:"; a drop on "yours" or on no row passes an empty
    // folder name.
    other.dropped = [this] (const juce::String& description, const juce::String& key) {
        const auto items = progressionLib.progressionsOfDrag (description);
        if (! items.empty())
            progressionLib.putProgressionsInFolder (items, key.startsWith ("p:f:") ? key.substring (4) : juce::String());
    };
    other.filesForDrag = [this] (const juce::String& description, juce::StringArray& files, bool& canMove) {
        return progressionLib.progressionDragFiles (description, files, canMove);
    };
    // Rows 3 and 7 become "prog:3,7". The prefix is what takesDrop checks for.
    other.dragDescription = [] (const std::vector<presetbrowser::PresetRef>& rows) {
        juce::StringArray indices;
        for (const auto& r : rows)
            indices.add (r.relPath);
        return "prog:" + indices.joinIntoString (",");
    };
}

// Places and shows the right column's buttons; safe to call again, as it changes visibility only
// where it differs.
void OvlanderPanel::showLibraryProgressionControls()
{
    // Over the shared page, in its right-hand column, while the page lists progressions; the
    // import button shows with the presets too.
    const bool open = library.isOpen(), shown = open && library.inOtherMode();
    // Without progressions on show the import button moves down to 458, the place the hidden play
    // button leaves free.
    importMidiButton.setBounds (852, shown ? 354 : 458, 226, 30);
    libraryPlayButton.setBounds (852, 458, 226, 34);
    auditionDownButton.setBounds (852, 502, 32, 30);
    auditionOctaveButton.setBounds (892, 502, 146, 30);
    auditionUpButton.setBounds (1046, 502, 32, 30);
    libraryDawButton.setBounds (852, 576, 226, 30);
    for (auto* b : { &libraryPlayButton, &libraryDawButton, &auditionDownButton, &auditionOctaveButton, &auditionUpButton, &importMidiButton })
    {
        const bool visible = b == &importMidiButton ? open : shown;
        // Only a real change goes through, so a button is raised once as it appears and not at
        // each call. It is raised because the library page covers the panel, and false keeps the
        // keyboard focus where it is.
        if (b->isVisible() != visible)
        {
            b->setVisible (visible);
            if (visible)
                b->toFront (false);
        }
    }
}

//==============================================================================
void OvlanderPanel::paintProgressionInfo (juce::Graphics& g, const sui::Palette& palette)
{
    const auto& p = processor.currentProgression();
    sui::drawTag (g, palette, { 836.0f, 196.0f, 260.0f, 200.0f }, "progression", juce::Colours::transparentBlack);
    sui::drawText (g, p.name.toUpperCase(), { 854.0f, 244.0f, 230.0f, 30.0f }, sui::sansFont (22.0f, 0.03f), palette.text,
                   juce::Justification::centredLeft);
    const auto detail = p.genre == "Yours" ? "yours  .  " + progressionKindLabel (p.source) : p.genre;
    sui::drawText (g, detail.toUpperCase(), { 854.0f, 278.0f, 230.0f, 14.0f }, sui::monoFont (9.5f, 0.12f), palette.dim,
                   juce::Justification::centredLeft);

    // The chords as they sound in the key, each with its degree under it.
    const auto cards = text::chordCards (p.steps, intParam ("chordkey") + shift(), p.steps.size());
    // Four chords or fewer get 56.5 each and eight get 28.25. The floor of 4 keeps a short
    // progression from spreading out and avoids dividing by zero when there are no steps.
    const float slot = 226.0f / (float) std::max ((int) cards.size(), 4);
    for (size_t j = 0; j < cards.size(); ++j)
    {
        const float x = 854.0f + (float) j * slot;
        const auto& name = cards[j].name;
        // Names of six characters or more drop from size 14 to 11 to fit their slot.
        sui::drawText (g, name, { x, 308.0f, slot, 22.0f }, sui::sansFont (name.length() < 6 ? 14.0f : 11.0f, 0.0f), palette.accent,
                       juce::Justification::centredLeft);
        sui::drawText (g, cards[j].degree, { x, 332.0f, slot, 14.0f }, sui::monoFont (9.0f, 0.08f), palette.dim,
                       juce::Justification::centredLeft);
    }

    sui::drawTag (g, palette, { 836.0f, 412.0f, 260.0f, 220.0f }, "hear them", juce::Colours::transparentBlack);
    juce::AttributedString tempo;
    tempo.setWordWrap (juce::AttributedString::byWord);
    tempo.append (juce::String (juce::roundToInt (processor.chordPlayer.tempo.load())) + " BPM, THE SESSION'S TEMPO"
                      + (paramValue ("progsync") > 0.5f ? ". IN TIME WHEN THE DAW PLAYS." : "."),
                  sui::monoFont (9.0f, 0.06f), palette.dim);
    // The text runs from 536 to 574, between the octave buttons that end at 532 and the DAW button
    // that starts at 576.
    tempo.draw (g, { 852.0f, 536.0f, 230.0f, 38.0f });
}

//==============================================================================
void OvlanderPanel::progressionRowClicked (const presetbrowser::PresetRef& row, bool secondClick)
{
    const auto all = processor.allProgressions();
    const int i = row.relPath.getIntValue();
    // The list may have become shorter since the row was built.
    if (i < 0 || i >= (int) all.size())
        return;
    // The first click has already picked the progression and may have started it, so the second
    // ends the listening and opens it on its own page.
    if (secondClick)
    {
        stopProgressionPlay();
        library.setOpen (false);
        if (page != "PROGRESSIONS")
        {
            // Saved only when coming from elsewhere, so the page to go back to is never
            // PROGRESSIONS itself.
            pageBeforeProgressions = page;
            showPage ("progressions");
        }
        return;
    }
    auto& playing = processor.chordPlayer.uiPlay;
    // Read before selecting, because selecting makes this row the current one and a first click
    // would then look like a click to stop.
    const bool wasCurrent = library.otherRows.isCurrent (row);
    if (! wasCurrent)
    {
        progressionLib.selectProgression (all[(size_t) i]);
    }
    else if (libraryPlaying && playing.load())
    {
        stopProgressionPlay();
        library.list.repaint();
        return;
    }
    // Another one while something plays: the playback goes on with it.
    if (! playing.load())
    {
        playing.store (true);
        libraryPlaying = true;
    }
    library.list.repaint();
}

// Toggles this page's playback. When something else already plays, neither branch applies, so that
// playback is neither stopped nor claimed.
void OvlanderPanel::libraryPlayClicked()
{
    auto& playing = processor.chordPlayer.uiPlay;
    if (libraryPlaying && playing.load())
        stopProgressionPlay();
    else if (! playing.load())
    {
        playing.store (true);
        libraryPlaying = true;
    }
    refreshPlayButton();
    library.list.repaint();
}

// Ends playback this page started and does nothing otherwise, so callers needn't check first.
void OvlanderPanel::stopProgressionPlay()
{
    if (! libraryPlaying)
        return;
    if (! auditioning) // the main play button's preview keeps playing
        processor.chordPlayer.uiPlay.exchange (false);
    // Dropped even when the preview keeps uiPlay on; from here the sound belongs to the preview
    // and not to this page.
    libraryPlaying = false;
}

void OvlanderPanel::refreshPlayButton()
{
    // Both flags are needed: uiPlay alone is also on for the preview, and libraryPlaying can still
    // be set after uiPlay has gone off.
    const bool on = libraryPlaying && processor.chordPlayer.uiPlay.load();
    // Leaves early when caption and light already match, so repeated calls cost no repaint.
    if (libraryPlayButton.on == on && libraryPlayButton.caption == (on ? "stop" : "play"))
        return;
    libraryPlayButton.on = on;
    libraryPlayButton.caption = on ? "stop" : "play";
    libraryPlayButton.repaint();
}

void OvlanderPanel::setAuditionOctave (int octave)
{
    // Held to two octaves either way: 5 becomes 2, captioned "octave: +2", and shifts by 24
    // semitones.
    auditionOctave = juce::jlimit (-2, 2, octave);
    auditionOctaveButton.caption = "octave: " + juce::String (auditionOctave > 0 ? "+" : "") + juce::String (auditionOctave);
    auditionOctaveButton.on = auditionOctave != 0;
    auditionOctaveButton.repaint();
    // The chosen octave is kept while the library is closed but the shift is 0, so it doesn't
    // colour playing outside the page. The shift is worked out only here, so it follows an opening
    // or closing at the next call.
    processor.auditionShift.store (library.isOpen() ? auditionOctave * 12 : 0);
}

//==============================================================================
void OvlanderPanel::showYourProgressionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "new folder...");
    menu.addItem (2, "import progressions...");
    menu.addItem (3, "export all of yours...", ! processor.library.userProgressions.empty());
    showPopupMenu (menu, nullptr, [this] (int result) {
        if (result == 1)
            progressionLib.askNewProgressionFolder (nullptr);
        else if (result == 2)
            chooseImportFiles ("*.ovprog;*.mid;*.midi", "Import progressions (or MIDI files)");
        else if (result == 3 && ! processor.library.userProgressions.empty())
            progressionLib.exportProgressions (processor.library.userProgressions, "My Progressions");
    });
}

void OvlanderPanel::chooseImportFiles (const juce::String& patterns, const juce::String& title)
{
    // The chooser is kept in a member because launchAsync returns at once and the dialog ends if
    // its chooser is destroyed. Choosing again replaces the one before.
    progressionLib.fileChooser = std::make_unique<juce::FileChooser> (title, platform::desktopFolder(), patterns);
    const int chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::canSelectMultipleItems;
    // The panel can be closed while the dialog is open; the safe pointer then turns null and the
    // callback does nothing. An empty result is a cancelled dialog.
    juce::Component::SafePointer<OvlanderPanel> safe (this);
    progressionLib.fileChooser->launchAsync (chooserFlags, [safe] (const juce::FileChooser& fc) {
        if (safe == nullptr || fc.getResults().isEmpty())
            return;
        juce::StringArray paths;
        for (const auto& f : fc.getResults())
            paths.add (f.getFullPathName());
        safe->progressionLib.importFiles (paths);
    });
}

//==============================================================================
void OvlanderPanel::askDeletePicked (const juce::StringArray& presetPaths, const std::vector<presetbrowser::PresetRef>& picked,
                                     int factoryCount)
{
    const auto all = processor.allProgressions();
    // Copied out now, not kept as indices, because the list may change while the prompt waits for
    // an answer.
    std::vector<Progression> progressions;
    int factory = factoryCount;
    for (const auto& row : picked)
    {
        const int i = row.relPath.getIntValue();
        // Whatever isn't the user's own, or no longer has a place in the list, joins the count of
        // those that stay.
        if (i >= 0 && i < (int) all.size() && all[(size_t) i].genre == "Yours")
            progressions.push_back (all[(size_t) i]);
        else
            ++factory;
    }
    const int P = presetPaths.size(), Q = (int) progressions.size();
    // With nothing to delete there is no prompt, just the status line.
    if (P + Q == 0)
    {
        showStatus ("delete", "factory ones can't be deleted: only yours", 5000);
        return;
    }
    // Two presets, one progression and one factory item read: "Move 2 presets to the Trash, and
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
    juce::Component::SafePointer<OvlanderPanel> safe (this);
    prompt.ask (request, [safe, presetPaths, progressions] (const juce::String&) {
        if (safe != nullptr)
            safe->deletePicked (presetPaths, progressions);
    });
}

// Presets go first and on their own: a progression copy that fails doesn't bring them back.
void OvlanderPanel::deletePicked (const juce::StringArray& presetPaths, const std::vector<Progression>& progressions)
{
    int failed = 0;
    const int presetsGone = library.trashPresets (presetPaths, failed);
    // Every progression of a picked one's name leaves yours, so every one of them is in the copy;
    // nothing the user deletes is destroyed: without a copy in the Trash they all stay.
    auto kept = processor.library.userProgressions;
    std::vector<Progression> gone;
    // Works on the copy in kept, so the real library is untouched until the Trash copy has
    // succeeded. Removal is by name, so gone can hold more than was picked.
    for (const auto& p : progressions)
        for (auto& g : proglib::removeNamed (kept, p.name))
            gone.push_back (std::move (g));
    // An empty text means success. With nothing removed no copy is tried.
    const auto problem = gone.empty() ? juce::String()
                                      : proglib::keepInTrash (gone, progressionLib.tempRoot.getChildFile ("Ovlander deleted"), juce::Time::getCurrentTime());
    if (! gone.empty() && problem.isEmpty())
    {
        // Compared before the library is replaced, while the current progression can still be
        // matched against those removed.
        const auto& current = processor.currentProgression();
        bool currentGone = false;
        for (const auto& p : gone)
            currentGone = currentGone || (current.genre == "Yours" && current.name == p.name);
        processor.library.userProgressions = std::move (kept);
        progressionLib.saveLibrary();
        if (currentGone)
        {
            stopProgressionPlay();
            // Something must stay current, so the first factory progression takes over, after
            // playback of the deleted one has stopped. front() needs the factory library not to be
            // empty.
            progressionLib.selectProgression (chords::prog::factoryLibrary().front());
        }
    }
    // The selection refers to rows that are about to be rebuilt and would otherwise rest on other
    // items.
    library.list.deselectAllRows();
    juce::String report;
    if (! presetPaths.isEmpty())
        report << counted (presetsGone, " preset", " presets") << " to the Trash";
    // A comma joins two successes, as in "2 presets to the Trash, 1 progression out of yours"; a
    // semicolon sets off the problem text when the copy failed.
    if (! presetPaths.isEmpty() && ! progressions.empty())
        report << (problem.isEmpty() ? ", " : "; ");
    if (! progressions.empty())
        report << (problem.isNotEmpty() ? "progressions: " + problem
                                        : counted ((int) progressions.size(), " progression", " progressions")
                                              + " out of yours (a copy is in the Trash)");
    showStatus ("deleted", report, 7000);
    library.updatePresetName();
    // Gives the rows fresh indices, since the old ones may now point at other progressions.
    library.rebuildRows();
    repaint();
}
} // namespace qv::styleplayer
