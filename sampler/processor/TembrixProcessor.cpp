#include "sampler/processor/TembrixProcessor.h"

#include "sampler/dsp/KitText.h"
#include "sampler/kits/UnfinishedSaves.h"
#include "sampler/processor/TembrixParameters.h"
#include "sampler/processor/UserFolders.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
namespace
{
constexpr int housekeepingMs = 50;
} // namespace

juce::AudioProcessor::BusesProperties TembrixProcessor::busLayout()
{
    auto buses = BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    for (int bus = 2; bus <= 16; ++bus)
        buses = buses.withOutput ("Output " + juce::String (bus), juce::AudioChannelSet::stereo(), false);
    return buses.withInput ("Side Chain", juce::AudioChannelSet::stereo(), false);
}

TembrixProcessor::TembrixProcessor()
    : shell::Processor (busLayout(), createParameterLayout(),
                        { &factoryTable().programs(), untouchedParamIds(), "Init", true, true }),
      progressionPlayer ([this] (const juce::String& id) { return parameters().getRawParameterValue (id); }),
      paramIndex (*this, parameters()),
      modService (*this, parameters(), &threads())
{
    join.attachToAll();

    // Program 0 with the flag raised: its values, but no fresh start and no kit.
    kitStateService.setConstructing (true);
    selectProgram (0);
    kitStateService.setConstructing (false);
    presetService.setName ("Init");

    kitEditing.setKitName ("new kit");
    kitEditing.setStepsBase (stepPlayer.stateXml());
    editGuard.setBaseline (*this);

    // A step holds the macros' links, names and lanes after the label's own lines, behind a
    // record separator no kit text holds, so mapping a knob or drawing a lane undoes too.
    const auto macrosText = [this] {
        juce::ValueTree holder ("UNDO");
        modService.model().writeMacros (holder);
        return holder.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    };
    history().attach (this, { [this, macrosText] { return kitStateService.undoLabel() + juce::String::charToString (0x1e) + macrosText(); },
                            [this, macrosText] (const juce::String& label) {
                                kitStateService.undoRestore (label.upToLastOccurrenceOf (juce::String::charToString (0x1e), false, false));
                                const auto macros = label.fromLastOccurrenceOf (juce::String::charToString (0x1e), false, false);
                                if (label.containsChar (0x1e) && macros != macrosText())
                                    if (auto xml = juce::parseXML (macros))
                                        modService.model().readMacros (juce::ValueTree::fromXml (*xml));
                            },
                            {} });
    learner.attach (*this, "Tembrix", &parameters());
    // What a save killed part way left, in any earlier run: once per process, off this thread.
    kits::sweepOnceAtStart (kits::userKitsFolder(),
                            { kits::userPresetsFolder(), kits::groovesFolder(), kits::recordingsFolder() });
    timer.startTimer (housekeepingMs);
    shellReady();
}

TembrixProcessor::~TembrixProcessor()
{
    // A host may let go of the processor on a thread of its own: the shell's callbacks and the
    // housekeeping (which holds the shell's callback guard) are over before any member goes, and
    // so is a status line posted to the message thread.
    shellClosing();
    {
        const juce::ScopedLock hold (lifeline->lock);
        lifeline->alive = false;
    }
    timer.stopTimer();
    join.detachFromAll();
    // Room first: with no timer tick for a while (a host that renders without a message loop) the
    // retire queue can be full, and a snapshot the engine let go into a full queue would be lost.
    kitService.mailbox().freeRetired();
    engine.letGo (kitService.mailbox());
    kitService.mailbox().freeRetired();
}

juce::AudioProcessorParameter* TembrixProcessor::getBypassParameter() const { return parameters().getParameter ("bypass"); }

// createEditor is defined beside the editor (sampler/editor/TembrixEditor.cpp).

bool TembrixProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto main = layouts.getMainOutputChannelSet();
    if (main != juce::AudioChannelSet::stereo() && main != juce::AudioChannelSet::mono())
        return false;
    // The extra outputs carry a sound's own stereo pair, or are off.
    for (int b = 1; b < layouts.outputBuses.size(); ++b)
        if (! layouts.outputBuses[b].isDisabled() && layouts.outputBuses[b] != juce::AudioChannelSet::stereo())
            return false;
    for (const auto& in : layouts.inputBuses)
        if (! in.isDisabled() && in != juce::AudioChannelSet::stereo() && in != juce::AudioChannelSet::mono())
            return false;
    return true;
}

//==============================================================================
void TembrixProcessor::setStatus (const juce::String& message)
{
    // The status line and its count are the message thread's: a host that restores a state on a
    // thread of its own has its message shown from there.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync ([this, life = lifeline, message]
        {
            const juce::ScopedLock hold (life->lock);
            if (life->alive)
                setStatus (message);
        });
        return;
    }
    std::atomic_store (&status, std::make_shared<const juce::String> (message));
    ++statusNumber;
}

juce::String TembrixProcessor::statusText() const { return *std::atomic_load (&status); }

void TembrixProcessor::notifySoundsUsed (const juce::StringArray& paths)
{
    if (! soundUsedHandler)
        return;
    juce::StringArray files;
    for (const auto& path : paths)
        if (path.isNotEmpty() && ! isStarterPath (path))
            files.add (path);
    if (! files.isEmpty())
        soundUsedHandler (files);
}

} // namespace qv::sampler
