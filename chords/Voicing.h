#pragma once

// Turns progression steps into concrete notes: a close voicing near a moving centre note with a
// bass under it, and a step rendered as timed note events in the Hold feel (the chord held over
// the step) or the Chops feel (struck on the genre's rhythm, with a walking bass).
//
// Audio-safe, all of it: fixed arrays on the stack, the caller's event array and the constant
// rhythm rows; no allocation, lock or string work. The player renders each step on the audio
// thread when it begins; the MIDI writer renders every step of a file.

namespace qv::chords::prog
{
/** At most 32 notes; appending to a full list does nothing. */
struct Voicing
{
    static constexpr int capacity = 32;
    int notes[capacity] {};
    int count = 0;

    void clear() noexcept { count = 0; }
    void add (int note) noexcept
    {
        if (count < capacity)
            notes[count++] = note;
    }
    bool contains (int note) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (notes[i] == note)
                return true;
        return false;
    }
};

/** One note of a rendered step; times in beats from the step's start, velocity 0..1. */
struct StepEvent
{
    float start = 0.0f;
    float length = 0.0f;
    int note = 0;
    float velocity = 0.0f;
};

enum Feel
{
    feelHold = 0,
    feelChops = 1
};

/** Sorts the list and lifts low notes (below 52) closer than a fourth to their neighbour below by
    an octave, dropping them where the octave is already there. */
void spreadLowNotes (Voicing& list) noexcept;

/** The chord (offsets, root first) raised by keyShift, voiced close around the centre (kept
    within 58..70) with a bass in 43..54; out is sorted and the centre follows the chord. */
void voiceChord (const int* notes, int count, int keyShift, int& centre, Voicing& out) noexcept;

/** Renders one step into at most maxEvents events and returns how many it wrote. key is the
    tonic above C (may lie outside 0..11); bassBase 0 for no bass, else the bass octave's lowest
    note; rhythm a row of the rhythm table; the notes are written with the transpose taken off
    again, for the caller to add when it plays them; asPlayed holds a user's notes as stored. */
int renderStep (const int* notes, int count, double lengthBeats, int key, int bassBase, int feel, int& centre,
                StepEvent* events, int maxEvents, int rhythm, int transpose, bool asPlayed) noexcept;

/** renderStep for a file: the transpose is already in the key. */
int renderStepForMidi (const int* notes, int count, double lengthBeats, int key, int bassBase, int feel, int& centre,
                       StepEvent* events, int maxEvents, int rhythm, bool asPlayed) noexcept;
} // namespace qv::chords::prog
