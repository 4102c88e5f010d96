/*
 * Drives a DisplayBand together with its two buttons and checks which of three modes (own, live,
 * pup) it is in. The Band fixture connects them and records the onChange calls; the tests use the
 * setters, fire the buttons' onClick handlers, or pass elapsed times to followMouse, so no real
 * clock is involved. Following must first be armed with follow(); time away then adds up from call
 * to call, and a click on "see it" disarms it.
 */
#include "UiTestSupport.h"

#include "uikit/window/DisplayBand.h"

#include <cmath>
#include <vector>

namespace qv
{
namespace
{
using Mode = uikit::DisplayBand::Mode;

struct Band
{
    uikit::Button seeIt { "see it" };
    mascot::FaceButton pupFace;
    // Initialised from the two buttons above, so they must stay declared before it: members are
    // built in this order and destroyed in reverse.
    uikit::DisplayBand display { seeIt, pupFace };
    std::vector<bool> opened; // one entry per change the band announced

    Band()
    {
        // The callback holds this, so a Band must stay where it was built and not be copied or
        // moved.
        display.onChange = [this] (bool liveOpened) { opened.push_back (liveOpened); };
    }

    void enter (Mode m)
    {
        if (m == Mode::live)
            display.setLive (true);
        else if (m == Mode::pup)
            display.setPup (true);
        // Drops the announcements made on the way into the start mode, so that opened holds those
        // of the tested action alone.
        opened.clear();
    }
};

const char* nameOf (Mode m) { return m == Mode::own ? "own" : m == Mode::live ? "live" : "pup"; }
} // namespace

TEST (DisplayBand, TheThreeModesExcludeEachOtherAndTheButtonsFollow)
{
    enum Action { liveOn, liveOff, pupOn, pupOff, clickSeeIt, clickPup };
    // opened is true only when the action brings up the live view from another mode. Calling
    // setLive (true) while live, or a setter that changes nothing, still announces, but with
    // false.
    struct Case { Mode from; Action action; Mode to; bool opened; };
    const Case cases[] = {
        { Mode::own, liveOn, Mode::live, true },   { Mode::own, pupOn, Mode::pup, false },
        { Mode::own, liveOff, Mode::own, false },  { Mode::own, pupOff, Mode::own, false },
        { Mode::live, pupOn, Mode::pup, false },   { Mode::live, liveOff, Mode::own, false },
        { Mode::live, pupOff, Mode::live, false }, { Mode::live, liveOn, Mode::live, false },
        { Mode::pup, liveOn, Mode::live, true },   { Mode::pup, pupOff, Mode::own, false },
        { Mode::pup, liveOff, Mode::pup, false },  { Mode::own, clickSeeIt, Mode::live, true },
        { Mode::live, clickSeeIt, Mode::own, false }, { Mode::pup, clickSeeIt, Mode::live, true },
        { Mode::own, clickPup, Mode::pup, false }, { Mode::pup, clickPup, Mode::own, false },
        { Mode::live, clickPup, Mode::pup, false },
    };
    for (const auto& c : cases)
    {
        Band b;
        b.enter (c.from);
        switch (c.action)
        {
            case liveOn: b.display.setLive (true); break;
            case liveOff: b.display.setLive (false); break;
            case pupOn: b.display.setPup (true); break;
            case pupOff: b.display.setPup (false); break;
            // The fixture does not set onClick, so this runs the handler the display itself put on
            // the button.
            case clickSeeIt: b.seeIt.onClick(); break;
            case clickPup: b.pupFace.onClick(); break;
        }
        const auto where = std::string (nameOf (c.from)) + " action " + std::to_string ((int) c.action);
        EXPECT_EQ (b.display.mode(), c.to) << where;
        // The three queries count as 0 or 1, so a sum of 1 means that exactly one mode holds.
        EXPECT_EQ (b.display.own() + b.display.live() + b.display.pup(), 1) << where;
        EXPECT_EQ (b.seeIt.on, c.to == Mode::live) << where;
        EXPECT_EQ (b.pupFace.on, c.to == Mode::pup) << where;
        EXPECT_FALSE (b.seeIt.filled) << where;
        EXPECT_EQ (b.seeIt.caption, "see it") << where;
        // Stops the test on a wrong count, because front() on an empty vector is undefined.
        ASSERT_EQ (b.opened.size(), 1u) << where << ": every call is announced once";
        EXPECT_EQ (b.opened.front(), c.opened) << where;
    }
}

TEST (DisplayBand, SeeItCanSwapItsCaptionOrFillInsteadOfLightingUp)
{
    Band swapped;
    swapped.display.liveCaption = "models";
    swapped.display.setLive (true);
    EXPECT_EQ (swapped.seeIt.caption, "models");
    EXPECT_FALSE (swapped.seeIt.on);
    // Leaving the live view by way of the pup has to restore the first caption too.
    swapped.display.setPup (true);
    EXPECT_EQ (swapped.seeIt.caption, "see it");

    Band filled;
    filled.display.fillWhenLit = true;
    filled.display.setLive (true);
    EXPECT_TRUE (filled.seeIt.on);
    EXPECT_TRUE (filled.seeIt.filled);
    filled.pupFace.onClick();
    EXPECT_FALSE (filled.seeIt.on);
    EXPECT_FALSE (filled.seeIt.filled);
}

TEST (DisplayBand, FollowingOpensTheLiveViewOnceTheMouseHasBeenAwayAndClosesItOverTheOwnView)
{
    constexpr float tick = 1.0f / 30.0f;
    // The 0.01 keeps rounding from losing a tick. With a delay of 1 second, for instance, 1 / (1 /
    // 30) + 0.01 = 30.01 would round up to 31.
    const int ticksToOpen = (int) std::ceil (uikit::DisplayBand::followDelaySeconds / tick + 0.01f);

    Band b;
    // The arguments are whether the mouse is over the own view, whether the band is blocked, and
    // the seconds passed since the last call.
    b.display.followMouse (false, false, 10.0f);
    EXPECT_TRUE (b.display.own()) << "not armed: the mouse moves nothing";

    b.display.follow();
    ASSERT_TRUE (b.display.isFollowing());
    for (int i = 0; i < ticksToOpen - 1; ++i)
        b.display.followMouse (false, false, tick);
    EXPECT_TRUE (b.display.own());
    b.display.followMouse (false, false, tick);
    EXPECT_TRUE (b.display.live());
    // A single entry: the ticks that only added up time announced nothing.
    EXPECT_EQ (b.opened, std::vector<bool> { true });

    b.display.followMouse (true, false, tick);
    EXPECT_TRUE (b.display.own()) << "the mouse back on the own view closes the live view";
    b.display.followMouse (true, false, 10.0f);
    EXPECT_TRUE (b.display.own());

    // A blocked band and the pup hold the time away at zero.
    for (int i = 0; i < 3 * ticksToOpen; ++i)
        b.display.followMouse (false, true, tick);
    EXPECT_TRUE (b.display.own());
    for (int i = 0; i < ticksToOpen - 1; ++i)
        b.display.followMouse (false, false, tick);
    EXPECT_TRUE (b.display.own()) << "time away counted afresh after the block";
    b.display.setPup (true);
    b.display.followMouse (false, false, 10.0f);
    EXPECT_TRUE (b.display.pup());
    b.display.setPup (false);

    // A click on "see it" stops following for good.
    b.display.followMouse (false, false, 10.0f);
    ASSERT_TRUE (b.display.live());
    b.seeIt.onClick();
    EXPECT_FALSE (b.display.isFollowing());
    EXPECT_TRUE (b.display.own());
    b.display.followMouse (false, false, 10.0f);
    EXPECT_TRUE (b.display.own());
}
} // namespace qv
