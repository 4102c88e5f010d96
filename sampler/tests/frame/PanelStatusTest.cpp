// The status line: shown in the hint box for its time, replaced by the next, posted from any
// thread through the message thread, and the processor's own messages for 8 s; the panel's
// prompts: boxes inside the window, answered later, never a modal loop.

#include "sampler/tests/EditorTestSupport.h"

#include <thread>

namespace qv::sampler
{
using edtest::Rig;

namespace
{
constexpr int waitMs = 10000; // generous: the suite runs with every core busy
}

TEST (TembrixStatus, ALineExpiresOnTheFirstTickAtOrAfterItsTime)
{
    struct Case
    {
        juce::uint32 shownAt;
        int durationMs;
        juce::uint32 checkedAt;
        bool gone;
    };
    for (const auto& c : { Case { 1000, 8000, 8999, false }, Case { 1000, 8000, 9000, true }, Case { 1000, 8000, 20000, true },
                           Case { 0xFFFFF000u, 8000, 0x00000800u, false }, // the counter wrapped: 6144 of 8000 ms gone
                           Case { 0xFFFFF000u, 8000, 0x00000F40u, true }, Case { 500, 0, 500, true } })
    {
        StatusLine line;
        line.show ("saved", c.durationMs, c.shownAt);
        EXPECT_EQ (line.expire (c.checkedAt), c.gone) << c.shownAt << " + " << c.durationMs << " at " << c.checkedAt;
        EXPECT_EQ (line.isShowing(), ! c.gone);
    }
    StatusLine line;
    line.show ("first", 1500, 0);
    line.show ("second", 3000, 1000);
    EXPECT_FALSE (line.expire (2000)) << "the second restarts the time";
    EXPECT_EQ (line.text(), "second");
    EXPECT_TRUE (line.expire (4000));
    EXPECT_FALSE (line.expire (5000)) << "nothing left to clear";
}

TEST (TembrixStatus, TheHintBoxShowsTheStatusUntilItGoes)
{
    Rig rig;
    auto& panel = rig.panel();
    EXPECT_EQ (panel.shownHint().text, "hover any control to see what it does");
    EXPECT_EQ (panel.shownHint().name, "tembrix");
    panel.showStatus ("back to its start", 1500);
    EXPECT_EQ (panel.shownHint().name, "tembrix");
    EXPECT_EQ (panel.shownHint().text, "back to its start");

    // The processor's own message shows for 8 s.
    rig.processor->setStatus ("kit loaded");
    const auto before = juce::Time::getMillisecondCounter();
    panel.timerCallback();
    EXPECT_EQ (panel.statusLine().text(), "kit loaded");
    EXPECT_GE ((juce::int32) (panel.statusLine().expiry() - before), 8000);
    EXPECT_LE ((juce::int32) (panel.statusLine().expiry() - before), 8000 + 2000);

    // A short one disappears on a tick once its time has passed.
    panel.showStatus ("gone soon", 1);
    ASSERT_TRUE (qtest::pumpUntil ([&] {
        panel.timerCallback();
        return ! panel.statusLine().isShowing();
    }, waitMs));
    EXPECT_EQ (panel.shownHint().text, "hover any control to see what it does");
}

TEST (TembrixStatus, AMessageFromAnotherThreadShowsOnTheMessageThread)
{
    auto rig = std::make_unique<Rig>();
    auto poster = rig->panel().statusPoster();
    std::thread worker ([poster] { poster.post ("imported 12 sounds", 3000); });
    worker.join();
    EXPECT_FALSE (rig->panel().statusLine().isShowing()) << "not before the message thread takes it";
    ASSERT_TRUE (qtest::pumpUntil ([&] { return rig->panel().statusLine().isShowing(); }, waitMs));
    EXPECT_EQ (rig->panel().statusLine().text(), "imported 12 sounds");

    // Posted, then the window closes before delivery: nothing happens.
    std::thread late ([poster] { poster.post ("too late", 3000); });
    late.join();
    rig.reset();
    EXPECT_TRUE (qtest::settle (waitMs));
}

TEST (TembrixPrompts, APromptIsABoxInTheWindowAnsweredLater)
{
    Rig rig;
    auto& panel = rig.panel();
    const int modal = juce::ModalComponentManager::getInstance()->getNumModalComponents();
    juce::String answer = "none";
    const juce::StringArray folders { "Kits", "Kits/My" };
    panel.promptForName ("Save", "Name it, and pick its folder.", "Save", "  my kit  ",
                         [&] (const juce::String& text) { answer = text; }, &folders, "Kits/My");
    ASSERT_TRUE (panel.promptBox().isOpen());
    auto* box = panel.promptBox().current();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), rig.editor.get()) << "inside the window, not a window of its own";
    EXPECT_FALSE (box->isOnDesktop());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), modal) << "no modal loop";
    EXPECT_TRUE (box->nameField.isVisible());
    EXPECT_EQ (box->nameField.getText(), "  my kit  ");

    panel.promptBox().press (true);
    EXPECT_EQ (answer, "none") << "answered from the message loop, after the click";
    ASSERT_TRUE (qtest::pumpUntil ([&] { return answer != "none"; }, waitMs));
    EXPECT_EQ (answer, "Kits/My/my kit");

    // A plain question has no name field; Cancel answers nothing.
    answer = "none";
    panel.promptForName ("Delete preset", "Move \"Mine\" to the Trash?", "Delete", {}, [&] (const juce::String& t) { answer = t; });
    EXPECT_FALSE (panel.promptBox().current()->nameField.isVisible());
    panel.promptBox().press (false);
    EXPECT_TRUE (qtest::settle (waitMs));
    EXPECT_EQ (answer, "none");
    EXPECT_FALSE (panel.promptBox().isOpen());

    // Confirming a question gives an empty text.
    panel.promptForName ("Delete preset", "Move \"Mine\" to the Trash?", "Delete", {}, [&] (const juce::String& t) { answer = t; });
    panel.promptBox().press (true);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return answer != "none"; }, waitMs));
    EXPECT_EQ (answer, "");
}
} // namespace qv::sampler
