/*
 * Fills one audio block with note events. A block first decides whether to run and where it
 * starts, on the host's timeline or its own, then gathers the hits that fall inside it, sorts them
 * and plays them out with the due note-offs in between. Sounding keys and their end beats carry
 * over to later blocks, as does the end position that tells a continued block from a jump. Timing
 * and chance are pure functions of the sixteenth's number, so any stretch can be calculated
 * afresh.
 */
#include "steps/StepPlayer.h"

#include <algorithm>
#include <cmath>

namespace qv::steps
{
namespace
{
int sampleOf (double beat, double blockStart, double samplesPerBeat) noexcept
{
    // Adding 0.5 and taking the floor rounds the same way on both sides of zero. The limit comes
    // before the cast because converting a double outside int's range is undefined.
    const auto s = std::floor ((beat - blockStart) * samplesPerBeat + 0.5);
    return (int) juce::jlimit (-1.0e9, 1.0e9, s);
}

std::int64_t floorToInt64 (double x) noexcept
{
    return (std::int64_t) std::floor (juce::jlimit (-1.0e15, 1.0e15, x));
}
} // namespace

// Mixes seed, key and sixteenth into a number from 0 up to but not including 1. Nothing is stored,
// so the same place on the timeline draws the same result on every pass, in any block size and in
// the MIDI export.
double StepPlayer::chanceDraw (std::uint32_t seedValue, int key, std::int64_t sixteenth) noexcept
{
    std::uint64_t h = (std::uint64_t) seedValue * 0x9E3779B97F4A7C15ull;
    h ^= (std::uint64_t) (std::int64_t) (key + 1) * 0x94D049BB133111EBull;
    h ^= (std::uint64_t) sixteenth * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return (double) (h >> 11) * (1.0 / 9007199254740992.0);
}

double StepPlayer::stepTime (std::int64_t sixteenth, double swingValue, const float* feel) noexcept
{
    const auto base = (double) sixteenth / 4.0;
    // The double remainder keeps sixteenths before beat 0 in range: -1 reads slot 15.
    if (feel != nullptr)
        return base + (double) feel[((sixteenth % 16) + 16) % 16] / 4.0;
    if ((sixteenth & 1) != 0)
        return base + (2.0 * swingValue - 1.0) / 4.0;
    return base;
}

// Writes up to five hits to out, in beats on the timeline, and returns their number. A flam may
// start before the step itself.
int StepPlayer::hitsForStep (const Step& step, std::int64_t j, int key, double swingValue, std::uint32_t seedValue,
                             Hit* out, const float* feel) noexcept
{
    int v = step.velocity;
    if (v <= 0)
        return 0;
    // The draw times 100 stays below 100, so a chance of 0 never sounds, and 100 skips the draw.
    if (step.chance < 100 && chanceDraw (seedValue, key, j) * 100.0 >= (double) step.chance)
        return 0;

    // A step's own swing is a percentage and applies to even steps too: 60 gives (1.2 - 1) / 4 =
    // 0.05 beats late. It overrides the feel's timing but not its loudness.
    const auto start = step.swing > 0 ? (double) j / 4.0 + (2.0 * step.swing / 100.0 - 1.0) / 4.0
                                      : stepTime (j, swingValue, feel);
    // Lasts until the next step's shifted time, but at least a quarter of a sixteenth when the two
    // move close together.
    const auto duration = juce::jmax (stepTime (j + 1, swingValue, feel) - start, 0.0625);

    if (feel != nullptr)
    {
        const float factor = feel[16 + ((j % 16) + 16) % 16];
        // Kept at 1 or more, because a MIDI note-on with velocity 0 means note-off.
        v = juce::jlimit (1, 127, (int) roundHalfEven ((double) ((float) v * factor)));
    }

    int n = 0;
    // A quieter stroke just ahead of the step, ending before the main one: a step at beat 1 with
    // velocity 100 gets one from 0.96875 to 0.99375 at 60.
    if (step.flam)
        out[n++] = { start - 0.03125, start - 0.00625, juce::jmax (1, (int) roundHalfEven (v * 0.6)) };

    const int rolls = juce::jlimit (1, 4, step.rolls);
    for (int i = 0; i < rolls; ++i)
    {
        const auto s = start + i * duration / rolls;
        // Each roll fills 90% of its slice. Two rolls over 0.25 beats start at 0 and 0.125 and end
        // at 0.1125 and 0.2375.
        out[n++] = { s, s + 0.9 * duration / rolls, v };
    }
    return n;
}

//==============================================================================
// The note-off of every sounding key must always fit in the block, or a key would hang: the
// events are kept so that eventCount + numSounding never exceeds maxEvents, and a note-on that
// would break that is dropped instead (its key then stays silent rather than stuck).
bool StepPlayer::emit (NoteEvent* events, int sample, int key, int velocity, bool on) noexcept
{
    if (eventCount >= maxEvents)
        return false;
    events[eventCount++] = { sample, key, velocity, on };
    return true;
}

// Call only for a sounding key, or numSounding goes wrong. emit's result can be ignored since the
// room was set aside at the note-on.
void StepPlayer::endNote (NoteEvent* events, int key, int sample) noexcept
{
    emit (events, sample, key, 0, false);
    sounding[(size_t) key] = false;
    noteEnd[(size_t) key] = -1.0;
    --numSounding;
}

void StepPlayer::allNotesOff (NoteEvent* events) noexcept
{
    for (int k = 0; k < numRows; ++k)
        if (sounding[(size_t) k])
            endNote (events, k, 0);
}

// Ends the notes due by beat t, earliest first, so the events stay in time order. Each round
// silences one key, so the loop finishes. An end that lies before the block is moved to its start.
void StepPlayer::releaseNotesUntil (double t, double blockStart, double samplesPerBeat, int numSamples,
                                    NoteEvent* events) noexcept
{
    for (;;)
    {
        int best = -1;
        for (int k = 0; k < numRows; ++k)
            if (sounding[(size_t) k] && noteEnd[(size_t) k] <= t && (best < 0 || noteEnd[(size_t) k] < noteEnd[(size_t) best]))
                best = k;
        if (best < 0)
            return;
        const auto at = juce::jmax (blockStart, noteEnd[(size_t) best]);
        endNote (events, best, juce::jlimit (0, numSamples - 1, sampleOf (at, blockStart, samplesPerBeat)));
    }
}

void StepPlayer::releaseNotesInBlock (double blockStart, double samplesPerBeat, int numSamples, NoteEvent* events) noexcept
{
    for (;;)
    {
        int best = -1;
        // Tests samples, not beats: an end that rounds to numSamples stays open and is released by
        // the next block.
        for (int k = 0; k < numRows; ++k)
            if (sounding[(size_t) k] && sampleOf (noteEnd[(size_t) k], blockStart, samplesPerBeat) < numSamples
                && (best < 0 || noteEnd[(size_t) k] < noteEnd[(size_t) best]))
                best = k;
        if (best < 0)
            return;
        const auto at = juce::jmax (blockStart, noteEnd[(size_t) best]);
        endNote (events, best, juce::jlimit (0, numSamples - 1, sampleOf (at, blockStart, samplesPerBeat)));
    }
}

int StepPlayer::process (bool hostPlaying, double hostBeat, double samplesPerBeat, int numSamples, NoteEvent* events) noexcept
{
    eventCount = 0;
    if (numSamples <= 0 || events == nullptr || ! (samplesPerBeat > 0.0) || ! std::isfinite (samplesPerBeat))
        return 0;
    if (! std::isfinite (hostBeat))
        hostBeat = 0.0;

    bool run = true;
    if (! hostPlaying)
    {
        if (play.load())
        {
            // Only the change from playing to stopped ends PLAY; when the host was already
            // stopped, PLAY runs on its own.
            if (active && lastHostPlaying)
            {
                play.exchange (false); // the host's stop ends PLAY too
                run = false;
            }
        }
        else
            run = false;
    }
    else if (! withDaw.load() && ! play.load())
        run = false;

    if (! run)
    {
        if (active)
        {
            allNotesOff (events);
            active = false;
        }
        playingPattern.store (-1);
        playingStep.store (-1);
        // A restart asked for while stopped is dropped, since the next start begins with a reset
        // anyway.
        restart.exchange (false);
        return eventCount;
    }

    double blockStart = 0;
    bool reset = false;
    if (hostPlaying)
    {
        restart.exchange (false);
        blockStart = hostBeat;
        // A host position within 1/128 beat or half a sample of the last end counts as continuing,
        // and the block then starts at that end exactly. Without this, small host rounding could
        // skip or repeat a hit at the seam.
        if (active && lastHostPlaying
            && std::abs (hostBeat - lastEnd) * samplesPerBeat < juce::jmax (samplesPerBeat / 128.0, 0.5))
            blockStart = lastEnd;
        else
            reset = true;
    }
    else
    {
        const bool restarting = restart.exchange (false);
        // The free position carries on only from a free-running block; after following the host,
        // or on a restart, it begins at 0.
        if (active && ! lastHostPlaying && ! restarting)
            blockStart = freePosition;
        else
        {
            freePosition = 0;
            blockStart = 0;
            reset = true;
        }
    }
    // End beats belong to the old position and mean nothing after a jump, so the keys are silenced
    // first, at sample 0.
    if (reset && active)
        allNotesOff (events);

    active = true;
    lastHostPlaying = hostPlaying;
    const auto blockEnd = blockStart + numSamples / samplesPerBeat;

    const auto patternSwing = (double) swing.load();
    const auto seedValue = seed.load();
    float feelCopy[32];
    const float* feel = nullptr;
    if (feelOn.load())
    {
        for (size_t i = 0; i < 16; ++i)
        {
            feelCopy[i] = feelShift[i].load();
            feelCopy[16 + i] = feelVel[i].load();
        }
        feel = feelCopy;
    }

    int numPending = 0;
    if (anySteps.load())
    {
        const bool soloing = anySolo();
        // Looks beyond the block on both sides because swing, feel, rolls and flams move hits off
        // their sixteenth. The flam of the step at beat 2 starts at 1.96875, possibly a block
        // earlier.
        const auto first = floorToInt64 (blockStart * 4.0) - 2;
        const auto last = floorToInt64 (blockEnd * 4.0) + 1;
        Hit hits[5];
        for (auto j = first; j <= last && numPending < maxPending; ++j)
        {
            int pattern = 0, stepIndex = 0;
            if (! locate (j, pattern, stepIndex))
                continue;
            for (int r = 0; r < numRows && numPending < maxPending; ++r)
            {
                const auto word = steps[pattern][r][stepIndex].load (std::memory_order_relaxed);
                if (word == 0)
                    continue;
                const auto key = rowKey[(size_t) r].load (std::memory_order_relaxed);
                if (key < 0 || key > 127 || mute[(size_t) r].load (std::memory_order_relaxed)
                    || (soloing && ! solo[(size_t) r].load (std::memory_order_relaxed)))
                    continue;

                const auto step = decodeStep (word);
                const auto ownSwing = (double) rowSwing[(size_t) r].load (std::memory_order_relaxed);
                const int n = ownSwing > 0.0 ? hitsForStep (step, j, key, ownSwing, seedValue, hits, nullptr)
                                             : hitsForStep (step, j, key, patternSwing, seedValue, hits, feel);
                for (int h = 0; h < n && numPending < maxPending; ++h)
                {
                    const auto s = sampleOf (hits[h].start, blockStart, samplesPerBeat);
                    // This decides which block owns a hit: one that rounds to numSamples is left
                    // to the following block, where it is sample 0.
                    if (s >= 0 && s < numSamples)
                        pending[(size_t) numPending++] = { hits[h].start, hits[h].end, hits[h].velocity, key };
                }
            }
        }
    }

    std::sort (pending.begin(), pending.begin() + numPending, [] (const PendingNote& a, const PendingNote& b)
               { return a.start < b.start || (a.start == b.start && a.key < b.key); });

    // Two rows on one key hitting the same sample sound once, however the sort interleaved them.
    lastOnSample.fill (-1);
    for (int i = 0; i < numPending; ++i)
    {
        const auto& note = pending[(size_t) i];
        const auto s = juce::jlimit (0, numSamples - 1, sampleOf (note.start, blockStart, samplesPerBeat));
        if (lastOnSample[(size_t) note.key] == s)
            continue;

        // Due notes go first, which keeps the events in order and frees room before the check
        // below.
        releaseNotesUntil (note.start, blockStart, samplesPerBeat, numSamples, events);
        // A key struck again while sounding is ended on the same sample, so it never has two notes
        // open.
        if (sounding[(size_t) note.key])
            endNote (events, note.key, s);
        // With 10 events written and 3 keys sounding, 10 + 3 + 2 = 15 slots are needed.
        if (eventCount + numSounding + 2 > maxEvents)
            continue; // no room for this note-on and its note-off
        emit (events, s, note.key, note.velocity, true);
        lastOnSample[(size_t) note.key] = s;
        sounding[(size_t) note.key] = true;
        noteEnd[(size_t) note.key] = note.end;
        ++numSounding;
    }

    // Runs after the last note-on so that short notes started in this block can also end in it.
    releaseNotesInBlock (blockStart, samplesPerBeat, numSamples, events);

    int pattern = 0, stepIndex = 0;
    // The tiny addition stops a block start just under a step boundary from showing the step
    // before.
    if (locate (floorToInt64 (blockStart * 4.0 + 1e-9), pattern, stepIndex))
    {
        playingPattern.store (pattern);
        playingStep.store (stepIndex);
    }

    lastEnd = blockEnd;
    if (! hostPlaying)
        freePosition = blockEnd;
    return eventCount;
}
} // namespace qv::steps
