/*
 * Declares the synthesizer's parameters, with their ids, names, ranges, defaults and value texts,
 * and the name lists that the choices show. One function, build, makes the whole set in a fixed
 * order and notes each id as it goes. The plug-in's layout takes the parameters from one run of it
 * and sorts them into groups, while the plain id list keeps only the ids of another run, so the
 * two cannot drift apart. Ids, list orders and ranges are shared with the modulation code, which
 * finds parameters by id and uses choice positions as table indices.
 */
#include "bass/processor/GruntelParameters.h"

#include "bass/processor/GruntelTexts.h"
#include "framework/params/Parameters.h"
#include "framework/params/ValueTexts.h"

#include <cmath>
#include <functional>

namespace qv::bass
{
namespace
{
using Range = juce::NormalisableRange<float>;
using Text = std::function<juce::String (float)>;

// Bends the range so that the given value sits at half travel: 1 to 10000 centred on 300 puts 300
// in the middle, where a straight range would have about 5000. The centre has to lie strictly
// between start and end.
Range centred (float start, float end, float centre, float step = 0.0f)
{
    Range r (start, end, step);
    r.setSkewForCentre (centre);
    return r;
}

Range skewed (float start, float end, float skew, float step = 0.0f) { return Range (start, end, step, skew); }

// Collects the parameters and, in step with them, their ids. Each method adds one entry to both
// lists, so a parameter pushed to list directly would be absent from ids.
struct Builder
{
    params::Layout list;
    std::vector<juce::String> ids;

    // The text function is moved into the parameter, which calls it whenever it needs to show a
    // value; the length limit the host passes is ignored. Meta tells the host that moving this
    // parameter can move others.
    void flt (const juce::String& id, const juce::String& name, Range range, float def, Text text, bool meta = false)
    {
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withStringFromValueFunction ([t = std::move (text)] (float v, int) { return t (v); })
                              .withMeta (meta);
        list.push_back (std::make_unique<params::Float> (juce::ParameterID (id, 1), name, range,
                                                     params::stableDefault (range, def), attributes));
        ids.push_back (id);
    }
    void sw (const juce::String& id, const juce::String& name, bool def)
    {
        params::addBool (list, id, name, def);
        ids.push_back (id);
    }
    void choice (const juce::String& id, const juce::String& name, const juce::StringArray& items, int def)
    {
        params::addChoice (list, id, name, items, def);
        ids.push_back (id);
    }
    // Without a text function the caller passes an empty one, as "dxoct" does.
    void integer (const juce::String& id, const juce::String& name, int lo, int hi, int def,
                  std::function<juce::String (int)> text = {})
    {
        params::addInt (list, id, name, lo, hi, def, std::move (text));
        ids.push_back (id);
    }
};

// The parameters hold a position in these lists, so a new entry anywhere but at the end would give
// existing positions another meaning. The defaults used below, 1, 5 and 6, are "4:1", "10 ms" and
// "auto".
const juce::StringArray ratioList { "2:1", "4:1", "10:1" };
const juce::StringArray attackList { "0.01 ms", "0.1 ms", "0.3 ms", "1 ms", "3 ms", "10 ms", "30 ms" };
const juce::StringArray releaseList { "0.1 s", "0.2 s", "0.4 s", "0.6 s", "0.8 s", "1.2 s", "auto" };

// Makes a complete new set at each call. The order of the calls is the order legacyParamIds
// returns, so a parameter inserted in the middle shifts the place of those after it.
Builder build()
{
    // Ranges used by several parameters; a change to one reaches each parameter that names it. The
    // third argument of centred is the value at half travel, so the tone control reads 800 in the
    // middle of 20 to 18000.
    const Range unit (0.0f, 1.0f);
    const Range detune (-7.0f, 7.0f, 0.01f);
    const Range envTime = centred (1.0f, 10000.0f, 300.0f);
    const Range relTime = centred (10.0f, 10000.0f, 300.0f);
    const Range glideTime = centred (0.0f, 2000.0f, 150.0f);
    const Range tone = centred (20.0f, 18000.0f, 800.0f);
    const Range dropTime = centred (5.0f, 1000.0f, 80.0f);
    const Range clipRelease = centred (5.0f, 500.0f, 80.0f);
    const Range subLength = centred (20.0f, 5000.0f, 500.0f);
    const Range audioBand = centred (20.0f, 20000.0f, 1000.0f);
    const Range eqGain (-12.0f, 12.0f, 0.1f);
    const Text ms = [] (float v) { return params::msText (v); };

    Builder b;
    // Choice defaults are positions counted from zero: 2 is "8'" in the footage list and "Saw" in
    // the wave list.
    b.choice ("o1range", "Osc1 Range", footageNames(), 2);
    b.choice ("o1wave", "Osc1 Wave", waveNames(), 2);
    b.flt ("o1detune", "Osc1 Detune", detune, 0.0f, detuneText);
    b.choice ("o2range", "Osc2 Range", footageNames(), 2);
    b.choice ("o2wave", "Osc2 Wave", waveNames(), 2);
    // The second and third oscillators start slightly to either side of the first, at 0.07 and
    // -0.05 against 0.
    b.flt ("o2detune", "Osc2 Detune", detune, 0.07f, detuneText);
    // This list has "LO" in front, so position 3 here is the same "8'" as position 2 for the other
    // two oscillators. A footage position cannot be carried from one list to the other unchanged.
    b.choice ("o3range", "Osc3 Range", footageNamesLo(), 3);
    b.choice ("o3wave", "Osc3 Wave", waveNames(), 3);
    b.flt ("o3detune", "Osc3 Detune", detune, -0.05f, detuneText);
    b.sw ("o3kbd", "Osc3 Kbd", true);
    b.sw ("o3clean", "Osc3 Clean", false);
    b.sw ("o3invert", "Osc3 Invert", false);
    b.sw ("retrig", "Retrigger Phase", false);
    b.sw ("lock", "Level Lock", true);
    // A new instance starts with Tight on; it is the declared default so that a host's control,
    // which starts at the declared default and is never told otherwise, agrees with the sound.
    b.sw ("tight", "Tight", true);
    b.flt ("o1level", "Osc1 Level", unit, 0.8f, percentText);
    b.flt ("o2level", "Osc2 Level", unit, 0.8f, percentText);
    // The third oscillator is switched on but starts at level zero, so raising this one control
    // brings it in.
    b.flt ("o3level", "Osc3 Level", unit, 0.0f, percentText);
    b.sw ("o1on", "Osc1 On", true);
    b.sw ("o2on", "Osc2 On", true);
    b.sw ("o3on", "Osc3 On", true);
    b.flt ("noise", "Noise", unit, 0.0f, percentText);
    b.flt ("sub", "Sub", unit, 0.0f, percentText);
    b.flt ("drive", "Drive", unit, 0.2f, percentText);
    // The three envelopes get the ids "l1atk" to "l3sus". They are marked as meta because, with
    // "adslink" on, moving one can move its partners.
    for (int n = 1; n <= 3; ++n)
    {
        const juce::String l = "l" + juce::String (n), osc = "Osc" + juce::String (n);
        b.flt (l + "atk", osc + " Attack", envTime, 3.0f, ms, true);
        b.flt (l + "dec", osc + " Decay", envTime, 300.0f, ms, true);
        b.flt (l + "sus", osc + " Sustain", unit, 1.0f, percentText, true);
    }
    b.sw ("adslink", "Link ADS", true);
    b.sw ("release", "Release = Decay", false);
    // Release times start at 10 ms, while attack and decay may go down to 1 ms.
    b.flt ("reltime", "Release", relTime, 25.0f, ms);
    b.flt ("cutoff", "Tone", tone, 2000.0f, freqText);
    b.flt ("emphasis", "Bite", unit, 0.2f, percentText);
    b.flt ("contour", "Contour", unit, 0.4f, percentText);
    // Position 1 is "1/3".
    b.choice ("keytrack", "Keytrack", keytrackNames(), 1);
    b.flt ("fatk", "Filter Attack", envTime, 5.0f, ms);
    b.flt ("fdec", "Filter Decay", envTime, 400.0f, ms);
    b.flt ("fsus", "Filter Sustain", unit, 0.4f, percentText);
    // voiceControl multiplies the value by 0.01 before a voice gets it, so the ends of this range
    // reach a voice as -1 and 1.
    b.flt ("tune", "Tune", Range (-100.0f, 100.0f, 0.1f), 0.0f, centsText);
    b.flt ("glide", "Glide", glideTime, 0.0f, glideText);
    b.flt ("modmix", "Mod Mix", unit, 0.0f, modMixText);
    b.flt ("modamt", "Mod Amount", unit, 0.0f, percentText);
    b.sw ("modpitch", "Mod > Pitch", false);
    b.sw ("modfilter", "Mod > Filter", true);
    b.flt ("drift", "Drift", unit, 0.3f, percentText);
    b.flt ("fm", "Knock", unit, 0.0f, percentText);
    b.sw ("fmon", "FM On", true);
    b.flt ("pdrop", "Pitch Drop", Range (0.0f, 24.0f, 0.1f), 0.0f, pitchDropText);
    b.flt ("ptime", "Drop Time", dropTime, 60.0f, ms);
    b.flt ("volume", "Volume", Range (-60.0f, 6.0f, 0.1f), -6.0f, volumeText);
    b.flt ("saturate", "Clip", unit, 0.0f, clipDriveText);
    b.choice ("clipmode", "Clip Mode", { "Soft", "Hard", "Limit" }, 0);
    b.flt ("cliprel", "Clip Release", clipRelease, 80.0f, ms);
    // Together with "dxmode" off, a new instance starts as a single analogue voice.
    b.sw ("mono", "Mono Voice", true);
    b.sw ("dxmode", "FM Mode", false);
    // Most FM controls run plainly from 0 to 1, and the ratio, fine, rate and tune ones have text
    // functions of their own to show the 0 to 1 position as something readable. Changing such a
    // mapping in the text alone would not change the sound.
    b.flt ("dxatt", "FM Attack", unit, 0.0f, percentText);
    b.flt ("dxdec", "FM Length", unit, 0.3f, percentText);
    b.flt ("dxrel", "FM Release", unit, 0.5f, percentText);
    b.flt ("dxcoarse", "FM Ratio", unit, 0.32f, fmRatioText);
    b.flt ("dxfine", "FM Mod Fine", unit, 0.0f, fmFineText);
    b.flt ("dxminit", "FM Knock", unit, 0.467f, percentText);
    b.flt ("dxmdec", "FM Mod Time", unit, 0.079f, percentText);
    b.flt ("dxmsus", "FM Mod Sustain", unit, 0.158f, percentText);
    b.flt ("dxmrel", "FM Mod Release", unit, 0.5f, percentText);
    b.flt ("dxvel", "FM Mod Velocity", unit, 0.5f, percentText);
    b.flt ("dxvib", "FM Vibrato", unit, 0.0f, percentText);
    b.flt ("dxlfo", "FM LFO Rate", unit, 0.5f, fmLfoRateText);
    b.flt ("dxwave", "FM Waveform", unit, 0.151f, percentText);
    b.flt ("dxthru", "FM Mod Thru", unit, 0.02f, percentText);
    b.flt ("dxtune", "FM Fine Tune", unit, 0.5f, fmTuneText);
    // A separate parameter from "octave" below, which handleMidiEvent applies to incoming notes in
    // either mode.
    b.integer ("dxoct", "FM Octave", -3, 3, -1);
    b.integer ("octave", "Octave", -3, 3, 0, octaveText);
    b.flt ("dx2coarse", "FM Ratio 2", unit, 0.0f, fmRatioText);
    b.flt ("dx2fine", "FM Mod2 Fine", unit, 0.0f, fmFineText);
    b.flt ("dx2init", "FM Amount 2", unit, 0.0f, percentText);
    b.flt ("dx2dec", "FM Mod2 Time", unit, 0.0f, percentText);
    b.flt ("dx2sus", "FM Mod2 Sustain", unit, 0.0f, percentText);
    b.flt ("dx2rel", "FM Mod2 Release", unit, 0.0f, percentText);
    b.flt ("dx2vel", "FM Mod2 Velocity", unit, 0.0f, percentText);
    b.flt ("dxsub", "FM Sub", unit, 0.0f, percentText);
    b.flt ("dxsubdec", "FM Sub Length", subLength, 600.0f, holdTimeText);
    b.choice ("dxsuboct", "FM Sub Octave", { "-1 oct", "-2 oct" }, 0);
    b.flt ("chmix", "Chorus Mix", unit, 0.0f, percentText);
    b.flt ("chrate", "Chorus Rate", skewed (0.05f, 5.0f, 0.5f), 0.6f, rateHzText);
    b.flt ("chdepth", "Chorus Depth", unit, 0.5f, percentText);
    // The "From" and "To" pairs share one range and differ in their text functions, one for the
    // lower edge of a band and one for the upper.
    b.flt ("chlo", "Chorus From", audioBand, 200.0f, lowEdgeText);
    b.flt ("chhi", "Chorus To", audioBand, 20000.0f, highEdgeText);
    b.flt ("dlmix", "Echo", unit, 0.0f, percentText);
    // Position 2 is "1/8 dot".
    b.choice ("dltime", "Delay Time", { "1/16", "1/8", "1/8 dot", "1/4", "1/4 dot", "1/2", "1 bar" }, 2);
    // The range stops at 0.9, short of full feedback.
    b.flt ("dlfb", "Delay Feedback", Range (0.0f, 0.9f), 0.35f, percentText);
    b.flt ("dllo", "Delay From", audioBand, 300.0f, lowEdgeText);
    b.flt ("dlhi", "Delay To", audioBand, 8000.0f, highEdgeText);
    b.flt ("dlduck", "Delay Duck", unit, 0.0f, percentText);
    b.flt ("rvmix", "Space", unit, 0.0f, percentText);
    b.flt ("rvsize", "Reverb Size", unit, 0.5f, percentText);
    b.flt ("rvdamp", "Reverb Damping", unit, 0.5f, percentText);
    b.flt ("rvlo", "Reverb From", audioBand, 300.0f, lowEdgeText);
    b.flt ("rvhi", "Reverb To", audioBand, 12000.0f, highEdgeText);
    b.flt ("rvduck", "Reverb Duck", unit, 0.0f, percentText);
    // The two cuts start at the opposite ends of the range, 20 and 20000, and so leave the whole
    // band between them.
    b.flt ("lowcut", "Low Cut", audioBand, 20.0f, lowEdgeText);
    b.flt ("highcut", "High Cut", audioBand, 20000.0f, highEdgeText);
    b.flt ("eqlow", "EQ Low", eqGain, 0.0f, gainText);
    b.flt ("eqmid", "EQ Mid", eqGain, 0.0f, gainText);
    b.flt ("eqmidhz", "EQ Mid Freq", centred (40.0f, 5000.0f, 400.0f), 400.0f, freqText);
    b.flt ("eqhigh", "EQ High", eqGain, 0.0f, gainText);
    b.sw ("bands", "3 Bands", false);
    // The ranges overlap from 300 to 1000, so the parameters by themselves do not put the lower
    // crossover below the upper one.
    b.flt ("xlow", "Low / Mid", centred (40.0f, 1000.0f, 200.0f, 1.0f), 120.0f, freqText);
    b.flt ("xhigh", "Mid / High", centred (300.0f, 10000.0f, 1500.0f, 1.0f), 1500.0f, freqText);
    b.sw ("band1", "Low Band On", true);
    b.sw ("band2", "Mid Band On", true);
    b.sw ("band3", "Top Band On", true);
    b.choice ("bandsolo", "Band Solo", { "off", "low", "mid", "high" }, 0);
    // Read with n - 1, so the words have to stay in the order of the digits in the ids: "thresh1"
    // belongs to "Low" and "thresh3" to "High".
    const char* bandWords[] = { "Low", "Mid", "High" };
    for (int n = 1; n <= 3; ++n)
    {
        const juce::String k (n), w (bandWords[n - 1]);
        b.flt ("thresh" + k, w + " Threshold", Range (-40.0f, 0.0f, 0.1f), -12.0f, gainText);
        b.choice ("ratio" + k, w + " Ratio", ratioList, 1);
        b.choice ("attack" + k, w + " Attack", attackList, 5);
        b.choice ("release" + k, w + " Release", releaseList, 6);
        b.flt ("makeup" + k, w + " Makeup", Range (-12.0f, 20.0f, 0.1f), 0.0f, gainText);
    }
    // Marked as meta because a macro moves the parameters linked to it. The policy in Modulation
    // names the prefix "macro" as one that cannot itself be linked, so another parameter whose id
    // begins that way would fall under the same rule.
    for (int n = 1; n <= 3; ++n)
        b.flt ("macro" + juce::String (n), "Macro " + juce::String (n), unit, 0.0f, percentText, true);
    // This id and "macro1on" to "macro3on" below are spelled out in Modulation::policy; renaming
    // one here means renaming it there.
    b.sw ("macroson", "Macros On", true);
    b.sw ("fxon", "FX On", true);
    b.sw ("chon", "Chorus On", true);
    b.sw ("dlon", "Delay On", true);
    b.sw ("rvon", "Reverb On", true);
    b.sw ("cuton", "Cut On", true);
    b.sw ("trnon", "Transient On", true);
    for (int n = 1; n <= 3; ++n)
        b.sw ("macro" + juce::String (n) + "on", "Macro " + juce::String (n) + " On", true);
    b.sw ("sublock", "Solid Sub", true);
    // Runs both ways from -1 to 1, with zero in the middle, hence the text function that shows the
    // sign.
    b.flt ("tatk", "Punch", Range (-1.0f, 1.0f), 0.0f, signedPercentText);
    b.flt ("tsus", "Tail", Range (-1.0f, 1.0f), 0.0f, signedPercentText);
    b.flt ("dsdrive", "Distortion Drive", unit, 0.0f, drivePercentText);
    // Position 3 is "Growl".
    b.choice ("dsstyle", "Distortion Style", { "Warm", "Crunch", "Fuzz", "Growl" }, 3);
    b.flt ("dslo", "Distortion From", audioBand, 150.0f, lowEdgeText);
    b.flt ("dshi", "Distortion To", audioBand, 5000.0f, highEdgeText);
    b.flt ("dsmix", "Distortion Mix", unit, 0.7f, percentText);
    b.sw ("dson", "Distortion On", true);
    b.sw ("flip", "Flip", false);
    // The layer's ids share the prefix "ly", which Modulation::policy hands to its route target
    // filter; keptParamIds lists all four.
    b.sw ("lyon", "Layer On", false);
    b.flt ("lyunder", "Layer Under", centred (30.0f, 250.0f, 80.0f), 80.0f, freqText);
    b.flt ("lyalign", "Layer Align", Range (-90.0f, 90.0f, 1.0f), 0.0f, alignText);
    b.flt ("lylevel", "Layer Level", Range (-24.0f, 12.0f, 0.1f), 0.0f, layerLevelText);
    b.sw ("bypass", "Bypass", false);
    b.flt ("scoop", "Scoop", Range (0.0f, 12.0f, 0.5f), 0.0f, scoopText);
    b.choice ("scoopshape", "Scoop Curve", { "S Curve", "Straight", "Quick", "Late" }, 0);
    // Each LFO gets the same seven parameters under its own prefix, "lfo1" to "lfo3".
    for (int n = 1; n <= 3; ++n)
    {
        const juce::String id = "lfo" + juce::String (n), name = "LFO " + juce::String (n);
        // runLfos limits the shape to 0 to 6, the positions of these seven names, and hands it to
        // the wave function as a number. An eighth name would play as the seventh until that limit
        // is raised.
        b.choice (id + "shape", name + " Shape",
                  { "Sine", "Triangle", "Saw Up", "Saw Down", "Square", "Random", "Smooth Random" }, 0);
        b.sw (id + "sync", name + " Sync", true);
        // Position 10 is "1/8", which is 0.5 beats in the modulation code's table. It sets the
        // speed while the LFO's sync is on; with sync off the Hz control does.
        b.choice (id + "div", name + " Rate", lfoDivisionNames(), 10);
        b.flt (id + "hz", name + " Rate Hz", centred (0.05f, 20.0f, 2.0f), 2.0f, lfoHzText);
        b.flt (id + "phase", name + " Phase", unit, 0.0f, phaseText);
        b.sw (id + "retrig", name + " Retrigger", false);
        // In milliseconds. The skew of 0.4 favours short fades: half travel is about 707 ms of the
        // 4000. Zero switches the fade off.
        b.flt (id + "fade", name + " Fade In", skewed (0.0f, 4000.0f, 0.4f, 1.0f), 0.0f, fadeText);
    }
    return b;
}
} // namespace

// The list is made at the first call and lives until the program ends, so the returned reference
// may be kept.
const juce::StringArray& footageNames()
{
    static const juce::StringArray list { "32'", "16'", "8'", "4'", "2'" };
    return list;
}
const juce::StringArray& footageNamesLo()
{
    static const juce::StringArray list { "LO", "32'", "16'", "8'", "4'", "2'" };
    return list;
}
const juce::StringArray& waveNames()
{
    static const juce::StringArray list { "Tri", "Shark", "Saw", "Square", "Wide", "Narrow", "Sine" };
    return list;
}
const juce::StringArray& keytrackNames()
{
    static const juce::StringArray list { "Off", "1/3", "2/3", "Full" };
    return list;
}
// Has to match divisionBeats in the modulation code entry for entry: position 6, "1/2 trip", is
// 4/3 of a beat there. Both have 17 entries, and runLfos limits the position to 0 to 16.
const juce::StringArray& lfoDivisionNames()
{
    static const juce::StringArray list { "8 bars", "4 bars", "2 bars", "1 bar", "1/2", "1/2 dot", "1/2 trip", "1/4", "1/4 dot",
                                          "1/4 trip", "1/8", "1/8 dot", "1/8 trip", "1/16", "1/16 dot", "1/16 trip", "1/32" };
    return list;
}

// These ids repeat the spelling used in build, and nothing here checks them against it, so a
// renamed parameter has to be renamed in this list as well.
const juce::StringArray& keptParamIds()
{
    static const juce::StringArray list { "volume", "bypass", "octave", "flip", "lyon", "lyunder", "lyalign", "lylevel", "bandsolo" };
    return list;
}

// The ids in the order build declares them, not in the order of the host's groups. The first call
// makes the full set of parameters just to read off their ids and drops them again; later calls
// return the stored list.
const std::vector<juce::String>& legacyParamIds()
{
    static const std::vector<juce::String> ids = []
    {
        std::vector<juce::String> v;
        v.reserve (280);
        // The loop's reference to the ids keeps the whole temporary Builder alive until the loop
        // ends.
        for (auto& id : build().ids)
            v.push_back (id);
        return v;
    }();
    return ids;
}

// Hands the short names over first, then builds a fresh set of parameters and gives it away in
// groups. The Builder's ids are not needed here and go with it.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // Keyed by parameter id. Several are new words and not cuts of the full name: "dsdrive" is
    // "Distortion Drive" in full and "Growl" here.
    params::setShortNames ({
        { "cutoff", "Tone" }, { "emphasis", "Bite" }, { "fm", "Knock" }, { "saturate", "Clip" }, { "l1atk", "Attack" },
        { "l1dec", "Decay" }, { "l1sus", "Sustain" }, { "reltime", "Release" }, { "fatk", "Flt Atk" }, { "fdec", "Flt Dec" },
        { "fsus", "Flt Sus" }, { "rvmix", "Space" }, { "dlmix", "Echo" }, { "chmix", "Chorus" }, { "dsdrive", "Growl" },
        { "tatk", "Punch" }, { "tsus", "Tail" }, { "o1level", "Osc1 Lvl" },
        { "o2level", "Osc2 Lvl" }, { "o3level", "Osc3 Lvl" }, { "o1detune", "Osc1 Dtn" }, { "o2detune", "Osc2 Dtn" },
        { "o3detune", "Osc3 Dtn" }, { "pdrop", "Drop" }, { "ptime", "Drop Tm" }, { "modmix", "Mod Mix" },
        { "modamt", "Mod Amt" }, { "dxminit", "FM Knock" }, { "dxdec", "FM Len" }, { "dxcoarse", "FM Ratio" },
        { "dxmdec", "FM Time" }, { "dxmsus", "FM Sus" },
        { "dxwave", "FM Wave" }, { "dxatt", "FM Atk" }, { "dxrel", "FM Rel" }, { "eqmidhz", "Mid Freq" },
        { "lfo1div", "LFO1 Rt" }, { "lfo1hz", "LFO1 Hz" }, { "lfo2div", "LFO2 Rt" }, { "lfo2hz", "LFO2 Hz" },
        { "lfo3div", "LFO3 Rt" }, { "lfo3hz", "LFO3 Hz" }, { "lfo1shape", "LFO1 Shp" }, { "lfo2shape", "LFO2 Shp" },
        { "lyunder", "Layer Lo" }, { "lyalign", "Layer Al" }, { "lylevel", "Layer Lv" }, { "dsstyle", "Growl St" },
        { "dsmix", "Growl Mx" },
    });

    auto b = build();
    // The parameters are moved out, so b.list must not be used afterwards. Each group names eight
    // ids and no id stands in two groups; the ids have to be spelled as in build.
    return params::groupParameters (std::move (b.list), {
        { "main", "Main", { "cutoff", "drive", "emphasis", "fm", "glide", "sub", "volume", "saturate" } },
        { "env", "Envelopes", { "l1atk", "l1dec", "l1sus", "reltime", "contour", "fatk", "fdec", "fsus" } },
        { "fx", "FX", { "rvmix", "dlmix", "chmix", "dsdrive", "lowcut", "highcut", "tatk", "tsus" } },
        { "osc", "Oscillators", { "o1level", "o2level", "o3level", "o1detune", "o2detune", "o3detune", "noise", "drift" } },
        { "pitch", "Pitch", { "tune", "scoop", "pdrop", "ptime", "modmix", "modamt", "keytrack", "octave" } },
        { "fm", "FM", { "dxminit", "dxdec", "dxcoarse", "dxmdec", "dxmsus", "dxwave", "dxatt", "dxrel" } },
        { "macros", "Macros", { "macro1", "macro2", "macro3", "macroson", "eqlow", "eqmid", "eqmidhz", "eqhigh" } },
        { "lfo", "LFOs", { "lfo1div", "lfo1hz", "lfo2div", "lfo2hz", "lfo3div", "lfo3hz", "lfo1shape", "lfo2shape" } },
    });
}
} // namespace qv::bass
