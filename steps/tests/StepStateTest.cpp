/*
 * Saves step players to a value tree or to XML text, loads that into another player and compares
 * the two, so the saved format is pinned along with the loader. Players come new from makePlayer
 * and are filled through setters and direct field writes; parse turns text back into a tree for
 * fromValueTree. Hand-written trees show what the loader makes of bad or absent values. The last
 * test covers the text that stateXml keeps between changes.
 */
#include "steps/StepPlayer.h"
#include "steps/tests/StepsTestSupport.h"

#include <gtest/gtest.h>

using namespace qv::steps;

namespace
{
juce::ValueTree parse (const juce::String& xml) { return juce::ValueTree::fromXml (xml); }
} // namespace

TEST (StepState, OneStepWritesTheSoundAndThePattern)
{
    auto p = test::makePlayer();
    p->rowSound[3] = 42;
    p->setRowKey (3, 36);
    p->setStep (0, 3, 0, { 100 });
    const auto tree = p->toValueTree();
    EXPECT_TRUE (tree.hasType ("STEPS"));
    ASSERT_EQ (tree.getNumChildren(), 2);
    const auto sound = tree.getChild (0);
    EXPECT_TRUE (sound.hasType ("SOUND"));
    EXPECT_EQ ((int) sound["slot"], 3);
    EXPECT_EQ ((int) sound["id"], 42);
    EXPECT_EQ ((int) sound["key"], 36);
    // An unmuted row leaves the property out, so its absence has to load as not muted.
    EXPECT_FALSE (sound.hasProperty ("mute"));
    const auto pattern = tree.getChild (1);
    EXPECT_EQ (pattern["name"].toString(), "A");
    ASSERT_EQ (pattern.getNumChildren(), 1);
    EXPECT_EQ ((int) pattern.getChild (0)["slot"], 3);
    EXPECT_EQ (pattern.getChild (0)["steps"].toString(), "0:100");

    // The empty store: only its five attributes, in order.
    auto empty = test::makePlayer();
    const auto e = empty->toValueTree();
    // Exactly five means that a new player's withDaw, groove name and feel are not written; the
    // loader must supply those defaults itself.
    ASSERT_EQ (e.getNumProperties(), 5);
    const char* names[] { "swing", "showing", "chain", "seed", "lengths" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (e.getPropertyName (i).toString(), names[i]);
    // The default seed 0x5EED1234 in unsigned decimal: 24301 * 65536 + 4660 = 1592594996.
    EXPECT_EQ (e["seed"].toString(), "1592594996");
    EXPECT_EQ (e["lengths"].toString(), "16 16 16 16 16 16 16 16");
    EXPECT_EQ (e.getNumChildren(), 0);
}

TEST (StepState, EverythingRoundTripsWithTheFeelToFourDecimals)
{
    auto p = test::makePlayer();
    p->rowSound[0] = 7;
    p->setRowKey (0, 36);
    p->rowSound[9] = 8;
    p->setRowKey (9, -1);
    p->mute[0] = true;
    p->solo[9] = true;
    p->rowSwing[9] = 0.62f;
    p->setStep (0, 0, 0, { 100 });
    p->setStep (0, 0, 63, { 5, true, 3, 40, 66 });
    // Pattern 7 keeps its length of 16, so step 31 lies past its end. It must be saved all the
    // same, or hits beyond a pattern's end would be lost on reload.
    p->setStep (7, 9, 31, { 127, false, 2, 100, 0 });
    p->lengths[0] = 64;
    p->lengths[5] = 8;
    p->setChainText ("AHHB");
    p->showing = 7;
    p->seed = 0xFFFFFFFFu;
    p->grooveName = "boom bap 90";
    p->withDaw = false;
    Feel f;
    f.name = "measured";
    for (int i = 0; i < 16; ++i)
    {
        // The products have more than four decimals, so saving rounds them: entry 0 is 0.0123456 *
        // -8 = -0.0987648, written as -0.0988.
        f.shift[(size_t) i] = 0.0123456f * (float) (i - 8);
        f.vel[(size_t) i] = 1.0f + 0.033333f * (float) i;
    }
    p->setFeel (f);

    // The direct field writes above all come before this first stateXml call, so the text cannot
    // be one cached before them.
    const auto text = p->stateXml();
    auto q = test::makePlayer();
    q->fromValueTree (parse (text));
    // Saving what was loaded must give the same text again, so the rounded feel values may not
    // drift from one save to the next.
    EXPECT_EQ (q->stateXml(), text);

    for (int pattern = 0; pattern < 8; ++pattern)
        for (int r = 0; r < 128; ++r)
            for (int s = 0; s < 64; ++s)
                ASSERT_EQ (q->steps[pattern][r][s].load(), p->steps[pattern][r][s].load()) << pattern << " " << r << " " << s;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (q->lengths[(size_t) i].load(), p->lengths[(size_t) i].load());
    EXPECT_EQ (q->chainText(), "AHHB");
    EXPECT_EQ (q->showing.load(), 7);
    EXPECT_EQ (q->seed.load(), 0xFFFFFFFFu);
    EXPECT_EQ (q->grooveName, "boom bap 90");
    EXPECT_FALSE (q->withDaw.load());
    EXPECT_TRUE (q->mute[0].load());
    EXPECT_TRUE (q->solo[9].load());
    EXPECT_FLOAT_EQ (q->rowSwing[9].load(), 0.62f);
    EXPECT_EQ (q->rowSound[9], 8);
    EXPECT_EQ (q->rowKey[9].load(), -1);
    EXPECT_EQ (q->rowKey[0].load(), 36);
    // A new player starts with this flag false, so loading has to raise it.
    EXPECT_TRUE (q->anySteps.load());
    const auto back = q->getFeel();
    EXPECT_EQ (back.name, "measured");
    for (size_t i = 0; i < 16; ++i)
    {
        // Half a unit of the fourth decimal is the most that rounding can move a value.
        EXPECT_NEAR (back.shift[i], f.shift[i], 0.00005f);
        EXPECT_NEAR (back.vel[i], f.vel[i], 0.00005f);
    }
    EXPECT_TRUE (p->toValueTree()["feelShift"].toString().startsWith ("-0.0988 -0.0864 "));
}

TEST (StepState, MalformedValuesClampOrAreSkipped)
{
    auto p = test::makePlayer();
    p->fromValueTree (parse (R"(<STEPS swing="0.95" showing="12" chain="ax9" seed="-1" withDaw="0"
        feel="odd" feelShift="0.9 nonsense" feelVel="3 -1" lengths="8 12 64 32 7 16 64 8 32">
      <SOUND slot="1" id="-7" key="200" swing="0.9" mute="1"/>
      <SOUND slot="2" id="5" key="-9" swing="0.2"/>
      <SOUND slot="200" id="9" key="40"/>
      <SOUND id="9" key="40"/>
      <SOUND slot="4" id="3" key="50"/><SOUND slot="4" id="4" key="51"/>
      <PATTERN name="A"><ROW slot="1" steps="70:100 5 5:300:1:9:0 6:0 7:99:0:0:0:70 8:99:0:1:100:61 -1:50"/>
        <ROW slot="999" steps="0:100"/></PATTERN>
      <PATTERN name="AB"><ROW slot="1" steps="0:100"/></PATTERN>
      <PATTERN name="a"><ROW slot="1" steps="1:100"/></PATTERN>
      <PATTERN name="I"><ROW slot="1" steps="2:100"/></PATTERN>
      <PATTERN name="C"><ROW slot="3" steps="5:80 5:0"/></PATTERN>
    </STEPS>)"));
    EXPECT_FLOAT_EQ (p->swing.load(), 0.5f) << "a feel sets the pattern swing back to 0.5";
    EXPECT_EQ (p->showing.load(), 7);
    // Of "ax9" the a is taken as A, while x and 9 are dropped.
    EXPECT_EQ (p->chainText(), "A");
    EXPECT_EQ (p->seed.load(), 0xFFFFFFFFu);
    EXPECT_FALSE (p->withDaw.load());
    const auto feel = p->getFeel();
    // The three entries show three cases: 0.9 is clamped to 0.75, a word that is no number reads
    // as 0, and a missing entry gets the neutral 0. For feelVel the limits are 0 and 2, and the
    // neutral value is 1.
    EXPECT_FLOAT_EQ (feel.shift[0], 0.75f);
    EXPECT_FLOAT_EQ (feel.shift[1], 0.0f);
    EXPECT_FLOAT_EQ (feel.shift[2], 0.0f);
    EXPECT_FLOAT_EQ (feel.vel[0], 2.0f);
    EXPECT_FLOAT_EQ (feel.vel[1], 0.0f);
    EXPECT_FLOAT_EQ (feel.vel[2], 1.0f);
    // 12 and 7 are not accepted and come out as 16, the length a new player has; the ninth number
    // is ignored.
    const int lengths[] { 8, 16, 64, 32, 16, 16, 64, 8 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (p->lengths[(size_t) i].load(), lengths[i]) << i;

    EXPECT_EQ (p->rowSound[1], -1);
    EXPECT_EQ (p->rowKey[1].load(), 127);
    EXPECT_EQ (p->rowKeyCopy[1], 127);
    // Row swing is held within 0.5 to 0.75: 0.9 comes down to 0.75 here, and row 2's 0.2 goes up
    // to 0.5.
    EXPECT_FLOAT_EQ (p->rowSwing[1].load(), 0.75f);
    EXPECT_TRUE (p->mute[1].load());
    EXPECT_EQ (p->rowKey[2].load(), -1);
    EXPECT_FLOAT_EQ (p->rowSwing[2].load(), 0.5f);
    EXPECT_EQ (p->rowSound[4], 4) << "a later SOUND with the same slot wins";
    EXPECT_EQ (p->rowKey[4].load(), 51);

    // The skipped patterns hit steps 0, 1 and 2 in that order, so the failing check tells which
    // name got into pattern A. Lower case is refused here, although the chain text accepts it.
    EXPECT_EQ (p->getStep (0, 1, 0).velocity, 0) << "patterns AB, a and I are skipped";
    EXPECT_EQ (p->getStep (0, 1, 1).velocity, 0);
    EXPECT_EQ (p->getStep (0, 1, 2).velocity, 0);
    // From 5:300:1:9:0, velocity 300 becomes 127, 9 rolls become 4 and chance 0 becomes 1. The
    // bare 5 before it carries no velocity.
    const auto s5 = p->getStep (0, 1, 5);
    EXPECT_EQ (s5.velocity, 127);
    EXPECT_TRUE (s5.flam);
    EXPECT_EQ (s5.rolls, 4);
    EXPECT_EQ (s5.chance, 1);
    const auto s7 = p->getStep (0, 1, 7);
    EXPECT_EQ (s7.rolls, 1);
    EXPECT_EQ (s7.chance, 1);
    EXPECT_EQ (s7.swing, 70);
    EXPECT_EQ (p->getStep (0, 1, 8).swing, 0);
    EXPECT_EQ (p->getStep (2, 3, 5).velocity, 0) << "5:0 clears step 5";
    // Step 63 is where a bad index would land: 70 if it were clamped, -1 if it were wrapped modulo
    // 64. Both must be dropped instead.
    EXPECT_EQ (p->getStep (0, 1, 63).velocity, 0);
}

TEST (StepState, MissingOrInvalidTreesClearAndDefaultsHold)
{
    auto p = test::makePlayer();
    p->setStep (0, 0, 0, { 100 });
    p->withDaw = false;
    p->fromValueTree ({});
    EXPECT_FALSE (p->anySteps.load());
    EXPECT_TRUE (p->withDaw.load());

    // A value other than the default shows that loading puts the default back and does not just
    // leave the field alone.
    p->seed = 5;
    p->fromValueTree (parse ("<STEPS/>"));
    EXPECT_EQ (p->seed.load(), 0x5EED1234u) << "no seed attribute keeps the default";
    EXPECT_TRUE (p->withDaw.load()) << "a state without withDaw plays along with the host";
    EXPECT_FLOAT_EQ (p->swing.load(), 0.5f);

    p->fromValueTree (parse (R"(<STEPS seed="8589934593" swing="0.6"/>)"));
    // 8589934593 is 2 * 4294967296 + 1, which leaves 1 in the low 32 bits.
    EXPECT_EQ (p->seed.load(), 1u) << "only the low 32 bits count";
    EXPECT_FLOAT_EQ (p->swing.load(), 0.6f);
}

TEST (StepState, StateTextIsCachedUntilTheNextChange)
{
    auto p = test::makePlayer();
    const auto* first = &p->stateXml();
    // This has to be a copy: first points at the player's own string, whose content may change
    // with the next rebuild.
    const auto text = *first;
    EXPECT_FALSE (text.contains ("<?xml"));
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_EQ (&p->stateXml(), first);
    EXPECT_EQ (p->stateXml(), text);

    // Every change through the store's operations rebuilds it.
    p->setStep (1, 2, 3, { 50 });
    EXPECT_NE (p->stateXml(), text);
    // Row 2 has no sound bound, yet its step is written.
    EXPECT_TRUE (p->stateXml().contains ("3:50"));
    p->setChainText ("B");
    EXPECT_TRUE (p->stateXml().contains ("chain=\"B\""));
}
