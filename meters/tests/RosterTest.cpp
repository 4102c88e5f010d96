// The instance roster: every meters instance of the process in creation order, heard by the open
// panels on the message thread; changes from other threads are posted, never waited for.

#include "meters/editor/LumetraPanel.h"
#include "meters/processor/LumetraProcessor.h"
#include "meters/roster/Roster.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace qv::meters
{
namespace
{
struct Recorder : views::Roster::Listener
{
    void rosterChanged() override
    {
        ++calls;
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        sizes.push_back (views::Roster::get().snapshot().size());
    }
    int calls = 0;
    bool onMessageThread = true;
    std::vector<size_t> sizes;
};

juce::String menuText (juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().text;
    return {};
}

std::vector<juce::String> labels (const LumetraPanel& panel)
{
    std::vector<juce::String> out;
    for (auto* s : panel.meterStrips())
        out.push_back (s->label);
    return out;
}
} // namespace

TEST (LumetraRoster, ListsInstancesInCreationOrderAndTellsListeners)
{
    auto& roster = views::Roster::get();
    ASSERT_EQ (roster.size(), 0);
    Recorder recorder;
    roster.addListener (&recorder);
    roster.addListener (&recorder); // twice: still one entry

    auto a = std::make_unique<LumetraProcessor>();
    auto b = std::make_unique<LumetraProcessor>();
    auto c = std::make_unique<LumetraProcessor>();
    EXPECT_EQ (roster.snapshot(), (std::vector<LumetraProcessor*> { a.get(), b.get(), c.get() }));
    EXPECT_EQ (recorder.calls, 3);
    EXPECT_EQ (recorder.sizes, (std::vector<size_t> { 1, 2, 3 }));

    b.reset();
    EXPECT_EQ (roster.snapshot(), (std::vector<LumetraProcessor*> { a.get(), c.get() }));
    roster.remove (b.get()); // not listed: nothing changes, the listeners still hear of it
    EXPECT_EQ (recorder.calls, 5);
    EXPECT_TRUE (recorder.onMessageThread);

    roster.removeListener (&recorder);
    a.reset();
    c.reset();
    EXPECT_EQ (recorder.calls, 5);
    EXPECT_EQ (roster.size(), 0);

    auto again = std::make_unique<LumetraProcessor>();
    EXPECT_EQ (&views::Roster::get(), &roster);
    EXPECT_EQ (roster.snapshot(), (std::vector<LumetraProcessor*> { again.get() }));
}

// Three instances: every panel's menu reads "all tracks (3 open)"; the board shows one strip per
// instance on its focus meter, labelled by track name or position; closing one rebuilds it.
TEST (LumetraRoster, BoardFollowsTheInstances)
{
    auto a = std::make_unique<LumetraProcessor>();
    auto b = std::make_unique<LumetraProcessor>();
    auto c = std::make_unique<LumetraProcessor>();
    juce::AudioProcessor::TrackProperties kick;
    kick.name = " Kick ";
    kick.colour = juce::Colour (0xffaa3300);
    b->updateTrackProperties (kick);
    c->view().markers[1] = { { -1.0f, "", 0 } };

    // The other panel is c's: b goes in the middle of the test, and a panel never outlives its
    // processor in a host.
    LumetraPanel panel (*a), other (*c);
    panel.setSize (900, 300);
    other.setSize (300, 900);
    auto menu = panel.buildCogMenu();
    EXPECT_EQ (menuText (menu, 870), "all tracks (3 open)");
    auto otherMenu = other.buildCogMenu();
    EXPECT_EQ (menuText (otherMenu, 870), "all tracks (3 open)");

    panel.cogMenuChosen (870);
    ASSERT_TRUE (a->view().board);
    ASSERT_EQ (panel.meterStrips().size(), 3);
    EXPECT_EQ (labels (panel), (std::vector<juce::String> { "TRACK 1", "KICK", "TRACK 3" }));
    EXPECT_EQ (panel.meterStrips()[1]->trackColour, 0xffaa3300u);
    EXPECT_EQ (panel.meterStrips()[2]->meter, 1); // c's focus meter: the one with markers
    EXPECT_EQ (panel.meterStrips()[0]->meter, 0); // a's: the first shown
    EXPECT_EQ (panel.meterStrips()[1]->getTooltip(), "KICK: its peak. Right click: its markers");
    EXPECT_EQ (panel.meterStrips()[0]->getTooltip(), "TRACK 1: its peak (this track). Right click: its markers");

    // The board ignores nothing; the other panel, whose board is off, keeps its strips.
    const auto* otherFirst = other.meterStrips().getFirst();
    b.reset();
    ASSERT_EQ (panel.meterStrips().size(), 2);
    EXPECT_EQ (labels (panel), (std::vector<juce::String> { "TRACK 1", "TRACK 2" }));
    EXPECT_EQ (other.meterStrips().getFirst(), otherFirst);

    auto after = panel.buildCogMenu();
    EXPECT_EQ (menuText (after, 870), "all tracks (2 open)");
}

// Instances made and destroyed on another thread while the message thread waits for that
// thread: nothing waits for the message thread, so this finishes; the panel hears of it later,
// on the message thread, and its board never touches the instance that went.
TEST (LumetraRoster, ChangesFromOtherThreadsArePostedNotWaitedFor)
{
    auto own = std::make_unique<LumetraProcessor>();
    own->view().board = true;
    LumetraPanel panel (*own);
    panel.setSize (400, 600);
    Recorder recorder;
    views::Roster::get().addListener (&recorder);
    ASSERT_EQ (panel.meterStrips().size(), 1);

    const int postedBefore = views::Roster::get().postedCallsRun();
    std::unique_ptr<LumetraProcessor> made;
    auto work = std::async (std::launch::async, [&made]
    {
        for (int i = 0; i < 3; ++i)
            LumetraProcessor passing; // made and gone at once
        made = std::make_unique<LumetraProcessor>();
    });
    ASSERT_EQ (work.wait_for (std::chrono::seconds (10)), std::future_status::ready) << "the worker waited for the message thread";
    EXPECT_EQ (recorder.calls, 0); // not yet: posted
    EXPECT_EQ (panel.meterStrips().size(), 1);

    ASSERT_TRUE (qtest::pumpUntil ([&] { return panel.meterStrips().size() == 2; }, 10000));
    EXPECT_TRUE (recorder.onMessageThread);
    EXPECT_GE (recorder.calls, 1);
    EXPECT_LE (views::Roster::get().postedCallsRun() - postedBefore, 4); // a burst is heard at most once per post

    // Gone on another thread: until the posted call arrives, the board strip finds its instance
    // missing and shows nothing instead of reading freed memory.
    auto gone = std::async (std::launch::async, [&made] { made.reset(); });
    ASSERT_EQ (gone.wait_for (std::chrono::seconds (10)), std::future_status::ready);
    ASSERT_EQ (panel.meterStrips().size(), 2);
    auto* orphan = panel.meterStrips()[1];
    EXPECT_FALSE (orphan->withSource ([] (LumetraProcessor&) {}));
    EXPECT_FALSE (orphan->tick (0.033f));
    const auto picture = panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_TRUE (picture.isValid());
    ASSERT_TRUE (qtest::pumpUntil ([&] { return panel.meterStrips().size() == 1; }, 10000));

    views::Roster::get().removeListener (&recorder);
}

// A posted call that arrives after its panel was closed does nothing to it.
TEST (LumetraRoster, PanelClosedBeforeThePostedCallArrives)
{
    auto own = std::make_unique<LumetraProcessor>();
    own->view().board = true;
    auto panel = std::make_unique<LumetraPanel> (*own);
    std::async (std::launch::async, [] { LumetraProcessor passing; }).wait();
    panel.reset();
    ASSERT_TRUE (qtest::settle (10000)); // the posted call has arrived
    EXPECT_EQ (views::Roster::get().size(), 1);
}
} // namespace qv::meters
