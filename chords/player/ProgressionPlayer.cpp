/*
 * Turns played keys into chords and runs a stored progression, writing the resulting MIDI into
 * generated block by block. process drives it: it reads the host transport, takes over a newly set
 * step table, lets playProgression fill a schedule for the block, then walks the input while
 * runScheduleUpTo sends scheduled and strummed notes in time order between the input events. Keys,
 * steps and auditions share the counts in sounding, so a pitch held by several of them gets one
 * note-on and one note-off. The step table crosses threads under a small spin lock, other state in
 * atomics, and recorded notes in two FIFOs that the polling and take methods drain.
 */
#include "chords/player/ProgressionPlayer.h"

#include "chords/Library.h"
#include "chords/Vocabulary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::chords
{
namespace
{
// Entry i is looked up into params[i], so this order must stay that of the index names used with
// param and iparam, such as transpose or progbass.
const char* const parameterIds[] = { "chordmode", "chordtype", "chordkey", "chordscale", "chordsize", "basssplit",
                                     "humanize",  "strum",     "transpose", "progsync", "progonce",  "progfeel", "progbass" };

/** How far short of a step boundary, in beats, a position still counts as on it: far under one
    sample at any tempo, far over what summing block lengths in doubles drifts by. */
constexpr double boundaryHair = 1.0e-6;

// The remainder moved into the range from 0 up to m, where std::fmod keeps the sign of x: -1 in a
// cycle of 16 gives 15.
double positiveFmod (double x, double m) noexcept
{
    auto r = std::fmod (x, m);
    return r < 0.0 ? r + m : r;
}
} // namespace

// The first factory progression goes through setProgression like any later one, so the first
// process call picks it up by the same handover.
ProgressionPlayer::ProgressionPlayer (const ParameterLookup& lookup)
{
    for (int i = 0; i < numParams; ++i)
        params[i] = lookup ? lookup (parameterIds[i]) : nullptr;
    // Reserved ahead so that ordinary blocks add events without allocating on the audio thread.
    generated.ensureSize (8192);
    std::fill (openTakeNote, openTakeNote + 128, -1);
    const auto& lib = prog::factoryLibrary();
    if (! lib.empty())
        setProgression (lib.front());
}

// The raw value 0 to 24 stands for -12 to +12, so 12 means no shift. A missing parameter gives the
// same result as raw 0.
int ProgressionPlayer::transposeSemitones() const noexcept
{
    if (params[transpose] == nullptr)
        return -12;
    return juce::jlimit (0, 24, iparam (transpose)) - 12;
}

// The lowest note of the bass octave, or 0 for no added bass, which noteOn tests with bassBase() >
// 0.
int ProgressionPlayer::bassBase() const noexcept
{
    const auto b = iparam (progbass);
    return b == 1 ? 36 : b == 2 ? 24 : 0;
}

void ProgressionPlayer::prepare (double newSampleRate) noexcept
{
    // Zero, negative and NaN rates become 48000 and other rates are raised to at least 1000, so
    // later divisions by the rate stay finite.
    sampleRate = std::max (1000.0, newSampleRate > 0.0 ? newSampleRate : 48000.0);
    reset();
}

// Row 0 is shared by all channels unless channels are kept under mpe. Then each channel but the
// master has its own row, so the same pitch on two channels is counted and released separately.
int ProgressionPlayer::rowOf (int channel) const noexcept
{
    return keepChannels && mpe && channel >= 1 && channel <= 16 && channel != mpeMasterChannel ? channel : 0;
}

// Remembers which sounding notes still need a note-off, for callers that have no block to write
// into or are about to zero the counts.
void ProgressionPlayer::markFlush() noexcept
{
    for (int r = 0; r < rows; ++r)
        for (int n = 0; n < 128; ++n)
            if (sounding[r][n] > 0)
            {
                // Two 64-bit words per channel, one bit per note: note 70 is bit 6 of word 1.
                const int c = juce::jlimit (1, 16, sentChannel (r, n)) - 1;
                flush[c][n >> 6] |= (uint64_t) 1 << (n & 63);
            }
}

// The note-offs land at currentSample, so each caller sets that first.
void ProgressionPlayer::emitFlush() noexcept
{
    // Every block asks; almost every time no note is marked, so whole words are looked at first.
    for (int c = 0; c < 16; ++c)
    {
        if ((flush[c][0] | flush[c][1]) == 0)
            continue;
        for (int n = 0; n < 128; ++n)
            if ((flush[c][n >> 6] >> (n & 63)) & 1)
                addEvent (0x80, n, 0, c + 1);
        flush[c][0] = flush[c][1] = 0;
    }
}

// Writes nothing itself: the marked note-offs go out with the next process, bypass or silence.
// Marking must come before releaseAllNotes, which zeroes the counts that markFlush reads.
void ProgressionPlayer::reset() noexcept
{
    markFlush();
    releaseAllNotes (false);
    playing = false;
    eventCount = 0;
}

// Ends everything at the first sample of the block. uiPlay is left alone, so a free run that was
// on starts again from its first step once process is called.
void ProgressionPlayer::bypass() noexcept
{
    generated.clear();
    currentSample = 0;
    markFlush();
    emitFlush();
    releaseAllNotes (false);
    playing = false;
    eventCount = 0;
}

// Ends everything at the given sample and, unlike bypass, also stops playback: uiPlay is switched
// off and a synced progression is held back until the host stops.
void ProgressionPlayer::silence (int sample) noexcept
{
    generated.clear();
    currentSample = std::max (0, sample);
    markFlush();
    emitFlush();
    releaseAllNotes (false);
    if (playing)
        displayPosition.store (-1.0);
    // exchange reports the old value, so the stop is signalled only when playback was really on.
    if (uiPlay.exchange (false))
        stoppedSignal.store (true);
    playing = false;
    eventCount = 0;
    currentStep = -1;
    finished = false;
    scheduledCount = scheduledNext = 0;
    // playProgression clears this hold in the first block where the host is not playing.
    syncHeld = hostPlaying;
}

// Builds a fixed-size table on the calling thread, cut to 64 steps of 8 notes, so the audio thread
// only copies plain data and never touches the vectors of progression.
void ProgressionPlayer::setProgression (const prog::Progression& p)
{
    progression = p;
    prog::StepTable t;
    t.rhythm = p.rhythmIndex();
    t.asPlayed = p.genre == "Yours";
    t.stepCount = (int32_t) std::min<size_t> (64, p.steps.size());
    for (int i = 0; i < t.stepCount; ++i)
    {
        const auto& s = p.steps[(size_t) i];
        t.steps[i].length = s.length;
        t.steps[i].count = (int32_t) std::min<size_t> (8, s.notes.size());
        for (int n = 0; n < t.steps[i].count; ++n)
            t.steps[i].notes[n] = (int8_t) s.notes[(size_t) n];
    }
    uint32_t expected = 0;
    // A failed exchange writes the value it found into expected. Without setting it back to 0, the
    // next try would swap 1 for 1 and enter while the audio thread holds the lock.
    while (! spin.compare_exchange_weak (expected, 1, std::memory_order_acquire))
        expected = 0;
    pending = t;
    spin.store (0, std::memory_order_release);
    // Counted up after the table is in place, so a block that sees the new count finds the new
    // table.
    written.fetch_add (1, std::memory_order_release);
}

// Takes what the host offers and keeps the last tempo, bar length and anchor where it offers
// nothing. hostPlaying needs both a running transport and a beat position.
void ProgressionPlayer::readTransport (juce::AudioPlayHead* playHead) noexcept
{
    hostPlaying = false;
    looping = false;
    if (playHead == nullptr)
        return;
    const auto pos = playHead->getPosition();
    if (! pos.hasValue())
        return;
    // A tempo outside 20 to 400 is ignored rather than clamped, so the previous one stays in
    // force.
    if (auto bpm = pos->getBpm(); bpm.hasValue() && *bpm > 20.0 && *bpm < 400.0)
        tempo.store (*bpm);
    if (auto ppq = pos->getPpqPosition(); pos->getIsPlaying() && ppq.hasValue())
    {
        hostPlaying = true;
        position = *ppq;
    }
    const auto loop = pos->getLoopPoints();
    looping = pos->getIsLooping() && loop.hasValue() && loop->ppqEnd > loop->ppqStart;
    loopStart = pos->getIsLooping() && loop.hasValue() ? loop->ppqStart : 0.0;
    loopEnd = loop.hasValue() ? loop->ppqEnd : 0.0;
    if (auto sig = pos->getTimeSignature(); sig.hasValue())
    {
        const double d = sig->denominator > 1 ? (double) sig->denominator : 1.0;
        // Bar length in quarter notes, whole beats only: 6/8 gives 3, 5/8 gives 2.5 and becomes 2,
        // 7/8 gives 3.5 and becomes 4.
        beatsPerBar = juce::jlimit (1, 16, (int) std::nearbyint (sig->numerator * 4.0 / d)); // halves to even
    }
    // The anchor is where a play-once progression begins: the loop start, or else the bar in which
    // the host started playing.
    if (pos->getIsLooping() && loop.hasValue())
        anchor = loop->ppqStart;
    else if (hostPlaying && ! wasPlaying)
    {
        // With 4 beats per bar a start at 9.5 anchors at 8. The small addition lets a position a
        // hair short of a bar line count as on it.
        anchor = std::floor (position / beatsPerBar + 1e-9) * beatsPerBar;
        if (auto last = pos->getPpqPositionOfLastBarStart(); last.hasValue())
        {
            const auto lb = *last;
            // The host's own bar start is right after a change of metre, where dividing by the bar
            // length is not. It is taken only when it is on a whole beat and within one bar before
            // the position.
            if (std::abs (lb - std::round (lb)) < 0.01 && lb <= position + 1e-6 && position - lb < beatsPerBar + 1e-6)
                anchor = std::round (lb);
        }
    }
}

// Keeps a progression longer than the host's loop running on across the loop's wraps. With 16
// beats of progression over an 8-beat loop, the wrap from 8 to 0 sets phaseOffset to 8, so the
// second pass plays the second half, and the next wrap brings it back to 0.
void ProgressionPlayer::trackJumps (int numSamples) noexcept
{
    if (! hostPlaying)
    {
        phaseOffset = 0.0;
        trackingValid = false;
        return;
    }
    const auto t = tempo.load();
    // After a start, or a change of tempo or metre, the expected position no longer predicts this
    // block, so the offset starts afresh.
    if (! wasPlaying || ! trackingValid || std::abs (t - lastTempo) > 0.001 || beatsPerBar != lastBeatsPerBar)
        phaseOffset = 0.0;
    else
    {
        const auto diff = position - expectedPosition;
        if (std::abs (diff) > 0.02)
        {
            double total = 0.0;
            for (int i = 0; i < table.stepCount; ++i)
                total += table.steps[i].length;
            double c;
            if (diff >= 0.0)
                c = -1.0;
            else if (looping)
            {
                c = loopEnd - loopStart;
                // A backward jump counts as the loop's wrap when it is as long as the loop or
                // lands on its start. Any other jump while looping clears the offset.
                if (! (std::abs (-diff - c) < 0.05 || std::abs (position - loopStart) < 0.05))
                    c = -1.0;
            }
            else
                c = std::round (-diff);
            phaseOffset = (total > 0.0 && c > 0.0 && c < total - 1e-6) ? std::fmod (c + phaseOffset, total) : 0.0;
        }
    }
    lastBeatsPerBar = beatsPerBar;
    lastTempo = t;
    trackingValid = true;
    // Where the next block should begin. It needs samplesPerBeat for the current tempo, which
    // process sets just before calling this.
    expectedPosition = numSamples / samplesPerBeat + position;
}

void ProgressionPlayer::process (const juce::MidiBuffer& input, int numSamples, juce::AudioPlayHead* playHead)
{
    numSamples = std::max (0, numSamples);
    readTransport (playHead);
    samplesPerBeat = sampleRate * 60.0 / std::max (tempo.load(), 20.0);
    trackJumps (numSamples);
    // With the host stopped, time runs on the player's own beat count, which keeps advancing in
    // every block.
    if (! hostPlaying)
        position = freeBeats;
    const double blockBeats = numSamples / samplesPerBeat;
    freeBeats += blockBeats;
    endPosition.store (position + blockBeats);
    if (hostPlaying)
        hostEndPosition.store (position + blockBeats);

    generated.clear();
    currentSample = 0;
    // Offs left by reset go out before any new note of this block, or they could cut a note of the
    // same pitch that starts in it.
    emitFlush();

    if (written.load (std::memory_order_acquire) != taken)
    {
        uint32_t expected = 0;
        // One try only, so the audio thread does not wait for setProgression. If the lock is
        // taken, taken stays behind written and the next block tries again.
        if (spin.compare_exchange_strong (expected, 1, std::memory_order_acquire))
        {
            table = pending;
            taken = written.load (std::memory_order_relaxed);
            newProgression = true;
            spin.store (0, std::memory_order_release);
        }
    }

    serveAudition();
    playProgression (numSamples);
    // Set only now, because readTransport, trackJumps and playProgression all compare against the
    // previous block's value to see the host start or stop.
    wasPlaying = hostPlaying;

    for (const auto meta : input)
    {
        const int s = juce::jlimit (0, numSamples, meta.samplePosition);
        // Whatever is due up to and including this input event is sent first, so a progression
        // note and a key at the same sample keep a fixed order.
        runScheduleUpTo (s, numSamples);
        currentSample = std::min (s, std::max (numSamples - 1, 0));
        const auto m = meta.getMessage();
        const int channel = std::max (1, m.getChannel());
        if (m.isNoteOn())
        {
            // Playing a key makes a synced progression give way: playProgression waits until more
            // than 8 beats have passed since this position.
            lastNoteOnBeat = position;
            noteOn (m.getNoteNumber(), m.getVelocity() / 127.0f, channel);
        }
        else if (m.isNoteOff())
            noteOff (m.getNoteNumber(), channel);
        else
        {
            // All notes off (123) and all sound off (120) end the player's own notes first, then
            // pass through like any other message.
            if (m.isController() && (m.getControllerNumber() == 123 || m.getControllerNumber() == 120))
                releaseAllNotes (true);
            generated.addEvent (m, s);
        }
    }
    runScheduleUpTo (numSamples, numSamples);
    // samplesDone is the absolute clock that strum queue entries are due on, so it moves only once
    // the whole block has been served.
    samplesDone += numSamples;
    msClock.store (msClock.load() + numSamples * 1000.0 / sampleRate);
}

bool ProgressionPlayer::schedule (int sample, int note, float velocity, bool on) noexcept
{
    // A block with more notes than the schedule holds (huge offline blocks of short steps) drops
    // the notes that do not fit, but never the end of a note that was started: at most 256 step
    // events sound at once, so note-ons stop 256 slots early and an event whose note-on was
    // dropped schedules no note-off.
    constexpr int capacity = (int) (sizeof (scheduled) / sizeof (scheduled[0]));
    if (scheduledCount >= (on ? capacity - 256 : capacity))
        return false;
    scheduled[scheduledCount++] = { sample, note, velocity, (uint8_t) (on ? 1 : 0) };
    return true;
}

// An event's state is 0 while it waits, 1 once started and 2 when over. One whose note-on was out
// of range or did not fit holds noNote and gets no note-off.
void ProgressionPlayer::endEvent (int i, int sample) noexcept
{
    if (eventState[i] == 1 && eventSounding[i] != noNote)
        schedule (sample, eventSounding[i], 0.0f, false);
    eventState[i] = 2;
}

// Ends only the events already started. Those still waiting stay at 0, so callers then empty the
// event list or start another step.
void ProgressionPlayer::releaseStepEvents (int sample, int numSamples) noexcept
{
    const int s = juce::jlimit (0, std::max (numSamples - 1, 0), sample);
    for (int i = 0; i < eventCount; ++i)
        if (eventState[i] == 1)
            endEvent (i, s);
}

// Overwrites the events and their states, so the started events of the step before must be ended
// first or their note-offs would be lost.
void ProgressionPlayer::startStep (int index, double start) noexcept
{
    currentStep = index;
    stepStart = start;
    int notes[8];
    const auto& st = table.steps[index];
    for (int i = 0; i < st.count; ++i)
        notes[i] = st.notes[i];
    eventCount = prog::renderStep (notes, st.count, st.length, iparam (chordkey), bassBase(), iparam (progfeel), centre,
                                   events, 256, table.rhythm, transposeSemitones(), table.asPlayed);
    eventCount = juce::jlimit (0, 256, eventCount);
    std::fill (eventState, eventState + 256, (uint8_t) 0);
}

// Works out where in the progression the block begins, then walks the block step by step and
// schedules note-ons and note-offs. It sends nothing itself; runScheduleUpTo does.
void ProgressionPlayer::playProgression (int numSamples) noexcept
{
    scheduledCount = 0;
    scheduledNext = 0;
    // A key played before the host started must not hold the progression back after the start.
    if (hostPlaying && ! wasPlaying)
        lastNoteOnBeat = -1e9;
    if (wasPlaying && ! hostPlaying && uiPlay.load())
    {
        uiPlay.store (false);
        stoppedSignal.store (true);
    }

    if (! hostPlaying)
        syncHeld = false;
    // Synced play follows the host position; when any of these conditions fails but uiPlay is on,
    // the progression runs free on its own clock. A key at beat 10 keeps synced play waiting until
    // after beat 18.
    const bool synced = hostPlaying && ! syncHeld && param (progsync) > 0.5f && (iparam (chordmode) == 4 || uiPlay.load())
                        && ! recording.load() && table.stepCount > 0 && position - lastNoteOnBeat > 8.0;
    const bool free = ! synced && uiPlay.load();

    if ((! synced && ! free) || table.stepCount <= 0)
    {
        if (playing)
            releaseStepEvents (0, numSamples);
        playing = false;
        eventCount = 0;
        displayPosition.store (-1.0);
        return;
    }

    double total = 0.0;
    for (int i = 0; i < table.stepCount; ++i)
        total += table.steps[i].length;
    // An empty length would make every remainder below a division by zero.
    if (total <= 0.0)
        return;

    const bool once = param (progonce) > 0.5f;
    // Synced play-once sounds only from the anchor up to one full length after it.
    if (once && synced && (position - anchor < -1e-6 || position - anchor >= total))
    {
        if (playing)
            releaseStepEvents (0, numSamples);
        playing = false;
        eventCount = 0;
        return;
    }
    // finished was set in the block that played the last step, whose notes were ended there, so
    // this block only has to report the stop.
    if (once && free && playing && finished)
    {
        releaseStepEvents (0, numSamples);
        playing = false;
        eventCount = 0;
        finished = false;
        uiPlay.store (false);
        stoppedSignal.store (true);
        return;
    }
    if (newProgression)
        phaseOffset = 0.0;

    double d;
    if (synced)
    {
        // Repeating play counts from the loop start, which is 0 without a loop, plus the offset
        // trackJumps keeps. With 16 beats in all and no offset, position 21 in a loop from 4 is
        // beat 1.
        const double base = once ? anchor : loopStart;
        const double add = once ? 0.0 : phaseOffset;
        d = positiveFmod (position - base + add, total);
    }
    else
        d = (playing && ! newProgression) ? positiveFmod (freePosition, total) : 0.0;

    bool relocate = newProgression;
    if (! playing)
    {
        finished = false;
        relocate = true;
    }
    if (currentStep < 0 || currentStep >= table.stepCount)
        relocate = true;
    newProgression = false;
    // A host position summed in floating point lands a hair short of a boundary it means: read
    // it as on the boundary, so the end of the progression is its start and not its last step.
    if (total - d < boundaryHair)
        d = 0.0;
    // The shortest signed distance round the cycle: with a total of 16, a host at 15.99 and a
    // player clock at 0 are -0.01 apart, not 15.99.
    const double drift = std::remainder (d - freePosition, total);
    // Within the tolerance the player's own clock is the position, taken on the host's side of a
    // wrap: just short of the end while the player has already wrapped to the first step reads
    // as just before the start, never as the whole progression still to come.
    if (! relocate && std::abs (drift) <= 0.02)
        d = freePosition + drift;
    if (! playing)
    {
        playing = true;
        centre = 72;
        eventCount = 0;
    }

    // Starts in the middle of the progression after a start, a new table or a host jump. With
    // steps of 4, 4 and 8 beats, beat 9 falls in the third step, which starts at 8, so into is 1.
    if (relocate || (synced && std::abs (drift) > 0.02))
    {
        releaseStepEvents (0, numSamples);
        double acc = 0.0;
        int idx = table.stepCount - 1;
        double start = 0.0;
        for (int i = 0; i < table.stepCount; ++i)
        {
            if (acc + table.steps[i].length > d + boundaryHair)
            {
                idx = i;
                start = acc;
                break;
            }
            acc += table.steps[i].length;
            // Keeps start on the step just passed, so that if no step ends after d, the last one
            // is used with its true start.
            start = acc - table.steps[i].length;
        }
        startStep (idx, start);
        const double into = d - stepStart;
        for (int i = 0; i < eventCount; ++i)
        {
            const double evEnd = (double) events[i].start + events[i].length;
            // Notes already over are skipped, and so are short ones whose start has passed by more
            // than 0.05 beats, as they would sound late. Notes of a beat or longer still join in:
            // 1 beat into a step, a 4-beat note from its start begins now.
            if (evEnd <= into || (events[i].start < into - 0.05 && events[i].length < 1.0))
                eventState[i] = 2;
        }
    }

    // Turns beats since the block's start into a sample inside the block. The small addition stops
    // a value such as 99.9999999 from falling to 99.
    auto sampleOf = [&] (double x) { return juce::jlimit (0, std::max (numSamples - 1, 0), (int) std::floor (x * samplesPerBeat + 1e-6)); };
    const double blockBeats = numSamples / samplesPerBeat;
    // h is how much of the block is used up and d the progression beat reached there. A block of
    // 0.5 beats from beat 3.8 with a step ending at 4 plays 0.2 beats, then gives the next step
    // the other 0.3.
    double h = 0.0, segmentEnd = d;
    for (int changes = 0; changes <= 64; ++changes)
    {
        const double end = stepStart + table.steps[currentStep].length;
        segmentEnd = std::min (d + blockBeats - h, end);
        for (int i = 0; i < eventCount; ++i)
        {
            const double v = stepStart + events[i].start;
            // A note a hair after the segment's end belongs to the next block, which starts it
            // at its first sample, not to this block's last sample.
            if (eventState[i] == 0 && v < segmentEnd - boundaryHair)
            {
                // The transpose and the audition shift are fixed when the note starts, so its
                // note-off finds it even when either changes while it sounds.
                eventSounding[i] = events[i].note + transposeSemitones() + auditionShift.load (std::memory_order_relaxed);
                // A note that cannot be sent still moves to state 1, so it is not tried again in
                // the next block.
                if (eventSounding[i] < 0 || eventSounding[i] > 127
                    || ! schedule (sampleOf (std::max (d, v) - d + h), eventSounding[i], events[i].velocity, true))
                    eventSounding[i] = noNote;
                eventState[i] = 1;
            }
            if (eventState[i] == 1)
            {
                // A note is cut at the end of its step even when its own length runs further.
                const double evEnd = std::min (end, v + events[i].length);
                if (evEnd <= segmentEnd)
                    endEvent (i, sampleOf (std::max (d, evEnd) - d + h));
            }
        }
        if (end > segmentEnd + boundaryHair)
        {
            h = blockBeats;
            break;
        }
        h += end - d;
        // These ends are scheduled before the next step's starts, so where both fall on one sample
        // the stable sort below keeps the off first and a repeated pitch sounds again.
        for (int i = 0; i < eventCount; ++i)
            if (eventState[i] == 1)
                endEvent (i, sampleOf (h));
        const int next = (currentStep + 1) % table.stepCount;
        if (once && next == 0)
        {
            // Free play is stopped by this flag in the next block; synced play is stopped by the
            // range test against the anchor.
            finished = ! synced;
            eventCount = 0;
            segmentEnd = total;
            break;
        }
        // After the wrap the step starts at 0 and not at total, since step positions are counted
        // within one cycle.
        startStep (next, next == 0 ? 0.0 : end);
        // When the block ends exactly on the boundary, the new step is ready but its notes start
        // in the next block. The limit on step changes bounds the work of one huge block.
        if (h >= blockBeats - 1e-9 || changes == 63)
            break;
        d = stepStart;
    }
    // The beat reached at the end of the block. If the last step ended exactly there, segmentEnd
    // equals total and the clock reads 0.
    freePosition = positiveFmod (blockBeats - h + segmentEnd, total);
    if (total - freePosition < boundaryHair)
        freePosition = 0.0; // the wrap to the first step has happened: the clock says so too
    displayPosition.store (freePosition);
    // An insertion sort: stable (a note-off scheduled before a note-on of the same sample stays
    // before it) and, unlike std::stable_sort, it never asks for a buffer on the audio thread.
    for (int i = 1; i < scheduledCount; ++i)
    {
        const auto item = scheduled[i];
        int j = i;
        for (; j > 0 && scheduled[j - 1].sample > item.sample; --j)
            scheduled[j] = scheduled[j - 1];
        scheduled[j] = item;
    }
}

// Merges two sources up to sample a: the sorted schedule of step notes and the unsorted strum
// queue, searched for its earliest entry each time round. On the same sample the strum queue goes
// first.
void ProgressionPlayer::runScheduleUpTo (int a, int numSamples) noexcept
{
    for (;;)
    {
        int best = -1;
        int64_t bestRel = 0;
        for (int i = 0; i < strumCount; ++i)
        {
            // Due times are absolute, so they are taken relative to this block; anything overdue
            // counts as due at its first sample.
            const auto rel = std::max<int64_t> (0, strumQueue[i].due - samplesDone);
            if (best < 0 || rel < bestRel)
            {
                best = i;
                bestRel = rel;
            }
        }
        // An entry due exactly at the block's end waits for the next block, where it falls on
        // sample 0.
        const bool strumEligible = best >= 0 && bestRel < numSamples && bestRel <= a;
        const bool haveScheduled = scheduledNext < scheduledCount && scheduled[scheduledNext].sample <= a;
        if (haveScheduled && (! strumEligible || scheduled[scheduledNext].sample < bestRel))
        {
            const auto sn = scheduled[scheduledNext++];
            currentSample = std::min (sn.sample, std::max (numSamples - 1, 0));
            const int note = sn.note;
            if (note < 0 || note > 127)
                continue;
            if (sn.on)
                playChordNote (note, sn.velocity, -1, 1);
            else
            {
                bool deferred = false;
                // If the note-on is still waiting in the strum queue, sending the off now would
                // leave the note hanging. The entry is marked instead, and its time changes from
                // the moment the note was asked for to how long it was held.
                for (int i = 0; i < strumCount; ++i)
                {
                    auto& it = strumQueue[i];
                    if (! it.isNoteOff && it.note == note && it.tag == -1 && ! it.offRequested)
                    {
                        it.offRequested = 1;
                        it.time = samplesDone + currentSample - it.time;
                        deferred = true;
                        break;
                    }
                }
                if (! deferred)
                    sendNoteOff (note, 1);
            }
            publishMasks();
            continue;
        }
        if (! strumEligible)
            return;
        const auto item = strumQueue[best];
        // The last entry fills the gap, so the queue's order carries no meaning; the due times
        // alone decide.
        strumQueue[best] = strumQueue[--strumCount];
        currentSample = (int) std::min<int64_t> (bestRel, std::max (numSamples - 1, 0));
        if (item.isNoteOff)
            sendNoteOff (item.note, item.channel);
        else
        {
            sendNoteOn (item.note, item.velocity, item.channel);
            if (item.offRequested && strumCount < 256)
            {
                auto off = item;
                off.isNoteOff = 1;
                off.offRequested = 0;
                // The note keeps the length it was held for, but at least 20 ms: released after
                // 300 samples at 48 kHz, it still sounds for 960.
                off.due = item.due + std::max<int64_t> (item.time, (int64_t) (sampleRate * 0.02));
                strumQueue[strumCount++] = off;
            }
        }
        publishMasks();
    }
}

// Turns one key into its chord and records the pitches actually used in keys, which is what
// noteOff releases, so changing mode, key or transpose while a key is down leaves no note hanging.
void ProgressionPlayer::noteOn (int key, float velocity, int channel) noexcept
{
    if (key < 0 || key > 127)
        return;
    const int row = rowOf (channel);
    // A key struck again without a release is released first, or its old pitches would be
    // overwritten and stay counted.
    if (keys[row][key].count > 0)
        noteOff (key, channel);

    NoteList list;
    list.clear();
    const int split = iparam (basssplit);
    const int mode = iparam (chordmode);
    const int tr = transposeSemitones();
    // Keys below the split sound as single notes: a split of 1 covers keys under 24.
    if (split > 0 && key < split * 12 + 12)
        list.notes[list.count++] = key;
    else if (mode == 4)
    {
        // Mode 4 lays the first seven steps that have notes over the white keys, and a black key
        // shares the step of the white key below it.
        int found[7];
        int n = 0;
        for (int i = 0; i < table.stepCount && n < 7; ++i)
            if (table.steps[i].count > 0)
                found[n++] = i;
        if (n > 0)
        {
            static constexpr int pick[12] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
            // With fewer steps the choice wraps round: G picks 4, which is step 0 of a four-step
            // progression.
            const auto& st = table.steps[found[pick[key % 12] % n]];
            const int tonic = iparam (chordkey);
            // Brings the chord's first note into the bass octave after transposing, then takes the
            // transpose off again because it is added to every list note below. With tonic 0,
            // transpose -3 and first note 0, a base of 36 lists 48 and sounds 45.
            if (bassBase() > 0 && st.count > 0)
                list.notes[list.count++] = bassBase() + (((tonic + tr + st.notes[0]) % 12) + 12) % 12 - tr;
            for (int i = 0; i < st.count && list.count < NoteList::capacity; ++i)
                list.notes[list.count++] = st.notes[i] + key / 12 * 12 + tonic;
        }
    }
    else
        chordForMode (mode, iparam (chordtype), iparam (chordkey), iparam (chordscale), iparam (chordsize), key, list);

    if (list.count > 1)
    {
        prog::Voicing v;
        // The spreading works on the pitches that will sound, so the transpose is put on for it
        // and taken off afterwards.
        for (int i = 0; i < list.count; ++i)
            v.add (list.notes[i] + tr);
        prog::spreadLowNotes (v);
        list.count = 0;
        for (int i = 0; i < v.count && i < NoteList::capacity; ++i)
            list.notes[list.count++] = v.notes[i] - tr;
        // Ascending order makes the strum run from the lowest note up, as playChordNote delays
        // each note by its place in the chord.
        std::sort (list.notes, list.notes + list.count);
    }

    auto& rec = keys[row][key];
    rec.count = 0;
    for (int i = 0; i < list.count && rec.count < 8; ++i)
    {
        const int s = list.notes[i] + tr;
        if (s < 0 || s > 127)
            continue;
        rec.notes[rec.count++] = (int8_t) s;
        // Two keys can share a pitch; the take and the catchers see only the first press and the
        // last release of it.
        if (heldByKeys[s]++ == 0)
        {
            writeTake (s, juce::jlimit (0, 127, (int) std::lround (velocity * 127.0f)), true);
            writePlayed (s, true);
        }
        playChordNote (s, velocity, key + 128 * row, channel);
    }
    publishMasks();
}

// Releases the recorded pitches, not a freshly worked out chord. The record is then emptied, so a
// second note-off for the same key does nothing.
void ProgressionPlayer::noteOff (int key, int channel) noexcept
{
    if (key < 0 || key > 127)
        return;
    const int row = rowOf (channel);
    const int tag = key + 128 * row;
    auto& rec = keys[row][key];
    for (int i = 0; i < rec.count; ++i)
    {
        const int n = rec.notes[i];
        if (heldByKeys[n] > 0 && --heldByKeys[n] == 0)
        {
            writeTake (n, 0, false);
            writePlayed (n, false);
        }
        bool deferred = false;
        for (int q = 0; q < strumCount; ++q)
        {
            auto& it = strumQueue[q];
            // A note still waiting to be strummed is marked here as runScheduleUpTo marks step
            // notes; the tag makes sure that it is this key's own note.
            if (! it.isNoteOff && it.note == n && it.tag == tag && ! it.offRequested)
            {
                it.offRequested = 1;
                it.time = samplesDone + currentSample - it.time;
                deferred = true;
                break;
            }
        }
        if (! deferred)
            sendNoteOff (n, channel);
    }
    rec.count = 0;
    publishMasks();
}

// Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at least 0 and
// below 1.
float ProgressionPlayer::draw() noexcept
{
    rng = rng * 1664525u + 1013904223u;
    return (float) ((rng >> 8) * (1.0 / 16777216.0));
}

// Notes asked for at the same sample count as one chord. The first sounds at once and the others
// may be delayed, in the order they arrive.
void ProgressionPlayer::playChordNote (int note, float velocity, int tag, int channel) noexcept
{
    const int64_t now = samplesDone + currentSample;
    if (now == lastInstant)
        ++chordIndex;
    else
    {
        lastInstant = now;
        chordIndex = 0;
    }
    const float hum = param (humanize), st = param (strum);
    if (hum < 0.005f && st < 0.005f)
    {
        sendNoteOn (note, velocity, channel);
        return;
    }
    if (hum >= 0.005f)
    {
        const float r = draw();
        // At full humanize the first note loses up to 8 percent of its velocity and the others up
        // to 20 percent.
        velocity = juce::jlimit (0.05f, 1.0f, (1.0f - r * (chordIndex > 0 ? 0.2f : 0.08f) * hum) * velocity);
    }
    // With the queue nearly full a note is sent at once instead of being dropped.
    if (chordIndex > 0 && strumCount < 248)
    {
        const double r = draw();
        const double jitter = std::min ((r * 0.008 + chordIndex * 0.005) * hum, 0.045);
        // At full strum each note comes 40 ms after the one before it, so the third waits 80 ms,
        // or 3840 samples at 48 kHz, plus a humanize jitter of at most 45 ms.
        const auto delay = (int64_t) ((st * 0.04 * chordIndex + jitter) * sampleRate);
        strumQueue[strumCount++] = { now + std::max<int64_t> (delay, 1), note, velocity, channel, tag, now, 0, 0 };
        return;
    }
    sendNoteOn (note, velocity, channel);
}

void ProgressionPlayer::addEvent (uint8_t status, int note, int velocity, int channel) noexcept
{
    const auto ch = (uint8_t) (juce::jlimit (1, 16, channel) - 1);
    generated.addEvent (juce::MidiMessage ((uint8_t) (status | ch), note, velocity), currentSample);
}

// Only the count's step from 0 to 1 sends a note-on; further holders of the pitch just raise the
// count.
void ProgressionPlayer::sendNoteOn (int note, float velocity, int channel) noexcept
{
    if (note < 0 || note > 127)
        return;
    const int row = rowOf (channel);
    if (sounding[row][note]++ == 0)
    {
        // Row 0 mixes channels, so the channel of the note-on is kept for the note-off, whichever
        // channel's release turns out to be the last.
        if (row == 0)
            outChannel[note] = (uint8_t) outChannelOf (channel);
        addEvent (0x90, note, juce::jlimit (0, 127, (int) std::lround (velocity * 127.0f)), sentChannel (row, note));
    }
}

void ProgressionPlayer::sendNoteOff (int note, int channel) noexcept
{
    if (note < 0 || note > 127)
        return;
    const int row = rowOf (channel);
    // After releaseAllNotes, late releases of keys and steps end here, so a count cannot go below
    // zero.
    if (sounding[row][note] <= 0)
        return;
    if (--sounding[row][note] == 0)
        addEvent (0x80, note, 0, sentChannel (row, note));
}

// With sendOffs the note-offs go out at currentSample; without it the caller must have called
// markFlush before, since the counts are lost here. Open notes are also closed for the take and
// the catchers.
void ProgressionPlayer::releaseAllNotes (bool sendOffs) noexcept
{
    if (sendOffs)
        for (int r = 0; r < rows; ++r)
            for (int n = 0; n < 128; ++n)
                if (sounding[r][n] > 0)
                    addEvent (0x80, n, 0, sentChannel (r, n));
    for (int n = 0; n < 128; ++n)
        if (heldByKeys[n] > 0)
        {
            writeTake (n, 0, false);
            writePlayed (n, false);
        }
    for (auto& row : keys)
        for (auto& k : row)
            k.count = 0;
    std::memset (sounding, 0, sizeof (sounding));
    std::fill (heldByKeys, heldByKeys + 128, 0);
    // Strummed notes that have not sounded yet are dropped, along with any note-offs waiting in
    // the queue.
    strumCount = 0;
    auditionCount = 0;
    publishMasks();
}

// A change of version is one request: the notes of the last audition end, then the new ones start
// if it is on. They share row 0's counts, so ending an audition does not cut a pitch that a key or
// step still holds.
void ProgressionPlayer::serveAudition() noexcept
{
    const auto v = audition.version.load (std::memory_order_acquire);
    if (v == auditionSeen)
        return;
    auditionSeen = v;
    for (int i = 0; i < auditionCount; ++i)
    {
        const int n = auditionSounding[i];
        if (sounding[0][n] > 0 && --sounding[0][n] == 0)
            addEvent (0x80, n, 0, outChannel[n]);
    }
    auditionCount = 0;
    if (audition.on.load())
    {
        const int count = std::min (audition.count.load(), 8);
        for (int i = 0; i < count; ++i)
        {
            const int n = audition.notes[i].load();
            if (n < 0 || n > 127)
                continue;
            if (sounding[0][n]++ == 0)
            {
                outChannel[n] = 1;
                addEvent (0x90, n, 102);
            }
            auditionSounding[auditionCount++] = n;
        }
    }
    publishMasks();
}

// Packs the sounding notes into two 64-bit masks for soundingNotes to read from another thread;
// note 70 is bit 6 of the high one.
void ProgressionPlayer::publishMasks() noexcept
{
    uint64_t lo = 0, hi = 0;
    // Member rows count only under mpe (switching it resets every count).
    const int used = keepChannels && mpe ? rows : 1;
    for (int r = 0; r < used; ++r)
        for (int i = 0; i < 64; ++i)
        {
            if (sounding[r][i] > 0)
                lo |= (uint64_t) 1 << i;
            if (sounding[r][64 + i] > 0)
                hi |= (uint64_t) 1 << i;
        }
    maskLow.store (lo);
    maskHigh.store (hi);
}

// Queues a record for collectTakeEvents, timed in beats of whichever clock the block runs on. The
// slot is published when scope is destroyed, after it has been filled; with the FIFO full the
// record is dropped.
void ProgressionPlayer::writeTake (int note, int velocity, bool on) noexcept
{
    if (! recording.load())
        return;
    const auto scope = takeFifo.write (1);
    const int index = scope.blockSize1 > 0 ? scope.startIndex1 : scope.blockSize2 > 0 ? scope.startIndex2 : -1;
    if (index >= 0)
        takeRecords[index] = { position + currentSample / samplesPerBeat, note, velocity, on, hostPlaying, beatsPerBar };
}

void ProgressionPlayer::writePlayed (int note, bool on) noexcept
{
    const auto scope = playedFifo.write (1);
    const int index = scope.blockSize1 > 0 ? scope.startIndex1 : scope.blockSize2 > 0 ? scope.startIndex2 : -1;
    // msClock moves on only at the end of process, so here it still holds the time at the block's
    // start.
    if (index >= 0)
        playedRecords[index] = { note, (uint8_t) (on ? 1 : 0), msClock.load() + currentSample * 1000.0 / sampleRate };
}

// Drains the played notes into the key listener and, while catching, into the catch list. Returns
// whether the catch list changed.
bool ProgressionPlayer::pollCatchers()
{
    bool caughtChanged = false;
    {
        const auto scope = playedFifo.read (playedFifo.getNumReady());
        auto use = [&] (const PlayedRecord& r) {
            if (std::find (ignoreNotes.begin(), ignoreNotes.end(), r.note) != ignoreNotes.end())
                return;
            if (r.on ? keyListener.noteOn (r.note, r.ms) : keyListener.noteOff (r.note, r.ms))
                ++listenerChanges;
            // The call stands before the || so that it runs for every record, even once a change
            // has been seen.
            if (catching)
                caughtChanged = (r.on ? catchList.noteOn (r.note, r.ms) : catchList.noteOff (r.note, r.ms)) || caughtChanged;
        };
        for (int i = 0; i < scope.blockSize1; ++i)
            use (playedRecords[scope.startIndex1 + i]);
        for (int i = 0; i < scope.blockSize2; ++i)
            use (playedRecords[scope.startIndex2 + i]);
    }
    const double now = msClock.load();
    // Settling depends on time passing, so it is done on each poll, even when no note has arrived.
    if (keyListener.settle (now))
        ++listenerChanges;
    if (catching && catchList.settle (now))
        caughtChanged = true;
    if (caughtChanged)
        ++catchChanges;
    return caughtChanged;
}

// Recording is off while the old records are thrown away, so they do not end up in the new take.
void ProgressionPlayer::clearTake()
{
    recording.store (false);
    takeFifo.read (takeFifo.getNumReady());
    take = {};
    std::fill (openTakeNote, openTakeNote + 128, -1);
    recording.store (true);
}

// Pairs note-ons and note-offs into take.notes. openTakeNote holds, for each pitch, the index of
// its unfinished note or -1; an index stays valid when the vector grows.
void ProgressionPlayer::collectTakeEvents()
{
    const int ready = takeFifo.getNumReady();
    const auto scope = takeFifo.read (ready);
    auto use = [this] (const TakeRecord& r) {
        if (r.note < 0 || r.note > 127)
            return;
        // The first note fixes the clock the take is timed on, the host's or the player's own, and
        // its bar length.
        if (take.notes.empty() && r.on)
        {
            take.synced = r.synced;
            take.beatsPerBar = r.beatsPerBar;
        }
        double t = r.beat;
        // Beats of the other clock cannot be compared with the take's. New notes on it are left
        // out, while a note-off still closes its note, at the latest time of the take's clock.
        if (r.synced != take.synced)
        {
            if (r.on)
                return;
            t = take.synced ? hostEndPosition.load() : endPosition.load();
        }
        auto& open = openTakeNote[r.note];
        if (r.on)
        {
            if (open >= 0)
                take.notes[(size_t) open].end = t;
            if (take.notes.size() >= 20000)
                return;
            // An end of -1 marks a note that is still held.
            take.notes.push_back ({ t, -1.0, r.note, r.velocity });
            open = (int) take.notes.size() - 1;
        }
        else if (open >= 0)
        {
            auto& n = take.notes[(size_t) open];
            n.end = std::max (n.start + 0.01, t);
            open = -1;
        }
    };
    for (int i = 0; i < scope.blockSize1; ++i)
        use (takeRecords[scope.startIndex1 + i]);
    for (int i = 0; i < scope.blockSize2; ++i)
        use (takeRecords[scope.startIndex2 + i]);
}

int ProgressionPlayer::stopTake()
{
    collectTakeEvents();
    recording.store (false);
    // Collected a second time to pick up records written between the first pass and the flag going
    // off.
    collectTakeEvents();
    const double t = take.synced ? hostEndPosition.load() : endPosition.load();
    // Keys still held when recording stops end at the current time.
    for (auto& open : openTakeNote)
        if (open >= 0)
        {
            auto& n = take.notes[(size_t) open];
            n.end = std::max (n.start + 0.01, t);
            open = -1;
        }
    return (int) take.notes.size();
}

double ProgressionPlayer::Take::startTime() const
{
    if (notes.empty())
        return 0.0;
    double s = notes.front().start;
    for (const auto& n : notes)
        s = std::min (s, n.start);
    // A synced take begins on the bar line, so the first note keeps its place in the bar: with 4
    // beats per bar, a first note at 9.5 gives 8. A free take begins at its first note.
    return synced ? std::floor (s / beatsPerBar) * beatsPerBar : s;
}

// Snaps starts and ends to the grid counted from the take's start, then clears up notes of one
// pitch that now meet. Without a grid the notes come back as played.
std::vector<prog::TimedNote> ProgressionPlayer::quantizedTakeNotes() const
{
    auto notes = take.notes;
    const double grid = takeGrid == 1 ? 0.25 : takeGrid == 2 ? 0.5 : takeGrid == 3 ? 0.125 : 0.0;
    if (grid <= 0.0 || notes.empty())
        return notes;
    const double ref = take.startTime();
    for (auto& n : notes)
    {
        if (n.end <= n.start)
            n.end = n.start + grid;
        const double s = ref + std::round ((n.start - ref) / grid) * grid;
        // Each note lasts at least one grid unit: with a grid of 0.25 from beat 8, a note from 9.4
        // to 9.45 becomes 9.5 to 9.75.
        n.end = std::max (s + grid, ref + std::round ((n.end - ref) / grid) * grid);
        n.start = s;
    }
    // Sorted by pitch first, so that notes of the same pitch are neighbours in the loop below.
    std::stable_sort (notes.begin(), notes.end(), [] (const auto& a, const auto& b) { return a.note != b.note ? a.note < b.note : a.start < b.start; });
    std::vector<prog::TimedNote> out;
    for (const auto& n : notes)
    {
        if (! out.empty() && out.back().note == n.note)
        {
            // Two notes snapped to the same start become one with the later end; an earlier note
            // that runs into the next is cut where that one starts.
            if (out.back().start == n.start)
            {
                out.back().end = std::max (out.back().end, n.end);
                continue;
            }
            if (out.back().end > n.start)
                out.back().end = n.start;
        }
        out.push_back (n);
    }
    std::stable_sort (out.begin(), out.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
    return out;
}

juce::MidiFile ProgressionPlayer::takeToMidiFile() const
{
    juce::MidiMessageSequence seq;
    seq.addEvent (juce::MidiMessage::textMetaEvent (3, takeName), 0.0);
    seq.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / juce::jlimit (20.0, 400.0, tempo.load()))), 0.0);
    seq.addEvent (juce::MidiMessage::timeSignatureMetaEvent (take.beatsPerBar, 4), 0.0);
    const double t0 = take.startTime();
    for (const auto& n : quantizedTakeNotes())
    {
        const double on = (n.start - t0) * 960.0;
        const double e = n.end > n.start ? n.end : n.start + 0.25;
        seq.addEvent (juce::MidiMessage (0x90, n.note, juce::jlimit (1, 127, n.velocity)), on);
        // The off comes one tick early, so that a repeat of the pitch starts after it, but at
        // least one tick after its own note-on.
        seq.addEvent (juce::MidiMessage (0x80, n.note, 0), std::max (on + 1.0, (e - t0) * 960.0 - 1.0));
    }
    seq.sort();
    seq.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (seq);
    return file;
}

// Reading the low mask before the high one gives the notes in ascending order.
std::vector<int> ProgressionPlayer::soundingNotes() const
{
    std::vector<int> out;
    const auto lo = maskLow.load(), hi = maskHigh.load();
    for (int i = 0; i < 64; ++i)
        if ((lo >> i) & 1)
            out.push_back (i);
    for (int i = 0; i < 64; ++i)
        if ((hi >> i) & 1)
            out.push_back (64 + i);
    return out;
}
} // namespace qv::chords
