/*
 * Turns the preset page's save, rename, delete, folder, reveal, export and import commands into
 * library and file operations. Most changes take two steps: a show or ask method puts a question
 * through Prompt, and the answer goes to a confirming method that does the work. Prompts and
 * choosers answer after the asking method has returned, so the closures carry their own copies of
 * names and paths. The loaded preset's name and user flag live in Library and have to follow its
 * file. After a change, state is set first, then the pill is refreshed and the rows are rebuilt.
 */
#include "presetbrowser/PresetActions.h"

#include "presetbrowser/Files.h"
#include "presetbrowser/Messages.h"

#include "framework/files/SafeWrite.h"
#include "framework/settings/Settings.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

namespace qv::presetbrowser
{
namespace
{
// Whether a user preset of that name exists, letter case ignored: on a disk that ignores case
// another preset differing only in case is the same file, and writing there would replace it.
bool nameTakenIgnoringCase (const juce::StringArray& userPresets, const juce::String& name)
{
    return userPresets.contains (name, true);
}
} // namespace

// Only references are kept, so the library, traits, prompt and frame must all outlive this object.
PresetActions::PresetActions (Library& libraryToUse, const Traits& traitsToUse, Prompt& promptToUse, PageFrame& frameToUse)
    : library (libraryToUse), traits (traitsToUse), prompt (promptToUse), frame (frameToUse)
{
}

// Handing *this to onOk lets the callers' lambdas capture just the names they need, by value, and
// still reach the members.
void PresetActions::ask (const juce::String& title, const juce::String& message, const juce::String& button,
                      const juce::String& initialName, std::function<void (PresetActions&, const juce::String&)> onOk)
{
    PromptRequest request;
    request.title = title;
    request.message = message;
    request.button = button;
    request.cancel = traits.words.cancel;
    request.initialName = initialName;
    prompt.ask (request, [this, onOk] (const juce::String& text) { onOk (*this, text); });
}

// The null callback means no answer is awaited: an alert has nothing to carry on with once it is
// dismissed.
void PresetActions::alert (const juce::String& title, const juce::String& message)
{
    PromptRequest request;
    request.title = title;
    request.message = message;
    request.button = traits.words.ok;
    prompt.ask (request, nullptr);
}

juce::File PresetActions::presetFileOf (const juce::String& relName) const
{
    return presets::presetFile (traits.store, relName);
}

//==============================================================================
// Saving.
juce::String PresetActions::defaultSaveFolder() const
{
    // The shown group wins over the loaded preset: with the page open on the key userPrefix +
    // "Bass/Deep" the result is "Bass/Deep". The userAll key is left out because it stands for no
    // single folder. Next comes the folder of a loaded user preset, so "Bass/Sub" gives "Bass". An
    // empty result means the top level.
    const auto& groupKeys = traits.keys;
    const auto group = frame.shownGroup();
    if (frame.isOpen() && group.startsWith (groupKeys.userPrefix) && group != groupKeys.userAll)
        return group.substring (groupKeys.userPrefix.length());
    const auto name = library.presetName();
    if (library.isUserPreset() && name.containsChar ('/'))
        return folderPart (name);
    return {};
}

void PresetActions::showSaveDialog()
{
    const auto& w = traits.words;
    // The suggestion is a bare name, as the folder has its own picker. A user preset keeps its
    // name, which makes saving over it the short way; anything else gets myPrefix in front, so the
    // proposal differs from the preset it came from.
    auto suggested = leafName (library.presetName());
    if (suggested.isEmpty() && w.unnamedPreset.isNotEmpty())
        suggested = w.myPrefix + w.unnamedPreset;
    else if (! library.isUserPreset())
        suggested = w.myPrefix + suggested;

    PromptRequest request;
    request.title = w.savePresetTitle;
    request.message = w.savePresetMessage;
    request.button = w.saveButton;
    request.cancel = w.cancel;
    request.initialName = suggested;
    request.nameField = true;
    request.folderPicker = true;
    // The folder list must be filled before the next line, which passes it on when choosing the
    // proposed folder.
    request.folders = presets::listFolders (traits.store);
    request.folder = settings::lastSaveFolderWithin (defaultSaveFolder(), traits.settingsName, request.folders);
    prompt.ask (request, [this] (const juce::String& typed) { confirmSaveName (typed); });
}

// The save dialog's answer. A name that cleans to nothing ends the save quietly; a free name is
// saved at once, and a taken one needs a second question first.
void PresetActions::confirmSaveName (const juce::String& typed)
{
    const auto clean = traits.clean (typed);
    if (clean.isEmpty())
        return;
    // The presets are listed again at this point, so one that appeared while the dialog was open
    // still counts as taken.
    if (! nameTakenIgnoringCase (presets::listUserPresets (traits.store), clean))
    {
        finishSave (clean);
        return;
    }
    const auto& w = traits.words;
    ask (w.replaceTitle, fill (w.replaceMessage, { { "path", clean } }), w.replaceButton, {},
         [clean] (PresetActions& act, const juce::String&) { act.finishSave (clean); });
}

// Reached directly for a free name or after the replace question, so no check for an existing
// preset is made here. On failure it returns before the remembered folder, the user flag or the
// rows are touched.
void PresetActions::finishSave (const juce::String& relName)
{
    if (! library.savePreset (relName))
    {
        // A full disk is not helped by checking permissions: the message says what happened.
        const auto reason = library.saveFailure();
        const auto& w = traits.words;
        // The general message, which names the presets folder, serves three cases: no reason is
        // known, the reason is the one for EACCES, or the product has no wording with a reason.
        // Any other reason, such as the disk being full, is put into saveFailedReason.
        alert (w.saveFailedTitle, reason.isEmpty() || reason == files::reasonFor (EACCES) || w.saveFailedReason.isEmpty()
                                      ? fill (w.saveFailedMessage, { { "path", traits.store.root.getFullPathName() } })
                                      : fill (w.saveFailedReason, { { "reason", reason } }));
        return;
    }
    // This remembers the folder for the next save dialog. A preset saved at the top level stores
    // an empty folder.
    settings::setLastSaveFolder (traits.settingsName, folderPart (relName));
    library.setUserPreset (true);
    // Saving also works with the page closed: the pill is refreshed either way, while the rows are
    // rebuilt only if the page is open.
    frame.updatePresetName();
    if (frame.isOpen())
        frame.rebuildRows();
}

//==============================================================================
// Renaming the loaded preset.
void PresetActions::renameCurrent()
{
    if (! library.isUserPreset())
        return;
    const auto old = library.presetName();
    const auto& w = traits.words;
    // The whole relative name is offered for editing, so changing "Bass/Sub" to "Lead/Sub" moves
    // the preset to another folder. askRenameRow offers the last part alone.
    ask (w.renamePresetTitle, w.renamePresetMessage, w.renameButton, old,
         [old] (PresetActions& act, const juce::String& typed) { act.renameAnswer (old, typed); });
}

// Renames the loaded preset by saving the current sound under the new name and then trashing the
// old file, so unsaved edits go into the renamed preset. The old name is the one from when the
// question was asked.
void PresetActions::renameAnswer (const juce::String& oldName, const juce::String& typed)
{
    const auto newName = traits.clean (typed);
    if (newName.isEmpty() || newName == oldName)
        return;

    const auto& w = traits.words;
    // Going from "Bass/sub" to "Bass/Sub" differs only in case. The taken check ignores case and
    // would find the preset itself, so it is skipped for such a rename.
    const bool caseOnly = differsOnlyInCase (oldName, newName);
    if (! caseOnly && nameTakenIgnoringCase (presets::listUserPresets (traits.store), newName))
    {
        alert (w.nameTakenTitle, fill (w.nameTakenMessage, { { "path", newName } }));
        return;
    }

    if (caseOnly)
    {
        // "Save new, trash old" would trash the preset itself on a disk that ignores case:
        // the sound is saved into its own file, and the file is renamed in place.
        if (library.savePreset (oldName) && renameCaseOnly (traits.store, oldName, newName))
            library.setPresetName (newName);
    }
    else if (library.savePreset (newName))
    {
        // The old file goes only after the new one has been saved, so a failed save loses nothing.
        // If the Trash refuses it, both presets exist and the status says so for seven seconds.
        if (! presets::deletePreset (traits.store, oldName, true))
            frame.setStatus (fill (w.renameTrashFailed, { { "name", oldName } }), 7000);
    }
    frame.updatePresetName();
    frame.rebuildRows();
}

// Asks about any user row, loaded or not. Rows without a relative path have no preset to rename
// and are passed over.
void PresetActions::askRenameRow (const PresetRef& row)
{
    if (! row.isUser() || row.relPath.isEmpty())
        return;
    const auto& w = traits.words;
    ask (w.renameRowTitle, w.renameRowMessage, w.renameButton, leafName (row.relPath),
         [old = row.relPath] (PresetActions& act, const juce::String& typed) { act.renameRowAnswer (old, typed); });
}

// Unlike renameAnswer, this renames the stored preset without saving the current sound, since the
// row need not be the loaded one.
void PresetActions::renameRowAnswer (const juce::String& oldName, const juce::String& typed)
{
    const auto name = typed.trim();
    if (name.isEmpty())
        return;
    // The prefix keeps its slash: "Bass/Deep/Sub" gives "Bass/Deep/", and typing "Low" makes
    // "Bass/Deep/Low". The prefix goes in front of whatever was typed, so a slash in the answer
    // adds a level below the row's folder.
    const auto prefix = oldName.containsChar ('/') ? oldName.upToLastOccurrenceOf ("/", true, false) : juce::String();
    const auto newName = traits.clean (prefix + name);
    if (newName.isEmpty() || newName == oldName)
        return;

    // Stays false when the new name is taken as well as when the rename fails, so both end in the
    // same alert.
    bool renamed = false;
    if (differsOnlyInCase (oldName, newName))
    {
        // A disk that ignores case sees the new name as taken by the file itself: rename in place.
        renamed = renameCaseOnly (traits.store, oldName, newName);
        // renameCaseOnly is given the store and not the library, so the loaded preset's name has
        // to be brought up to date here.
        if (renamed && library.presetName() == oldName)
            library.setPresetName (newName);
    }
    else if (! nameTakenIgnoringCase (presets::listUserPresets (traits.store), newName))
    {
        renamed = library.renamePreset (oldName, newName);
    }

    if (! renamed)
    {
        alert (traits.words.renameRefusedTitle, fill (traits.words.renameRefusedMessage, { { "name", name } }));
        return;
    }
    frame.updatePresetName();
    frame.rebuildRows();
}

//==============================================================================
// Deleting to the Trash.
void PresetActions::askDeleteCurrent()
{
    if (! library.isUserPreset())
        return;
    const auto name = library.presetName();
    const auto& w = traits.words;
    ask (w.deletePresetTitle, fill (w.deletePresetMessage, { { "path", name } }), w.deleteButton, {},
         [name] (PresetActions& act, const juce::String&) { act.deletePresetConfirmed (name); });
}

void PresetActions::deletePresetConfirmed (const juce::String& relName)
{
    // Only a preset that really went to the Trash stops being the loaded one: after a failed
    // move the file is still there, under the name the pill shows.
    if (presets::deletePreset (traits.store, relName, true))
    {
        // The flag is tested along with the name, because a loaded preset that is not the user's
        // may bear the same name and must keep it.
        if (library.isUserPreset() && library.presetName() == relName)
        {
            library.setPresetName (traits.words.untitledPreset);
            library.setUserPreset (false);
        }
    }
    else
    {
        frame.setStatus (fill (traits.words.deleteFailedOne, { { "name", relName } }), 7000);
    }
    frame.updatePresetName();
    frame.rebuildRows();
}

// The path is copied into the closure because the row may be gone by the time the question is
// answered.
void PresetActions::askDeleteRow (const PresetRef& row)
{
    if (! row.isUser())
        return;
    const auto& w = traits.words;
    ask (w.deletePresetTitle, fill (w.deletePresetMessage, { { "path", row.relPath } }), w.deleteButton, {},
         [path = row.relPath] (PresetActions& act, const juce::String&) { act.deletePresetConfirmed (path); });
}

// Sorts the picked rows into user presets, rows of the product's own kind and the rest, which
// count as factory. Picking two user presets, one factory row and the last edit gives two paths
// and a factory count of 1; the last edit is not counted at all.
void PresetActions::askDeletePicked()
{
    juce::StringArray paths;
    std::vector<PresetRef> others;
    int factory = 0;
    const auto& rows = frame.presetRows();
    for (auto index : frame.pickedRows())
    {
        // Picks are row numbers, so one that no longer fits the current rows is skipped instead of
        // read out of range.
        if (index < 0 || index >= (int) rows.size())
            continue;
        const auto& row = rows[(size_t) index];
        if (row.isLastEdit())
            continue;
        if (row.isOther())
            others.push_back (row);
        else if (row.isUser() && row.relPath.isNotEmpty())
            paths.add (row.relPath);
        else
            ++factory;
    }
    // When the product takes this part, it asks and deletes everything itself, and a second
    // question here would cover the same presets. When it declines, the other rows are left alone
    // and the user presets go on below.
    if (! others.empty() && frame.deleteOtherPicked (paths, others, factory))
        return;

    // With no user preset left, picked factory rows get an explanation; an empty pick gets no
    // message.
    if (paths.isEmpty())
    {
        if (factory > 0)
            frame.setStatus (traits.words.factoryOnly, 5000);
        return;
    }

    const auto& w = traits.words;
    const auto& title = paths.size() == 1 && w.deletePickedTitleOne.isNotEmpty() ? w.deletePickedTitleOne : w.deletePickedTitle;
    // The list is fixed when the question is asked: what is deleted is what the question named,
    // even if the picks change meanwhile.
    ask (fill (title, { { "n", juce::String (paths.size()) } }), deletePickedQuestion (traits, paths, factory),
         w.deleteButton, {},
         [paths, factory] (PresetActions& act, const juce::String&) { act.deletePickedConfirmed (paths, factory); });
}

// Adds to failed without resetting it, so the caller starts it at zero. With three names of which
// one cannot be trashed, it returns 2 and failed grows by 1; a failure does not stop the rest.
int PresetActions::trashPresets (const juce::StringArray& relNames, int& failed)
{
    int deleted = 0;
    for (const auto& rel : relNames)
    {
        if (! presets::deletePreset (traits.store, rel, true))
        {
            ++failed;
            continue;
        }
        ++deleted;
        if (library.isUserPreset() && library.presetName() == rel)
        {
            library.setPresetName (traits.words.untitledPreset);
            library.setUserPreset (false);
        }
    }
    return deleted;
}

void PresetActions::deletePickedConfirmed (const juce::StringArray& relNames, int factoryCount)
{
    int failed = 0;
    const int deleted = trashPresets (relNames, failed);
    // Picks are row numbers, so they are dropped before the rebuild; kept, they would point at
    // whatever rows moved up into those places.
    frame.dropPicks();
    frame.setStatus (deletePickedReport (traits, deleted, failed, factoryCount), 7000);
    frame.updatePresetName();
    frame.rebuildRows();
}

//==============================================================================
// Folders.
void PresetActions::askNewFolder (const juce::String& parent)
{
    const auto& w = traits.words;
    // Inside "Bass" the proposal is "Bass/" plus the child name, so the answer is a full relative
    // path and createFolderNamed needs no parent.
    const auto initial = parent.isEmpty() ? w.newFolderFirstName : parent + "/" + w.newFolderChildName;
    ask (w.newFolderTitle, w.newFolderMessage, w.newFolderButton, initial,
         [] (PresetActions& act, const juce::String& typed) { act.createFolderNamed (typed); });
}

void PresetActions::createFolderNamed (const juce::String& typed)
{
    const auto name = traits.clean (typed);
    if (name.isEmpty())
        return;
    const auto& w = traits.words;
    if (presets::createFolder (traits.store, name))
    {
        // The search is cleared too, as a search still in force could hide the folder just made.
        // The new group shows from the rebuild at the end.
        frame.showGroup (traits.keys.userPrefix + name, true);
        frame.setStatus (fill (w.newFolderDone, { { "folder", leafName (name) } }), 8000);
    }
    else
    {
        frame.setStatus (fill (w.newFolderFailed, { { "folder", leafName (name) } }), 8000);
    }
    frame.rebuildRows();
}

// Makes the folder first and stops if that fails, so the preset is not put into a folder that does
// not exist. A user preset is copied here, not moved, and stays where it was.
void PresetActions::newFolderWithPreset (int rowIndex, const juce::String& typed)
{
    const auto name = traits.clean (typed);
    if (name.isEmpty())
        return;
    if (! presets::createFolder (traits.store, name))
    {
        frame.setStatus (fill (traits.words.newFolderFailed, { { "folder", leafName (name) } }), 8000);
        return;
    }
    putPresetInFolder (rowIndex, name, true);
    frame.showGroup (traits.keys.userPrefix + name);
    // movePresets has already rebuilt the rows, but for the old group; the group set just above
    // needs this further rebuild.
    frame.rebuildRows();
}

// The row is copied into a new list before movePresets runs, so its rebuild of the rows cannot
// pull the row away. A row number out of range does nothing.
void PresetActions::putPresetInFolder (int rowIndex, const juce::String& folder, bool copy)
{
    const auto& rows = frame.presetRows();
    if (rowIndex >= 0 && rowIndex < (int) rows.size())
        movePresets ({ rows[(size_t) rowIndex] }, folder, copy);
}

// Puts each row into the folder and reports them all in one message. One failure does not stop the
// others.
void PresetActions::movePresets (const std::vector<PresetRef>& rowsToPut, const juce::String& folder, bool copy)
{
    std::vector<PutResult> results;
    for (const auto& row : rowsToPut)
    {
        if (row.isLastEdit())
            continue;
        // Only user presets can be moved; a factory row is copied whatever the caller asked for.
        const bool move = row.isUser() && ! copy;
        const auto put = library.copyPresetToFolder (row.factoryIndex, row.relPath, folder, move);
        // An empty name back from the library counts as a failure, and the row is still recorded
        // so that the report can mention it.
        results.push_back ({ row.name, move, put.isNotEmpty() });
    }
    if (results.empty())
        return;
    frame.setStatus (moveReport (traits.words, results, folder), 6000);
    frame.updatePresetName();
    frame.rebuildRows();
}

void PresetActions::askRenameFolder (const juce::String& folder)
{
    const auto& w = traits.words;
    ask (w.renameFolderTitle, w.renameFolderMessage, w.renameButton, folder,
         [folder] (PresetActions& act, const juce::String& typed) { act.renameFolderNamed (folder, typed); });
}

void PresetActions::renameFolderNamed (const juce::String& oldFolder, const juce::String& typed)
{
    const auto newFolder = traits.clean (typed);
    // A copy of the loaded name goes into moveFolder, which may change it when the preset's folder
    // moves. The library is told only if it did.
    auto name = library.presetName();
    if (presets::moveFolder (traits.store, oldFolder, newFolder, name))
    {
        if (name != library.presetName())
            library.setPresetName (name);
        frame.showGroup (traits.keys.userPrefix + newFolder);
    }
    frame.updatePresetName();
    frame.rebuildRows();
}

void PresetActions::askDeleteFolder (const juce::String& folder, int count)
{
    const auto& w = traits.words;
    ask (w.deleteFolderTitle, deleteFolderQuestion (w, folder, count), w.deleteButton, {},
         [folder] (PresetActions& act, const juce::String&) { act.deleteFolderConfirmed (folder); });
}

// Trashes the folder, then shows all user presets, since the group on show may be the one just
// deleted. If the folder is already gone, the trashing is skipped and the view still moves on.
void PresetActions::deleteFolderConfirmed (const juce::String& folder)
{
    const auto name = traits.clean (folder);
    // An empty name gives an empty File instead of being resolved, so the presets folder itself is
    // not taken for the one to trash.
    const auto dir = name.isEmpty() ? juce::File() : platform::resolveInside (traits.store.root, name);
    if (dir != juce::File() && dir.isDirectory())
    {
        if (! presets::trashFolder (traits.store, name))
        {
            // Still there: the group, the loaded preset and its flag stay as they were.
            frame.setStatus (fill (traits.words.folderDeleteFailed, { { "folder", leafName (name) } }), 7000);
            frame.updatePresetName();
            frame.rebuildRows();
            return;
        }
        // A preset loaded from the trashed folder or from one below it no longer has a file there,
        // so it stops counting as a user preset.
        if (library.presetName().startsWith (folder + "/"))
            library.setUserPreset (false);
    }
    frame.showGroup (traits.keys.userAll);
    frame.updatePresetName();
    frame.rebuildRows();
}

//==============================================================================
// Showing files.
void PresetActions::revealCurrent()
{
    const auto& root = traits.store.root;
    const auto file = presetFileOf (library.presetName());
    bool shown = false;
    // Every condition must hold before the file itself is shown: a user preset, whose file exists
    // and lies inside the presets folder. Otherwise the presets folder is opened.
    if (library.isUserPreset() && file != juce::File() && file.existsAsFile() && platform::isInside (root, file))
    {
        shown = platform::revealToUser (file);
    }
    else
    {
        if (! traits.store.isValid())
            return;
        // The folder may not exist before the first save, so it is made here; the check after it
        // covers a creation that failed.
        root.createDirectory();
        if (! root.isDirectory())
            return;
        shown = platform::openFolder (root);
    }
    if (! shown)
        frame.setStatus (traits.words.revealFailed, 6000);
}

// Opens an existing folder and, unlike revealCurrent, makes nothing when it is missing.
void PresetActions::revealFolder (const juce::String& folder)
{
    const auto name = traits.clean (folder);
    const auto dir = name.isEmpty() ? juce::File() : platform::resolveInside (traits.store.root, name);
    if (dir == juce::File() || ! dir.isDirectory())
        return;
    if (! platform::openFolder (dir))
        frame.setStatus (traits.words.revealFailed, 6000);
}

//==============================================================================
// Export and import.
void PresetActions::exportPreset (const juce::File& source, const juce::String& title)
{
    // Files and folders both pass; the chooser's pattern and flags below depend on which one it
    // is.
    if (source == juce::File() || ! source.exists())
        return;
    const bool folder = source.isDirectory();
    SaveChoice choice;
    choice.title = title;
    choice.start = platform::desktopFolder().getChildFile (source.getFileName());
    // The pattern is the source's own extension: presets, and any other file a product exports.
    choice.pattern = folder ? juce::String() : "*" + source.getFileExtension();
    choice.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                   | (folder ? juce::FileBrowserComponent::canSelectDirectories : juce::FileBrowserComponent::canSelectFiles);
    // The chooser answers after this method has returned, when the actions may be gone. The weak
    // reference is then null and the answer is dropped, as is a cancelled choice, which comes as
    // an empty File.
    juce::WeakReference<PresetActions> safe (this);
    auto then = [safe, source] (const juce::File& chosen) {
        if (safe != nullptr && chosen != juce::File())
            safe->exportFinished (source, chosen);
    };
    if (launchSaveChooser)
    {
        launchSaveChooser (choice, std::move (then));
        return;
    }
    // launchAsync returns at once, and the chooser has to live until it answers, so it is kept in
    // a member and not in a local variable.
    chooser = std::make_unique<juce::FileChooser> (choice.title, choice.start, choice.pattern);
    chooser->launchAsync (choice.flags, [then] (const juce::FileChooser& fc) { then (fc.getResult()); });
}

void PresetActions::exportFinished (const juce::File& source, const juce::File& chosen)
{
    // exportCopy gives back the file it wrote, or an empty File when the copy failed, which
    // selects the message.
    const auto target = exportCopy (source, chosen);
    // The wording picks what it names: the whole path, or the preset and the folder it went to.
    frame.setStatus (target != juce::File() ? fill (traits.words.savedTo, { { "path", target.getFullPathName() },
                                                                      { "name", source.getFileNameWithoutExtension() },
                                                                      { "folder", target.getParentDirectory().getFileName() } })
                                      : traits.words.saveThereFailed,
               7000);
}

void PresetActions::exportPresets (const juce::StringArray& relNames, const juce::String& suggestedName)
{
    const auto& bundles = traits.bundles;
    if (relNames.isEmpty() || ! bundles.enabled())
        return;
    const auto& w = traits.words;
    // createLegalFileName drops characters a file name cannot hold, so a suggested "Bass/Deep"
    // becomes "BassDeep" before the extension is added.
    const auto proposed = platform::desktopFolder().getChildFile (juce::File::createLegalFileName (suggestedName) + bundles.extension);
    chooser = std::make_unique<juce::FileChooser> (relNames.size() == 1 ? w.exportPresetTitle : w.exportFolderTitle, proposed,
                                                   "*" + bundles.extension);
    const int chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::warnAboutOverwriting;
    juce::WeakReference<PresetActions> safe (this);
    chooser->launchAsync (chooserFlags, [safe, relNames] (const juce::FileChooser& fc) {
        if (safe != nullptr)
            safe->bundleChosen (relNames, fc.getResult());
    });
}

void PresetActions::bundleChosen (const juce::StringArray& relNames, const juce::File& chosen)
{
    if (chosen == juce::File() || chosen.getFullPathName().isEmpty())
        return;
    // Whatever extension was typed, the written file carries the bundle's own.
    const auto target = chosen.withFileExtension (traits.bundles.extension);
    const auto& w = traits.words;
    if (! traits.bundles.write (relNames, target))
    {
        frame.setStatus (w.exportFailed, 7000);
        return;
    }
    frame.setStatus (fill (relNames.size() == 1 ? w.exportedOne : w.exportedMany,
                     { { "n", juce::String (relNames.size()) }, { "file", target.getFileName() } }),
               7000);
    platform::revealToUser (target);
}

juce::StringArray PresetActions::presetsInFolder (const juce::String& folder) const
{
    juce::StringArray inside;
    // The slash is part of the test so that "Bass" finds "Bass/Sub" and "Bass/Deep/Low" but not
    // "Bassline/Sub".
    for (const auto& rel : presets::listUserPresets (traits.store))
        if (rel.startsWith (folder + "/"))
            inside.add (rel);
    return inside;
}

void PresetActions::pickPresetsToImport()
{
    // Patterns are joined by a semicolon, as FileChooser expects; the bundle's part is added only
    // when the product has bundles.
    auto patterns = "*" + traits.store.extension;
    if (traits.bundles.enabled())
        patterns << ";*" << traits.bundles.extension;
    chooser = std::make_unique<juce::FileChooser> (traits.words.importTitle, platform::desktopFolder(), patterns);
    const int chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::canSelectDirectories
                      | juce::FileBrowserComponent::canSelectMultipleItems;
    juce::WeakReference<PresetActions> safe (this);
    chooser->launchAsync (chooserFlags, [safe] (const juce::FileChooser& fc) {
        const auto chosen = fc.getResults();
        if (safe != nullptr && ! chosen.isEmpty())
            safe->importPresets (chosen);
    });
}

int PresetActions::importPresets (const juce::Array<juce::File>& items)
{
    // Bundles, chosen or found in a chosen folder, go in whole with their kits; the preset files
    // are copied in under the folder they came in.
    juce::Array<juce::File> presetItems, bundleFiles;
    const auto& bundles = traits.bundles;
    for (const auto& item : items)
    {
        // A folder is searched for bundles and then also falls through to presetItems, as it may
        // hold both kinds. A bundle chosen directly skips that list. Without bundle support every
        // item goes there.
        if (bundles.enabled() && item.isDirectory())
        {
            for (const auto& file : filesBelow (item))
                if (bundles.isBundle (file))
                    bundleFiles.add (file);
        }
        else if (bundles.enabled() && bundles.isBundle (item))
        {
            bundleFiles.add (item);
            continue;
        }
        presetItems.add (item);
    }
    const int count = presetbrowser::importPresets (traits.store, presetItems,
                                                    [this] (const juce::String& name) { return traits.clean (name); })
                          .count;
    if (bundleFiles.isEmpty())
    {
        importFinished (count, {});
        return count;
    }

    // The presets copied are there at once; the report waits for the bundles' too.
    if (bundleInstaller == nullptr)
        bundleInstaller = std::make_unique<BundleInstaller> (bundles.install);
    // The long time keeps the message up while the installer works; importFinished replaces it
    // with the result.
    frame.setStatus (fill (traits.words.installingBundles, { { "file", bundleFiles.getFirst().getFileName() } }), 60000);
    // With three presets copied and two installed, the final report says 5, while this method has
    // already returned 3.
    bundleInstaller->install (bundleFiles, [this, count] (const juce::StringArray& installed, const juce::String& problem)
                              { importFinished (count + installed.size(), problem); });
    return count;
}

void PresetActions::importFinished (int count, const juce::String& problem)
{
    // A problem is shown when nothing came in at all; otherwise the report gives the count.
    frame.setStatus (count == 0 && problem.isNotEmpty() ? problem : importReport (traits.words, count), 7000);
    // The group is chosen before the rebuild, because showGroup takes effect from the next one.
    if (traits.importShowsYours && count > 0)
        frame.showGroup (traits.keys.userAll);
    if (frame.isOpen())
        frame.rebuildRows();
    frame.updatePresetName();
}

// One suitable path is enough to accept the whole drag; importPresets sorts the items after the
// drop.
bool PresetActions::wantsFiles (const juce::StringArray& paths) const
{
    if (presetbrowser::wantsFiles (paths, traits.store.extension))
        return true;
    for (const auto& path : paths)
        if (traits.bundles.isBundle (juce::File (path)))
            return true;
    return false;
}
} // namespace qv::presetbrowser
