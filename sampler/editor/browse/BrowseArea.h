#pragma once

// The browse area, the left column of the sampler's window: the kit's sounds (the kit list), the
// home list and the pack store, switched by the icon row above them with a back history, a search
// box that searches from home, and the sample browser, which covers the column while browsing is
// open. The room gives each view the callbacks through which it reaches the processor: hearing
// through the preview player, picking a sound into the wave view, placing it on the next free
// key, loading kits and importing other samplers' instruments.
//
// Threading: message thread only.

#include "sampler/editor/HomeButton.h"
#include "sampler/editor/Room.h"
#include "sampler/editor/browse/BrowseViews.h"
#include "sampler/editor/browse/CollapseIcon.h"
#include "sampler/editor/browse/HomeList.h"
#include "sampler/editor/browse/SampleBrowser.h"
#include "sampler/editor/browse/StoreSeam.h"
#include "sampler/editor/keys/KitList.h"
#include "uikit/Button.h"

namespace qv::sampler
{
class TembrixPanel;

class BrowseRoom : public Room
{
public:
    explicit BrowseRoom (TembrixPanel& panel);
    ~BrowseRoom() override;

    void resized() override;
    void kitChanged() override { list.refresh(); }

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

    TembrixPanel& panel;
    browse::BrowseViews views;
    bool browseOpen = false;
    HomeButton homeButton { 0 }, storeButton { -1 }, backButton { 2 };
    sui::Button kitButton { "kit" }, browseButton { "browse" };
    juce::TextEditor soundSearch;
    CollapseIcon collapse;
    SpeakerButton speaker;
    KitList list;
    HomeList home;
    SampleBrowser browser;
    std::unique_ptr<BrowseStore> store;

private:
    void applyName (int id, const juce::String& name);
    void makeStore();
    void showViews();
    void tellRooms();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowseRoom)
};

/** Puts the browse area into its room of the panel. */
void adoptBrowseArea (TembrixPanel& panel);
} // namespace qv::sampler
