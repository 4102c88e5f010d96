// A groove put into the shown pattern: onto the kit's sounds, each lane on the first free row of
// its drum kind, or with the groove's own sounds (a groove kit's kit, or one sound per lane from
// the lanes' files). Lane files are paths written into groove files, which packs bring from other
// machines: only full local paths are opened, never network shares or devices.
//
// Threading: message thread only, under the kit's lock. The audio thread plays on: the pattern is
// emptied word by word and refilled with whole step words, the swings are single stores.

#include "sampler/processor/GrooveService.h"

#include "platform/Paths.h"
#include "sampler/drops/SoundKinds.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitFileService.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/StepRows.h"

#include <algorithm>

namespace qv::sampler
{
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
        kitService.setStepsBase (stepPlayer.stateXml()); // a groove kit just loaded is not an edit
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
    kitService.selection().pick (0);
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
