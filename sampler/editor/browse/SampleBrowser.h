#pragma once

// SampleBrowser, the sampler's browser of sound files on disk, in three views: FOLDER (the
// current folder), RECENTS (sounds placed and folders opened lately) and FAVOURITES (starred
// sounds and favourite folders). A places menu jumps to the usual folders, the drives and the
// favourites; a search box filters by name; "up" goes to the parent folder. A click hears a sound
// (when "play as you pick" is on) and hands it to the owner; Enter or a double-click puts it on
// the next free key; another sampler's instrument is loaded through the importer instead.
//
// All file-system work runs on its lister (Lister.h): listings, sound information, the drives
// and the existence checks of the recent and favourite entries. The timer polls the results
// every 50 ms while the browser shows; a result for an older request is dropped.
//
// Threading: message thread only, but the lister's own thread.

#include "sampler/editor/browse/Lister.h"
#include "sampler/editor/browse/SpeakerButton.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler
{
class SampleBrowser : public juce::Component, public juce::ListBoxModel, private juce::Timer, private juce::KeyListener
{
public:
    explicit SampleBrowser (TembrixServices processor);
    ~SampleBrowser() override;

    std::function<void()> onClose;
    std::function<void (const juce::File&)> onPick;
    std::function<void()> onNextKey;
    std::function<void (const juce::File&)> onLoadInstrument;
    std::function<void()> onPlayPicked;

    /** Makes path the current folder (remembered as the last and a recent folder) and asks the
        lister for it; the list is empty until that listing arrives. */
    void openFolder (const juce::String& path);
    void setView (const juce::String& v);
    void rebuildRows();
    void pickSound (int row);
    void openRow (int row);
    void toggleStar (const juce::String& path);
    void addFavourite();
    void removeFavourite (const juce::String& path);
    bool isStarred (const juce::String& path) const { return starred.contains (path); }
    /** The timer's work, callable by tests. */
    void poll();

    struct Place
    {
        juce::String name, path;
        bool favourite = false;
    };

    // Component
    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    // ListBoxModel
    int getNumRows() override { return (int) rows.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    juce::String view { "FOLDER" };
    juce::TextEditor searchBox;
    SpeakerButton speaker;
    TembrixServices processor;
    browse::Lister lister;
    juce::String currentFolder;
    int requestedListing = 0, shownListing = -1;
    std::vector<browse::Row> listing, rows;
    browse::SoundInfo info;
    juce::StringArray favourites, drives;
    std::vector<Place> places;
    juce::ListBox list { "samples", this };
    juce::String header { "places" };
    uikit::Button upButton { "up" }, placesButton { "places" }, closeButton { "x" }, folderTab { "folder" },
        recentsTab { "recents" }, favouritesTab { "favourites" }, starButton { "star" };
    juce::StringArray starred;
    int missingCheck = 0;
    juce::StringArray missing;
    juce::Slider hearLevel;
    int ticks = 0;

private:
    void timerCallback() override { poll(); }
    std::vector<browse::Row> collectRows() const;
    void startMissingCheck();
    void rebuildPlaces();
    void showPlacesMenu();
    void updatePlacesButton();
    void updateStarCaption();
    int firstSelected() const;
    bool isInstrumentRow (int row) const;
    uikit::Button* tabs[3] { &folderTab, &recentsTab, &favouritesTab };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleBrowser)
};
} // namespace qv::sampler
