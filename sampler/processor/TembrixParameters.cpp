/*
 * Declares the sampler's parameters once, as a flat ordered list, and derives the other views from
 * it or names its ids. The layout for the parameter tree is that list sorted into groups, with a
 * separate table of short names handed over beside it. The legacy ids are the head of the same
 * list, so the order in buildList carries meaning and is not just a matter of layout. The groups,
 * the short names and the exclusion lists refer to parameters by id text, so a renamed id has to
 * be changed in each of them by hand. The id lists are built on first use and shared by reference
 * afterwards.
 */
#include "sampler/processor/TembrixParameters.h"

#include "chords/Vocabulary.h"
#include "framework/fx/CompressorSteps.h"
#include "framework/params/ChoiceLists.h"
#include "framework/params/Parameters.h"
#include "framework/params/ValueTexts.h"

#include <functional>
#include <utility>
#include <vector>

namespace qv::sampler
{
namespace
{
using Range = juce::NormalisableRange<float>;
using Text = std::function<juce::String (float)>;

// A range whose middle position gives centre, which must lie strictly between start and end.
// Attack runs 0 to 3000 ms around 120, so the first half of the knob covers 0 to 120 ms and the
// short times get the fine control. A step of 0 leaves the values unsnapped.
Range centred (float start, float end, float centre, float step = 0.0f)
{
    Range r (start, end, step);
    r.setSkewForCentre (centre);
    return r;
}

// An even range that snaps to its step: -12 to 12 by 0.1 gives 241 positions.
Range stepped (float start, float end, float step) { return Range (start, end, step); }

// The default is a plain value in the parameter's own unit, not a 0 to 1 position, and has to lie
// within the range.
void flt (params::Layout& l, const juce::String& id, const juce::String& name, Range range, float def, Text text)
{
    params::addFloat (l, id, name, range, def, std::move (text));
}

void sw (params::Layout& l, const juce::String& id, const juce::String& name, bool def) { params::addBool (l, id, name, def); }

// The default is an index into items, counted from zero: 3 for "echotime" picks "1/8 dotted".
// Putting an item in front of others shifts what the later indexes mean, the default included.
void choice (params::Layout& l, const juce::String& id, const juce::String& name, const juce::StringArray& items, int def)
{
    params::addChoice (l, id, name, items, def);
}

// These texts are objects constructed at start-up, so buildList must not be run from the static
// initialisation of another source file, where they may not exist yet.
const Text percent = params::percentText;
const Text percentOrOff = params::percentOrOffText;
const Text signedDb = [] (float v) { return params::signedDbText (v); };
const Text hz = [] (float v) { return params::hzText (v); };
const Text ms = params::msText;

const char* const bandNames[] = { "Low", "Mid", "Top" };

// Returns fresh parameter objects on each call, owned by the returned list. createParameterLayout
// passes them on, while legacyParamIds only reads their ids and lets them go.
params::Layout buildList()
{
    const Range unit (0.0f, 1.0f);
    const Range eqGain = stepped (-12.0f, 12.0f, 0.1f);
    // Shared by the three low cuts (main, echo and room), so a change here moves all of them.
    const Range cutRange = centred (20.0f, 1000.0f, 150.0f);
    params::Layout l;

    // The index is read as a number elsewhere: addFileOnKey takes 0, "Beats", as the mode in which
    // a sound without a given key lands on a single key, and spreads it over the keyboard in the
    // others. "Beats" has to stay first.
    choice (l, "mode", "Mode", { "Beats", "Melodic", "Voice", "Classic" }, 1);
    flt (l, "tune", "Tune", stepped (-24.0f, 24.0f, 0.01f), 0.0f, params::semitoneText);
    flt (l, "volume", "Volume", stepped (-60.0f, 6.0f, 0.1f), -6.0f, params::dbOrOffText);
    flt (l, "attack", "Attack", centred (0.0f, 3000.0f, 120.0f), 2.0f, params::quickOrMsText);
    flt (l, "decay", "Decay", centred (5.0f, 5000.0f, 500.0f), 600.0f, ms);
    flt (l, "sustain", "Sustain", unit, 1.0f, percent);
    flt (l, "release", "Release", centred (5.0f, 5000.0f, 400.0f), 250.0f, ms);
    flt (l, "velsens", "Velocity", unit, 0.6f, percent);
    choice (l, "ftype", "Filter Type", { "Low", "Band", "High" }, 0);
    // The default is the top of the range, so a macro can only close the filter from there; the
    // built-in moves target it with negative amounts.
    flt (l, "cutoff", "Cutoff", centred (20.0f, 20000.0f, 1000.0f), 20000.0f, params::openOrHzText);
    flt (l, "reso", "Resonance", unit, 0.0f, percent);
    flt (l, "fenv", "Filter Env", Range (-1.0f, 1.0f), 0.0f, params::signedPercentOrOffText);
    flt (l, "fdecay", "Filter Decay", centred (10.0f, 5000.0f, 400.0f), 400.0f, ms);
    flt (l, "drive", "Drive", unit, 0.0f, percentOrOff);
    sw (l, "mono", "Mono", false);
    sw (l, "legato", "Legato", true);
    flt (l, "glide", "Glide", centred (0.0f, 2000.0f, 150.0f), 0.0f, params::offOrMsText);
    // Added directly as an integer parameter, without a text function. The least value is 1, so
    // the voice count cannot be set to zero.
    l.push_back (std::make_unique<params::Int> (juce::ParameterID ("poly", 1), "Voices", 1, 32, 32));
    // Half way is the unchanged speed, though the curve is not symmetric around it: a quarter of
    // the way gives about 0.4 and three quarters about 2.17.
    flt (l, "rate", "Speed", centred (0.25f, 4.0f, 1.0f), 1.0f, params::speedText);
    params::addInt (l, "bendrange", "Bend Range", 0, 24, 2, params::semitoneOrOffText);
    sw (l, "follow", "Follow Tempo", false);
    flt (l, "lofi", "Lo Fi", unit, 0.0f, params::lofiText);
    flt (l, "eqlow", "EQ Low", eqGain, 0.0f, signedDb);
    flt (l, "eqmid", "EQ Mid", eqGain, 0.0f, signedDb);
    flt (l, "eqmidhz", "EQ Mid Freq", centred (40.0f, 5000.0f, 400.0f), 400.0f, hz);
    flt (l, "eqhigh", "EQ High", eqGain, 0.0f, signedDb);
    sw (l, "bands", "3 Bands", false);
    flt (l, "xlow", "Low / Mid", centred (40.0f, 1000.0f, 200.0f, 1.0f), 120.0f, hz);
    flt (l, "xhigh", "Mid / High", centred (300.0f, 10000.0f, 1500.0f, 1.0f), 1500.0f, hz);
    sw (l, "band1", "Low Band On", true);
    sw (l, "band2", "Mid Band On", true);
    sw (l, "band3", "Top Band On", true);
    // Index 0 is no solo, so the other indexes match the band numbers: 2 is "mid", the band of
    // "band2" and "thresh2".
    choice (l, "bandsolo", "Band Solo", { "off", "low", "mid", "high" }, 0);
    for (int n = 1; n <= 3; ++n)
    {
        // The ids count bands from 1 and the names array from 0: n = 2 gives "Mid Threshold" under
        // the id "thresh2". The suffix also keeps "attack1" and "release1" apart from the
        // envelope's "attack" and "release".
        const juce::String band (bandNames[n - 1]), suffix (n);
        flt (l, ("thresh" + suffix), band + " Threshold", stepped (-40.0f, 0.0f, 0.1f), -12.0f, signedDb);
        // The ratio, attack and release lists belong to the compressor code, and the defaults 1, 5
        // and 6 are positions in them. A reordered list there changes these defaults without any
        // change here.
        choice (l, ("ratio" + suffix), band + " Ratio", fx::ratioNames(), 1);
        choice (l, ("attack" + suffix), band + " Attack", fx::attackNames(), 5);
        choice (l, ("release" + suffix), band + " Release", fx::releaseNames(), 6);
        flt (l, ("makeup" + suffix), band + " Makeup", stepped (-12.0f, 20.0f, 0.1f), 0.0f, signedDb);
    }
    flt (l, "echo", "Echo", unit, 0.0f, percentOrOff);
    choice (l, "echotime", "Echo Time",
            { "1/16", "1/8 triplet", "1/8", "1/8 dotted", "1/4 triplet", "1/4", "1/4 dotted", "1/2" }, 3);
    flt (l, "echofb", "Echo Repeats", Range (0.0f, 0.9f), 0.4f, percent);
    choice (l, "echotype", "Echo Type", { "Ping Pong", "Stereo", "Tape" }, 0);
    flt (l, "echotone", "Echo High Cut", centred (1000.0f, 16000.0f, 4500.0f), 4500.0f, hz);
    flt (l, "room", "Room", unit, 0.0f, percentOrOff);
    choice (l, "roomtype", "Room Type", { "Room", "Hall", "Plate", "Big 80s" }, 1);
    flt (l, "roomsize", "Room Size", unit, 0.5f, percent);
    flt (l, "roompre", "Room Pre-delay", stepped (0.0f, 100.0f, 1.0f), 18.0f, params::wholeMsText);
    // macroId counts from 0 while the name the user sees counts from 1.
    for (int n = 1; n <= 3; ++n)
        flt (l, params::macroId (n - 1), "Macro " + juce::String (n), unit, 0.0f, percent);
    sw (l, "macroson", "Macros On", true);
    // Level and repeat rest at opposite ends, which is where the moves need them: "Gate 1/16"
    // targets level with -1 from its default of 1, and "Stutter Repeat" targets repeat with 1 from
    // its default of 0.
    flt (l, "level", "Level", unit, 1.0f, percent);
    flt (l, "repeat", "Repeat", unit, 0.0f, params::againOrOffText);
    for (int n = 1; n <= 3; ++n)
    {
        // Seven parameters for each of the three LFOs, with ids such as "lfo2shape". The synced
        // rate and the rate in Hz are separate parameters, so each keeps its own value when sync
        // is switched.
        const auto lfo = "lfo" + juce::String (n);
        const auto name = "LFO " + juce::String (n);
        choice (l, (lfo + "shape"), name + " Shape",
                { "Sine", "Triangle", "Saw Up", "Saw Down", "Square", "Random", "Smooth Random" }, 0);
        sw (l, (lfo + "sync"), name + " Sync", true);
        choice (l, (lfo + "div"), name + " Rate", mod::divisionNames(), 10);
        flt (l, (lfo + "hz"), name + " Rate Hz", centred (0.05f, 20.0f, 2.0f), 2.0f, params::rateHzText);
        flt (l, (lfo + "phase"), name + " Phase", unit, 0.0f, params::degreesText);
        sw (l, (lfo + "retrig"), name + " Retrigger", false);
        // The fourth argument is the skew itself, not a centre: with 0.4 the middle of the knob is
        // 4000 * 0.5^2.5, about 707 ms.
        flt (l, (lfo + "fade"), name + " Fade In", Range (0.0f, 4000.0f, 1.0f, 0.4f), 0.0f, params::offOrMsText);
    }
    choice (l, "chordmode", "Chords", { "Off", "One Chord", "Key Chords", "Stay In Key", "Progression" }, 0);
    choice (l, "chordtype", "Chord Type", chords::chordTypeNames(), 3);
    // In semitone order from C, so the index is the distance above C: "G" is 7.
    choice (l, "chordkey", "Key", { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" }, 0);
    choice (l, "chordscale", "Scale", chords::scaleNames(), 0);
    choice (l, "chordsize", "Chord Size", chords::chordSizeNames(), 1);
    sw (l, "progsync", "Progression With DAW", true);
    sw (l, "progonce", "Progression Once", false);
    choice (l, "progfeel", "Progression Feel", { "Hold", "Chops" }, 0);
    choice (l, "progbass", "Progression Bass", { "Off", "Root", "Low Root" }, 0);
    choice (l, "basssplit", "Bass Split", { "Off", "C0", "C1", "C2", "C3" }, 0);
    flt (l, "strum", "Strum", unit, 0.0f, params::strumText);
    flt (l, "humanize", "Humanize", unit, 0.0f, percentOrOff);
    // Index 12 is the entry "0", since transposeNames starts at -12; the default is no
    // transposition.
    choice (l, "transpose", "Transpose", transposeNames(), 12);
    flt (l, "velxfade", "Layer Blend", unit, 0.0f, params::percentOrSwitchText);
    flt (l, "keyxfade", "Key Blend", unit, 0.0f, params::percentOrSwitchText);
    choice (l, "rrmode", "Takes", { "In Turn", "At Random" }, 0);
    choice (l, "velcurve", "Velocity Curve", { "Soft", "Straight", "Hard" }, 1);
    flt (l, "touch", "Touch", unit, 0.5f, percentOrOff);
    flt (l, "legatojump", "Legato Jump", stepped (0.0f, 300.0f, 1.0f), 0.0f, params::glideOrMsText);
    sw (l, "mpe", "MPE", false);
    // This is entry 105, the last one legacyParamIds takes. A parameter inserted anywhere above
    // pushes bypass out of that list, so new ones belong at the end.
    sw (l, "bypass", "Bypass", false);
    flt (l, "highcut", "High Cut", centred (60.0f, 20000.0f, 1200.0f), 20000.0f, params::highCutText);
    // Each low cut starts at the bottom of its range, 20 Hz, and the high cuts for the sound and
    // the room at the top, 20000 Hz, so they take away as little as their ranges allow.
    flt (l, "lowcut", "Low Cut", cutRange, 20.0f, params::lowCutText);
    flt (l, "echolow", "Echo Low Cut", cutRange, 20.0f, params::lowCutText);
    flt (l, "roomlow", "Room Low Cut", cutRange, 20.0f, params::lowCutText);
    flt (l, "roomhigh", "Room High Cut", centred (1000.0f, 20000.0f, 5000.0f), 20000.0f, params::khzOrOffText);
    flt (l, "srate", "Rate", unit, 1.0f, params::sampleRateText);
    choice (l, "drivetype", "Drive Type", { "Soft", "Tape", "Tube", "Fuzz", "Hard Clip", "Fold", "Radio" }, 0);
    flt (l, "chorus", "Chorus", unit, 0.0f, percentOrOff);
    flt (l, "chorusrate", "Chorus Rate", centred (0.05f, 10.0f, 1.0f), 0.5f, params::rateHzText);
    choice (l, "chorustype", "Chorus Type", { "Chorus", "Ensemble", "Flanger" }, 0);
    flt (l, "trem", "Tremolo", unit, 0.0f, percentOrOff);
    sw (l, "tremsync", "Tremolo Sync", true);
    choice (l, "tremdiv", "Tremolo Rate", mod::divisionNames(), 10);
    flt (l, "tremhz", "Tremolo Rate Hz", centred (0.1f, 20.0f, 4.0f), 4.0f, params::rateHzText);
    choice (l, "tremshape", "Tremolo Shape", { "Sine", "Square", "Ramp" }, 0);
    sw (l, "trempan", "Tremolo Pan", false);
    flt (l, "sub", "Sub", unit, 0.0f, percentOrOff);
    choice (l, "suboct", "Sub Octave", { "-1 Oct", "-2 Oct" }, 0);
    flt (l, "subtune", "Sub Tune", stepped (30.0f, 90.0f, 0.1f), 45.0f, params::oneDecimalHzText);
    sw (l, "subsolid", "Solid Sub", true);
    // The middle of the knob and the default are set apart on purpose of the range: half way is
    // 120 Hz, while a new instance starts at 100 Hz.
    flt (l, "eqlowhz", "EQ Low Freq", centred (20.0f, 1000.0f, 120.0f), 100.0f, hz);
    flt (l, "eqhighhz", "EQ High Freq", centred (1000.0f, 18000.0f, 5000.0f), 5000.0f, hz);
    flt (l, "eqmidq", "EQ Mid Width", centred (0.3f, 8.0f, 1.2f), 0.9f, params::widthText);
    choice (l, "eqlowtype", "EQ Low Type", { "Shelf", "Cut" }, 0);
    choice (l, "eqhightype", "EQ High Type", { "Shelf", "Cut" }, 0);
    return l;
}

// Pairs of parameter id and short name, with no name longer than eight characters. The table comes
// in three parts: fixed pairs, those made for each LFO, and the remaining fixed pairs.
std::vector<std::pair<juce::String, juce::String>> shortNames()
{
    std::vector<std::pair<juce::String, juce::String>> pairs {
        { "velsens", "Vel Sens" },  { "ftype", "Flt Type" },    { "reso", "Reso" },         { "fenv", "Flt Env" },
        { "fdecay", "Flt Dec" },    { "rate", "Speed" },        { "bendrange", "Bend Rng" }, { "follow", "Follow" },
        { "eqlow", "EQ Low" },      { "eqmid", "EQ Mid" },      { "eqmidhz", "Mid Freq" },  { "eqhigh", "EQ High" },
        { "bandsolo", "Bnd Solo" }, { "thresh1", "Low Thr" },   { "thresh2", "Mid Thr" },   { "thresh3", "Top Thr" },
        { "echotime", "Echo Tm" },  { "echofb", "Echo Fb" },    { "echotype", "Echo Typ" }, { "echotone", "Echo HC" },
        { "roomtype", "Rm Type" },  { "roomsize", "Rm Size" },  { "roompre", "Rm Pre" },    { "macroson", "Mcr On" },
    };
    // Covers shape, sync and the two rates, giving for example "LFO1 Shp". Phase, retrigger and
    // fade get no short name here.
    for (int n = 1; n <= 3; ++n)
    {
        const juce::String lfo ("lfo" + juce::String (n)), shortLfo ("LFO" + juce::String (n));
        pairs.push_back ({ lfo + "shape", shortLfo + " Shp" });
        pairs.push_back ({ lfo + "sync", shortLfo + " Syn" });
        pairs.push_back ({ lfo + "div", shortLfo + " Rt" });
        pairs.push_back ({ lfo + "hz", shortLfo + " Hz" });
    }
    const std::pair<const char*, const char*> rest[] = {
        { "chordmode", "Chords" },   { "chordtype", "Chord" },    { "chordkey", "Key" },       { "chordscale", "Scale" },
        { "chordsize", "Size" },     { "progsync", "With DAW" },  { "progonce", "Once" },      { "progfeel", "Feel" },
        { "progbass", "Prg Bass" },  { "basssplit", "Split" },    { "velxfade", "Lyr Blnd" },  { "keyxfade", "Key Blnd" },
        { "velcurve", "Vel Crv" },   { "legatojump", "Lgt Jump" }, { "highcut", "High Cut" },  { "lowcut", "Low Cut" },
        { "echolow", "Echo LC" },    { "roomlow", "Room LC" },    { "roomhigh", "Room HC" },   { "srate", "Rate" },
        { "drivetype", "Drv Type" }, { "chorusrate", "Chr Rate" }, { "chorustype", "Chr Type" }, { "trem", "Tremolo" },
        { "tremsync", "Trm Sync" },  { "tremdiv", "Trm Rate" },   { "tremhz", "Trm Hz" },      { "tremshape", "Trm Shp" },
        { "trempan", "Trm Pan" },    { "suboct", "Sub Oct" },     { "subtune", "Sub Tune" },   { "subsolid", "SolidSub" },
        { "eqlowhz", "Low Hz" },     { "eqhighhz", "High Hz" },   { "eqmidq", "Mid Q" },       { "eqlowtype", "Low Typ" },
        { "eqhightype", "High Typ" },
    };
    for (const auto& [id, name] : rest)
        pairs.push_back ({ id, name });
    return pairs;
}

// Id, title and member ids of each group, none with more than eight members. Some parameters, such
// as "bypass", "level" and "xlow", are named in no group.
std::vector<params::GroupDef> groups()
{
    // Splits at single spaces with no quote characters, so each word has to be an id exactly as
    // buildList spells it.
    auto ids = [] (const char* list) { return juce::StringArray::fromTokens (list, " ", ""); };
    return {
        { "main", "Main", ids ("cutoff reso attack release tune volume drive mode") },
        { "shape", "Shape", ids ("decay sustain ftype fenv fdecay velsens lofi rate") },
        { "sound", "Sound", ids ("glide mono legato poly bendrange legatojump follow touch") },
        { "keys", "Keys", ids ("velxfade keyxfade rrmode velcurve mpe transpose basssplit repeat") },
        { "move", "Move", ids ("macro1 macro2 macro3 macroson lfo1div lfo1hz lfo2div lfo2hz") },
        { "mix", "Mix", ids ("highcut lowcut srate eqlow eqmid eqmidhz eqhigh bands") },
        { "fx", "FX", ids ("echo echotime echofb echotone room roomsize roompre echotype") },
        { "mod", "Mod", ids ("chorus chorusrate chorustype trem tremsync tremdiv tremshape trempan") },
        { "drive", "Drive & Sub", ids ("drivetype sub suboct subtune subsolid tremhz") },
        { "eq", "EQ", ids ("eqlowhz eqhighhz eqmidq eqlowtype eqhightype") },
        { "fxcuts", "FX Cuts", ids ("echolow roomlow roomhigh") },
        { "chords", "Chords", ids ("chordmode chordtype chordkey chordscale chordsize progsync strum humanize") },
        { "lfo", "LFOs", ids ("lfo1shape lfo2shape lfo3shape lfo3div lfo3hz lfo1sync lfo2sync lfo3sync") },
    };
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // The parameters are owned through this list, so it is moved into the grouping and must not be
    // used after that. The short names travel separately and are matched by id.
    auto list = buildList();
    params::setShortNames (shortNames());
    return params::groupParameters (std::move (list), groups());
}

// The ids of the first 105 parameters in the order of buildList, from "mode" to "bypass".
// Parameters declared after those, "highcut" being the first, are left out.
const juce::StringArray& legacyParamIds()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray result;
        // Builds a complete throwaway list just to read its ids. The parameter objects live until
        // the loop ends, and the result keeps only the id texts.
        for (const auto& p : buildList())
        {
            result.add (p->getParameterID());
            if (result.size() == 105)
                break;
        }
        return result;
    }();
    return ids;
}

const juce::StringArray& untouchedParamIds()
{
    // The literals join into one string before the split, so the space that ends each of the first
    // two matters: without it "strum" and "progbass" would become one unknown id.
    static const juce::StringArray ids = juce::StringArray::fromTokens (
        "volume bypass mode mpe chordmode chordtype chordkey chordscale chordsize transpose basssplit humanize strum "
        "progbass progfeel progsync progonce bandsolo",
        " ", "");
    return ids;
}

const juce::StringArray& guardExcludedIds()
{
    static const juce::StringArray ids = []
    {
        // A copy, since auto drops the reference; removing from it leaves the shared list of
        // untouchedParamIds as it was. The result is that list's 18 ids without "bandsolo", so an
        // id added there is excluded here as well.
        auto list = untouchedParamIds();
        list.removeString ("bandsolo");
        return list;
    }();
    return ids;
}

const juce::StringArray& transposeNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray list;
        // 25 entries, with the index equal to the semitones plus 12: "-12" is 0, "0" is 12 and
        // "+12" is 24. Only values above zero get a written plus sign. The default of "transpose"
        // relies on this offset.
        for (int k = -12; k <= 12; ++k)
            list.add (k > 0 ? "+" + juce::String (k) : juce::String (k));
        return list;
    }();
    return names;
}
} // namespace qv::sampler
