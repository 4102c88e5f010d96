// The audio road of the kick: prepare, process, the engine's render, reset and the idle path.

#include "kick/dsp/FastMath.h"
#include "framework/shell/Maximum.h"
#include "kick/processor/ThumporaProcessor.h"

#include <algorithm>
#include <cmath>

namespace qv::kick
{
namespace
{
int lookaheadSamples (double sr) { return (int) std::lround (sr * 0.005); }
} // namespace

void ThumporaProcessor::refreshParams() noexcept
{
    // The derivations cost a few exponentials: a block whose values have not moved keeps them.
    if (! derivedStale)
        return;
    derivedStale = false;

    const Settings& s = settings;
    auto& P = kp;
    P.model = static_cast<int> (s.model);
    P.bassMode = s.mode == Mode::bass;
    P.tight = s.tight;
    P.attackMs = s.attackMs;
    P.sustain = s.sustain;
    P.releaseMs = s.releaseMs;
    P.tuneHz = s.tuneHz;
    P.drop = s.drop;
    P.dropTimeMs = s.dropTimeMs;
    P.decayMs = s.decayMs;
    P.drive = s.drive;
    P.topLevel = s.topMute ? 0.0f : s.topLevel;
    P.topToneHz = s.topToneHz;
    P.topDecayMs = s.topDecayMs;
    P.topNoise = s.topNoise;
    P.bodyGain = s.bodyMute || s.bodyLevelDb <= -100.0f ? 0.0f : std::pow (10.0f, s.bodyLevelDb / 20.0f);
    P.round = s.round;
    P.flat = s.flat;
    P.sub = s.sub;
    P.glideMs = s.glideMs;
    P.velSens = s.velSens;

    if (s.lowShelfHz != cachedLsFreq || s.lowShelfDb != cachedLsGain)
    {
        cachedLsFreq = s.lowShelfHz;
        cachedLsGain = s.lowShelfDb;
        // Half the gain: the voice applies the section's squared magnitude.
        P.lowShelf.set (kick::shelfDesign (s.lowShelfHz, s.lowShelfDb * 0.5, true), P.sampleRate);
    }
    P.derive();

    volumeGain = s.volumeDb > -59.9f ? std::pow (10.0f, s.volumeDb * 0.05f) : 0.0f;
    shelfFreq = s.highShelfHz;
    shelfGain = s.highShelfDb;

    auto& D = dynamicsSettings;
    D.amount = s.compAmount;
    D.attackMs = s.compAttackMs;
    D.releaseMs = s.compReleaseMs;
    D.ratio = kick::ratioForIndex (static_cast<int> (s.compRatio));
    D.clip = s.clip;
    D.derive();
}

void ThumporaProcessor::prepareToPlay (double sr, int)
{
    if (sr <= 0.0)
        sr = 44100.0;
    sampleRate = sr;
    kp.sampleRate = sr;
    dynamicsSettings.sampleRate = sr;

    prepareDeclick (sr);
    cachedLsFreq = -1.0f;
    derivedStale = true;
    // Quiet output with no notes, every voice at rest and the dynamics emptied lets the engine
    // idle: the look-ahead's length of it, and the dynamics say when they are empty.
    silence.prepare ((std::uint64_t) lookaheadSamples (sr), 1.0e-5f);
    instrumentPath.prepare (sr);
    voices.reset();
    dynamics.prepare (sr);
    highShelf.clearStates();

    if (getLatencySamples() != lookaheadSamples (sr))
        setLatencySamples (lookaheadSamples (sr));
}

void ThumporaProcessor::resetEngine() noexcept
{
    voices.reset();
    hitRequest = false;
    dynamics.reset();
    highShelf.clearStates();
    prepareDeclick (sampleRate.load());
}

void ThumporaProcessor::prepareDeclick (double sr) noexcept
{
    // The look-ahead delays a change's step by its length: the de-click watches there too.
    declicker.prepare (sr);
    declicker.setKeepsWithinUnit (true);
    declickSpacing = std::max (0, lookaheadSamples (sr));
}

void ThumporaProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    if (learner.isAttached())
        learner.handleMidi (midi);

    // Every setting once, here: the rest of the block runs on this snapshot.
    if (settingsReader.read (settings))
        derivedStale = true;
    const bool bypassed = settings.bypass;

    // The keys' flags follow the host's notes; the on-screen keys' events join the block in the
    // merge buffer. A host block too full to leave them room there keeps them queued for the
    // next block: adding them to the host's own buffer could grow it.
    keys.processIncoming (midi);
    juce::MidiBuffer* events = &midi;
    if (keys.hasQueuedEvents() && midi.data.size() + kick::KeyboardState::queueSize * 16 <= mergedCapacity)
    {
        mergedMidi.clear();
        mergedMidi.addEvents (midi, 0, -1, 0);
        keys.mergeInto (mergedMidi, n);
        events = &mergedMidi;
    }

    // Read before it is taken: an exchange in every block costs more than the rare request.
    if (! instrumentPath.isStopping() && resetRequest.load (std::memory_order_relaxed) && resetRequest.exchange (false))
    {
        instrumentPath.startStopFade();
        silence.reset();
    }

    if (bool stopVoices = false; instrumentPath.holdsSilence (bypassed, stopVoices))
    {
        if (instrumentPath.cancelStopFade())
            resetEngine();
        if (stopVoices)
        {
            // The look-ahead line and the filters are emptied with the voices, so the last 5 ms
            // before the bypass do not come back when it ends.
            voices.reset();
            dynamics.reset();
            highShelf.clearStates();
        }
        buffer.clear();
        midi.clear();
        liveRing.writeIfEnabled (nullptr, nullptr, n);
        skipped = false;
        return;
    }

    const bool idleEligible = events->isEmpty() && ! hitRequest.load() && ! voices.anyActive();
    // Once asleep, nothing has run since that could fill the dynamics or the click repair again.
    const bool wasSkipped = skipped;
    skipped = idleEligible && silence.canSkip (true)
              && (wasSkipped || (declicker.addsNothing() && dynamics.canSkipSilence()));
    if (skipped)
    {
        idleBlock (buffer, bypassed);
        return;
    }

    renderBlock (buffer, *events);

    // Nothing to play and a quiet output count as silence; a note or a sound restarts the count.
    const float blockPeak = numChannels > 0 ? buffer.getMagnitude (0, n) : 0.0f;
    silence.noteInput (idleEligible ? blockPeak : 1.0f, n);
    silence.noteOutput (blockPeak);

    auto* const* data = buffer.getArrayOfWritePointers();

    if (n > 0)
    {
        if (paramJoin.takeChanged())
            declicker.arm (n, declickSpacing);
        declicker.process (data, numChannels, n);
    }

    // Bypass fades the instrument to silence and back over 10 ms. It comes after the click
    // repair, so a repaired offset can never sound past the end of the fade.
    instrumentPath.fadeToSilence (data, numChannels, n, bypassed);
    if (instrumentPath.applyStopFade (data, numChannels, n))
        resetEngine();

    if (numChannels > 0)
        liveRing.writeIfEnabled (data[0], numChannels >= 2 ? data[1] : data[0], n);
}

void ThumporaProcessor::idleBlock (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    const int n = buffer.getNumSamples();
    refreshParams();
    highShelf.setTargets (shelfFreq, shelfGain, kp.sampleRate);
    // What processing the silence would move, carried on without it: the next hit finds the
    // dynamics and the shelf's glide where a busy engine would have left them.
    dynamics.skipSilence (dynamicsSettings, n);
    highShelf.skip (n);
    buffer.clear();
    declicker.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n, true);
    liveRing.writeIfEnabled (nullptr, nullptr, n);
    instrumentPath.jumpBypassTo (bypassed);
}

void ThumporaProcessor::handleEvent (const juce::MidiMessageMetadata& event) noexcept
{
    if (event.numBytes < 3)
        return;
    const auto* d = event.data;
    const int status = d[0] & 0xf0;
    if (status == 0x90 && d[2] > 0)
        voices.noteOn (kp, d[1], (float) d[2] / 127.0f);
    else if (status == 0x80 || status == 0x90)
        voices.noteOff (kp, d[1]);
    else if (status == 0xb0 && (d[1] == 123 || d[1] == 120))
        voices.reset();
}

void ThumporaProcessor::renderSamples (float* out, int count, float gain, float& maxReduction) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float s = voices.render (kp);
        out[i] = dynamics.process (dynamicsSettings, s) * gain;
        maxReduction = std::max (maxReduction, dynamics.gainReductionDb);
    }
}

void ThumporaProcessor::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    refreshParams();

    if (hitRequest.exchange (false))
        voices.noteOn (kp, kp.bassMode ? 33 : 36, 1.0f);

    float maxReduction = 0.0f;
    float blockPeak = 0.0f;

    // The engine renders one mono channel; a bus with no channels still runs it, into scratch.
    const auto renderRange = [&] (int from, int to)
    {
        if (numChannels > 0)
        {
            renderSamples (buffer.getWritePointer (0) + from, to - from, volumeGain, maxReduction);
            return;
        }
        for (int i = from; i < to; i += (int) scratch.size())
            renderSamples (scratch.data(), std::min ((int) scratch.size(), to - i), volumeGain, maxReduction);
    };

    int position = 0;
    for (const auto event : midi)
    {
        const int at = std::clamp (event.samplePosition, 0, n);
        if (at > position)
        {
            renderRange (position, at);
            position = at;
        }
        handleEvent (event);
    }
    if (position < n)
        renderRange (position, n);

    highShelf.setTargets (shelfFreq, shelfGain, kp.sampleRate);

    if (numChannels > 0)
    {
        float* y = buffer.getWritePointer (0);
        for (int i = 0; i < n; ++i)
        {
            float v = y[i];
            const float a = std::abs (v);
            if (a > 0.7f)
                v = std::copysign (0.7f + 0.3f * kick::tanhFast ((a - 0.7f) / 0.3f), v);
            v = std::clamp (highShelf.process (v), -1.0f, 1.0f);
            y[i] = v;
            blockPeak = std::max (blockPeak, std::abs (v));
        }
        for (int c = 1; c < numChannels; ++c)
            buffer.copyFrom (c, 0, buffer, 0, 0, n);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            highShelf.advance();
    }

    shell::raiseMax (peakOut, blockPeak);
    shell::raiseMax (reductionDb, maxReduction);
}
} // namespace qv::kick
