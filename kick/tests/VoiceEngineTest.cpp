// The voices through the processor, where the parameters' mapping matters: bass-mode legato,
// the layers' switches and every model. The bank on its own is tested with the engine.

#include "KickTestSupport.h"

#include "kick/dsp/KickModel.h"
#include "kick/dsp/KickVoice.h"

#include <cmath>

namespace qv::kick
{
using namespace kicktest;

namespace
{
double pitchAround (const std::vector<float>& x, double seconds, double windowSeconds = 0.04)
{
    const int mid = (int) (seconds * rate), half = (int) (windowSeconds * rate / 2);
    return qtest::zeroCrossingHz (x, rate, mid - half, mid + half);
}
} // namespace

TEST (KickVoices, BassModeLegatoGlidesOneVoiceAndReleasesAtTheEnd)
{
    // Tight off, glide 60 ms: one voice moves between the held notes without a new attack.
    Kick kick;
    kick.set ("mode", 1);
    kick.set ("drop", 0);
    kick.set ("flat", 0);
    kick.set ("sustain", 1);
    kick.set ("glide", 60);
    kick.set ("tight", 0);
    kick.settle();

    auto out = kick.render (14400, { noteOn (0, 40) });
    const auto& bank = kick.processor->voiceBank();
    const int voice = bank.active;
    const auto countBefore = bank.voices[(size_t) voice].sampleCount;

    auto more = kick.render (14400, { noteOn (0, 45) });
    EXPECT_EQ (bank.active, voice) << "a legato move keeps the sounding voice";
    EXPECT_FALSE (bank.voices[(size_t) (voice ^ 1)].active);
    EXPECT_GT (bank.voices[(size_t) voice].sampleCount, countBefore) << "no new attack";
    out.insert (out.end(), more.begin(), more.end());

    more = kick.render (14400, { noteOff (0, 45) });
    EXPECT_EQ (bank.active, voice);
    EXPECT_FALSE (bank.voices[(size_t) voice].released);
    out.insert (out.end(), more.begin(), more.end());

    more = kick.render (14400, { noteOff (0, 40) });
    out.insert (out.end(), more.begin(), more.end());

    const double lat = kick.latency() / rate;
    EXPECT_NEAR (pitchAround (out, 0.25 + lat), kick::noteHz (40), 0.3);
    EXPECT_NEAR (pitchAround (out, 0.55 + lat), kick::noteHz (45), 0.3);
    EXPECT_NEAR (pitchAround (out, 0.85 + lat), kick::noteHz (40), 0.3);

    // The glide: 20 ms after the second key the pitch is between the notes, rising.
    const double mid = pitchAround (out, 0.3 + lat + 0.02, 0.012);
    EXPECT_GT (mid, kick::noteHz (40) + 3.0);
    EXPECT_LT (mid, kick::noteHz (45) - 3.0);

    // The envelope is re-articulated over 20 ms, not restarted: no dip to silence at the move.
    EXPECT_GT (qtest::peak (out, 14400 + kick.latency(), 14400 + kick.latency() + 960), 0.3);

    // The last release fades over the release time (80 ms to -60 dB), then silence.
    EXPECT_FALSE (bank.voices[(size_t) voice].active);
    const int releaseAt = 3 * 14400 + kick.latency();
    EXPECT_GT (qtest::peak (out, releaseAt, releaseAt + 480), 0.3);
    EXPECT_LT (qtest::peak (out, releaseAt + (int) (0.09 * rate), releaseAt + (int) (0.1 * rate)), 0.002);
    EXPECT_EQ (qtest::peak (out, releaseAt + (int) (0.12 * rate)), 0.0);
}

TEST (KickVoices, LayersFollowTheirSwitches)
{
    // Each row: the switches, and which layers must be heard. A layer is heard when switching
    // it off changes the output.
    struct Case
    {
        const char* name;
        float bodymute, topmute, toplevel, sub;
        bool silent;
    };
    const Case cases[] = {
        { "default: top muted", 0, 1, 0.25f, 0, false },
        { "top on", 0, 0, 0.25f, 0, false },
        { "top on at level 0", 0, 0, 0.0f, 0, false },
        { "sub on", 0, 1, 0.25f, 1, false },
        { "body muted with the sub: silent", 1, 1, 0.25f, 1, true },
        { "body muted, top on: the top still sounds", 1, 0, 0.5f, 1, false },
    };

    const auto renderWith = [] (const Case& c, float topmute, float sub)
    {
        Kick kick;
        kick.set ("bodymute", c.bodymute);
        kick.set ("topmute", topmute);
        kick.set ("toplevel", c.toplevel);
        kick.set ("sub", sub);
        kick.settle();
        return kick.render (9600, { noteOn (0, 36) });
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = renderWith (c, c.topmute, c.sub);
        EXPECT_EQ (qtest::peak (out) == 0.0, c.silent);

        const bool topHeard = c.topmute < 0.5f && c.toplevel > 0.0f;
        const auto noTop = renderWith (c, 1.0f, c.sub);
        EXPECT_EQ (out != noTop, topHeard) << "top layer";

        const bool subHeard = c.sub > 0.0f && c.bodymute < 0.5f;
        const auto noSub = renderWith (c, c.topmute, 0.0f);
        EXPECT_EQ (out != noSub, subHeard) << "sub layer";
    }
}

TEST (KickVoices, EveryModelRendersFiniteNonSilentAudio)
{
    for (int model = 0; model < 5; ++model)
        for (int mode = 0; mode < 2; ++mode)
        {
            SCOPED_TRACE ("model " + std::to_string (model) + " mode " + std::to_string (mode));
            Kick kick;
            kick.set ("model", (float) model);
            kick.set ("mode", (float) mode);
            kick.set ("topmute", 0);
            kick.set ("sub", 0.5f);
            kick.settle();
            const auto out = kick.render (24000, { noteOn (0, 36), noteOff (9000, 36), noteOn (12000, 43), noteOff (20000, 43) });
            EXPECT_TRUE (qtest::allFinite (out.data(), (int) out.size()));
            EXPECT_GT (qtest::peak (out), 0.05);
            EXPECT_GT (qtest::rms (out, kick.latency(), kick.latency() + 4800), 0.01);
        }
}
} // namespace qv::kick
