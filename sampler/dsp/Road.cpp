// The road's block: the events and the transport, the steps, the input recorder, the sleep, the
// voices in passes split at event times with the effects after them, the output stage, the
// preview's audition, the click guard, and what the window is told. What the parameters make of
// the voices' and the effects' settings is RoadSettings.cpp.
//
// Threading: see Road.h.

#include "sampler/dsp/Road.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
Road::Road (const Parts& parts)
    : engine (parts.voices), mailbox (parts.zones), live (parts.live), preview (parts.preview), recorder (parts.recorder),
      chordPlayer (parts.chordPlayer), stepPlayer (parts.stepPlayer), modulation (parts.modulation), learned (parts.learned),
      parameterChanged (parts.parameterChanged)
{
    engineParams.mpeManagerChannel = 1;
    for (auto* m : { &keysMidi, &mergedMidi, &passMidi })
        m->ensureSize (midiCapacity);
}

void Road::prepare (double newRate)
{
    sampleRate = newRate;
    // The tail follows the echo time and the tempo: each block sets it.
    sleepGate.prepare (0, 1.0e-5f);
    engine.prepare (sampleRate);
    declick.prepare (sampleRate);
    engine.allVoicesOff();
    // The voices' real-time stretchers are built here, off the audio thread, when the rate changed.
    engine.prepareStretchers (sampleRate);
    effects.prepare (sampleRate);
    chordPlayer.prepare (std::max (sampleRate, 1000.0));
    for (auto* m : { &keysMidi, &mergedMidi, &passMidi })
        m->ensureSize (midiCapacity);
    outputGain = -1.0f;
    // An audition at the old rate would play at the wrong speed: it stops.
    preview.stop();
    preview.setOutputRate (sampleRate);
}

//==============================================================================
void Road::beginBlock (const RoadValues& snapshot, juce::MidiBuffer& midi, int n, juce::AudioPlayHead* head) noexcept
{
    values = snapshot;
    block = {};
    block.n = n;

    // The on-screen keys join the block in their own buffer: adding them to the host's could grow
    // it. A host block too full to leave them room keeps them queued for the next.
    live.keyboard().processIncoming (midi);
    block.hostMidi = &midi;
    if (live.keyboard().hasQueuedEvents() && midi.data.size() + KeyboardState::queueSize * 16 <= midiCapacity)
    {
        keysMidi.clear();
        keysMidi.addEvents (midi, 0, -1, 0);
        live.keyboard().mergeInto (keysMidi, n);
        block.hostMidi = &keysMidi;
    }

    chordPlayer.process (*block.hostMidi, n, head);
    block.played = values.raw (RoadIds::mpe) > 0.5f ? block.hostMidi : &chordPlayer.generated;

    if (head != nullptr)
        if (const auto position = head->getPosition())
        {
            if (const auto bpm = position->getBpm(); bpm.hasValue() && *bpm > 20.0 && *bpm < 999.0)
                live.setHostTempo (*bpm);
            if (const auto beats = position->getPpqPosition(); position->getIsPlaying() && beats.hasValue())
            {
                block.playing = true;
                block.ppq = *beats;
            }
            if (const auto sig = position->getTimeSignature(); sig.hasValue() && sig->numerator >= 1 && sig->denominator >= 1)
                block.beatsPerBar = 4.0 * sig->numerator / sig->denominator;
        }
}

void Road::holdSilence (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool stopVoices, bool resetAll) noexcept
{
    if (stopVoices)
        engine.allVoicesOff();
    if (resetAll)
        reset();
    engine.takeSnapshot (mailbox);
    buffer.clear();
    midi.clear();
    live.setSoundingVoices (0);
    live.playHeads().clear();
    if (const int channels = buffer.getNumChannels(); channels > 0)
        live.outputRing().writeIfEnabled (buffer.getReadPointer (0), buffer.getReadPointer (std::min (1, channels - 1)), block.n);
}

bool Road::render (juce::AudioBuffer<float>& buffer, const Channels& channels) noexcept
{
    const int n = block.n;
    const int count = buffer.getNumChannels();
    const double tempo = juce::jlimit (20.0, 999.0, live.hostTempo());
    samplesPerBeat = sampleRate * 60.0 / tempo;

    // The step player's notes join the played ones. Notes it alone plays leave the editor's
    // selected sound where it was.
    block.savedZone = engine.lastZoneId;
    const int stepCount = stepPlayer.process (block.playing, block.ppq, samplesPerBeat, n, stepEvents.data());
    // A host block too full to leave room for the steps keeps its own notes: the steps of that
    // block are the ones left out.
    if (stepCount > 0 && block.played->data.size() + 16 <= midiCapacity)
    {
        block.restoreZone = std::none_of (block.played->begin(), block.played->end(), [] (const juce::MidiMessageMetadata& m) {
            return m.numBytes == 3 && (m.data[0] & 0xf0) == 0x90 && m.data[2] > 0;
        });
        mergedMidi.clear();
        mergedMidi.addEvents (*block.played, 0, -1, 0);
        const bool catching = live.isCatchingKeys();
        for (int i = 0; i < stepCount; ++i)
        {
            const auto& e = stepEvents[(size_t) i];
            if (e.on && catching)
                continue;
            if (mergedMidi.data.size() + 16 > midiCapacity)
                break;
            const juce::uint8 message[3] = { (juce::uint8) (e.on ? 0x90 : 0x80), (juce::uint8) juce::jlimit (0, 127, e.key),
                                             (juce::uint8) (e.on ? juce::jlimit (1, 127, e.velocity) : 0) };
            mergedMidi.addEvent (message, 3, juce::jlimit (0, std::max (0, n - 1), e.sample));
        }
        block.played = &mergedMidi;
    }

    if (block.playing)
    {
        const auto j = std::llround ((std::ceil (block.ppq / block.beatsPerBar - 1.0e-9) * block.beatsPerBar - block.ppq) * samplesPerBeat);
        if (j >= 0 && j < n)
            block.barOffset = (int) j;
    }
    // The input recorder takes the record input (the side chain) before the render clears the
    // buffer; an input bus that is off records silence.
    block.framesPerBar = samplesPerBeat * block.beatsPerBar;
    block.recordFrom = recorder.sourceForBlock();
    if (recorder.capacity.load (std::memory_order_relaxed) > 0 && block.recordFrom == 0)
        takeRecordInput (buffer, channels);

    engine.takeSnapshot (mailbox);
    const bool idle = isIdle (buffer, channels);
    const double base = block.playing ? block.ppq : freeBeat;
    const double echoSeconds = EffectsChain::echoSeconds ((int) values.raw (RoadIds::echotime), tempo);
    // A quarter more than the echo time and half a second: the repeat and the room heard out.
    sleepGate.sleepAfter (std::floor ((echoSeconds * 1.25 + 0.5) * sampleRate));
    const bool asleep = sleepGate.canSkip (idle);
    sleeping.store (asleep, std::memory_order_relaxed);

    if (asleep)
    {
        // Nothing to hear and every tail has died: skip the voices and effects, but let the
        // modulation, the free tremolo and the beat run on.
        runModulation (base, block.playing, n);
        if (values.raw (RoadIds::tremsync) <= 0.5f)
        {
            effects.tremPhase += n * values.raw (RoadIds::tremhz) / sampleRate;
            effects.tremPhase -= std::floor (effects.tremPhase);
        }
        freeBeat = base + n / samplesPerBeat;
        buffer.clear();
        live.setSoundingVoices (0);
        live.playHeads().clear();
        return true;
    }

    const auto* played = block.played;
    if (modulation.copyForBlock())
    {
        // Lanes and routes move every 64 samples.
        auto event = played->begin();
        for (int o = 0; o < n; o += 64)
        {
            const int length = std::min (64, n - o);
            passMidi.clear();
            for (; event != played->end() && (*event).samplePosition < o + length; ++event)
            {
                const auto m = *event;
                if (m.samplePosition >= o && passMidi.data.size() + m.numBytes + 8 <= midiCapacity)
                    passMidi.addEvent (m.data, m.numBytes, m.samplePosition - o);
            }
            renderBeat = base + o / samplesPerBeat;
            runModulation (renderBeat, block.playing, length);
            renderPass (buffer, channels, o, length, passMidi);
        }
    }
    else
    {
        runModulation (base, block.playing, n);
        renderBeat = base;
        renderPass (buffer, channels, 0, n, *played);
    }
    freeBeat = base + n / samplesPerBeat;
    if (idle)
    {
        float loudest = 0.0f;
        for (int c = 0; c < count; ++c)
            loudest = std::max (loudest, buffer.getMagnitude (c, 0, n));
        sleepGate.noteInput (loudest, n);
        sleepGate.noteOutput (loudest);
    }
    else
        sleepGate.noteInput (1.0f, n); // something plays: the silence starts over
    return false;
}

void Road::guardClicks (juce::AudioBuffer<float>& buffer, bool silent) noexcept
{
    const int n = block.n;
    if (n <= 0)
        return;
    if (parameterChanged.exchange (false, std::memory_order_acq_rel))
        declick.arm (n);
    declick.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n, silent);
}

void Road::reset() noexcept
{
    engine.allVoicesOff();
    chordPlayer.releaseAllNotes (false);
    // The step player forgets where its rows last sounded when it offers a reset of its own.
    effects.reset();
    declick.prepare (sampleRate);
}

void Road::endBlock (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int channels = buffer.getNumChannels();
    const int n = block.n;
    // The input recorder takes the main output when that is what it records.
    if (channels > 0 && recorder.capacity.load (std::memory_order_relaxed) > 0 && block.recordFrom == 1)
        recorder.process (buffer.getReadPointer (0), buffer.getReadPointer (std::min (1, channels - 1)), n, block.barOffset,
                          block.framesPerBar);
    if (channels > 0)
        live.outputRing().writeIfEnabled (buffer.getReadPointer (0), buffer.getReadPointer (std::min (1, channels - 1)), n);
    if (block.restoreZone)
        engine.lastZoneId = block.savedZone;
}

//==============================================================================
bool Road::isIdle (const juce::AudioBuffer<float>& buffer, const Channels& channels) const noexcept
{
    if (! block.hostMidi->isEmpty() || ! block.played->isEmpty() || ! engine.isQuiet() || mailbox.hasPending())
        return false;
    if (chordPlayer.uiPlay.load (std::memory_order_relaxed))
        return false;
    if (preview.isActive())
        return false;
    if (const int taking = recorder.state.load (std::memory_order_relaxed);
        taking == InputRecorder::armed || taking == InputRecorder::recording)
        return false;
    if ((int) values.raw (RoadIds::chordmode) == 4 && chordPlayer.playing)
        return false;
    if (channels.recordFirst >= 0)
        for (int c = channels.recordFirst; c < std::min (channels.recordFirst + channels.recordCount, buffer.getNumChannels()); ++c)
            if (buffer.getMagnitude (c, 0, block.n) > 0.0f)
                return false;
    return true;
}

void Road::takeRecordInput (const juce::AudioBuffer<float>& buffer, const Channels& channels) noexcept
{
    const float* inLeft = nullptr;
    const float* inRight = nullptr;
    if (const int first = channels.recordFirst; first >= 0 && first < buffer.getNumChannels())
    {
        inLeft = buffer.getReadPointer (first);
        inRight = channels.recordCount > 1 && first + 1 < buffer.getNumChannels() ? buffer.getReadPointer (first + 1) : inLeft;
    }
    recorder.process (inLeft, inRight, block.n, block.barOffset, block.framesPerBar);
}

void Road::runModulation (double beat, bool playing, int n) noexcept
{
    modulation.run (beat, playing, n, live.hostTempo(), sampleRate, engineParams, values);

    // "repeat" rising through one half plays what is held again; it must fall back to a half or
    // below before it can fire once more.
    const float repeat = values.modulated (RoadIds::repeat);
    if (repeat > 0.5f && lastRepeat <= 0.5f)
        engine.repeatHeld (engineParams);
    lastRepeat = repeat;
}

void Road::renderPass (juce::AudioBuffer<float>& buffer, const Channels& channels, int offset, int n,
                       const juce::MidiBuffer& midi) noexcept
{
    readEngineParams();
    readEffectSettings();
    engine.takeSnapshot (mailbox);
    const int count = buffer.getNumChannels();
    for (int c = 0; c < count; ++c)
        buffer.clear (c, offset, n);
    if (count < 1 || n <= 0)
        return;

    const int m = std::max (1, std::min (channels.main, count));
    float* left = buffer.getWritePointer (0) + offset;
    float* right = m >= 2 ? buffer.getWritePointer (1) + offset : nullptr;

    // The host's extra outputs that are on and stereo; the voices write straight into them.
    OutputBuses buses;
    bool anyBus = false;
    for (size_t b = 1; b < channels.outputFirst.size(); ++b)
        if (const int first = channels.outputFirst[b]; first >= 0 && first + 1 < count)
        {
            buses.left[b] = buffer.getWritePointer (first) + offset;
            buses.right[b] = buffer.getWritePointer (first + 1) + offset;
            anyBus = true;
        }

    int position = 0;
    auto renderUpTo = [&] (int end)
    {
        while (position < end)
        {
            const int c = std::min (EffectsChain::maxChunk, end - position);
            effects.clearBuses (c);
            OutputBuses moved;
            if (anyBus)
                for (size_t b = 0; b < moved.left.size(); ++b)
                    if (buses.left[b] != nullptr)
                    {
                        moved.left[b] = buses.left[b] + position;
                        moved.right[b] = buses.right[b] + position;
                    }
            engine.render (engineParams, effects.mixLeft.data(), effects.mixRight.data(), c, effects.sends(),
                           anyBus ? &moved : nullptr, effects.sub.data());
            effects.runDrive (c, effectSettings.drive, effectSettings.driveType);
            effects.runEffects (c, renderBeat + position / samplesPerBeat, effectSettings);
            live.analysisRing().writeIfEnabled (effects.mixLeft.data(), effects.mixRight.data(), c);
            if (right != nullptr)
            {
                std::copy (effects.mixLeft.begin(), effects.mixLeft.begin() + c, left + position);
                std::copy (effects.mixRight.begin(), effects.mixRight.begin() + c, right + position);
            }
            else
                for (int i = 0; i < c; ++i)
                    left[position + i] = (effects.mixLeft[(size_t) i] + effects.mixRight[(size_t) i]) * 0.5f;
            position += c;
        }
    };

    for (const auto meta : midi)
    {
        renderUpTo (juce::jlimit (0, n, meta.samplePosition));
        dispatch (meta.data, meta.numBytes);
    }
    renderUpTo (n);

    // The output stage: main pair and every extra output with one gain ramp.
    const float start = outputGain;
    outputStage (left, right, n);
    for (size_t b = 0; b < buses.left.size(); ++b)
        if (buses.left[b] != nullptr)
        {
            outputGain = start;
            outputStage (buses.left[b], buses.right[b], n);
        }

    // The preview player's audition joins the main pair after everything else.
    preview.mixInto (left, right, n);

    const float peakL = juce::FloatVectorOperations::findMaximum (left, n);
    const float lowL = juce::FloatVectorOperations::findMinimum (left, n);
    const float magL = std::max (peakL, -lowL);
    float magR = magL;
    if (right != nullptr)
        magR = std::max (juce::FloatVectorOperations::findMaximum (right, n), -juce::FloatVectorOperations::findMinimum (right, n));
    live.raisePeakLeft (magL);
    live.raisePeakRight (magR);
    live.setSoundingVoices (engine.activeVoices());
    live.playHeads().publish (engine.playheads.data(), engine.playheads.data() + PlayHeads::slots);
}

void Road::outputStage (float* left, float* right, int n) noexcept
{
    const float volume = values.modulated (RoadIds::volume);
    float g = volume > -59.9f ? juce::Decibels::decibelsToGain (volume, -1000.0f) : 0.0f;
    g *= juce::jlimit (0.0f, 1.0f, values.modulated (RoadIds::level));
    const float start = outputGain < 0.0f ? g : outputGain;
    for (int i = 0; i < n; ++i)
    {
        const float gain = start + (g - start) * (float) (i + 1) / (float) n;
        left[i] = juce::jlimit (-1.0f, 1.0f, softClip (gain * left[i]));
        if (right != nullptr)
            right[i] = juce::jlimit (-1.0f, 1.0f, softClip (gain * right[i]));
    }
    outputGain = g;
}

void Road::dispatch (const juce::uint8* data, int size) noexcept
{
    // Only short messages play; anything longer is not a note or controller.
    if (size < 1 || size > 3)
        return;
    const int kind = data[0] & 0xf0, channel = (data[0] & 0x0f) + 1;
    const int d1 = size > 1 ? data[1] & 0x7f : 0, d2 = size > 2 ? data[2] & 0x7f : 0;
    const bool memberChannel = engineParams.mpe && channel != engineParams.mpeManagerChannel;
    // A controller taken by MIDI learn moves only its parameter.
    if (kind == 0xb0 && learned[(size_t) d1].load (std::memory_order_relaxed) != 0)
        return;

    if (kind == 0x90 && d2 > 0)
    {
        if (live.isCatchingKeys())
            live.setCaughtNote (d1);
        else
        {
            engine.noteOn (engineParams, d1, (float) d2 * (1.0f / 127.0f), channel);
            live.setLastPlayedKey (d1); // the key strip follows what plays
        }
    }
    else if (kind == 0x80 || kind == 0x90)
        engine.noteOff (engineParams, d1);
    else if (memberChannel && kind == 0xe0)
        engine.setChannelBend (channel, d2 * 128 + d1);
    else if (memberChannel && kind == 0xd0)
        engine.setChannelPressure (channel, d1);
    else if (memberChannel && kind == 0xb0 && d1 == 74)
        engine.setChannelTimbre (channel, d2);
    else if (kind == 0xb0 && d1 == 1)
        modulation.setModWheel ((float) d2 / 127.0f);
    else if (kind == 0xd0)
        modulation.setPressure ((float) d1 / 127.0f);
    else if (kind == 0xa0)
        modulation.setPressure ((float) d2 / 127.0f);
    else if (kind == 0xe0)
    {
        pitchBend = juce::jlimit (-1.0f, 1.0f, (float) (d2 * 128 + d1 - 8192) / 8192.0f);
        engineParams.bend = values.modulated (RoadIds::bendrange) * pitchBend;
    }
    else if (kind == 0xb0 && d1 == 64)
        engine.setSustain (d2 > 63);
    else if (kind == 0xb0 && (d1 == 120 || d1 == 123))
        engine.fadeAll();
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
