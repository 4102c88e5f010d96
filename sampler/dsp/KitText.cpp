#include "sampler/dsp/KitText.h"

#include "sampler/dsp/ZoneList.h"

#include <cmath>
#include <set>

namespace qv::sampler::kits
{
namespace
{
const juce::Identifier zoneType ("ZONE");

void put (juce::ValueTree& e, const char* name, int value) { e.setProperty (name, value, nullptr); }
void put (juce::ValueTree& e, const char* name, float value) { e.setProperty (name, (double) value, nullptr); }
void put (juce::ValueTree& e, const char* name, bool value) { e.setProperty (name, value ? 1 : 0, nullptr); }
void put (juce::ValueTree& e, const char* name, const juce::String& value) { e.setProperty (name, value, nullptr); }

void get (const juce::ValueTree& e, const char* name, juce::String& v)
{
    if (e.hasProperty (name))
        v = e[name].toString();
}

void get (const juce::ValueTree& e, const char* name, bool& v)
{
    if (e.hasProperty (name))
        v = e[name].toString().getIntValue() != 0;
}

void get (const juce::ValueTree& e, const char* name, int32_t& v)
{
    if (e.hasProperty (name))
        v = (int32_t) e[name].toString().getIntValue();
}

void get (const juce::ValueTree& e, const char* name, float& v)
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
        if (part.containsOnly ("0123456789.-+eE") && part.containsAnyOf ("0123456789") && std::isfinite (v))
            values.push_back (v);
    }
    return values;
}

juce::ValueTree zoneElement (const Zone& z)
{
    juce::ValueTree e (zoneType);
    put (e, "id", (int) z.id);
    put (e, "path", z.path);
    put (e, "lo", (int) z.lo);
    put (e, "hi", (int) z.hi);
    put (e, "root", (int) z.root);
    put (e, "vlo", (int) z.vlo);
    put (e, "vhi", (int) z.vhi);
    put (e, "start", z.start);
    put (e, "end", z.end);
    put (e, "fin", z.fin);
    put (e, "fout", z.fout);
    put (e, "loop", z.loop);
    put (e, "ls", z.ls);
    put (e, "le", z.le);
    put (e, "xf", z.xf);
    put (e, "rev", z.rev);
    put (e, "frz", z.frz);
    put (e, "frzat", z.frzat);
    put (e, "grain", z.grain);
    put (e, "tune", z.tune);
    put (e, "cents", z.cents);
    put (e, "gain", z.gain);
    put (e, "pan", z.pan);
    put (e, "trig", (int) z.trig);
    put (e, "choke", (int) z.choke);
    put (e, "mode", (int) z.mode);
    if (z.out > 0)
        put (e, "out", (int) z.out);
    if (z.parent > 0)
        put (e, "parent", (int) z.parent);
    if (z.bpm > 0.0f)
    {
        put (e, "bpm", z.bpm);
        put (e, "bars", z.bars);
    }
    if (z.sync != 0)
        put (e, "sync", (int) z.sync);
    if (z.syncbars != 0.0f)
        put (e, "syncbars", z.syncbars);
    if (z.ratio != 1.0f)
        put (e, "ratio", z.ratio);
    if (z.warp != 0)
        put (e, "warp", (int) z.warp);
    if (z.slice > 0)
        put (e, "slice", (int) z.slice);
    if (z.source)
        put (e, "source", 1);
    if (z.label.isNotEmpty())
        put (e, "label", z.label);
    if (z.rr != 0)
        put (e, "rr", (int) z.rr);
    if (z.rel)
        put (e, "rel", 1);
    put (e, "touchv", 1);
    for (int i = 0; i < numOwnValues; ++i)
        if (z.isOwn (i))
            put (e, (juce::String ("own_") + ownValueNames()[(size_t) i]).toRawUTF8(), z.ownValues[(size_t) i]);
    if (z.echosend != 1.0f)
        put (e, "echosend", z.echosend);
    if (z.roomsend != 1.0f)
        put (e, "roomsend", z.roomsend);
    put (e, "chop", juce::String (z.chopBy) + " " + juce::String (z.chopStep) + " " + juce::String (z.chopCount) + " "
                        + juce::String (z.chopKey) + " " + juce::String (z.chopSense, 3));
    put (e, "chopv", 2);
    if (! z.cuts.empty())
    {
        juce::StringArray cuts;
        for (auto c : z.cuts)
            cuts.add (juce::String (c, 6));
        put (e, "cuts", cuts.joinIntoString (" "));
    }
    return e;
}

Zone zoneFrom (const juce::ValueTree& e)
{
    Zone z;
    get (e, "id", z.id);
    get (e, "path", z.path);
    get (e, "lo", z.lo);
    get (e, "hi", z.hi);
    get (e, "root", z.root);
    get (e, "vlo", z.vlo);
    get (e, "vhi", z.vhi);
    get (e, "start", z.start);
    get (e, "end", z.end);
    get (e, "fin", z.fin);
    get (e, "fout", z.fout);
    get (e, "loop", z.loop);
    get (e, "ls", z.ls);
    get (e, "le", z.le);
    get (e, "xf", z.xf);
    get (e, "rev", z.rev);
    get (e, "frz", z.frz);
    get (e, "frzat", z.frzat);
    get (e, "grain", z.grain);
    get (e, "tune", z.tune);
    get (e, "cents", z.cents);
    get (e, "gain", z.gain);
    get (e, "pan", z.pan);
    get (e, "trig", z.trig);
    if (z.trig == 0)
        z.trig = 2; // older kits wrote 0 for what plays until the key comes up
    get (e, "choke", z.choke);
    get (e, "mode", z.mode);
    get (e, "out", z.out);
    z.out = juce::jlimit (0, 15, (int) z.out);
    get (e, "parent", z.parent);
    get (e, "bpm", z.bpm);
    get (e, "bars", z.bars);
    get (e, "sync", z.sync);
    get (e, "syncbars", z.syncbars);
    get (e, "ratio", z.ratio);
    get (e, "warp", z.warp);
    get (e, "slice", z.slice);
    get (e, "source", z.source);
    get (e, "label", z.label);
    get (e, "rr", z.rr);
    get (e, "rel", z.rel);
    for (int i = 0; i < numOwnValues; ++i)
    {
        float value = 0.0f;
        const auto name = juce::String ("own_") + ownValueNames()[(size_t) i];
        if (e.hasProperty (name))
        {
            get (e, name.toRawUTF8(), value);
            z.setOwn (i, value);
        }
    }
    constexpr int touchSlot = 10;
    if (! e.hasProperty ("touchv") && ! z.isOwn (touchSlot))
        z.setOwn (touchSlot, 0.0f);
    get (e, "echosend", z.echosend);
    get (e, "roomsend", z.roomsend);

    const auto cutsText = e["cuts"].toString();
    const auto chop = juce::StringArray::fromTokens (e["chop"].toString(), " ", "");
    if (e.hasProperty ("chop") && chop.size() == 5)
    {
        z.chopBy = chop[0].getIntValue();
        z.chopStep = chop[1].getIntValue();
        z.chopCount = chop[2].getIntValue();
        z.chopKey = chop[3].getIntValue();
        const auto sense = chop[4].getFloatValue();
        z.chopSense = std::isfinite (sense) ? sense : 0.5f;
        // Before the chop's meaning changed, "beat steps of 1/16" was merely the untouched default.
        if (! e.hasProperty ("chopv") && z.chopBy == 0 && z.chopStep == 2 && z.chopCount == 16
            && std::abs (z.chopSense - 0.5f) <= 0.001f && cutsText.isEmpty() && ! z.source)
            z.chopBy = 2;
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
        if ((int) zones.size() >= maxZones)
            break;
        if (! element.hasType (zoneType))
            continue;
        auto zone = zoneFrom (element);
        // Values no edit could make (a key of 300, an end before the start) are what a damaged
        // kit holds: brought into range here, so the voices never meet them.
        clampZone (zone);
        if (current != nullptr)
            for (const auto& other : *current)
                if (other.path == zone.path && other.sample != nullptr)
                {
                    zone.sample = other.sample;
                    break;
                }
        if (zone.id > 0 && ! ids.insert (zone.id).second)
            zone.id = 0;
        zones.push_back (std::move (zone));
    }
    return zones;
}

juce::String asText (const std::vector<Zone>& zones) { return asText (writeZones (zones)); }

juce::String asText (const juce::ValueTree& kit)
{
    return kit.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace qv::sampler::kits
