#pragma once

// Catches chords in the notes a player plays: notes struck within one short gesture become one
// chord, a chord that grows by added notes soon after replaces the one before it, and the last
// eight chords are kept, with a short history of the single notes beside them.
//
// Threading: plain data, worked on by one thread at a time (the player drains its played-note
// ring into it on the message thread). It has no clock; time advances only through the
// millisecond stamps passed in.

#include <vector>

namespace qv::chords
{
/** One played note of the history: offMs is -1 while the note is held. */
struct NoteEvent
{
    int note = 0;
    double onMs = 0.0;
    double offMs = -1.0;
};

class ChordCatcher
{
public:
    static constexpr int maxChords = 8;
    static constexpr int maxHistory = 32;
    /** Keys pressed within this time of a gesture's first key belong to it. */
    static constexpr double gestureMs = 70.0;
    /** A chord that grows within this time of the last catch replaces it. */
    static constexpr double mergeMs = 600.0;
    /** A pause longer than this restarts the note history. */
    static constexpr double historyGapMs = 4000.0;

    /** True when the caught list changed. */
    bool noteOn (int note, double ms);
    bool noteOff (int note, double ms);
    /** Closes the open gesture once it is old enough; called after every drain with the clock. */
    bool settle (double ms);
    /** Forgets everything but the time of the last catch. */
    void reset();

    std::vector<std::vector<int>> caught; // oldest first; each sorted, no repeats, 2 notes or more
    std::vector<NoteEvent> history;       // oldest first
    int changes = 0;                      // note-ons, closing note-offs and resets

    std::vector<int> held;
    std::vector<int> heldAtStart;
    std::vector<int> gesture;
    double gestureStart = -1.0;
    double lastCatchStart = -1e9;
};
} // namespace qv::chords
