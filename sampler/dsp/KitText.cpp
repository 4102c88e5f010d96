/*
 * Turns a list of zones into a tree of elements and back, and such a tree into one line of XML.
 * Writing runs from writeZones through zoneElement to the put overloads, reading from readZones
 * through zoneFrom to the get overloads. Both directions share the names below, and a field left
 * out on writing comes back as a fresh Zone holds it. After each element readZones applies the
 * range rules, shares samples already held and clears repeated ids.
 */
#include "sampler/dsp/KitText.h"

#include "sampler/dsp/ZoneList.h"

#include <array>
#include <cmath>
#include <set>

namespace qv::sampler::kits
{
namespace
{
const juce::Identifier zoneType ("ZONE");

// Every name a sound's element can hold, made once: an Identifier made from text is a look-up in
// JUCE's string pool, and a kit of 512 sounds is written and read whole on every save, restore
// and undo step.
namespace names
{
const juce::Identifier bars ("bars"), bpm ("bpm"), cents ("cents"), choke ("choke"), chop ("chop"),
    chopv ("chopv"), cuts ("cuts"), echosend ("echosend"), end ("end"), fin ("fin"), fout ("fout"),
    frz ("frz"), frzat ("frzat"), gain ("gain"), grain ("grain"), hi ("hi"), id ("id"), label ("label"),
    le ("le"), lo ("lo"), loop ("loop"), ls ("ls"), mode ("mode"), out ("out"), pan ("pan"),
    parent ("parent"), path ("path"), ratio ("ratio"), rel ("rel"), rev ("rev"), roomsend ("roomsend"),
    root ("root"), rr ("rr"), slice ("slice"), source ("source"), start ("start"), sync ("sync"),
    syncbars ("syncbars"), touchv ("touchv"), trig ("trig"), tune ("tune"), vhi ("vhi"), vlo ("vlo"),
    warp ("warp"), xf ("xf");
} // namespace names

// The table is filled on the first call and kept. bitOf picks the slot both when filling and when
// reading, so its values must stay below numOwnSettings.
const juce::Identifier& ownName (OwnSetting setting)
{
    static const auto made = []
    {
        std::array<juce::Identifier, numOwnSettings> list;
        for (const auto s : allOwnSettings)
            list[(size_t) bitOf (s)] = juce::Identifier (juce::String ("own_") + ownSettingName (s));
        return list;
    }();
    return made[(size_t) bitOf (setting)];
}

// The argument's type picks the overload. A bare string literal would land in the bool one, since
// pointer to bool is a built-in conversion, so text has to arrive as a juce::String.
void put (juce::ValueTree& e, const juce::Identifier& name, int value) { e.setProperty (name, value, nullptr); }
void put (juce::ValueTree& e, const juce::Identifier& name, float value) { e.setProperty (name, (double) value, nullptr); }
void put (juce::ValueTree& e, const juce::Identifier& name, bool value) { e.setProperty (name, value ? 1 : 0, nullptr); }
void put (juce::ValueTree& e, const juce::Identifier& name, const juce::String& value) { e.setProperty (name, value, nullptr); }

// An absent attribute leaves v alone, so what the caller passes in is the default. Numbers are
// read through text in the overloads below because a tree parsed from XML holds strings where put
// stored numbers.
void get (const juce::ValueTree& e, const juce::Identifier& name, juce::String& v)
{
    if (e.hasProperty (name))
        v = e[name].toString();
}

void get (const juce::ValueTree& e, const juce::Identifier& name, bool& v)
{
    // A leading number other than 0 counts as true: "1" is true, while the word "true" reads as 0
    // and so is false.
    if (e.hasProperty (name))
        v = e[name].toString().getIntValue() != 0;
}

void get (const juce::ValueTree& e, const juce::Identifier& name, int32_t& v)
{
    if (e.hasProperty (name))
        v = (int32_t) e[name].toString().getIntValue();
}

void get (const juce::ValueTree& e, const juce::Identifier& name, float& v)
{
    if (! e.hasProperty (name))
        return;
    // A number that is not finite would pass every later clamp as it is: the default stays.
    const auto value = (float) e[name].toString().getDoubleValue();
    if (std::isfinite (value))
        v = value;
}

/** The numbers of a space-separated text; a word that is no number is skipped. */
std::vector<float> numbersFrom (const juce::String& text)
{
    std::vector<float> values;
    for (const auto& part : juce::StringArray::fromTokens (text, " ", ""))
    {
        const float v = part.getFloatValue();
        // A word such as "x" or "-" would parse as 0 and add a false entry, hence the tests on its
        // characters. "1e99" passes those but is infinite as a float and is dropped.
        if (part.containsOnly ("0123456789.-+eE") && part.containsAnyOf ("0123456789") && std::isfinite (v))
            values.push_back (v);
    }
    return values;
}

// The order of the puts is the order of the attributes, so swapping two changes the text of an
// unchanged kit. A value that a condition below leaves out must equal the default in Zone, or the
// field changes over a save and load.
juce::ValueTree zoneElement (const Zone& z)
{
    juce::ValueTree e (zoneType);
    put (e, names::id, (int) z.id);
    put (e, names::path, z.path);
    put (e, names::lo, (int) z.keyLow);
    put (e, names::hi, (int) z.keyHigh);
    put (e, names::root, (int) z.root);
    put (e, names::vlo, (int) z.velocityLow);
    put (e, names::vhi, (int) z.velocityHigh);
    put (e, names::start, z.start);
    put (e, names::end, z.end);
    put (e, names::fin, z.fadeIn);
    put (e, names::fout, z.fadeOut);
    put (e, names::loop, z.loop);
    put (e, names::ls, z.loopStart);
    put (e, names::le, z.loopEnd);
    put (e, names::xf, z.loopCrossfade);
    put (e, names::rev, z.reversed);
    put (e, names::frz, z.freeze);
    put (e, names::frzat, z.freezeAt);
    put (e, names::grain, z.freezeGrain);
    put (e, names::tune, z.tune);
    put (e, names::cents, z.cents);
    put (e, names::gain, z.gain);
    put (e, names::pan, z.pan);
    put (e, names::trig, codeOf (z.trigger));
    put (e, names::choke, (int) z.choke);
    put (e, names::mode, codeOf (z.mode));
    if (z.outputBus > 0)
        put (e, names::out, (int) z.outputBus);
    if (z.parent > 0)
        put (e, names::parent, (int) z.parent);
    // The bars go only with a tempo: a zone with bpm 0 and bars 2 writes neither and reads back
    // with the default bars.
    if (z.bpm > 0.0f)
    {
        put (e, names::bpm, z.bpm);
        put (e, names::bars, z.bars);
    }
    if (z.sync != TempoSync::followKit)
        put (e, names::sync, codeOf (z.sync));
    if (z.syncBars != 0.0f)
        put (e, names::syncbars, z.syncBars);
    if (z.ratio != 1.0f)
        put (e, names::ratio, z.ratio);
    if (z.warp != Warp::smooth)
        put (e, names::warp, codeOf (z.warp));
    if (z.slice > 0)
        put (e, names::slice, (int) z.slice);
    if (z.source)
        put (e, names::source, 1);
    if (z.label.isNotEmpty())
        put (e, names::label, z.label);
    if (z.roundRobin != 0)
        put (e, names::rr, (int) z.roundRobin);
    if (z.onRelease)
        put (e, names::rel, 1);
    // Written for every zone, as zoneFrom takes its absence for an old element: without it, a
    // sound lacking an own touch would come back with one of 0.
    put (e, names::touchv, 1);
    // Being own is what counts, not the number: an own value of 0 is written too, or it would read
    // back as not own.
    for (const auto s : allOwnSettings)
        if (z.isOwn (s))
            put (e, ownName (s), z.ownValue (s));
    if (z.echoSend != 1.0f)
        put (e, names::echosend, z.echoSend);
    if (z.roomSend != 1.0f)
        put (e, names::roomsend, z.roomSend);
    // Five words in the order zoneFrom takes them apart, for example "1 2 16 36 0.500". The
    // sensitivity keeps three decimals, so 0.12345 comes back as 0.123.
    put (e, names::chop, juce::String (codeOf (z.chopBy)) + " " + juce::String (codeOf (z.chopStep)) + " " + juce::String (z.chopCount) + " "
                        + juce::String (z.chopKey) + " " + juce::String (z.chopSensitivity, 3));
    put (e, names::chopv, 2);
    if (! z.cuts.empty())
    {
        juce::StringArray cuts;
        for (auto c : z.cuts)
            cuts.add (juce::String (c, 6));
        put (e, names::cuts, cuts.joinIntoString (" "));
    }
    return e;
}

Zone zoneFrom (const juce::ValueTree& e)
{
    Zone z;
    get (e, names::id, z.id);
    get (e, names::path, z.path);
    get (e, names::lo, z.keyLow);
    get (e, names::hi, z.keyHigh);
    get (e, names::root, z.root);
    get (e, names::vlo, z.velocityLow);
    get (e, names::vhi, z.velocityHigh);
    get (e, names::start, z.start);
    get (e, names::end, z.end);
    get (e, names::fin, z.fadeIn);
    get (e, names::fout, z.fadeOut);
    get (e, names::loop, z.loop);
    get (e, names::ls, z.loopStart);
    get (e, names::le, z.loopEnd);
    get (e, names::xf, z.loopCrossfade);
    get (e, names::rev, z.reversed);
    get (e, names::frz, z.freeze);
    get (e, names::frzat, z.freezeAt);
    get (e, names::grain, z.freezeGrain);
    get (e, names::tune, z.tune);
    get (e, names::cents, z.cents);
    get (e, names::gain, z.gain);
    get (e, names::pan, z.pan);
    // Preset with the default's code, as for the other enums below, so that an absent attribute
    // leaves that code to be converted.
    int32_t code = codeOf (z.trigger);
    get (e, names::trig, code);
    // Older kits wrote 0 for what plays until the key comes up; a damaged kit's trigger below
    // that reads the same, since the range's floor would be written as 0 and read back as 2.
    z.trigger = code <= 0 ? Trigger::untilLetGo : triggerFromCode (code);
    get (e, names::choke, z.choke);
    code = codeOf (z.mode);
    get (e, names::mode, code);
    z.mode = ownModeFromCode (code);
    get (e, names::out, z.outputBus);
    z.outputBus = juce::jlimit (0, 15, (int) z.outputBus);
    get (e, names::parent, z.parent);
    get (e, names::bpm, z.bpm);
    get (e, names::bars, z.bars);
    // The codes as read, in range or not: the kit's edit rules clamp them.
    code = codeOf (z.sync);
    get (e, names::sync, code);
    z.sync = (TempoSync) code;
    get (e, names::syncbars, z.syncBars);
    get (e, names::ratio, z.ratio);
    code = codeOf (z.warp);
    get (e, names::warp, code);
    z.warp = (Warp) code;
    get (e, names::slice, z.slice);
    get (e, names::source, z.source);
    get (e, names::label, z.label);
    get (e, names::rr, z.roundRobin);
    get (e, names::rel, z.onRelease);
    for (const auto s : allOwnSettings)
    {
        // Stays 0 when the attribute's number is not finite, and the setting still becomes own.
        // setOwn is kept to attributes that are there, or every setting would turn own.
        float value = 0.0f;
        const auto& name = ownName (s);
        if (e.hasProperty (name))
        {
            get (e, name, value);
            z.setOwn (s, value);
        }
    }
    // Has to follow the loop, which may have read an own touch: that value then stands even
    // without the version mark.
    if (! e.hasProperty (names::touchv) && ! z.isOwn (OwnSetting::touch))
        z.setOwn (OwnSetting::touch, 0.0f);
    get (e, names::echosend, z.echoSend);
    get (e, names::roomsend, z.roomSend);

    // Fetched before the chop is settled, because the test for the old default asks whether there
    // are cuts. It also relies on z.source having been read above.
    const auto cutsText = e[names::cuts].toString();
    const auto chop = juce::StringArray::fromTokens (e[names::chop].toString(), " ", "");
    // All five words or none: a text of four or six leaves every chop field at its default.
    if (e.hasProperty (names::chop) && chop.size() == 5)
    {
        z.chopBy = (ChopBy) chop[0].getIntValue();
        z.chopStep = (ChopStep) chop[1].getIntValue();
        z.chopCount = chop[2].getIntValue();
        z.chopKey = chop[3].getIntValue();
        const auto sense = chop[4].getFloatValue();
        z.chopSensitivity = std::isfinite (sense) ? sense : 0.5f;
        // Before the chop's meaning changed, "beat steps of 1/16" was merely the untouched default.
        if (! e.hasProperty (names::chopv) && z.chopBy == ChopBy::beatSteps && z.chopStep == ChopStep::sixteenth && z.chopCount == 16
            && std::abs (z.chopSensitivity - 0.5f) <= 0.001f && cutsText.isEmpty() && ! z.source)
            z.chopBy = ChopBy::hits;
    }
    z.cuts = numbersFrom (cutsText);
    return z;
}
} // namespace

juce::ValueTree writeZones (const std::vector<Zone>& zones)
{
    juce::ValueTree kit ("KIT");
    for (const auto& zone : zones)
        if (! zone.preview)
            kit.appendChild (zoneElement (zone), nullptr);
    return kit;
}

std::vector<Zone> readZones (const juce::ValueTree& kit, const std::vector<Zone>* current)
{
    std::vector<Zone> zones;
    std::set<int32_t> ids;
    for (const auto& element : kit)
    {
        // Counts the zones kept, so children of another type do not use up the limit.
        if ((int) zones.size() >= maxZones)
            break;
        if (! element.hasType (zoneType))
            continue;
        auto zone = zoneFrom (element);
        // Values no edit could make (a key of 300, an end before the start) are what a damaged
        // kit holds: brought into range here, so the voices never meet them.
        clampZone (zone);
        // The first zone with the same path that holds a sample wins; one without a sample is
        // passed over and the search goes on.
        if (current != nullptr)
            for (const auto& other : *current)
                if (other.path == zone.path && other.sample != nullptr)
                {
                    zone.sample = other.sample;
                    break;
                }
        // insert tells whether the id was new: ids 4, 4, 7 become 4, 0, 7, the first keeping its
        // number. Ids of 0 or less are not tracked, so several zones may hold 0.
        if (zone.id > 0 && ! ids.insert (zone.id).second)
            zone.id = 0;
        zones.push_back (std::move (zone));
    }
    return zones;
}

juce::String asText (const std::vector<Zone>& zones) { return asText (writeZones (zones)); }

// Attributes come out in the order they were set, so two texts can be compared only when their
// trees were filled in the same order.
juce::String asText (const juce::ValueTree& kit)
{
    return kit.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace qv::sampler::kits
