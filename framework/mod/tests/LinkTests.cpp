// Macro links: toggling, the limits, the product variants, applying a macro and the parameter
// plumbing that carries a host's macro automation from the audio thread to the listeners.

#include "TestProcessor.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv
{
using modtest::TestProcessor;

namespace
{
// Counts a copy of the link list; the published table is checked separately through links(). The
// cast to int lets tests compare it with plain int literals.
int linkCount (TestProcessor& p) { return (int) p.model->copyMacroLinks().size(); }

// Notes how often a parameter told its listeners, the last value, and whether that last call came
// on the message thread. The fields are plain, not atomic, so a test joins its other thread before
// reading them.
struct Recorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float v) override
    {
        ++calls;
        last = v;
        // This form of the check gives false when no message manager exists, instead of creating
        // one.
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    }
    void parameterGestureChanged (int, bool) override {}
    int calls = 0;
    // Outside the normalised 0 to 1 range, so it can't be mistaken for a value that was heard.
    float last = -1.0f;
    bool onMessageThread = false;
};
} // namespace

TEST (MacroLinks, ToggleRefusesAndAcceptsIdsByThePolicy)
{
    TestProcessor p;
    struct Case
    {
        const char* id;
        bool linked;
    };
    const Case cases[] = {
        { "macroson", false }, { "macro2", false }, { "bypass", false }, { "volume", false },
        { "mode", false },     { "lfo1shape", false }, { "nosuch", false },
        // whole ids only: a longer id that begins with a refused one is fine
        { "modedepth", true },  { "cutoff", true },
    };
    for (const auto& c : cases)
    {
        // Taken afresh for each case because accepted links stay: the count is 0 through the
        // refused ids, then 1 after modedepth and 2 after cutoff.
        const int before = linkCount (p);
        EXPECT_EQ (p.model->toggleMacroLink (0, c.id), c.linked) << c.id;
        EXPECT_EQ (linkCount (p), before + (c.linked ? 1 : 0)) << c.id;
    }
}

TEST (MacroLinks, ToggleAddsRemovesAndMovesBetweenMacros)
{
    TestProcessor p;
    const int versionBefore = p.model->linksVersion();

    EXPECT_TRUE (p.model->toggleMacroLink (0, "cutoff"));
    // False means "not linked now", which covers a removal as well as a refusal, so the count
    // below has to tell the two apart.
    EXPECT_FALSE (p.model->toggleMacroLink (0, "cutoff"));
    EXPECT_EQ (linkCount (p), 0);
    EXPECT_GT (p.model->linksVersion(), versionBefore);

    ASSERT_TRUE (p.model->toggleMacroLink (0, "cutoff"));
    // Under the default policy a parameter follows one macro at a time, so this takes the link
    // from macro 0 instead of adding a second one.
    EXPECT_TRUE (p.model->toggleMacroLink (1, "cutoff"));
    const auto links = p.model->copyMacroLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].macro, 1);
    EXPECT_EQ (links[0].param, "cutoff");
}

TEST (MacroLinks, ClearingLinksAndNamesKeepsTheLanesAndValues)
{
    TestProcessor p;
    ASSERT_TRUE (p.model->toggleMacroLink (0, "cutoff"));
    ASSERT_TRUE (p.model->toggleMacroLink (2, "reso"));
    p.model->setMacroName (1, "WOBBLE");
    p.model->lanes()[1].on.store (true);
    p.model->lanes()[1].length.store (5);
    p.model->publishLanes();
    // Set after the link was made, so cutoff no longer sits at the link's from value; a clear that
    // put linked parameters back would show up here.
    p.set ("cutoff", 0.8f);
    const int versionBefore = p.model->linksVersion();

    p.model->clearLinksAndNames();

    EXPECT_EQ (linkCount (p), 0);
    EXPECT_EQ (p.model->macroName (1), "macro 2");
    EXPECT_GT (p.model->linksVersion(), versionBefore);
    EXPECT_TRUE (p.model->lanes()[1].on.load());
    EXPECT_EQ (p.model->lanes()[1].length.load(), 5);
    EXPECT_FLOAT_EQ (p.value ("cutoff"), 0.8f);
    // Nothing is left for the macro to move.
    p.set ("macro1", 1.0f);
    // A link left behind would have pulled cutoff to its to value at macro 1.0.
    EXPECT_FLOAT_EQ (p.value ("cutoff"), 0.8f);
}

TEST (MacroLinks, NewLinkSpansHalfTheRangeFromTheCurrentValue)
{
    struct Case
    {
        float start, to;
    };
    // Below 0.5 the link runs up by half the range (0.2 + 0.5 = 0.7), and from 0.5 on it runs down
    // (0.9 - 0.5 = 0.4). Exactly 0.5 goes down to 0, so both ends stay within 0 to 1.
    for (const auto c : { Case { 0.2f, 0.7f }, Case { 0.5f, 0.0f }, Case { 0.6f, 0.1f }, Case { 0.9f, 0.4f },
                          Case { 0.4f, 0.9f } })
    {
        TestProcessor p;
        p.set ("cutoff", c.start);
        ASSERT_TRUE (p.model->toggleMacroLink (2, "cutoff"));
        const auto l = p.model->copyMacroLinks().front();
        EXPECT_NEAR (l.from, c.start, 1e-6) << c.start;
        EXPECT_NEAR (l.to, c.to, 1e-6) << c.start;
    }
}

TEST (MacroLinks, SixtyFourLinksAtMost)
{
    TestProcessor p;
    // The links are spread 22, 21 and 21 over the three macros, which shows that the limit counts
    // the whole model and not one macro.
    for (int i = 0; i < mod::maxLinks; ++i)
        ASSERT_TRUE (p.model->toggleMacroLink (i % 3, "p" + juce::String (i)));
    ASSERT_EQ (linkCount (p), 64);

    const auto before = p.model->copyMacroLinks();
    EXPECT_FALSE (p.model->toggleMacroLink (0, "p64"));
    EXPECT_EQ (linkCount (p), 64);
    // The refused toggle must not push out an older link to make room: the last one is still p63.
    EXPECT_EQ (p.model->copyMacroLinks().back().param, before.back().param);

    // p0 follows macro 0: moving it to macro 1 frees its place first
    EXPECT_TRUE (p.model->toggleMacroLink (1, "p0"));
    EXPECT_EQ (linkCount (p), 64);
    EXPECT_TRUE (p.model->hasLink (1, "p0"));
    EXPECT_FALSE (p.model->hasLink (0, "p0"));

    // the published table holds all 64, in link order
    const auto view = p.model->links();
    ASSERT_EQ (view.table().count, 64);
    // A moved link goes to the end of the list, so p0 has left slot 0 for slot 63. Slots carry the
    // parameter's pointer, not its id.
    EXPECT_EQ (view.table().slots[63].parameter, &p.param ("p0"));
}

TEST (MacroLinks, ProductsThatLetOneParameterFollowSeveralMacros)
{
    TestProcessor p (modtest::bassLikePolicy());
    EXPECT_TRUE (p.model->toggleMacroLink (0, "cutoff"));
    EXPECT_TRUE (p.model->toggleMacroLink (1, "cutoff"));
    EXPECT_TRUE (p.model->hasLink (0, "cutoff"));
    EXPECT_TRUE (p.model->hasLink (1, "cutoff"));
    EXPECT_TRUE (p.model->toggleMacroLink (0, "volume")); // not refused by this policy
    EXPECT_FALSE (p.model->toggleMacroLink (0, "lfo1shape"));

    // The second link starts at 0.5 and so runs down to 0, which puts cutoff at 0.25 here. The
    // 0.75 below can therefore only come from the edit of the link's end.
    p.set ("macro2", 0.5f);
    // An end past the range is clamped, so 1.7 is kept as 1.0.
    p.model->setLinkTo (1, "cutoff", 1.7f);
    const auto links = p.model->copyMacroLinks();
    EXPECT_EQ (links[1].to, 1.0f);
    // re-applied at once: from 0.5 to 1.0 at macro 0.5
    EXPECT_NEAR (p.value ("cutoff"), 0.75f, 1e-5);
}

TEST (MacroLinks, MacrosSwitchedOffHoldLinkedParametersAtFrom)
{
    TestProcessor p;
    p.set ("cutoff", 0.2f);
    ASSERT_TRUE (p.model->toggleMacroLink (0, "cutoff")); // 0.2 -> 0.7

    p.set ("macro1", 0.5f);
    // Halfway along the link: 0.2 + 0.5 x (0.7 - 0.2) = 0.45.
    EXPECT_NEAR (p.value ("cutoff"), 0.45f, 1e-5);

    p.set ("macroson", 0.0f);
    EXPECT_NEAR (p.value ("cutoff"), 0.2f, 1e-5);
    // The macro still takes its new value while the switch is off; only the link is held.
    // Switching on again uses this 1.0, not the 0.5 from before, and gives 0.7.
    p.set ("macro1", 1.0f);
    EXPECT_NEAR (p.value ("cutoff"), 0.2f, 1e-5);

    p.set ("macroson", 1.0f);
    EXPECT_NEAR (p.value ("cutoff"), 0.7f, 1e-5);
}

TEST (MacroLinks, OwnMacroSwitchGatesOnlyItsMacro)
{
    TestProcessor p (modtest::bassLikePolicy());
    p.set ("cutoff", 0.2f);
    p.set ("reso", 0.2f);
    ASSERT_TRUE (p.model->toggleMacroLink (0, "cutoff"));
    ASSERT_TRUE (p.model->toggleMacroLink (1, "reso"));
    p.set ("macro1", 1.0f);
    p.set ("macro2", 1.0f);

    p.set ("macro1on", 0.0f);
    EXPECT_NEAR (p.value ("cutoff"), 0.2f, 1e-5);
    EXPECT_NEAR (p.value ("reso"), 0.7f, 1e-5);

    // The switch alone re-applies the link; macro1 doesn't have to move again.
    p.set ("macro1on", 1.0f);
    EXPECT_NEAR (p.value ("cutoff"), 0.7f, 1e-5);
}

TEST (MacroLinks, LoadingOnlyMirrorsMacroChanges)
{
    TestProcessor p;
    p.set ("cutoff", 0.2f);
    ASSERT_TRUE (p.model->toggleMacroLink (0, "cutoff"));
    {
        // Lives only to the closing brace. The check after it shows that the end of a load doesn't
        // catch up on the macro change either, though the mirrored value did follow it.
        const mod::Model::LoadScope load (*p.model);
        p.set ("macro1", 1.0f);
    }
    EXPECT_NEAR (p.value ("cutoff"), 0.2f, 1e-5);
    EXPECT_NEAR (p.model->mirroredValue (p.indexOf ("macro1")), 1.0f, 1e-6);
}

TEST (MacroLinks, HostAutomationOnTheAudioThreadMovesLinksAtOnceAndTellsListenersLater)
{
    TestProcessor p;
    p.set ("cutoff", 0.2f);
    ASSERT_TRUE (p.model->toggleMacroLink (0, "cutoff"));

    Recorder heard;
    p.param ("cutoff").addListener (&heard);

    std::thread audio ([&]
    {
        // what the plug-in wrapper does with a host's automation inside the process call
        auto& macro = p.param ("macro1");
        // setValue only stores the value. The listener call after it runs on this same thread, and
        // that is how the model hears of the macro here.
        macro.setValue (1.0f);
        macro.sendValueChangedMessageToListeners (1.0f);
    });
    // The join orders the audio thread's writes before the reads below. No messages are dispatched
    // until pumpUntil, so heard.calls must still be 0.
    audio.join();

    EXPECT_NEAR (p.value ("cutoff"), 0.7f, 1e-5);
    EXPECT_NEAR (p.model->mirroredValue (p.indexOf ("cutoff")), 0.7f, 1e-5);
    EXPECT_EQ (heard.calls, 0);

    ASSERT_TRUE (qtest::pumpUntil ([&] { return heard.calls > 0; }, 2000));
    EXPECT_EQ (heard.calls, 1);
    EXPECT_NEAR (heard.last, 0.7f, 1e-5);
    EXPECT_TRUE (heard.onMessageThread);
    // the APVTS heard it too, through the same listeners
    EXPECT_NEAR (p.tree.getRawParameterValue ("cutoff")->load(), 0.7f, 1e-5);
    p.param ("cutoff").removeListener (&heard);
}

TEST (MacroLinks, SetParamFromAnyThreadTellsAtOnceOnlyOnTheMessageThread)
{
    TestProcessor p;
    Recorder heard;
    p.param ("reso").addListener (&heard);

    // The test body runs on the message thread, so the listener has been called before this
    // returns.
    p.model->setParamFromAnyThread (p.indexOf ("reso"), 0.25f);
    EXPECT_EQ (heard.calls, 1);

    std::thread other ([&] { p.model->setParamFromAnyThread (p.indexOf ("reso"), 0.75f); });
    other.join();
    EXPECT_NEAR (p.value ("reso"), 0.75f, 1e-6);
    // The value is already 0.75 while the listener still knows only of 0.25: off the message
    // thread the value goes first and the call waits for the message loop.
    EXPECT_EQ (heard.calls, 1);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return heard.calls == 2; }, 2000));
    EXPECT_TRUE (heard.onMessageThread);
    p.param ("reso").removeListener (&heard);
}

TEST (MacroLinks, ALinkToAMacroFromAStateDoesNotSetOffItsMacro)
{
    // A loaded state may link macro 1 to macro2, which is linked back to macro 1's parameter:
    // setting a linked macro must not re-apply it (no loop, no surprise jumps).
    TestProcessor p;
    // The links come from a tree because toggleMacroLink refuses macro2 as a target under the
    // default policy.
    juce::ValueTree state ("STATE");
    juce::ValueTree macros ("MACROS");
    for (auto [macro, param, to] : { std::tuple { 0, "macro2", 1.0 }, std::tuple { 1, "cutoff", 1.0 } })
    {
        juce::ValueTree map ("MAP");
        map.setProperty ("macro", macro, nullptr);
        map.setProperty ("param", param, nullptr);
        map.setProperty ("from", 0.0, nullptr);
        map.setProperty ("to", to, nullptr);
        macros.appendChild (map, nullptr);
    }
    state.appendChild (macros, nullptr);
    p.set ("cutoff", 0.3f);
    p.model->readMacros (state);

    // Macro 0's link puts macro2 at 0.5. If that in turn applied macro 1's link, cutoff would
    // become 0.5 instead of staying at 0.3.
    p.set ("macro1", 0.5f);
    EXPECT_NEAR (p.value ("macro2"), 0.5f, 1e-5);
    EXPECT_NEAR (p.value ("cutoff"), 0.3f, 1e-5);
}

TEST (MacroLinks, MacroNames)
{
    TestProcessor p;
    EXPECT_EQ (p.model->macroName (2), "macro 3");
    // Names exist for indices 0 to 2 and are shown counted from 1; an index on either side gives
    // an empty string.
    EXPECT_EQ (p.model->macroName (3), "");
    EXPECT_EQ (p.model->macroName (-1), "");

    struct Case
    {
        const char* typed;
        const char* shown;
    };
    // Outer spaces are trimmed and a blank name falls back to the default. Capitals are kept,
    // except that the default name typed in capitals reads as the default. Long names are cut to
    // 16 characters.
    for (const auto c : { Case { "  Open Up  ", "Open Up" }, Case { "MACRO 1", "macro 1" }, Case { "   ", "macro 1" },
                          Case { "a name far too long for it", "a name far too l" } })
    {
        const int before = p.model->linksVersion();
        p.model->setMacroName (0, c.typed);
        EXPECT_EQ (p.model->macroName (0), c.shown) << c.typed;
        // The version rises even when the shown name stays the same, as from "MACRO 1" to the
        // blank entry.
        EXPECT_GT (p.model->linksVersion(), before);
    }

    p.model->setMacroName (1, "Wide");
    p.model->toggleMacroLink (1, "cutoff");
    p.model->clearMacros();
    EXPECT_EQ (p.model->macroName (1), "macro 2");
    EXPECT_TRUE (p.model->copyMacroLinks().empty());
}

TEST (MacroLinks, SwappedOutTablesAreFreedOnTheMessageThread)
{
    TestProcessor p;
    {
        // while a reader holds the table, the edits retire tables but cannot free them
        const auto view = p.model->links();
        for (int i = 0; i < 10; ++i)
            p.model->toggleMacroLink (0, "p" + juce::String (i));
        // One table per edit, the first being the empty one that the view still holds.
        EXPECT_EQ (p.model->retiredTableCount(), 10);
        EXPECT_EQ (view.table().count, 0); // the reader's table stays as it was
    }
    // With the view gone, this one edit frees the ten waiting tables and also the one it replaces
    // itself.
    p.model->toggleMacroLink (0, "p10");
    EXPECT_EQ (p.model->retiredTableCount(), 0);

    // An edit off the message thread (a host's restore reading the links back; the window's own
    // edits check that they run on the message thread) retires the table it replaced.
    p.model->toggleMacroLink (0, "p11");
    ASSERT_EQ (p.model->retiredTableCount(), 0);
    juce::ValueTree saved ("STATE");
    p.model->writeMacros (saved);
    std::thread other ([&] { p.model->readMacros (saved); });
    other.join();
    EXPECT_EQ (p.model->retiredTableCount(), 1); // not freed off the message thread
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p.model->retiredTableCount() == 0; }, 2000));
    // p0 to p11, so the links came through the write and the read on the other thread whole.
    EXPECT_EQ (p.model->links().table().count, 12);
}
} // namespace qv
