/*
 * Reads a kit folder into the live kit, writes the live kit out as a folder, and swaps it with the
 * one kept before it. A load validates the file first, then keeps the old kit, installs mode,
 * zones, steps and name, and last any settings the kit carries. Both kinds of save go through
 * writeKit, and a save with a preset hands it a callback that writes the preset midway. Failed
 * loads and writes end as false plus a status text, while changes to the kit run under the kit's
 * lock.
 */
#include "sampler/processor/KitFileService.h"

#include "framework/editguard/EditGuard.h"
#include "framework/files/UserFiles.h"
#include "framework/presets/Presets.h"
#include "framework/presets/service/Service.h"
#include "sampler/dsp/KitText.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/ModulationService.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/UserFolders.h"
#include "steps/StepPlayer.h"

#include <algorithm>

namespace qv::sampler
{
namespace
{
// An id's position here is its index in KeptValues::values. A new id also needs its own -1 there,
// since an element left out starts at 0, which putBack takes for a stored value.
const char* const keptIds[] = { "volume", "bypass", "mode" };

/** A preset never changes the output level, the bypass or the play mode. */
struct KeptValues
{
    explicit KeptValues (juce::AudioProcessorValueTreeState& tree) : parameters (tree)
    {
        for (size_t i = 0; i < std::size (keptIds); ++i)
            if (auto* p = parameters.getParameter (keptIds[i]))
                values[i] = p->getValue();
    }
    // getValue and setValueNotifyingHost both use the normalised 0..1 range, so -1 can mark an id
    // that had no parameter. A volume of 0.8 that a preset moves to 0.3 comes back as 0.8.
    void putBack()
    {
        for (size_t i = 0; i < std::size (keptIds); ++i)
            if (auto* p = parameters.getParameter (keptIds[i]); p != nullptr && values[i] >= 0.0f)
                p->setValueNotifyingHost (values[i]);
    }
    juce::AudioProcessorValueTreeState& parameters;
    float values[std::size (keptIds)] = { -1.0f, -1.0f, -1.0f };
};

// "Drums/Tight" gives "Tight"; a name without a slash comes back whole.
juce::String lastPart (const juce::String& name) { return name.fromLastOccurrenceOf ("/", false, false); }
} // namespace

//==============================================================================
// Kits.

bool KitFileService::loadKit (const juce::File& folder, const juce::String& name)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    juce::String problem;
    // Read before the undo step opens and the old kit is kept, so a refused folder leaves both as
    // they were.
    const auto tree = kits::readKitTree (folder, &problem);
    if (! tree.isValid())
        return refuseKit (files::sayOf ("the kit file", problem));
    const undo::EditScope step (&host.history());
    const juce::ScopedLock hold (kitService.lock());
    // Has to come before setZones, while the live list is still the old kit.
    kitState.keepAsPreviousKit();
    // A kit file without a mode leaves the current one playing.
    if (tree.hasProperty ("mode"))
        modes.setMode (kitModeFromCode ((int) tree["mode"]));
    // A pick of 12 from the old kit could lie past the end of a shorter new one.
    editing.pick (0);

    const auto settings = tree.getChildWithName ("SETTINGS");
    const auto steps = tree.getChildWithName ("STEPS");
    if (! steps.isValid())
        owner.unbindStepRows();
    editing.setZones (kits::readZones (tree, &kitService.list().zones()));
    if (steps.isValid())
    {
        // Steps are restored after setZones because the rows bind to the sounds just installed.
        stepPlayer.fromValueTree (steps);
        owner.syncStepRows();
    }
    editing.setKitName (name);

    if (settings.getNumChildren() > 0 && ! kitService.isLoadingForPreset())
    {
        // The guard needs the parameters as they stand before applyKitSettings overwrites them;
        // the baseline is set afterwards, so that it holds the kit's own values.
        presetService.guard().rememberIfEdited (host.parameters().processor, host.parameters().copyState(), presetService.name(),
                                               presetService.isUser());
        applyKitSettings (settings.getChild (0));
        presetService.setName (name);
        presetService.guard().setBaseline (host.parameters().processor);
    }

    // Missing sounds don't fail the load; they are only counted for the message.
    const auto missing = std::count_if (kitService.list().zones().begin(), kitService.list().zones().end(), [] (const Zone& z) { return z.missing; });
    refusal.clear();
    auto message = "loaded the kit " + lastPart (name);
    if (missing > 0)
        message << ". " << (int) missing << " sounds are missing";
    host.setStatus (message);
    return true;
}

bool KitFileService::loadUserKit (const juce::String& relName)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const auto folder = kits::kitFolderOf (kits::userKitsFolder(), presets::cleanFolderPath (relName));
    // A name that leaves the kits folder ("..", or a link to elsewhere such as /proc/self) names
    // no kit of the user's.
    if (folder == juce::File())
        return refuseKit ("its folder is not inside the kits folder");
    return loadKit (folder, relName);
}

bool KitFileService::refuseKit (const juce::String& why)
{
    refusal = "couldn't load that kit: " + why;
    host.setStatus (refusal);
    return false;
}

bool KitFileService::saveKit (const juce::File& parent, const juce::String& name, bool grooveKit)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    return writeKit (parent, name, grooveKit, {}, {});
}

bool KitFileService::writeKit (const juce::File& parent, const juce::String& name, bool grooveKit, const juce::ValueTree& settings,
                               const std::function<juce::String()>& onceItStands, const juce::File& itsPreset)
{
    // Held through the file work and the onceItStands callback, so the zones can't change under
    // the lock while they are being copied.
    const juce::ScopedLock hold (kitService.lock());
    auto save = kits::saveKitFolder (parent, name, kitService.list().zones(), codeOf (modes.kitMode()), stepPlayer.toValueTree(),
                                     settings, onceItStands, itsPreset);
    if (! save.written)
    {
        host.setStatus ((grooveKit ? "couldn't save the groove kit: " : "couldn't save the kit: ") + save.problem);
        return false;
    }
    // The copies are cached under their new paths before takePaths moves the live zones to them.
    for (auto& [path, sample] : save.copied)
        samples.sampleCache()[path] = sample;

    if (grooveKit)
    {
        auto message = "saved the groove kit " + lastPart (save.name).substring (0, 30);
        if (save.missing > 0)
            message << ". " << save.missing << " missing sounds left out";
        host.setStatus (message);
        return true;
    }
    editing.takePaths (save.zones);
    editing.setKitName (save.name);
    auto message = "saved the kit " + lastPart (save.name);
    if (save.missing > 0)
        message << ". " << save.missing << " missing sounds couldn't be copied";
    host.setStatus (message);
    return true;
}

bool KitFileService::saveKitWithPreset (const juce::String& relName)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const auto rel = presets::cleanFolderPath (relName);
    if (rel.isEmpty())
        return false;
    auto settings = host.parameters().copyState();
    // copyState returned a separate tree, so macros and routes go into the saved settings without
    // touching the live state.
    modService.model().writeMacros (settings);
    modService.model().writeLfoRoutes (settings);
    // The preset is written once the kit file has taken its place, so that no moment of a kill
    // has the new preset stand for a kit that is not there; should it fail, the old kit file goes
    // back, and the old kit and preset stay as they were.
    const auto savePreset = [this, &rel]
    {
        // Set only around the save call, and cleared whether it worked or not, so a later preset
        // save doesn't name this kit.
        presetKit = rel;
        const bool saved = presetService.save (rel);
        presetKit = {};
        if (saved)
            return juce::String();
        const auto why = presetService.saveFailure();
        // An empty string means success to the caller, so a failure without a reason must still
        // return some text.
        return why.isNotEmpty() ? why : juce::String ("its preset can't be written");
    };
    if (! writeKit (kits::userKitsFolder(), rel, false, settings, savePreset,
                    presets::presetFile (kits::presetStore (kits::userPresetsFolder()), rel)))
        return false;
    const juce::ScopedLock hold (kitService.lock());
    presetService.setName (rel);
    presetService.guard().setBaseline (host.parameters().processor);
    host.setStatus ("saved: " + lastPart (rel));
    return true;
}

void KitFileService::applyKitSettings (const juce::ValueTree& tree)
{
    KeptValues kept (host.parameters());
    owner.replaceParameters (tree);
    kept.putBack();
    // Comes last so that the model mirrors the final values, kept ones included.
    modService.model().mirrorParamValues();
}

bool KitFileService::swapToPreviousKit()
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    if (kitService.previousName().isEmpty())
        return false;
    const undo::EditScope step (&host.history());
    // Taken out before keepAsPreviousKit fills that place with the live kit. With A live and B
    // previous, B is taken, A kept and B installed; a second call brings A back.
    auto previous = editing.takePrevious();
    kitState.keepAsPreviousKit();
    editing.pick (0);
    editing.setZones (std::move (previous.zones));
    editing.rename (previous.name);
    editing.setBase (previous.base);
    return true;
}
} // namespace qv::sampler
