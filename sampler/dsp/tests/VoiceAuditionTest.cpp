// The editor's audition measured: it plays the part asked for (either order of its ends) once or
// looped, follows a moved range, stops in 5 ms, hands over to the next request with a 5 ms fade,
// tells what sounds, and asks for nothing when the sound is not in the kit.

#include "sampler/dsp/tests/VoiceRig.h"

namespace qv::sampler
{
using namespace voicetest;

namespace
{
// The sound's value says where in it the voice reads: 0.1 at its start, 0.9 at its end.
SamplePtr ramp()
{
    return makeSound (1.0, [] (double t) { return 0.1f + 0.8f * (float) t; });
}

constexpr float gain = 0.9f; // an audition plays at this level

/** Where in the sound an output sample was read. */
double placeOf (float value)
{
    return (value / gain - 0.1) / 0.8;
}

int lastSounding (const std::vector<float>& x)
{
    for (int i = (int) x.size() - 1; i >= 0; --i)
        if (x[(size_t) i] != 0.0f)
            return i;
    return -1;
}
} // namespace

TEST (VoiceAudition, PlaysThePartAskedForOnceOrLooped)
{
    struct Case
    {
        const char* what;
        float from, to;
        bool loop;
        double seconds; // how long it sounds, within 0.6 s
    };
    const Case cases[] = {
        { "the middle half once", 0.25f, 0.75f, false, 0.5 },
        { "the ends in either order", 0.75f, 0.25f, false, 0.5 },
        { "the first tenth", 0.0f, 0.1f, false, 0.1 },
        { "looped, it plays on", 0.25f, 0.75f, true, 0.6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        Zone z = zoneOf (ramp(), 7);
        z.fadeOut = 0.0f;
        rig.publish ({ z });
        rig.engine.playZonePart (7, c.from, c.to, c.loop);
        EXPECT_FALSE (rig.engine.isQuiet()) << "a request waits";
        const auto take = rig.render ((int) (0.6 * rate), [&] (int pos)
        {
            if (pos == 256)
            {
                EXPECT_TRUE (rig.engine.auditionSounding);
                EXPECT_EQ (rig.engine.recentZoneId, 7);
            }
        });
        const double lo = std::min (c.from, c.to), hi = std::max (c.from, c.to);
        EXPECT_NEAR (placeOf (take.left[0]), lo, 0.001);
        EXPECT_NEAR ((lastSounding (take.left) + 1) / rate, c.seconds, 0.001);
        const int last = c.loop ? (int) (0.6 * rate) : lastSounding (take.left);
        for (int i = 0; i < last; i += 97)
        {
            EXPECT_GE (placeOf (take.left[(size_t) i]), lo - 0.001);
            EXPECT_LE (placeOf (take.left[(size_t) i]), hi + 0.001);
        }
        if (! c.loop)
        {
            EXPECT_NEAR (placeOf (take.left[(size_t) last]), hi, 0.001);
            EXPECT_FALSE (rig.engine.auditionSounding);
            EXPECT_TRUE (rig.engine.isQuiet());
        }
    }
}

TEST (VoiceAudition, AMovedRangeIsFollowedAndAStopEndsItInFiveMilliseconds)
{
    Rig rig;
    rig.publish ({ zoneOf (ramp(), 7) });
    rig.engine.playZonePart (7, 0.0f, 0.5f, true);
    const int stopAt = (int) (0.3 * rate) / 256 * 256;
    const auto take = rig.render ((int) (0.5 * rate), [&] (int pos)
    {
        if (pos == 256 * 10)
            rig.engine.setZonePartRange (0.6f, 0.7f);
        if (pos == stopAt)
            rig.engine.stopZonePart();
    });
    // From the next block on it plays within the new range (the loop's wrap included).
    for (int i = 256 * 10 + 1; i < stopAt; i += 31)
    {
        EXPECT_GE (placeOf (take.left[(size_t) i]), 0.6 - 0.01);
        EXPECT_LE (placeOf (take.left[(size_t) i]), 0.7 + 0.01);
    }
    EXPECT_GT (std::abs (take.left[(size_t) stopAt]), 0.4f) << "still sounding as the stop comes";
    EXPECT_NEAR (lastSounding (take.left) + 1, stopAt + 240, 2) << "a 5 ms fade at 48 kHz is 240 samples";
    EXPECT_FALSE (rig.engine.auditionVoice (0).active || rig.engine.auditionVoice (1).active);
}

TEST (VoiceAudition, TheNextRequestFadesTheSoundingOneWhileItStarts)
{
    Rig rig;
    Zone a = zoneOf (ramp(), 7), b = zoneOf (makeSound (1.0, [] (double) { return -0.5f; }), 8);
    rig.publish ({ a, b });
    rig.engine.playZonePart (7, 0.0f, 1.0f, false);
    const auto take = rig.render (1024, [&] (int pos)
    {
        if (pos == 512)
            rig.engine.playZonePart (8, 0.0f, 1.0f, false);
    });
    EXPECT_TRUE (rig.engine.auditionVoice (1).active);
    EXPECT_FALSE (rig.engine.auditionVoice (0).active);
    EXPECT_EQ (rig.engine.recentZoneId, 8);
    // Both overlap for the 5 ms fade, then only the new sound remains.
    const float old = (0.1f + 0.8f * 512.0f / (float) rate) * gain;
    EXPECT_NEAR (take.left[512], -0.5f * gain + old * (1.0f - 1.0f / 240.0f), 1.0e-3);
    EXPECT_NEAR (take.left[512 + 300], -0.5f * gain, 1.0e-4);

    // A request for a sound that is not in the kit fades the sounding one and starts nothing.
    rig.engine.playZonePart (99, 0.0f, 1.0f, false);
    const auto none = rig.render (1024);
    EXPECT_LT (lastSounding (none.left), 240);
    EXPECT_TRUE (rig.engine.isQuiet());
}
} // namespace qv::sampler
