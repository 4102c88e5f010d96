// The audio road of OvlanderProcessor: prepare, the block and everything the audio thread does in
// it. The chord player turns the block's keys, its strum queue and the progression into timed
// MIDI; the voices render in spans between those events, so that every note starts at its own
// sample and the voices play exactly what goes out as MIDI.

#include "styleplayer/processor/OvlanderProcessor.h"
#include "styleplayer/processor/OvlanderPresets.h"

#include <algorithm>
#include <cmath>

namespace qv::styleplayer
{
void OvlanderProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    maxSlice = std::max (512, maximumBlockSize);
    scratchLeft.assign ((size_t) maxSlice, 0.0f);
    scratchRight.assign ((size_t) maxSlice, 0.0f);
    settings.sampleRate = rate;
    engine.prepare (rate);
    effects.prepare (rate, maxSlice);
    output.prepare (rate);
    midiOut.ensureSize (12296);
    midiOut.clear();
    // Notes that were on get their note-offs at the start of the next block, so nothing
    // downstream is left hanging by a new rate or block size.
    player.prepare (rate);
    rpnParser.reset();
    instrumentPath.prepare (rate);
    instrumentPath.jumpBypassTo (settingsReader.bypass());
    ownBeats = 0.0;
    // The ring-out follows the tempo and the echo time: each block sets it.
    sleepGate.prepare (0, 1e-5f);
    tailDone = false;
    subBlockOffset = 0;
    clickGuard.prepare (rate);
}

void OvlanderProcessor::readTempo() noexcept
{
    hostPlaying = false;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
        {
            hostPlaying = position->getIsPlaying();
            if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && hostPlaying)
                ownBeats = *ppq;
        }
}

void OvlanderProcessor::readStyleSettings() noexcept
{
    settings.sampleRate = rate;
    settingsReader.readStyle (settings, laneOffsets);
}

//==============================================================================
int OvlanderProcessor::engineChannel (int channel) const noexcept
{
    return mpeActive && channel >= 1 && channel <= 16 && channel != mpeMasterChannel ? channel : 0;
}

void OvlanderProcessor::appendGenerated (int numSamples) noexcept
{
    for (const auto event : player.generated)
        midiOut.addEvent (event.data, event.numBytes, juce::jlimit (0, std::max (0, numSamples - 1), event.samplePosition));
}

void OvlanderProcessor::endPassedNotes() noexcept
{
    for (int c = 0; c < 16; ++c)
    {
        auto& on = passedNotes[(size_t) c];
        if (on.none())
            continue;
        for (int n = 0; n < 128; ++n)
            if (on.test ((size_t) n))
                midiOut.addEvent (juce::MidiMessage::noteOff (c + 1, n), 0);
        on.reset();
    }
}

void OvlanderProcessor::sendOut (juce::MidiBuffer& midi) noexcept
{
    // Copied, never swapped: a swap would leave this processor with the host's buffer, whose room
    // it would then have to grow on the audio thread.
    midi.clear();
    midi.addEvents (midiOut, 0, -1, 0);
}

void OvlanderProcessor::handleController (const juce::MidiMessage& m) noexcept
{
    const int channel = std::max (1, m.getChannel());
    if (m.isController())
    {
        juce::MidiRPNMessage rpn;
        if (rpnParser.parseControllerMessage (channel, m.getControllerNumber(), m.getControllerValue(), rpn) && ! rpn.isNRPN)
        {
            const int value = rpn.is14BitValue ? rpn.value >> 7 : rpn.value;
            if (rpn.parameterNumber == 6 && (rpn.channel == 1 || rpn.channel == 16) && value > 0)
            {
                // An MPE zone: the lower (master 1) or upper (master 16). It takes effect from the
                // next block, where the MPE switch is looked at.
                mpeZoneMaster = rpn.channel;
                mpeMemberBendRange = 48.0f;
                mpeMasterBendRange = 2.0f;
                if (! mpeActive && ! settingsReader.mpe())
                {
                    mpeAuto = true;
                    mpeNotice.store (true);
                }
            }
            else if (rpn.parameterNumber == 0)
            {
                const float range = (float) value + (rpn.is14BitValue ? (float) (rpn.value & 127) / 100.0f : 0.0f);
                (rpn.channel == mpeZoneMaster ? mpeMasterBendRange : mpeMemberBendRange) = range;
            }
        }
    }

    if (const int member = engineChannel (channel); member > 0)
    {
        auto& expression = engine.channelExpression (member);
        if (m.isPitchWheel())
        {
            expression.bend = (float) (m.getPitchWheelValue() - 8192) * mpeMemberBendRange / 8192.0f;
            return;
        }
        if (m.isChannelPressure())
        {
            expression.pressure = juce::jlimit (0.0f, 1.0f, (float) m.getChannelPressureValue() / 127.0f);
            return;
        }
        if (m.isControllerOfType (74))
        {
            expression.timbre = juce::jlimit (0.0f, 1.0f, (float) m.getControllerValue() / 127.0f);
            return;
        }
        if (m.isControllerOfType (121))
        {
            engine.resetChannelExpression (member);
            return;
        }
    }

    if (m.isPitchWheel())
        engine.setPitchBend ((float) (m.getPitchWheelValue() - 8192) * (mpeActive ? mpeMasterBendRange : 2.0f) / 8192.0f);
    else if (m.isControllerOfType (1))
        engine.setModWheel ((float) m.getControllerValue() / 127.0f);
    else if (m.isControllerOfType (64))
        engine.setSustainPedal (m.getControllerValue() >= 64);
    else if (m.isControllerOfType (120))
        engine.allSoundOff(); // the player has sent the note-offs already
    else if (m.isControllerOfType (123))
        engine.allNotesOff();
    else if (m.isControllerOfType (121))
        engine.resetControllers();
}

void OvlanderProcessor::handleGenerated (const juce::MidiMessage& m) noexcept
{
    if (m.isNoteOn())
        engine.noteOn (settings, m.getNoteNumber(), m.getFloatVelocity(), engineChannel (m.getChannel()));
    else if (m.isNoteOff())
        engine.noteOff (m.getNoteNumber(), engineChannel (m.getChannel()));
    else
        handleController (m);
}

void OvlanderProcessor::renderSlice (float* left, float* right, int n, int from, int total) noexcept
{
    std::fill (left, left + n, 0.0f);
    std::fill (right, right + n, 0.0f);
    int done = 0;
    for (const auto event : player.generated)
    {
        const int at = juce::jlimit (0, std::max (0, total - 1), event.samplePosition) - from;
        if (at >= n)
            break;
        if (at < 0)
            continue;
        if (at > done)
        {
            engine.render (settings, left + done, right + done, at - done);
            done = at;
        }
        handleGenerated (event.getMessage());
    }
    if (done < n)
        engine.render (settings, left + done, right + done, n - done);
}

//==============================================================================
void OvlanderProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The keys' flags follow the host's notes; the on-screen keys' events join the block in the
    // merge buffer, whose MIDI out is copied back into the host's buffer. A host block too full
    // to leave them room there keeps them queued for the next block.
    keys.processIncoming (midi);
    if (keys.hasQueuedEvents() && midi.data.size() + KeyboardState::queueSize * 16 <= mergedCapacity)
    {
        mergedMidi.clear();
        mergedMidi.addEvents (midi, 0, -1, 0);
        keys.mergeInto (mergedMidi, buffer.getNumSamples());
        processEvents (buffer, mergedMidi);
        midi.clear();
        midi.addEvents (mergedMidi, 0, -1, 0);
    }
    else
    {
        processEvents (buffer, midi);
    }
    if (buffer.getNumChannels() > 0)
        liveRing.writeIfEnabled (buffer.getReadPointer (0), buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0),
                             buffer.getNumSamples());
}

void OvlanderProcessor::processEvents (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int total = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    midiOut.clear();
    if (learner.isAttached())
        learner.handleMidi (midi);

    readTempo();
    model->runLanes (ownBeats, laneOffsets);
    readStyleSettings();

    // A program change (any thread) starts its sound clean.
    if (resetRequested.exchange (false))
    {
        player.reset();
        engine.allNotesOff();
    }

    // MPE is switched only between blocks: every note ends first, so none changes its channel.
    const bool mpeSwitch = settingsReader.mpe();
    if (mpeSwitch)
        mpeAuto = false;
    // A new zone (its master channel) counts as a switch too.
    if ((mpeSwitch || mpeAuto) != mpeActive || (mpeActive && mpeZoneMaster != mpeMasterChannel))
    {
        mpeActive = mpeSwitch || mpeAuto;
        mpeMasterChannel = mpeZoneMaster;
        engine.setSustainPedal (false);
        engine.allNotesOff();
        for (int c = 1; c <= 16; ++c)
            engine.resetChannelExpression (c);
        engine.setPitchBend (0.0f);
        player.reset();
        player.mpe = mpeActive;
        player.mpeMasterChannel = mpeMasterChannel;
    }

    const bool bypassed = settingsReader.bypass();
    if (bool settle = false; instrumentPath.holdsSilence (bypassed, settle))
    {
        // Bypassed and faded out: silence. The player's note-offs (once, at the start) go out
        // before the incoming messages.
        player.bypass();
        appendGenerated (total);
        if (settle)
        {
            engine.reset();
            effects.reset();
            output.reset();
            clickGuard.prepare (rate);
        }
        instrumentPath.cancelStopFade();
        buffer.clear();
        // The host's own MIDI passes through while bypassed, notes included; the notes it leaves
        // on are remembered, so that they end when the player takes the keys back.
        for (const auto event : midi)
        {
            const auto m = event.getMessage();
            if (m.isNoteOnOrOff())
            {
                auto on = passedNotes[(size_t) (m.getChannel() - 1)][(size_t) m.getNoteNumber()];
                if (m.isNoteOn() && on)
                    continue; // a second note-on of a note on downstream would stack two there
                on = m.isNoteOn();
            }
            midiOut.addEvent (m, juce::jlimit (0, std::max (0, total - 1), event.samplePosition));
        }
        sendOut (midi);
        leftPeak.store (0.0f);
        rightPeak.store (0.0f);
        notesSounding.store (0);
        ownBeats += total * tempoBpm.load (std::memory_order_relaxed) / 60.0 / rate;
        return;
    }

    if (! instrumentPath.isStopping() && stopRequested.exchange (false))
        instrumentPath.startStopFade();
    const bool stopping = instrumentPath.isStopping();

    // The tail is over once the output has stayed quiet for the ring-out time with nothing to
    // play; the blocks after that skip the voices.
    sleepGate.sleepAfter (std::max (rate, 1000.0) * ringOutSeconds());
    tailDone = sleepGate.canSkip (true);
    bool activitySeen = false;

    const bool hadInput = ! midi.isEmpty();
    player.process (midi, total, getPlayHead());
    endPassedNotes();
    appendGenerated (total);
    const double tempo = player.tempo.load();
    tempoBpm.store (tempo, std::memory_order_relaxed);

    const auto readRoad = [this, tempo] { return settingsReader.readRoad (laneOffsets, tempo, hostPlaying || engine.isActive()); };
    auto road = readRoad();
    float peakL = 0.0f, peakR = 0.0f;

    const bool crackling = hostPlaying && road.fx.crackle > 0.0005f;
    if (hadInput || ! player.generated.isEmpty() || engine.isActive() || crackling || stopping || instrumentPath.bypassMix() > 0.0f)
        activitySeen = true;

    // A running step lane moves its parameters on its own beat, so the block renders in short
    // sub-blocks, each with the lane values and the settings at its start; the notes keep their
    // own samples throughout.
    bool lanesRunning = false;
    for (int k = 0; k < 3; ++k)
        lanesRunning = lanesRunning || model->laneStep (k) >= 0;
    const int slice = lanesRunning ? laneSubBlock : maxSlice;

    const bool idle = sleepGate.canSkip (! activitySeen);
    if (paramJoin.takeChanged() && total > 0)
        clickGuard.arm (total);
    for (int from = 0; from < total && ! idle; from += slice)
    {
        const int n = std::min (slice, total - from);
        if (lanesRunning && from > 0)
        {
            subBlockOffset = from;
            model->runLanes (ownBeats + from * tempo / (60.0 * rate), laneOffsets);
            readStyleSettings();
            road = readRoad();
        }
        float* left = scratchLeft.data();
        float* right = scratchRight.data();
        renderSlice (left, right, n, from, total);
        effects.process (left, right, n, road.fx);
        output.process (left, right, n, road.volume);
        // Guarded before the fades, so that a faded-out output stays exactly silent.
        float* const pair[2] = { left, right };
        clickGuard.process (pair, 2, n);

        for (int i = 0; i < n; ++i)
        {
            float g = 1.0f - instrumentPath.advanceBypass (bypassed);
            if (stopping)
                g *= instrumentPath.advanceStop();
            left[i] *= g;
            right[i] *= g;
            peakL = std::max (peakL, std::abs (left[i]));
            peakR = std::max (peakR, std::abs (right[i]));
        }

        if (channels >= 2)
        {
            buffer.copyFrom (0, from, left, n);
            buffer.copyFrom (1, from, right, n);
            for (int c = 2; c < channels; ++c)
                buffer.clear (c, from, n);
        }
        else if (channels == 1)
        {
            auto* out = buffer.getWritePointer (0, from);
            for (int i = 0; i < n; ++i)
                out[i] = 0.5f * (left[i] + right[i]);
        }
    }

    subBlockOffset = 0;
    if (idle)
    {
        // The tail is over and nothing plays: the voices and the output stay silent, and the
        // effects only keep their motion (modulation and echo times) going.
        buffer.clear();
        effects.advance (total, road.fx);
        clickGuard.skip (total);
    }

    if (total == 0)
        for (const auto event : player.generated)
            handleGenerated (event.getMessage());

    // Counted only while the tail is still ringing: once over, the skipped blocks hear nothing.
    if (activitySeen)
        sleepGate.noteInput (1.0f, total);
    else if (! tailDone)
    {
        const float peak = std::max (peakL, peakR);
        sleepGate.noteInput (peak, total);
        sleepGate.noteOutput (peak);
    }

    if (stopping && ! instrumentPath.isStopping())
    {
        // The stop fade is over: every note ends at the block's last sample and the sound starts
        // afresh.
        player.silence (std::max (0, total - 1));
        appendGenerated (total);
        engine.reset();
        effects.reset();
        output.reset();
        clickGuard.prepare (rate);
    }

    leftPeak.store (peakL);
    rightPeak.store (peakR);
    notesSounding.store (engine.soundingNoteCount());
    ownBeats += total * tempo / 60.0 / rate;
    sendOut (midi);
}

//==============================================================================
void OvlanderProcessor::startTake()
{
    player.clearTake();
    takeTimer.startTimer (50);
}

int OvlanderProcessor::stopTake()
{
    takeTimer.stopTimer();
    return player.stopTake();
}

std::vector<chords::prog::TimedNote> OvlanderProcessor::quantizedTakeNotes()
{
    player.takeGrid = grid.load();
    return player.quantizedTakeNotes();
}

juce::MidiFile OvlanderProcessor::takeToMidiFile()
{
    player.takeGrid = grid.load();
    return player.takeToMidiFile();
}
} // namespace qv::styleplayer
