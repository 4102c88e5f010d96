// The fit view fed from a fit unit that measured rendered signals: its bars follow the bands the
// unit heard, the add-up meter leans right for a bass and a layer in phase and left for one
// against it, and the status line tells the user the next step for each state of the unit.

#include "bass/editor/FitView.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace qv::bass
{
namespace
{
constexpr double sr = 48000.0;
constexpr int block = 256;
const double pi = juce::MathConstants<double>::pi;

/** Runs the unit over seconds of a synth tone and a bass tone on the side chain (none for a
    negative bass amplitude). */
void render (FitUnit& fit, double seconds, double hz, float synthAmp, float bassAmp, float bassSign = 1.0f)
{
    std::vector<float> l (block), r (block), b (block);
    // Every sample carries note 33 whatever hz is, so the tone's frequency and the note number
    // vary independently.
    std::vector<int> notes (block, 33);
    const int total = (int) (seconds * sr);
    // The start time outlives the call. A second render continues the sine where the last one
    // stopped instead of jumping back to phase zero, which would put a click into the bands.
    static double t0 = 0.0;
    for (int pos = 0; pos < total; pos += block)
    {
        const int n = std::min (block, total - pos);
        for (int i = 0; i < n; ++i)
        {
            const double t = t0 + (double) (pos + i) / sr;
            l[(size_t) i] = r[(size_t) i] = (float) (synthAmp * std::sin (2.0 * pi * hz * t));
            b[(size_t) i] = (float) (bassSign * bassAmp * std::sin (2.0 * pi * hz * t));
        }
        // The side chain pointer is null for a bassAmp of zero as well, so "no bass" here means no
        // buffer rather than a silent one. An inverted bass goes through bassSign, which keeps
        // bassAmp positive.
        fit.process ({}, bassAmp > 0.0f ? b.data() : nullptr, l.data(), r.data(), n, notes.data());
    }
    t0 += seconds;
}

struct Rig
{
    Rig()
    {
        fit.prepare (sr);
    }
    // An id missing from params reads as 0, so a parameter the view asks for and the map lacks
    // looks switched off.
    float read (const char* id) const
    {
        const auto it = params.find (id);
        return it != params.end() ? it->second : 0.0f;
    }
    // Ticks are 33 ms apart and render no audio, so the view keeps easing towards the last
    // published values. With 60 ticks from 1000 the last falls at 1000 + 59 * 33 = 2947 ms, before
    // the 5000 that the tests pass to statusText.
    void feed (int ticks, juce::uint32 start = 1000)
    {
        for (int i = 0; i < ticks; ++i)
            view.feed (start + (juce::uint32) i * 33);
    }

    // Order matters: view is built from fit and its lambda reads params, so both are declared
    // first and destroyed after it. The lambda captures this, so a Rig has to stay where it was
    // built.
    FitUnit fit;
    std::map<juce::String, float> params { { "lyon", 0.0f }, { "lyunder", 80.0f }, { "tight", 1.0f }, { "dxmode", 0.0f } };
    layer::View view { fit, [this] (const char* id) { return read (id); } };
};

// Compares log ratios, so distance is judged as an interval. For 50 Hz between bands at 40 and 60,
// a difference in Hz would tie, while the ratios 1.25 and 1.2 pick 60. A true tie keeps the lower
// index; hz must be above zero.
int bandOf (float hz)
{
    int best = 0;
    for (int i = 1; i < FitUnit::bandCount; ++i)
        if (std::abs (std::log (FitUnit::bandHz[i] / hz)) < std::abs (std::log (FitUnit::bandHz[best] / hz)))
            best = i;
    return best;
}
} // namespace

TEST (GruntelFitView, ANewViewShowsOnlyTheIntroductionUntilABassComesIn)
{
    Rig rig;
    for (float v : rig.view.levels)
        EXPECT_EQ (v, -120.0f);
    EXPECT_TRUE (rig.view.showsIntroduction());

    render (rig.fit, 1.0, 50.0, 0.0f, 0.5f);
    rig.feed (40);
    EXPECT_FALSE (rig.view.showsIntroduction()) << "a bass on the side chain ends the introduction";
    EXPECT_EQ (rig.view.statusText (5000), "HEARING YOUR BASS. PLAY GRUNTEL WITH IT, THEN PRESS FIT");
}

TEST (GruntelFitView, BarsFollowTheBandsTheUnitHeard)
{
    Rig rig;
    render (rig.fit, 1.5, 50.0, 0.3f, 0.5f);
    rig.feed (60);
    const int band = bandOf (50.0f);
    // The smoothed levels settle on what the unit publishes.
    EXPECT_NEAR (rig.view.levels[(size_t) band], rig.fit.bassBandDb[(size_t) band].load(), 0.5f);
    // levels holds the bass bars first and the synth bars from index 8, in the same band order.
    EXPECT_NEAR (rig.view.levels[(size_t) (8 + band)], rig.fit.synthBandDb[(size_t) band].load(), 0.5f);
    EXPECT_GT (rig.view.levels[(size_t) band], -30.0f);
    EXPECT_GT (rig.view.levels[(size_t) band], rig.view.levels[(size_t) bandOf (160.0f)] + 10.0f)
        << "the band of the tone stands above the top band";
    EXPECT_GT (rig.view.levels[(size_t) band], rig.view.levels[(size_t) (8 + band)]) << "the louder bass has the taller bar";
}

TEST (GruntelFitView, TheAddUpMeterLeansWithThePhaseOfTheTwo)
{
    struct Case
    {
        float sign;
        bool addsUp;
    };
    for (const Case c : { Case { 1.0f, true }, Case { -1.0f, false } })
    {
        Rig rig;
        render (rig.fit, 1.5, 45.0, 0.4f, 0.4f, c.sign);
        rig.feed (60);
        // Correlation means something only once the unit has heard both signals, so the test stops
        // here if one is absent.
        ASSERT_TRUE (rig.fit.bothPresent.load());
        if (c.addsUp)
        {
            EXPECT_GT (rig.view.correlation, 0.5f);
            EXPECT_EQ (rig.view.statusText (5000), "ADDING UP: THE TWO LOW ENDS WORK TOGETHER");
        }
        else
        {
            EXPECT_LT (rig.view.correlation, -0.5f);
            EXPECT_EQ (rig.view.statusText (5000), "FIGHTING: PRESS FIT, OR TRY FLIP");
            // No new feed is needed: statusText reads the parameter when called. With the
            // correlation unchanged, tight being off takes precedence over the fighting message.
            rig.params["tight"] = 0.0f;
            EXPECT_EQ (rig.view.statusText (5000), "WANDERING: TURN TIGHT ON SO GRUNTEL STAYS LINED UP");
        }
    }
}

TEST (GruntelFitView, AResultShowsForEightSecondsThenTheGeneralRulesReturn)
{
    Rig rig;
    // The start is requested before any audio. The unit then moves on with what it is fed: 0.2 s
    // of bass alone is still the first stage, 2 s more reaches listeningToBoth, and 12 s with the
    // synth finishes.
    rig.fit.requestStart();
    render (rig.fit, 0.2, 45.0, 0.0f, 0.4f);
    rig.feed (1, 1000);
    EXPECT_TRUE (rig.view.statusText (1000).startsWith ("LISTENING TO YOUR BASS  ")) << rig.view.statusText (1000);
    render (rig.fit, 2.0, 45.0, 0.0f, 0.4f);
    ASSERT_EQ (rig.fit.status.load(), FitUnit::listeningToBoth);
    rig.feed (1, 2000);
    EXPECT_TRUE (rig.view.statusText (2000).startsWith ("LINING UP EACH NOTE: ")) << rig.view.statusText (2000);
    render (rig.fit, 12.0, 45.0, 0.4f, 0.4f, -1.0f);
    ASSERT_EQ (rig.fit.status.load(), FitUnit::finished);
    // The view's clock is the time passed to feed, not the rendered time. This tick first sees the
    // finished state, so the result holds until 3000 + 8000 = 11000, and 10999 is the last
    // millisecond inside it.
    rig.feed (1, 3000);
    EXPECT_EQ (rig.view.resultUntil, 11000u);
    const auto locked = rig.view.statusText (10999);
    EXPECT_TRUE (locked.startsWith ("LOCKED")) << locked;
    EXPECT_FALSE (rig.view.statusText (12000).startsWith ("LOCKED")) << "nine seconds later the message is gone";
}

TEST (GruntelFitView, TheCrossoverIsPlacedOnTheBandCentresAndClamped)
{
    struct Case
    {
        float hz, position;
    };
    // Position is ln (hz / 30) / ln (160 / 30), which gives 0 at 30 Hz and 1 at 160 Hz. The clamp
    // acts on the frequency, 25 to 200 Hz, so the marker may lie a little outside 0 to 1: 20 Hz is
    // drawn as 25 and 250 Hz as 200.
    const float low = std::log (25.0f / 30.0f) / std::log (5.3333335f);
    const float high = std::log (200.0f / 30.0f) / std::log (5.3333335f);
    for (const Case c : { Case { 30.0f, 0.0f }, Case { 160.0f, 1.0f }, Case { 20.0f, low }, Case { 250.0f, high } })
        EXPECT_NEAR (layer::View::crossoverPosition (c.hz), c.position, 1e-5f) << c.hz;
    EXPECT_NEAR (low, -0.109f, 0.001f);
    EXPECT_NEAR (high - 1.0f, 0.133f, 0.001f);
}

TEST (GruntelFitView, NotesTextCountsInTheSingularAndPlural)
{
    Rig rig;
    for (const auto& [n, text] : std::vector<std::pair<int, juce::String>> { { 0, "0 NOTES" }, { 1, "1 NOTE" }, { 5, "5 NOTES" } })
    {
        // Stored straight into the unit, since notesText reads the count from there without a
        // feed. Zero takes the plural.
        rig.fit.notesWithAngle.store (n);
        EXPECT_EQ (rig.view.notesText(), text);
    }
}
} // namespace qv::bass
