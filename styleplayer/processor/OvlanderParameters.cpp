/*
 * Defines the player's host parameters in one pass that yields both the parameter list and a
 * record of declared defaults. build makes that pass; createParameterLayout takes its list and
 * groups it for the host, declaredDefault keeps its record, and parameterIds reads the ids from a
 * list of its own. Starting values come from the first factory preset through presetDefault, so
 * the presets must be available before a layout can be built. The order of calls in build is the
 * order of the parameters.
 */
#include "styleplayer/processor/OvlanderParameters.h"

#include "chords/Vocabulary.h"
#include "framework/params/Parameters.h"
#include "framework/params/ValueTexts.h"
#include "styleplayer/processor/OvlanderPresets.h"

#include <map>

namespace qv::styleplayer
{
namespace
{
using Range = juce::NormalisableRange<float>;
using Text = std::function<juce::String (float)>;

// Builds the list in creation order and records every declared default as it goes.
struct Builder
{
    params::Layout list;
    // fixedSwitch writes nothing here, so its ids later read as 0 from declaredDefault. build adds
    // macroson by hand.
    std::map<juce::String, float> declared;

    // Values are in the range's own units, such as Hz or milliseconds, not normalised. def is
    // recorded as declared even when the first preset supplies a different starting value.
    void flt (const juce::String& id, const juce::String& name, Range range, float def, Text text)
    {
        declared[id] = def;
        params::addFloat (list, id, name, range, presetDefault (id, def), std::move (text));
    }
    void choice (const juce::String& id, const juce::String& name, const juce::StringArray& items, int def)
    {
        declared[id] = (float) def;
        // Presets hold a choice as a float index, so it is rounded and limited to the list: with
        // four items 2.6 becomes 3 and 7 also becomes 3. items must not be empty, or the upper
        // limit would be -1, below the lower one.
        const int index = juce::jlimit (0, items.size() - 1, juce::roundToInt (presetDefault (id, (float) def)));
        params::addChoice (list, id, name, items, index);
    }
    // The declared default is off whatever the preset says, so a switch the first preset turns on
    // starts on but is reset to off.
    void sw (const juce::String& id, const juce::String& name)
    {
        declared[id] = 0.0f;
        params::addBool (list, id, name, presetDefault (id, 0.0f) > 0.5f);
    }
    // Switches whose default is fixed here, whatever the first preset holds.
    void fixedSwitch (const juce::String& id, const juce::String& name, bool def) { params::addBool (list, id, name, def); }
};

const juce::StringArray& octaveChoices()
{
    // The octave shift is the index minus 2, so the default index 2 means no shift.
    static const juce::StringArray items { "-2", "-1", "0", "+1", "+2" };
    return items;
}

const juce::StringArray& transposeChoices()
{
    static const juce::StringArray items = []
    {
        juce::StringArray made;
        // The 25 entries sit at index t + 12: index 12 is 0 and index 19 is +7. Only positive
        // numbers need a sign added.
        for (int t = -12; t <= 12; ++t)
            made.add (t > 0 ? "+" + juce::String (t) : juce::String (t));
        return made;
    }();
    return items;
}

// A parameter added or removed here also needs numParameters in the header changed, as that is a
// plain constant. Inserting one in the middle shifts the position of all that follow.
Builder build (const VerbTypeLink& verbType)
{
    const Range unit (0.0f, 1.0f);
    const Range bipolar (-1.0f, 1.0f);
    const Range eqGain (-12.0f, 12.0f);
    const Range lowCut = params::rangeWithCentre (20.0f, 1000.0f, 150.0f);
    const Range highCut = params::rangeWithCentre (1000.0f, 20000.0f, 5000.0f);
    // The defaults of both curve parameters are indexes into this list, 0 for S Curve and 2 for
    // Quick, so new curves belong at the end.
    const juce::StringArray curves { "S Curve", "Straight", "Quick", "Late" };

    Builder b;
    // Choices are stored by index, so reordering a list changes what existing presets select.
    b.choice ("style", "Style", styleNames(), 0);
    b.choice ("filter", "Filter", { "Low Pass", "Low 24", "Band Pass", "High Pass" }, 0);
    b.choice ("front", "Front", { "Tine", "Breath", "Mallet", "Glass" }, 0);
    b.flt ("frontlvl", "Front Level", unit, 0.25f, percentOrOffText);
    b.flt ("frontlen", "Front Length", params::rangeWithCentre (0.25f, 4.0f, 1.0f), 1.0f, timesText);
    b.flt ("bright", "Bright", unit, 0.78f, percentText);
    b.flt ("bite", "Bite", unit, 0.05f, percentText);
    b.flt ("sweep", "Sweep", unit, 0.1f, percentText);
    b.flt ("colour", "Colour", unit, 0.45f, percentText);
    b.flt ("rate", "Rate", unit, 1.0f, sampleRateText);
    b.flt ("drive", "Drive", unit, 0.0f, percentOrOffText);
    b.flt ("width", "Width", unit, 0.5f, percentText);
    b.flt ("attack", "Attack", params::rangeWithCentre (1.5f, 2000.0f, 120.0f), 2.0f, envelopeTimeText);
    b.flt ("decay", "Decay", params::rangeWithCentre (50.0f, 8000.0f, 1200.0f), 3500.0f, envelopeTimeText);
    b.flt ("sustain", "Sustain", unit, 0.0f, percentText);
    b.flt ("release", "Release", params::rangeWithCentre (10.0f, 6000.0f, 600.0f), 450.0f, envelopeTimeText);
    b.flt ("vibrato", "Vibrato", unit, 0.0f, percentOrOffText);
    // The interval of 0.5 snaps the value to half semitones.
    b.flt ("scoop", "Scoop", Range (0.0f, 12.0f, 0.5f), 0.0f, semitoneText);
    b.choice ("scoopshape", "Scoop Curve", curves, 0);
    b.choice ("glideshape", "Glide Curve", curves, 2);
    b.flt ("glide", "Glide", params::rangeWithCentre (0.0f, 1000.0f, 150.0f), 0.0f, glideText);
    b.flt ("velsens", "Velocity", unit, 0.6f, percentText);

    // Style names and layer ids are matched by index, and styleCount must not exceed their number:
    // a StringArray returns an empty string past its end, which would become an empty id.
    const auto& styles = styleNames();
    for (int s = 0; s < styleCount; ++s)
        b.flt (layerIds()[s], styles[s] + " Layer", unit, 0.0f, percentOrOffText);
    // A second loop keeps all the layer levels together, ahead of their details. For lkeys it
    // makes lkeysoct, lkeyspan and lkeystone.
    for (int s = 0; s < styleCount; ++s)
    {
        const auto id = layerIds()[s];
        const auto name = styles[s] + " Layer";
        b.choice (id + "oct", name + " Octave", octaveChoices(), 2);
        b.flt (id + "pan", name + " Pan", bipolar, 0.0f, panText);
        b.flt (id + "tone", name + " Tone", bipolar, 0.0f, toneText);
    }

    b.choice ("octave", "Octave", octaveChoices(), 2);
    b.flt ("chorus", "Chorus", unit, 0.45f, percentOrOffText);
    b.flt ("space", "Space", unit, 0.25f, percentOrOffText);
    // The time shown for a size depends on the reverb type, so the text function keeps its own
    // copy of the link, which outlives this call.
    b.flt ("size", "Size", unit, 0.45f, [verbType] (float x) { return reverbTimeText (x, verbType); });
    b.flt ("echo", "Echo", unit, 0.0f, percentOrOffText);
    b.flt ("crackle", "Crackle", unit, 0.0f, percentOrOffText);
    b.flt ("echomix", "Echo Mix", unit, 0.5f, percentText);
    b.flt ("verbmix", "Verb Mix", unit, 0.5f, percentText);
    b.choice ("echoaux", "Echo Aux", { "Off", "On" }, 0);
    b.choice ("verbaux", "Verb Aux", { "Off", "On" }, 0);
    b.choice ("echotime", "Echo Time", { "1/16", "1/8", "1/8 D", "1/4", "1/4 D", "1/2" }, 2);
    b.choice ("echotype", "Echo Type", { "Ping Pong", "Stereo", "Tape" }, 0);
    // The range stops at 0.9 because repeats fed back at full level would not die away.
    b.flt ("echofb", "Echo Feedback", Range (0.0f, 0.9f), 0.42f, percentText);
    b.flt ("echolow", "Echo Low Cut", lowCut, 250.0f, lowCutText);
    b.flt ("echohigh", "Echo High Cut", highCut, 4500.0f, highCutText);
    b.choice ("verbtype", "Verb Type", { "Room", "Hall", "Plate", "Big 80s" }, 1);
    b.flt ("predelay", "Pre Delay", Range (0.0f, 100.0f), 18.0f, preDelayText);
    b.flt ("verblow", "Verb Low Cut", lowCut, 160.0f, lowCutText);
    b.flt ("verbhigh", "Verb High Cut", highCut, 20000.0f, highCutText);
    b.flt ("lowcut", "Low Cut", lowCut, 20.0f, lowCutText);
    b.flt ("eqlow", "Low", eqGain, 0.0f, gainText);
    b.flt ("eqmid", "Mid", eqGain, 0.0f, gainText);
    b.flt ("eqmidhz", "Mid Freq", params::rangeWithCentre (200.0f, 5000.0f, 1000.0f), 1000.0f, formatKhz);
    b.flt ("eqhigh", "High", eqGain, 0.0f, gainText);
    // This range goes far lower than the shared highCut, which ends at 1000 Hz. The stutter moves
    // depend on that: at 80 Hz it lies well below the 1000 Hz that lowcut can reach.
    b.flt ("highcut", "High Cut", params::rangeWithCentre (80.0f, 20000.0f, 2500.0f), 20000.0f, highCutText);

    b.choice ("chordmode", "Chords", { "Off", "One Chord", "Key Chords", "Stay In Key", "Progression" }, 0);
    // These names come from the shared chord vocabulary, so an entry inserted there would shift
    // what the default index 3 selects.
    b.choice ("chordtype", "Chord Type", chords::chordTypeNames(), 3);
    b.choice ("chordkey", "Key", { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" }, 0);
    b.choice ("chordscale", "Scale", chords::scaleNames(), 0);
    b.choice ("chordsize", "Chord Size", chords::chordSizeNames(), 1);
    // On for a new instance whatever the first preset holds, yet declaredDefault returns 0 for it
    // because no entry is recorded.
    b.fixedSwitch ("progsync", "Progression With DAW", true);
    b.fixedSwitch ("progonce", "Progression Once", false);
    b.choice ("progfeel", "Progression Feel", { "Hold", "Chops" }, 0);
    b.choice ("progbass", "Progression Bass", { "Off", "Root", "Low Root" }, 0);
    b.choice ("basssplit", "Bass Split", { "Off", "C0", "C1", "C2", "C3" }, 0);
    b.flt ("strum", "Strum", unit, 0.0f, strumText);
    b.flt ("humanize", "Humanize", unit, 0.0f, percentOrOffText);
    b.choice ("transpose", "Transpose", transposeChoices(), 12);

    // For the bypass switches 0 means the section runs, which is why the echo and reverb moves set
    // them to 0.
    b.sw ("modbypass", "Mod Bypass");
    b.sw ("fxbypass", "FX Bypass");
    b.sw ("echobypass", "Echo Bypass");
    b.sw ("verbbypass", "Verb Bypass");
    b.sw ("layersbypass", "Layers Bypass");
    b.sw ("mono", "Mono");
    b.choice ("modtype", "Mod Type", { "Tremolo", "Pan", "Phaser", "Tape" }, 0);
    b.flt ("modrate", "Mod Rate", params::rangeWithCentre (0.1f, 12.0f, 2.0f), 4.0f, rateHzText);
    b.flt ("moddepth", "Mod Depth", unit, 0.0f, percentOrOffText);
    b.flt ("volume", "Volume", Range (-60.0f, 6.0f, 0.1f), -3.0f, volumeText);
    b.fixedSwitch ("bypass", "Bypass", false);
    for (int n = 1; n <= 3; ++n)
        b.flt ("macro" + juce::String (n), "Macro " + juce::String (n), unit, 0.0f, percentText);
    // The macros switch is declared on; the first preset may still start it off.
    b.declared["macroson"] = 1.0f;
    // sw would overwrite the declared 1 with 0, so the switch is added this way and the first
    // preset's value is looked up by hand.
    b.fixedSwitch ("macroson", "Macros On", presetDefault ("macroson", 1.0f) > 0.5f);
    b.fixedSwitch ("mpe", "MPE", false);
    return b;
}

// Nine groups of eight ids cover 72 of the 108 parameters; the rest, among them the layer details
// and the bypass switches, are named in no row. The ids are plain text, so the compiler does not
// notice a misspelt one.
const std::vector<params::GroupDef>& groups()
{
    static const std::vector<params::GroupDef> defs {
        { "main", "Main", { "bright", "space", "colour", "bite", "sweep", "drive", "width", "volume" } },
        { "shape", "Shape", { "attack", "decay", "sustain", "release", "vibrato", "scoop", "glide", "chorus" } },
        { "sound", "Sound", { "style", "filter", "rate", "velsens", "front", "frontlvl", "frontlen", "crackle" } },
        { "chords", "Chords", { "chordmode", "chordtype", "chordkey", "chordscale", "chordsize", "strum", "humanize", "basssplit" } },
        { "echo", "Echo", { "echo", "echomix", "echotype", "echotime", "echofb", "echolow", "echohigh", "echoaux" } },
        { "room", "Room", { "size", "verbmix", "verbtype", "predelay", "verblow", "verbhigh", "verbaux", "octave" } },
        { "eq", "EQ And Mod", { "lowcut", "eqlow", "eqmid", "eqmidhz", "eqhigh", "highcut", "modtype", "modrate" } },
        { "macros", "Macros", { "macro1", "macro2", "macro3", "macroson", "moddepth", "transpose", "progsync", "progonce" } },
        { "layers", "Layers", { "lkeys", "lpad", "lbell", "lstrings", "lbrass", "lorgan", "llead", "lpluck" } },
    };
    return defs;
}
} // namespace

// The layer levels are listed, but their octave, pan and tone ids are not.
const std::vector<std::pair<juce::String, juce::String>>& shortNameTable()
{
    static const std::vector<std::pair<juce::String, juce::String>> table {
        { "frontlvl", "Front Lv" }, { "frontlen", "Front Ln" }, { "velsens", "Velocity" },
        { "scoopshape", "Scoop Cv" }, { "glideshape", "Glide Cv" }, { "lkeys", "Keys" },
        { "lpad", "Pad" }, { "lbell", "Bell" }, { "lstrings", "Strings" }, { "lbrass", "Brass" },
        { "lorgan", "Organ" }, { "llead", "Lead" }, { "lpluck", "Pluck" }, { "echomix", "Echo Mix" },
        { "verbmix", "Verb Mix" }, { "echoaux", "Echo Aux" }, { "verbaux", "Verb Aux" },
        { "echotime", "Echo Tm" }, { "echotype", "Echo Typ" }, { "echofb", "Echo Fb" },
        { "echolow", "Echo Lo" }, { "echohigh", "Echo Hi" }, { "verbtype", "Verb Typ" },
        { "predelay", "Pre Dly" }, { "verblow", "Verb Lo" }, { "verbhigh", "Verb Hi" },
        { "eqmidhz", "Mid Freq" }, { "chordmode", "Chords" }, { "chordtype", "Chord" },
        { "chordkey", "Key" }, { "chordscale", "Scale" }, { "chordsize", "Size" },
        { "basssplit", "Split" }, { "progsync", "Prog DAW" }, { "progonce", "Once" },
        { "progfeel", "Feel" }, { "progbass", "Prog Bass" }, { "modbypass", "Mod Off" },
        { "fxbypass", "FX Off" }, { "echobypass", "Echo Off" }, { "verbbypass", "Verb Off" },
        { "layersbypass", "Lyrs Off" }, { "modtype", "Mod Type" }, { "modrate", "Mod Rate" },
        { "moddepth", "Mod Dpth" }, { "macroson", "Macros" }, { "transpose", "Transp" },
    };
    return table;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (VerbTypeLink verbType)
{
    auto b = build (verbType);
    params::setShortNames (shortNameTable());
    // The list is moved out and the record of declared defaults dropped with b; declaredDefault
    // makes its own.
    return params::groupParameters (std::move (b.list), groups());
}

// The first call builds a whole layout, which reads the factory presets. Code that creates those
// presets must therefore not call this, or the two would call each other while still being built.
float declaredDefault (const juce::String& id)
{
    // The layout's own record, made once from a layout built for it alone.
    static const std::map<juce::String, float> table = build ({}).declared;
    const auto found = table.find (id);
    return found != table.end() ? found->second : 0.0f;
}

float presetDefault (const juce::String& id, float fallback)
{
    // front needs at least one factory preset; on an empty list it is undefined behaviour.
    return lastValueIn (factoryPresets().front().values, id, fallback);
}

const juce::StringArray& parameterIds()
{
    static const juce::StringArray ids = []
    {
        // The parameters made here serve only to read their ids and are destroyed when the lambda
        // returns. Going through build keeps this list in step with the real layout.
        auto b = build ({});
        juce::StringArray made;
        for (const auto& p : b.list)
            made.add (p->getParameterID());
        return made;
    }();
    return ids;
}

// Ids are derived from the style names, Keys giving lkeys, so renaming a style also renames its
// four layer parameters. The groups and the short names spell these ids out and would have to
// follow.
const juce::StringArray& layerIds()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray made;
        for (const auto& name : styleNames())
            made.add ("l" + name.toLowerCase());
        return made;
    }();
    return ids;
}
} // namespace qv::styleplayer
