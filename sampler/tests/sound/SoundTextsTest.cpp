// The texts the picked sound's knobs show, and the knob table's rules that are easy to get
// wrong: the clamps between paired edges, the follow-tempo knobs' steps, the tempo and length
// that derive each other only when the sound has a length.

#include "sampler/editor/sound/SoundKnobs.h"
#include "sampler/editor/sound/SoundTexts.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
TEST (TembrixSoundTexts, EachTextReadsAsTheKnobShowsIt)
{
    using namespace soundtext;
    // The converter is a plain function pointer, so one row can hold any of the one-argument texts
    // by name. position also needs the sound's length and is therefore checked apart, below the
    // loop.
    struct Case
    {
        juce::String (*text) (double);
        double value;
        const char* expected;
    };
    // Many values sit where the wording changes. 0.04 dB rounds to zero and loses its plus sign,
    // 9.94 ms keeps one decimal, 250.4 ms none, and 1500 ms turns into seconds. The fitBars value
    // is a knob position and not a bar count: position 3 reads "4 bars", while 9 and -1 are held
    // to the ends of the range.
    const Case cases[] = {
        { semitones, 0.0, "0 st" },       { semitones, 3.0, "+3 st" },     { semitones, -12.0, "-12 st" },
        { cents, 7.0, "+7 ct" },          { cents, -3.4, "-3 ct" },        { gain, 0.04, "0.0 dB" },
        { gain, 1.26, "+1.3 dB" },        { gain, -6.0, "-6.0 dB" },       { pan, 0.0, "centre" },
        { pan, -0.5, "L 50" },            { pan, 0.004, "centre" },        { pan, 1.0, "R 100" },
        { group, 0.0, "off" },            { group, 3.0, "group 3" },       { milliseconds, 9.94, "9.9 ms" },
        { milliseconds, 250.4, "250 ms" }, { milliseconds, 1500.0, "1.50 s" }, { fade, 0.0, "off" },
        { fade, 1.0, "1.0 ms" },          { note, 60.0, "C3" },            { note, 0.0, "C-2" },
        { note, 51.0, "D#2" },            { fitBars, 0.0, "its length" },  { fitBars, 3.0, "4 bars" },
        { fitBars, 9.0, "8 bars" },       { fitBars, -1.0, "its length" }, { ratio, 0.5, "x 0.50" },
        { bpm, 120.0, "120.0 bpm" },      { bars, 2.0, "2 bars" },         { bars, 2.005, "2 bars" },
        { bars, 0.75, "0.75 bars" },      { decibels, 0.04, "0 db" },      { decibels, 3.0, "+3.0 db" },
        { hertz, 400.0, "400 hz" },       { hertz, 2500.0, "2.5 khz" },    { threshold, 0.0, "off" },
        { threshold, -12.0, "-12.0 db" }, { squeezeRatio, 4.0, "4.0:1" },  { squeezeTime, 0.5, "0.50 ms" },
        { squeezeTime, 10.0, "10.0 ms" }, { squeezeTime, 120.0, "120 ms" }, { punch, 0.004, "0" },
        { punch, 0.25, "+25 %" },         { punch, -1.0, "-100 %" },       { percent, 0.5, "50 %" },
        { signedPercent, 0.5, "+50 %" },  { soundtext::whole, 99.6, "100" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text (c.value), juce::String (c.expected)) << c.value << " wanted " << c.expected;

    // The second argument is the length in seconds. With none the place reads as a share of the
    // sound, otherwise as time: 0.25 of 2 s is 500 ms, and 0.75 of it passes one second and
    // changes unit.
    EXPECT_EQ (position (0.25, 0.0), "25 %");
    EXPECT_EQ (position (0.25, 2.0), "500 ms");
    EXPECT_EQ (position (0.75, 2.0), "1.50 s");
}

namespace
{
// The result refers into the table, so each test keeps its table in a local for as long as it uses
// a knob.
const SoundKnobSpec& find (const std::vector<SoundKnobSpec>& table, const char* key)
{
    for (const auto& s : table)
        if (s.key == key)
            return s;
    // ADD_FAILURE marks the test as failed but does not stop it, so a reference still has to come
    // back; the first knob serves, which needs a table that is not empty.
    ADD_FAILURE() << "no knob " << key;
    return table.front();
}
} // namespace

TEST (TembrixSoundTexts, PairedEdgesStopShortOfEachOther)
{
    const auto table = soundFieldKnobs();
    Zone z;
    z.end = 0.5f;
    // The edge being turned gives way: 0.9 is held 0.005 below the end at 0.5.
    find (table, "zstart").set (z, 0.9);
    EXPECT_NEAR (z.start, 0.495f, 1e-6f);
    z.loopStart = 0.6f;
    // The loop has a smaller gap of its own: 0.1 is lifted to 0.002 above the loop start at 0.6.
    find (table, "zloopend").set (z, 0.1);
    EXPECT_NEAR (z.loopEnd, 0.602f, 1e-6f);
    z.keyHigh = 50;
    // Keys and velocities may meet, since a range of one value is valid: 70 stops at 50 exactly,
    // and below 20 stops at 90.
    find (table, "zlo").set (z, 70.0);
    EXPECT_EQ (z.keyLow, 50);
    z.velocityLow = 90;
    find (table, "zvhi").set (z, 20.0);
    EXPECT_EQ (z.velocityHigh, 90);
}

TEST (TembrixSoundTexts, FollowTempoKnobsSetTheirModeAndTheTempoFollowsTheLength)
{
    const auto table = soundFieldKnobs();
    Zone z;
    z.syncBars = 3.0f;
    EXPECT_EQ (find (table, "zfitbars").get (z), 3.0); // 3 is at most 4: "4 bars"
    // Position 4 stands for 8 bars, and turning the knob also switches the sound to fitting; the
    // ratio knob below switches it over again.
    find (table, "zfitbars").set (z, 4.0);
    EXPECT_EQ (z.sync, TempoSync::fitToBars);
    EXPECT_EQ (z.syncBars, 8.0f);
    find (table, "zratio").set (z, 0.5);
    EXPECT_EQ (z.sync, TempoSync::byRatio);
    EXPECT_FLOAT_EQ (z.ratio, 0.5f);

    // Without sample data the tempo is stored alone.
    z.bars = 3.0f;
    // Bars were set to 3 beforehand, so a tempo that wrongly derived them would show here.
    find (table, "zbpm").set (z, 100.0);
    EXPECT_FLOAT_EQ (z.bpm, 100.0f);
    EXPECT_FLOAT_EQ (z.bars, 3.0f);
    // A fresh Zone still gives the knobs something to show: 120 bpm and 2 bars.
    Zone none;
    EXPECT_EQ (find (table, "zbpm").get (none), 120.0);
    EXPECT_EQ (find (table, "zbars").get (none), 2.0);

    // With 4 seconds of sound, 120 bpm is 2 bars and 1 bar is 60 bpm.
    z.sample = std::make_shared<Sample>();
    // Length is frames over rate, so both are needed: 192000 / 48000 is 4 s. At 120 bpm that is 8
    // beats, or 2 bars of four; one bar over the same 4 s gives 60 bpm.
    z.sample->sampleRate = 48000.0;
    z.sample->audio.setSize (1, 4 * 48000);
    find (table, "zbpm").set (z, 120.0);
    EXPECT_NEAR (z.bars, 2.0f, 1e-4f);
    find (table, "zbars").set (z, 1.0);
    EXPECT_NEAR (z.bpm, 60.0f, 1e-3f);
}
} // namespace qv::sampler
