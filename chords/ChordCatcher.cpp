/*
 * Note-ons and note-offs both run settle with their own stamp before they touch the held list, so
 * an aged gesture is judged on the keys as they stood just before that event. A negative
 * gestureStart means no gesture is open. Stamps should not run backwards, since every age is a
 * plain difference.
 */
#include "chords/ChordCatcher.h"

#include <algorithm>

namespace qv::chords
{
namespace
{
bool contains (const std::vector<int>& list, int note) { return std::find (list.begin(), list.end(), note) != list.end(); }
} // namespace

bool ChordCatcher::noteOn (int note, double ms)
{
    if (! history.empty())
    {
        const auto& last = history.back();
        // The pause runs from the last note's release, or from its press while it is still down:
        // after a release at 1000, a note at 5000 continues the history and one at 5001 restarts
        // it.
        if (ms - (last.offMs >= 0.0 ? last.offMs : last.onMs) > historyGapMs)
            history.clear();
    }
    history.push_back ({ note, ms, -1.0 });
    if ((int) history.size() > maxHistory)
        history.erase (history.begin());
    ++changes;

    // A pending gesture old enough is caught before this note can join anything.
    const bool result = settle (ms);

    if (gestureStart < 0.0)
    {
        gestureStart = ms;
        // Copied before the new note joins held, so it lists only keys older than the gesture.
        heldAtStart = held;
        gesture.clear();
    }
    held.push_back (note);
    gesture.push_back (note);
    return result;
}

bool ChordCatcher::noteOff (int note, double ms)
{
    // Newest first, so a repeated pitch closes its latest open press.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
    {
        if (it->note == note && it->offMs < 0.0)
        {
            it->offMs = ms;
            ++changes;
            break;
        }
    }
    const bool result = settle (ms);
    held.erase (std::remove (held.begin(), held.end(), note), held.end());
    return result;
}

bool ChordCatcher::settle (double ms)
{
    if (gestureStart < 0.0 || ms - gestureStart < gestureMs)
        return false;

    // Gesture notes count even if already released; older notes only while still held.
    std::vector<int> chord = gesture;
    for (const int n : heldAtStart)
        if (contains (held, n))
            chord.push_back (n);
    std::sort (chord.begin(), chord.end());
    chord.erase (std::unique (chord.begin(), chord.end()), chord.end());

    const double start = gestureStart;
    gestureStart = -1.0;

    if (chord.size() < 2)
        return false;

    if (! caught.empty())
    {
        auto& last = caught.back();
        if (chord == last)
            return false;
        const bool grew = std::all_of (last.begin(), last.end(), [&] (int n) { return contains (chord, n); });
        // Both times are gesture starts, and each merge moves the mark, so growth at 0, 500 and
        // 1000 ms stays one entry.
        if (start - lastCatchStart < mergeMs && grew)
        {
            last = std::move (chord);
            lastCatchStart = start;
            return true;
        }
    }

    caught.push_back (std::move (chord));
    lastCatchStart = start;
    if ((int) caught.size() > maxChords)
        caught.erase (caught.begin());
    return true;
}

void ChordCatcher::reset()
{
    caught.clear();
    held.clear();
    heldAtStart.clear();
    gesture.clear();
    history.clear();
    gestureStart = -1.0;
    ++changes;
}
} // namespace qv::chords
