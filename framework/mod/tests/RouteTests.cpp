// LFO routes: valid targets, editing and its limits, the LFOS element and text form, and the
// table the audio thread reads.

#include "TestProcessor.h"

#include <gtest/gtest.h>

namespace qv
{
using modtest::TestProcessor;

namespace
{
// Builds a STATE with one LFOS child holding count ROUTE children. The depth grows by 0.01 with
// the index, so a route can be recognised by its depth: route 31 has 0.31. Sources cycle through 0
// to 4 on a single target, so from the sixth route on the pairs of source and target repeat.
juce::ValueTree lfosWith (int count, const juce::String& target = "tune")
{
    juce::ValueTree state ("STATE");
    juce::ValueTree lfos ("LFOS");
    for (int i = 0; i < count; ++i)
    {
        juce::ValueTree r ("ROUTE");
        r.setProperty ("lfo", i % 5, nullptr);
        r.setProperty ("target", target, nullptr);
        r.setProperty ("depth", 0.01 * i, nullptr);
        lfos.appendChild (r, nullptr);
    }
    state.appendChild (lfos, nullptr);
    return state;
}
} // namespace

TEST (LfoRoutes, ValidTargets)
{
    TestProcessor p;
    struct Case
    {
        const char* target;
        bool valid;
    };
    // Zone names need the "@", but the number after it may be left out, as "zgain@" shows. Plain
    // names must come without it, and case counts.
    for (const auto c : { Case { "zpan@3", true }, Case { "ocutoff@12", true }, Case { "zgain@", true },
                          Case { "zpan", false }, Case { "cutoff@3", false }, Case { "Cutoff", false },
                          Case { "cutoff", true }, Case { "", false }, Case { "@3", false } })
        EXPECT_EQ (p.model->isRouteTarget (c.target), c.valid) << c.target;

    TestProcessor bass (modtest::bassLikePolicy());
    // Here the targets come from the processor's float parameters instead of a list of names, so
    // "p3" passes. "macro1" is a float too, but its prefix excludes it.
    for (const auto c : { Case { "cutoff", true }, Case { "p3", true }, Case { "bypass", false }, Case { "macro1", false },
                          Case { "lfo1shape", false }, Case { "shape", false } /* a choice */, Case { "nosuch", false } })
        EXPECT_EQ (bass.model->isRouteTarget (c.target), c.valid) << c.target;
}

TEST (LfoRoutes, AddSetAndRemove)
{
    TestProcessor p;
    // The policy has five sources, 0 to 4, so 5 and -1 are refused here and not clamped. The third
    // call has a good source and fails on its target alone.
    EXPECT_FALSE (p.model->addLfoRoute (5, "cutoff", 0.5f));
    EXPECT_FALSE (p.model->addLfoRoute (-1, "cutoff", 0.5f));
    EXPECT_FALSE (p.model->addLfoRoute (0, "zpan", 0.5f));

    const int before = p.model->modChangeCount();
    // All three calls succeed, yet only two routes result: repeating a pair of source and target
    // changes the route it already has. The depth -3 is clamped to -1.
    EXPECT_TRUE (p.model->addLfoRoute (0, "cutoff", 0.5f));
    EXPECT_TRUE (p.model->addLfoRoute (0, "cutoff", 0.5f));
    EXPECT_TRUE (p.model->addLfoRoute (1, "cutoff", -3.0f));
    EXPECT_GT (p.model->modChangeCount(), before);
    auto routes = p.model->copyLfoRoutes();
    ASSERT_EQ (routes.size(), 2u);
    EXPECT_EQ (routes[0].depth, 0.5f);
    EXPECT_EQ (routes[1].depth, -1.0f);

    p.model->setLfoDepth (0, "cutoff", 1.7f);
    EXPECT_EQ (p.model->copyLfoRoutes()[0].depth, 1.0f);

    // Both routes aim at "cutoff", so the one that stays shows that source and target together
    // pick the route.
    p.model->removeLfoRoute (0, "cutoff");
    routes = p.model->copyLfoRoutes();
    ASSERT_EQ (routes.size(), 1u);
    EXPECT_EQ (routes[0].lfo, 1);
}

TEST (LfoRoutes, ThirtyTwoRoutesAtMost)
{
    struct Case
    {
        mod::Policy policy;
        std::function<juce::String (int)> target; // distinct pairs of source and target
        juce::String fresh;                      // a pair not yet used, with source 4 % sources
        bool depthChangeWhenFull;
    };
    // With five sources, i / 5 runs from 0 to 6 over 32 routes, so the eighth target, "nosound",
    // is still unused. With three sources the targets are "cutoff" and "p1" to "p10", which leaves
    // "p20" unused.
    const Case cases[] = {
        { modtest::samplerLikePolicy(), [] (int i) { return modtest::routeTargets()[i / 5]; }, "nosound", false },
        { modtest::bassLikePolicy(), [] (int i) { return i < 3 ? juce::String ("cutoff") : "p" + juce::String (i / 3); }, "p20", true },
    };
    for (const auto& c : cases)
    {
        TestProcessor p (c.policy);
        const int sources = c.policy.routeSources;
        // The pairs must be distinct: a repeated one would only change a depth and leave the list
        // short of its limit.
        for (int i = 0; i < mod::maxRoutes; ++i)
            ASSERT_TRUE (p.model->addLfoRoute (i % sources, c.target (i), 0.5f)) << i;
        // Target and source are both valid (4 % 5 is 4, 4 % 3 is 1) and the pair is new, so only
        // the full list can cause the refusal.
        EXPECT_FALSE (p.model->addLfoRoute (4 % sources, c.fresh, 0.5f));
        EXPECT_EQ (p.model->copyLfoRoutes().size(), 32u);

        // The pair (0, "cutoff") is already route 0. Adding it again on a full list sets its depth
        // under the bass-like policy and is refused under the sampler-like one, while setLfoDepth
        // works under both.
        EXPECT_EQ (p.model->addLfoRoute (0, "cutoff", 0.25f), c.depthChangeWhenFull);
        p.model->setLfoDepth (1, "cutoff", -0.75f);
        const auto routes = p.model->copyLfoRoutes();
        EXPECT_EQ (routes[0].depth, c.depthChangeWhenFull ? 0.25f : 0.5f);
        EXPECT_EQ (routes[1].depth, -0.75f);
    }
}

TEST (LfoRoutes, TextFormReadsWhatIsValidAndRoundTrips)
{
    TestProcessor p;
    // Only the first two entries survive, and source 9 is clamped to 4. The others fall out for an
    // unknown target, two fields, four fields, an empty entry and a wrong case.
    p.model->lfoRoutesFromText ("1|tune|0.25;9|cutoff|0.5;0|nosuch|0.3;2|tune;3|reso|0.1|9;;0|Cutoff|0.2");
    const auto routes = p.model->copyLfoRoutes();
    ASSERT_EQ (routes.size(), 2u);
    EXPECT_EQ (routes[0].lfo, 1);
    EXPECT_EQ (routes[0].target, "tune");
    EXPECT_EQ (routes[0].depth, 0.25f);
    EXPECT_EQ (routes[1].lfo, 4);
    EXPECT_EQ (routes[1].target, "cutoff");
    EXPECT_EQ (p.model->lfoRoutesToText(), "1|tune|0.2500;4|cutoff|0.5000");

    TestProcessor q;
    q.model->lfoRoutesFromText (p.model->lfoRoutesToText());
    EXPECT_EQ (q.model->lfoRoutesToText(), "1|tune|0.2500;4|cutoff|0.5000");

    // the bass-like form: ":" between the fields, sources 0..2, a default depth on request
    TestProcessor bass (modtest::bassLikePolicy());
    ASSERT_TRUE (bass.model->addLfoRoute (0, "cutoff", 0.5f));
    // With a defaultRouteDepth in the policy, -2 is not clamped to -1 but asks for the default,
    // which is 0.2 for "tune".
    ASSERT_TRUE (bass.model->addLfoRoute (2, "tune", -2.0f));
    EXPECT_EQ (bass.model->lfoRoutesToText(), "0:cutoff:0.5000;2:tune:0.2000");
    // Reading text replaces the old routes, so the "cutoff" route is gone. Source 7 is clamped to
    // 2, and the entry written with "|" does not split into fields here.
    bass.model->lfoRoutesFromText ("7:tune:-0.25;1|cutoff|0.5");
    EXPECT_EQ (bass.model->lfoRoutesToText(), "2:tune:-0.2500");
}

TEST (LfoRoutes, StateKeepsEveryRouteButPublishesThirtyTwo)
{
    TestProcessor p;
    // Reading a state does not apply the limit that addLfoRoute has, and it keeps repeated pairs.
    p.model->readLfoRoutes (lfosWith (40));
    EXPECT_EQ (p.model->copyLfoRoutes().size(), 40u);
    // p.routes is filled only by block(), so a block has to run before the table is looked at. The
    // table takes the first 32 routes in list order.
    p.block (0.0);
    EXPECT_EQ (p.routes.count, 32);
    EXPECT_NEAR (p.routes.slots[31].depth, 0.31f, 1e-6);

    juce::ValueTree saved ("STATE");
    p.model->writeLfoRoutes (saved);
    p.model->writeLfoRoutes (saved); // replaces, never adds a second LFOS
    ASSERT_EQ (saved.getNumChildren(), 1);
    TestProcessor q;
    // Through XML the numbers come back as text, as they do from a host's saved state.
    q.model->readLfoRoutes (juce::ValueTree::fromXml (*saved.createXml()));
    EXPECT_EQ (q.model->lfoRoutesToText(), p.model->lfoRoutesToText());

    // the bass-like policy cuts the list itself
    TestProcessor bass (modtest::bassLikePolicy());
    bass.model->readLfoRoutes (lfosWith (40, "cutoff"));
    EXPECT_EQ (bass.model->copyLfoRoutes().size(), 32u);
    EXPECT_EQ (bass.model->copyLfoRoutes()[4].lfo, 2); // 4 clamped to the three sources

    // no LFOS: no routes
    p.model->readLfoRoutes (juce::ValueTree ("STATE"));
    p.block (0.0);
    EXPECT_EQ (p.routes.count, 0);
}

TEST (LfoRoutes, PublishedSlotsResolveParametersCodesAndSounds)
{
    TestProcessor p;
    // The six routes cover the kinds of slot: a parameter with a code, one without ("reso", -1), a
    // zone target with and without its number (zone 3 and zone 0), and an allowed name that has
    // neither parameter nor code.
    p.model->lfoRoutesFromText ("0|cutoff|0.5;1|tune|0.2;2|reso|0.3;3|zpan@3|0.4;4|zgain@|0.6;0|nosound|0.1");
    p.block (0.0);
    ASSERT_EQ (p.routes.count, 6);
    struct Expect
    {
        const char* parameter;
        int code, zone;
    };
    const Expect expected[] = { { "cutoff", 0, 0 }, { "tune", 2, 0 }, { "reso", -1, 0 },
                                { nullptr, 3, 3 }, { nullptr, 4, 0 }, { nullptr, -1, 0 } };
    for (int i = 0; i < 6; ++i)
    {
        const auto& s = p.routes.slots[(size_t) i];
        EXPECT_EQ (s.parameter, expected[i].parameter != nullptr ? &p.param (expected[i].parameter) : nullptr) << i;
        EXPECT_EQ (s.code, expected[i].code) << i;
        EXPECT_EQ (s.zone, expected[i].zone) << i;
        EXPECT_EQ (s.source, i % 5) << i;
    }
}

TEST (LfoRoutes, ProductWithoutRoutesRefusesThemAll)
{
    auto policy = modtest::samplerLikePolicy();
    // With no sources there is nothing to clamp to, so text and state entries are dropped like the
    // added route.
    policy.routeSources = 0;
    TestProcessor p (policy);
    EXPECT_FALSE (p.model->addLfoRoute (0, "cutoff", 0.5f));
    p.model->lfoRoutesFromText ("0|cutoff|0.5");
    p.model->readLfoRoutes (lfosWith (3));
    EXPECT_TRUE (p.model->copyLfoRoutes().empty());
}
} // namespace qv
