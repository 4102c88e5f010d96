#include "ducker/processor/NebbitProcessor.h"

#include "ducker/processor/NebbitParameters.h"
#include "ducker/processor/Profiles.h"
#include "framework/editguard/ValueLists.h"

#include <algorithm>
#include <cmath>

namespace qv::ducker
{
namespace
{
float magnitude (const juce::AudioBuffer<float>& buffer, int first, int count, int start, int n) noexcept
{
    float peak = 0.0f;
    for (int c = first; c < first + count; ++c)
        peak = std::max (peak, buffer.getMagnitude (c, start, n));
    return peak;
}
} // namespace

NebbitProcessor::NebbitProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain (kick)", juce::AudioChannelSet::stereo(), true)),
      state (*this, nullptr, "PARAMS", createParameterLayout())
{
    bypassParam = state.getParameter (ids::bypass);
    trimRaw = state.getRawParameterValue (ids::trim);
    delayRaw = state.getRawParameterValue (ids::delay);
    depthRaw = state.getRawParameterValue (ids::depth);
    lengthRaw = state.getRawParameterValue (ids::length);
    lowsRaw = state.getRawParameterValue (ids::lowsonly);
    splitRaw = state.getRawParameterValue (ids::split);
    gapRaw = state.getRawParameterValue (ids::gaptarget);
    dipRaw = state.getRawParameterValue (ids::diptarget);
    bypassRaw = state.getRawParameterValue (ids::bypass);
    jassert (bypassParam != nullptr && trimRaw != nullptr && bypassRaw != nullptr);

    // Ready before the host prepares: the latency it may ask for first is already the real one
    // and a block that arrives early is processed rather than dropped.
    prepareToPlay (48000.0, 512);

    // Every undo step carries the preset it belongs to, so undo puts the name back with the sound.
    history.attach (this, { [this]
                            {
                                return getPresetName() + "\n" + (presetIsUser.load() ? "1" : "0") + "\n"
                                       + hw::valuesToText (editGuard.baseline);
                            },
                            [this] (const juce::String& label)
                            {
                                juce::StringArray lines;
                                lines.addLines (label);
                                while (lines.size() < 3)
                                    lines.add ({});
                                setPresetName (lines[0]);
                                presetIsUser.store (lines[1] == "1");
                                editGuard.setBaselineFromText (lines[2]);
                            },
                            {} });

    trimIndex = state.getParameter (ids::trim)->getParameterIndex();
    depthIndex = state.getParameter (ids::depth)->getParameterIndex();
    edits.attach (*this, &state);
    edits.startTicking();
}

NebbitProcessor::~NebbitProcessor() { edits.stopTicking(); }

juce::AudioProcessorEditor* NebbitProcessor::createEditor()
{
    // The product's own window comes with its panel; until then the host's generic view of the
    // parameters stands in.
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
EngineParams NebbitProcessor::readParams() const noexcept
{
    EngineParams p;
    p.trimDb = trimRaw->load();
    p.delayMs = delayRaw->load();
    p.depthDb = depthRaw->load();
    p.lengthMs = lengthRaw->load();
    p.lowsOnly = lowsRaw->load() > 0.5f;
    p.splitHz = splitRaw->load();
    p.gapTarget = gapRaw->load();
    p.dipTarget = dipRaw->load();
    return p;
}

Transport NebbitProcessor::readTransport() noexcept
{
    Transport t;
    auto* head = getPlayHead();
    if (head == nullptr)
        return t;
    const auto pos = head->getPosition();
    if (! pos.hasValue())
        return t;
    if (const auto bpm = pos->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
        t.bpm = juce::jlimit (20.0, 400.0, *bpm);
    if (const auto sig = pos->getTimeSignature(); sig.hasValue() && sig->numerator >= 1 && sig->denominator >= 1)
        t.beatsPerBar = 4.0 * sig->numerator / sig->denominator;
    if (const auto ppq = pos->getPpqPosition(); pos->getIsPlaying() && ppq.hasValue() && std::isfinite (*ppq))
    {
        t.musical = true;
        t.ppq = *ppq;
    }
    return t;
}

void NebbitProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    blockSize = std::max (1, samplesPerBlock);

    duck.prepare (rate, duck.withPendingEdits (readParams()));
    const int latency = duck.latency();
    if (getLatencySamples() != latency)
        setLatencySamples (latency);

    dryDelay.setSize (2, latency + 1);
    dryDelay.clear();
    dryOut.setSize (2, blockSize);
    dryOut.clear();
    dryWritePos = 0;

    silentSamples = 0;
    silenceLimit = latency + (std::int64_t) (3.0 * rate) + 4096;
    lastOutPeak = 1.0f;
}

bool NebbitProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto out = layouts.getMainOutputChannelSet();
    if (out != mono && out != stereo)
        return false;
    if (layouts.getMainInputChannelSet() != out)
        return false;
    if (layouts.inputBuses.size() > 1)
    {
        const auto side = layouts.getChannelSet (true, 1);
        if (! side.isDisabled() && side != mono && side != stereo)
            return false;
    }
    return true;
}

//==============================================================================
void NebbitProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;

    edits.repairEchoes();
    const bool bypass = bypassRaw->load() > 0.5f;
    const int bufferChannels = buffer.getNumChannels();
    const int mainIn = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;
    const int m = std::min ({ mainIn, 2, bufferChannels });
    int sideFirst = 0, sideChannels = 0;
    if (getBusCount (true) > 1 && getBus (true, 1)->isEnabled())
    {
        sideFirst = getChannelIndexInProcessBlockBuffer (true, 1, 0);
        sideChannels = std::max (0, std::min ({ getChannelCountOfBus (true, 1), 2, bufferChannels - sideFirst }));
    }

    const float inPeak = std::max (magnitude (buffer, 0, m, 0, n), magnitude (buffer, sideFirst, sideChannels, 0, n));
    silentSamples = inPeak < 1.0e-6f ? silentSamples + n : 0;

    const auto params = duck.withPendingEdits (readParams());
    const bool watched = bassInRing.enabled.load (std::memory_order_relaxed);
    const int outChannels = std::min (bufferChannels, getTotalNumOutputChannels());

    // Nothing in, nothing moving, nothing left to ring out: silence costs nothing.
    if (inPeak < 1.0e-6f && ! bypass && bypassMix <= 0.0f && silentSamples > silenceLimit && lastOutPeak < 1.0e-6f
        && duck.atRest (params))
    {
        for (int c = 0; c < outChannels; ++c)
            buffer.clear (c, 0, n);
        duck.idle (n);
        if (watched)
        {
            bassInRing.write (nullptr, nullptr, n);
            bassOutRing.write (nullptr, nullptr, n);
            kickRing.write (nullptr, nullptr, n);
        }
        return;
    }

    const auto transport = readTransport();
    for (int start = 0; start < n; start += blockSize)
        processSlice (buffer, start, std::min (blockSize, n - start), m, sideFirst, sideChannels, bypass,
                      start == 0 ? params : duck.withPendingEdits (readParams()), transport);

    lastOutPeak = magnitude (buffer, 0, outChannels, 0, n);
}

void NebbitProcessor::processSlice (juce::AudioBuffer<float>& buffer, int start, int length, int m, int sideFirst,
                                    int sideChannels, bool bypass, const EngineParams& params,
                                    const Transport& transport) noexcept
{
    const bool watched = bassInRing.enabled.load (std::memory_order_relaxed);
    const int ringSize = dryDelay.getNumSamples();

    for (int c = 0; c < m; ++c)
    {
        const float* in = buffer.getReadPointer (c, start);
        float* ring = dryDelay.getWritePointer (c);
        float* out = dryOut.getWritePointer (c);
        int p = dryWritePos;
        for (int i = 0; i < length; ++i)
        {
            ring[p] = in[i];
            if (++p == ringSize)
                p = 0;
            out[i] = ring[p]; // written `latency` samples ago
        }
    }
    dryWritePos = (dryWritePos + length) % ringSize;

    const float* dryLeft = m > 0 ? dryOut.getReadPointer (0) : nullptr;
    const float* dryRight = m > 1 ? dryOut.getReadPointer (1) : dryLeft;
    if (watched)
    {
        bassInRing.write (dryLeft, dryRight, length);
        if (sideChannels > 0)
        {
            const float* l = buffer.getReadPointer (sideFirst, start);
            kickRing.write (l, sideChannels > 1 ? buffer.getReadPointer (sideFirst + 1, start) : l, length);
        }
        else
        {
            kickRing.write (nullptr, nullptr, length);
        }
    }

    // The engine runs while bypassed too: its delay lines and envelopes stay current, so the fade
    // back from bypass meets the bass as it is now, not what was in the lines when bypass began.
    float* mainPtrs[2] = { nullptr, nullptr };
    const float* sidePtrs[2] = { nullptr, nullptr };
    for (int c = 0; c < m; ++c)
        mainPtrs[c] = buffer.getWritePointer (c, start);
    for (int c = 0; c < sideChannels; ++c)
        sidePtrs[c] = buffer.getReadPointer (sideFirst + c, start);
    duck.process (mainPtrs, m, sidePtrs, sideChannels, length, params, transport, start);
    forwardEngineEdits();

    if (bypass && bypassMix >= 1.0f)
    {
        duck.duckMeter.store (0.0f);
        for (int c = 0; c < m; ++c)
            buffer.copyFrom (c, start, dryOut, c, 0, length);
    }
    else if (bypass || bypassMix > 0.0f)
    {
        const float step = (float) (1.0 / std::max (1.0, duck.sampleRate() * 0.01));
        const float target = bypass ? 1.0f : 0.0f;
        for (int i = 0; i < length; ++i)
        {
            bypassMix = bypassMix < target ? std::min (target, bypassMix + step) : std::max (target, bypassMix - step);
            for (int c = 0; c < m; ++c)
            {
                float* out = buffer.getWritePointer (c, start);
                out[i] = (1.0f - bypassMix) * out[i] + bypassMix * dryOut.getSample (c, i);
            }
        }
    }

    if (watched)
    {
        const float* l = m > 0 ? buffer.getReadPointer (0, start) : nullptr;
        bassOutRing.write (l, m > 1 ? buffer.getReadPointer (1, start) : l, length);
    }
}

//==============================================================================
void NebbitProcessor::setParameterValue (const juce::String& id, float plain)
{
    if (auto* p = state.getParameter (id))
    {
        const auto& range = p->getNormalisableRange();
        const float snapped = range.snapToLegalValue (juce::jlimit (range.start, range.end, plain));
        p->setValueNotifyingHost (range.convertTo0to1 (snapped));
    }
}

float NebbitProcessor::plainValue (const char* id) const noexcept
{
    if (auto* raw = state.getRawParameterValue (id))
        return raw->load();
    return 0.0f;
}

juce::String NebbitProcessor::getPresetName() const
{
    const juce::ScopedLock sl (textLock);
    return presetName;
}

void NebbitProcessor::setPresetName (const juce::String& name)
{
    const juce::ScopedLock sl (textLock);
    presetName = name;
}

juce::String NebbitProcessor::getProfileName() const
{
    const juce::ScopedLock sl (textLock);
    return profileName;
}

void NebbitProcessor::setProfileName (const juce::String& name)
{
    const juce::ScopedLock sl (textLock);
    profileName = name;
}

juce::String NebbitProcessor::getUiTab() const
{
    const juce::ScopedLock sl (textLock);
    return uiTab;
}

void NebbitProcessor::setUiTab (const juce::String& tab)
{
    const juce::ScopedLock sl (textLock);
    uiTab = tab;
}

//==============================================================================
void NebbitProcessor::applyProfile (const Profile& profile)
{
    setParameterValue (ids::gaptarget, profile.gap);
    setParameterValue (ids::diptarget, profile.dip);
    setParameterValue (ids::length, profile.length);
    setProfileName (profile.name);
}

Profile NebbitProcessor::profileFromTargets (const juce::String& name) const
{
    Profile p;
    p.name = name;
    p.gap = plainValue (ids::gaptarget);
    p.dip = plainValue (ids::diptarget);
    p.length = plainValue (ids::length);
    return p;
}

LiveBalance NebbitProcessor::liveBalance() const
{
    LiveBalance b;
    b.kickHeard = duck.kickSeen.load();
    b.bassHeard = duck.bassSeen.load();
    b.balanceKnown = duck.measuresValid.load() && b.kickHeard && b.bassHeard;
    b.gap = duck.measuredGap.load();
    b.dip = duck.measuredDip.load();
    b.gapTarget = plainValue (ids::gaptarget);
    b.dipTarget = plainValue (ids::diptarget);
    b.kickHz = b.kickHeard ? duck.kickHzEstimate.load() : 0.0f;
    b.bassHz = b.bassHeard ? duck.bassHzEstimate.load() : 0.0f;
    b.duckNow = duck.duckMeter.load();
    return b;
}

//==============================================================================
void NebbitProcessor::requestLearn()
{
    duck.referenceReady.store (false);
    duck.startRequest.store (1);
}

void NebbitProcessor::requestMatch() { duck.startRequest.store (2); }

void NebbitProcessor::requestStop() { duck.stopRequest.store (1); }

ListenReport NebbitProcessor::listenReport() const
{
    ListenReport r;
    const int kind = duck.listenKind.load();
    r.kind = kind == 1 || kind == 2 ? kind : 0;
    r.state = duck.listenState.load();
    r.progress = duck.listenProgress.load();
    r.seconds = duck.listenSeconds.load();
    r.text = statusText ((ListenStatus) duck.statusCode.load(), duck.statusGap.load(), duck.statusDip.load());
    return r;
}

Profile NebbitProcessor::learnedReference() const
{
    Profile p;
    p.gap = duck.learnedGap.load();
    p.dip = duck.learnedDip.load();
    p.length = duck.learnedLength.load();
    p.kickHz = duck.learnedKickHz.load();
    p.bassHz = duck.learnedBassHz.load();
    return p;
}

bool NebbitProcessor::takeLearnedReference (Profile& result)
{
    if (! duck.referenceReady.exchange (false))
        return false;
    result = learnedReference();
    return true;
}

juce::String NebbitProcessor::useLearnedReference (Profile reference, const juce::String& name)
{
    juce::String problem;
    reference.name = name.trim();
    if (reference.name.isEmpty())
        reference.name = "reference (not saved)";
    else if (! saveUserProfile (reference))
        problem = "couldn't save the profile, so it is used but not kept.";
    applyProfile (reference);
    return problem;
}

void NebbitProcessor::forwardEngineEdits() noexcept
{
    const auto forward = [this] (DeferredEdit& edit, int index)
    {
        float value = 0.0f;
        juce::uint32 serial = 0;
        if (! edit.take (value, serial))
            return;
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (edits.getParameter (index)))
            edits.set (index, p->convertTo0to1 (p->getNormalisableRange().snapToLegalValue (value)));
        edit.done (serial);
    };
    forward (duck.trimEdit, trimIndex);
    forward (duck.depthEdit, depthIndex);
}

//==============================================================================
int NebbitProcessor::getNumPrograms() { return (int) factoryPresets().size(); }

const juce::String NebbitProcessor::getProgramName (int index)
{
    const auto& table = factoryPresets();
    if (index < 0 || index >= (int) table.size())
        return {};
    return table[(size_t) index].name;
}

void NebbitProcessor::setCurrentProgram (int index)
{
    const undo::EditScope step (&history);

    const auto& table = factoryPresets();
    if ((unsigned) index >= (unsigned) table.size())
        return;

    editGuard.rememberIfEdited (*this, stateWithProfile(), getPresetName(), presetIsUser.load());

    const auto& row = table[(size_t) index];
    currentProgram.store (index);
    setPresetName (row.name);
    presetIsUser.store (false);
    edits.forget();
    for (const auto& [id, value] : factoryPresetValues (index))
        setParameterValue (id, value);
    edits.forget();
    setProfileName (row.profile);
    editGuard.setBaseline (*this);
}
} // namespace qv::ducker
