// The grooves and drum files put into the steps: the groove library's side (the shown pattern
// saved as a groove file or, with its sounds, as a groove kit, and the groove behind a list entry
// read back), a standard MIDI drum file read into the shown pattern, and a groove placed onto the
// kit's sounds or loaded with its own. The threading contract is GrooveService.h's: message thread
// only, checked at every entry, under the kit's lock where the kit is read or replaced.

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
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/StepRows.h"
#include "sampler/processor/UserFolders.h"
#include "steps/DrumFiles.h"

#include <algorithm>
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
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const auto clean = presets::cleanFolderPath (name);
    const auto folder = kits::groovesFolder();
    if (clean.isEmpty() || folder.getFullPathName().isEmpty())
        return false;
    return asKit ? folder.getChildFile (clean).isDirectory() : folder.getChildFile (clean + ".tbgroove").existsAsFile();
}

steps::Groove GrooveService::patternToGroove (int pattern)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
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
    QV_ASSERT_MESSAGE_THREAD (host.threads());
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
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    if (! kitFiles.saveKit (kits::groovesFolder(), name, true))
        return false;
    stepPlayer.grooveName = platform::lastPathPart (presets::cleanFolderPath (name));
    ++stepPlayer.changeCount;
    return true;
}

steps::Groove GrooveService::grooveFromEntry (const steps::GrooveEntry& entry) const
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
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

//==============================================================================
// A standard MIDI file of a drum part as the shown pattern on the kit's sounds. The file is read
// by steps/DrumFiles (behind its size cap); here each note finds its row: the sound on its key,
// else the first sound of the kind the General MIDI drum map gives the note.
namespace
{
const rows::StepRowSound* rowForNote (const std::vector<rows::StepRowSound>& rows, const std::vector<int>& kinds, int note)
{
    for (const auto& row : rows)
        if (row.homeKey == note)
            return &row;
    const int kind = steps::gmDrumKind (note);
    for (size_t i = 0; i < rows.size(); ++i)
        if (kinds[i] == kind)
            return &rows[i];
    return nullptr;
}
} // namespace

int GrooveService::importMidiDrums (const juce::File& midiFile)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const auto read = steps::readDrumFile (midiFile);
    if (! read.readable)
    {
        host.setStatus ("we can't read that midi file");
        return 0;
    }
    if (read.notes.empty())
    {
        host.setStatus ("no notes in that midi file");
        return 0;
    }

    const int length = steps::drumPatternLength (read.notes);
    const juce::ScopedLock hold (kitService.lock());
    const undo::EditScope edit (&host.history());
    const auto rows = rows::stepRowSounds (stepPlayer, kitService.list().zones());
    const auto kinds = rows::drumKinds (rows, kitService.list().zones());

    const int pattern = juce::jlimit (0, steps::StepPlayer::numPatterns - 1, stepPlayer.showing.load());
    stepPlayer.clearPattern (pattern);
    stepPlayer.lengths[(size_t) pattern] = length;
    ++stepPlayer.changeCount;

    int placed = 0, homeless = 0;
    for (const auto& note : read.notes)
    {
        const auto* row = note.step < length ? rowForNote (rows, kinds, note.note) : nullptr;
        const int storeRow = row != nullptr ? stepPlayer.rowForSound (row->zoneId, row->homeKey) : -1;
        if (storeRow < 0)
        {
            ++homeless;
            continue;
        }
        auto step = stepPlayer.getStep (pattern, storeRow, note.step);
        if (step.velocity <= 0)
            step = {};
        // Several notes on one sixteenth and sound make one step, as loud as the loudest.
        step.velocity = juce::jlimit (1, 127, std::max (step.velocity, note.velocity));
        stepPlayer.setStep (pattern, storeRow, note.step, step);
        ++placed;
    }

    const auto name = midiFile.getFileNameWithoutExtension();
    stepPlayer.grooveName = name;
    ++stepPlayer.changeCount;
    auto message = name.substring (0, 24) + ": " + juce::String (placed) + " notes on your sounds";
    if (homeless > 0)
        message << ", " << homeless << " with no sound to go on";
    host.setStatus (message);
    return placed;
}

//==============================================================================
// A groove put into the shown pattern: onto the kit's sounds, each lane on the first free row of
// its drum kind, or with the groove's own sounds (a groove kit's kit, or one sound per lane from
// the lanes' files). Lane files are paths written into groove files, which packs bring from other
// machines: only full local paths are opened, never network shares or devices.
namespace
{
float laneSwing (float swing) { return swing <= 0.0f ? 0.0f : juce::jlimit (0.5f, 0.75f, swing); }

/** The shown pattern emptied, with the groove's length (when it is one a pattern can have) and
    swing, and no feel. */
int startGroovePattern (steps::StepPlayer& player, const steps::Groove& groove)
{
    const int pattern = juce::jlimit (0, steps::StepPlayer::numPatterns - 1, player.showing.load());
    player.clearPattern (pattern);
    if (groove.length == 8 || groove.length == 16 || groove.length == 32 || groove.length == 64)
    {
        player.lengths[(size_t) pattern] = groove.length;
        ++player.changeCount;
    }
    player.swing = juce::jlimit (0.5f, 0.75f, groove.swing);
    player.clearFeel();
    ++player.changeCount;
    return pattern;
}

void putLane (steps::StepPlayer& player, int pattern, int row, const steps::GrooveLane& lane)
{
    for (const auto& s : lane.steps)
        if (s.step >= 0 && s.step < steps::StepPlayer::numSteps)
            player.setStep (pattern, row, s.step, s.toStep());
    player.rowSwing[(size_t) row] = laneSwing (lane.swing);
    ++player.changeCount;
}

bool bringsItsSounds (const steps::Groove& groove)
{
    return ! groove.lanes.empty()
           && std::all_of (groove.lanes.begin(), groove.lanes.end(), [] (const steps::GrooveLane& lane)
                           { return lane.key >= 0 && lane.key <= 127 && platform::isLocalFullPath (lane.path)
                                    && juce::File (lane.path).existsAsFile(); });
}
} // namespace

bool GrooveService::loadGrooveWithSounds (const steps::Groove& groove)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    if (groove.kitFile != juce::File())
    {
        if (! kitFiles.loadKit (groove.kitFile, groove.name))
        {
            host.setStatus ("couldn't load that groove kit");
            return false;
        }
        stepPlayer.grooveName = groove.name;
        ++stepPlayer.changeCount;
        editing.setStepsBase (stepPlayer.stateXml()); // a groove kit just loaded is not an edit
        return true;
    }

    const undo::EditScope edit (&host.history());
    if (! bringsItsSounds (groove))
    {
        kitState.loadBuiltinKit ("drums");
        placeGrooveOnSounds (groove);
        return true;
    }

    kitState.keepAsPreviousKit();
    std::vector<Zone> kit;
    for (const auto& lane : groove.lanes)
    {
        if (std::any_of (kit.begin(), kit.end(), [&lane] (const Zone& z) { return z.keyLow == lane.key; }))
            continue;
        Zone zone;
        zone.path = lane.path;
        zone.keyLow = zone.keyHigh = zone.root = lane.key;
        zone.mode = PlayMode::beats;
        if (lane.type == soundinfo::closedHat || lane.type == soundinfo::openHat)
            zone.choke = 1;
        kit.push_back (std::move (zone));
    }
    editing.pick (0);
    editing.setZones (std::move (kit));
    modes.setMode (PlayMode::beats);

    const int pattern = startGroovePattern (stepPlayer, groove);
    for (const auto& lane : groove.lanes)
    {
        const auto& zones = kitService.list().zones();
        const auto sound = std::find_if (zones.begin(), zones.end(), [&lane] (const Zone& z) { return z.keyLow == lane.key; });
        if (sound == zones.end())
            continue;
        if (const int row = stepPlayer.rowForSound (sound->id, lane.key); row >= 0)
            putLane (stepPlayer, pattern, row, lane);
    }
    stepPlayer.grooveName = groove.name;
    ++stepPlayer.changeCount;
    editing.setKitName (groove.name);
    host.setStatus (groove.name.substring (0, 30) + ": the pattern and its sounds");
    return true;
}

int GrooveService::placeGrooveOnSounds (const steps::Groove& groove)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    const undo::EditScope edit (&host.history());
    const auto rows = rows::stepRowSounds (stepPlayer, kitService.list().zones());
    const auto kinds = rows::drumKinds (rows, kitService.list().zones());
    std::vector<bool> taken (rows.size(), false);

    const int pattern = startGroovePattern (stepPlayer, groove);
    int placed = 0;
    juce::StringArray missing;
    for (const auto& lane : groove.lanes)
    {
        size_t r = 0;
        while (r < rows.size() && (taken[r] || kinds[r] != lane.type))
            ++r;
        if (r == rows.size())
        {
            missing.addIfNotAlreadyThere (steps::laneTypeNames[juce::jlimit (0, 7, lane.type)]);
            continue;
        }
        taken[r] = true;
        if (const int row = stepPlayer.rowForSound (rows[r].zoneId, rows[r].homeKey); row >= 0)
        {
            putLane (stepPlayer, pattern, row, lane);
            ++placed;
        }
    }
    stepPlayer.grooveName = groove.name;
    ++stepPlayer.changeCount;

    auto message = groove.name.substring (0, 28) + ": " + juce::String (placed) + " of " + juce::String ((int) groove.lanes.size())
                   + " on your sounds";
    if (! missing.isEmpty())
        message << " (no " << missing.joinIntoString (", ") << ")";
    host.setStatus (message);
    return placed;
}
} // namespace qv::sampler
