/*
 * Chooses pitches for a chord and lays them out as timed events. renderStep is the way in, and
 * renderStepForMidi calls it with no transpose. Hold takes its notes from voiceChord, or from the
 * stored notes through spreadLowNotes; Chops stacks a voicing of its own and strikes it on the
 * rhythm row. The caller's centre carries over between steps, so they must be rendered in playing
 * order for one chord to lie near the last: voiceChord leaves the voicing's mean in it, Chops its
 * top note.
 */
#include "chords/Voicing.h"

#include "chords/Library.h"
#include "chords/Vocabulary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace qv::chords::prog
{
namespace
{
// Semitones above the chord's first note, in the order Chops picks them. All twelve appear once,
// so no chord tone is out of reach; moving an entry changes which tones survive in chords of five
// or more.
constexpr int chopsPriority[12] = { 3, 4, 10, 11, 7, 6, 8, 9, 2, 5, 1, 0 };
constexpr int bases[3] = { 48, 60, 72 };

bool inMajorScale (int pc) noexcept
{
    switch (pitchClass (pc))
    {
        case 0: case 2: case 4: case 5: case 7: case 9: case 11:
            return true;
        default:
            return false;
    }
}

// Half goes to the even neighbour, whatever the thread's rounding mode.
int roundHalfEven (double x) noexcept
{
    // 64.5 gives 64 and 65.5 gives 66. The remainder is compared with 0, not 1, because r % 2 is
    // -1 for a negative odd r.
    const double f = std::floor (x);
    const double frac = x - f;
    auto r = (long long) f;
    if (frac > 0.5 || (frac == 0.5 && (r % 2) != 0))
        ++r;
    return (int) r;
}

// Classes stacked upwards from rotation r, each raised by octaves until above the one before.
void stack (const int* classes, int n, int r, int base, int* v) noexcept
{
    // Classes 0, 4, 7 from rotation 1 on base 48 give 52, 55, then 48 raised to 60. The classes
    // must be sorted and distinct for the result to stay within an octave.
    v[0] = classes[r] + base;
    for (int k = 1; k < n; ++k)
    {
        v[k] = classes[(r + k) % n] + base;
        while (v[k] <= v[k - 1])
            v[k] += 12;
    }
}

// For the few tones of one chord; std::sort's general path is more than these need.
void sortSmall (int* a, int n) noexcept
{
    for (int i = 1; i < n; ++i)
        for (int k = i; k > 0 && a[k] < a[k - 1]; --k)
            std::swap (a[k], a[k - 1]);
}

bool playable (int note) noexcept { return note >= 0 && note <= 127; }
} // namespace

void spreadLowNotes (Voicing& list) noexcept
{
    sortSmall (list.notes, list.count);
    // Each pass lifts one note, then looks again from the bottom, as the lift changes who is whose
    // neighbour. 43, 46, 50 becomes 43, 50, 58: 46 is only 3 above 43, while 50 is 7 above it and
    // stays.
    for (int pass = 0; pass < 32; ++pass)
    {
        int j = -1;
        // Starting at 1 keeps the lowest note where it is, so the bass is not lifted.
        for (int i = 1; i < list.count && j < 0; ++i)
            if (list.notes[i] < 52 && list.notes[i] - list.notes[i - 1] < 5)
                j = i;
        if (j < 0)
            return;
        const int moved = list.notes[j] + 12;
        std::copy (list.notes + j + 1, list.notes + list.count, list.notes + j);
        --list.count;
        if (! list.contains (moved))
            list.add (moved);
        sortSmall (list.notes, list.count);
    }
}

void voiceChord (const int* notes, int count, int keyShift, int& centre, Voicing& out) noexcept
{
    out.clear();
    if (count < 1 || notes == nullptr)
        return;
    // Clamped in place, so a centre left by Chops, which may be as high as 79, is pulled back to
    // 70 before it steers this voicing.
    centre = std::clamp (centre, 58, 70);

    const int root = pitchClass (pitchClass (notes[0]) + keyShift);
    const int bassOffset = (root + 5) % 12;
    // Folds the root into 43..54: root 7 gives offset 0 and bass 43, root 0 gives offset 5 and
    // bass 48.
    const int bass = 43 + bassOffset;

    // The root and its octaves are left to the bass once the chord has three notes.
    int tones[5];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        const int interval = pitchClass (notes[i] - notes[0]);
        if (interval == 0 && count >= 3)
            continue;
        const int tone = (root + interval) % 12;
        if (n < 5 && std::find (tones, tones + n, tone) == tones + n)
            tones[n++] = tone;
    }

    out.add (bass);
    // Happens when three or more notes are all octaves of the root: the bass stands alone and no
    // mean is taken over zero tones.
    if (n == 0)
        return;

    sortSmall (tones, n);
    // At least a minor third above the bass, and never below 52.
    const int lowest = bassOffset < 6 ? 52 : bassOffset + 46;

    int best[5] {};
    double bestDistance = 1e9;
    bool kept = false;
    // Tries the rotations on three octaves and keeps the one whose mean is nearest the centre; on
    // a tie the first found stays. Notes 0, 4, 7 with keyShift 0 and centre 64 leave tones 4 and
    // 7: 64, 67 has mean 65.5 and distance 1.5, beating 55, 64 at 4.5. The centre then becomes 66.
    for (int r = 0; r < n; ++r)
    {
        for (const int base : bases)
        {
            int v[5];
            stack (tones, n, r, base, v);
            if (v[0] < lowest || v[n - 1] > 84)
                continue;
            double mean = 0.0;
            for (int k = 0; k < n; ++k)
                mean += v[k];
            mean /= n;
            const double distance = std::abs (mean - centre);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                std::copy (v, v + n, best);
                kept = true;
            }
        }
    }

    if (kept)
    {
        double mean = 0.0;
        for (int k = 0; k < n; ++k)
        {
            mean += best[k];
            out.add (best[k]);
        }
        centre = roundHalfEven (mean / n);
    }
    else
    {
        for (int k = 0; k < n; ++k)
            out.add ((tones[k] + 8) % 12 + 52);
    }
    spreadLowNotes (out);
}

int renderStep (const int* notes, int count, double lengthBeats, int key, int bassBase, int feel, int& centre,
                StepEvent* events, int maxEvents, int rhythm, int transpose, bool asPlayed) noexcept
{
    if (count <= 0 || notes == nullptr || events == nullptr)
        return 0;

    // The transpose goes into the key here and comes off each note below, so ranges are judged at
    // sounding pitch. Key 0 with transpose 2 and bassBase 36 gives root 2 and a bass of 38 - 2 =
    // 36.
    const int keyPc = pitchClass (key + transpose);
    const int rootRel = pitchClass (notes[0]);
    const int root = (rootRel + keyPc) % 12;
    const auto len = (float) lengthBeats;
    int written = 0;

    if (feel != feelChops)
    {
        const int bassNote = root + bassBase - transpose;
        if (bassBase >= 1 && maxEvents >= 1 && playable (bassNote) && len > 0.0f)
            events[written++] = { 0.0f, len, bassNote, 0.8f };

        Voicing list;
        if (asPlayed)
        {
            // Stored notes bypass voiceChord, so the centre keeps its value for the next step that
            // is voiced.
            for (int i = 0; i < count && i < Voicing::capacity; ++i)
                list.add (notes[i] + key + transpose + 60);
            spreadLowNotes (list);
        }
        else
        {
            voiceChord (notes, count, keyPc, centre, list);
        }

        for (int i = 0; i < list.count; ++i)
        {
            const int x = list.notes[i] - transpose;
            if (written < maxEvents && playable (x) && len > 0.0f)
                events[written++] = { 0.0f, len, x, 0.8f };
        }
        return written;
    }

    const auto& rh = rhythmRow (rhythm);

    if (bassBase >= 1 && rh.count >= 1)
    {
        // Keeps the walk in the key: on degree 11 a fifth of 7 would land on 6, outside the scale,
        // so 6 is used and lands on 5.
        const int fifth = inMajorScale (rootRel + 7) ? 7 : 6;
        const int sixth = inMajorScale (rootRel + 9) ? 9 : 8;
        const int pattern[4] = { 0, fifth, sixth, fifth };
        bool anyPlayable = false;
        for (const int interval : pattern)
            anyPlayable = anyPlayable || playable (bassBase + root + interval - transpose);
        int j = 0;
        // Each bar writes something until maxEvents is reached, so however long the step, the
        // walk ends after a bounded number of bars; one with nothing playable is not walked.
        for (double bar = 0.0; anyPlayable && bar < lengthBeats && written < maxEvents; bar += 4.0)
        {
            // j runs on across bars and over skipped notes, so the pattern stays in step with the
            // hits. With three hits a bar, the second bar starts on pattern[3], the fifth.
            for (int k = 0; k < rh.count; ++k, ++j)
            {
                const int note = bassBase + root + pattern[j % 4] - transpose;
                if (written >= maxEvents || ! playable (note))
                    continue;
                const float t = (float) bar + rh.hits[k];
                // Cut at the step's end, so no note runs into the next chord. Only the step's
                // first hit is accented.
                if (t < len)
                    events[written++] = { t, std::min (len - t, std::min (0.9f, rh.noteLength + 0.1f)), note, j == 0 ? 0.85f : 0.75f };
            }
        }
    }

    // Up to four chord classes, the colour tones first and the root last.
    int classes[4];
    int m = 0;
    // Offsets 0, 4, 7, 11, 2 give 4, 11, 7, 2 and drop the root; a plain 0, 4, 7 has room for it.
    for (const int interval : chopsPriority)
    {
        if (m >= 4)
            break;
        for (int i = 0; i < count; ++i)
        {
            if (pitchClass (notes[i] - notes[0]) != interval)
                continue;
            const int cls = (root + interval) % 12;
            if (std::find (classes, classes + m, cls) == classes + m)
                classes[m++] = cls;
            break;
        }
    }
    sortSmall (classes, m);

    int voiced[4] {};
    int bestScore = 1048576;
    bool kept = false;
    for (int r = 0; r < m; ++r)
    {
        for (const int base : bases)
        {
            int v[4];
            stack (classes, m, r, base, v);
            if (v[m - 1] < 64 || v[m - 1] > 79)
                continue;
            // Root position costs a little, so an inversion wins at equal distance.
            const int score = 2 * std::abs (centre - v[m - 1]) + (classes[r] == root ? 9 : 0);
            if (score < bestScore)
            {
                bestScore = score;
                std::copy (v, v + m, voiced);
                kept = true;
            }
        }
    }
    if (! kept)
        return written;
    centre = voiced[m - 1];

    bool anyPlayable = false;
    for (int k = 0; k < m; ++k)
        anyPlayable = anyPlayable || playable (voiced[k] - transpose);
    // Chord events follow the whole bass line in the array, so events are not in order of start,
    // and the bass has first call on maxEvents.
    for (double bar = 0.0; anyPlayable && bar < lengthBeats && written < maxEvents; bar += 4.0)
    {
        for (int l = 0; l < rh.count; ++l)
        {
            const float t = (float) bar + rh.hits[l];
            for (int k = 0; k < m; ++k)
            {
                const int x = voiced[k] - transpose;
                if (written < maxEvents && playable (x) && t < len)
                    events[written++] = { t, std::min (len - t, rh.noteLength), x, 0.7f };
            }
        }
    }
    return written;
}

int renderStepForMidi (const int* notes, int count, double lengthBeats, int key, int bassBase, int feel, int& centre,
                       StepEvent* events, int maxEvents, int rhythm, bool asPlayed) noexcept
{
    return renderStep (notes, count, lengthBeats, key, bassBase, feel, centre, events, maxEvents, rhythm, 0, asPlayed);
}
} // namespace qv::chords::prog
