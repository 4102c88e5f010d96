// The groove library's side of the grooves: the shown pattern saved as a groove file or, with
// its sounds, as a groove kit, and the groove behind a list entry read back. Putting a groove
// into the steps is GroovePlacing.cpp.
//
// Threading: message thread only, under the kit's lock where the kit is read.

#include "sampler/processor/GrooveService.h"

#include "framework/files/SafeWrite.h"
#include "framework/presets/Presets.h"
#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "sampler/drops/SoundKinds.h"
#include "sampler/kits/AtomicFile.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitFileService.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/StepRows.h"
#include "sampler/processor/UserFolders.h"

#include <map>
#include <memory>

namespace qv::sampler
{
namespace
{
std::vector<steps::LaneStep> laneSteps (const steps::StepPlayer& player, int pattern, int row)
{
    std::vector<steps::LaneStep> out;
    for (int s = 0; s < steps::StepPlayer::numSteps; ++s)
        if (const auto step = player.getStep (pattern, row, s); step.velocity > 0)
            out.push_back ({ s, step.velocity, step.flam, step.rolls, step.chance, step.swing });
    return out;
}

juce::String laneName (const Zone& zone)
{
    if (zone.label.isNotEmpty())
        return zone.label;
    if (zone.path.startsWith ("starter:"))
        return zone.path.fromFirstOccurrenceOf (":", false, false);
    return juce::File::createFileWithoutCheckingPath (zone.path).getFileNameWithoutExtension();
}

/** A kit file's sound name as a lane name: its file name without the extension. A dot that
    starts no plain extension ("Dr. Boom") stays. */
juce::String soundNameOf (const juce::String& text)
{
    const auto name = platform::lastPathPart (text);
    const auto extension = name.fromLastOccurrenceOf (".", false, false);
    if (! name.containsChar ('.') || extension.length() > 5 || extension.containsChar (' '))
        return name;
    return name.upToLastOccurrenceOf (".", false, false);
}

int limitedPattern (int pattern) { return juce::jlimit (0, steps::StepPlayer::numPatterns - 1, pattern); }

steps::Groove grooveOfKit (const steps::GrooveEntry& entry)
{
    steps::Groove groove;
    groove.name = entry.name;
    groove.file = groove.kitFile = juce::File (entry.path);
    const auto tree = kits::readKitTree (groove.kitFile);
    if (! tree.isValid())
        return groove;

    struct Sound
    {
        juce::String name;
        int key = -1;
    };
    std::map<int, Sound> sounds; // by id: a later sound with the same id stands
    for (const auto& zone : tree)
    {
        if (! zone.hasType ("ZONE") || steps::boolValue (zone.getProperty ("source"), false))
            continue; // sources of parts are not on the keys
        const auto label = zone["label"].toString();
        const auto path = zone["path"].toString();
        sounds[steps::intValue (zone.getProperty ("id"), 0)]
            = { label.isNotEmpty() ? label : path.fromLastOccurrenceOf (":", false, false),
                steps::intValue (zone.getProperty ("lo"), -1) };
    }

    // Built here, on the message thread, only to read the kit's saved steps.
    const auto saved = std::make_unique<steps::StepPlayer>();
    saved->fromValueTree (tree.getChildWithName ("STEPS"));
    const int pattern = limitedPattern (saved->showing.load());
    groove.length = saved->lengths[(size_t) pattern].load();
    groove.swing = saved->swing.load();
    for (int row = 0; row < steps::StepPlayer::numRows; ++row)
    {
        auto hits = laneSteps (*saved, pattern, row);
        if (hits.empty())
            continue;
        steps::GrooveLane lane;
        lane.steps = std::move (hits);
        if (const auto found = sounds.find (saved->rowSound[(size_t) row]); found != sounds.end() && found->first != 0)
        {
            lane.name = soundNameOf (found->second.name);
            lane.key = found->second.key;
        }
        else
            lane.key = saved->rowKeyCopy[(size_t) row];
        const int kind = soundinfo::kindFromName (lane.name);
        lane.type = kind >= 0 && kind <= 7 ? kind : (int) soundinfo::other;
        lane.swing = saved->rowSwing[(size_t) row].load();
        groove.lanes.push_back (std::move (lane));
    }
    return groove;
}
} // namespace

bool GrooveService::grooveExists (const juce::String& name, bool asKit) const
{
    const auto clean = presets::cleanFolderPath (name);
    const auto folder = kits::groovesFolder();
    if (clean.isEmpty() || folder.getFullPathName().isEmpty())
        return false;
    return asKit ? folder.getChildFile (clean).isDirectory() : folder.getChildFile (clean + ".tbgroove").existsAsFile();
}

steps::Groove GrooveService::patternToGroove (int pattern)
{
    const juce::ScopedLock hold (kitService.lock());
    pattern = limitedPattern (pattern);
    steps::Groove groove;
    groove.bpm = (int) steps::roundHalfEven (kitEdits.songTempo());
    groove.length = stepPlayer.lengths[(size_t) pattern].load();
    groove.swing = stepPlayer.swing.load();
    const auto& zones = kitService.list().zones();
    for (const auto& row : rows::stepRowSounds (stepPlayer, zones))
    {
        if (row.stepRow < 0 || ! kitService.list().isValidIndex (row.zoneIndex))
            continue;
        auto hits = laneSteps (stepPlayer, pattern, row.stepRow);
        if (hits.empty())
            continue;
        const auto& zone = zones[(size_t) row.zoneIndex];
        steps::GrooveLane lane;
        lane.type = soundinfo::zoneDrumKind (zone);
        lane.name = laneName (zone);
        if (! zone.path.startsWith ("starter:"))
            lane.path = zone.path;
        lane.key = row.homeKey;
        lane.swing = stepPlayer.rowSwing[(size_t) row.stepRow].load();
        lane.steps = std::move (hits);
        groove.lanes.push_back (std::move (lane));
    }
    return groove;
}

bool GrooveService::saveGroove (const juce::String& name)
{
    const auto clean = presets::cleanFolderPath (name);
    if (clean.isEmpty())
        return false;
    auto groove = patternToGroove (stepPlayer.showing.load());
    if (groove.lanes.empty())
    {
        host.setStatus ("nothing to save: this pattern has no steps");
        return false;
    }
    groove.name = platform::lastPathPart (clean);

    const auto folder = kits::groovesFolder();
    const auto file = folder.getChildFile (clean + ".tbgroove");
    const auto xml = steps::grooveToTree (groove).createXml();
    files::WriteResult written;
    if (folder.getFullPathName().isEmpty() || xml == nullptr || ! (written = files::writeXml (file, *xml, {}, files::Folders::make)))
    {
        host.setStatus ("couldn't save the groove" + (written.reason.isEmpty() ? juce::String() : ": " + written.reason));
        return false;
    }
    stepPlayer.grooveName = groove.name;
    ++stepPlayer.changeCount;
    host.setStatus ("saved the groove " + groove.name.substring (0, 30) + ": in GROOVE, yours");
    return true;
}

bool GrooveService::saveGrooveKit (const juce::String& name)
{
    if (! kitFiles.saveKit (kits::groovesFolder(), name, true))
        return false;
    stepPlayer.grooveName = platform::lastPathPart (presets::cleanFolderPath (name));
    ++stepPlayer.changeCount;
    return true;
}

steps::Groove GrooveService::grooveFromEntry (const steps::GrooveEntry& entry) const
{
    if (entry.index >= 0)
        return steps::factoryGroove (entry.index);
    if (entry.isKit)
        return grooveOfKit (entry);

    const juce::File file (entry.path);
    const auto xml = xml::parseFile (file);
    auto groove = steps::grooveFromTree (xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree());
    if (groove.name.isEmpty())
        groove.name = entry.name;
    groove.file = file;
    return groove;
}
} // namespace qv::sampler
