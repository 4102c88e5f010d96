// Macros, macro sets and LFO routes of the bass synthesizer: the links a set makes from the
// sound's own values, the lanes heard in the output, the routes' text, refusals and limits, and
// an LFO heard as a level swing at its rate.

#include "GruntelTestSupport.h"

#include "bass/processor/MacroSets.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qv::bass
{
using namespace gtest;

namespace
{
// Reads the parameter on its 0..1 scale. The id has to exist, since the pointer is used unchecked.
float norm (GruntelProcessor& p, const juce::String& id) { return p.parameters().getParameter (id)->getValue(); }

// Takes a 0..1 value, unlike set() in the tests below, which is given plain units such as 8.0f for
// 8 Hz. The change sits inside a gesture, as a user's edit does, and the parameter's listeners are
// notified.
void setNorm (GruntelProcessor& p, const juce::String& id, float v)
{
    auto* param = p.parameters().getParameter (id);
    param->beginChangeGesture();
    param->setValueNotifyingHost (v);
    param->endChangeGesture();
}

/** RMS of the left channel in windows of `window` samples. */
std::vector<float> windowedRms (const std::vector<float>& x, int window, int from = 0)
{
    std::vector<float> out;
    // A last window that would run past the end is dropped: 10 samples with a window of 4 give
    // starts 0 and 4. Input shorter than one window gives an empty result.
    for (int start = from; start + window <= (int) x.size(); start += window)
    {
        double sum = 0.0;
        for (int i = start; i < start + window; ++i)
            sum += (double) x[(size_t) i] * x[(size_t) i];
        out.push_back ((float) std::sqrt (sum / window));
    }
    return out;
}

// Loudest window over quietest, the measure of how far a level swings: 0.2 against 0.05 gives 4.
// The list must not be empty. The floor keeps a silent window from dividing by zero and turns it
// into a very large ratio.
float ratioOfExtremes (const std::vector<float>& v)
{
    const auto [lo, hi] = std::minmax_element (v.begin(), v.end());
    return *hi / std::max (*lo, 1.0e-9f);
}

// Builds a minimal set: one link moving cutoff up by 0.2 and one lane of ones on macro 0. Only the
// root properties and the lane's switch vary, so the starting value of macro 1 can be traced to
// them.
juce::ValueTree macroSet (std::initializer_list<std::pair<const char*, juce::var>> rootProps, bool laneOn)
{
    juce::ValueTree set ("MACROSET");
    for (const auto& [k, v] : rootProps)
        set.setProperty (k, v, nullptr);
    juce::ValueTree macros ("MACROS");
    juce::ValueTree map ("MAP");
    map.setProperty ("macro", 0, nullptr);
    map.setProperty ("param", "cutoff", nullptr);
    map.setProperty ("from", 0.5, nullptr);
    map.setProperty ("to", 0.7, nullptr);
    macros.appendChild (map, nullptr);
    juce::ValueTree lane ("LANE");
    lane.setProperty ("macro", 0, nullptr);
    lane.setProperty ("on", laneOn, nullptr);
    lane.setProperty ("steps", "1,1,1,1", nullptr);
    lane.setProperty ("length", 4, nullptr);
    macros.appendChild (lane, nullptr);
    set.appendChild (macros, nullptr);
    return set;
}
} // namespace

TEST (GruntelMacros, LinksToggleAndAreRefusedForMacrosLfosAndUnknownIds)
{
    GruntelProcessor p;
    EXPECT_TRUE (p.toggleMacroLink (0, "cutoff"));
    // False means either that a link was taken off or that it was refused, so the tests also look
    // at the list of links.
    EXPECT_FALSE (p.toggleMacroLink (0, "cutoff")) << "the second toggle removes the link";
    EXPECT_TRUE (p.modulation().copyMacroLinks().empty());

    for (const auto* refused : { "macro2", "macroson", "lfo1hz", "nosuch", "" })
        EXPECT_FALSE (p.toggleMacroLink (1, refused)) << refused;
    EXPECT_TRUE (p.modulation().copyMacroLinks().empty());

    // A link starts at the value now and reaches half the range away.
    setNorm (p, "emphasis", 0.3f);
    ASSERT_TRUE (p.toggleMacroLink (2, "emphasis"));
    const auto links = p.modulation().copyMacroLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_NEAR (links[0].from, 0.3f, 1e-6f);
    EXPECT_NEAR (links[0].to, 0.8f, 1e-6f);

    setNorm (p, "macro3", 0.5f);
    // Links run straight from their start to their end: halfway from 0.3 to 0.8 is 0.3 + 0.5 * 0.5
    // = 0.55. Macro indices count from 0 and ids from 1, so index 2 is "macro3".
    EXPECT_NEAR (norm (p, "emphasis"), 0.55f, 1e-4f) << "moving the macro moves its parameter";
}

TEST (GruntelMacros, NoMoreThanSixtyFourLinks)
{
    GruntelProcessor p;
    int made = 0;
    for (auto* param : p.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID();
        if (made == 64)
            break;
        // Refused parameters do not advance the count, and each id is tried once, so no call here
        // takes a link off again. The links are spread over the three macros, which shows that the
        // limit is shared and not per macro.
        if (p.toggleMacroLink (made % 3, id))
            ++made;
    }
    ASSERT_EQ (made, 64);
    EXPECT_FALSE (p.toggleMacroLink (0, "o3level")) << "a 65th link";
    // The false above could also mean that an existing link was removed. The unchanged count shows
    // it was a refusal.
    EXPECT_EQ (p.modulation().copyMacroLinks().size(), 64u);
    EXPECT_EQ (p.macroName (1), "macro 2");
    EXPECT_EQ (p.macroName (3), "");
}

TEST (GruntelMacros, FactorySetsAreTwelveInThreeCategoriesAndOutOfRangeGivesNothing)
{
    ASSERT_EQ (factoryMacroSetCount(), 12);
    EXPECT_EQ (factoryMacroSetName (0), "Filter Sweep Up");
    EXPECT_EQ (factoryMacroSetCategory (4), "Stutters");
    EXPECT_EQ (factoryMacroSetName (11), "Wash Out");
    EXPECT_EQ (factoryMacroSetDescription (7), "ducks on every beat and swells back, like a sidechain");
    EXPECT_EQ (factoryMacroSetName (12), "");
    EXPECT_FALSE (makeFactoryMacroSet (12).isValid());
    EXPECT_EQ (macroParamId (2), "macro3");

    // Wobble 1/8: the links around 0.5, a two-step lane on macro 1, none on macro 2.
    const auto set = makeFactoryMacroSet (2);
    // The expected value has to be a float literal: 0.8f widened to double differs from 0.8 by
    // about 1e-8, too much for this comparison.
    EXPECT_DOUBLE_EQ ((double) set.getProperty ("value1"), 0.8f);
    const auto macros = set.getChildWithName ("MACROS");
    EXPECT_EQ (macros.getProperty ("name2").toString(), "GROWL");
    int maps = 0;
    for (const auto& child : macros)
    {
        if (child.hasType ("MAP"))
        {
            ++maps;
            // A factory set stores distances, not positions: its links start at 0.5 and are moved
            // to the sound's own value when the set is applied.
            EXPECT_DOUBLE_EQ ((double) child.getProperty ("from"), 0.5);
        }
        if (child.hasType ("LANE") && (int) child.getProperty ("macro") == 0)
        {
            EXPECT_TRUE ((bool) child.getProperty ("on"));
            EXPECT_EQ ((int) child.getProperty ("length"), 2);
            EXPECT_EQ ((int) child.getProperty ("rate"), 1);
            // Only the first two steps play because the length is 2; the zeros after them are
            // filler. Rate 1 is an eighth, as in the set's name.
            EXPECT_TRUE (child.getProperty ("steps").toString().startsWith ("0,1,0,0"));
        }
        if (child.hasType ("LANE") && (int) child.getProperty ("macro") == 1)
        {
            // A macro without a lane still has a LANE entry, switched off and with empty steps.
            EXPECT_FALSE ((bool) child.getProperty ("on"));
            EXPECT_EQ (child.getProperty ("steps").toString(), "");
        }
    }
    EXPECT_EQ (maps, 5);

    GruntelProcessor p;
    EXPECT_FALSE (p.applyFactoryMacroSet (12));
    EXPECT_FALSE (p.applyFactoryMacroSet (-1));
}

TEST (GruntelMacros, AFactorySetMovesEachSoundFromItsOwnValuesAndStopsAtTheEdge)
{
    // Filter Sweep Up: SWEEP takes cutoff up by 0.35 and plays at 1.
    for (const float start : { 0.2f, 0.5f, 0.8f })
    {
        // A new processor for each start, since applying the set moves cutoff and would shift the
        // next start. The ends work out as 0.55, 0.85 and 1.0, the last cut from 1.15.
        GruntelProcessor p;
        setNorm (p, "cutoff", start);
        ASSERT_TRUE (p.applyFactoryMacroSet (0));
        EXPECT_EQ (p.macroName (0), "SWEEP");
        EXPECT_EQ (p.macroName (2), "SPACE");
        const auto links = p.modulation().copyMacroLinks();
        ASSERT_EQ (links.size(), 3u);
        EXPECT_EQ (links[0].param, "cutoff");
        EXPECT_NEAR (links[0].from, start, 1e-5f);
        EXPECT_NEAR (links[0].to, std::min (1.0f, start + 0.35f), 1e-5f);
        EXPECT_NEAR (norm (p, "macro1"), 1.0f, 1e-6f);
        EXPECT_NEAR (norm (p, "cutoff"), std::min (1.0f, start + 0.35f), 1e-4f) << "the macro at 1 reaches the link's end";
        EXPECT_NEAR (norm (p, "macro2"), 0.0f, 1e-6f);
    }
}

TEST (GruntelMacros, SetTreesOtherThanMacroSetChangeNothingAndLanesWithoutValuePlayAtOne)
{
    GruntelProcessor p;
    ASSERT_TRUE (p.toggleMacroLink (0, "drive"));
    // The tree has a MACROS child but the wrong root type. It has to be turned down before
    // anything is cleared, so the link on drive survives.
    juce::ValueTree wrong ("PARAMS");
    wrong.appendChild (juce::ValueTree ("MACROS"), nullptr);
    EXPECT_FALSE (p.applyMacroSet (wrong));
    EXPECT_EQ (p.modulation().copyMacroLinks().size(), 1u);

    struct Case
    {
        const char* what;
        juce::ValueTree set;
        float macro1;
    };
    // A given value is clamped to 0..1. Without one, the macro starts at 1 if its lane is on and
    // at 0 if not.
    const Case cases[] = {
        { "lane on, no value", macroSet ({}, true), 1.0f },
        { "value above 1", macroSet ({ { "value1", 3.5 } }, false), 1.0f },
        { "value given", macroSet ({ { "value1", 0.25 } }, true), 0.25f },
        { "lane off, no value", macroSet ({}, false), 0.0f },
    };
    for (const auto& c : cases)
    {
        GruntelProcessor q;
        setNorm (q, "cutoff", 0.4f);
        ASSERT_TRUE (q.applyMacroSet (c.set)) << c.what;
        EXPECT_NEAR (norm (q, "macro1"), c.macro1, 1e-6f) << c.what;
        // The set's link is 0.2 long and is moved to start at this sound's 0.4. With the macro at
        // 0.25, cutoff ends at 0.4 + 0.2 * 0.25 = 0.45.
        EXPECT_NEAR (norm (q, "cutoff"), 0.4f + 0.2f * c.macro1, 1e-4f) << c.what;
    }

    // A MAP naming no parameter is skipped.
    auto set = macroSet ({}, false);
    // Child 0 is the MAP, as macroSet adds it first. The copy is needed because a ValueTree handle
    // shares its data: setting the property on the child itself would break the good link too.
    auto stray = set.getChildWithName ("MACROS").getChild (0).createCopy();
    stray.setProperty ("param", "nosuch", nullptr);
    set.getChildWithName ("MACROS").appendChild (stray, nullptr);
    ASSERT_TRUE (p.applyMacroSet (set));
    // p still had its link on drive, so a count of one shows two things: applying a set replaces
    // the old links, and the stray one was not added.
    EXPECT_EQ (p.modulation().copyMacroLinks().size(), 1u);
}

TEST (GruntelMacros, AGateLaneChopsTheLevelAndIsSilentWithMacrosOff)
{
    // Gate 1/16: the volume drops by 0.6 of its range on every other sixteenth (120 bpm without
    // a host: a sixteenth is 6000 samples).
    for (const bool macrosOn : { true, false })
    {
        auto p = sineSynth();
        set (*p, "o1level", 0.8f);
        ASSERT_TRUE (p->applyFactoryMacroSet (4));
        set (*p, "macroson", macrosOn ? 1.0f : 0.0f);
        const auto out = play (*p, 1.0, { on (0.0, 45) });
        // Windows of 3000 samples are half a sixteenth, so each lies within one step and open and
        // closed steps do not blur. Starting at 12000 skips two whole steps, and with them the
        // note's attack.
        const auto rms = windowedRms (out.left, 3000, 12000);
        if (macrosOn)
        {
            EXPECT_GT (ratioOfExtremes (rms), 4.0f) << "the gate is heard";
            EXPECT_GE (p->laneStep (0), 0);
        }
        else
        {
            EXPECT_LT (ratioOfExtremes (rms), 1.2f) << "no lane plays with the macros off";
            // -1 is the answer for a lane that is not running.
            EXPECT_EQ (p->laneStep (0), -1);
        }
    }
}

TEST (GruntelRoutes, TextRoundTripsAndMalformedItemsAreSkipped)
{
    GruntelProcessor p;
    ASSERT_TRUE (p.addLfoRoute (0, "cutoff", 0.5f));
    ASSERT_TRUE (p.addLfoRoute (2, "tune", -0.25f));
    // An item is the LFO's index, the parameter id and the depth with four decimals. Items are
    // joined by semicolons in the order the routes were added.
    EXPECT_EQ (p.lfoRoutesToText(), "0:cutoff:0.5000;2:tune:-0.2500");

    struct Case
    {
        const char* text;
        const char* result;
    };
    // Items with too few or too many fields, or with an id that is no LFO target, are dropped.
    // Numbers out of range are pulled in instead: LFO 7 becomes 2 and depth -9 becomes -1. A depth
    // that is not a number reads as 0 and the route is kept.
    const Case cases[] = {
        { "0:cutoff:0.5000;2:tune:-0.2500", "0:cutoff:0.5000;2:tune:-0.2500" },
        { "garbage", "" },
        { "0:cutoff", "" },
        { "0:cutoff:0.5:9", "" },
        { "0:nosuch:0.5;1:bypass:0.3;1:macro1:0.2;0:lyunder:0.1;0:o1wave:0.3", "" },
        { "7:cutoff:4;-3:drive:-9", "2:cutoff:1.0000;0:drive:-1.0000" },
        { "1:drive:0.1;1:drive:0.2", "1:drive:0.1000;1:drive:0.2000" },
        { ";;:;1:drive:x", "1:drive:0.0000" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        // The same processor is used throughout, so each text has to replace the routes of the one
        // before, and an empty text has to clear them.
        p.lfoRoutesFromText (c.text);
        EXPECT_EQ (p.lfoRoutesToText(), c.result) << c.text;
    }
}

TEST (GruntelRoutes, TargetsDepthsAndTheLimitOfThirtyTwo)
{
    GruntelProcessor p;
    for (const auto* refused : { "bypass", "macro1", "lfo2hz", "lyunder", "lylevel", "o1wave", "mono", "octave", "" })
        EXPECT_FALSE (p.isLfoTarget (refused)) << refused;
    for (const auto* taken : { "cutoff", "tune", "dxwave", "volume", "rvmix" })
        EXPECT_TRUE (p.isLfoTarget (taken)) << taken;
    EXPECT_FALSE (p.addLfoRoute (3, "cutoff", 0.5f));
    EXPECT_FALSE (p.addLfoRoute (-1, "cutoff", 0.5f));

    // A depth of -2 gives the target's own starting depth, 0.2 on tune and 0.5 on cutoff, while 3
    // is clamped to 1. Ordinary negative depths such as -0.25 are kept as they are.
    ASSERT_TRUE (p.addLfoRoute (0, "tune", -2.0f));
    ASSERT_TRUE (p.addLfoRoute (0, "cutoff", -2.0f));
    ASSERT_TRUE (p.addLfoRoute (1, "drive", 3.0f));
    EXPECT_EQ (p.lfoRoutesToText(), "0:tune:0.2000;0:cutoff:0.5000;1:drive:1.0000");

    // Counting starts at the three routes added above. The conditions short-circuit, so
    // addLfoRoute is reached only below the limit and for a valid target.
    int made = 3;
    for (auto* param : p.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID();
        if (made < 32 && p.isLfoTarget (id) && id != "tune" && id != "cutoff" && id != "drive" && p.addLfoRoute (2, id, 0.1f))
            ++made;
    }
    ASSERT_EQ (made, 32);
    EXPECT_FALSE (p.addLfoRoute (1, "cutoff", 0.3f)) << "a 33rd route";
    // Works even with the list full, because a pair that exists is updated in place. Text differs
    // here: lfoRoutesFromText keeps a repeated pair as two routes.
    EXPECT_TRUE (p.addLfoRoute (0, "cutoff", -0.4f)) << "an existing pair only takes the new depth";
    EXPECT_EQ (p.lfoRoutes().size(), 32u);
    // The updated route keeps its place in the list, second after tune.
    EXPECT_NEAR (p.lfoRoutes()[1].depth, -0.4f, 1e-6f);

    p.removeLfoRoute (0, "cutoff");
    EXPECT_EQ (p.lfoRoutes().size(), 31u);
}

TEST (GruntelRoutes, ARouteOnlyChangeMarksTheSoundEdited)
{
    GruntelProcessor p;
    EXPECT_FALSE (p.hasUnsavedEdits());
    ASSERT_TRUE (p.addLfoRoute (1, "emphasis", 0.3f));
    EXPECT_TRUE (p.hasUnsavedEdits());
    // The guard looks at parameters alone, so hasUnsavedEdits has to take the routes into account
    // itself.
    EXPECT_FALSE (p.presetService().guard().isEdited (p)) << "no parameter moved";
    // Takes the present state as the unedited one. After that, a change of depth on an existing
    // route is enough to mark the sound again.
    p.setEditBase();
    EXPECT_FALSE (p.hasUnsavedEdits());
    p.setLfoDepth (1, "emphasis", 0.6f);
    EXPECT_TRUE (p.hasUnsavedEdits());
}

TEST (GruntelRoutes, AnLfoOnTheVolumeSwingsTheLevelAtItsRate)
{
    // Without a host the synced LFOs run from their own clock at 120 bpm.
    struct Case
    {
        const char* what;
        bool routed, sync;
        float hz;
        int division; // "1/4" is 7, "1/8" is 10, "1/2" is 4
        int cyclesPerSecond;
    };
    // At 120 bpm a quarter lasts half a second, so 2 cycles a second; an eighth gives 4 and a half
    // note 1. The hertz values of the synced cases are deliberately different from those rates, so
    // a synced LFO that still followed lfo1hz would fail.
    const Case cases[] = {
        { "unrouted", false, false, 4.0f, 7, 0 },
        { "free at 4 Hz", true, false, 4.0f, 7, 4 },
        { "synced to quarters", true, true, 4.0f, 7, 2 },
        { "synced to eighths", true, true, 1.0f, 10, 4 },
        { "synced to halves", true, true, 9.0f, 4, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = sineSynth();
        set (*p, "lfo1sync", c.sync ? 1.0f : 0.0f);
        set (*p, "lfo1hz", c.hz);
        set (*p, "lfo1div", (float) c.division);
        set (*p, "lfo1shape", 0.0f);
        if (c.routed)
        {
            ASSERT_TRUE (p->addLfoRoute (0, "volume", 0.3f));
        }
        const auto out = play (*p, 2.6, { on (0.0, 45) });
        const auto rms = windowedRms (out.left, 480, 24000); // 10 ms windows after half a second
        if (! c.routed)
        {
            EXPECT_LT (ratioOfExtremes (rms), 1.15f);
            // A steady level has no real swing, so crossings of its mean would count ripple.
            continue;
        }
        EXPECT_GT (ratioOfExtremes (rms), 3.0f);

        // Rising crossings of the mean level over two seconds.
        const float mean = std::accumulate (rms.begin(), rms.end(), 0.0f) / (float) rms.size();
        int rising = 0;
        // 2.6 s less the first half second leaves about 210 windows, and 200 of them make the two
        // seconds. At 4 Hz that is 8 rising crossings; one either way is allowed for where the
        // count begins and ends in the cycle.
        for (size_t i = 1; i < rms.size() && i <= 200; ++i)
            rising += rms[i - 1] < mean && rms[i] >= mean;
        EXPECT_GE (rising, 2 * c.cyclesPerSecond - 1);
        EXPECT_LE (rising, 2 * c.cyclesPerSecond + 1);
        EXPECT_GT (std::abs (p->lfoValue (0)), 0.0f);
    }
}

TEST (GruntelRoutes, VoiceTargetsActPerVoiceAndTheRestOnTheWholeParameter)
{
    // A square LFO starting high at 0.3: a whole-parameter route shows in the value the engine
    // reads, a per-voice one does not (the voices take it at their control updates).
    struct Case
    {
        bool fm;
        const char* target;
        bool whole;
    };
    const Case cases[] = {
        { false, "cutoff", false }, { false, "tune", false }, { false, "drive", false }, { false, "dxwave", true },
        { false, "rvmix", true },   { true, "cutoff", true },  { true, "dxwave", true },  { true, "tune", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fm ? "FM " : "analogue ") + c.target);
        auto p = sineSynth();
        set (*p, "dxmode", c.fm ? 1.0f : 0.0f);
        set (*p, "lfo1sync", 0.0f);
        // Half a cycle at 0.1 Hz lasts five seconds, so the tenth of a second played here stays
        // clear of the square's next edge.
        set (*p, "lfo1hz", 0.1f);
        set (*p, "lfo1shape", 4.0f);
        set (*p, "lfo1phase", 0.1f);
        play (*p, 0.05, { on (0.0, 45) }); // the engine takes the mode
        ASSERT_TRUE (p->addLfoRoute (0, c.target, 0.3f));
        play (*p, 0.05, {});
        auto* param = p->parameters().getParameter (c.target);
        const float raw = p->parameters().getRawParameterValue (c.target)->load();
        const float read = p->paramValue (c.target); // a literal of the table above
        // Route depths are fractions of the parameter's range, so both values are brought to 0..1
        // before subtracting.
        const float offset = param->convertTo0to1 (read) - param->convertTo0to1 (raw);
        // The modulated value stops at the top of the range: from 0.8 a depth of 0.3 can add only
        // 0.2. For a voice target the value read has to equal the stored one.
        EXPECT_NEAR (offset, c.whole ? std::min (0.3f, 1.0f - param->convertTo0to1 (raw)) : 0.0f, 1e-3f);
    }
}

TEST (GruntelRoutes, ATuneRouteBendsEachVoiceAndRetriggerRestartsItAtEveryNote)
{
    // A 1 Hz square on the tune, 0.5 of its 200-cent range (100 cents either way): a note at 0 s and one at
    // 0.7 s meet the free LFO in opposite halves, a retriggered one in the same half.
    struct Case
    {
        bool routed, retrigger;
    };
    for (const auto& c : { Case { true, false }, Case { true, true }, Case { false, false } })
    {
        auto p = sineSynth();
        set (*p, "lfo1sync", 0.0f);
        set (*p, "lfo1hz", 1.0f);
        set (*p, "lfo1shape", 4.0f);
        set (*p, "lfo1retrig", c.retrigger ? 1.0f : 0.0f);
        if (c.routed)
        {
            ASSERT_TRUE (p->addLfoRoute (0, "tune", 0.5f));
        }
        // Half a cycle at 1 Hz is 0.5 s. The first note falls in the high half; the second, from
        // 0.7 s, in the low half of a free LFO. Restarted at 0.7 s, the square stays high until
        // 1.2 s, past the end of the note.
        const auto out = play (*p, 1.0, { on (0.0, 57), off (0.3, 57), on (0.7, 57), off (0.95, 57) });
        // Both measuring windows begin 50 ms after their note-on and end before its note-off, so
        // attack and release do not disturb the pitch.
        const double first = qtest::zeroCrossingHz (out.left, rate, (int) (0.05 * rate), (int) (0.25 * rate));
        const double second = qtest::zeroCrossingHz (out.left, rate, (int) (0.75 * rate), (int) (0.9 * rate));
        const double cents = 1200.0 * std::log2 (second / first);
        SCOPED_TRACE (juce::String (c.routed ? "routed" : "unrouted") + (c.retrigger ? ", retriggered" : ""));
        if (! c.routed || c.retrigger)
        {
            EXPECT_NEAR (cents, 0.0, 3.0);
        }
        else
        {
            EXPECT_NEAR (cents, -200.0, 10.0) << "a full swing from +100 to -100 cents";
        }
        if (c.routed)
        {
            // Note 57 is 220 Hz. This fixes the direction of the bend, which the difference
            // between the notes alone would not show for the retriggered case.
            EXPECT_NEAR (1200.0 * std::log2 (first / 220.0), 100.0, 5.0) << "the square starts high";
        }
    }
}

TEST (GruntelMacros, SetFilesLiveInGruntelMacrosAndLoadFromTheSoundsOwnValues)
{
    const auto folder = macrosFolder();
    // Removed before and after, so the listing below holds exactly the two sets saved here and
    // nothing is left for other tests.
    folder.deleteRecursively();
    EXPECT_EQ (folder.getFileName(), "Gruntel Macros");

    GruntelProcessor author;
    ASSERT_TRUE (author.applyFactoryMacroSet (10)); // Echo Throw
    // Saving tidies the path: parts are trimmed and ".." is dropped, which leaves "Throws/Mine". A
    // name with nothing left after that, like "/./..", is refused.
    ASSERT_TRUE (author.saveMacroSetFile (" Throws / ../ Mine "));
    ASSERT_TRUE (author.saveMacroSetFile ("Top"));
    EXPECT_TRUE (folder.getChildFile ("Throws/Mine.vdmacros").existsAsFile());
    EXPECT_EQ (listMacroSetFiles().joinIntoString ("|"), "Throws/Mine|Top");
    EXPECT_FALSE (author.saveMacroSetFile ("/./.."));

    GruntelProcessor p;
    // Has to come before the load, since the link's start is read from the sound at that moment.
    setNorm (p, "dlmix", 0.1f);
    EXPECT_FALSE (p.loadMacroSetFile ("Missing"));
    // Loading refuses a path with ".." instead of tidying it, even though this one leads back to a
    // set that exists.
    EXPECT_FALSE (p.loadMacroSetFile ("../Gruntel Macros/Top"));
    ASSERT_TRUE (p.loadMacroSetFile ("Throws/Mine"));
    EXPECT_EQ (p.macroName (0), "THROW");
    const auto links = p.modulation().copyMacroLinks();
    ASSERT_FALSE (links.empty());
    EXPECT_EQ (links[0].param, "dlmix");
    EXPECT_NEAR (links[0].from, 0.1f, 1e-5f) << "measured from this sound, not the author's";
    const auto written = author.modulation().copyMacroLinks();
    // From 0.1 there is 0.9 of the range left above, so a longer distance in the author's set is
    // cut to 0.9.
    EXPECT_NEAR (links[0].to - links[0].from, std::min (0.9f, written[0].to - written[0].from), 1e-4f)
        << "the same distance, up to the edge";
    folder.deleteRecursively();
}

TEST (GruntelRoutes, AVolumeRouteRampsAcrossEachRenderCallInsteadOfStepping)
{
    // A square LFO jumps the volume; the output stage spreads each jump over its render call,
    // so the curvature of a low sine (second difference) stays far below the size of the jump.
    auto p = sineSynth();
    set (*p, "lfo1sync", 0.0f);
    set (*p, "lfo1hz", 3.0f);
    set (*p, "lfo1shape", 4.0f);
    ASSERT_TRUE (p->addLfoRoute (0, "volume", 0.3f));
    const auto out = play (*p, 1.2, { on (0.0, 33) });
    float peak = 0.0f, curvature = 0.0f;
    // Starts after 0.3 s to leave out the attack, whose own rise would count as curvature. The
    // bounds keep both neighbours of i inside the buffer.
    for (size_t i = (size_t) (0.3 * rate); i + 1 < out.left.size(); ++i)
    {
        peak = std::max (peak, std::abs (out.left[i]));
        curvature = std::max (curvature, std::abs (out.left[i + 1] - 2.0f * out.left[i] + out.left[i - 1]));
    }
    // Near silence has next to no curvature and would make the ratio meaningless, so the note has
    // to be audible first.
    ASSERT_GT (peak, 0.01f);
    // Stepped, the jumps read about 0.9 of the peak; ramped over 32 samples, about 0.03.
    EXPECT_LT (curvature / peak, 0.1f);
}

TEST (GruntelMacros, RunningLanesSliceTheBlockAndNotesKeepTheirSample)
{
    // Lanes on: the block renders in 32-sample calls; a note anywhere in it still starts on its
    // own sample, also in the short last call and at the block's very end.
    for (const int at : { 40, 97, 99 })
    {
        auto p = sineSynth (100);
        ASSERT_TRUE (p->applyFactoryMacroSet (0));
        ASSERT_TRUE (p->modulation().lanes()[0].on.load());
        juce::AudioBuffer<float> buffer (2, 100);
        juce::MidiBuffer midi;
        p->processBlock (buffer, midi); // the lanes start running
        // The buffer still holds the first block's output. Emptied here, so a sample found below
        // comes from the block with the note.
        buffer.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), at);
        p->processBlock (buffer, midi);
        int first = -1;
        for (int i = 0; i < 100 && first < 0; ++i)
            if (buffer.getSample (0, i) != 0.0f)
                first = i;
        EXPECT_GE (first, at) << at;
        // One sample of slack for a start at zero. For the note at 99 there is no room for it:
        // sample 100 is outside the block, first would stay -1 and the check above would fail.
        EXPECT_LE (first, at + 1) << at;
        EXPECT_GE (p->laneStep (0), 0);
    }
}

namespace
{
// A play head that stands still: it reports the same beat on each call, so the expected LFO value
// does not depend on how often it is asked.
struct HostAt : juce::AudioPlayHead
{
    double ppq = 0.0, bpm = 120.0;
    bool playing = true;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        return info;
    }
};
} // namespace

TEST (GruntelRoutes, ASyncedLfoFollowsThePlayingHostsPosition)
{
    // A quarter-note sine: its value at the block's start is the host's beat position in cycles;
    // a stopped host leaves the LFO on its own clock.
    struct Case
    {
        double ppq;
        bool playing;
        float value;
    };
    // One beat is one cycle: 0.25 is the sine's top, 0.75 its bottom and 7.0 a whole number of
    // cycles, so 0. The stopped case repeats beat 0.25 and expects 0, the start of the LFO's own
    // clock, not 1.
    const Case cases[] = { { 0.25, true, 1.0f }, { 0.75, true, -1.0f }, { 7.0, true, 0.0f }, { 0.25, false, 0.0f } };
    for (const auto& c : cases)
    {
        auto p = sineSynth();
        HostAt host;
        host.ppq = c.ppq;
        host.playing = c.playing;
        p->setPlayHead (&host);
        set (*p, "lfo1sync", 1.0f);
        set (*p, "lfo1div", 7.0f);
        set (*p, "lfo1shape", 0.0f);
        play (*p, 256.0 / rate, {});
        EXPECT_NEAR (p->lfoValue (0), c.value, 1e-3f) << c.ppq << (c.playing ? " playing" : " stopped");
        // The host is declared after the processor and destroyed before it, so the pointer has to
        // be taken back first.
        p->setPlayHead (nullptr);
    }
}

TEST (GruntelRoutes, AFadeGrowsTheLfosDepthFromEachNoteOn)
{
    // A one-second fade on an 8 Hz LFO on the volume: the level swings little just after the
    // note and fully once the fade is over.
    auto p = sineSynth();
    set (*p, "lfo1sync", 0.0f);
    set (*p, "lfo1hz", 8.0f);
    set (*p, "lfo1fade", 1000.0f);
    set (*p, "l1sus", 1.0f); // a steady note: what swings is the LFO
    ASSERT_TRUE (p->addLfoRoute (0, "volume", 0.3f));
    const auto out = play (*p, 1.6, { on (0.0, 45) });
    auto swing = [&] (double from, double to)
    {
        // Cuts the given seconds out of the recording. Windows of 240 samples are 5 ms, so one 125
        // ms cycle of the LFO is covered by 25 of them and its extremes are not averaged away.
        std::vector<float> part (out.left.begin() + (int) (from * rate), out.left.begin() + (int) (to * rate));
        return ratioOfExtremes (windowedRms (part, 240));
    };
    // In dB: by 0.15 s the fade lets through at most 15 % of the swing it reaches after 1 s.
    const float early = 20.0f * std::log10 (swing (0.02, 0.15)), late = 20.0f * std::log10 (swing (1.1, 1.6));
    EXPECT_GT (late, 20.0f);
    // The bound is relative to the full swing: if that is 24 dB, the early one has to stay below 6
    // dB.
    EXPECT_LT (early, 0.25f * late);
    EXPECT_GT (early, 0.5f) << "the LFO is already on its way in";
}
} // namespace qv::bass
