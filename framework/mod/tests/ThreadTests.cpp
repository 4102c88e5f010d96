// The model's thread checks: the edits only a window or a preset makes fail their check on
// another thread and pass on the message thread (the test's main thread, which the test
// processor's ids name), while what a host's restore or program reaches on its own thread
// raises none.

#include "TestProcessor.h"

#include "testing/ThreadChecks.h"

#include <gtest/gtest.h>

namespace qv
{
using modtest::TestProcessor;

namespace
{
struct Case
{
    const char* what;
    std::function<void()> call;
};
} // namespace

TEST (ModelThreadChecks, WindowAndPresetEditsFailTheirOwnCheckOffTheMessageThread)
{
    TestProcessor p;
    auto& m = *p.model;
    const Case cases[] = {
        { "a link toggled", [&] { (void) m.toggleMacroLink (0, "cutoff"); } },
        { "a link's end set", [&] { m.setLinkTo (0, "cutoff", 0.7f); } },
        { "a macro named", [&] { m.setMacroName (1, "Open"); } },
        { "a lane step split", [&] { m.splitStep (0, 0, 2); } },
        { "a macro set applied", [&] { (void) m.applyMacroSet (m.makeMacroSet()); } },
        { "a move applied", [&] { (void) m.applyMove (0); } },
        { "a macro file saved", [&] { (void) m.saveMacroFile ("threads"); } },
        { "a macro file loaded", [&] { (void) m.loadMacroFile ("threads"); } },
        { "a route added", [&] { (void) m.addLfoRoute (0, "cutoff", 0.5f); } },
        { "a route's depth set", [&] { m.setLfoDepth (0, "cutoff", 0.25f); } },
        { "a route removed", [&] { m.removeLfoRoute (0, "cutoff"); } },
    };

    qtest::CaughtChecks caught;
    for (const auto& c : cases)
        qtest::expectOwnMessageThreadCheck (caught, c.what, "framework/mod/Model", c.call);
}

TEST (ModelThreadChecks, WhatAHostsRestoreOrProgramReachesRaisesNoneOnItsThread)
{
    TestProcessor p;
    auto& m = *p.model;
    juce::ValueTree saved ("STATE");
    m.writeMacros (saved);
    m.writeLfoRoutes (saved);
    const auto routes = m.lfoRoutesToText();

    qtest::CaughtChecks caught;
    qtest::onOtherThread ([&]
    {
        m.readMacros (saved);
        m.readLfoRoutes (saved);
        m.clearMacros();
        m.clearLinksAndNames();
        m.lfoRoutesFromText (routes);
        m.mirrorParamValues();
        juce::ValueTree out ("STATE");
        m.writeMacros (out);
        m.writeLfoRoutes (out);
        (void) m.copyMacroLinks();
        (void) m.copyLfoRoutes();
    });
    EXPECT_EQ (caught.count(), 0) << caught.firstFile();
}
} // namespace qv
