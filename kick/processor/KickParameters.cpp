/*
 * Defines the kick's parameters and how their values read as text. createParameterLayout()
 * installs the short names, adds each parameter through the small helpers here, and then sorts
 * them into groups. Each float carries a TextRule, which valueText() turns into text when a value
 * is to be shown. The ids therefore stand in two orders, that of creation and that of the groups,
 * and the two lists at the end spell them out by hand. A parameter added, moved or renamed has to
 * be changed in the layout, its group and both lists.
 */
#include "kick/processor/KickParameters.h"

#include "framework/params/ValueTexts.h"

#include <cmath>

namespace qv::kick
{
namespace
{
juce::String oneDecimal (float v) { return juce::String (v, 1); }

// Names the nearest equal-tempered note, with A at 440 Hz as number 69 and octaves counted so that
// this A reads "A3". For 47 Hz the sum is about 30.3, so n = 30: remainder 6 is F#, octave 30 / 12
// - 2 = 0, giving "F#0".
juce::String noteName (float hz)
{
    static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The floor of 1 Hz keeps the logarithm finite for zero or negative input.
    const int n = juce::roundToInt (69.0 + 12.0 * std::log2 (std::max (hz, 1.0f) / 440.0));
    // Integer division rounds towards zero, so negative numbers are shifted by 11 first to round
    // down: n = -1 gives -12 / 12 = -1, where a plain -1 / 12 would give 0.
    const int octave = (n >= 0 ? n / 12 : (n - 11) / 12) - 2;
    // The remainder of a negative number is negative too; adding 12 keeps the index within 0 to
    // 11, so n = -1 picks "B".
    return juce::String (names[((n % 12) + 12) % 12]) + juce::String (octave);
}

juce::NormalisableRange<float> stepped (float start, float end, float step) { return { start, end, step }; }
juce::NormalisableRange<float> linear (float start, float end) { return { start, end }; }
} // namespace

juce::String valueText (TextRule rule, float v)
{
    // There is a case for each rule and no default, which lets a compiler warn when a new rule is
    // left out. The empty text at the end is for a value outside the enum.
    switch (rule)
    {
        case TextRule::tuneNote:
            return (v < 100.0f ? oneDecimal (v) : juce::String (juce::roundToInt (v))) + " Hz " + noteName (v);
        case TextRule::semitones: return oneDecimal (v) + " st";
        case TextRule::ms: return params::msText (v);
        case TextRule::percent: return params::percentText (v);
        // The plus waits until the value is above 0.04, so that one which rounds to zero reads
        // "0.0 dB" without a sign.
        case TextRule::signedDb: return (v > 0.04f ? "+" : "") + oneDecimal (v) + " dB";
        case TextRule::quickOrMs: return params::quickOrMsText (v);
        case TextRule::offOrPercent: return params::percentOrOffText (v);
        case TextRule::hz: return params::hzText (v);
        case TextRule::offOrMsGlide: return params::offOrMsText (v);
        case TextRule::volume: return params::dbOrOffText (v);
        case TextRule::compAttack: return (v < 10.0f ? oneDecimal (v) : juce::String (juce::roundToInt (v))) + " ms";
        case TextRule::shelfDb: return (v > 0.0f ? "+" : "") + oneDecimal (v) + " dB";
        // The stored value runs from 0 to 1 and the text shows it times 24: 0.25 reads "+6.0 dB".
        // Under 0.005 it reads "off".
        case TextRule::clipDb: return v < 0.005f ? juce::String ("off") : "+" + oneDecimal (v * 24.0f) + " dB";
    }
    return {};
}

params::Float& addFloat (params::Layout& layout, const juce::String& id, const juce::String& name,
                     juce::NormalisableRange<float> range, float defaultValue, TextRule rule)
{
    // The rule is captured by value because the text function is kept and called after this call
    // has returned.
    return params::addFloat (layout, id, name, range, defaultValue, [rule] (float v) { return valueText (rule, v); });
}

params::Choice& addChoice (params::Layout& layout, const juce::String& id, const juce::String& name,
                       const juce::StringArray& choices, int defaultIndex)
{
    return params::addChoice (layout, id, name, choices, defaultIndex);
}

params::Bool& makeBool (params::Layout& layout, const juce::String& id, bool defaultValue)
{
    static const std::pair<const char*, const char*> names[] = {
        { "bodymute", "Sound Mute" }, { "topmute", "Top Mute" }, { "tight", "Mono" }, { "bypass", "Bypass" }
    };
    // An id missing from the table keeps the id itself as its name.
    juce::String name = id;
    for (const auto& n : names)
        if (id == n.first)
            name = n.second;
    return params::addBool (layout, id, name, defaultValue);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using R = TextRule;
    const auto centre = params::rangeWithCentre;

    // The table swaps whole, so every pair goes in one call, before any name is asked for.
    params::setShortNames ({
        { "drop", "Drop" },         { "droptime", "Drop Tm" },  { "toplevel", "Top" },
        { "bodylevel", "Sound" },   { "bodymute", "Snd Mute" }, { "topmute", "Top Mute" },
        { "toptone", "Top Tone" },  { "topdecay", "Top Dec" },  { "topnoise", "Noise" },
        { "velsens", "Velocity" },  { "compamt", "Comp" },      { "compatk", "Comp Atk" },
        { "comprel", "Comp Rel" },  { "compratio", "Ratio" },   { "lsfreq", "Low Frq" },
        { "lsgain", "Low Gain" },   { "hsfreq", "High Frq" },   { "hsgain", "Hi Gain" },
    });

    params::Layout p;
    // The order of the choices is part of the sounds: the factory presets store the model as an
    // index from 0 to 4, and the panel compares that index with its five tiles. Reordering the
    // names would change which model a preset picks.
    addChoice (p, "model", "Model", { "Tight", "Boom", "Punch", "Thud", "Round" }, 0);
    // Index 1 is bass; the panel tests it as a value above 0.5.
    addChoice (p, "mode", "Mode", { "Kick", "Bass" }, 0);
    // The defaults of tune and round are the first program's, the sound the kick is made with:
    // a VST3 host shows each control at its default until it reads the plug-in's values.
    addFloat (p, "tune", "Tune", centre (30.0f, 120.0f, 55.0f), 47.0f, R::tuneNote);
    addFloat (p, "drop", "Pitch Drop", stepped (0.0f, 36.0f, 0.1f), 12.0f, R::semitones);
    addFloat (p, "droptime", "Drop Time", centre (2.0f, 200.0f, 30.0f), 25.0f, R::ms);
    addFloat (p, "decay", "Decay", centre (50.0f, 3000.0f, 500.0f), 147.0f, R::ms);
    addFloat (p, "drive", "Weight", linear (0.0f, 1.0f), 0.15f, R::percent);
    addFloat (p, "toplevel", "Top Level", linear (0.0f, 1.0f), 0.25f, R::percent);
    addFloat (p, "bodylevel", "Sound Level", stepped (-24.0f, 6.0f, 0.1f), 0.0f, R::signedDb);
    makeBool (p, "bodymute", false);
    // On by default, as in the first factory preset, where topmute is 1.
    makeBool (p, "topmute", true);
    makeBool (p, "tight", false);
    addFloat (p, "attack", "Attack", centre (0.0f, 300.0f, 30.0f), 0.0f, R::quickOrMs);
    addFloat (p, "sustain", "Sustain", linear (0.0f, 1.0f), 0.0f, R::offOrPercent);
    addFloat (p, "release", "Release", centre (5.0f, 2000.0f, 150.0f), 80.0f, R::ms);
    addFloat (p, "toptone", "Top Tone", centre (100.0f, 3000.0f, 500.0f), 350.0f, R::hz);
    addFloat (p, "topdecay", "Top Decay", centre (2.0f, 100.0f, 20.0f), 15.0f, R::ms);
    addFloat (p, "topnoise", "Top Noise", linear (0.0f, 1.0f), 0.25f, R::percent);
    addFloat (p, "round", "Round", linear (0.0f, 1.0f), 0.5f, R::percent);
    addFloat (p, "flat", "Flat", linear (0.0f, 1.0f), 0.5f, R::percent);
    addFloat (p, "sub", "Sub", linear (0.0f, 1.0f), 0.0f, R::offOrPercent);
    addFloat (p, "glide", "Glide", centre (0.0f, 500.0f, 80.0f), 60.0f, R::offOrMsGlide);
    addFloat (p, "velsens", "Velocity", linear (0.0f, 1.0f), 0.5f, R::percent);
    addFloat (p, "volume", "Volume", stepped (-60.0f, 6.0f, 0.1f), -3.0f, R::volume);
    addFloat (p, "compamt", "Comp Amount", linear (0.0f, 1.0f), 0.0f, R::percent);
    addFloat (p, "compatk", "Comp Attack", centre (2.0f, 50.0f, 8.0f), 3.0f, R::compAttack);
    addFloat (p, "comprel", "Comp Release", centre (20.0f, 1000.0f, 150.0f), 60.0f, R::ms);
    // The default is an index, not a ratio: 1 picks "4:1".
    addChoice (p, "compratio", "Comp Ratio", { "2:1", "4:1", "10:1" }, 1);
    addFloat (p, "lsfreq", "EQ Low Freq", centre (20.0f, 250.0f, 60.0f), 40.0f, R::hz);
    addFloat (p, "lsgain", "Low Shelf Gain", stepped (-24.0f, 6.0f, 0.1f), 0.0f, R::shelfDb);
    addFloat (p, "hsfreq", "EQ High Freq", centre (1000.0f, 16000.0f, 5000.0f), 6000.0f, R::hz);
    addFloat (p, "hsgain", "High Shelf Gain", stepped (-24.0f, 6.0f, 0.1f), 0.0f, R::shelfDb);
    addFloat (p, "clip", "Clip", linear (0.0f, 1.0f), 0.0f, R::clipDb);
    makeBool (p, "bypass", false);

    // The groups name their members by id, and each of the ids added above stands in exactly one
    // group. The order of the groups, and of the ids within them, is the one processorParamIds()
    // repeats. The layout is moved in, so p must not be used after this.
    return params::groupParameters (std::move (p), {
        { "main", "Kick", { "tune", "decay", "drive", "drop", "droptime", "toplevel", "bodylevel", "volume" } },
        { "shape", "Shape", { "model", "mode", "attack", "sustain", "release", "glide", "velsens", "tight" } },
        { "top", "Top And Sub", { "toptone", "topdecay", "topnoise", "topmute", "bodymute", "round", "flat", "sub" } },
        { "finish", "Finish", { "compamt", "compatk", "comprel", "compratio", "lsfreq", "lsgain", "hsfreq", "hsgain" } },
        { "power", "Power", { "clip", "bypass" } },
    });
}

// Follows the calls in createParameterLayout() one by one. In a list of bare values the position
// is the only key, so moving an id here would hand old values to the wrong parameters: the third
// value belongs to "tune".
const juce::StringArray& legacyParamIds()
{
    static const juce::StringArray ids {
        "model", "mode", "tune", "drop", "droptime", "decay", "drive", "toplevel", "bodylevel",
        "bodymute", "topmute", "tight", "attack", "sustain", "release", "toptone", "topdecay",
        "topnoise", "round", "flat", "sub", "glide", "velsens", "volume", "compamt", "compatk",
        "comprel", "compratio", "lsfreq", "lsgain", "hsfreq", "hsgain", "clip", "bypass"
    };
    return ids;
}

// Holds the same ids as legacyParamIds() in another order, so an index from one list must not be
// used in the other: "tune" is 0 here and 2 there. The rows follow the groups, eight ids in each
// of the first four and two in the last.
const juce::StringArray& processorParamIds()
{
    static const juce::StringArray ids {
        "tune", "decay", "drive", "drop", "droptime", "toplevel", "bodylevel", "volume",
        "model", "mode", "attack", "sustain", "release", "glide", "velsens", "tight",
        "toptone", "topdecay", "topnoise", "topmute", "bodymute", "round", "flat", "sub",
        "compamt", "compatk", "comprel", "compratio", "lsfreq", "lsgain", "hsfreq", "hsgain",
        "clip", "bypass"
    };
    return ids;
}
} // namespace qv::kick
