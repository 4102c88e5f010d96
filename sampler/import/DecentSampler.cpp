#include "sampler/import/DecentSampler.h"

#include "framework/xml/SafeXml.h"
#include "sampler/import/Source.h"
#include "sampler/import/Values.h"

#include <set>

namespace qv::sampler::importer
{
namespace
{
const std::set<juce::String>& knownAttributes()
{
    static const std::set<juce::String> names {
        "path", "rootNote", "loNote", "hiNote", "loVel", "hiVel", "seqPosition", "seqMode", "seqLength", "trigger",
        "loopStart", "loopEnd", "loopEnabled", "volume", "tuning", "attack", "decay", "sustain", "release", "pan",
        "start", "end", "name", "tags", "enabled", "silencedByTags", "silencingMode", "ampVelTrack",
    };
    return names;
}

/** A sample's attributes as it inherits them: its own, then its group's, then those of "groups". */
struct Inherited
{
    const juce::XmlElement* levels[3];

    /** The first element's value that has the attribute; null when none has it. */
    const juce::String* find (const char* name) const
    {
        for (const auto* e : levels)
            if (e != nullptr && e->hasAttribute (name))
                return &e->getStringAttribute (name);
        return nullptr;
    }
    juce::String text (const char* name) const
    {
        const auto* found = find (name);
        return found != nullptr ? *found : juce::String();
    }
    bool given (const char* name) const { return text (name).isNotEmpty(); }
    int integer (const char* name) const { return leadingInteger (text (name)); }
    double decimal (const char* name) const { return decimalOf (text (name)); }
};

/** "-6dB" as -6, a plain text as a linear gain; within -60..24. */
float volumeOf (const juce::String& text)
{
    double db = 0.0;
    if (text.containsIgnoreCase ("db"))
        db = decimalOf (text.substring (0, text.indexOfAnyOf ("dD")));
    else
        db = gainToDb (decimalOf (text), -60.0);
    return (float) juce::jlimit (-60.0, 24.0, db);
}

int tagNumber (std::map<juce::String, int>& tags, const juce::String& text)
{
    const auto it = tags.find (text);
    if (it != tags.end())
        return it->second;
    const int number = (int) tags.size() + 1;
    tags.emplace (text, number);
    return number;
}

/** Whether a controller range the sample asks for (loCCN and hiCCN, on it or inherited) leaves
    out the controller's value at the start: the preset sets none, so every controller starts at
    0. An end the format reads as off (-1, or not given) does not narrow the range. */
bool heldOffByController (const Inherited& in)
{
    std::set<int> controllers;
    for (const auto* e : in.levels)
        if (e != nullptr)
            for (int i = 0; i < e->getNumAttributes(); ++i)
                for (const char* prefix : { "loCC", "hiCC" })
                    if (const auto digits = controllerDigits (e->getAttributeName (i), prefix); digits.isNotEmpty())
                        controllers.insert (digits.getIntValue());
    constexpr double start = 0.0;
    for (const int cc : controllers)
    {
        const auto* lo = in.find (("loCC" + juce::String (cc)).toRawUTF8());
        const auto* hi = in.find (("hiCC" + juce::String (cc)).toRawUTF8());
        const auto low = lo != nullptr && lo->isNotEmpty() ? decimalOf (*lo) : -1.0;
        const auto high = hi != nullptr && hi->isNotEmpty() ? decimalOf (*hi) : -1.0;
        if ((low >= 0.0 && start < low) || (high >= 0.0 && start > high))
            return true;
    }
    return false;
}

void readRegion (const Inherited& in, std::map<juce::String, int>& tags, ImportedRegion& r)
{
    r.root = in.given ("rootNote") ? juce::jlimit (0, 127, in.integer ("rootNote")) : 60;
    setKeys (r, in.given ("loNote") ? in.integer ("loNote") : r.root, in.given ("hiNote") ? in.integer ("hiNote") : r.root);
    setVelocities (r, in.given ("loVel") ? in.integer ("loVel") : 1, in.given ("hiVel") ? in.integer ("hiVel") : 127);

    if (in.given ("seqPosition"))
    {
        r.rrPos = std::max (1, in.integer ("seqPosition"));
        r.rrCount = std::max (2, in.integer ("seqLength"));
    }
    if (in.text ("seqMode").toLowerCase() == "random")
    {
        r.rrRandom = true;
        r.rrCount = std::max (2, r.rrCount);
    }
    r.releaseTrigger = in.text ("trigger").equalsIgnoreCase ("release");

    const bool hasStart = in.given ("loopStart"), hasEnd = in.given ("loopEnd");
    // The format's own examples write "1" as often as "true".
    const auto enabled = in.text ("loopEnabled");
    r.loop = in.given ("loopEnabled") ? (enabled.equalsIgnoreCase ("true") || enabled.trim() == "1") : (hasStart && hasEnd);
    // A loop turned on without its points loops as the sample file says, else the whole sample.
    r.fileLoop = r.loopWhole = r.loop && ! (hasStart && hasEnd);
    if (hasStart)
        r.loopStart = in.decimal ("loopStart");
    if (hasEnd)
        r.loopEnd = in.decimal ("loopEnd");
    if (in.given ("start"))
        r.offset = std::max (0.0, in.decimal ("start"));
    if (in.given ("end"))
        r.end = in.decimal ("end");

    r.volume = in.given ("volume") ? volumeOf (in.text ("volume")) : 0.0f;
    r.transpose = (float) in.decimal ("tuning");
    r.pan = (float) juce::jlimit (-1.0, 1.0, in.decimal ("pan") / 100.0);
    auto seconds = [&in] (const char* name, float& field)
    {
        if (in.given (name))
            field = (float) (in.decimal (name) * 1000.0);
    };
    seconds ("attack", r.attack);
    seconds ("decay", r.decay);
    seconds ("release", r.release);
    if (in.given ("sustain"))
        r.sustain = (float) juce::jlimit (0.0, 1.0, in.decimal ("sustain"));
    if (in.given ("tags"))
        r.group = tagNumber (tags, in.text ("tags"));
    if (in.given ("silencedByTags"))
        r.offBy = tagNumber (tags, in.text ("silencedByTags"));
}
} // namespace

ImportedInstrument readDecentSampler (const juce::String& path, const juce::String& text)
{
    ImportedInstrument result;
    result.source = "Decent Sampler";
    result.name = baseNameOf (path);
    const auto root = text.isNotEmpty() ? xml::parse (text) : nullptr;
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("DecentSampler"))
    {
        result.error = "not a Decent Sampler preset";
        return result;
    }
    const auto* groups = childNamed (*root, "groups");
    if (groups == nullptr)
    {
        result.error = "no groups in it";
        return result;
    }
    const auto folder = juce::File (path).getParentDirectory();
    std::map<juce::String, int> tags;
    for (const auto* group : groups->getChildIterator())
    {
        if (! group->getTagName().equalsIgnoreCase ("group"))
            continue;
        // A group its maker turned off is a sketch or a spare layer, not part of the sound.
        if (const auto enabled = group->getStringAttribute ("enabled").trim(); enabled.equalsIgnoreCase ("false") || enabled == "0")
        {
            result.ignore ("a group turned off");
            continue;
        }
        for (const auto* sample : group->getChildIterator())
        {
            if (! sample->getTagName().equalsIgnoreCase ("sample"))
                continue;
            for (int i = 0; i < sample->getNumAttributes(); ++i)
                if (knownAttributes().count (sample->getAttributeName (i)) == 0)
                    result.ignore (sample->getAttributeName (i));
            const Inherited in { { sample, group, groups } };
            const auto file = in.text ("path").replaceCharacter ('\\', '/');
            if (file.isEmpty())
                continue;
            // The sampler plays no controller: a layer the controllers' start leaves out stays
            // out rather than sounding with everything else.
            if (heldOffByController (in))
            {
                result.holdOut (heldOffFeature, heldOffWhy);
                continue;
            }
            ImportedRegion r;
            r.sample = samplePathFrom (folder, file);
            if (r.sample.isEmpty())
            {
                result.addMissing (fileNameOf (file));
                continue;
            }
            readRegion (in, tags, r);
            result.add (std::move (r));
        }
    }
    if (childNamed (*root, "effects") != nullptr)
        result.ignore ("its effects");
    if (childNamed (*root, "ui") != nullptr)
        result.ignore ("its own controls");
    // Layers that a controller holds off are samples in it: the import says why none sounds.
    if (result.regions.empty() && result.heldOut.empty())
        result.error = "no samples in it";
    return result;
}
} // namespace qv::sampler::importer
