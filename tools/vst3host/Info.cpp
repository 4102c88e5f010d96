/*
 * Questions a loaded plug-in once, keeps the answers in a plain PluginInfo, and writes that as
 * JSON or as text. describe is the part that talks to the plug-in; both writers work from the
 * struct alone and need no live instance. For a VST3 plug-in the answers come from two places, the
 * hosted processor and the bundle's own factory, joined by parameter id. A new field has to be
 * filled in describe and then added to each writer that should show it.
 */
#include "tools/vst3host/Info.h"

#include <cmath>
#include <map>

namespace qv::host
{
namespace
{
// A disabled set is named first because it has no channels to describe. A set without a
// description falls back to its size, such as "6 channels".
juce::String layoutName (const juce::AudioChannelSet& set)
{
    if (set.isDisabled())
        return "Disabled";
    auto name = set.getDescription();
    return name.isNotEmpty() ? name : juce::String (set.size()) + " channels";
}

// Unnamed groups are left out, so the path has no empty parts: "Filter", an unnamed group and
// "Envelope" give "Filter / Envelope". A parameter outside any named group gets an empty path.
juce::String groupPath (const juce::AudioProcessorParameterGroup& tree, juce::AudioProcessorParameter* p)
{
    juce::StringArray names;
    for (auto* g : tree.getGroupsForParameter (p))
        if (g->getName().isNotEmpty())
            names.add (g->getName());
    return names.joinIntoString (" / ");
}
} // namespace

// Reads the plug-in without selecting programs or setting parameters, so the values describe its
// present state: bus layouts, latency and the current program can differ after a change.
PluginInfo describe (Plugin& plugin, EditorQuestion editor)
{
    auto& proc = plugin.processor();
    const auto& d = plugin.description();
    PluginInfo info;
    info.format = d.pluginFormatName;
    info.name = d.name;
    info.vendor = d.manufacturerName;
    info.category = d.category;
    info.version = d.version;
    info.uid = juce::String::toHexString (d.uniqueId);
    info.isInstrument = d.isInstrument;
    info.acceptsMidi = proc.acceptsMidi();
    info.producesMidi = proc.producesMidi();
    // Left unset when not asked, which both writers show by leaving the entry out. That keeps "not
    // asked" apart from "no editor".
    if (editor == EditorQuestion::ask)
        info.hasEditor = proc.hasEditor();
    info.latencySamples = proc.getLatencySamples();
    info.tailSeconds = proc.getTailLengthSeconds();
    info.sampleRate = plugin.sampleRate();

    // Inputs first, then outputs. Indices start again at 0 for each direction, so a bus is
    // identified by direction and index together.
    for (int dir = 0; dir < 2; ++dir)
    {
        const bool isInput = dir == 0;
        for (int i = 0; i < proc.getBusCount (isInput); ++i)
        {
            auto* bus = proc.getBus (isInput, i);
            BusInfo b;
            b.isInput = isInput;
            b.index = i;
            b.name = bus->getName();
            b.layout = layoutName (bus->getCurrentLayout());
            b.channels = bus->getNumberOfChannels();
            b.enabled = bus->isEnabled();
            // The first output always counts as main. The first input does so only if
            // vst3FirstInputIsMain agrees, so a plug-in may have inputs and none of them main.
            b.isMain = i == 0 && (! isInput || vst3FirstInputIsMain (proc));
            info.buses.push_back (b);
        }
    }

    // Stays empty for other formats and when the factory gives no titles; each parameter then
    // falls back to its own shortened name.
    std::map<juce::uint32, juce::String> shortTitles;
    if (plugin.isVst3())
    {
        auto extras = readVst3ClassExtras (juce::File (plugin.source()), d.name);
        info.sdkVersion = extras.sdkVersion;
        for (auto& [id, title] : extras.shortTitles)
            shortTitles[id] = title;
    }

    auto* bypass = proc.getBypassParameter();
    const auto& tree = proc.getParameterTree();
    for (auto* p : proc.getParameters())
    {
        // Counted but not listed, so that controller parameters do not swamp the plug-in's own.
        // This has to come before the entry is built.
        if (Plugin::isEmulatedController (*p))
        {
            ++info.midiControllerParameters;
            continue;
        }
        ParamInfo pi;
        // The index in the processor's full list, not the position in info.params. With
        // controllers at 0 and 1, the first listed parameter has index 2.
        pi.index = p->getParameterIndex();
        pi.id = Plugin::parameterId (*p);
        pi.name = p->getName (1024);
        // The id is text here but a 32-bit unsigned number in the map. It is read as 64 bits first
        // because an id such as 3000000000 does not fit in a signed 32-bit integer.
        const auto found = shortTitles.find ((juce::uint32) pi.id.getLargeIntValue());
        pi.shortName = found != shortTitles.end() ? found->second : p->getName (8);
        pi.label = p->getLabel();
        pi.defaultValue = p->getDefaultValue();
        // Text for the default value, not for the present setting, so it stays the same however
        // the parameter has been moved.
        pi.defaultText = p->getText (pi.defaultValue, 1024);
        pi.numSteps = p->getNumSteps();
        pi.discrete = p->isDiscrete();
        pi.automatable = p->isAutomatable();
        // Compares pointers: without a bypass parameter the pointer is null and nothing is marked.
        pi.isBypass = p == bypass;
        pi.isProgram = Plugin::isProgramParameter (*p);
        pi.group = groupPath (tree, p);
        info.params.push_back (pi);
    }

    // Names are read by index, without switching to the program, so the sound and the parameters
    // stay as they were.
    for (int i = 0; i < proc.getNumPrograms(); ++i)
        info.programs.push_back ({ i, proc.getProgramName (i) });
    info.currentProgram = proc.getCurrentProgram();
    return info;
}

// Each DynamicObject is handed to a juce::var, which counts references and frees it; nothing here
// is deleted by hand. The lists are filled before they are set on the root.
juce::var toJson (const PluginInfo& info)
{
    auto* root = new juce::DynamicObject();
    root->setProperty ("format", info.format);
    root->setProperty ("name", info.name);
    root->setProperty ("vendor", info.vendor);
    root->setProperty ("category", info.category);
    root->setProperty ("version", info.version);
    root->setProperty ("sdkVersion", info.sdkVersion);
    root->setProperty ("uid", info.uid);
    root->setProperty ("isInstrument", info.isInstrument);
    root->setProperty ("acceptsMidi", info.acceptsMidi);
    root->setProperty ("producesMidi", info.producesMidi);
    // The key is absent when the question was not asked, so a reader has to treat a missing key as
    // unknown, not as false.
    if (info.hasEditor.has_value())
        root->setProperty ("hasEditor", *info.hasEditor);
    root->setProperty ("latencySamples", info.latencySamples);
    // JSON has no infinity: an endless tail is written as its word.
    root->setProperty ("tailSeconds", std::isinf (info.tailSeconds) ? juce::var ("infinite") : juce::var (info.tailSeconds));
    root->setProperty ("sampleRate", info.sampleRate);

    juce::Array<juce::var> buses;
    for (auto& b : info.buses)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("direction", b.isInput ? "input" : "output");
        o->setProperty ("index", b.index);
        o->setProperty ("name", b.name);
        o->setProperty ("layout", b.layout);
        o->setProperty ("channels", b.channels);
        o->setProperty ("enabled", b.enabled);
        o->setProperty ("main", b.isMain);
        buses.add (juce::var (o));
    }
    root->setProperty ("buses", buses);

    juce::Array<juce::var> params;
    for (auto& p : info.params)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("index", p.index);
        // Written as a string, as it is held in ParamInfo; a reader that needs the number has to
        // convert it.
        o->setProperty ("id", p.id);
        o->setProperty ("name", p.name);
        o->setProperty ("shortName", p.shortName);
        o->setProperty ("label", p.label);
        // The normalised value; defaultText beside it carries the readable form.
        o->setProperty ("default", p.defaultValue);
        o->setProperty ("defaultText", p.defaultText);
        o->setProperty ("steps", p.numSteps);
        o->setProperty ("discrete", p.discrete);
        o->setProperty ("automatable", p.automatable);
        o->setProperty ("bypass", p.isBypass);
        o->setProperty ("program", p.isProgram);
        o->setProperty ("group", p.group);
        params.add (juce::var (o));
    }
    root->setProperty ("parameters", params);
    // Tells a reader how many parameters the list above leaves out.
    root->setProperty ("midiControllerParameters", info.midiControllerParameters);

    juce::Array<juce::var> programs;
    for (auto& p : info.programs)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("index", p.index);
        o->setProperty ("name", p.name);
        programs.add (juce::var (o));
    }
    root->setProperty ("programs", programs);
    root->setProperty ("currentProgram", info.currentProgram);
    return juce::var (root);
}

// The same facts laid out for people. Fields that would say nothing are dropped here, while the
// JSON keeps its keys, apart from hasEditor. The uid appears only in the JSON.
juce::String toText (const PluginInfo& info)
{
    juce::String s;
    s << info.name << " (" << info.format << ")\n";
    s << "  vendor:      " << info.vendor << "\n";
    s << "  category:    " << info.category << (info.isInstrument ? "  [instrument]" : "") << "\n";
    s << "  version:     " << info.version << "\n";
    // A dash stands for an unknown SDK version, where the JSON has an empty string.
    s << "  sdk:         " << (info.sdkVersion.isNotEmpty() ? info.sdkVersion : juce::String ("-")) << "\n";
    s << "  latency:     " << info.latencySamples << " samples at " << info.sampleRate << " Hz\n";
    s << "  tail:        " << (std::isinf (info.tailSeconds) ? juce::String ("infinite") : juce::String (info.tailSeconds) + " s") << "\n";
    s << "  midi:        " << (info.acceptsMidi ? "in" : "no input") << ", " << (info.producesMidi ? "out" : "no output") << "\n";
    if (info.hasEditor.has_value())
        s << "  editor:      " << (*info.hasEditor ? "yes" : "no") << "\n";
    s << "  buses:\n";
    for (auto& b : info.buses)
        s << "    " << (b.isInput ? "in " : "out") << " " << b.index << " " << b.name.quoted() << ": " << b.layout
          << (b.enabled ? "" : " (disabled)") << (b.isMain ? " [main]" : " [aux]") << "\n";
    s << "  parameters (" << (int) info.params.size() << "):\n";
    for (auto& p : info.params)
    {
        // Ten columns fit any 32-bit unsigned id, the largest being 4294967295. A default of 0.5
        // prints as 0.5000, followed by the plug-in's own text for it.
        s << "    " << juce::String (p.index).paddedLeft (' ', 3) << "  id " << p.id.paddedRight (' ', 10) << " "
          << p.name.quoted() << " short " << p.shortName.quoted() << "  default " << juce::String (p.defaultValue, 4)
          << " = " << p.defaultText.quoted();
        if (p.label.isNotEmpty())
            s << " [" << p.label << "]";
        // Shown for discrete parameters alone, since JUCE's default step count for continuous ones
        // is a huge number that tells a reader nothing.
        if (p.discrete)
            s << "  steps " << p.numSteps;
        if (p.group.isNotEmpty())
            s << "  group " << p.group.quoted();
        if (p.isBypass)
            s << "  [bypass]";
        if (p.isProgram)
            s << "  [program]";
        if (! p.automatable)
            s << "  [not automatable]";
        s << "\n";
    }
    if (info.midiControllerParameters > 0)
        s << "  (and " << info.midiControllerParameters << " parameters that carry MIDI controllers)\n";
    // The current program is marked by comparing indices, so no line is marked if the plug-in
    // reports a current program outside its list.
    s << "  programs (" << (int) info.programs.size() << "):\n";
    for (auto& p : info.programs)
        s << "    " << juce::String (p.index).paddedLeft (' ', 3) << "  " << p.name << (p.index == info.currentProgram ? "  [current]" : "") << "\n";
    return s;
}
} // namespace qv::host
