#pragma once

// HomeList, the sampler's home browser: one list of collapsible sections (the user's kits, the
// sounds and folders used lately, the favourite folders, the installed packs and the computer's
// usual places) in which folders and kits unfold in place. A click hears a sound (a second click
// stops it), a double-click or Enter loads a kit, a sound or another sampler's instrument. While
// the search text is not empty the list shows the search's results instead (HomeSearch.h).
//
// Every change of state raises `generation`; the search and warm-up jobs on the list's one-thread
// pool watch it and stop, and a result posted for an older generation is dropped.
//
// Threading: message thread, but the pool's jobs (HomeListSearch.cpp), which share only the
// counter and post their rows back with a safe pointer. A job still walking a folder when the
// list goes (a stalled network folder) is left to end alone (platform::JobQueue), never killed.

#include "platform/Worker.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Later.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace qv::sampler
{
class HomeList : public juce::ListBox, public juce::ListBoxModel
{
public:
    enum RowKind
    {
        section = 0,
        kit = 1,
        file = 2,
        folder = 3,
        note = 4,
        action = 5,
        spacer = 6
    };

    struct Row
    {
        juce::String name, path;
        int kind = note;
        int depth = 0;
        bool open = false, missing = false, userKit = false, instrument = false;
    };

    explicit HomeList (TembrixServices processor);
    ~HomeList() override;

    std::vector<Row> rows;
    std::function<void (const Row&)> onOpenKit;
    std::function<void (const juce::File&, bool play)> onHear;
    std::function<void (const juce::File&)> onLoadSound;
    std::function<void()> onAction;
    std::function<void (const juce::File&)> onLoadInstrument;

    juce::String searchText, heardPath;
    std::shared_ptr<std::atomic<int>> generation = std::make_shared<std::atomic<int>> (0);
    bool searching = false;
    /** How many searches have been started (tests: three quick keystrokes start one). */
    int searchesStarted = 0;

    void refresh();
    void clickRow (int row);
    void openRow (int row);
    void showRowMenu (int row);
    void collapseAll();
    static juce::StringArray computerPlaces();

    // Search hand-over (HomeListSearch.cpp).
    void startSearch (int gen);
    void warmListings();
    void applyResults (int gen, const std::vector<Row>& posted, bool final);
    /** Whether the pool runs or holds a job (tests wait for it). */
    int jobsWaiting() const { return pool.getNumJobs(); }

    int getNumRows() override { return (int) rows.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override { openRow (row); }
    juce::var getDragSourceDescription (const juce::SparseSet<int>&) override;
    bool keyPressed (const juce::KeyPress&) override;

    static constexpr int maxChildren = 400, maxDepth = 6, searchDelayMs = 180;
    inline static const juce::String allSections = "my kits,recents,favourites,packs,this computer";

private:
    bool addSection (const juce::String& name);
    void addRow (int kind, const juce::String& name, const juce::String& path);
    void addKitRow (const juce::String& name, const juce::String& folder, int depth, bool userKit);
    void addFolderRow (const juce::String& path, int depth);
    juce::String soundExtensions() const;
    juce::StringArray searchFolders() const;
    int currentRow() const;
    void selectAndShow (int row);
    void update();

    TembrixServices processor;
    platform::JobQueue pool { "Tembrix home search", 1, 3000 };
    uikit::Later searchStart;
    juce::StringArray openPaths, shutSections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HomeList)
};
} // namespace qv::sampler
