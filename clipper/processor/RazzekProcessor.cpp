#include "clipper/processor/RazzekProcessor.h"

#include "clipper/processor/FactoryPresets.h"
#include "clipper/processor/RazzekParameters.h"

#include <algorithm>
#include <cmath>

namespace qv::clipper
{
namespace
{
float maxMagnitude (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < numChannels; ++c)
        peak = std::max (peak, buffer.getMagnitude (c, 0, numSamples));
    return peak;
}

} // namespace

bool RazzekProcessor::isProgramEdited()
{
    // The clipper keeps no baseline of its own: its programs are its only presets, so the
    // current program's row is what the sound is compared with, as the rest of the family
    // compares with the preset they loaded.
    const auto& rows = factoryTable().rows();
    const auto& row = rows[(size_t) juce::jlimit (0, (int) rows.size() - 1, getCurrentProgram())];
    for (auto* base : getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
        if (parameter == nullptr || parameter->paramID == clipper::ids::link || parameter->paramID == clipper::ids::bypass)
            continue;
        float expected = parameter->getDefaultValue();
        for (const auto& [id, plain] : row.values)
            if (id == parameter->paramID)
                expected = parameter->convertTo0to1 (plain);
        if (std::abs (parameter->getValue() - expected) > 1.0e-4f)
            return true;
    }
    return false;
}

RazzekProcessor::RazzekProcessor()
    : shell::Processor (BusesProperties()
                            .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                            .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                        clipper::createParameterLayout(),
                        { &factoryTable().programs(), { clipper::ids::link, clipper::ids::bypass } })
{
    history().attach (this, {});

    driveParam = dynamic_cast<juce::AudioParameterFloat*> (parameters().getParameter (clipper::ids::drive));
    volumeParam = dynamic_cast<juce::AudioParameterFloat*> (parameters().getParameter (clipper::ids::volume));
    bypassParam = parameters().getParameter (clipper::ids::bypass);
    jassert (driveParam != nullptr && volumeParam != nullptr && bypassParam != nullptr);

    driveRaw = parameters().getRawParameterValue (clipper::ids::drive);
    volumeRaw = parameters().getRawParameterValue (clipper::ids::volume);
    linkRaw = parameters().getRawParameterValue (clipper::ids::link);
    bandLoRaw = parameters().getRawParameterValue (clipper::ids::bandlo);
    bandHiRaw = parameters().getRawParameterValue (clipper::ids::bandhi);
    hardRaw = parameters().getRawParameterValue (clipper::ids::hard);
    limitRaw = parameters().getRawParameterValue (clipper::ids::limit);
    releaseRaw = parameters().getRawParameterValue (clipper::ids::release);
    densityRaw = parameters().getRawParameterValue (clipper::ids::density);
    bypassRaw = parameters().getRawParameterValue (clipper::ids::bypass);

    lastDrive.store (driveParam->get());
    driveParam->addListener (this);
    volumeParam->addListener (this);
    linkedEdits.attach (*this, &parameters());
    linkedEdits.startTicking();

    // Ready before the host prepares, so the latency it may ask for first is already the real one
    // and a block that arrives early is processed rather than dropped.
    prepareToPlay (44100.0, 512);
    shellReady();
}

RazzekProcessor::~RazzekProcessor()
{
    shellClosing();
    driveParam->removeListener (this);
    volumeParam->removeListener (this);
}

//==============================================================================
void RazzekProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    preparedRate.store (sampleRate > 0.0 ? sampleRate : 44100.0);
    numChannels = std::max (1, getTotalNumOutputChannels());
    blockSize = std::max (1, samplesPerBlock);

    clipCore.prepare (preparedRate.load(), blockSize, numChannels);
    latency = clipCore.getLatency();
    setLatencySamples (latency); // tells the host only when it changed

    // Silence is skipped once the scope's last column of sound has scrolled out, plus a block
    // and the latency.
    silence.prepare ((std::uint64_t) clipCore.getColumnLength() * 362u + (std::uint64_t) blockSize
                     + (std::uint64_t) latency);
    bypassFade.prepare (preparedRate.load(), numChannels, blockSize, latency);

    linkGuardSamples.store ((int) std::ceil (preparedRate.load() * linkGuardSeconds));
    hostVolumeRecent.store (0);

    clipCore.jumpRamps (juce::Decibels::decibelsToGain (driveRaw->load()), juce::Decibels::decibelsToGain (volumeRaw->load()));
}

bool RazzekProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

bool RazzekProcessor::isSettled() const noexcept
{
    return clipCore.isSettled (juce::Decibels::decibelsToGain (driveRaw->load()), juce::Decibels::decibelsToGain (volumeRaw->load()));
}

void RazzekProcessor::readGains() noexcept
{
    const float driveDb = driveRaw->load(), volumeDb = volumeRaw->load();
    if (gains.known && driveDb == gains.driveDb && volumeDb == gains.volumeDb)
        return;
    gains = { driveDb, volumeDb, juce::Decibels::decibelsToGain (driveDb), juce::Decibels::decibelsToGain (volumeDb), true };
}

clipper::Settings RazzekProcessor::readSettings() const noexcept
{
    clipper::Settings s;
    s.driveDb = driveRaw->load();
    s.hard = hardRaw->load() > 0.5f;
    s.limit = limitRaw->load() > 0.5f;
    s.releaseMs = releaseRaw->load();
    s.densityPercent = densityRaw->load();
    s.bandLoHz = bandLoRaw->load();
    s.bandHiHz = bandHiRaw->load();
    return s;
}

//==============================================================================
void RazzekProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;

    linkedEdits.repairEchoes();
    for (auto recent = hostVolumeRecent.load(); recent > 0;)
        if (hostVolumeRecent.compare_exchange_weak (recent, std::max (0, recent - n)))
            break;

    const bool bypass = bypassRaw->load() > 0.5f;
    readGains();
    const int inputs = std::min (buffer.getNumChannels(), getTotalNumInputChannels());
    const float inPeak = maxMagnitude (buffer, inputs, n);
    silence.noteInput (inPeak, n);

    // Once every trace of sound has left the scope and nothing is moving, silence costs nothing.
    if (! bypass && ! wasBypassed && bypassFade.isAtRest (false) && silence.canSkip (true)
        && clipCore.isSettled (gains.drive, gains.volume))
    {
        buffer.clear();
        if (outputLive.enabled.load (std::memory_order_relaxed))
        {
            inputLive.write (nullptr, nullptr, n);
            outputLive.write (nullptr, nullptr, n);
        }
        return;
    }

    // A block longer than prepared runs in slices, so nothing needs to grow here.
    for (int start = 0; start < n; start += blockSize)
        processSlice (buffer, start, std::min (blockSize, n - start), bypass);

    silence.noteOutput (maxMagnitude (buffer, buffer.getNumChannels(), n));
}

void RazzekProcessor::processSlice (juce::AudioBuffer<float>& buffer, int start, int length, bool bypass) noexcept
{
    // Channels past the prepared ones (no accepted layout has them) keep their input throughout.
    const int channels = std::min (buffer.getNumChannels(), numChannels);
    const bool watched = outputLive.enabled.load (std::memory_order_relaxed);

    bypassFade.delayDry (buffer, start, length, channels);
    const float* dryLeft = channels > 0 ? bypassFade.dry (0) : nullptr;
    const float* dryRight = channels > 1 ? bypassFade.dry (1) : dryLeft;
    if (watched)
        inputLive.write (dryLeft, dryRight, length);

    const auto writeOutputRing = [&]
    {
        if (! watched)
            return;
        const float* left = channels > 0 ? buffer.getReadPointer (0, start) : nullptr;
        const float* right = channels > 1 ? buffer.getReadPointer (1, start) : left;
        outputLive.write (left, right, length);
    };

    if (bypassFade.isHeld (bypass))
    {
        wasBypassed = true;
        bypassFade.copyDry (buffer, start, length, channels);
        writeOutputRing();
        return;
    }

    if (wasBypassed)
    {
        clipCore.resetFilters();
        wasBypassed = false;
    }

    renderWet (buffer, start, length);

    bypassFade.crossfade (buffer, start, length, channels, bypass);

    writeOutputRing();
}

void RazzekProcessor::renderWet (juce::AudioBuffer<float>& buffer, int start, int length) noexcept
{
    for (int c = getTotalNumInputChannels(); c < buffer.getNumChannels(); ++c)
        buffer.clear (c, start, length);

    clipCore.setRampTargets (gains.drive, gains.volume);
    clipCore.process (buffer, start, length, readSettings(), publishedValues);
}

//==============================================================================
void RazzekProcessor::setParameterValue (const juce::String& id, float plainValue)
{
    setPlain (id, plainValue);
}

float RazzekProcessor::plainValue (const char* id) const noexcept
{
    if (auto* raw = parameters().getRawParameterValue (id))
        return raw->load();
    return 0.0f;
}

void RazzekProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    if (parameterIndex == driveParam->getParameterIndex())
        applyLinkRule (newValue);
    else if (parameterIndex == volumeParam->getParameterIndex())
        noteVolumeChange (newValue);
}

void RazzekProcessor::applyLinkRule (float normalisedDrive)
{
    const auto& range = driveParam->getNormalisableRange();
    const float db = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedDrive)));
    const float old = lastDrive.exchange (db);

    if (loadDepth.load() > 0)
        return;
    const float delta = db - old;
    if (std::abs (delta) < 1.0e-6f || linkRaw->load() < 0.5f)
        return;

    // Host automation of both lanes: the recorded volume already holds this move.
    if (! linkedEdits.isMessageThread() && hostVolumeRecent.load() > 0)
        return;

    // The rule runs inside the callback of whoever moved the drive: the host's automation on its
    // audio thread, the host's controller, the editor. The volume is set at once for the sound and
    // told to the host and the listeners later, from the message thread: on the audio thread
    // telling them would take their locks, and inside a host callback the host would never hear.
    const auto& volumeRange = volumeParam->getNormalisableRange();
    const float volume = volumeRange.snapToLegalValue (juce::jlimit (-24.0f, 0.0f, volumeParam->get() - delta));
    linkedEdits.set (volumeParam->getParameterIndex(), volumeRange.convertTo0to1 (volume));
}

void RazzekProcessor::noteVolumeChange (float newValue)
{
    if (loadDepth.load() > 0 || linkedEdits.isMessageThread())
        return;
    // The host hands the link's own volume edits back a block or more later; one older than the
    // volume the link has set since is neither the host's automation nor a value to keep.
    if (linkedEdits.isStaleEcho (volumeParam->getParameterIndex(), newValue))
    {
        linkedEdits.repairEchoes();
        return;
    }
    hostVolumeRecent.store (linkGuardSamples.load());
}
} // namespace qv::clipper
