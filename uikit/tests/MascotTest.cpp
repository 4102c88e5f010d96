// The pup's behaviour over many ticks, its pet and roll-over, the bowl, and the scene's pixels.

#include "uikit/Look.h"
#include "uikit/mascot/Scene.h"
#include "uikit/mascot/View.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace qv
{
namespace
{
// One tick of the simulation; a loop of 30 * n ticks therefore covers n seconds.
constexpr float dt = 1.0f / 30.0f;

mascot::Feed playing (float level = 0.4f)
{
    mascot::Feed f;
    f.active = true;
    f.level = level;
    return f;
}

// Holds one feed for the whole time, so a flag such as bark or trickNow stays set on every tick of
// the run. The tick count is rounded because the float division can land just under a whole
// number, and a plain cast would then lose a tick.
void run (mascot::Pup& pup, const mascot::Feed& feed, float seconds, float width = 600.0f)
{
    for (int i = 0; i < (int) std::round (seconds / dt); ++i)
        pup.update (feed, dt, width);
}

// Everything the update writes, as one comparable text.
juce::String stateOf (const mascot::Pup& p)
{
    // Six decimals are enough to show two pups drifting apart, and hearts count only by number. A
    // new member that update writes should be added here, or a difference in it goes unnoticed.
    juce::String s;
    for (float v : { p.clock, p.energy, p.sleep, p.sadness, p.idleTime, p.speed, p.position, p.direction, p.walkPhase,
                     p.pauseTime, p.bounce, p.trick, p.hop, p.trickCooldown, p.textShown, p.typed, p.rollover,
                     p.eating, p.petTime, p.eatTime, p.thanksTime, p.nagTime, p.faceAge, p.restTime })
        s << juce::String (v, 6) << " ";
    s << p.face << " " << p.need << " " << (int) p.resting << (int) p.barking << " " << (int) p.hearts.size() << " "
      << p.statusText;
    return s;
}

bool isSceneGrey (juce::Colour c)
{
    // The match is exact, alpha included, so a single blended or smoothed pixel counts as a
    // foreign colour.
    for (auto g : { mascot::grey::dark, mascot::grey::mid, mascot::grey::back, mascot::grey::light })
        if (c.getARGB() == g.getARGB())
            return true;
    return false;
}
} // namespace

TEST (Mascot, FacesHaveTheirSizesAndArt)
{
    struct Case { const char* name; int w, h; };
    const Case cases[] = { { "pup_sad_png", 205, 256 }, { "pup_happy_png", 195, 256 },
                           { "pup_excited_png", 182, 256 }, { "pup_playful_png", 281, 256 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = mascot::facePicture (c.name);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.w);
        EXPECT_EQ (image.getHeight(), c.h);
        int opaque = 0;
        // Taking every second pixel in both directions samples about a quarter of the picture,
        // hence the / 4 in the limits. For the 205 x 256 face that is 13120 samples, and the
        // opaque ones must lie between 2624 and 9840.
        for (int y = 0; y < c.h; y += 2)
            for (int x = 0; x < c.w; x += 2)
                opaque += image.getPixelAt (x, y).getAlpha() > 200 ? 1 : 0;
        // A pup, not an empty or a filled frame: between a fifth and three quarters of the box.
        EXPECT_GT (opaque, c.w * c.h / 4 / 5);
        EXPECT_LT (opaque, c.w * c.h / 4 * 3 / 4);
        // The corner is clear, so the picture is a cut-out that can lie on the scene without a box
        // around it.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    }
    // An unknown name gives an invalid image, which callers can test for.
    EXPECT_FALSE (mascot::facePicture ("pup_angry_png").isValid());

    // The four side by side on the scene's background, for people to look at.
    juce::Image sheet (juce::Image::ARGB, 900, 276, true);
    {
        // The inner block ends the Graphics object before the sheet is saved, so that all drawing
        // has reached the image by then.
        juce::Graphics g (sheet);
        g.fillAll (mascot::grey::back);
        int x = 10;
        for (const auto& c : cases)
        {
            g.drawImageAt (mascot::facePicture (c.name), x, 10);
            x += c.w + 10;
        }
    }
    uitest::save (sheet, "pup-faces");

    mascot::Pup pup;
    pup.loadFaces();
    EXPECT_TRUE (pup.allFacesLoaded());
    // Only the playful picture is 281 wide, so this also proves that the enum index and the loaded
    // picture belong together.
    EXPECT_EQ (pup.faces[mascot::Pup::playful].getWidth(), 281);
}

// Both pups get the same feed object on each tick, so a difference can only come from inside a
// pup, for instance from random numbers that are not seeded alike.
TEST (Mascot, AFixedSeedGivesTwoPupsTheSameLife)
{
    mascot::Pup a, b;
    juce::Random script (1234);
    int differentFaces = 0;
    std::set<int> facesSeen;
    for (int i = 0; i < 30 * 120; ++i)
    {
        // Two minutes of changing music: quiet gaps, beats, loud and sad stretches, barks.
        mascot::Feed f;
        // Each phase lasts 300 ticks, or 10 s, and the six phases repeat after a minute, so the
        // script runs through twice. Phase 2 is silence, 4 is sad and 5 has the barks.
        const int phase = (i / 300) % 6;
        f.active = phase != 2;
        f.mood = phase == 4 ? -1.0f : 1.0f;
        f.level = f.active ? script.nextFloat() : 0.0f;
        f.beat = f.active && i % 15 == 0;
        // Barks for 20 ticks out of every 60. Phase 5 first starts at tick 1500, where 1500 / 20 =
        // 75 divides by 3, so it opens with a bark.
        f.bark = phase == 5 && (i / 20) % 3 == 0;
        f.trickNow = i % 500 == 0;
        a.update (f, dt, 700.0f);
        b.update (f, dt, 700.0f);
        // Stops at the first tick that differs, which is the one worth looking at; later ticks
        // would mostly repeat the same difference.
        ASSERT_EQ (stateOf (a), stateOf (b)) << "tick " << i;
        facesSeen.insert (a.face);
        differentFaces += a.face != mascot::Pup::happy ? 1 : 0;
    }
    // The script exercised the pup: it walked, and showed more than one face.
    EXPECT_GE (facesSeen.size(), 3u);
    // Without these two checks the test could pass with two pups that simply slept through the
    // script.
    EXPECT_GT (differentFaces, 100);
}

TEST (Mascot, StaysOnItsStripAndTurnsAtBothEnds)
{
    mascot::Pup pup;
    // Started at the opposite ends, so the first tick already replaces both with real positions.
    float lowest = 1.0f, highest = 0.0f;
    int turnsAtRight = 0, turnsAtLeft = 0;
    float lastDirection = pup.direction;
    for (int i = 0; i < 30 * 240; ++i)
    {
        pup.update (playing (0.2f), dt, 300.0f); // a narrow strip: many walks end to end
        lowest = juce::jmin (lowest, pup.position);
        highest = juce::jmax (highest, pup.position);
        ASSERT_GE (pup.position, 0.0f);
        ASSERT_LE (pup.position, 1.0f);
        if (pup.direction != lastDirection)
        {
            // The exact comparison works only if the pup is set right onto the end in the same
            // tick in which it turns. A turn in the middle of the strip counts for neither side.
            turnsAtRight += pup.position == 1.0f ? 1 : 0;
            turnsAtLeft += pup.position == 0.0f ? 1 : 0;
        }
        lastDirection = pup.direction;
    }
    EXPECT_EQ (lowest, 0.0f);
    EXPECT_EQ (highest, 1.0f);
    EXPECT_GT (turnsAtRight, 0);
    EXPECT_GT (turnsAtLeft, 0);
}

TEST (Mascot, StartsAsleepWakesToSoundAndSleepsAgainAfterTheMusic)
{
    mascot::Pup pup;
    EXPECT_EQ (pup.sleep, 1.0f);
    run (pup, playing(), 1.0f);
    EXPECT_LT (pup.sleep, 0.01f);
    // 1.4 s is 42 ticks, three short of the 45 that make up the quiet period before the pup may
    // doze off.
    run (pup, mascot::Feed(), 1.4f);
    EXPECT_LT (pup.sleep, 0.1f); // not yet: 1.5 s of quiet first
    run (pup, mascot::Feed(), 3.0f);
    EXPECT_GT (pup.sleep, 0.9f);
    EXPECT_EQ (pup.face, mascot::Pup::happy);
}

TEST (Mascot, PettingRollsOverOnlyWhenNothingElseRuns)
{
    {
        mascot::Pup pup;
        run (pup, playing(), 1.0f);
        pup.pet();
        // pet() sets its values at once, without waiting for an update. A rollover of 0 means just
        // started, and from there it counts up in seconds; -1 means none is running.
        EXPECT_FLOAT_EQ (pup.petTime, 1.8f);
        EXPECT_EQ (pup.rollover, 0.0f);
        EXPECT_EQ (pup.hearts.size(), 3u);
        run (pup, mascot::Feed(), 1.2f);
        EXPECT_GT (pup.rollover, 1.1f);
        // The three pet hearts are still floating, and the roll-over added two at 1.1 s.
        EXPECT_EQ (pup.hearts.size(), 5u);
        // A roll-over holds the pup awake although the music stopped.
        run (pup, mascot::Feed(), 1.9f);
        // 3.1 s have passed since the pet, well beyond its own 1.8 s. So the roll-over must hold
        // or renew petTime, and that is what the sleep check after it relies on.
        EXPECT_GT (pup.petTime, 0.3f);
        EXPECT_LT (pup.sleep, 0.1f);
        run (pup, mascot::Feed(), 0.4f);
        EXPECT_EQ (pup.rollover, -1.0f); // over at 3.4 s
    }
    {
        // A bark ends a roll-over at once.
        mascot::Pup pup;
        pup.pet();
        // Half a second in, the roll-over is far from its natural end at 3.4 s, so only the bark
        // can have stopped it.
        run (pup, mascot::Feed(), 0.5f);
        auto barking = mascot::Feed();
        barking.bark = true;
        pup.update (barking, dt, 600.0f);
        EXPECT_EQ (pup.rollover, -1.0f);
    }
    // Each setUp writes a single member directly and no tick follows, so exactly one reason to
    // refuse the roll-over is tested at a time.
    struct Case { const char* what; std::function<void (mascot::Pup&)> setUp; };
    const Case busy[] = {
        { "trick", [] (mascot::Pup& p) { p.trick = 0.3f; } },
        { "hungry", [] (mascot::Pup& p) { p.need = mascot::Pup::hungry; } },
        { "eating", [] (mascot::Pup& p) { p.eatTime = 3.0f; } },
        { "barking", [] (mascot::Pup& p) { p.barking = true; } },
        { "already rolling", [] (mascot::Pup& p) { p.rollover = 2.0f; } },
    };
    for (const auto& c : busy)
    {
        SCOPED_TRACE (c.what);
        mascot::Pup pup;
        c.setUp (pup);
        // In the last case this is 2.0, and it must stay so: a second pet neither restarts a
        // running roll-over nor ends it.
        const float before = pup.rollover;
        pup.pet();
        EXPECT_EQ (pup.rollover, before);
        EXPECT_FLOAT_EQ (pup.petTime, 1.8f); // a pet is still a pet
        EXPECT_EQ (pup.hearts.size(), 3u);
    }
}

TEST (Mascot, ViewPetsOnALeftClickOnly)
{
    mascot::View view;
    view.setSize (400, 120);
    view.mouseUp (uitest::rightButtonEvent (view, { 200.0f, 60.0f }));
    EXPECT_EQ (view.pup.petTime, 0.0f);
    EXPECT_TRUE (view.pup.hearts.empty());
    // A sleeping pup is petted too, and rolls over.
    view.mouseUp (uitest::leftButtonEvent (view, { 200.0f, 60.0f }));
    EXPECT_FLOAT_EQ (view.pup.petTime, 1.8f);
    EXPECT_EQ (view.pup.rollover, 0.0f);
    EXPECT_EQ (view.getProperties()["hintName"].toString(), "mascot");
}

TEST (Mascot, AThirstyPupWalksToItsBowlBeforeItDrinks)
{
    mascot::Pup pup;
    run (pup, playing(), 1.0f);
    // Puts the pup far from the bowl, which is at the left end, and facing away from it, so the
    // need has to turn it round.
    pup.position = 0.8f;
    pup.direction = 1.0f;
    pup.need = mascot::Pup::thirsty;
    pup.update (playing(), dt, 600.0f);
    EXPECT_EQ (pup.direction, -1.0f);
    run (pup, playing(), 1.5f);
    // The speed settles towards its goal over several ticks, which is why it is read only after
    // 1.5 s.
    EXPECT_NEAR (pup.speed, 0.8f, 0.01f);
    EXPECT_EQ (pup.statusText, mascot::Pup::thirstyText);

    bool served = false;
    pup.onServe = [&served] { served = true; };
    // Serving clears the need and calls onServe immediately, but the two timers it sets, 7 s and
    // 13 s, start to run only once the pup is at the bowl.
    pup.serve (2);
    EXPECT_TRUE (served);
    EXPECT_EQ (pup.need, mascot::Pup::noNeed);
    // Still away from the bowl: the drink and the thanks wait.
    run (pup, playing(), 0.5f);
    EXPECT_GT (pup.position, 0.05f);
    EXPECT_FLOAT_EQ (pup.eatTime, 7.0f);
    EXPECT_FLOAT_EQ (pup.thanksTime, 13.0f);
    EXPECT_LT (pup.eating, 0.01f);

    // The limit of 20 s makes a pup that fails to arrive end in the assertion below and not in an
    // endless loop.
    for (int i = 0; i < 30 * 20 && ! pup.atBowl(); ++i)
        pup.update (playing(), dt, 600.0f);
    ASSERT_TRUE (pup.atBowl());
    run (pup, playing(), 1.0f);
    EXPECT_GT (pup.eating, 0.9f);
    EXPECT_LT (pup.eatTime, 7.0f);
    EXPECT_EQ (pup.face, mascot::Pup::playful);
    EXPECT_EQ (pup.statusText, mascot::Pup::thanksWaterText);
    // Together with the second before it this makes 8 s at the bowl, more than the 7 s of
    // drinking. The timer must stop at exactly 0, while eating fades out gradually.
    run (pup, playing(), 7.0f);
    EXPECT_EQ (pup.eatTime, 0.0f);
    EXPECT_LT (pup.eating, 0.05f);
}

TEST (Mascot, StatusTextTypesOutAndAFeedMessageWins)
{
    mascot::Pup pup;
    pup.need = mascot::Pup::hungry;
    pup.position = 0.0f;
    run (pup, mascot::Feed(), 0.5f);
    EXPECT_EQ (pup.statusText, mascot::Pup::hungryText);
    // Text appears at 55 characters a second, so 15 ticks give 27.5. One tick is worth about 1.8
    // characters, so the margin of 0.6 still catches a tick too many or too few.
    EXPECT_NEAR (pup.typed, 0.5f * 55.0f, 0.6f);
    EXPECT_GT (pup.textShown, 0.9f);

    auto f = mascot::Feed();
    f.message = "Too loud for the stream.";
    pup.update (f, dt, 600.0f);
    EXPECT_EQ (pup.statusText, f.message);
    EXPECT_NEAR (pup.typed, 55.0f * dt, 1.0e-4f); // a new text starts typing again

    // A waiting pup at its bowl jumps every 4 s for attention (a calm one, which does no tricks
    // of its own).
    mascot::Feed calm;
    calm.mood = 0.0f;
    // Ends any trick left over from the first part and sets the next jump one second ahead, so the
    // count below starts from a known point.
    pup.trick = -1.0f;
    pup.nagTime = 1.0f;
    int tricks = 0;
    // Nine seconds leave room for two jumps: a third would come at 5.6 + 0.6 + 4 = 10.2 s.
    for (int i = 0; i < 30 * 9; ++i)
    {
        // A trick is running while its value is 0 or more. Comparing before and after the update
        // counts starts only, not each tick of a jump.
        const bool before = pup.trick >= 0.0f;
        pup.update (calm, dt, 600.0f);
        tricks += (! before && pup.trick >= 0.0f) ? 1 : 0;
    }
    EXPECT_EQ (tricks, 2); // at 1 s and at 5.6 s (4 s after the first one ended)

    pup.need = mascot::Pup::noNeed;
    run (pup, mascot::Feed(), 2.0f);
    EXPECT_TRUE (pup.statusText.isEmpty());
}

TEST (Mascot, LoudCompressionMakesTheCompressorPupSad)
{
    mascot::View view;
    view.setSize (600, 120);
    // The product decides what the view makes of a pulse, so it is set before the first tick.
    view.product = mascot::View::compressor;
    mascot::Pulse pulse;
    pulse.effort = 0.8f;
    pulse.status = "PUSHING HARD";
    // Two seconds of ticks, because sadness moves gradually towards its goal. The limit for
    // sadness lies somewhere between the efforts 0.3 and 0.8 used here.
    for (int i = 0; i < 60; ++i)
        view.tick (pulse, dt);
    EXPECT_GT (view.pup.sadness, 0.9f);
    EXPECT_EQ (view.pup.face, mascot::Pup::sad);
    EXPECT_EQ (view.shownCaption(), "PUSHING HARD");

    pulse.effort = 0.3f;
    for (int i = 0; i < 60; ++i)
        view.tick (pulse, dt);
    EXPECT_LT (view.pup.sadness, 0.1f);
    EXPECT_NE (view.pup.face, mascot::Pup::sad);
}

TEST (Mascot, DuckerCaptionFollowsTheSmoothedDepth)
{
    mascot::View view;
    view.product = mascot::View::ducker;
    EXPECT_EQ (view.shownCaption(), "WAITING FOR THE KICK");
    mascot::Pulse pulse;
    pulse.duckDb = 6.0f;
    pulse.level = 0.5f;
    view.tick (pulse, dt);
    // Each tick covers 30 % of the remaining distance: from 0 towards 6 the first step is 0.3 * 6
    // = 1.8. After 41 ticks the gap is below a millionth, so the caption reads 6.0.
    EXPECT_NEAR (view.duckDb, 1.8f, 1.0e-5f);
    for (int i = 0; i < 40; ++i)
        view.tick (pulse, dt);
    EXPECT_EQ (view.shownCaption(), "DUCKING  -6.0 DB");
    // No tick follows this change: the caption is worked out from the current product when it is
    // asked for.
    view.product = mascot::View::clipper;
    EXPECT_EQ (view.shownCaption(), "");
}

TEST (MascotScene, PaintsOnlyTheFourGreysInEveryPose)
{
    uikit::Look look;
    // Each setUp brings a fresh pup into its pose through real updates, with times chosen to stop
    // in the middle of it: 1.5 s into a roll-over of 3.4 s, for example. Eating and drinking start
    // at position 0, as a pup away from the bowl would still be walking.
    struct Case { const char* name; std::function<void (mascot::Pup&)> setUp; };
    const Case cases[] = {
        { "asleep", [] (mascot::Pup&) {} },
        { "walking", [] (mascot::Pup& p) { run (p, playing (0.3f), 3.0f); } },
        { "barking", [] (mascot::Pup& p) { auto f = playing(); f.bark = true; run (p, f, 0.7f); } },
        { "hungry", [] (mascot::Pup& p) { p.need = mascot::Pup::hungry; p.position = 0.0f; run (p, playing(), 1.0f); } },
        { "eating", [] (mascot::Pup& p) { p.position = 0.0f; p.serve (1); run (p, playing(), 1.3f); } },
        { "drinking", [] (mascot::Pup& p) { p.position = 0.0f; p.serve (2); run (p, playing(), 1.3f); } },
        { "rolling", [] (mascot::Pup& p) { run (p, playing(), 1.0f); p.pet(); run (p, playing(), 1.5f); } },
        { "sad", [] (mascot::Pup& p) { auto f = playing(); f.mood = -1.0f; run (p, f, 1.5f); } },
        { "trick", [] (mascot::Pup& p) { auto f = playing(); run (p, f, 1.0f); f.trickNow = true; run (p, f, 0.3f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        mascot::View view;
        view.setLookAndFeel (&look);
        view.setSize (480, 130);
        c.setUp (view.pup);
        // Painting is what fills sceneImage and bodyRect, so the pose has to be set before this
        // and the checks have to come after.
        const auto image = uitest::save (uitest::snapshot (view), juce::String ("pup-") + c.name);

        const auto& scene = view.pup.sceneImage;
        ASSERT_TRUE (scene.isValid());
        // The scene is made at half the view's size, 480 x 130 giving 240 x 65, and then enlarged
        // without smoothing.
        EXPECT_EQ (scene.getWidth(), 240);
        EXPECT_EQ (scene.getHeight(), 65);
        std::set<juce::uint32> used;
        for (int y = 0; y < scene.getHeight(); ++y)
            for (int x = 0; x < scene.getWidth(); ++x)
            {
                const auto colour = scene.getPixelAt (x, y);
                ASSERT_TRUE (isSceneGrey (colour)) << x << "," << y << " " << colour.toString();
                used.insert (colour.getARGB());
            }
        // All four greys must appear, so a blank scene in one permitted colour fails too.
        EXPECT_EQ (used.size(), 4u);
        // Shown doubled: every 2 x 2 block of the view inside the corners is one scene pixel.
        EXPECT_EQ (image.getPixelAt (100, 100), scene.getPixelAt (50, 50));
        EXPECT_EQ (image.getPixelAt (101, 101), scene.getPixelAt (50, 50));
        EXPECT_FALSE (view.pup.bodyRect.isEmpty());
        view.setLookAndFeel (nullptr);
    }
}

TEST (MascotScene, BowlOnlyWhileNeededAndGroundDrawnOncePerSize)
{
    uikit::Look look;
    mascot::View view;
    view.setLookAndFeel (&look);
    view.setSize (400, 120);
    uitest::snapshot (view);
    EXPECT_TRUE (view.pup.bowlRect.isEmpty());
    // The pointer identifies the pixel buffer. If it is the same after another paint, the ground
    // was reused; the tests below build on that.
    const auto* ground = view.pup.groundImage.getPixelData();
    ASSERT_NE (ground, nullptr);

    // Changes the need without changing the size, so the bowl must appear while the ground stays
    // as it is.
    view.pup.need = mascot::Pup::thirsty;
    uitest::snapshot (view);
    EXPECT_FALSE (view.pup.bowlRect.isEmpty());
    EXPECT_LT (view.pup.bowlRect.getCentreX(), 60.0f); // at the left end
    EXPECT_EQ (view.pup.groundImage.getPixelData(), ground);

    view.setSize (500, 120);
    uitest::snapshot (view);
    const auto* resized = view.pup.groundImage.getPixelData();
    EXPECT_NE (resized, ground);
    EXPECT_EQ (view.pup.groundImage.getWidth(), 250);
    uitest::snapshot (view);
    EXPECT_EQ (view.pup.groundImage.getPixelData(), resized);
    view.setLookAndFeel (nullptr);
}

TEST (MascotScene, TinyViewsDrawNoSceneAndMissingFacesNoPup)
{
    uikit::Look look;
    // Each size is too small in one direction only, so both limits are tested. Halved, 9 gives 4,
    // one below the smallest scene side of 5.
    for (auto size : { juce::Point<int> (9, 80), juce::Point<int> (300, 9) })
    {
        mascot::View view;
        view.setLookAndFeel (&look);
        view.setSize (size.x, size.y);
        view.caption = "HELLO";
        uitest::snapshot (view);
        EXPECT_FALSE (view.pup.sceneImage.isValid());
        EXPECT_FALSE (view.pup.groundImage.isValid());
        view.setLookAndFeel (nullptr);
    }
    {
        mascot::View view;
        view.setLookAndFeel (&look);
        view.setSize (10, 10);
        uitest::snapshot (view);
        EXPECT_TRUE (view.pup.sceneImage.isValid()); // 5 x 5 is enough
        view.setLookAndFeel (nullptr);
    }
    {
        mascot::View view;
        view.setLookAndFeel (&look);
        view.setSize (400, 120);
        // This must be the picture a fresh pup would show, or the body would still be drawn and
        // bodyRect filled. Painting must not load it again either.
        view.pup.faces[2] = {};
        // Leaves a heart in the air with no body to belong to; the scene must still be painted.
        view.pup.hearts = { 0.2f };
        uitest::snapshot (view);
        EXPECT_TRUE (view.pup.bodyRect.isEmpty());
        ASSERT_TRUE (view.pup.sceneImage.isValid());
        view.setLookAndFeel (nullptr);
    }
}

TEST (MascotFaceButton, ClicksInsideToggleAndItDrawsTheFace)
{
    uikit::Look look;
    mascot::FaceButton button;
    button.setLookAndFeel (&look);
    button.setSize (34, 34);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    button.mouseUp (uitest::leftButtonEvent (button, { 17.0f, 17.0f }));
    // The button is 34 wide, so x = 40 lies outside. Only the place of release is checked, as no
    // mouseDown is sent in either case.
    button.mouseUp (uitest::leftButtonEvent (button, { 40.0f, 17.0f })); // released outside
    EXPECT_EQ (clicks, 1);

    const auto off = uitest::snapshot (button, 3.0f);
    // Set by hand: the clicks above are only counted by the callback.
    button.on = true;
    const auto on = uitest::snapshot (button, 3.0f);
    uitest::save (off, "pup-facebutton-off");
    uitest::save (on, "pup-facebutton-on");
    // The ring is the accent when on; the face's dark outline shows inside in both.
    EXPECT_EQ (on.getPixelAt (51, 3).getARGB() == look.palette.accent.getARGB()
                   || on.getPixelAt (51, 4).getARGB() == look.palette.accent.getARGB(),
               true);
    // At scale 3 the button is 102 pixels wide, so the square from 30 to 80 holds the middle of
    // the face and stays clear of the ring.
    int darkInside = 0;
    for (int y = 30; y < 80; ++y)
        for (int x = 30; x < 80; ++x)
            darkInside += off.getPixelAt (x, y).getBrightness() < 0.2f ? 1 : 0;
    EXPECT_GT (darkInside, 30);
    button.setLookAndFeel (nullptr);
}
} // namespace qv
