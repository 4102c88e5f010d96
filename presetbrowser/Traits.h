#pragma once

// What a product tells the shared preset page about itself: where its presets live, its factory
// list and categories, the keys of its folder rows, how typed names are cleaned, and every word
// the page shows. The page holds no product data of its own; a product fills one Traits and
// hands it to presetbrowser::PresetPage (see PresetPage.h for the processor side, Library).
//
// Texts with parts to fill in use named slots in braces, filled by presetbrowser::fill:
//   {n} a count, {name} a preset's name, {path} a relative path, {folder} a folder as shown,
//   {category}, {position}, {count} the factory detail of the name pill.
//
// Threading: plain values, message thread only; a bundle's install runs on the page's bundle
// thread (Bundles::install).

#include "framework/presets/Presets.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace qv::presetbrowser
{
/** The keys of the folder rows: all factory presets, a factory category (prefix + category),
    all user presets, a user folder (prefix + relative folder path). */
struct GroupKeys
{
    juce::String factoryAll, factoryPrefix, userAll, userPrefix;
};

/** Every text of the page, menus, prompts and status messages. */
struct Wording
{
    // Hint line.
    juce::String hintName;          // the hint's name when nothing under the mouse has one
    juce::String rowHelp;           // the hint's text then
    juce::String statusName;        // the hint's name while a status message shows

    // Page.
    juce::String searchEmpty, back, saveAs, rename, remove, reveal;
    juce::String foldersTag, presetsTag, searchTag, presetTag, helpTag, helpText;
    juce::String newFolderRow, emptyUserFolder, nothingFound;
    juce::String factoryLabel, yoursLabel, lastEditName, lastEditFrom, playing;

    // Name pill.
    juce::String untitledPreset;    // the name a deleted loaded preset leaves behind ("Untitled")
    juce::String untitled, notSaved, edited, userDetail, userDetailInFolder, factoryDetail;

    // Row menu.
    juce::String copyTo, moveTo, topLevel, exportItem, deleteItem;
    juce::String newFolderWithPreset; // empty: the menu has no such item
    juce::String renameItem;        // a user row's "rename..." item; empty: the menu has none
    // Picked menu, "yours" menu, folder menu.
    juce::String pickedHeader, deletePicked, pickNone;
    juce::String newFolderItem, importItem;
    juce::String newFolderInside, renameFolderItem, revealFolderItem, exportFolderItem, deleteFolderItem;

    // Prompts: title, message, button.
    juce::String cancel, ok;
    juce::String newFolderTitle, newFolderMessage, newFolderButton, newFolderFirstName, newFolderChildName;
    juce::String newFolderWithPresetMessage;
    juce::String deletePresetTitle, deletePresetMessage, deleteButton;
    juce::String deletePickedTitle, deletePickedOne, deletePickedMany, deletePickedMore;
    juce::String deletePickedTitleOne; // the title for one picked preset; empty: deletePickedTitle
    juce::String factoryStaysOne, factoryStaysMany;
    juce::String renamePresetTitle, renamePresetMessage, renameButton;
    juce::String renameRowTitle, renameRowMessage, renameRefusedTitle, renameRefusedMessage;
    juce::String nameTakenTitle, nameTakenMessage;
    juce::String renameFolderTitle, renameFolderMessage;
    juce::String deleteFolderTitle, deleteFolderMessage, deleteFolderMessageCount, deleteFolderOnePreset,
        deleteFolderPresets;
    juce::String savePresetTitle, savePresetMessage, saveButton, myPrefix;
    juce::String unnamedPreset;     // the save dialog's name for a sound without one; empty: none
    juce::String replaceTitle, replaceMessage, replaceButton;
    // saveFailedMessage for a folder that can't be written; saveFailedReason ({reason}: "the disk
    // is full") for any other failed write.
    juce::String saveFailedTitle, saveFailedMessage, saveFailedReason;
    juce::String loadFailedTitle, loadFailedMessage;
    juce::String exportPresetTitle, exportFolderTitle, importTitle;
    // A bundle written (Bundles): one preset, several ({n}); {file} the bundle's file name.
    juce::String exportedOne, exportedMany, exportFailed;
    // Bundles being installed, until the import's report: {file} the first one's file name.
    juce::String installingBundles;

    // The import box (traits.importZone): its tag, the zone's two lines, the note under it.
    juce::String importTag, importChoose, importDrop, importNote;

    // Status messages.
    juce::String pickedOne, pickedMany, factoryOnly;
    juce::String movedOne, copiedOne, putFailedOne, movedSome, copiedSome, movedAndCopiedJoin, toFolder,
        failuresSuffix, putFailedAll;
    juce::String deletedOne, deletedMany, deleteFailedOne;
    juce::String deletedFactoryStaysOne, deletedFactoryStaysMany; // the report's tail; empty: none
    juce::String keptEdit;
    juce::String newFolderDone, newFolderFailed;
    juce::String renameTrashFailed, folderDeleteFailed;
    juce::String savedTo, saveThereFailed;
    juce::String importedOne, importedMany, importedNone;
    juce::String revealFailed;
};

/** Where the page starts below the panel's header, and how the folder column is laid out: the
    page's design coordinates for one row and the step to the next, the gap before a top-level
    row, and the scroll's content measure. */
struct PageLayout
{
    int pageTop = 120; // the header above stays the panel's: the page takes no clicks there
    int x = 36, width = 196, top = 250;
    int rowHeight = 32, rowStep = 38, groupGap = 14, indentStep = 14, maxIndentLevel = 3;
    int newFolderGap = 4, newFolderHeight = 32;
    int measureBase = 210; // the content measure is scroll + y - measureBase
    int visibleHeight = 370;
    int actionsTop = 308; // "rename" and "delete"; "show in finder" 38 below
    int helpTop = 466;    // the help text in the lower right box
    juce::Rectangle<int> hintBox { 24, 646, 1072, 44 };
    /** The panel's height, and where the folder, list and preset boxes end above the hint line:
        a taller panel gives the folder column and the list the extra room. */
    int height = 690;
    int boxesBottom = 632;

    /** Where folder clicks, drops and the wheel count. */
    juce::Rectangle<int> folderColumn() const { return { 24, 236, 220, boxesBottom - 240 }; }
    /** What the folder rows are drawn in (inside the folders box's frame). */
    juce::Rectangle<int> folderClip() const { return { 26, 240, 216, boxesBottom - 246 }; }
    juce::Rectangle<int> listBounds() const { return { 276, 246, 528, boxesBottom - 260 }; }
    /** The folders box and the list box (the preset box keeps its size). */
    juce::Rectangle<float> foldersBox() const { return { 24.0f, 196.0f, 220.0f, (float) (boxesBottom - 196) }; }
    juce::Rectangle<float> listBox() const { return { 260.0f, 196.0f, 560.0f, (float) (boxesBottom - 196) }; }
};

/** A product whose presets travel as one archive with the sounds they use: export writes one
    of these in place of a copy of the preset files, and import installs the ones it is given or
    finds in a dropped folder. Unset (no extension), presets travel as their own files. */
struct Bundles
{
    juce::String extension; // with its dot: ".tembrix"
    /** Writes the presets (relative names) to target; false when nothing was written. */
    std::function<bool (const juce::StringArray& relNames, const juce::File& target)> write;
    /** Installs a bundle: the relative names of the presets it brought; problem receives one
        short sentence when the archive was refused whole. Called on the page's bundle thread
        (BundleInstaller.h), never on the message thread: it touches only the disk, and ends soon
        once stop is raised. */
    std::function<juce::StringArray (const juce::File& bundle, juce::String& problem, const std::atomic<bool>& stop)> install;

    bool enabled() const { return extension.isNotEmpty() && write != nullptr && install != nullptr; }
    bool isBundle (const juce::File& f) const { return extension.isNotEmpty() && f.getFileName().endsWithIgnoreCase (extension); }
};

struct Traits
{
    presets::Store store;               // the product's presets folder and extension
    juce::String settingsName;          // the settings file that remembers the save dialog's folder
    juce::StringArray factoryNames;     // in the factory table's order (index = factory index)
    juce::StringArray categories;       // in browsing order
    std::function<juce::String (const juce::String& factoryName)> categoryOf;
    std::function<juce::String (const juce::String& typed)> cleanName; // every typed or imported name
    /** A user preset's label in the list in place of its folder or "yours" (a preset that keeps
        the user's sounds, say); empty answer or unset: the folder. */
    std::function<juce::String (const juce::String& relName)> userLabel;
    Bundles bundles;
    GroupKeys keys;
    Wording words;
    PageLayout layout;
    bool lastEditDuringSearch = true;   // the "your last edit" row also heads search results
    bool openOnTopFolder = false;       // opening on a nested user preset selects its top folder
    bool stepByDirectionFromNowhere = false; // arrows from a preset in no list: next the first, previous the last
    bool importShowsYours = false;      // after an import that brought something, the page shows "all yours"
    bool importZone = false;            // the lower right box is an import drop zone, not the help text
    /** Text on the accent's fills (the chosen folder row and a drop's outline on it, the playing
        row) in the light and in the dark look, for a product whose background is not its ink
        there; transparent: the palette's background. */
    juce::Colour lightInkOnAccent, darkInkOnAccent;
    /** The playing row's texts stay in the palette's background whatever the inks above, which
        then hold for the chosen folder row alone. */
    bool playingRowOnBackground = false;

    // Optional forms of the two composite messages of deleting picked rows, for products whose
    // wording is built differently; empty: the family's form (see Messages.h).
    std::function<juce::String (const juce::StringArray& paths, int factoryCount)> deletePickedQuestion;
    std::function<juce::String (int deleted, int failed, int factoryCount)> deletePickedReport;

    /** The extension without its dot ("tppreset"). */
    juce::String extensionWord() const { return store.extension.trimCharactersAtStart ("."); }
    juce::String clean (const juce::String& typed) const
    {
        return cleanName ? cleanName (typed) : presets::safeRelativePath (typed);
    }
    int factoryIndexOf (const juce::String& name) const { return factoryNames.indexOf (name); }
    juce::String categoryOfName (const juce::String& name) const { return categoryOf ? categoryOf (name) : juce::String(); }
    /** The ink of text on an accent fill in a palette of that look. */
    juce::Colour inkOnAccent (bool dark, juce::Colour background) const
    {
        const auto ink = dark ? darkInkOnAccent : lightInkOnAccent;
        return ink.isTransparent() ? background : ink;
    }
    /** The ink of the playing row's texts. */
    juce::Colour playingRowInk (bool dark, juce::Colour background) const
    {
        return playingRowOnBackground ? background : inkOnAccent (dark, background);
    }
};

/** The template with each {key} replaced by its value. */
juce::String fill (const juce::String& text, std::initializer_list<std::pair<const char*, juce::String>> values);

/** The part after the last "/" (all of it when there is none). */
juce::String leafName (const juce::String& relPath);
/** The part before the last "/" (empty when there is none). */
juce::String folderPart (const juce::String& relPath);
} // namespace qv::presetbrowser
