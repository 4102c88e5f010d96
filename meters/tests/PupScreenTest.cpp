// The pup screen: the status dot, clicks on the bowl, the pup and the rest of the display, and
// the speech bubble's fit.

#include "meters/editor/PupScreen.h"

#include "uikit/Look.h"

#include <gtest/gtest.h>

namespace qv::meters
{
namespace
{
struct Screen
{
    Screen (int w = 360, int h = 300)
    {
        look.setPalette (uikit::makePalette (true, juce::Colour (0xff42c87a)));
        screen.setLookAndFeel (&look);
        screen.setSize (w, h);
    }
    ~Screen() { screen.setLookAndFeel (nullptr); }

    juce::Image paint() { return screen.createComponentSnapshot (screen.getLocalBounds(), true, 1.0f); }

    /** Advances the pup with a card until it has settled where it stands. */
    void settle (const meters::Card& card, float seconds)
    {
        for (int i = 0; i < (int) (seconds * 30.0f); ++i)
        {
            screen.update (card, 1.0f / 30.0f);
            paint(); // the bowl and body areas come from painting
        }
    }

    uikit::Look look;
    PupScreen screen;
};

juce::MouseEvent clickAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, at, mods, 0, 0, 0, 0, 0, &c, &c, now, at, now, 1, false);
}

meters::Card playingCard (int level)
{
    meters::Card c;
    c.playing = true;
    c.level = level;
    c.mood = 1.0f;
    c.headline = "ON SPOTIFY";
    c.valueText = "-14.0";
    return c;
}
} // namespace

// Level 0 draws a grey dot without a halo; level 3 a red dot with a faint red halo.
TEST (LumetraPupScreen, StatusDotAndHalo)
{
    struct Case
    {
        int level;
        bool red, halo;
    };
    for (const auto& c : { Case { 0, false, false }, Case { 3, true, true }, Case { 1, false, true } })
    {
        SCOPED_TRACE (c.level);
        Screen s;
        s.screen.update (playingCard (c.level), 0.03f);
        const auto image = s.paint();
        const float cy = 8.0f + 8.0f;
        const auto dot = image.getPixelAt (15, (int) cy);
        const auto halo = image.getPixelAt (9, (int) cy);
        const auto frame = image.getPixelAt (40, 200 - 195);
        EXPECT_EQ (dot.getRed() > 200 && dot.getGreen() < 120, c.red) << dot.toDisplayString (true);
        EXPECT_EQ (halo != frame, c.halo) << halo.toDisplayString (true) << " vs " << frame.toDisplayString (true);
    }
}

// With food asked for, a click just outside the bowl feeds the pup; a click elsewhere on the
// display runs onClick; while it dozes any click pets it.
TEST (LumetraPupScreen, ClicksOnTheBowlThePupAndTheRest)
{
    Screen s;
    int clicks = 0;
    s.screen.onClick = [&] (const juce::MouseEvent&) { ++clicks; };
    int served = 0;
    s.screen.pup.onServe = [&] { ++served; };
    s.screen.pup.need = mascot::Pup::hungry;
    s.settle (playingCard (0), 4.0f);
    const auto bowl = s.screen.pup.bowlRect;
    ASSERT_FALSE (bowl.isEmpty());
    ASSERT_FALSE (s.screen.pup.bodyRect.isEmpty());

    s.screen.mouseUp (clickAt (s.screen, { bowl.getRight() + 8.0f, bowl.getCentreY() }));
    EXPECT_EQ (served, 1);
    EXPECT_EQ (s.screen.pup.need, 0);
    EXPECT_EQ (s.screen.pup.served, 1);
    EXPECT_FLOAT_EQ (s.screen.pup.eatTime, 7.0f);

    // Away from the pup, while it is awake and listening: the panel's click.
    s.settle (playingCard (0), 1.0f);
    const auto body = s.screen.pup.bodyRect;
    const juce::Point<float> away (body.getX() > 180.0f ? 40.0f : 320.0f, 60.0f);
    ASSERT_FALSE (body.expanded (6.0f).contains (away));
    s.screen.mouseUp (clickAt (s.screen, away));
    EXPECT_EQ (clicks, 1);

    // Quiet for a while: any click pets.
    meters::Card quiet;
    s.settle (quiet, 3.0f);
    s.screen.mouseUp (clickAt (s.screen, away));
    EXPECT_EQ (clicks, 1);
    EXPECT_FLOAT_EQ (s.screen.pup.petTime, 1.8f);
    EXPECT_GE (s.screen.pup.hearts.size(), 3u);
}

// Giving what was not asked for is taken the same way; either item clears a pending need.
TEST (LumetraPupScreen, GivingItems)
{
    Screen s;
    s.screen.give (2);
    EXPECT_EQ (s.screen.pup.served, 2);
    s.screen.pup.need = mascot::Pup::hungry;
    s.screen.give (2);
    EXPECT_EQ (s.screen.pup.need, 0);
}

// The bubble's text starts at a size by the bubble's width; a message far too long for 80 % of
// the scene shrinks to size 9 and is then cut by the bubble.
TEST (LumetraPupScreen, BubbleFitsTheScene)
{
    struct Case
    {
        const char* name;
        int w, h;
        juce::String message;
        float size;
    };
    const Case cases[] = {
        { "short, wide", 360, 300, "Spot on. Keep it there.", 13.5f },
        { "short, narrow", 200, 300, "Spot on. Keep it there.", 10.5f },
        { "long", 260, 200, juce::String::repeatedString ("This is a long piece of advice. ", 12), 10.5f },
        { "far too long", 260, 200, juce::String::repeatedString ("This is a very long piece of advice. ", 40), 9.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Screen s (c.w, c.h);
        auto card = playingCard (2);
        card.message = c.message;
        s.settle (card, 2.0f);
        ASSERT_FALSE (s.screen.bubbleArea.isEmpty());
        EXPECT_FLOAT_EQ (s.screen.bubbleTextSize, c.size);
        EXPECT_LE (s.screen.bubbleArea.getHeight(), 0.8f * s.screen.sceneHeight + 0.01f);
        EXPECT_EQ (s.screen.bubbleArea.getX(), 18.0f);
        EXPECT_EQ (s.screen.bubbleArea.getWidth(), (float) c.w - 36.0f);
        if (c.size == 9.0f)
        {
            EXPECT_FLOAT_EQ (s.screen.bubbleArea.getHeight(), 0.8f * s.screen.sceneHeight); // cut by the bubble
        }
    }

    // No text: no bubble.
    Screen quiet;
    quiet.settle (playingCard (0), 2.0f);
    EXPECT_TRUE (quiet.screen.bubbleArea.isEmpty());
}

// A screen too small for the scene draws the frame and texts only, and never the pup.
TEST (LumetraPupScreen, TooSmallForTheScene)
{
    Screen s (40, 60);
    s.screen.update (playingCard (1), 0.03f);
    s.paint();
    EXPECT_TRUE (s.screen.pup.bodyRect.isEmpty());
}
} // namespace qv::meters
