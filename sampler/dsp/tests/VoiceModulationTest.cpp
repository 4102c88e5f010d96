// Per-voice modulation measured from renders: routes from the mod wheel to a voice's volume, pan
// and pitch (for every sound or one), a voice's own retriggered LFO and an LFO's fade-in, a route
// to where the sound starts; and MPE's bend, pressure and timbre per note.

#include "sampler/dsp/tests/VoiceRig.h"

namespace qv::sampler
{
using namespace voicetest;

TEST (VoiceModulation, WheelRoutesMoveEachVoicesVolumePanAndPitch)
{
    struct Case
    {
        const char* what;
        VoiceRoute route;
        double leftDb, rightDb, semitones;
    };
    const double silent = -200.0;
    const Case cases[] = {
        { "volume down by half", { 3, 4, 0, -0.5f }, dB (0.5), dB (0.5), 0.0 },
        { "volume up is held at twice", { 3, 4, 0, 1.0f }, dB (2.0), dB (2.0), 0.0 },
        { "pan hard right", { 3, 3, 0, 0.5f }, silent, 0.0, 0.0 },
        { "pitch: 48 semitones at full depth", { 3, 2, 0, 1.0f / 48.0f }, 0.0, 0.0, 1.0 },
        { "pitch of one sound: 24 semitones at full depth", { 3, 2, 1, 1.0f / 24.0f }, 0.0, 0.0, 1.0 },
        { "a route for another sound leaves this one alone", { 3, 4, 2, -0.5f }, 0.0, 0.0, 0.0 },
    };
    auto play = [] (const VoiceRoute* route)
    {
        Rig rig;
        rig.publish ({ zoneOf (sine (440.0, 1.0), 1, 0, 127, 69) });
        rig.params.lfo[3].value = 1.0f;
        if (route != nullptr)
        {
            rig.params.routes[0] = *route;
            rig.params.routeCount = 1;
        }
        rig.engine.noteOn (rig.params, 69, 1.0f);
        return rig.render ((int) (0.3 * rate));
    };
    const auto plain = play (nullptr);
    const int from = (int) (0.05 * rate), to = (int) (0.3 * rate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto take = play (&c.route);
        const double left = dB (rmsOf (take.left, from, to) / rmsOf (plain.left, from, to));
        const double right = dB (rmsOf (take.right, from, to) / rmsOf (plain.right, from, to));
        if (c.leftDb <= silent)
            EXPECT_LT (left, -100.0);
        else
            EXPECT_NEAR (left, c.leftDb, 0.05);
        EXPECT_NEAR (right, c.rightDb, 0.05);
        EXPECT_NEAR (semitonesBetween (crossingsHz (take.right, from, to), 440.0), c.semitones, 0.01);
    }
}

TEST (VoiceModulation, ARetriggeredLfoRunsPerVoiceFromItsOwnStart)
{
    // A square LFO at 4 Hz on pitch, one semitone deep: each voice starts on its own upper half.
    Rig rig;
    rig.params.lfo[0] = { 4, 4.0f, 0.0f, 0.0f, true, -1.0f };
    rig.params.routes[0] = { 0, 2, 0, 1.0f / 48.0f };
    rig.params.routeCount = 1;
    // The second voice starts 60 ms after the first, on its own zone and output.
    Zone a = zoneOf (sine (440.0, 1.0), 1, 0, 80, 69), b = zoneOf (sine (440.0, 1.0), 2, 81, 127, 81);
    b.outputBus = 1;
    rig.publish ({ a, b });
    rig.engine.noteOn (rig.params, 69, 1.0f);
    const auto take = rig.render ((int) (0.4 * rate), [&] (int pos)
    {
        if (pos == 2816) // 58.7 ms
            rig.engine.noteOn (rig.params, 93, 1.0f);
    }, { 1 });
    auto semis = [&] (const std::vector<float>& x, double from, double to, double start, double hz)
    {
        return semitonesBetween (crossingsHz (x, (int) ((start + from) * rate), (int) ((start + to) * rate)), hz);
    };
    EXPECT_NEAR (semis (take.left, 0.01, 0.115, 0.0, 440.0), 1.0, 0.02);
    EXPECT_NEAR (semis (take.left, 0.135, 0.24, 0.0, 440.0), -1.0, 0.02);
    const double second = 2816.0 / rate;
    EXPECT_NEAR (semis (take.busLeft[1], 0.01, 0.115, second, 880.0), 1.0, 0.02);
    EXPECT_NEAR (semis (take.busLeft[1], 0.135, 0.24, second, 880.0), -1.0, 0.02);

    // Without retrigger every voice follows the shared LFO's value of the block.
    rig.params.lfo[0].retrigger = false;
    rig.engine.allVoicesOff();
    rig.engine.noteOn (rig.params, 69, 1.0f);
    const auto shared = rig.render ((int) (0.3 * rate));
    EXPECT_NEAR (semis (shared.left, 0.01, 0.3, 0.0, 440.0), -1.0, 0.02);
}

TEST (VoiceModulation, AnLfosFadeInGrowsWithTheVoicesAge)
{
    // A held LFO value of 1 halving the volume, faded in over 100 ms: 1, then 0.75 at 50 ms,
    // then 0.5.
    Rig rig;
    rig.publish ({ zoneOf (makeSound (1.0, [] (double) { return 0.5f; }), 1) });
    rig.params.lfo[1] = { 0, 1.0f, 0.0f, 100.0f, false, 1.0f };
    rig.params.routes[0] = { 1, 4, 0, -0.5f };
    rig.params.routeCount = 1;
    rig.engine.noteOn (rig.params, 60, 1.0f);
    const auto take = rig.render ((int) (0.3 * rate));
    auto gainAt = [&] (double seconds) { return take.left[(size_t) (seconds * rate)] / 0.5f; };
    EXPECT_NEAR (gainAt (0.0005), 1.0, 0.01);
    EXPECT_NEAR (gainAt (0.05), 0.75, 0.01);
    EXPECT_NEAR (gainAt (0.2), 0.5, 0.001);
}

TEST (VoiceModulation, ARouteToTheStartMovesWhereTheSoundBegins)
{
    struct Case
    {
        float wheel, depth;
        double startsAt; // fraction of the sound
    };
    const Case cases[] = { { 1.0f, 1.0f, 0.5 }, { 0.5f, 1.0f, 0.25 }, { 1.0f, 0.0f, 0.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("wheel " + std::to_string (c.wheel) + ", depth " + std::to_string (c.depth));
        Rig rig;
        // The sound's value says where in it the voice reads.
        rig.publish ({ zoneOf (makeSound (1.0, [] (double t) { return 0.1f + 0.8f * (float) t; }), 1) });
        rig.params.lfo[3].value = c.wheel;
        rig.params.routes[0] = { 3, 7, 0, c.depth };
        rig.params.routeCount = 1;
        rig.engine.noteOn (rig.params, 60, 1.0f);
        const auto take = rig.render (256);
        EXPECT_NEAR (take.left[1], 0.1 + 0.8 * c.startsAt, 0.002);
    }
}

TEST (VoiceModulation, MpeBendsPressesAndBrightensEachNoteOnItsChannel)
{
    // Two sounds on their own outputs: a 220 Hz sound under key 57 and a 440 Hz one under 69.
    Rig rig;
    Zone low = zoneOf (sine (220.0, 2.0, 0.25f), 1, 0, 64, 57), high = zoneOf (sine (440.0, 2.0, 0.25f), 2, 65, 127, 69);
    low.outputBus = 1;
    high.outputBus = 2;
    rig.publish ({ low, high });
    rig.params.mpe = true;
    rig.params.mpeManagerChannel = 1;
    rig.params.bend = 2.0f; // the kit's bend, from the manager channel's wheel

    struct Step
    {
        const char* what;
        std::function<void()> act;
        double lowSemis, highSemis, highGainDb; // the high note's level against its start
    };
    double highStart = 0.0;
    auto measure = [&] (const Step& s)
    {
        SCOPED_TRACE (s.what);
        s.act();
        const auto take = rig.render ((int) (0.2 * rate), {}, { 1, 2 });
        const int from = (int) (0.05 * rate), to = (int) (0.2 * rate);
        EXPECT_NEAR (semitonesBetween (crossingsHz (take.busLeft[1], from, to), 220.0), s.lowSemis, 0.01);
        EXPECT_NEAR (semitonesBetween (crossingsHz (take.busLeft[2], from, to), 440.0), s.highSemis, 0.01);
        const double level = rmsOf (take.busLeft[2], from, to);
        if (highStart == 0.0)
            highStart = level;
        EXPECT_NEAR (dB (level / highStart), s.highGainDb, 0.05);
    };
    const Step steps[] = {
        { "a member channel's note ignores the kit's bend; the manager's follows it",
          [&] {
              rig.engine.noteOn (rig.params, 57, 1.0f, 2);
              rig.engine.noteOn (rig.params, 69, 1.0f, 1);
          },
          0.0, 2.0, 0.0 },
        { "a bend on channel 2 moves only its note: 3 semitones of 48",
          [&] { rig.engine.setChannelBend (2, 8192 + 512); }, 3.0, 2.0, 0.0 },
        { "the manager channel's own note is not moved by a member bend",
          [&] { rig.engine.setChannelBend (3, 0); }, 3.0, 2.0, 0.0 },
        { "full pressure on the manager channel raises its note from 0.6 + 0.4 to 0.6 + 0.8",
          [&] { rig.engine.setChannelPressure (1, 127); }, 3.0, 2.0, dB (1.4) },
    };
    for (const auto& s : steps)
        measure (s);

    // A bend sent ahead of a note on its channel starts that note bent, as MPE senders do.
    rig.engine.allVoicesOff();
    rig.engine.setChannelBend (4, 8192 - 1024); // -6 semitones
    rig.engine.noteOn (rig.params, 57, 1.0f, 4);
    const auto take = rig.render ((int) (0.2 * rate), {}, { 1 });
    EXPECT_NEAR (semitonesBetween (crossingsHz (take.busLeft[1], (int) (0.05 * rate), (int) (0.2 * rate)), 220.0), -6.0, 0.01);

    // Timbre opens and closes the filter around its middle: the 440 Hz note under a 1 kHz
    // low-pass is quieter with timbre 0 than with 127.
    auto levelWithTimbre = [&] (int timbre)
    {
        rig.engine.allVoicesOff();
        rig.params.cutoff = 600.0f;
        rig.engine.setChannelTimbre (5, timbre);
        rig.engine.noteOn (rig.params, 69, 1.0f, 5);
        const auto t = rig.render ((int) (0.2 * rate), {}, { 2 });
        return rmsOf (t.busLeft[2], (int) (0.05 * rate), (int) (0.2 * rate));
    };
    EXPECT_GT (dB (levelWithTimbre (127) / levelWithTimbre (0)), 6.0);
}
} // namespace qv::sampler
