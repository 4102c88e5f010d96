#pragma once

// The browse area, the left column of the sampler's window: the drop area on top, the kit's sounds
// (the kit list), the home list and the pack store, switched by the icon row above them with a
// back history, a search box that searches from home, and the sample browser, which covers the
// column while browsing is open. Where each piece goes is the column's table (ColumnLayout.h); the
// drops area's controls among them (the drop area, the cog, saving, placing on the next key
// played) do what DropControls.h says. The room gives each view the callbacks through which it
// reaches the processor: hearing through the preview player, picking a sound into the wave view,
// placing it on the next free key, loading kits and importing other samplers' instruments.
//
// Threading: message thread only.

#include "sampler/editor/HomeButton.h"
#include "sampler/editor/Room.h"
#include "sampler/editor/browse/BrowseViews.h"
#include "sampler/editor/browse/CollapseIcon.h"
#include "sampler/editor/browse/HomeList.h"
#include "sampler/editor/browse/SampleBrowser.h"
#include "sampler/editor/browse/ColumnLayout.h"
#include "sampler/editor/browse/StoreSeam.h"
#include "sampler/editor/drops/DropControls.h"
#include "sampler/editor/keys/KitList.h"
#include "sampler/editor/widgets/KitButton.h"
#include "uikit/Button.h"

namespace qv::sampler
{
class TembrixFrame;

class BrowseRoom : public Room
{
public:
    explicit BrowseRoom (TembrixFrame& panel);
    ~BrowseRoom() override;

    void resized() override;
    /** The accent bar under the kit's name, over the button's frame (under it, the frame's
        bottom edge would hide it). */
    void paintOverChildren (juce::Graphics&) override;
    void kitChanged() override;
    /** The kit button follows the kit's name and the palette, checked without allocating; a key
        caught for placing is placed. */
    void refresh (const PanelTick&) override;

    void showHome (bool show);
    void showStore (bool show);
    void goBack();
    void setBrowseOpen (bool open);
    void loadKitRow (const HomeList::Row& row);
    void renameSound (int zone);
    /** The browsing sound in the wave view; false when the file cannot be a sound. */
    bool pickFile (const juce::String& path);
    /** The picked sound onto the next free key. */
    void placePicked();

    TembrixFrame& panel;
    browse::BrowseViews views;
    bool browseOpen = false;
    HomeButton homeButton { 0 }, storeButton { -1 }, backButton { 2 }, presetsButton { 4 };
    KitButton kitButton;
    uikit::Button browseButton { "browse" };
    juce::TextEditor soundSearch;
    CollapseIcon collapse;
    SpeakerButton speaker;
    KitList list;
    HomeList home;
    SampleBrowser browser;
    std::unique_ptr<BrowseStore> store;
    DropControls drops;

private:
    void applyName (int id, const juce::String& name);
    browse::ColumnState columnState() const;
    /** The column's component for a piece of its table (null for the kit button and the store
        while it does not exist). */
    juce::Component* pieceOf (browse::Piece piece);
    void makeStore();
    /** The drop area shows the cover of the pack the store shows, while it shows one. */
    void updatePackCover();
    void showViews();
    void tellRooms();
    void updateKitLabel();

    juce::Rectangle<float> kitRow { 14.0f, 326.0f, 238.0f, 24.0f };
    juce::String shownKit;
    bool shownDark = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowseRoom)
};

/** Puts the browse area into its room of the panel; the drop area among its controls is what a
    drag from outside the window lights. */
DropArea& adoptBrowseArea (TembrixFrame& panel);
} // namespace qv::sampler
