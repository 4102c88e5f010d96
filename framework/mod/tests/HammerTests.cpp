// The model under two threads: the message thread rewrites links, routes and lanes as fast as it
// can while an audio thread runs blocks, copies the tables and automates a macro. Every table the
// message thread publishes is stamped with its generation g in every entry, so a reader can tell
// a torn table (entries of two generations, or a count that does not fit g), a lost one (a
// generation older than one it already had) and the last one (after the writer stops).
//
// Run it under ThreadSanitizer too (a build folder configured with -DQUORVEL_TSAN=ON).

#include "TestProcessor.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

namespace qv
{
using modtest::TestProcessor;

namespace
{
constexpr double scale = 1.0 / (1 << 20); // g x scale is exact as a float for g below 2^20
constexpr float linkSpan = 0.25f;

int linkCountFor (int g) { return 1 + g % mod::maxLinks; }
int routeCountFor (int g) { return 1 + g % mod::maxRoutes; }

juce::ValueTree linksFor (int g)
{
    juce::ValueTree state ("STATE");
    juce::ValueTree macros ("MACROS");
    for (int i = 0; i < linkCountFor (g); ++i)
    {
        juce::ValueTree map ("MAP");
        map.setProperty ("macro", i % 3, nullptr);
        map.setProperty ("param", "p" + juce::String (i), nullptr);
        map.setProperty ("from", g * scale, nullptr);
        map.setProperty ("to", g * scale + linkSpan, nullptr);
        macros.appendChild (map, nullptr);
    }
    state.appendChild (macros, nullptr);
    return state;
}

juce::ValueTree routesFor (int g)
{
    juce::ValueTree state ("STATE");
    juce::ValueTree lfos ("LFOS");
    for (int i = 0; i < routeCountFor (g); ++i)
    {
        juce::ValueTree r ("ROUTE");
        r.setProperty ("lfo", i % 5, nullptr);
        r.setProperty ("target", modtest::routeTargets()[i % 7], nullptr);
        r.setProperty ("depth", g * scale, nullptr);
        lfos.appendChild (r, nullptr);
    }
    state.appendChild (lfos, nullptr);
    return state;
}

mod::LaneData laneFor (int g)
{
    mod::LaneData d;
    for (int s = 0; s < mod::laneSteps; ++s)
    {
        for (int j = 0; j < mod::laneParts; ++j)
            d.values[s][j] = (float) (g * scale);
        d.parts[s] = 1 + g % 4;
    }
    d.length = 1 + g % 16;
    d.rate = g % 4;
    d.on = true;
    d.glide = g % 2 == 1;
    return d;
}

int generationOf (float stamp) { return (int) std::lround (stamp / scale); }

// Each check gives the table's generation, or -1 for the empty table a model starts with, or
// -2 for a table that is not one whole generation.
int checkLinks (const mod::LinkTable& t)
{
    if (t.count == 0)
        return -1;
    const int g = generationOf (t.slots[0].from);
    if (t.count != linkCountFor (g))
        return -2;
    for (int i = 0; i < t.count; ++i)
    {
        const auto& s = t.slots[(size_t) i];
        if (s.from != (float) (g * scale) || s.to != (float) (g * scale + linkSpan) || s.macro != i % 3
            || s.parameter == nullptr)
            return -2;
    }
    return g;
}

int checkRoutes (const mod::RouteTable& t)
{
    if (t.count == 0)
        return -1;
    const int g = generationOf (t.slots[0].depth);
    if (t.count != routeCountFor (g))
        return -2;
    for (int i = 0; i < t.count; ++i)
    {
        const auto& s = t.slots[(size_t) i];
        if (s.depth != (float) (g * scale) || s.source != i % 5 || s.parameter == nullptr)
            return -2;
    }
    return g;
}

int checkLanes (const mod::LaneSet& lanes)
{
    if (! lanes[0].on)
    {
        // before any edit: the lanes a model starts with; after readMacros: the lanes of a tree
        // without LANE children (the same pattern, with each step's unused values repeated)
        // (and the reader's own empty copy, should its very first copy have been dropped)
        const auto fromTree = mod::laneFromTree ({}, 0);
        for (const auto& expected : { mod::defaultLane(), fromTree, mod::LaneData {} })
            if (lanes[0] == expected)
            {
                for (const auto& lane : lanes)
                    if (lane != expected)
                        return -2;
                return -1;
            }
        return -2;
    }
    const int g = generationOf (lanes[0].values[0][0]);
    for (const auto& lane : lanes)
        if (lane != laneFor (g))
            return -2;
    return g;
}

struct Seen
{
    int last = -1;
    long torn = 0, lost = 0;

    void take (int g)
    {
        if (g == -2)
            ++torn;
        else if (g == -1)
            return; // the empty tables, or the default lanes every readMacros puts back first
        else if (g < last)
            ++lost;
        else
            last = g;
    }
};
} // namespace

TEST (ModelThreads, EditsWhileAnAudioThreadReadsNeverTearOrLoseATable)
{
    TestProcessor p;
    std::atomic<bool> stop { false };
    Seen links, routes, lanes, keptRoutes, keptLanes;
    std::atomic<long> blocks { 0 };
    long routeDrops = 0, laneDrops = 0, badSteps = 0;
    // Tables kept from block to block, copied only after a publish, as the sampler keeps them.
    mod::RouteTable routeKept;
    mod::LaneSet laneKept {};
    mod::DoubleBuffer<mod::RouteTable>::ReadMark routeMark;
    mod::DoubleBuffer<mod::LaneSet>::ReadMark laneMark;

    std::thread audio ([&]
    {
        mod::RouteTable routeCopy;
        mod::LaneSet laneCopy {};
        ModOffsets offsets;
        auto& macro = p.param ("macro1");
        double beats = 0.0;

        while (! stop.load (std::memory_order_acquire))
        {
            links.take (checkLinks (p.model->links().table()));

            routeDrops += p.model->copyRoutes (routeCopy) ? 0 : 1;
            routes.take (checkRoutes (routeCopy));
            laneDrops += p.model->copyLanes (laneCopy) ? 0 : 1;
            lanes.take (checkLanes (laneCopy));
            p.model->copyRoutes (routeKept, routeMark);
            keptRoutes.take (checkRoutes (routeKept));
            p.model->copyLanes (laneKept, laneMark);
            keptLanes.take (checkLanes (laneKept));

            p.model->runLanes (beats, offsets);
            for (int k = 0; k < 3; ++k)
                badSteps += p.model->laneStep (k) < -1 || p.model->laneStep (k) >= 16 ? 1 : 0;

            // the host automating a macro inside its process call, as the plug-in wrapper does
            const float v = (blocks.load() % 2 == 0) ? 1.0f : 0.0f;
            macro.setValue (v);
            macro.sendValueChangedMessageToListeners (v);

            beats += 0.05;
            ++blocks;
        }
    });

    // Both sides run for a while and until each has done enough rounds to meet, however busy
    // the machine: a fixed time alone gave a loaded machine too few.
    int g = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto running = [&] {
        const auto ran = std::chrono::steady_clock::now() - start;
        const bool enough = g > 200 && blocks.load() > 200;
        return ran < std::chrono::milliseconds (2500) || (! enough && ran < std::chrono::seconds (120));
    };
    while (running())
    {
        ++g;
        p.model->readMacros (linksFor (g)); // publishes links, and the default lanes
        p.model->readLfoRoutes (routesFor (g));
        for (auto& lane : p.model->lanes())
            lane.assign (laneFor (g));
        p.model->publishLanes();
        if (g % 8 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1); // timers: notify, retire
    }
    stop.store (true, std::memory_order_release);
    audio.join();

    std::cout << "generations " << g << ", audio blocks " << blocks.load() << ", route copies dropped " << routeDrops
              << ", lane copies dropped " << laneDrops << ", torn " << links.torn << "/" << routes.torn << "/"
              << lanes.torn << std::endl;
    EXPECT_GT (g, 100);
    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (links.torn + routes.torn + lanes.torn + keptRoutes.torn + keptLanes.torn, 0);
    EXPECT_EQ (links.lost + routes.lost + lanes.lost + keptRoutes.lost + keptLanes.lost, 0);
    EXPECT_EQ (badSteps, 0);
    EXPECT_GT (links.last, 0);
    EXPECT_GT (routes.last, 0);
    EXPECT_GT (lanes.last, 0);

    // once the writer is done, the next reads see its last tables
    mod::RouteTable routeCopy;
    mod::LaneSet laneCopy {};
    ASSERT_TRUE (p.model->copyRoutes (routeCopy));
    ASSERT_TRUE (p.model->copyLanes (laneCopy));
    EXPECT_EQ (checkRoutes (routeCopy), g);
    EXPECT_EQ (checkLanes (laneCopy), g);
    EXPECT_EQ (checkLinks (p.model->links().table()), g);
    // a kept table last copied while a publish ran is copied again, not taken as current
    ASSERT_TRUE (p.model->copyRoutes (routeKept, routeMark));
    ASSERT_TRUE (p.model->copyLanes (laneKept, laneMark));
    EXPECT_EQ (checkRoutes (routeKept), g);
    EXPECT_EQ (checkLanes (laneKept), g);

    // the tables the audio thread let go of are freed on the message thread
    EXPECT_TRUE (qtest::pumpUntil ([&p] { return p.model->retiredTableCount() == 0; }, 10000));
}
} // namespace qv
