/*
 * Unpacks a gzip-compressed preset, parses it as XML and turns the MultiSamplePart elements in it
 * into regions of the returned record. readAbletonPreset goes step by step and returns early with
 * an error text when one fails, so later steps can count on a parsed document and at least one
 * part. readPart then fills a region from its element, while playback features that are only
 * approximated are noted on the record. The part pointers point into the parsed tree, which has to
 * outlive them.
 */
#include "sampler/import/Ableton.h"

#include "framework/xml/SafeXml.h"
#include "sampler/import/Values.h"

#include <functional>

namespace qv::sampler::importer
{
namespace
{
// A setting is a child element with its content in a Value attribute. A null parent or an absent
// child gives an empty text, which callers test to keep "not given" apart from a real 0.
juce::String valueOf (const juce::XmlElement* element, const char* name)
{
    const auto* child = element != nullptr ? childNamed (*element, name) : nullptr;
    return child != nullptr ? child->getStringAttribute ("Value") : juce::String();
}

/** What a preset of racks within racks needs, well past what JUCE's parser handles in time. */
xml::Limits abletonLimits()
{
    xml::Limits limits;
    limits.maxBytes = (size_t) maxAbletonBytes + 8192;
    limits.maxDepth = 256;
    limits.maxElements = 4000000;
    limits.maxAttributes = 4000000;
    limits.maxNames = 65536;
    return limits;
}

void readPart (const juce::XmlElement& part, const juce::File& preset, AbletonSearch& search, ImportedInstrument& record,
               ImportedRegion& r)
{
    r.sample = resolveFileRef (childNamed (part, "SampleRef"), preset, search);
    if (const auto* keys = childNamed (part, "KeyRange"))
    {
        // Tested as text, since a Max of 0 is a real limit while an absent one means the top, 127.
        const auto max = valueOf (keys, "Max");
        setKeys (r, leadingInteger (valueOf (keys, "Min")), max.isNotEmpty() ? leadingInteger (max) : 127);
    }
    if (const auto* velocities = childNamed (part, "VelocityRange"))
    {
        const auto max = valueOf (velocities, "Max");
        setVelocities (r, leadingInteger (valueOf (velocities, "Min")), max.isNotEmpty() ? leadingInteger (max) : 127);
    }
    if (const auto root = valueOf (&part, "RootKey"); root.isNotEmpty())
        r.root = juce::jlimit (0, 127, leadingInteger (root));
    r.tune = (float) decimalOf (valueOf (&part, "Detune"));
    // The stored volume is a linear gain, so it is turned into decibels before the clamp. An
    // absent one keeps the region's default instead of being read as a gain of 0.
    if (const auto volume = valueOf (&part, "Volume"); volume.isNotEmpty())
        r.volume = (float) juce::jlimit (-60.0, 24.0, gainToDb (decimalOf (volume), -60.0));
    r.pan = (float) juce::jlimit (-1.0, 1.0, decimalOf (valueOf (&part, "Panorama")));
    if (const auto start = valueOf (&part, "SampleStart"); start.isNotEmpty())
        r.offset = std::max (0.0, decimalOf (start));
    if (const auto end = valueOf (&part, "SampleEnd"); end.isNotEmpty())
        r.end = decimalOf (end);
    if (const auto* loop = childNamed (part, "SustainLoop"))
    {
        // Mode 0 is no loop and other values loop. Mode 2 plays as a plain loop too, with a note
        // on the record.
        const int mode = leadingInteger (valueOf (loop, "Mode"));
        r.loop = mode != 0;
        if (mode == 2)
            record.ignore ("back and forth loops");
        r.loopStart = decimalOf (valueOf (loop, "Start"));
        r.loopEnd = decimalOf (valueOf (loop, "End"));
    }
    if (valueOf (&part, "IsWarped") == "true")
        record.ignore ("warping (played as recorded)");
}
} // namespace

ImportedInstrument readAbletonPreset (const juce::String& path)
{
    ImportedInstrument result;
    result.source = "Ableton";
    result.name = baseNameOf (path);
    const juce::File preset (path);
    juce::MemoryBlock bytes;
    bool overflowed = false;
    const bool opened = gunzipBytes (preset, bytes, overflowed);
    // Tested before the parse, or a cut-off document would be reported as no preset.
    if (overflowed)
    {
        // Cut off mid-way it is no document; saying so tells more than calling it no preset.
        result.error = "too big once unpacked";
        return result;
    }
    const auto root = opened && bytes.getSize() > 0 ? xml::parse (bytes.getData(), bytes.getSize(), abletonLimits()) : nullptr;
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("Ableton"))
    {
        result.error = "not an Ableton preset";
        return result;
    }

    std::vector<const juce::XmlElement*> parts;
    // Depth first, so parts keep document order. A part's own children are not searched, and the
    // cap is tested before each child, so parts never grows past maxAbletonParts.
    std::function<void (const juce::XmlElement&)> collectMultiSampleParts = [&] (const juce::XmlElement& element)
    {
        if (element.getTagName().equalsIgnoreCase ("MultiSamplePart"))
        {
            parts.push_back (&element);
            return;
        }
        for (const auto* child : element.getChildIterator())
            if ((int) parts.size() < maxAbletonParts)
                collectMultiSampleParts (*child);
    };
    collectMultiSampleParts (*root);
    if (parts.empty())
    {
        result.error = "no samples in it (only Simpler and Sampler presets are read)";
        return result;
    }
    // Shared by the parts of this preset, so what it holds carries over from one readPart call to
    // the next.
    AbletonSearch search;
    for (const auto* part : parts)
    {
        ImportedRegion r;
        readPart (*part, preset, search, result, r);
        result.add (std::move (r));
    }
    return result;
}
} // namespace qv::sampler::importer
