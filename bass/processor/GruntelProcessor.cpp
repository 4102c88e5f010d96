#include "bass/processor/GruntelProcessor.h"

#include "bass/processor/FactoryPresets.h"
#include "bass/processor/GruntelParameters.h"
#include "bass/processor/MacroSets.h"
#include "framework/shell/Maximum.h"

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

float attackCoeff (float ms, double sr) { return (float) std::exp (-1.466 / (std::max (ms / 1000.0, 0.0005) * sr)); }
float decayCoeff (float ms, double sr) { return (float) std::exp (-4.0 / (std::max (ms / 1000.0, 0.0005) * sr)); }

} // namespace

void GruntelProcessor::RateConstants::prepare (double sr) noexcept
{
    lockSmoothing = (float) (1.0 - std::exp (-1.0 / (0.1 * sr)));
    voiceFade = (float) std::exp (-4.0 / (0.01 * sr));
    retriggerFadeStep = (float) (1.0 / (0.006 * sr));
    envSmoothing = (float) (1.0 - std::exp (-1.0 / (0.0015 * sr)));
    cleanCoeff = (float) (1.0 - std::exp (-1.0 / (0.01 * sr)));
    peakDecay = (float) std::exp (-1.0 / (0.3 * sr));
    hold = (int) std::floor (0.02 * sr);
    masterCoeff = (float) (1.0 - std::exp (-1.0 / (sr * 0.005)));
    lockCoeff = (float) (1.0 - std::exp (-1.0 / (sr * 0.01)));
}

juce::AudioProcessor::BusesProperties GruntelProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Listen (your bass)", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

GruntelProcessor::GruntelProcessor()
    : shell::Processor (makeBuses(), createParameterLayout(), { &factoryPrograms(), keptParamIds(), "Init", false }),
      editGuard (keptParamIds()),
      paramIndex (*this, parameters),
      modulationUnit (*this, parameters, settingsReader)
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
    learner.attach (*this, "Gruntel", &parameters);
    // The initial sound is the baseline; the history listens from here, so it is no undo step.
    setEditBase();
    history.attach (this, { [this] { return undoLabel(); }, [this] (const juce::String& label) { undoRestore (label); },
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

juce::AudioProcessorParameter* GruntelProcessor::getBypassParameter() const { return parameters.getParameter ("bypass"); }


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
    // The tree's raw value follows only when listeners run; the engine reads it at once.
    if (auto* raw = paramIndex.rawPointer (index))
        raw->store (p->convertFrom0to1 (value));
    lastValues[(size_t) index].store (value);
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
        if (auto* p = parameters.getParameter (id))
            values.push_back (p->getValue());
    return values;
}

void GruntelProcessor::restoreKeptValues (const std::vector<float>& values)
{
    const auto& ids = keptParamIds();
    for (int i = 0; i < ids.size() && i < (int) values.size(); ++i)
        if (auto* p = parameters.getParameter (ids[i]))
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

void GruntelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    noteAudioThread();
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

//==============================================================================
void GruntelProcessor::startPeriod (int start) noexcept
{
    periodLength = modulationUnit.needsShortPeriods() ? 32 : periodSamples;
    periodLeft = periodLength;
    periodDone = 0;
    subBlockOffset = start;
    modulationTick (periodLength);
    renderLength = periodLength;
    settingsReader.read (current, modulationUnit.offsets());
    readVoiceParams();
    effectsUnit.setSettings (current.effects);

    const auto& t = current.time;
    timeParams = t.fx;
    const float c = std::min (1.0f, (float) (periodLength / (rate * 0.02)));
    auto fade = [c] (float& f, bool on, float& mix)
    {
        f += ((on ? 1.0f : 0.0f) - f) * c;
        if (! on && f < 0.002f)
            f = 0.0f;
        if (on && f > 0.998f)
            f = 1.0f;
        mix *= f;
    };
    fade (chorusFade, t.chorusOn, timeParams.chorusMix);
    fade (echoFade, t.echoOn, timeParams.echoMix);
    fade (reverbFade, t.reverbOn, timeParams.reverbMix);
    if (! current.effects.fxon && masterFade < 1e-4f)
    {
        timeParams.chorusMix = timeParams.echoMix = timeParams.reverbMix = 0.0f;
        masterFade = 0.0f;
    }
    static constexpr float echoBeats[] = { 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 4.0f };
    const int echoIndex = juce::jlimit (0, 6, t.echoDivision);
    timeParams.echoTime = (float) (echoBeats[echoIndex] * 60.0 / hostTempo (120.0, 30.0, 300.0));

    // The level lock follows the time effects' energies as the last period left them.
    lockTarget = 1.0f;
    if (vp.lock && current.effects.fxon && timeFx.e0 >= 1e-9f)
    {
        const auto& tp = timeParams;
        const float m = std::min (tp.echoFeedback, 0.9f);
        const float x = tp.echoMix * tp.echoMix * 0.85f / (1.0f - m * m) * (timeFx.eEcho / timeFx.e0)
                        + tp.chorusMix * tp.chorusMix * (timeFx.eChorus / timeFx.e0)
                        + tp.reverbMix * tp.reverbMix * 0.36f * (timeFx.eReverb / timeFx.e0);
        lockTarget = 1.0f / std::sqrt (1.0f + std::max (0.0f, x));
    }
}

void GruntelProcessor::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int start, int n)
{
    const int outChannels = std::min (buffer.getNumChannels(), std::max (1, getTotalNumOutputChannels()));
    effectsUnit.takeSideChain (buffer, start, n);

    // Voices, split at the events of this piece; events past the block's end play at its end.
    const bool lastPiece = start + n >= buffer.getNumSamples();
    int p = 0;
    for (const auto meta : midi)
    {
        const int t = meta.samplePosition - start;
        if (t < 0 || (t >= n && ! lastPiece))
            continue;
        const int at = juce::jlimit (0, n, t);
        if (at > p)
        {
            renderVoices (p, at - p);
            p = at;
        }
        handleMidiEvent (meta.getMessage());
    }
    if (p < n)
        renderVoices (p, n - p);

    const bool fxon = current.effects.fxon;
    const bool cutOn = current.time.cutOn;

    effectsUnit.shapeDry (dryBuffer.data(), n);

    float* left = buffer.getWritePointer (0, start);
    float* right = outChannels >= 2 ? buffer.getWritePointer (1, start) : scratchRight.data();
    std::fill (left, left + n, 0.0f);
    std::fill (right, right + n, 0.0f);
    timeFx.process (timeParams, dryBuffer.data(), left, right, n);

    // Off and faded out, the wet pair is silence already (every mix is 0).
    const bool periodEnds = periodLeft == n;
    if (! (fxon && masterFade >= 1.0f) && ! (! fxon && masterFade == 0.0f))
    {
        const float coeff = constants.masterCoeff;
        const float target = fxon ? 1.0f : 0.0f;
        for (int i = 0; i < n; ++i)
        {
            masterFade += (target - masterFade) * coeff;
            left[i] *= masterFade;
            right[i] *= masterFade;
        }
        if (fxon && masterFade > 0.9999f && periodEnds)
            masterFade = 1.0f;
    }

    if (outChannels >= 2)
        for (int i = 0; i < n; ++i)
        {
            left[i] += dryBuffer[(size_t) i];
            right[i] += dryBuffer[(size_t) i];
        }
    else
        for (int i = 0; i < n; ++i)
            left[i] = (left[i] + right[i]) * 0.5f + dryBuffer[(size_t) i];

    cuts.process (left, outChannels >= 2 ? right : nullptr, n, cutOn ? current.time.lowCutHz : 20.0f,
                  cutOn ? current.time.highCutHz : 20000.0f);

    effectsUnit.fit (left, outChannels >= 2 ? right : nullptr, n);

    float* second = right;
    if (outChannels < 2)
    {
        std::copy (left, left + n, scratchCopy.data());
        second = scratchCopy.data();
    }
    float* pair[2] = { left, second };
    if (renderJoin.takeChanged() && n > 0)
        renderDeclick.arm (n);
    renderDeclick.process (pair, 2, n);

    effectsUnit.tone (left, second, n);

    const float lockCoeff = constants.lockCoeff;
    float pl = 0.0f, pr = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        lockGain += (lockTarget - lockGain) * lockCoeff;
        left[i] = safetyClip (left[i] * lockGain);
        pl = std::max (pl, std::abs (left[i]));
        if (outChannels >= 2)
        {
            right[i] = safetyClip (right[i] * lockGain);
            pr = std::max (pr, std::abs (right[i]));
        }
    }
    if (outChannels < 2)
        pr = pl;
    shell::raiseMax (share.peakLeft, pl);
    shell::raiseMax (share.peakRight, pr);
    shell::raiseMax (share.clipAmount, outputStage.takeClipRatio());
    for (int ch = 2; ch < outChannels; ++ch)
        buffer.copyFrom (ch, start, left, n);
}

//==============================================================================
void GruntelProcessor::readVoiceParams() noexcept
{
    const double sr = rate;
    const auto& in = current.voice;
    static constexpr int footage[] = { -24, -12, 0, 12, 24 };
    static constexpr int footageLo[] = { -84, -24, -12, 0, 12, 24 };
    vp.sampleRate = sr;
    vp.range[0] = footage[juce::jlimit (0, 4, in.range[0])];
    vp.range[1] = footage[juce::jlimit (0, 4, in.range[1])];
    vp.range[2] = footageLo[juce::jlimit (0, 5, in.range[2])];
    vp.osc3Lo = in.range[2] == 0;
    for (int o = 0; o < 3; ++o)
        vp.wave[o] = in.wave[o];
    vp.tight = in.tight;
    vp.osc3Kbd = in.osc3Kbd;
    vp.osc3Clean = in.osc3Clean;
    vp.osc3Invert = in.osc3Invert;
    vp.detune[0] = vp.tight ? 0.0f : in.detune[0];
    vp.detune[1] = vp.tight ? 0.0f : in.detune[1];
    vp.detune[2] = (vp.tight && vp.osc3Kbd) ? 0.0f : in.detune[2];
    for (int o = 0; o < 3; ++o)
    {
        vp.on[o] = in.on[o];
        vp.level[o] = vp.on[o] ? in.level[o] : 0.0f;
    }
    vp.retrigger = vp.tight || in.retrigger;
    vp.lock = in.lock;
    vp.lockSmoothing = constants.lockSmoothing;
    vp.noise = in.noise;
    vp.sub = in.sub;
    if (in.drive != vp.drive)
        vp.setDrive (in.drive);
    vp.log2Cutoff = coefficients.log2Cutoff (in.cutoff, [] (float hz) { return std::log2 (hz); });
    vp.emphasis = in.emphasis;
    vp.contour = in.contour;
    static constexpr float tracking[] = { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f };
    vp.keyTracking = tracking[juce::jlimit (0, 3, in.keyTracking)];
    // Each coefficient costs an exp: worked out again only when its time moved.
    const auto attack = [sr] (float ms) { return attackCoeff (ms, sr); };
    const auto decay = [sr] (float ms) { return decayCoeff (ms, sr); };
    vp.fAtk = coefficients.filterAttack (in.filterAttackMs, attack);
    vp.fDec = coefficients.filterDecay (in.filterDecayMs, decay);
    vp.fSus = in.filterSustain;
    const float release = coefficients.release (in.releaseMs, decay);
    vp.fRel = in.releaseIsDecay ? vp.fDec : release;
    for (int i = 0; i < 3; ++i)
    {
        vp.lAtk[i] = coefficients.attack[i] (in.attackMs[i], attack);
        vp.lDec[i] = coefficients.decay[i] (in.decayMs[i], decay);
        vp.lSus[i] = in.sustain[i];
        vp.lRel[i] = in.releaseIsDecay ? vp.lDec[i] : release;
    }
    vp.envInUse[0] = vp.level[0] > 0.0f || vp.sub > 0.0f || vp.noise > 0.0f;
    vp.envInUse[1] = vp.level[1] > 0.0f;
    vp.envInUse[2] = vp.level[2] > 0.0f;
    if (! (vp.envInUse[0] || vp.envInUse[1] || vp.envInUse[2]))
        vp.envInUse[0] = true;
    vp.voiceFade = constants.voiceFade;
    vp.retriggerFadeStep = constants.retriggerFadeStep;
    const float glideMs = in.glideMs;
    vp.glideCoeff = glideMs < 0.5f ? 1.0f : coefficients.glide (glideMs, [sr] (float ms) {
        return (float) (1.0 - std::exp (-3.0 / (std::max (ms / 1000.0, 0.0005) * sr)));
    });
    vp.modMix = in.modMix;
    vp.modAmount = std::min (1.0f, in.modAmount + modWheel);
    vp.modPitch = in.modPitch;
    vp.modFilter = in.modFilter;
    vp.drift = vp.tight ? 0.0f : in.drift;
    vp.tune = in.tuneCents * 0.01f;
    vp.bend = bend * 2.0f;
    vp.fmAmount = in.fmOn ? in.fm : 0.0f;
    vp.subLock = in.subLock;
    vp.subOctaveFloor = std::max (0, -(int) std::lround (in.octave));
    vp.dropDepth = in.dropDepth;
    vp.dropMultiplier = coefficients.drop (in.dropMs, [sr] (float ms) { return (float) std::exp (-24.0 / (ms / 1000.0 * sr)); });
    vp.scoopCurve = juce::jlimit (0, 3, in.scoopShape);
    vp.envSmoothing = constants.envSmoothing;
    vp.cleanCoeff = constants.cleanCoeff;

    vp.lockTarget = 1.0f;
    if (vp.lock)
    {
        float E = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            const float a = waveLoudness (vp.wave[i]) * vp.level[i];
            E += a * a;
        }
        E += (0.577f * vp.noise) * (0.577f * vp.noise);
        if (E > 1e-8f)
            vp.lockTarget = juce::jlimit (0.25f, 4.0f, 0.653f / std::sqrt (E));
    }

    const float scoop = in.scoop;
    scoopDepthSt = scoop;
    scoopLengthSamples = (float) (std::max (40.0f + 45.0f * scoop, glideMs >= 0.5f ? glideMs : 0.0f) / 1000.0 * sr);

    const bool mono = in.mono;
    if (mono != lastMono)
    {
        allNotesOff (true);
        lastMono = mono;
    }
    const bool fmMode = in.fmMode;
    if (fmMode != lastFmMode)
    {
        allNotesOff (true);
        lastFmMode = fmMode;
    }

    if (fmMode)
    {
        auto& f = fmParams;
        f = current.fm;
        f.subOctaveFloor = vp.subOctaveFloor;
        f.subLock = vp.subLock;
        f.scoopCurve = vp.scoopCurve;
        fm.setParams (f);
        fm.setMono (mono);
        fm.setGlide (vp.glideCoeff);
        updateBend();
    }

    const auto& o = current.output;
    const float volumeGain
        = coefficients.volume (o.volumeDb, [] (float db) { return db <= -59.9f ? 0.0f : std::pow (10.0f, db / 20.0f); });
    const float modeScale = fmMode ? 2.0f : (mono ? 1.0f : 0.5f);
    auto& s = stageSettings;
    s.gain = volumeGain * modeScale;
    if (modulationUnit.movesVolume())
    {
        rampStartGain = rampEndGain >= 0.0f ? rampEndGain : s.gain;
        rampEndGain = s.gain;
    }
    else
        rampStartGain = rampEndGain = -1.0f;
    s.saturate = o.saturate;
    s.clipGain = coefficients.clipGain (o.saturate, [] (float amount) {
        return 18.0f * amount <= -100.0f ? 0.0f : std::pow (10.0f, 18.0f * amount / 20.0f);
    });
    s.mode = juce::jlimit (0, 2, o.clipMode);
    s.release = coefficients.clipRelease (o.clipReleaseMs, [sr] (float ms) { return (float) std::exp (-1.0 / (ms / 1000.0 * sr)); });
    s.peakDecay = constants.peakDecay;
    s.hold = constants.hold;
    s.lock = vp.lock;
    s.lockSmoothing = vp.lockSmoothing;
}

void GruntelProcessor::updateBend() noexcept
{
    vp.modAmount = std::min (1.0f, current.voice.modAmount + modWheel);
    vp.bend = 2.0f * bend;
    fm.setBend (std::pow (2.0f, (current.voice.tuneCents * 0.01f + 2.0f * bend) / 12.0f));
}

void GruntelProcessor::renderVoices (int start, int count) noexcept
{
    effectsUnit.markNotes (start, count);
    const bool fmMode = lastFmMode, routesVoices = modulationUnit.routesVoices();
    for (int i = start; i < start + count; ++i)
    {
        vp.lockGain += (vp.lockTarget - vp.lockGain) * 0.002f;
        float x = 0.0f;
        if (fmMode)
            x = fm.render();
        else
        {
            const bool control = (sampleCounter & 7) == 0;
            for (size_t k = 0; k < voices.size(); ++k)
            {
                auto& v = voices[k];
                if (! v.active)
                    continue;
                if (! routesVoices)
                {
                    if (control)
                        v.controlUpdate (vp);
                    x += v.render (vp);
                    continue;
                }
                if (control)
                    v.controlUpdate (modulationUnit.voiceControl ((int) k, periodDone + i, vp));
                auto& own = modulationUnit.voiceParams ((int) k);
                own.lockGain = vp.lockGain;
                x += v.render (own);
            }
        }
        ++sampleCounter;
        if (rampEndGain >= 0.0f)
            stageSettings.gain
                = rampStartGain + (rampEndGain - rampStartGain) * (float) (periodDone + i + 1) / (float) renderLength;
        dryBuffer[(size_t) i] = outputStage.process (x, stageSettings);
    }
    samplesSinceNoteOn += count;
}

//==============================================================================
void GruntelProcessor::handleMidiEvent (const juce::MidiMessage& m) noexcept
{
    if (m.isNoteOn())
    {
        modulationUnit.noteStarted();
        velocity = m.getVelocity();
        const int incoming = m.getNoteNumber();
        const int shifted = juce::jlimit (0, 127, incoming + (int) std::lround (current.voice.octave) * 12);
        if (noteMap[(size_t) incoming] >= 0 && noteMap[(size_t) incoming] != shifted)
            noteOff (noteMap[(size_t) incoming]);
        noteMap[(size_t) incoming] = shifted;
        noteOn (shifted);
    }
    else if (m.isNoteOff())
    {
        const int incoming = m.getNoteNumber();
        noteOff (noteMap[(size_t) incoming] >= 0 ? noteMap[(size_t) incoming] : incoming);
        noteMap[(size_t) incoming] = -1;
    }
    else if (m.isPitchWheel())
        bend = (float) (m.getPitchWheelValue() - 8192) / 8192.0f;
    else if (m.isControllerOfType (1))
    {
        modWheel = (float) m.getControllerValue() / 127.0f;
        fm.setModWheel (m.getControllerValue());
    }
    else if (m.isControllerOfType (64))
    {
        pedal = m.getControllerValue() >= 64;
        if (! pedal)
            for (int k = 0; k < 128; ++k)
                if (sustained[(size_t) k] && ! keyDown[(size_t) k])
                    noteOff (k);
    }
    else if (m.isControllerOfType (123))
        allNotesOff (false);
    else if (m.isControllerOfType (120))
        allNotesOff (true);
    else
        return;
    updateBend();
}

bool GruntelProcessor::scoopAllowed (bool legatoGlide, bool allSilent) noexcept
{
    const bool glideOn = vp.glideCoeff < 1.0f;
    const bool scoopOn = scoopDepthSt > 0.05f;
    if (lastMono)
    {
        samplesSinceNoteOn = 0.0;
        return ! (glideOn && legatoGlide) && scoopOn;
    }
    if (samplesSinceNoteOn > 0.03 * rate)
        chordScoop = ! (glideOn && ! allSilent);
    samplesSinceNoteOn = 0.0;
    return chordScoop && scoopOn;
}

void GruntelProcessor::noteOn (int note) noexcept
{
    keyDown[(size_t) note] = true;
    sustained[(size_t) note] = false;
    effectsUnit.currentNote = note;
    const bool glideOn = vp.glideCoeff < 1.0f;

    if (lastFmMode)
    {
        fm.setMono (lastMono);
        const bool scoop = scoopAllowed (fm.heldNotes() > 0, fm.allSilent (0.0009f));
        fm.noteOn (note, velocity, scoop ? scoopDepthSt : 0.0f, scoopLengthSamples);
        return;
    }

    bool allSilent = true;
    for (auto& v : voices)
        if (v.active && v.loudestEnvelope() > 0.001f)
            allSilent = false;

    AnalogVoice* chosen = nullptr;
    if (lastMono)
    {
        auto& v = voices[0];
        int w = 0;
        for (int r = 0; r < heldCount; ++r)
            if (heldStack[(size_t) r] != note)
                heldStack[(size_t) w++] = heldStack[(size_t) r];
        heldCount = w;
        if (heldCount < 128)
            heldStack[(size_t) heldCount++] = note;
        const bool legato = v.gate && glideOn;
        const bool scoop = scoopAllowed (legato, allSilent);
        if (! v.active)
            v.currentPitch = glideOn ? lastNotePlayed : (float) note;
        v.note = note;
        v.targetPitch = (float) note;
        if (! glideOn)
            v.currentPitch = (float) note;
        if (scoop)
        {
            v.currentPitch = (float) note;
            v.scoopDepth = -scoopDepthSt;
            v.scoopLength = scoopDepthSt == 0.0f ? 0.0f : std::max (1.0f, scoopLengthSamples);
            v.scoopCounter = 0.0f;
            if (! legato)
                v.trigger (vp.retrigger);
        }
        else if (! legato)
        {
            v.scoopDepth = v.scoopLength = v.scoopCounter = 0.0f;
            v.trigger (vp.retrigger);
        }
        chosen = &v;
    }
    else
    {
        for (auto& v : voices)
            if (v.active && v.note == note)
            {
                chosen = &v;
                break;
            }
        if (chosen == nullptr)
            for (auto& v : voices)
                if (! v.active)
                {
                    chosen = &v;
                    break;
                }
        if (chosen == nullptr)
        {
            float quietest = 1e9f;
            for (auto& v : voices)
                if (! v.gate && v.loudestEnvelope() < quietest)
                {
                    quietest = v.loudestEnvelope();
                    chosen = &v;
                }
        }
        if (chosen == nullptr)
        {
            chosen = &voices[0];
            for (auto& v : voices)
                if (v.age < chosen->age)
                    chosen = &v;
        }
        const bool scoop = scoopAllowed (false, allSilent);
        auto& v = *chosen;
        v.currentPitch = (! glideOn || scoop) ? (float) note : lastNotePlayed;
        v.scoopDepth = scoop ? -scoopDepthSt : 0.0f;
        v.scoopLength = v.scoopDepth != 0.0f ? std::max (1.0f, scoopLengthSamples) : 0.0f;
        v.scoopCounter = 0.0f;
        v.note = note;
        v.targetPitch = (float) note;
        v.age = ++ageCounter;
        v.trigger (vp.retrigger);
    }
    const int chosenIndex = (int) (chosen - voices.data());
    modulationUnit.restartVoice (chosenIndex, current.lfo);
    if (modulationUnit.routesVoices())
        chosen->controlUpdate (modulationUnit.voiceControl (chosenIndex, 0, vp));
    else
        chosen->controlUpdate (vp);
    lastNotePlayed = (float) note;
}

void GruntelProcessor::noteOff (int note) noexcept
{
    keyDown[(size_t) note] = false;
    if (pedal)
    {
        sustained[(size_t) note] = true;
        return;
    }
    sustained[(size_t) note] = false;
    if (lastFmMode)
    {
        fm.noteOff (note);
        return;
    }
    if (! lastMono)
    {
        for (auto& v : voices)
            if (v.gate && v.note == note)
                v.release();
        return;
    }
    int w = 0;
    for (int r = 0; r < heldCount; ++r)
        if (heldStack[(size_t) r] != note)
            heldStack[(size_t) w++] = heldStack[(size_t) r];
    heldCount = w;
    auto& v = voices[0];
    if (heldCount > 0)
    {
        const int top = heldStack[(size_t) heldCount - 1];
        effectsUnit.currentNote = top;
        if (v.note != top)
        {
            v.note = top;
            v.targetPitch = (float) top;
            if (vp.glideCoeff >= 1.0f)
                v.currentPitch = (float) top;
        }
    }
    else if (v.gate)
        v.release();
}

void GruntelProcessor::allNotesOff (bool hard) noexcept
{
    noteMap.fill (-1);
    heldCount = 0;
    keyDown.fill (false);
    sustained.fill (false);
    for (auto& v : voices)
        if (hard)
            v.clear();
        else
            v.release();
    fm.clearHeld();
    if (hard)
        fm.hardReset();
    else
        fm.releaseAll();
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
