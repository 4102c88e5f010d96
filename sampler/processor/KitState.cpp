// The sampler's state as the host keeps it, its programs, fresh starts and built-in kits, and the
// text the undo history keeps of the kit. See KitState.h for the threading contract.

#include "sampler/processor/KitState.h"

#include "chords/host/PlayerHost.h"
#include "chords/player/ProgressionPlayer.h"
#include "framework/editguard/EditGuard.h"
#include "framework/editguard/ValueLists.h"
#include "framework/presets/service/Service.h"
#include "framework/shell/Processor.h"
#include "framework/shell/ThreadIds.h"
#include "framework/xml/SafeXml.h"
#include "sampler/dsp/KitText.h"
#include "sampler/dsp/StarterSounds.h"
#include "sampler/processor/FactoryPresets.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/ModulationService.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/TembrixParameters.h"
#include "steps/StepPlayer.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace qv::sampler
{
namespace
{
const juce::Identifier kitType ("KIT"), kitBaseType ("KITBASE"), stepsType ("STEPS"), guardType ("EditGuard"), macrosType ("MACROS"),
    lfosType ("LFOS");
constexpr const char* kitVersionPrefix = "kit:";
// Past this many kit texts, those that no undo step, redo step, open edit or the present state
// names any more are dropped.
constexpr size_t keptKitVersions = 512;

bool isFactoryName (const juce::String& name) { return factoryTable().indexOf (name) >= 0; }

/** The message thread, or no message manager at all (a test's one thread), as the shell asks. */
bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->isThisTheMessageThread();
}

Zone starterZone (const char* name, int lo, int hi, int root)
{
    Zone z;
    z.path = juce::String (starterPrefix) + name;
    z.keyLow = lo;
    z.keyHigh = hi;
    z.root = root;
    return z;
}

struct BuiltinKit
{
    std::vector<Zone> zones;
    juce::String name;
    PlayMode mode;
};

// See loadBuiltinKit.
BuiltinKit builtinKit (const juce::String& keyword)
{
    if (keyword == "starter")
        return { starterKitZones(), "starter", PlayMode::melodic };
    std::vector<Zone> kit;
    if (keyword == "drums")
    {
        kit.push_back (starterZone ("kick", 36, 36, 36));
        kit.push_back (starterZone ("snare", 38, 38, 38));
        kit.push_back (starterZone ("hat", 42, 42, 42));
        kit.push_back (starterZone ("open hat", 46, 46, 46));
        kit[2].choke = kit[3].choke = 1;
        return { std::move (kit), "starter drums", PlayMode::beats };
    }
    auto tone = starterZone ("tone", 0, 127, 60);
    tone.loop = true;
    tone.loopStart = 0.25f;
    tone.loopEnd = 0.9f;
    tone.loopCrossfade = 40.0f;
    kit.push_back (tone);
    return { std::move (kit), "starter keys", PlayMode::melodic };
}
} // namespace

KitState::KitState (Parts parts) noexcept
    : processor (parts.processor), owner (parts.owner), host (parts.host), kitService (parts.kit), editing (parts.editing),
      modes (parts.modes), modService (parts.modulation),
      presetService (parts.presets), editGuard (parts.editGuard), stepPlayer (parts.steps),
      progressionPlayer (parts.progression), windowValues (parts.window), bulkChanges (parts.bulkChanges),
      lifeline (std::move (parts.lifeline))
{
}

//==============================================================================
// Host state.

void KitState::saveShared (juce::ValueTree& state)
{
    // The owned part has laid every attribute out in the order the state keeps; these replace
    // their placeholders where they stand.
    const juce::ScopedLock hold (kitService.lock());
    state.setProperty ("presetName", presetService.name(), nullptr);
    state.setProperty ("uiScale", (double) processor.uiScale().load(), nullptr);
    state.setProperty ("keysOpen", windowValues.keysOpen(), nullptr);
    state.setProperty ("allControls", windowValues.allControls(), nullptr);
    state.setProperty ("darkMode", processor.darkMode().load(), nullptr);
    const bool restoring = pendingKit.waiting();
    state.setProperty ("selected", restoring ? pendingKit.picked : editing.picked(), nullptr);
    state.setProperty ("lastKey", windowValues.lastKey(), nullptr);
    state.setProperty ("kitName", restoring ? pendingKit.name : kitService.name(), nullptr);
    // Where states before the kit's baseline became an element kept it; a restore made off the
    // message thread hands its properties on to the next save.
    state.removeProperty ("kitBase", nullptr);
    state.setProperty ("paramLayout", 2, nullptr);
    // Not the sound itself, but which program it came from: a host that restores a project and
    // then selects its program again must not put the program over the restored sound.
    state.setProperty ("program", owner.program(), nullptr);
}

void KitState::saveOwned (juce::ValueTree& state)
{
    for (const char* name : { "presetName", "uiScale", "keysOpen" })
        state.setProperty (name, {}, nullptr);
    chords::savePlayerState (progressionPlayer, state);
    for (const char* name : { "allControls", "darkMode", "selected", "lastKey", "kitName", "paramLayout" })
        state.setProperty (name, {}, nullptr);
    state.setProperty ("stepsBase", kitService.stepsBase(), nullptr);
    state.appendChild (editGuard.toTree(), nullptr);
    state.appendChild (stepPlayer.toValueTree(), nullptr);
}

void KitState::completeState (juce::ValueTree& state)
{
    // The kit goes between the edit guard and the steps; it is shared, so it is written from the
    // kit as it stands when the host asks, on whichever thread that is.
    const juce::ScopedLock hold (kitService.lock());
    state.removeChild (state.getChildWithName (kitType), nullptr);
    const auto steps = state.getChildWithName (stepsType);
    const bool restoring = pendingKit.waiting();
    auto kit = restoring ? pendingKit.written.createCopy() : kits::writeZones (kitService.list().zones());
    state.addChild (kit, steps.isValid() ? state.indexOf (steps) : -1, nullptr);

    // The kit as it was last loaded or saved, only where the kit differs from it: what tells the
    // user the kit was edited. A tree, not markup escaped into an attribute: JUCE's parser reads
    // an attribute full of escapes in time that grows with the square of its length.
    state.removeChild (state.getChildWithName (kitBaseType), nullptr);
    const auto& baseText = restoring ? pendingKit.base : kitService.base();
    if (baseText != kits::asText (kit))
        if (const auto base = juce::parseXML (baseText))
        {
            juce::ValueTree baseTree (kitBaseType);
            baseTree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*base), nullptr);
            state.addChild (baseTree, state.indexOf (kit) + 1, nullptr);
        }

    // The macros and the LFO routes go just before the kit; the model guards them itself, so
    // they too are written as they stand on the calling thread.
    modService.model().writeMacros (state);
    modService.model().writeLfoRoutes (state);
    int at = state.indexOf (state.getChildWithName (kitType));
    for (const auto& type : { macrosType, lfosType })
        state.moveChild (state.indexOf (state.getChildWithName (type)), at++, nullptr);
}

juce::String KitState::restoredKitBase (const juce::ValueTree& state) const
{
    // Read as a kit and written again, so that a baseline from an older version is brought
    // forward as the kit itself is, and reads as unedited when it was.
    if (const auto base = state.getChildWithName (kitBaseType); base.isValid())
        return kits::asText (kits::readZones (base));
    if (state.hasProperty ("kitBase"))
        if (const auto base = xml::parse (state["kitBase"].toString()))
            return kits::asText (kits::readZones (juce::ValueTree::fromXml (*base)));
    return kitAsText();
}

void KitState::migrateState (juce::ValueTree& state)
{
    // A state from before the grouped parameter order keeps its edit-guard lists in the legacy
    // order; they are rewritten before anything reads them.
    editguard::remapEditGuard (state, legacyParamIds(), processor, guardExcludedIds());
}

void KitState::restoreShared (const juce::ValueTree& state)
{
    // Hosts restore on their message thread or a worker of theirs, never on the audio thread:
    // the kit is installed here, under the kit's lock, so the first block after the call plays it.
    ++bulkChanges;
    // Macro changes while the values go in only update the model's mirror; it is filled again
    // once they are all in (parametersRestored).
    modService.model().beginLoad();
    modService.model().readMacros (state);
    modService.model().readLfoRoutes (state);
    const juce::ScopedLock hold (kitService.lock());
    restoredSubSolid = false;
    for (const auto& child : state)
        restoredSubSolid = restoredSubSolid || (child.hasType ("PARAM") && child["id"].toString() == "subsolid");

    presetService.setName (state.getProperty ("presetName", "Starter").toString());
    if (state.hasProperty ("program"))
        owner.setProgram (juce::jlimit (0, processor.getNumPrograms() - 1, (int) state.getProperty ("program")));
    processor.uiScale() = shell::Processor::clampedScale (state.getProperty ("uiScale", 1.0));
    windowValues.setKeysOpen ((bool) state.getProperty ("keysOpen", false));
    windowValues.setAllControls ((bool) state.getProperty ("allControls", false));
    processor.darkMode() = (bool) state.getProperty ("darkMode", true);
    windowValues.setLastKey (juce::jlimit (0, 127, (int) state.getProperty ("lastKey", 60)));

    // The window reads the kit on the message thread without the kit's lock (it paints from it),
    // so a restore from any other thread leaves the kit for the message thread to install in its
    // owned step; meanwhile a save writes the kit as restored.
    if (onMessageThread())
    {
        pendingKit = {};
        installRestoredKit (state);
        return;
    }
    pendingKit = {};
    pendingKit.state = state;
    const auto kit = state.getChildWithName (kitType);
    pendingKit.written = kit.isValid() ? kits::writeZones (kits::readZones (kit)) : kits::writeZones (kitService.list().zones());
    pendingKit.name = state.getProperty ("kitName", "untitled").toString();
    pendingKit.base = state.getChildWithName (kitBaseType).isValid() || state.hasProperty ("kitBase") ? restoredKitBase (state)
                                                                                                        : kits::asText (pendingKit.written);
    pendingKit.picked = juce::jlimit (0, std::max (0, pendingKit.written.getNumChildren() - 1), (int) state.getProperty ("selected", 0));
}

void KitState::installRestoredKit (const juce::ValueTree& state)
{
    if (const auto kit = state.getChildWithName (kitType); kit.isValid())
        editing.setZones (kits::readZones (kit, &kitService.list().zones()));
    editing.rename (state.getProperty ("kitName", "untitled").toString());
    editing.setBase (restoredKitBase (state));
    editing.pick (juce::jlimit (0, std::max (0, kitService.list().size() - 1), (int) state.getProperty ("selected", 0)));
}

void KitState::installKit (std::vector<Zone>&& zones, const juce::String& name)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    const juce::ScopedLock hold (kitService.lock());
    keepAsPreviousKit();
    editing.pick (0);
    editing.setZones (std::move (zones));
    editing.setKitName (name);
}

void KitState::leaveKitForMessageThread (std::vector<Zone>&& zones, const juce::String& name)
{
    const juce::ScopedLock hold (kitService.lock());
    // The ids the install will keep, so that a save meanwhile holds the kit as it will be.
    ZoneList::capToMaximum (zones);
    kitService.list().assignIdsAhead (zones);
    pendingKit = {};
    pendingKit.written = kits::writeZones (zones);
    pendingKit.name = name;
    pendingKit.base = kits::asText (pendingKit.written);
    pendingKit.programZones = std::move (zones);
}

void KitState::installPendingKit()
{
    const juce::ScopedLock hold (kitService.lock());
    if (! pendingKit.waiting())
        return;
    auto pending = std::exchange (pendingKit, {});
    if (pending.programZones)
        installKit (std::move (*pending.programZones), pending.name);
    else
        installRestoredKit (pending.state);
}

void KitState::parametersRestored()
{
    // States from before the solid sub existed play without it.
    if (! restoredSubSolid)
        processor.setPlain ("subsolid", 0.0f);
    modService.model().mirrorParamValues();
    modService.model().endLoad();
    --bulkChanges;
}

void KitState::restoreOwned (const juce::ValueTree& state)
{
    {
        // The newest kit restored off this thread, if one waits: later restores or programs
        // replaced any older one, and one made here since dropped it.
        installPendingKit();
    }
    stepPlayer.play.exchange (false);
    stepPlayer.fromValueTree (state.getChildWithName (stepsType));
    chords::restorePlayerState (progressionPlayer, state);

    auto copy = state.createCopy();
    const bool hadGuard = copy.getChildWithName (guardType).isValid();
    if (! editGuard.readFrom (copy) || ! hadGuard)
        editGuard.setBaseline (processor);

    const juce::ScopedLock hold (kitService.lock());
    owner.syncStepRows();
    editing.setStepsBase (state.hasProperty ("stepsBase") ? state["stepsBase"].toString() : stepPlayer.stateXml());

    // A sound whose file is gone keeps its place in the kit: the user hears of it, and may put the
    // file back or replace the sound.
    juce::StringArray missing;
    for (const auto& z : kitService.list().zones())
        if (z.missing)
            missing.add (z.getDisplayName());
    if (missing.size() == 1)
        host.setStatus ("a sound of the kit is missing: " + missing[0]);
    else if (missing.size() > 1)
        host.setStatus (juce::String (missing.size()) + " sounds of the kit are missing, " + missing[0] + " among them");
}

//==============================================================================
// Programs and fresh starts.

std::function<void()> KitState::programWillChange (int index)
{
    if (constructing)
        return [this] { editGuard.setBaseline (processor); };
    ++bulkChanges;
    // The sound as it was before the program: remembered when it was edited, so the user can
    // swap back to it.
    auto valuesThen = editGuard.currentValues (processor);
    auto stateThen = processor.parameters().copyState();
    juce::String nameThen;
    {
        const juce::ScopedLock hold (kitService.lock());
        nameThen = presetService.name();
    }
    const bool fresh = factoryKitOf (index) == "empty";
    // The edit guard and the steps live on the message thread: the guard hears of the sound as
    // it was before the program and takes the program's values as its new baseline there, and a
    // fresh start empties the steps there; the rows are bound to the program's kit and the
    // steps' baseline taken after it.
    return [this, fresh, valuesThen = std::move (valuesThen), stateThen, nameThen]
    {
        // The program's kit, when it was chosen on another thread (or whatever restore or
        // program came after it there).
        installPendingKit();
        if (! fresh)
            editGuard.rememberIfEdited (processor, valuesThen, stateThen, nameThen, ! isFactoryName (nameThen));
        editGuard.setBaseline (processor);
        const juce::ScopedLock hold (kitService.lock());
        if (fresh)
            stepPlayer.clear();
        owner.syncStepRows();
        editing.setStepsBase (stepPlayer.stateXml());
    };
}

void KitState::applyProgramKit (int index)
{
    const auto kit = factoryKitOf (index);
    if (kit.isEmpty())
        return;
    const juce::ScopedLock hold (kitService.lock());
    // A program chosen after a restore whose kit still waits for the message thread wins.
    pendingKit = {};
    forgetModulation();
    if (kit == "empty")
        startFreshForProgram();
    else if (onMessageThread())
        loadBuiltinKit (kit);
    else
    {
        // The window reads the kit on the message thread without the kit's lock: a kit chosen
        // on a host's thread waits for the program's owned step there. The mode is a parameter,
        // applied with the program's values.
        auto made = builtinKit (kit);
        leaveKitForMessageThread (std::move (made.zones), made.name);
        modes.setMode (made.mode);
    }
    presetService.programChanged (index);
}

void KitState::programChanged (int index)
{
    if ((unsigned) index >= (unsigned) factoryTable().size())
        return;
    {
        const juce::ScopedLock hold (kitService.lock());
        if (constructing)
        {
            presetService.programChanged (index);
            return;
        }
        --bulkChanges;
        applyProgramKit (index);
    }
    askForWaitingKit();
}

void KitState::askForWaitingKit()
{
    {
        const juce::ScopedLock hold (kitService.lock());
        if (! pendingKit.waiting() || onMessageThread())
            return;
    }
    // A host plays its next block right after the program: the message thread is asked to put
    // the program's kit in now, ahead of the program's owned step, and given a moment to, as a
    // save gives it a moment for the owned steps. Never long, since it may be waiting for this
    // very call; then the kit comes with the owned step.
    juce::MessageManager::callAsync ([this, life = lifeline]
    {
        const juce::ScopedLock hold (life->lock);
        if (life->alive)
            installPendingKit();
    });
    for (int i = 0; i < 500; ++i)
    {
        {
            const juce::ScopedLock hold (kitService.lock());
            if (! pendingKit.waiting())
                return;
        }
        juce::Thread::sleep (1);
    }
}

void KitState::forgetModulation()
{
    // A program or a fresh start brings no modulation: the macros' links, names and lanes and
    // every LFO route of the sound before it go.
    modService.model().clearMacros();
    modService.model().lfoRoutesFromText ({});
    modService.model().mirrorParamValues();
}

void KitState::buildStarterKit()
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    installKit (starterKitZones(), "starter");
}

void KitState::loadBuiltinKit (const juce::String& keyword)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto made = builtinKit (keyword);
    installKit (std::move (made.zones), made.name);
    modes.setMode (made.mode);
}

namespace
{
void resetParameters (juce::AudioProcessor& p, const juce::StringArray& kept)
{
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            if (! kept.contains (ranged->getParameterID()))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
}
} // namespace

void KitState::startFresh (bool keepSounds)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    const undo::EditScope step (&processor.history());
    const juce::ScopedLock hold (kitService.lock());
    keepAsPreviousKit();
    editGuard.rememberIfEdited (processor, processor.parameters().copyState(), presetService.name(), presetService.isUser());
    ++bulkChanges;
    resetParameters (processor, { "bypass" });
    --bulkChanges;
    forgetModulation();
    owner.stopProgression();
    if (keepSounds)
    {
        auto copy = kitService.list().zones();
        for (auto& z : copy)
        {
            z.ownMask = 0;
            z.outputBus = 0;
            z.echoSend = z.roomSend = 1.0f;
        }
        editing.setZones (std::move (copy));
    }
    else
    {
        stepPlayer.clear();
        editing.pick (0);
        editing.setZones ({});
        editing.setKitName ("new kit");
        presetService.setName ("Init");
    }
    editGuard.setBaseline (processor);
    host.setStatus (keepSounds ? "every setting back to its start; your sounds stay"
                          : "a fresh start: no sounds, every setting at its start");
}

void KitState::startFreshForProgram()
{
    // Reached through the shell's program change, which has already set every parameter but the
    // kept ones to its default, inside its own undo step.
    // On whichever thread chose the program: the steps are emptied by its owned step, and so is
    // the kit off the message thread.
    const juce::ScopedLock hold (kitService.lock());
    owner.stopProgression();
    if (onMessageThread())
        installKit ({}, "new kit");
    else
        leaveKitForMessageThread ({}, "new kit");
    presetService.setName ("Init");
    host.setStatus ("a fresh start: no sounds, every setting at its start");
}

//==============================================================================
// The kit as text.

juce::String KitState::kitAsText() const { return kits::asText (kitService.list().zones()); }

bool KitState::isKitEdited()
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    // A baseline is compared by its storage first: a string that was only copied around shares
    // it, and telling two long kit texts apart character by character is what this avoids.
    const auto same = [] (juce::String& known, const juce::String& now) {
        if (known.getCharPointer().getAddress() == now.getCharPointer().getAddress())
            return true;
        if (known != now)
            return false;
        known = now; // equal text in new storage: share it, so the next tick compares addresses
        return true;
    };
    auto& known = editedAnswer;
    if (known.zonesVersion == kitService.list().version() && known.stepsChanges == stepPlayer.changeCount
        && same (known.kitBase, kitService.base()) && same (known.stepsBase, kitService.stepsBase()))
        return known.edited;

    known.zonesVersion = kitService.list().version();
    known.stepsChanges = stepPlayer.changeCount;
    known.kitBase = kitService.base();
    known.stepsBase = kitService.stepsBase();
    known.edited = kitAsText() != kitService.base()
                   || withoutViewAttributes (kitService.stepsBase()) != withoutViewAttributes (stepPlayer.stateXml());
    return known.edited;
}

void KitState::keepAsPreviousKit()
{
    const juce::ScopedLock hold (kitService.lock());
    // The steps are the message thread's: asked off it, the kit is judged by its sounds alone.
    const bool edited = onMessageThread() ? isKitEdited() : kitAsText() != kitService.base();
    if (kitService.list().zones().empty() || ! edited)
        return;
    editing.keepPrevious ({ kitService.list().zones(), kitService.name(), kitService.base() });
}

juce::String withoutViewAttributes (juce::String text)
{
    for (const char* name : { "showing", "seed", "withDaw" })
    {
        const juce::String opening = juce::String (" ") + name + "=\"";
        const int at = text.indexOf (opening);
        if (at < 0)
            continue;
        const int close = text.indexOfChar (at + opening.length(), '"');
        if (close < 0)
            continue;
        text = text.substring (0, at) + text.substring (close + 1);
    }
    return text;
}

//==============================================================================
// Undo: eight lines. The kit and its baseline are named by number (kitVersions), so a snapshot
// costs a line, not a kit; a label taken again of an unchanged kit names the same number.

void KitState::dropUnnamedKitVersions()
{
    auto& kitVersions = editing.versions();
    if (kitVersions.size() <= keptKitVersions)
        return;
    // One open edit may take any number of labels, and its "before" must still find its kit
    // when it is undone: only the versions that nothing names can go.
    std::set<int> named;
    auto addFrom = [&named] (const undo::Snapshot& snapshot)
    {
        juce::StringArray lines;
        lines.addTokens (snapshot.label, "\n", "");
        for (int i : { 3, 7 })
            if (lines[i].startsWith (kitVersionPrefix))
                named.insert (lines[i].substring ((int) std::strlen (kitVersionPrefix)).getIntValue());
    };
    for (const auto& s : processor.history().undoSteps())
        addFrom (s);
    for (const auto& s : processor.history().redoSteps())
        addFrom (s);
    if (const auto* pending = processor.history().pendingSnapshot())
        addFrom (*pending);
    kitVersions.keepOnly (named);
}

juce::String KitState::undoLabel()
{
    const juce::ScopedLock hold (kitService.lock());
    juce::StringArray lines;
    lines.add (presetService.name());
    lines.add ("0");
    lines.add (editguard::valuesToText (editGuard.baseline));
    lines.add (kitVersionPrefix + juce::String (editing.versions().numberOfKit (kitAsText())));
    lines.add (kitService.name());
    lines.add (modService.model().lfoRoutesToText());
    lines.add (stepPlayer.stateXml());
    lines.add (kitVersionPrefix + juce::String (editing.versions().numberOfBase (kitService.base())));
    dropUnnamedKitVersions();
    return lines.joinIntoString ("\n");
}

void KitState::undoRestore (const juce::String& label)
{
    const juce::ScopedLock hold (kitService.lock());
    juce::StringArray lines;
    lines.addTokens (label, "\n", "");
    while (lines.size() < 8)
        lines.add ({});

    // A line naming a kit by number is looked up; any other is the kit's text itself.
    auto kitText = [this] (const juce::String& line, int& version) -> juce::String
    {
        if (line.startsWith (kitVersionPrefix))
        {
            const int number = line.substring ((int) std::strlen (kitVersionPrefix)).getIntValue();
            if (const auto* text = editing.versions().find (number))
            {
                version = number;
                return *text;
            }
            return {};
        }
        return line;
    };

    presetService.setName (lines[0]);
    editGuard.setBaselineFromText (lines[2]);

    int version = editing.versions().currentKit();
    const auto kit = kitText (lines[3], version);
    if (kit.isNotEmpty() && kit != kitAsText())
        if (auto xml = juce::parseXML (kit))
            editing.setZones (kits::readZones (juce::ValueTree::fromXml (*xml), &kitService.list().zones()));
    editing.versions().setCurrentKit (version);

    if (lines[4].isNotEmpty())
        editing.rename (lines[4]);

    if (lines[5] != modService.model().lfoRoutesToText())
        modService.model().lfoRoutesFromText (lines[5]);

    if (lines[6] != stepPlayer.stateXml())
    {
        if (auto xml = juce::parseXML (lines[6]))
            stepPlayer.fromValueTree (juce::ValueTree::fromXml (*xml));
        else
            stepPlayer.clear();
        owner.syncStepRows();
    }

    juce::StringArray rest;
    for (int i = 7; i < lines.size(); ++i)
        rest.add (lines[i]);
    int base = editing.versions().currentBase();
    const auto baseText = kitText (rest.joinIntoString ("\n"), base);
    if (baseText.isNotEmpty())
    {
        editing.setBase (baseText);
        editing.versions().setCurrentBase (base);
    }
}
} // namespace qv::sampler
