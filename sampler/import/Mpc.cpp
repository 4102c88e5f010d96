/*
 * Reads an MPC program's XML into an instrument record, one region per usable layer.
 * readMpcProgram checks the document from the root inwards, returning early with an error where a
 * required element is absent, then walks instruments and their layers. The instrument's values are
 * read once and combined with those of each layer, while layerSample picks the file. Sample
 * lengths and choke numbers are left unset here for the sample check to fill.
 */
#include "sampler/import/Mpc.h"

#include "framework/xml/SafeXml.h"
#include "sampler/import/Source.h"
#include "sampler/import/Values.h"

namespace qv::sampler::importer
{
namespace
{
/** The trimmed text of the element's first child of that name, or fallback without one. */
juce::String valueOf (const juce::XmlElement& element, const char* name, const char* fallback)
{
    // The fallback stands in only for an absent child: one that is present but empty gives empty
    // text.
    const auto* child = childNamed (element, name);
    return child != nullptr ? child->getAllSubText().trim() : juce::String (fallback);
}

/** What an instrument adds to each of its layers. */
struct InstrumentValues
{
    // Stays -1 when the instrument has no number attribute, which the pad branch rejects.
    juce::int64 number = -1;
    int muteGroup = 0;
    double volume = 1.0, pan = 0.5, coarse = 0.0, fine = 0.0;
    int lowNote = 0, highNote = 127;
    bool oneShot = true;
};

InstrumentValues instrumentValues (const juce::XmlElement& instrument)
{
    InstrumentValues v;
    if (instrument.hasAttribute ("number"))
        v.number = leadingInteger (instrument.getStringAttribute ("number"));
    v.muteGroup = leadingInteger (valueOf (instrument, "MuteGroup", "0"));
    v.volume = decimalOf (valueOf (instrument, "Volume", "1"));
    v.pan = decimalOf (valueOf (instrument, "Pan", "0.5"));
    v.coarse = decimalOf (valueOf (instrument, "TuneCoarse", "0"));
    v.fine = decimalOf (valueOf (instrument, "TuneFine", "0"));
    v.lowNote = leadingInteger (valueOf (instrument, "LowNote", "0"));
    v.highNote = leadingInteger (valueOf (instrument, "HighNote", "127"));
    // Only the word True, in any case, counts as on; an absent element does too, through the
    // fallback.
    v.oneShot = valueOf (instrument, "OneShot", "True").equalsIgnoreCase ("True");
    return v;
}

/** The file a layer plays: its sample name as a WAV beside the program, else the file name of
    its stored path beside the program. */
juce::String layerSample (const juce::File& folder, const juce::String& sampleName, const juce::String& storedFile)
{
    // This first choice is returned only if the file exists; otherwise the stored path gets its
    // turn.
    auto path = samplePathFrom (folder, sampleName + ".wav");
    if (path.isNotEmpty() && juce::File (path).existsAsFile())
        return path;
    // Backslashes become slashes so that a Windows path splits into folders, of which only the
    // file name is used. The result is returned without a look at the disk; the sample check later
    // lists it as missing if nothing is there.
    if (const auto stored = storedFile.replaceCharacter ('\\', '/'); stored.isNotEmpty())
        if (const auto beside = samplePathFrom (folder, fileNameOf (stored)); beside.isNotEmpty())
            return beside;
    return path;
}
} // namespace

ImportedInstrument readMpcProgram (const juce::String& path, const juce::String& text)
{
    ImportedInstrument result;
    result.source = "MPC";
    result.name = baseNameOf (path);
    const auto root = text.isNotEmpty() ? xml::parse (text) : nullptr;
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("MPCVObject"))
    {
        result.error = "not an MPC program";
        return result;
    }
    const auto* program = childNamed (*root, "Program");
    if (program == nullptr)
    {
        result.error = "no program in it";
        return result;
    }
    // Any type other than Keygroup, an absent one included, is read as pads.
    const bool pads = ! program->getStringAttribute ("type").equalsIgnoreCase ("Keygroup");
    result.drumKit = pads;
    if (const auto name = valueOf (*program, "ProgramName", ""); name.isNotEmpty())
        result.name = name;
    const auto* instruments = childNamed (*program, "Instruments");
    if (instruments == nullptr)
    {
        result.error = "no pads in it";
        return result;
    }
    const auto folder = juce::File (path).getParentDirectory();
    for (const auto* instrument : instruments->getChildIterator())
    {
        if (! instrument->getTagName().equalsIgnoreCase ("Instrument"))
            continue;
        const auto v = instrumentValues (*instrument);
        const auto* layers = childNamed (*instrument, "Layers");
        if (layers == nullptr)
            continue;
        int made = 0;
        for (const auto* layer : layers->getChildIterator())
        {
            if (! layer->getTagName().equalsIgnoreCase ("Layer"))
                continue;
            const auto sampleName = valueOf (*layer, "SampleName", "");
            if (sampleName.isEmpty() || valueOf (*layer, "Active", "True").equalsIgnoreCase ("False"))
                continue;
            ImportedRegion r;
            if (pads)
            {
                // A missing or negative number reads as unsigned: past every key.
                if (v.number < 0 || v.number > 127)
                {
                    // Counted once for each active, named layer, so a pad with three such layers
                    // adds 3.
                    result.ignore ("pads past 127");
                    continue;
                }
                // With the root on its only key, a pad plays untransposed: number 36 gives low
                // key, high key and root 36.
                r.keyLo = r.keyHi = r.root = (int) v.number;
                r.oneShot = v.oneShot;
            }
            else
            {
                setKeys (r, v.lowNote, v.highNote);
                r.root = juce::jlimit (0, 127, leadingInteger (valueOf (*layer, "RootNote", "60")));
                // A root of 0, or a negative one clamped to 0 just above, is taken as 60.
                if (r.root == 0)
                    r.root = 60;
            }
            r.sample = layerSample (folder, sampleName, valueOf (*layer, "SampleFile", ""));
            // No path could be formed, so there is nothing for the sample check to open; the name
            // is listed as missing here and no region is made.
            if (r.sample.isEmpty())
            {
                result.addMissing (fileNameOf (sampleName));
                continue;
            }
            setVelocities (r, leadingInteger (valueOf (*layer, "VelStart", "0")), leadingInteger (valueOf (*layer, "VelEnd", "127")));
            // Layer and instrument levels multiply, so 0.5 and 0.5 give 0.25, about -12 dB. The
            // floor keeps a level of zero from reaching the logarithm.
            const double gain = std::max (0.0001, decimalOf (valueOf (*layer, "Volume", "1")) * v.volume);
            r.volume = (float) juce::jlimit (-60.0, 24.0, gainToDb (gain, -100.0));
            // Each pan runs from 0 to 1 with 0.5 as centre, so its distance from centre is doubled
            // to reach -1 to 1. Layer 0.75 and instrument 0.75 add up to 1.0; layer 0.25 and
            // instrument 0.75 cancel to 0.
            const double pan = (decimalOf (valueOf (*layer, "Pan", "0.5")) - 0.5) * 2.0 + (v.pan - 0.5) * 2.0;
            r.pan = (float) juce::jlimit (-1.0, 1.0, pan);
            r.transpose = (float) (decimalOf (valueOf (*layer, "TuneCoarse", "0")) + v.coarse);
            r.tune = (float) (decimalOf (valueOf (*layer, "TuneFine", "0")) + v.fine);
            // Giving both fields the same number makes the members of a mute group cut each other
            // off. 0 means no group, and negative numbers become 0.
            r.group = r.offBy = juce::jmax (0, v.muteGroup);
            result.add (std::move (r));
            ++made;
        }
        // Noted once per instrument, and only if at least one of its layers got as far as the
        // record.
        if (made > 0 && childNamed (*instrument, "FilterType") != nullptr && leadingInteger (valueOf (*instrument, "FilterType", "0")) != 0)
            result.ignore ("pad filters");
    }
    if (result.regions.empty())
        result.error = "no samples on its pads";
    return result;
}
} // namespace qv::sampler::importer
