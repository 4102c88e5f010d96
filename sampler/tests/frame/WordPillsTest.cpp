// The panel's twelve pills as their pictures show them, each on and off, in the dark and the light
// look, off screen and in a window on the private display: follow tempo (SOUND / TIME); mono,
// legato and mpe (SHAPE / VOICING); 3 bands and the shown band's on (MIX & FX / 3 BANDS); solid
// (DRIVE); the tremolo's sync and pan (MOD); each LFO's sync and retrigger (MOVE / LFO 1 to 3);
// macros on (MACROS). Every one is drawn by the pill look as its word alone: no frame, no fill,
// the word in the on colour with a dot just left of it while on, dim while off. Written under
// test-output/tembrix.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/MoveTestSupport.h"
#include "sampler/tests/PageTables.h"
#include "sampler/editor/kit/KitPage.h"
#include "sampler/editor/sound/SoundPage.h"
#include "testing/OnScreen.h"

#include <functional>

namespace qv::sampler
{
namespace
{
using edtest::Rig;

struct PillCase
{
    const char* page;
    const char* what;
    std::function<uikit::Pill* (Rig&)> pill;
};

uikit::Pill* kitPill (Rig& rig, const char* id) { return dynamic_cast<KitPage&> (rig.panel().room ("kit page")).pill (id); }

std::vector<PillCase> twelvePills()
{
    std::vector<PillCase> cases {
        { "TIME", "follow tempo", [] (Rig& r) { return &r.panel().soundPage()->switches.followPill; } },
        { "VOICING", "mono", [] (Rig& r) { return kitPill (r, "mono"); } },
        { "VOICING", "legato", [] (Rig& r) { return kitPill (r, "legato"); } },
        { "VOICING", "mpe", [] (Rig& r) { return kitPill (r, "mpe"); } },
        { "BANDS", "3 bands", [] (Rig& r) { return kitPill (r, "bands"); } },
        { "BANDS", "band on", [] (Rig& r) { return kitPill (r, "band1"); } },
        { "DRIVE", "solid", [] (Rig& r) { return kitPill (r, "subsolid"); } },
        { "MOD", "sync", [] (Rig& r) { return kitPill (r, "tremsync"); } },
        { "MOD", "pan", [] (Rig& r) { return kitPill (r, "trempan"); } },
        { "MACROS", "macros on", [] (Rig& r) { return &movetest::movePage (r).macrosOn; } },
    };
    for (int n = 0; n < 3; ++n)
    {
        static const char* const tabs[] = { "LFO1", "LFO2", "LFO3" };
        cases.push_back ({ tabs[n], "lfo sync", [n] (Rig& r) { return movetest::movePage (r).lfoSyncPills[n]; } });
        cases.push_back ({ tabs[n], "retrigger", [n] (Rig& r) { return movetest::movePage (r).lfoRetrigPills[n]; } });
    }
    return cases;
}

/** Each pill on its page, set on and then off through its parameter as a host would, pictured and
    checked. */
void everyPill (Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    panel.setDarkMode (dark);
    ASSERT_TRUE (rig.settled());
    for (const auto& c : twelvePills())
    {
        auto* pill = c.pill (rig);
        ASSERT_NE (pill, nullptr) << c.what;
        for (const bool on : { true, false })
        {
            movetest::setPlain (*rig.processor, pill->paramId, on ? 1.0f : 0.0f);
            panel.showPage (PageId (c.page));
            panel.timerCallback();
            const auto name = juce::String ("pills-") + juce::String (c.page).toLowerCase() + "-" + juce::String (c.what).replaceCharacter (' ', '-')
                              + (on ? "-on" : "-off") + (dark ? "-dark" : "-light") + where;
            const auto image = edtest::picture (rig, name);
            ASSERT_TRUE (pill->isVisible()) << name;
            ASSERT_EQ (pill->getToggleState(), on) << name;
            pagetable::expectWordPill (image, panel, *pill, name);
        }
    }
}
} // namespace

TEST (TembrixWordPills, EveryPillIsItsWordWithADotInBothLooks)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        everyPill (rig, dark, {});
    }
}

TEST (TembrixWordPillsOnScreen, TheSameInAWindow)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    for (const bool dark : { true, false })
        everyPill (*screen.rig, dark, "-window");
}
} // namespace qv::sampler
