// The sampler's audio road: prepareToPlay, and processBlock with what it calls: MIDI learn and
// the on-screen keys, the chord player, the host's tempo, the step player, the input recorder,
// the block modulation (TembrixModulation.cpp), the voices in passes split at event times, drive
// and the effects chain, the output stage, the preview player, the bypass and stop fades, the
// click guard and the sleep once every tail has died.
//
// Threading: the audio thread, but for stopAllSound and hasRecordInput (the message thread) and
// prepareToPlay (while no audio runs); see TembrixProcessor.h.

#include "sampler/processor/TembrixProcessor.h"

#include "framework/shell/Maximum.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
//==============================================================================
// The audio road.

void TembrixProcessor::stopAllSound()
{
    previewService.player().stop();
    liveService.keyboard().allNotesOff (0);
    stopRequest.store (true);
}

bool TembrixProcessor::hasRecordInput() const
{
    const int inputs = getBusCount (true);
    const auto* bus = getBus (true, inputs > 1 ? 1 : 0);
    return bus != nullptr && bus->isEnabled() && bus->getNumberOfChannels() > 0;
}

void TembrixProcessor::prepareToPlay (double newRate, int)
{
    sampleRate = newRate > 0.0 ? newRate : 48000.0;
    // The tail follows the echo time and the tempo: each block sets it.
    sleepGate.prepare (0, 1.0e-5f);
    engine.prepare (sampleRate);
    declick.prepare (sampleRate);
    instrumentPath.prepare (sampleRate);
    engine.allVoicesOff();
    // The voices' real-time stretchers are built here, off the audio thread, when the rate changed.
    engine.prepareStretchers (sampleRate);
    effects.prepare (sampleRate);
    progressionPlayer.prepare (std::max (sampleRate, 1000.0));
    for (auto* m : { &keysMidi, &mergedMidi, &subBlockMidi })
        m->ensureSize (midiCapacity);
    outputGain = -1.0f;
    // An audition at the old rate would play at the wrong speed: it stops.
    previewService.player().stop();
    previewService.player().setOutputRate (sampleRate);
}


void TembrixProcessor::readEngineParams() noexcept
{
    using R = RoadParams;
    auto& p = engineParams;
    auto whole = [this] (R::Id id, int lo, int hi) { return juce::jlimit (lo, hi, (int) modulatedValue (id)); };
    // A sound's own envelope times follow the kit's knobs.
    auto scaleOf = [this] (R::Id id, float value) { return roadParams.scaleOf (id, value); };
    p.mode = kitModeFromCode (whole (R::mode, 0, 3));
    p.tune = modulatedValue (R::tune);
    p.attack = modulatedValue (R::attack);
    p.decay = modulatedValue (R::decay);
    p.sustain = modulatedValue (R::sustain);
    p.release = modulatedValue (R::release);
    p.velocitySensitivity = modulatedValue (R::velsens);
    p.filterType = whole (R::ftype, 0, 2);
    p.cutoff = modulatedValue (R::cutoff);
    p.resonance = modulatedValue (R::reso);
    p.filterEnv = modulatedValue (R::fenv);
    p.filterDecay = modulatedValue (R::fdecay);
    p.drive = modulatedValue (R::drive);
    p.attackScale = scaleOf (R::attack, p.attack);
    p.decayScale = scaleOf (R::decay, p.decay);
    p.releaseScale = scaleOf (R::release, p.release);
    p.filterDecayScale = scaleOf (R::fdecay, p.filterDecay);
    p.mpe = modulatedValue (R::mpe) > 0.5f;
    // Mono holds only while nothing plays chords for the keys.
    p.mono = modulatedValue (R::mono) > 0.5f && (int) roadParams.raw (R::chordmode) == 0
             && ! progressionPlayer.uiPlay.load (std::memory_order_relaxed) && ! progressionPlayer.playing && ! p.mpe;
    p.layerBlend = modulatedValue (R::velxfade);
    p.keyBlend = modulatedValue (R::keyxfade);
    p.randomTakes = modulatedValue (R::rrmode) > 0.5f;
    p.velocityCurve = whole (R::velcurve, 0, 2);
    p.touch = modulatedValue (R::touch);
    p.legatoJump = modulatedValue (R::legatojump);
    p.legato = modulatedValue (R::legato) > 0.5f;
    p.glide = modulatedValue (R::glide);
    p.poly = whole (R::poly, 1, 32);
    p.speed = modulatedValue (R::rate);
    p.bend = modulatedValue (R::bendrange) * pitchBend;
    p.lofi = modulatedValue (R::lofi);
    p.subOn = modulatedValue (R::sub) > 0.0f || effects.subSounding();
    p.subOctave = (int) modulatedValue (R::suboct) + 1;
    p.subTune = modulatedValue (R::subtune);
    p.subSolid = modulatedValue (R::subsolid) > 0.5f;
    p.tempo = (float) juce::jlimit (20.0, 999.0, liveService.hostTempo());
    p.follow = roadParams.raw (R::follow) > 0.5f;
}

void TembrixProcessor::readEffectSettings() noexcept
{
    using R = RoadParams;
    auto& s = effectSettings;
    auto whole = [this] (R::Id id) { return (int) modulatedValue (id); };
    auto on = [this] (R::Id id) { return modulatedValue (id) > 0.5f; };
    auto raw = [this] (R::Id id) { return roadParams.raw (id); };
    s.drive = modulatedValue (R::drive);
    s.driveType = whole (R::drivetype);
    s.chorus = modulatedValue (R::chorus);
    s.chorusRate = modulatedValue (R::chorusrate);
    s.chorusType = whole (R::chorustype);
    s.sub = modulatedValue (R::sub);
    s.trem = modulatedValue (R::trem);
    s.tremSync = on (R::tremsync);
    s.tremDivision = juce::jlimit (0, 16, whole (R::tremdiv));
    s.tremHz = modulatedValue (R::tremhz);
    s.tremShape = whole (R::tremshape);
    s.tremPan = on (R::trempan);
    s.highCut = modulatedValue (R::highcut);
    s.lowCut = modulatedValue (R::lowcut);
    s.echo = modulatedValue (R::echo);
    s.echoTime = juce::jlimit (0, 7, whole (R::echotime));
    s.echoFeedback = modulatedValue (R::echofb);
    s.echoTone = modulatedValue (R::echotone);
    s.echoLow = modulatedValue (R::echolow);
    s.echoType = whole (R::echotype);
    s.room = modulatedValue (R::room);
    s.roomSize = modulatedValue (R::roomsize);
    s.roomPreMs = modulatedValue (R::roompre);
    s.roomHigh = modulatedValue (R::roomhigh);
    s.roomLow = modulatedValue (R::roomlow);
    s.roomType = whole (R::roomtype);

    auto& eq = s.eq;
    eq.lowDb = modulatedValue (R::eqlow);
    eq.midDb = modulatedValue (R::eqmid);
    eq.midHz = modulatedValue (R::eqmidhz);
    eq.highDb = modulatedValue (R::eqhigh);
    // Values a knob leaves a hair off its default are taken as the default itself.
    eq.lowHz = modulatedValue (R::eqlowhz);
    if (std::abs (eq.lowHz - 100.0f) <= 0.1f)
        eq.lowHz = 100.0f;
    eq.highHz = modulatedValue (R::eqhighhz);
    if (std::abs (eq.highHz - 5000.0f) <= 5.0f)
        eq.highHz = 5000.0f;
    eq.midQ = modulatedValue (R::eqmidq);
    if (std::abs (eq.midQ - 0.9f) <= 0.0009f)
        eq.midQ = 0.9f;
    eq.lowCut = on (R::eqlowtype);
    eq.highCut = on (R::eqhightype);

    auto& b = s.bands;
    b.on = on (R::bands);
    b.lowSplit = modulatedValue (R::xlow);
    b.highSplit = modulatedValue (R::xhigh);
    static constexpr R::Id bandOn[3] = { R::band1, R::band2, R::band3 };
    static constexpr R::Id thresholds[3] = { R::thresh1, R::thresh2, R::thresh3 };
    static constexpr R::Id makeups[3] = { R::makeup1, R::makeup2, R::makeup3 };
    static constexpr R::Id ratios[3] = { R::ratio1, R::ratio2, R::ratio3 };
    static constexpr R::Id attacks[3] = { R::attack1, R::attack2, R::attack3 };
    static constexpr R::Id releases[3] = { R::release1, R::release2, R::release3 };
    for (int k = 0; k < 3; ++k)
    {
        b.bandOn[k] = raw (bandOn[k]) > 0.5f;
        b.threshold[k] = modulatedValue (thresholds[k]);
        b.makeup[k] = raw (makeups[k]);
        b.ratio[k] = (int) raw (ratios[k]);
        b.attack[k] = (int) raw (attacks[k]);
        b.release[k] = (int) raw (releases[k]);
    }
    b.solo = (int) raw (R::bandsolo);

    s.sampleRateAmount = modulatedValue (R::srate);
    s.tempo = juce::jlimit (20.0, 999.0, liveService.hostTempo());
    s.samplesPerBeat = samplesPerBeat;
}

bool TembrixProcessor::isIdle (const juce::MidiBuffer& hostMidi, const juce::MidiBuffer& played,
                               const juce::AudioBuffer<float>& buffer) noexcept
{
    if (! hostMidi.isEmpty() || ! played.isEmpty() || ! engine.isQuiet() || kitService.mailbox().hasPending())
        return false;
    if (progressionPlayer.uiPlay.load (std::memory_order_relaxed))
        return false;
    if (previewService.player().isActive())
        return false;
    if (const int taking = previewService.recorder().state.load (std::memory_order_relaxed);
        taking == InputRecorder::armed || taking == InputRecorder::recording)
        return false;
    if ((int) roadParams.raw (RoadParams::chordmode) == 4 && progressionPlayer.playing)
        return false;
    if (hasRecordInput())
    {
        const int inputs = getBusCount (true);
        const int first = inputs > 1 ? getChannelIndexInProcessBlockBuffer (true, 1, 0) : 0;
        const int count = getBus (true, inputs > 1 ? 1 : 0)->getNumberOfChannels();
        for (int c = first; c < std::min (first + count, buffer.getNumChannels()); ++c)
            if (buffer.getMagnitude (c, 0, buffer.getNumSamples()) > 0.0f)
                return false;
    }
    return true;
}

void TembrixProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();

    if (learner.isAttached())
        learner.handleMidi (midi);
    const bool bypass = roadParams.raw (RoadParams::bypass) > 0.5f;
    // A request while a fade runs joins that fade.
    if (stopRequest.exchange (false))
        instrumentPath.startStopFade();

    // The on-screen keys join the block in their own buffer: adding them to the host's could grow
    // it. A host block too full to leave them room keeps them queued for the next.
    liveService.keyboard().processIncoming (midi);
    const juce::MidiBuffer* blockMidi = &midi;
    if (liveService.keyboard().hasQueuedEvents() && midi.data.size() + KeyboardState::queueSize * 16 <= midiCapacity)
    {
        keysMidi.clear();
        keysMidi.addEvents (midi, 0, -1, 0);
        liveService.keyboard().mergeInto (keysMidi, n);
        blockMidi = &keysMidi;
    }

    progressionPlayer.process (*blockMidi, n, getPlayHead());
    const juce::MidiBuffer* played = roadParams.raw (RoadParams::mpe) > 0.5f ? blockMidi : &progressionPlayer.generated;

    bool playing = false;
    double ppq = 0.0, beatsPerBar = 4.0;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
        {
            if (const auto bpm = position->getBpm(); bpm.hasValue() && *bpm > 20.0 && *bpm < 999.0)
                liveService.setHostTempo (*bpm);
            if (const auto beats = position->getPpqPosition(); position->getIsPlaying() && beats.hasValue())
            {
                playing = true;
                ppq = *beats;
            }
            if (const auto sig = position->getTimeSignature(); sig.hasValue() && sig->numerator >= 1 && sig->denominator >= 1)
                beatsPerBar = 4.0 * sig->numerator / sig->denominator;
        }

    // Fully bypassed: every voice stopped once, silence out.
    if (bool stopVoices = false; instrumentPath.holdsSilence (bypass, stopVoices))
    {
        if (stopVoices)
            engine.allVoicesOff();
        if (instrumentPath.cancelStopFade())
            resetAudio();
        engine.takeSnapshot (kitService.mailbox());
        buffer.clear();
        midi.clear();
        liveService.setSoundingVoices (0);
        liveService.playHeads().clear();
        if (channels > 0)
            liveService.outputRing().writeIfEnabled (buffer.getReadPointer (0), buffer.getReadPointer (std::min (1, channels - 1)), n);
        return;
    }
    const double tempo = juce::jlimit (20.0, 999.0, liveService.hostTempo());
    samplesPerBeat = sampleRate * 60.0 / tempo;

    // The step player's notes join the played ones. Notes it alone plays leave the editor's
    // selected sound where it was.
    bool restoreZone = false;
    const int savedZone = engine.lastZoneId;
    const int stepCount = stepPlayer.process (playing, ppq, samplesPerBeat, n, stepEvents.data());
    // A host block too full to leave room for the steps keeps its own notes: the steps of that
    // block are the ones left out.
    if (stepCount > 0 && played->data.size() + 16 <= midiCapacity)
    {
        restoreZone = std::none_of (played->begin(), played->end(),
                                    [] (const juce::MidiMessageMetadata& m) { return m.numBytes == 3 && (m.data[0] & 0xf0) == 0x90 && m.data[2] > 0; });
        mergedMidi.clear();
        mergedMidi.addEvents (*played, 0, -1, 0);
        const bool catching = liveService.isCatchingKeys();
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
        played = &mergedMidi;
    }

    int barOffset = -1;
    if (playing)
    {
        const auto j = std::llround ((std::ceil (ppq / beatsPerBar - 1.0e-9) * beatsPerBar - ppq) * samplesPerBeat);
        if (j >= 0 && j < n)
            barOffset = (int) j;
    }
    // The input recorder takes the record input (the side chain) before the render clears the
    // buffer; an input bus that is off records silence.
    const double framesPerBar = samplesPerBeat * beatsPerBar;
    const int recordFrom = previewService.recorder().sourceForBlock();
    if (previewService.recorder().capacity.load (std::memory_order_relaxed) > 0 && recordFrom == 0)
    {
        const float* inLeft = nullptr;
        const float* inRight = nullptr;
        if (hasRecordInput())
        {
            const int inputs = getBusCount (true);
            const int first = inputs > 1 ? getChannelIndexInProcessBlockBuffer (true, 1, 0) : 0;
            const int count = getBus (true, inputs > 1 ? 1 : 0)->getNumberOfChannels();
            if (first < channels)
            {
                inLeft = buffer.getReadPointer (first);
                inRight = count > 1 && first + 1 < channels ? buffer.getReadPointer (first + 1) : inLeft;
            }
        }
        previewService.recorder().process (inLeft, inRight, n, barOffset, framesPerBar);
    }

    engine.takeSnapshot (kitService.mailbox());
    const bool idle = isIdle (*blockMidi, *played, buffer);
    const double base = playing ? ppq : freeBeat;
    const double echoSeconds = EffectsChain::echoSeconds ((int) roadParams.raw (RoadParams::echotime), tempo);
    // A quarter more than the echo time and half a second: the repeat and the room heard out.
    sleepGate.sleepAfter (std::floor ((echoSeconds * 1.25 + 0.5) * sampleRate));
    const bool asleep = sleepGate.canSkip (idle);
    sleeping.store (asleep, std::memory_order_relaxed);

    if (asleep)
    {
        // Nothing to hear and every tail has died: skip the voices and effects, but let the
        // modulation, the free tremolo and the beat run on.
        runModulation (base, playing, n);
        if (roadParams.raw (RoadParams::tremsync) <= 0.5f)
        {
            effects.tremPhase += n * roadParams.raw (RoadParams::tremhz) / sampleRate;
            effects.tremPhase -= std::floor (effects.tremPhase);
        }
        freeBeat = base + n / samplesPerBeat;
        buffer.clear();
        liveService.setSoundingVoices (0);
        liveService.playHeads().clear();
    }
    else
    {
        if (modService.copyForBlock())
        {
            // Lanes and routes move every 64 samples.
            auto event = played->begin();
            for (int o = 0; o < n; o += 64)
            {
                const int length = std::min (64, n - o);
                subBlockMidi.clear();
                for (; event != played->end() && (*event).samplePosition < o + length; ++event)
                {
                    const auto m = *event;
                    if (m.samplePosition >= o && subBlockMidi.data.size() + m.numBytes + 8 <= midiCapacity)
                        subBlockMidi.addEvent (m.data, m.numBytes, m.samplePosition - o);
                }
                renderBeat = base + o / samplesPerBeat;
                runModulation (renderBeat, playing, length);
                renderSubBlock (buffer, o, length, subBlockMidi);
            }
        }
        else
        {
            runModulation (base, playing, n);
            renderBeat = base;
            renderSubBlock (buffer, 0, n, *played);
        }
        freeBeat = base + n / samplesPerBeat;
        if (idle)
        {
            float loudest = 0.0f;
            for (int c = 0; c < channels; ++c)
                loudest = std::max (loudest, buffer.getMagnitude (c, 0, n));
            sleepGate.noteInput (loudest, n);
            sleepGate.noteOutput (loudest);
        }
        else
            sleepGate.noteInput (1.0f, n); // something plays: the silence starts over
    }

    // Bypass fades in and out over 10 ms.
    instrumentPath.fadeToSilence (buffer.getArrayOfWritePointers(), channels, n, bypass);

    clickGuard (buffer, n, asleep && ! bypass && instrumentPath.bypassMix() <= 0.0f);

    if (instrumentPath.applyStopFade (buffer.getArrayOfWritePointers(), channels, n))
        resetAudio();

    // The input recorder takes the main output when that is what it records.
    if (channels > 0 && previewService.recorder().capacity.load (std::memory_order_relaxed) > 0 && recordFrom == 1)
        previewService.recorder().process (buffer.getReadPointer (0), buffer.getReadPointer (std::min (1, channels - 1)), n, barOffset, framesPerBar);
    if (channels > 0)
        liveService.outputRing().writeIfEnabled (buffer.getReadPointer (0), buffer.getReadPointer (std::min (1, channels - 1)), n);
    if (restoreZone)
        engine.lastZoneId = savedZone;
}

void TembrixProcessor::renderSubBlock (juce::AudioBuffer<float>& buffer, int offset, int n, const juce::MidiBuffer& midi) noexcept
{
    readEngineParams();
    readEffectSettings();
    engine.takeSnapshot (kitService.mailbox());
    const int channels = buffer.getNumChannels();
    for (int c = 0; c < channels; ++c)
        buffer.clear (c, offset, n);
    if (channels < 1 || n <= 0)
        return;

    const auto* mainBus = getBus (false, 0);
    const int m = std::max (1, std::min (mainBus != nullptr ? mainBus->getNumberOfChannels() : 2, channels));
    float* left = buffer.getWritePointer (0) + offset;
    float* right = m >= 2 ? buffer.getWritePointer (1) + offset : nullptr;

    // The host's extra outputs that are on and stereo; the voices write straight into them.
    OutputBuses buses;
    bool anyBus = false;
    for (int b = 1, first = std::max (0, mainBus != nullptr ? mainBus->getNumberOfChannels() : 0); b < 16; ++b)
    {
        const auto* bus = getBus (false, b);
        if (bus == nullptr)
            break;
        const int count = bus->getNumberOfChannels();
        if (bus->isEnabled() && count > 1 && first + 1 < channels)
        {
            buses.left[(size_t) b] = buffer.getWritePointer (first) + offset;
            buses.right[(size_t) b] = buffer.getWritePointer (first + 1) + offset;
            anyBus = true;
        }
        first += count;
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
            liveService.analysisRing().writeIfEnabled (effects.mixLeft.data(), effects.mixRight.data(), c);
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
    previewService.player().mixInto (left, right, n);

    const float peakL = juce::FloatVectorOperations::findMaximum (left, n);
    const float lowL = juce::FloatVectorOperations::findMinimum (left, n);
    const float magL = std::max (peakL, -lowL);
    float magR = magL;
    if (right != nullptr)
        magR = std::max (juce::FloatVectorOperations::findMaximum (right, n), -juce::FloatVectorOperations::findMinimum (right, n));
    liveService.raisePeakLeft (magL);
    liveService.raisePeakRight (magR);
    liveService.setSoundingVoices (engine.activeVoices());
    liveService.playHeads().publish (engine.playheads.data(), engine.playheads.data() + PlayHeads::slots);
}

void TembrixProcessor::outputStage (float* left, float* right, int n) noexcept
{
    const float volume = modulatedValue (RoadParams::volume);
    float g = volume > -59.9f ? juce::Decibels::decibelsToGain (volume, -1000.0f) : 0.0f;
    g *= juce::jlimit (0.0f, 1.0f, modulatedValue (RoadParams::level));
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

void TembrixProcessor::dispatch (const juce::uint8* data, int size) noexcept
{
    // Only short messages play; anything longer is not a note or controller.
    if (size < 1 || size > 3)
        return;
    const int kind = data[0] & 0xf0, channel = (data[0] & 0x0f) + 1;
    const int d1 = size > 1 ? data[1] & 0x7f : 0, d2 = size > 2 ? data[2] & 0x7f : 0;
    const bool memberChannel = engineParams.mpe && channel != engineParams.mpeManagerChannel;
    // A controller taken by MIDI learn moves only its parameter.
    if (kind == 0xb0 && isLearnedController (d1))
        return;

    if (kind == 0x90 && d2 > 0)
    {
        if (liveService.isCatchingKeys())
            liveService.setCaughtNote (d1);
        else
        {
            engine.noteOn (engineParams, d1, (float) d2 * (1.0f / 127.0f), channel);
            liveService.setLastPlayedKey (d1); // the key strip follows what plays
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
        modService.setModWheel ((float) d2 / 127.0f);
    else if (kind == 0xd0)
        modService.setPressure ((float) d1 / 127.0f);
    else if (kind == 0xa0)
        modService.setPressure ((float) d2 / 127.0f);
    else if (kind == 0xe0)
    {
        pitchBend = juce::jlimit (-1.0f, 1.0f, (float) (d2 * 128 + d1 - 8192) / 8192.0f);
        engineParams.bend = modulatedValue (RoadParams::bendrange) * pitchBend;
    }
    else if (kind == 0xb0 && d1 == 64)
        engine.setSustain (d2 > 63);
    else if (kind == 0xb0 && (d1 == 120 || d1 == 123))
        engine.fadeAll();
}

void TembrixProcessor::clickGuard (juce::AudioBuffer<float>& buffer, int n, bool silent) noexcept
{
    if (n <= 0)
        return;
    if (join.takeChanged())
        declick.arm (n);
    declick.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n, silent);
}

void TembrixProcessor::resetAudio() noexcept
{
    engine.allVoicesOff();
    progressionPlayer.releaseAllNotes (false);
    // The step player forgets where its rows last sounded when it offers a reset of its own.
    effects.reset();
    declick.prepare (sampleRate);
}
} // namespace qv::sampler
