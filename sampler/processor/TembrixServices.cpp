/*
 * Forwards the window's calls to the one processor the handle points at, holding no state of its
 * own. The full processor header is needed here because the handle's own header only
 * forward-declares these classes. Every method is const because only the pointer belongs to the
 * handle, so a const handle can still change the processor. Just the kit and the samples come back
 * as const references.
 */
#include "sampler/processor/TembrixServices.h"

#include "sampler/processor/TembrixProcessor.h"

namespace qv::sampler
{
KitEditing& TembrixServices::editing() const noexcept { return processor->editing(); }
const KitService& TembrixServices::kit() const noexcept { return processor->kit(); }
const KitSamples& TembrixServices::samples() const noexcept { return processor->samples(); }
KitEdits& TembrixServices::kitEdits() const noexcept { return processor->kitEdits(); }
KitState& TembrixServices::kitState() const noexcept { return processor->kitState(); }
KitFileService& TembrixServices::kitFiles() const noexcept { return processor->kitFiles(); }
LoadingService& TembrixServices::loading() const noexcept { return processor->loading(); }
DropService& TembrixServices::drops() const noexcept { return processor->drops(); }
KitModes& TembrixServices::modes() const noexcept { return processor->modes(); }
GrooveService& TembrixServices::grooves() const noexcept { return processor->grooves(); }
ImportService& TembrixServices::imports() const noexcept { return processor->imports(); }
PreviewService& TembrixServices::preview() const noexcept { return processor->preview(); }
ModulationService& TembrixServices::modulation() const noexcept { return processor->modulation(); }
LiveService& TembrixServices::live() const noexcept { return processor->live(); }
presets::Service& TembrixServices::presets() const noexcept { return processor->presets(); }

shell::Processor& TembrixServices::shell() const noexcept { return *processor; }
juce::AudioProcessorValueTreeState& TembrixServices::parameters() const noexcept { return processor->parameters(); }
undo::History& TembrixServices::history() const noexcept { return processor->history(); }
// This is JUCE's own rate, not the member prepareToPlay fills, which falls back to 48000 when
// given 0 or less. Check for 0 before dividing by it.
double TembrixServices::sampleRate() const noexcept { return processor->getSampleRate(); }

bool TembrixServices::outputBusOn (int bus) const
{
    // A bus counts as on when the host gave it channels.
    const auto* b = bus < processor->getBusCount (false) ? processor->getBus (false, bus) : nullptr;
    // A disabled bus has an empty channel set, so it reads as off although it exists. With two
    // output buses, index 2 gives a null pointer and so false.
    return b != nullptr && b->getCurrentLayout().size() > 0;
}

void TembrixServices::setStatus (const juce::String& message) const { processor->setStatus (message); }
juce::String TembrixServices::statusText() const { return processor->statusText(); }
int TembrixServices::statusCount() const noexcept { return processor->statusCount(); }
void TembrixServices::setSoundUsed (std::function<void (const juce::StringArray&)> handler) const
{
    // The handler came by value, so moving it spares a second copy of whatever it captured.
    processor->setSoundUsed (std::move (handler));
}
// Returns before the voices are silent: the processor only raises a flag, which the next audio
// block takes to start the stop fade.
void TembrixServices::stopAllSound() const { processor->stopAllSound(); }

steps::StepPlayer& TembrixServices::steps() const noexcept { return processor->steps(); }
chords::ProgressionPlayer& TembrixServices::progression() const noexcept { return processor->progression(); }
bool TembrixServices::auditionSounding() const noexcept { return processor->voiceEngine().auditionSounding; }
// Taking empties the reading, so two meters on one band would steal each other's peaks.
float TembrixServices::takeBandReduction (int band) const noexcept { return processor->takeBandReduction (band); }
float TembrixServices::takeSoundReduction (int32_t zoneId) const noexcept { return processor->takeSoundReduction (zoneId); }
} // namespace qv::sampler
