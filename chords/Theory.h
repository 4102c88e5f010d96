#pragma once

// Chord theory the chord and style player's editor asks for: scale tests, the degree of a chord
// name in a key, a chord placed in the octave of a key, and the progression edits of its step
// row (dragging a step's edge, and placed chords from a take or a MIDI file turned into steps).
//
// Threading: pure functions without state, for the message thread (they allocate).

#include "chords/Progression.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::chords
{
/** The scale (index clamped to 0..11) has seven notes. */
bool isSevenNoteScale (int scale) noexcept;
/** The scale's second or third note lies a minor third above its root. */
bool isMinorScale (int scale) noexcept;

/** The degree of the chord's root in the key's seven-note scale: "1" .. "7", a flattened degree
    ("b7") for a root a semitone below one, or empty (no root, a list of note names, or a root
    off the scale). */
juce::String degreeName (const juce::String& chordName, int keyRoot, int scale);

/** The intervals above the key's root in the octave of baseNote, in the intervals' order;
    notes outside 0..127 are left out, never folded back. */
std::vector<int> placeChord (const std::vector<int>& intervals, int keyRoot, int baseNote);
} // namespace qv::chords

namespace qv::chords::prog
{
/** A chord laid on a timeline, in beats. */
struct Placement
{
    double start = 0.0;
    std::vector<int> notes;
    double length = 0.0;
};

/** One dragged edge's outcome: the step's new start and length, and the touching neighbour that
    gives or takes the time (index -1: the edge moved into a gap). */
struct ResizePlan
{
    double start = 0.0;
    double length = 0.0;
    int neighbour = -1;
    double neighbourStart = 0.0;
    double neighbourLength = 0.0;
};

/** Moves the right or left edge of spans[spanIndex] towards `wanted`, within the timeline's
    end, never making the step or a touching neighbour shorter than min(its length, minLength).
    An index outside the spans gives a plan that changes nothing (neighbour -1). */
ResizePlan planStepResize (const std::vector<StepSpan>& spans, int spanIndex, bool rightEdge, double wanted,
                           double end, double minLength);

/** Steps from placed chords over `total` beats: in time order, overlaps cut, gaps as rests,
    pieces shorter than a sixty-fourth note dropped, at most 64 steps. */
std::vector<Step> stepsFromPlacements (std::vector<Placement> placements, double total);
/** A rest of `length` beats at the end: it lengthens a rest already there; below 1e-6 nothing. */
void appendRest (std::vector<Step>& steps, double length);
} // namespace qv::chords::prog
