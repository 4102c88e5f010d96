// The picked sound's controls rendered through the processor: the knobs of the sound page move
// the picked sound alone (tune by semitones, an own setting with its override bit while the
// other sounds follow the kit), the switches change what the render shows, a drag is one undo
// step, and an edit while the sound plays makes no click.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/kit/KitPage.h"
#include "sampler/editor/sound/ModeTiles.h"
#include "sampler/editor/sound/SoundMenus.h"
#include "sampler/editor/sound/SoundPage.h"
#include "testing/Measure.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;
using gtest::rate;
using soundfixtures::on;
using soundfixtures::rmsOf;
using soundfixtures::tone;

/** A window with a kit of two tones, on keys 60 and 62, the first picked. */
struct SoundRig
{
    explicit SoundRig (std::vector<Zone> zones = { on (tone (220.0, 2.0), 60), on (tone (220.0, 2.0), 62) }) : rig (edtest::Kit::empty)
    {
        auto& p = *rig.processor;
        p.editing().setZones (std::move (zones));
        p.editing().pick (0);
        p.setPlain ("velsens", 0.0f);
        rig.panel().showPage (PageId ("TUNE"));
        rig.panel().tick();
        page = dynamic_cast<SoundPage*> (&rig.panel().room ("sound page"));
    }

    ZoneKnob& knob (const char* key) { return *page->knobs.knob (key); }

    /** A drag of the knob to v: one gesture around the change. */
    void turn (const char* key, double v)
    {
        auto& k = knob (key);
        k.onGesture (true);
        k.dial.setValue (v, juce::sendNotificationSync);
        k.onGesture (false);
    }

    gtest::Output render (double seconds, std::vector<gtest::Event> events)
    {
        return gtest::play (*rig.processor, seconds, events);
    }

    Rig rig;
    SoundPage* page = nullptr;
};

} // namespace

TEST (TembrixSoundControls, TheTuneKnobMovesThePickedSoundBySemitones)
{
    SoundRig r;
    ASSERT_NE (r.page, nullptr);
    const auto before = r.render (1.0, { gtest::on (0.0, 60) });
    const double hz0 = gtest::spectrumPeakHz (before.left, 4800, 14);
    r.render (0.5, { gtest::off (0.0, 60) });

    r.turn ("ztune", 7.0);
    EXPECT_EQ (r.rig.processor->editing().zones()[0].tune, 7.0f);
    EXPECT_EQ (r.rig.processor->editing().zones()[1].tune, 0.0f);
    EXPECT_EQ (r.knob ("ztune").valueText(), "+7 st");
    const auto after = r.render (1.0, { gtest::on (0.0, 60) });
    const double hz1 = gtest::spectrumPeakHz (after.left, 4800, 14);
    EXPECT_NEAR (12.0 * std::log2 (hz1 / hz0), 7.0, 0.05) << hz0 << " -> " << hz1;
}

TEST (TembrixSoundControls, AnOwnSettingOverridesTheKitForThePickedSoundAlone)
{
    SoundRig r;
    r.rig.panel().showPage (PageId ("PUNCH"));
    auto& p = *r.rig.processor;
    // The own EQ's low shelf far down on the picked sound: its 100 Hz tone drops, the other's not.
    p.editing().setZones ({ on (tone (60.0, 2.0), 60), on (tone (60.0, 2.0), 62) });
    p.editing().pick (0);
    r.rig.panel().tick();
    const auto level = [&r] (int key) {
        const auto out = r.render (0.8, { gtest::on (0.0, key), gtest::off (0.7, key) });
        r.render (0.6, {});
        return rmsOf (out.left, 0.3, 0.6);
    };
    const double own0 = level (60), other0 = level (62);
    ASSERT_GT (own0, 0.01);

    EXPECT_FALSE (r.knob ("oeqlow").isOwn());
    r.turn ("oeqlow", -12.0);
    EXPECT_TRUE (p.editing().zones()[0].isOwn (OwnSetting::eqLow));
    EXPECT_FALSE (p.editing().zones()[1].isOwn (OwnSetting::eqLow));
    EXPECT_TRUE (r.knob ("oeqlow").isOwn());
    const double own1 = level (60), other1 = level (62);
    EXPECT_LT (own1, 0.5 * own0) << own0 << " -> " << own1;
    EXPECT_NEAR (other1, other0, 0.02 * other0);

    // A kit-wide knob's own form (on the kit's pages) shows the kit's value until the sound has
    // one of its own.
    p.setPlain ("cutoff", 5000.0f);
    auto& kitPage = dynamic_cast<KitPage&> (r.rig.panel().room ("kit page"));
    kitPage.own.knobs.refresh();
    EXPECT_NEAR (kitPage.own.knobs.knob ("ocutoff")->value(), 5000.0, 1.0);
    EXPECT_FALSE (kitPage.own.knobs.knob ("ocutoff")->isOwn());
}

TEST (TembrixSoundControls, EachSwitchChangesWhatTheRenderShows)
{
    struct Case
    {
        const char* name;
        std::function<void (SoundRig&)> flip;
        std::function<double (const gtest::Output&)> measure; // above 0 while the switch holds
    };
    const Case cases[] = {
        { "reverse", [] (SoundRig& r) { r.page->switches.reverse.onClick(); },
          // The tone rises from silence: forwards the end is the louder half, backwards the start.
          [] (const gtest::Output& o) { return rmsOf (o.left, 0.05, 0.3) - rmsOf (o.left, 0.7, 0.95); } },
        { "loop", [] (SoundRig& r) { r.page->switches.loop.onClick(); },
          // A held key past the sound's end: silence, unless it goes round.
          [] (const gtest::Output& o) { return rmsOf (o.left, 1.4, 1.9) - 0.01; } },
        { "until let go", [] (SoundRig& r) {
              auto& p = *r.rig.processor;
              ASSERT_TRUE (soundmenus::applyPlayMode (p, p.editing().zones()[0].id, 2)); // to the end
          },
          // Let go at 0.1 s: "until let go" fades out, "to the end" plays on.
          [] (const gtest::Output& o) { return rmsOf (o.left, 0.7, 0.9) - 0.01; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SoundRig r ({ on (tone (220.0, 1.0, 0.0f), 60) });
        const bool untilLetGo = juce::String (c.name) == "until let go";
        const std::vector<gtest::Event> notes { gtest::on (0.0, 60), gtest::off (untilLetGo ? 0.1 : 1.95, 60) };
        const double off = c.measure (r.render (2.0, notes));
        r.render (0.5, {});
        c.flip (r);
        const double on = c.measure (r.render (2.0, notes));
        EXPECT_LT (off, 0.0);
        EXPECT_GT (on, 0.0);
    }
}

TEST (TembrixSoundControls, ADragIsOneUndoStepAndUndoPutsTheSoundBack)
{
    SoundRig r;
    auto& p = *r.rig.processor;
    p.history().commit();
    const auto steps = p.history().undoSteps().size();
    auto& k = r.knob ("zgain");
    k.onGesture (true);
    for (double v : { -1.0, -2.5, -4.0, -6.0 })
        k.dial.setValue (v, juce::sendNotificationSync);
    k.onGesture (false);
    p.history().commit();
    EXPECT_EQ (p.history().undoSteps().size(), steps + 1);
    EXPECT_FLOAT_EQ (p.editing().zones()[0].gain, -6.0f);
    p.history().undo();
    EXPECT_FLOAT_EQ (p.editing().zones()[0].gain, 0.0f);

    // A switch's click is one step too.
    r.page->switches.reverse.onClick();
    p.history().commit();
    EXPECT_EQ (p.history().undoSteps().size(), steps + 1); // the redo is dropped, one step added
    EXPECT_TRUE (p.editing().zones()[0].reversed);
    p.history().undo();
    EXPECT_FALSE (p.editing().zones()[0].reversed);
}

TEST (TembrixSoundControls, ASoundEditedWhileItPlaysChangesWithoutAClick)
{
    for (const auto* key : { "zgain", "zpan" })
    {
        SCOPED_TRACE (key);
        SoundRig r;
        std::vector<float> out;
        auto keep = [&out] (const gtest::Output& o) { out.insert (out.end(), o.left.begin(), o.left.end()); };
        keep (r.render (0.5, { gtest::on (0.0, 60) }));
        r.turn (key, juce::String (key) == "zgain" ? -18.0 : 1.0);
        keep (r.render (0.3, {}));
        // The tone's own slope bounds every step; a jump in level would pass it.
        double ownSlope = 0.0, step = 0.0;
        const int at = (int) (0.5 * rate);
        for (int i = at - 4800; i < at; ++i)
            ownSlope = std::max (ownSlope, (double) std::abs (out[(size_t) i] - out[(size_t) i - 1]));
        for (int i = at; i < at + 9600; ++i)
            step = std::max (step, (double) std::abs (out[(size_t) i] - out[(size_t) i - 1]));
        ASSERT_GT (ownSlope, 0.001);
        EXPECT_LE (step, 1.05 * ownSlope);
        EXPECT_LT (rmsOf (out, 0.75, 0.8), 0.5 * rmsOf (out, 0.4, 0.45)); // and the change arrived
    }
}

TEST (TembrixSoundControls, FollowTempoKnobsLightByTheSoundsTempoMode)
{
    struct Case
    {
        TempoSync sync;
        bool kitFollows;
        bool fitLit, ratioLit;
    };
    for (const auto& c : { Case { TempoSync::followKit, true, true, false }, Case { TempoSync::followKit, false, false, false }, Case { TempoSync::fitToBars, false, true, false },
                           Case { TempoSync::byRatio, true, false, true }, Case { TempoSync::asRecorded, true, false, false } })
    {
        SoundRig r;
        auto& p = *r.rig.processor;
        p.setPlain ("follow", c.kitFollows ? 1.0f : 0.0f);
        p.editing().editZone (0, [&c] (Zone& z) { z.sync = c.sync; });
        r.page->knobs.refreshFollowKnobs();
        const auto lit = [&r] (const char* key) { return r.knob (key).getAlpha() > 0.9f; };
        EXPECT_EQ (lit ("zfitbars"), c.fitLit) << codeOf (c.sync) << " " << c.kitFollows;
        EXPECT_EQ (lit ("zbpm"), c.fitLit);
        EXPECT_EQ (lit ("zbars"), c.fitLit);
        EXPECT_EQ (lit ("zratio"), c.ratioLit);
    }
}

TEST (TembrixSoundControls, WithoutAPickedSoundTheKnobsChangeNothing)
{
    SoundRig r;
    auto& p = *r.rig.processor;
    p.editing().pick (5);
    r.turn ("ztune", 5.0);
    for (const auto& z : p.editing().zones())
        EXPECT_EQ (z.tune, 0.0f);
}
TEST (TembrixSoundControls, AModeTileSetsThePickedSoundsModeAndAnOptionClickTheKits)
{
    SoundRig r;
    auto& p = *r.rig.processor;
    auto& tiles = dynamic_cast<ModeTiles&> (r.rig.panel().room ("mode tiles"));
    p.modes().setKitMode (PlayMode::beats);
    tiles.choose (PlayMode::voice, false); // this sound
    EXPECT_EQ (p.editing().zones()[0].mode, PlayMode::voice);
    EXPECT_EQ (p.editing().zones()[1].mode, PlayMode::followKit);
    EXPECT_EQ (tiles.shownMode(), PlayMode::voice);
    EXPECT_TRUE (tiles.tiles[2]->on);
    EXPECT_EQ (r.rig.panel().statusLine().text(), "voice: this sound (option click: every sound)");

    tiles.choose (PlayMode::classic, true); // every sound
    EXPECT_EQ (p.modes().kitMode(), PlayMode::classic);
    for (const auto& z : p.editing().zones())
        EXPECT_EQ (z.mode, PlayMode::followKit);
    EXPECT_TRUE (tiles.tiles[3]->on);
    EXPECT_FALSE (tiles.tiles[2]->on);

    // The kit's mode moved by a host lights its tile on the next tick.
    p.modes().setMode (PlayMode::melodic);
    r.rig.panel().tick();
    EXPECT_TRUE (tiles.tiles[1]->on);
}
} // namespace qv::sampler
