#include "sampler/processor/TembrixProcessor.h"

#include "sampler/dsp/KitText.h"
#include "sampler/processor/FactoryPresets.h"
#include "sampler/processor/TembrixParameters.h"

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
                        { &factoryPrograms(), untouchedParamIds(), "Init", true, true }),
      progressionPlayer ([this] (const juce::String& id) { return parameters.getRawParameterValue (id); }),
      paramIndex (*this, parameters)
{
    // Program 0 with the flag raised: its values, but no fresh start and no kit.
    constructing = true;
    selectProgram (0);
    constructing = false;
    presetName = "Init";

    kitBase = kitAsText();
    setKitName ("new kit");
    stepsBase = stepPlayer.stateXml();
    editGuard.setBaseline (*this);

    history.attach (this, { [this] { return undoLabel(); }, [this] (const juce::String& label) { undoRestore (label); }, {} });
    learner.attach (*this, "Tembrix", &parameters);
    timer.startTimer (housekeepingMs);
    shellReady();
}

TembrixProcessor::~TembrixProcessor()
{
    alive->store (false);
    timer.stopTimer();
    voices.letGo (mailbox);
    mailbox.freeRetired();
}

juce::AudioProcessorParameter* TembrixProcessor::getBypassParameter() const { return parameters.getParameter ("bypass"); }

juce::AudioProcessorEditor* TembrixProcessor::createEditor()
{
    // The sampler's own panel comes with the editor; until then the host gets the parameter list.
    return new juce::GenericAudioProcessorEditor (*this);
}

bool TembrixProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto main = layouts.getMainOutputChannelSet();
    if (main != juce::AudioChannelSet::stereo() && main != juce::AudioChannelSet::mono())
        return false;
    for (const auto& out : layouts.outputBuses)
        if (! out.isDisabled() && out != juce::AudioChannelSet::stereo() && out != juce::AudioChannelSet::mono())
            return false;
    for (const auto& in : layouts.inputBuses)
        if (! in.isDisabled() && in != juce::AudioChannelSet::stereo() && in != juce::AudioChannelSet::mono())
            return false;
    return true;
}

//==============================================================================
void TembrixProcessor::setStatus (const juce::String& message)
{
    std::atomic_store (&status, std::make_shared<const juce::String> (message));
    ++statusCount;
}

juce::String TembrixProcessor::statusText() const { return *std::atomic_load (&status); }

void TembrixProcessor::notifySoundUsed (const juce::String& path)
{
    if (soundUsed && path.isNotEmpty() && ! isStarterPath (path))
        soundUsed (path);
}

//==============================================================================
void TembrixProcessor::setZones (std::vector<Zone>&& newZones)
{
    ZoneList::capToMaximum (newZones);
    zoneList.assignIds (newZones);
    resolveSamples (newZones);
    zoneList.install (std::move (newZones));
    publishZones();
}

void TembrixProcessor::editZone (int index, const std::function<void (Zone&)>& edit)
{
    if (zoneList.edit (index, edit))
        publishZones();
}

void TembrixProcessor::removeZone (int index)
{
    if (! zoneList.isValidIndex (index))
        return;
    const undo::EditScope step (&history);
    auto copy = zoneList.zones();
    copy.erase (copy.begin() + index);
    setZones (std::move (copy));
}

void TembrixProcessor::publishZones()
{
    syncStepRows();
    mailbox.publish (zoneList.makeSnapshot());
    ++zoneList.version;
}

juce::String TembrixProcessor::kitAsText() const { return kits::asText (zoneList.zones()); }

void TembrixProcessor::setKitName (const juce::String& name)
{
    kitName = name;
    kitBase = kitAsText();
    stepsBase = stepPlayer.stateXml();
}

bool TembrixProcessor::isKitEdited()
{
    if (kitAsText() != kitBase)
        return true;
    return withoutViewAttributes (stepsBase) != withoutViewAttributes (stepPlayer.stateXml());
}

bool TembrixProcessor::callerIsAudioThread() const noexcept
{
    return audioThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId();
}

void TembrixProcessor::housekeeping()
{
    const juce::ScopedLock hold (kitLock);
    collectLoadedSamples();
    mailbox.freeRetired();
    renderer.takeResults(); // stretched copies come with the stretcher; nothing waits for them yet
}

//==============================================================================
void TembrixProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    maxBlock = std::max (16, maximumBlockSize);
    voices.prepare (rate);
    bypassFade.prepare (rate, 2, maxBlock, 0);
    progressionPlayer.prepare (std::max (rate, 1000.0));
    bypassEngaged = false;
    bend = 0.0f;
}

void TembrixProcessor::readVoiceParams() noexcept
{
    auto& p = voiceParams;
    p.attackMs = paramIndex.raw ("attack");
    p.decayMs = paramIndex.raw ("decay");
    p.sustain = paramIndex.raw ("sustain");
    p.releaseMs = paramIndex.raw ("release");
    p.velocitySense = paramIndex.raw ("velsens");
    p.tuneSemitones = paramIndex.raw ("tune") + (paramIndex.raw ("transpose") - 12.0f);
    p.bendSemitones = bend * paramIndex.raw ("bendrange");
    p.speed = paramIndex.raw ("rate");
    p.kitMode = (int) paramIndex.raw ("mode");
    p.maxVoices = (int) paramIndex.raw ("poly");
}

void TembrixProcessor::handleMidi (const juce::MidiMessage& m) noexcept
{
    if (m.isNoteOn())
        voices.noteOn (m.getNoteNumber(), m.getVelocity(), voiceParams);
    else if (m.isNoteOff())
        voices.noteOff (m.getNoteNumber(), voiceParams);
    else if (m.isSustainPedalOn())
        voices.setSustainPedal (true, voiceParams);
    else if (m.isSustainPedalOff())
        voices.setSustainPedal (false, voiceParams);
    else if (m.isPitchWheel())
    {
        bend = (m.getPitchWheelValue() - 8192) / 8192.0f;
        readVoiceParams();
    }
    else if (m.isAllNotesOff() || m.isAllSoundOff())
        voices.stopAll();
}

void TembrixProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    audioThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    const int n = buffer.getNumSamples();
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, n);

    if (learner.isAttached())
        learner.handleMidi (midi);
    voices.update (mailbox);

    const bool bypass = paramIndex.raw ("bypass") > 0.5f;
    if (bypassFade.isHeld (bypass))
    {
        if (! bypassEngaged)
        {
            voices.reset();
            bypassEngaged = true;
        }
        soundingVoices.store (0);
        return;
    }
    bypassEngaged = false;

    if (buffer.getNumChannels() < 1)
        return;
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (std::min (1, buffer.getNumChannels() - 1));
    const bool stereo = buffer.getNumChannels() > 1;

    readVoiceParams();
    const float volume = paramIndex.raw ("volume");
    const float gain = volume <= -59.9f ? 0.0f : juce::Decibels::decibelsToGain (volume);

    // Rendered between MIDI events, so every note starts on its own sample.
    int position = 0;
    auto renderUpTo = [&] (int end)
    {
        if (end <= position)
            return;
        if (stereo)
            voices.render (left + position, right + position, end - position, voiceParams);
        else
        {
            // A mono output takes the mean of the two sides, summed into the one channel.
            voices.render (left + position, left + position, end - position, voiceParams);
            juce::FloatVectorOperations::multiply (left + position, 0.5f, end - position);
        }
        position = end;
    };
    for (const auto meta : midi)
    {
        // Only short messages play; a system-exclusive one would be copied to the heap.
        if (meta.numBytes > 3)
            continue;
        renderUpTo (juce::jlimit (0, n, meta.samplePosition));
        handleMidi (meta.getMessage());
    }
    renderUpTo (n);

    float peakL = 0.0f, peakR = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        left[i] = softClip (left[i] * gain);
        peakL = std::max (peakL, std::abs (left[i]));
        if (stereo)
        {
            right[i] = softClip (right[i] * gain);
            peakR = std::max (peakR, std::abs (right[i]));
        }
    }

    if (bypassFade.isFading (bypass))
    {
        float* channels[] = { left, stereo ? right : left };
        bypassFade.fadeToSilence (channels, stereo ? 2 : 1, n, bypass);
    }

    peakLeft.store (std::max (peakLeft.load (std::memory_order_relaxed), peakL), std::memory_order_relaxed);
    peakRight.store (std::max (peakRight.load (std::memory_order_relaxed), stereo ? peakR : peakL), std::memory_order_relaxed);
    soundingVoices.store (voices.activeVoices(), std::memory_order_relaxed);
}

//==============================================================================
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

float softClip (float x) noexcept
{
    const float a = std::abs (x);
    if (a <= 0.9f)
        return x;
    const float w = 1.0f - 0.9f; // 0.100000024 in single precision: 0.9 + w is exactly 1
    const float y = std::tanh ((a - 0.9f) / w) * w + 0.9f;
    return x < 0.0f ? -y : y;
}
} // namespace qv::sampler
