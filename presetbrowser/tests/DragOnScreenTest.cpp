// Dragging picked rows onto folders with a real pointer on a private display: the list starts the
// drag itself, the folder under the pointer is outlined while the drag hovers, and the drop moves
// user presets and copies factory ones.

#include "BrowserTestSupport.h"

#include "testing/OnScreen.h"

namespace qv
{
using browsertest::FakeLibrary;
using browsertest::Host;

namespace
{
// Generous: the suite runs with every core busy.
constexpr int waitMs = 10000;

struct OnScreen
{
    OnScreen()
    {
        if (! hasDisplay)
            return;
        host = std::make_unique<Host> (lib);
        qtest::showOnScreen (*host);
    }
    ~OnScreen()
    {
        if (host != nullptr)
            host->removeFromDesktop();
        host.reset();
    }

    juce::Point<int> rowCentre (int row)
    {
        auto& list = host->page.list;
        return list.localPointToGlobal (list.getRowPosition (row, true).getCentre());
    }

    juce::Point<int> folderCentre (const juce::String& key)
    {
        for (const auto& f : host->page.folderRows())
            if (f.key == key)
                return host->page.localPointToGlobal (f.bounds.getCentre());
        ADD_FAILURE() << "no folder row " << key;
        return {};
    }

    /** Presses on the row, drags in steps to the folder row (checking the outline on the way) and
        lets go there. */
    void dragRowOnto (int row, const juce::String& key, const juce::String& hover)
    {
        const auto from = rowCentre (row), to = folderCentre (key);
        ASSERT_TRUE (input.moveTo (from));
        ASSERT_TRUE (input.press (true));
        for (int step = 1; step <= 12; ++step)
            ASSERT_TRUE (input.dragTo (from + (to - from) * step / 12));
        EXPECT_TRUE (qtest::pumpUntil ([&] { return host->page.dropHoverFolder == hover; }, waitMs))
            << "hovering outlines " << hover << ", not " << host->page.dropHoverFolder;
        ASSERT_TRUE (input.press (false));
        ASSERT_TRUE (qtest::pumpUntil ([&] { return host->page.dropHoverFolder.isEmpty(); }, waitMs));
        waitForDragToEnd();
    }

    /** The drag's image goes on its own timer once the button is up, fading out in a window of
        its own: a new drag starts only once it has gone, and the process may end only once its
        fade has (a window left to JUCE's shutdown outlives the display connection). */
    void waitForDragToEnd()
    {
        EXPECT_TRUE (qtest::pumpUntil ([&] { return ! host->page.isDragAndDropActive(); }, waitMs));
        EXPECT_TRUE (qtest::pumpUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }, waitMs));
    }

    const bool hasDisplay = qtest::needDisplay(); // first: the window needs it
    FakeLibrary lib;
    std::unique_ptr<Host> host;
    qtest::FakeInput input;
};
} // namespace

TEST (PresetPageOnScreen, DraggingRowsOntoFoldersMovesYoursAndCopiesFactoryOnes)
{
    OnScreen screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& page = screen.host->page;
    const auto store = browsertest::testStore();
    browsertest::writePreset ("Mine");
    browsertest::writePreset ("Pads/Warm");
    page.setOpen (true);

    // A user preset dropped on a folder row moves there.
    page.selectGroup ("u:all");
    ASSERT_EQ (page.presetRows().size(), 2u);
    ASSERT_EQ (page.presetRows()[0].relPath, "Mine");
    screen.dragRowOnto (0, "u:Pads", "Pads");
    EXPECT_EQ (page.statusText, "moved Mine to Pads");
    EXPECT_EQ (presets::listUserPresets (store), (juce::StringArray { "Pads/Mine", "Pads/Warm" }));

    // A factory preset dropped on "yours" is copied to the top level.
    page.selectGroup ("f:all");
    ASSERT_EQ (page.presetRows()[1].name, "Alpha Two");
    screen.dragRowOnto (1, "u:all", "/");
    EXPECT_EQ (page.statusText, "copied Alpha Two to yours");
    EXPECT_TRUE (presets::presetFile (store, "Alpha Two").existsAsFile());

    // Over a factory row nothing is outlined and nothing is put anywhere.
    page.setStatus ({}, 0);
    page.tick();
    const auto before = presets::listUserPresets (store);
    const auto from = screen.rowCentre (0), to = screen.folderCentre ("f:beta");
    ASSERT_TRUE (screen.input.moveTo (from));
    ASSERT_TRUE (screen.input.press (true));
    for (int step = 1; step <= 12; ++step)
        ASSERT_TRUE (screen.input.dragTo (from + (to - from) * step / 12));
    EXPECT_TRUE (page.dropHoverFolder.isEmpty());
    ASSERT_TRUE (screen.input.press (false));
    screen.waitForDragToEnd();
    ASSERT_TRUE (qtest::settle (waitMs));
    EXPECT_EQ (presets::listUserPresets (store), before);
    EXPECT_TRUE (page.statusText.isEmpty());
}
} // namespace qv
