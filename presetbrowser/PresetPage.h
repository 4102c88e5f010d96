#pragma once

// presetbrowser::PresetPage, the preset page every product with presets shares: the folder
// column (factory presets and their categories, the user's presets and every folder of them,
// each with a count), the preset list with search, the "preset" box and its help, the hint line,
// loading and stepping, and the menus, drags and drops. It is the frame (PageFrame.h) of its
// library operations (PresetActions.h: saving, renaming, moving and copying into folders, new
// folders, deleting to the Trash, importing and exporting), which it owns and hands out as
// actions(); they ask it for what the user sees and tell it what changed.
//
// A product configures it with its Traits (folder, extension, factory list and categories, group
// keys, name cleaning, wording) and a Library over its processor, makes it a child of its panel
// covering the whole panel (it takes no clicks above traits.layout.pageTop, where the panel's
// header stays), shows it while the page is open, and forwards to it: its timer tick, its hint
// under the mouse, file drops, and the keys (attachKeys). All coordinates are the panel's design
// coordinates (1120 x 690).
//
// Threading: message thread only. Menus and prompts answer later on the message thread through a
// safe pointer to the page (file choosers through a weak one to its actions, PresetActions.h)
// and do nothing once it has gone; no modal loop runs.

#include "presetbrowser/Library.h"
#include "presetbrowser/PageFrame.h"
#include "presetbrowser/PresetActions.h"
#include "presetbrowser/Prompt.h"
#include "presetbrowser/Rows.h"
#include "presetbrowser/Traits.h"
#include "uikit/Button.h"
#include "uikit/Hint.h"
#include "uikit/PresetList.h"
#include "uikit/PresetPill.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace qv::uikit
{
class Shell;
struct Palette;
}

namespace qv::presetbrowser
{
/** From maxSize down in steps of 0.5 while above minSize, the first size whose text fits width
    (kerning included); minSize otherwise. */
juce::Font fitFont (const std::function<juce::Font (float)>& makeFont, const juce::String& text, float maxSize,
                    float minSize, float width);

class PresetPage : public juce::Component,
                   public juce::ListBoxModel,
                   public juce::DragAndDropContainer,
                   public juce::DragAndDropTarget,
                   private PageFrame
{
public:
    PresetPage (Library& library, Traits traits);
    ~PresetPage() override;

    //==============================================================================
    // The page.
    /** Opens (selecting the loaded preset's group, clearing the search, rebuilding the rows and
        giving the list the keyboard focus) or closes it; onOpenChanged lets the owner relayout. */
    void setOpen (bool shouldBeOpen);
    bool isOpen() const noexcept override { return open; }
    std::function<void (bool open)> onOpenChanged;

    /** The owner's preset pill: its texts and open mark are kept up to date from here. */
    void attachPill (uikit::PresetPill* pill);
    /** The up and down keys step through the list while the page is open, from c too. */
    void attachKeys (juce::Component& c);
    void detachKeys (juce::Component& c);

    /** Becomes the preset page of a product's window shell: a hidden child over the whole panel;
        the shell's preset pill steps through the presets and opens or closes the page, which
        relays the shell out; a status message repaints the shell's hint line; the keys step from
        the shell too. unmountFrom, in the shell's destructor, lets the keys go and closes any
        prompt. */
    void mountIn (uikit::Shell& shell);
    void unmountFrom (uikit::Shell& shell);
    /** For the shell's resized(): the page's bounds and visibility and the shell's hint box (the
        page's own while it is open, the lower band's otherwise). True while the page is open. */
    bool layOver (uikit::Shell& shell);
    /** The shell's hint line with the page in it: the page's own while open, else a status
        message, else otherwise. */
    uikit::Hint hintOver (const uikit::Hint& otherwise) const;
    /** A file drop on the shell: the preset files and folders in it imported; the count. */
    int importDropped (const juce::StringArray& paths);

    /** A right click on the page outside the folder column (the owner's background menu). */
    std::function<void (const juce::MouseEvent&)> onBackgroundMenu;
    /** A click on the import zone (traits.importZone); without it the zone opens the chooser of
        preset files. */
    std::function<void (const juce::MouseEvent&)> onImportZone;
    /** After the page made another sound current (a row, an arrow, "your last edit"). */
    std::function<void()> onPresetLoaded;

    /** The owner's timer, every tick: the name pill follows the preset name and the edit state,
        a newly remembered edit is announced, an expired status message is cleared. */
    void tick();

    //==============================================================================
    // A product's own kind of rows beside its presets (the chord/style player's progressions):
    // folder rows after the preset folders, and, while a group of its prefix is selected, the
    // page in their mode: a folder column of their own, their rows in the list (a search lists
    // them after the presets) and their own right-hand column; their clicks, menus, picks and
    // drags go to the product. Unset, the page is presets only.
    struct OtherRows
    {
        juce::String keyPrefix;
        std::function<std::vector<PresetRef> (const juce::String& group, const juce::String& search)> rows;
        std::function<bool (const PresetRef&)> isCurrent;
        std::function<void (const PresetRef&, bool doubleClick)> clicked;
        std::function<void (const PresetRef&)> rowMenu;
        std::function<void (const FolderRow&)> folderMenu;
        std::function<juce::String (const std::vector<PresetRef>&)> dragDescription;
        /** A drag of these rows onto a folder row of the prefix: whether that row takes it, and the drop. */
        std::function<bool (const juce::String& description, const juce::String& folderKey)> takesDrop;
        std::function<void (const juce::String& description, const juce::String& folderKey)> dropped;
        /** A drag of these rows leaving the window: the files it hands over (JUCE's question). */
        std::function<bool (const juce::String& description, juce::StringArray& files, bool& canMoveFiles)> filesForDrag;

        // While the page shows these rows (their mode) it lays out and words itself for them:
        /** The folder rows of the product in the mode (otherMode) or beside the presets. */
        std::function<std::vector<FolderRow> (bool otherMode)> modeFolderRows;
        /** The label of the all-presets row in the mode, which then counts every preset. */
        juce::String presetsLabel;
        /** Folder rows of level 0 are rowHeight high, deeper ones subRowHeight; the steps to the
            next row, the gap before a top-level row, the "+ NEW FOLDER" row and the measure. */
        int rowHeight = 28, rowStep = 32, subRowHeight = 19, subRowStep = 20, groupGap = 8, measureBase = 224;
        juce::Rectangle<int> newFolderRow { 50, 2, 182, 20 }; // x, gap below the last row, width, height
        std::function<void()> newFolder;
        /** The right-hand column (instead of the preset box and its help). */
        std::function<void (juce::Graphics&, const uikit::Palette&)> paintInfo;
        /** The hint when nothing under the mouse has one, and the list's empty text for a group. */
        juce::String rowHelp;
        std::function<juce::String (const juce::String& group)> emptyText;
        /** The current row's label (instead of the family's "playing"). */
        std::function<juce::String (const PresetRef&)> currentLabel;
        /** What the up and down keys make current (without hearing it). */
        std::function<void (const PresetRef&)> makeCurrent;
        /** Picked rows holding some of these: the product asks and deletes them with the picked
            presets (relative paths) in one go; factoryCount counts the picked rows that stay. */
        std::function<void (const juce::StringArray& presetPaths, const std::vector<PresetRef>& picked, int factoryCount)>
            deletePicked;
    } otherRows;
    bool inOtherMode() const { return showsOtherRows() && otherRows.modeFolderRows != nullptr; }
    bool showsOtherRows() const { return otherRows.keyPrefix.isNotEmpty() && selectedGroup.startsWith (otherRows.keyPrefix); }

    //==============================================================================
    // Rows.
    void rebuildRows() override;
    const std::vector<PresetRef>& presetRows() const noexcept override { return rows; }
    const std::vector<FolderRow>& folderRows() const noexcept { return folders; }
    juce::String selectedGroup;
    /** Selects a folder row's group: clears the search and rebuilds. */
    void selectGroup (const juce::String& key);

    void openRow (const PresetRef& row);
    void stepPreset (int delta);
    bool browseKeyPressed (const juce::KeyPress& key);

    /** The folder a drop at p (page coordinates) would go into: "/" for the top level, a folder
        path, or empty. */
    juce::String folderAtPoint (juce::Point<int> p) const;
    juce::String dropHoverFolder;

    //==============================================================================
    // The name pill.
    void updatePresetName() override;
    juce::String pillName, pillDetail;
    juce::String shownName; // the preset name the pill was last refreshed from
    bool shownEdited = false, shownUser = false;
    int seenKeptCount = 0;

    //==============================================================================
    // Status message and hint line.
    /** name: the hint box's heading for it (empty: the product's wording). */
    void setStatus (const juce::String& text, int milliseconds, const juce::String& name = {}) override;
    juce::String statusText, statusName;
    juce::int64 statusUntil = 0; // system clock, milliseconds
    /** Called whenever the status message is set or cleared (the owner's own hint box shows it
        too while the page is closed). */
    std::function<void()> onStatusChanged;
    /** The hint under the mouse, from the owner's timer; repaints the hint box when it changed. */
    void setHint (const uikit::Hint& h);
    uikit::Hint hint;
    /** What the hint box shows now: the status message, the hint, or the row help. */
    uikit::Hint shownHint() const;
    static juce::Rectangle<int> hintBox() { return { 24, 646, 1072, 44 }; }
    /** The hint box of this product's page (traits.layout.hintBox). */
    juce::Rectangle<int> hintArea() const { return traits.layout.hintBox; }

    //==============================================================================
    // Loading, and the library operations (PresetActions.h; Library.h does the processor's part).
    void loadFactoryPreset (int index);
    void loadUserPreset (const juce::String& relName);
    PresetActions& actions() noexcept { return presetActions; }
    /** A drag of preset rows (its description) dropped on a folder row: moved, or copied. */
    void dropPresetsOnFolder (const juce::String& description, const juce::String& folder, bool copy);

    //==============================================================================
    // Menus: built here, shown asynchronously, answered by the handlers. The row menu's ids come
    // in ranges of rowMenuStride (folders): copy to, move to, then the row's own items, so a
    // folder list of any length never runs into the next range.
    struct RowMenuIds
    {
        explicit RowMenuIds (int folderCount);
        int stride, copyTop, moveTop, newFolder, remove, exportRow, rename;
    };
    juce::PopupMenu rowMenu (const PresetRef& row, const juce::StringArray& folderList) const;
    void rowMenuChosen (int answer, int rowIndex, const juce::StringArray& folderList, const PresetRef& row);
    juce::PopupMenu pickedMenu (int count) const;
    void pickedMenuChosen (int answer);
    juce::PopupMenu yoursMenu() const;
    void yoursMenuChosen (int answer);
    /** presetCount 0 greys "export folder..."; -1 (unknown) leaves it on. */
    juce::PopupMenu folderMenu (int presetCount = -1) const;
    void folderMenuChosen (int answer, const juce::String& folder, int count);

    //==============================================================================
    // juce::ListBoxModel
    int getNumRows() override { return (int) rows.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool picked) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    void deleteKeyPressed (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;

    // juce::DragAndDropContainer
    bool shouldDropFilesWhenDraggedExternally (const SourceDetails&, juce::StringArray& files, bool& canMoveFiles) override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    // juce::Component
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    //==============================================================================
    Library& library;
    const Traits traits;

    juce::TextEditor search;
    uikit::PresetList list;
    uikit::Button backButton, saveButton, renameButton, deleteButton, revealButton;
    /** The import drop zone's click area (shown with traits.importZone). */
    struct ImportZone : juce::Component
    {
        explicit ImportZone (PresetPage& p) : page (p) {}
        void mouseUp (const juce::MouseEvent& e) override;
        PresetPage& page;
    } importZone { *this };
    static juce::Rectangle<int> importZoneBounds() { return { 852, 452, 226, 84 }; }
    Prompt prompt;

    juce::Rectangle<int> newFolderBounds;
    int folderScroll = 0, folderMeasure = 0;

    /** The folders column of the family's 690-high page, where folder clicks, drops and the
        wheel count (a taller page's is traits.layout.folderColumn()). */
    static juce::Rectangle<int> folderColumn() { return PageLayout().folderColumn(); }

private:
    struct BrowseKeys : juce::KeyListener
    {
        explicit BrowseKeys (PresetPage& p) : page (p) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return page.browseKeyPressed (key); }
        PresetPage& page;
    };

    // PageFrame
    juce::String shownGroup() const override { return selectedGroup; }
    void showGroup (const juce::String& key, bool clearSearch) override;
    juce::Array<int> pickedRows() const override;
    void dropPicks() override;
    bool deleteOtherPicked (const juce::StringArray& presetPaths, const std::vector<PresetRef>& picked, int factoryCount) override;

    void layoutPage();
    void paintFolders (juce::Graphics&, const uikit::Palette&);
    void paintInfo (juce::Graphics&, const uikit::Palette&);
    void paintImportZone (juce::Graphics&, const uikit::Palette&);
    void repaintFolders();
    void showRowMenu (int rowIndex);
    void showFolderMenuFor (const FolderRow& row);
    void showYoursMenu (const FolderRow& row);
    void refreshButtons();

    bool open = false, shownOtherMode = false;
    std::vector<FolderRow> folders;
    std::vector<PresetRef> rows;
    BrowseKeys keys { *this };
    juce::Array<juce::Component::SafePointer<juce::Component>> keySources;
    juce::Component::SafePointer<uikit::PresetPill> pill;
    PresetActions presetActions { library, traits, prompt, *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPage)
};
} // namespace qv::presetbrowser
