#include "bass/processor/GruntelProcessor.h"

#include "bass/processor/FactoryPresets.h"
#include "bass/processor/GruntelParameters.h"
#include "bass/processor/MacroSets.h"

#include <algorithm>
#include <cmath>

namespace qv::bass
{
namespace
{
struct VoiceStart
{
    double phase[3];
    float drift[3];
    std::uint32_t seed;
};

// Each voice starts from its own phases, drift offsets and noise seed, so that the voices of a
// chord never line up.
constexpr VoiceStart voiceStarts[8] = {
    { { 0.923087, 0.048534, 0.594987 }, { -0.915533f, -0.011230f, -0.942812f }, 0x985114A0u },
    { { 0.829626, 0.462164, 0.077513 }, { -0.871871f, -0.108773f, -0.705683f }, 0x13D7DF89u },
    { { 0.736165, 0.875793, 0.560038 }, { -0.828210f, -0.206315f, -0.468554f }, 0x8F5EAA72u },
    { { 0.642704, 0.289423, 0.042564 }, { -0.784548f, -0.303857f, -0.231426f }, 0x0AE5755Bu },
    { { 0.549243, 0.703053, 0.525089 }, { -0.740887f, -0.401399f, 0.005703f }, 0x866C4044u },
    { { 0.455782, 0.116683, 0.007615 }, { -0.697225f, -0.498941f, 0.242832f }, 0x01F30B2Du },
    { { 0.362321, 0.530313, 0.490140 }, { -0.653563f, -0.596483f, 0.479961f }, 0x7D79D616u },
    { { 0.268860, 0.943942, 0.972666 }, { -0.609902f, -0.694025f, 0.717090f }, 0xF900A0FFu },
};


} // namespace


juce::AudioProcessor::BusesProperties GruntelProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Listen (your bass)", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

GruntelProcessor::GruntelProcessor()
    : shell::Processor (makeBuses(), createParameterLayout(), { &factoryTable().programs(), keptParamIds(), "Init", false }),
      editGuard (keptParamIds()),
      paramIndex (*this, parameters()),
      modulationUnit (*this, parameters(), settingsReader, &threads())
{
    mergedMidi.ensureSize ((size_t) mergedCapacity);
    constants.prepare (rate);
    outputJoin.attachToAll();
    renderJoin.attachToAll();
    for (size_t v = 0; v < voices.size(); ++v)
        voices[v].setStart (voiceStarts[v].phase, voiceStarts[v].drift, voiceStarts[v].seed);
    noteMap.fill (-1);

    for (auto* p : getParameters())
        params.push_back (dynamic_cast<juce::RangedAudioParameter*> (p));

    const int count = (int) params.size();
    lastValues.reset (new std::atomic<float>[(size_t) count]);
    changedFlags.reset (new std::atomic<bool>[(size_t) count]);
    for (int i = 0; i < count; ++i)
    {
        lastValues[(size_t) i].store (params[(size_t) i]->getValue());
        changedFlags[(size_t) i].store (false);
    }
    const char* stages[] = { "atk", "dec", "sus" };
    for (int s = 0; s < 3; ++s)
        for (int e = 0; e < 3; ++e)
        {
            envIndex[s][e] = -1;
            const auto id = "l" + juce::String (e + 1) + stages[s];
            for (size_t i = 0; i < params.size(); ++i)
                if (params[i]->getParameterID() == id)
                    envIndex[s][e] = (int) i;
        }

    for (auto* p : params)
        p->addListener (this);
    learner.attach (*this, "Gruntel", &parameters());
    // The initial sound is the baseline; the history listens from here, so it is no undo step.
    setEditBase();
    history().attach (this, { [this] { return undoLabel(); }, [this] (const juce::String& label) { undoRestore (label); },
                            [this] (bool applying) { undoApplying (applying); } });
    shellReady();
}

GruntelProcessor::~GruntelProcessor()
{
    shellClosing();
    async.cancelPendingUpdate();
    outputJoin.detachFromAll();
    renderJoin.detachFromAll();
    for (auto* p : params)
        p->removeListener (this);
}

juce::AudioProcessorParameter* GruntelProcessor::getBypassParameter() const { return parameters().getParameter ("bypass"); }


bool GruntelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    for (const auto& in : layouts.inputBuses)
        if (! in.isDisabled() && in != juce::AudioChannelSet::mono() && in != juce::AudioChannelSet::stereo())
            return false;
    return true;
}

//==============================================================================
float GruntelProcessor::paramValue (const char* id) noexcept
{
    const int index = paramIndex.indexOf (id);
    const float raw = paramIndex.raw (index);
    const auto& offsets = modulationUnit.offsets();
    if (offsets.empty())
        return raw;
    return offsets.apply (paramIndex.parameter (index), raw);
}

void GruntelProcessor::setParamValue (int index, float value)
{
    if (index < 0 || index >= (int) params.size())
        return;
    // Only the value moves here, on any thread; the listeners hear it from the message thread
    // (tellDeferredValues). This runs inside another parameter's listener call, under that
    // parameter's listener lock: telling this one's listeners now would take its lock too, in
    // the opposite order to a change of this one that links back.
    auto* p = params[(size_t) index];
    p->setValue (value);
    // What the parameter holds after the trip through its range, which can be a float step
    // from the value given: that is what tellDeferredValues will send, and the notice must be
    // recognised as this link's own, not taken for a move that links the others again.
    const float held = p->getValue();
    // The tree's raw value follows only when listeners run; the engine reads it at once.
    if (auto* raw = paramIndex.rawPointer (index))
        raw->store (p->convertFrom0to1 (value));
    lastValues[(size_t) index].store (held);
    changedFlags[(size_t) index].store (true);
    async.triggerAsyncUpdate();
}

void GruntelProcessor::tellDeferredValues()
{
    for (size_t i = 0; i < params.size(); ++i)
        if (changedFlags[i].exchange (false))
            params[i]->sendValueChangedMessageToListeners (params[i]->getValue());
}

void GruntelProcessor::parameterValueChanged (int index, float value)
{
    if (index < 0 || index >= (int) params.size())
        return;
    const float old = lastValues[(size_t) index].exchange (value);
    // A deferred notice of a value linked here already is no move of its own, and a linked value
    // is set without telling listeners, so no link ever starts another.
    if (old == value || restoreDepth.load() > 0)
        return;
    if (settingsReader.raw (Setting::adslink) <= 0.5f)
        return;
    for (auto& row : envIndex)
        for (int e = 0; e < 3; ++e)
            if (row[e] == index)
            {
                for (int other = 0; other < 3; ++other)
                    if (other != e && row[other] >= 0)
                        setParamValue (row[other],
                                       juce::jlimit (0.0f, 1.0f, value - old + lastValues[(size_t) row[other]].load()));
                return;
            }
}

std::vector<float> GruntelProcessor::keptValues() const
{
    std::vector<float> values;
    for (auto& id : keptParamIds())
        if (auto* p = parameters().getParameter (id))
            values.push_back (p->getValue());
    return values;
}

void GruntelProcessor::restoreKeptValues (const std::vector<float>& values)
{
    const auto& ids = keptParamIds();
    for (int i = 0; i < ids.size() && i < (int) values.size(); ++i)
        if (auto* p = parameters().getParameter (ids[i]))
            if (! juce::approximatelyEqual (p->getValue(), values[(size_t) i]))
                p->setValueNotifyingHost (values[(size_t) i]);
}

//==============================================================================
void GruntelProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    maxBlock = std::max (periodSamples, maximumBlockSize);
    outputDeclick.prepare (rate);
    renderDeclick.prepare (rate);
    instrumentPath.prepare (rate);
    vp.sampleRate = rate;
    modulationUnit.prepare (rate);
    masterFade = settingsReader.raw (Setting::fxon) > 0.5f ? 1.0f : 0.0f;
    fm.prepare (rate);
    timeFx.prepare (rate, maxBlock);
    effectsUnit.prepare (rate, maxBlock);
    cuts.prepare (rate);
    outputStage.prepare (rate);
    dryBuffer.assign ((size_t) maxBlock, 0.0f);
    scratchRight.assign ((size_t) maxBlock, 0.0f);
    scratchCopy.assign ((size_t) maxBlock, 0.0f);
    allNotesOff (true);
    lastMono = settingsReader.raw (Setting::mono) > 0.5f;
    coefficients.forget();
    constants.prepare (rate);
    periodLeft = 0;
    // Asleep after 4.5 s of quiet output with nothing that could sound.
    sleepGate.prepare ((std::uint64_t) (rate * 4.5) - 1, 1e-5f);
}

//==============================================================================
bool GruntelProcessor::canSleep (const juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) const noexcept
{
    if (effectsUnit.needsAudio())
        return false;
    if (! midi.isEmpty() || heldCount > 0 || fm.heldNotes() > 0)
        return false;
    for (int i = 0; i < 8; ++i)
        if (fm.voice (i).env > 3e-4f || fm.voice (i).subLevel > 3e-4f)
            return false;
    for (auto& v : voices)
        if (v.active)
            return false;
    if (getBusCount (true) > 0)
    {
        const auto* bus = getBus (true, getBusCount (true) > 1 ? 1 : 0);
        if (bus != nullptr && bus->isEnabled())
        {
            const int first = bus->getChannelIndexInProcessBlockBuffer (0);
            for (int c = 0; c < bus->getNumberOfChannels(); ++c)
                if (first + c < buffer.getNumChannels()
                    && buffer.getMagnitude (first + c, 0, buffer.getNumSamples()) > 0.0f)
                    return false;
        }
    }
    return true;
}

void GruntelProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The keys' flags follow the host's notes; the on-screen keys' events join the block in the
    // merge buffer. A host block too full to leave them room there keeps them queued for the
    // next block: adding them to the host's own buffer could grow it.
    share.keyboardState.processIncoming (midi);
    if (share.keyboardState.hasQueuedEvents()
        && midi.data.size() + KeyboardState::queueSize * 16 <= mergedCapacity)
    {
        mergedMidi.clear();
        mergedMidi.addEvents (midi, 0, -1, 0);
        share.keyboardState.mergeInto (mergedMidi, buffer.getNumSamples());
        processEvents (buffer, mergedMidi);
    }
    else
    {
        processEvents (buffer, midi);
    }
    if (buffer.getNumChannels() > 0)
        share.ring.writeIfEnabled (buffer.getReadPointer (0), buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0),
                             buffer.getNumSamples());
}

void GruntelProcessor::processEvents (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), std::max (1, getTotalNumOutputChannels()));

    if (learner.isAttached())
        learner.handleMidi (midi);
    const bool bypass = settingsReader.raw (Setting::bypass) > 0.5f;

    if (share.stopAllRequest.load() && ! instrumentPath.isStopping())
    {
        share.stopAllRequest.store (false);
        instrumentPath.startStopFade();
    }

    if (bool stopVoices = false; instrumentPath.holdsSilence (bypass, stopVoices))
    {
        if (instrumentPath.cancelStopFade())
            resetEngine();
        if (stopVoices)
            allNotesOff (true);
        buffer.clear();
        midi.clear();
        return;
    }

    // The panel sees the LFOs as they stand at the block's first step.
    publishLfos = true;
    const bool mayIdle = canSleep (buffer, midi);
    modulationUnit.copyRoutes();
    const bool asleep = sleepGate.canSkip (mayIdle);
    if (asleep)
    {
        // Asleep, the modulation keeps time so synced LFOs and lanes stay in phase; the next
        // sound starts a period of its own.
        subBlockOffset = 0;
        modulationTick (n);
        periodLeft = 0;
        buffer.clear();
    }
    else
    {
        // The render keeps a grid of control periods across blocks: the settings, the modulation
        // and every per-period smoothing step are taken at a period's start, so what plays does
        // not hang on how the host cuts its blocks, and a short block does that work no more
        // often than a long one. Periods are 64 samples, 32 while lanes or LFO routes run.
        effectsUnit.findSideChain (*this, buffer);
        for (int start = 0; start < n;)
        {
            if (periodLeft == 0)
                startPeriod (start);
            const int piece = std::min (periodLeft, n - start);
            render (buffer, midi, start, piece);
            start += piece;
            periodLeft -= piece;
            periodDone += piece;
        }
        subBlockOffset = 0;
    }

    if (! mayIdle)
        sleepGate.noteInput (1.0f, n);
    else if (! asleep)
    {
        float peak = 0.0f;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            peak = std::max (peak, buffer.getMagnitude (c, 0, n));
        sleepGate.noteInput (peak, n);
        sleepGate.noteOutput (peak);
    }

    instrumentPath.fadeToSilence (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n, bypass);

    if (outputJoin.takeChanged() && n > 0)
        outputDeclick.arm (n);
    outputDeclick.process (buffer.getArrayOfWritePointers(), channels, n);

    if (instrumentPath.applyStopFade (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n))
        resetEngine();
}

void GruntelProcessor::modulationTick (int numSamples) noexcept
{
    Modulation::Transport transport;
    transport.offset = subBlockOffset;
    if (auto* head = getPlayHead())
        if (auto position = head->getPosition())
        {
            if (auto bpm = position->getBpm())
                transport.tempo = juce::jlimit (20.0, 400.0, *bpm);
            if (position->getIsPlaying())
                if (auto ppq = position->getPpqPosition())
                {
                    transport.playing = true;
                    transport.ppq = *ppq;
                }
        }
    modulationUnit.tick (numSamples, transport, lastFmMode, current.lfo, publishLfos);
    publishLfos = false;
}

double GruntelProcessor::hostTempo (double fallback, double lo, double hi) const noexcept
{
    if (auto* head = getPlayHead())
        if (auto position = head->getPosition())
            if (auto bpm = position->getBpm())
                return juce::jlimit (lo, hi, *bpm);
    return fallback;
}

void GruntelProcessor::resetEngine() noexcept
{
    allNotesOff (true);
    pedal = false;
    timeFx.reset();
    effectsUnit.reset();
    cuts.prepare (rate);
    outputDeclick.prepare (rate);
    renderDeclick.prepare (rate);
    outputStage.reset();
}
} // namespace qv::bass
