#include "kick/editor/KickBrowser.h"

#include "kick/processor/FactoryPresets.h"

namespace kick
{
namespace
{
presetbrowser::Wording wording()
{
    presetbrowser::Wording w;
    w.hintName = "thumpora";
    w.rowHelp = "click: load | double-click: load and close | cmd click: pick several | drag to a folder | right-click: more";
    w.statusName = "presets";
    w.searchEmpty = "SEARCH PRESETS";
    w.back = "<  back";
    w.saveAs = "save as";
    w.rename = "rename";
    w.remove = "delete";
    w.reveal = "show in finder";
    w.foldersTag = "folders";
    w.presetsTag = "presets";
    w.searchTag = "search";
    w.presetTag = "preset";
    w.helpTag = "your go-to sets";
    w.helpText = "MAKE A FOLDER, THEN DRAG ANY PRESET ONTO IT.\n\nFACTORY PRESETS ARE COPIED IN. YOURS MOVE: HOLD OPTION TO "
                 "COPY.\n\nRIGHT-CLICK A PRESET OR FOLDER FOR MORE.";
    w.newFolderRow = "+  NEW FOLDER";
    w.emptyUserFolder = "empty: drag presets here from any folder";
    w.nothingFound = "nothing found";
    w.factoryLabel = "factory";
    w.yoursLabel = "yours";
    w.lastEditName = "your last edit";
    w.lastEditFrom = "from ";
    w.playing = "PLAYING";
    w.untitledPreset = "Untitled";
    w.untitled = "untitled";
    w.notSaved = "not saved";
    w.edited = "  .  edited";
    w.userDetail = "yours";
    w.userDetailInFolder = "yours  .  {folder}";
    w.factoryDetail = "factory  .  {category}  .  {position} / {count}";
    w.copyTo = "copy to";
    w.moveTo = "move to";
    w.topLevel = "yours (top level)";
    w.newFolderWithPreset = "new folder with this preset...";
    w.exportItem = "export...";
    w.deleteItem = "delete...";
    w.pickedHeader = "{n} picked";
    w.deletePicked = "delete {n} picked...";
    w.pickNone = "pick none";
    w.newFolderItem = "new folder...";
    w.importItem = "import presets...";
    w.newFolderInside = "new folder inside...";
    w.renameFolderItem = "rename...";
    w.revealFolderItem = "show in finder";
    w.exportFolderItem = "export folder...";
    w.deleteFolderItem = "delete folder...";
    w.cancel = "Cancel";
    w.ok = "OK";
    w.newFolderTitle = "New folder";
    w.newFolderMessage = "Name it: your go-to set, a genre, a project...";
    w.newFolderButton = "Create";
    w.newFolderFirstName = "Go To";
    w.newFolderChildName = "New Folder";
    w.newFolderWithPresetMessage = "Name it. This preset goes in first";
    w.deletePresetTitle = "Delete preset";
    w.deletePresetMessage = "Move \"{path}\" to the Trash?";
    w.deleteButton = "Delete";
    w.deletePickedTitle = "Delete {n}";
    w.deletePickedOne = "Move \"{path}\" to the Trash?";
    w.deletePickedMany = "Move these {n} presets to the Trash?";
    w.deletePickedMore = "and {n} more";
    w.factoryStaysOne = "{n} factory one stays.";
    w.factoryStaysMany = "{n} factory ones stay.";
    w.renamePresetTitle = "Rename preset";
    w.renamePresetMessage = "New name (Folder/Name to move it into a folder)";
    w.renameButton = "Rename";
    w.nameTakenTitle = "Name taken";
    w.nameTakenMessage = "\"{path}\" already exists.";
    w.renameFolderTitle = "Rename folder";
    w.renameFolderMessage = "New name";
    w.deleteFolderTitle = "Delete folder";
    w.deleteFolderMessage = "Move \"{folder}\" to the Trash?";
    w.deleteFolderMessageCount = "Move \"{folder}\" and its {presets} to the Trash?";
    w.deleteFolderOnePreset = "{n} preset";
    w.deleteFolderPresets = "{n} presets";
    w.savePresetTitle = "Save preset";
    w.savePresetMessage = "Name it, and pick the folder it goes in";
    w.saveButton = "Save";
    w.myPrefix = "My ";
    w.replaceTitle = "Replace preset?";
    w.replaceMessage = "\"{path}\" already exists. Replace it?";
    w.replaceButton = "Replace";
    w.saveFailedTitle = "Couldn't save preset";
    w.saveFailedMessage = "Check that {path} is writable.";
    w.loadFailedTitle = "Couldn't load preset";
    w.loadFailedMessage = "The file may be damaged.";
    w.exportPresetTitle = "Export preset";
    w.exportFolderTitle = "Export folder";
    w.importTitle = "Import presets (files or folders of them)";
    w.pickedOne = "{n} picked";
    w.pickedMany = "{n} picked: drag them onto a folder";
    w.factoryOnly = "factory ones can't be deleted: only yours";
    w.movedOne = "moved {name} to {folder}";
    w.copiedOne = "copied {name} to {folder}";
    w.putFailedOne = "couldn't put {name} in {folder}";
    w.movedSome = "moved {n}";
    w.copiedSome = "copied {n}";
    w.movedAndCopiedJoin = ", ";
    w.toFolder = " to {folder}";
    w.failuresSuffix = " ({n} couldn't)";
    w.putFailedAll = "couldn't put them in {folder}";
    w.deletedOne = "{n} preset moved to the Trash";
    w.deletedMany = "{n} presets moved to the Trash";
    w.deleteFailedOne = "couldn't move {name} to the Trash";
    w.keptEdit = "your changes to {name} are kept: open the presets, top of the list";
    w.newFolderDone = "drag presets onto {folder} to fill it. Factory ones are copied";
    w.newFolderFailed = "couldn't make the folder {folder}";
    w.renameTrashFailed = "saved, but couldn't move {name} to the Trash";
    w.folderDeleteFailed = "couldn't move {folder} to the Trash";
    w.savedTo = "saved to {path}";
    w.saveThereFailed = "couldn't save there";
    w.importedOne = "{n} preset imported, into yours";
    w.importedMany = "{n} presets imported, into yours";
    w.importedNone = "nothing to import there (presets only)";
    w.revealFailed = "couldn't open the file browser";
    return w;
}
} // namespace

presetbrowser::Traits browserTraits()
{
    presetbrowser::Traits t;
    t.store = presets::Store::forProduct ("Thumpora");
    t.settingsName = "Thumpora";
    t.factoryNames = factoryPresetNames();
    t.categories = { "tight", "boom", "punch", "thud", "styles" };
    t.categoryOf = [] (const juce::String& name) { return presetCategory (name); };
    t.cleanName = [] (const juce::String& typed) { return presets::safeRelativePath (typed); };
    t.keys = { "f:all", "f:", "u:all", "u:" };
    t.words = wording();
    return t;
}
} // namespace kick
