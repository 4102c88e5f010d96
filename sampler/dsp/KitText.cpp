#include "sampler/dsp/KitText.h"

#include "sampler/dsp/ZoneList.h"

#include <cmath>
#include <set>

namespace qv::sampler::kits
{
namespace
{
const juce::Identifier zoneType ("ZONE");

// The stored fields, each once, so that writing and reading cannot drift apart.
template <typename Visit>
void eachStoredField (Zone& z, Visit&& visit)
{
    visit ("id", z.id);
    visit ("path", z.path);
    visit ("lo", z.lo);
    visit ("hi", z.hi);
    visit ("root", z.root);
    visit ("vlo", z.vlo);
    visit ("vhi", z.vhi);
    visit ("start", z.start);
    visit ("end", z.end);
    visit ("fin", z.fin);
    visit ("fout", z.fout);
    visit ("loop", z.loop);
    visit ("ls", z.ls);
    visit ("le", z.le);
    visit ("xf", z.xf);
    visit ("rev", z.rev);
    visit ("frz", z.frz);
    visit ("frzat", z.frzat);
    visit ("grain", z.grain);
    visit ("tune", z.tune);
    visit ("cents", z.cents);
    visit ("gain", z.gain);
    visit ("pan", z.pan);
    visit ("echosend", z.echosend);
    visit ("roomsend", z.roomsend);
    visit ("trig", z.trig);
    visit ("choke", z.choke);
    visit ("mode", z.mode);
    visit ("source", z.source);
    visit ("rr", z.rr);
    visit ("rel", z.rel);
    visit ("label", z.label);
    visit ("out", z.out);
    visit ("parent", z.parent);
    visit ("bpm", z.bpm);
    visit ("bars", z.bars);
    visit ("sync", z.sync);
    visit ("syncbars", z.syncbars);
    visit ("ratio", z.ratio);
    visit ("warp", z.warp);
    visit ("slice", z.slice);
}

struct Writer
{
    juce::ValueTree& tree;
    void operator() (const char* name, const juce::String& v) { tree.setProperty (name, v, nullptr); }
    void operator() (const char* name, bool v) { tree.setProperty (name, v ? 1 : 0, nullptr); }
    void operator() (const char* name, int32_t v) { tree.setProperty (name, (int) v, nullptr); }
    void operator() (const char* name, float v) { tree.setProperty (name, (double) v, nullptr); }
};

struct Reader
{
    const juce::ValueTree& tree;
    void operator() (const char* name, juce::String& v)
    {
        if (tree.hasProperty (name))
            v = tree[name].toString();
    }
    void operator() (const char* name, bool& v)
    {
        if (tree.hasProperty (name))
            v = (int) tree[name] != 0;
    }
    void operator() (const char* name, int32_t& v)
    {
        if (tree.hasProperty (name))
            v = (int32_t) (int) tree[name];
    }
    void operator() (const char* name, float& v)
    {
        if (tree.hasProperty (name))
        {
            const auto value = (float) (double) tree[name];
            if (std::isfinite (value))
                v = value;
        }
    }
};

juce::String numbersText (const std::vector<float>& values)
{
    juce::StringArray parts;
    for (auto v : values)
        parts.add (juce::String (v));
    return parts.joinIntoString (" ");
}

std::vector<float> numbersFrom (const juce::String& text)
{
    std::vector<float> values;
    for (const auto& part : juce::StringArray::fromTokens (text, " ", ""))
    {
        // A word that is no number is skipped, not read as 0.
        const float v = part.getFloatValue();
        if (part.containsOnly ("0123456789.-+eE") && part.containsAnyOf ("0123456789") && std::isfinite (v))
            values.push_back (v);
    }
    return values;
}
} // namespace

juce::ValueTree writeZones (const std::vector<Zone>& zones)
{
    juce::ValueTree kit ("KIT");
    for (auto zone : zones)
    {
        juce::ValueTree element (zoneType);
        eachStoredField (zone, Writer { element });
        element.setProperty ("chop",
                             numbersText ({ (float) zone.chopBy, (float) zone.chopStep, (float) zone.chopCount,
                                            (float) zone.chopKey, zone.chopSense }),
                             nullptr);
        if (! zone.cuts.empty())
            element.setProperty ("cuts", numbersText (zone.cuts), nullptr);
        for (int i = 0; i < numOwnValues; ++i)
            if (zone.isOwn (i))
                element.setProperty (juce::String ("own_") + ownValueNames()[(size_t) i], (double) zone.ownValues[(size_t) i],
                                     nullptr);
        kit.appendChild (element, nullptr);
    }
    return kit;
}

std::vector<Zone> readZones (const juce::ValueTree& kit)
{
    std::vector<Zone> zones;
    std::set<int32_t> ids;
    for (const auto& element : kit)
    {
        if (! element.hasType (zoneType))
            continue;
        Zone zone;
        eachStoredField (zone, Reader { element });
        const auto chop = numbersFrom (element["chop"].toString());
        if (chop.size() == 5)
        {
            zone.chopBy = (int32_t) chop[0];
            zone.chopStep = (int32_t) chop[1];
            zone.chopCount = (int32_t) chop[2];
            zone.chopKey = (int32_t) chop[3];
            zone.chopSense = chop[4];
        }
        zone.cuts = numbersFrom (element["cuts"].toString());
        for (int i = 0; i < numOwnValues; ++i)
        {
            const auto name = juce::String ("own_") + ownValueNames()[(size_t) i];
            const auto value = (float) (double) element[juce::Identifier (name)];
            if (element.hasProperty (name) && std::isfinite (value))
                zone.setOwn (i, value);
        }
        zone.out = juce::jlimit (0, 15, (int) zone.out);
        clampZone (zone);
        if (zone.id > 0 && ! ids.insert (zone.id).second)
            zone.id = 0;
        zones.push_back (std::move (zone));
        if ((int) zones.size() >= maxZones)
            break;
    }
    return zones;
}

juce::String asText (const std::vector<Zone>& zones) { return writeZones (zones).toXmlString(); }
} // namespace qv::sampler::kits
