#pragma once

#include "sampler/dsp/Recorder.h"
#include "sampler/processor/TembrixServices.h"
// What the record page does to the processor's input recorder: the record button, the record-now
// of the side-chain guide, the three choices (where from, how it starts, when it stops), the
// saving of a finished take and the line that says where the recorder stands.
//
// A finished take that is not yet saved lives only in the take buffers, and arming again would
// write over it: every arm here saves such a take to the recordings folder first, and arms only
// once that worked (a take that could not be written stays finished, to be saved again).
//
// Threading: message thread only. The recorder's state moves by its own exchange and
// compare-and-swap steps; the choices are single atomic stores.


namespace qv::sampler::recording
{
/** What became of a finished take that arming had to save first. */
enum class Kept
{
    nothing, // no finished take was waiting
    saved,   // written to the recordings folder
    silent,  // nothing in it worth a file: gone
    failed   // could not be written: still in the buffers, and nothing armed
};

/** The record button: stops a take (keeping it) or disarms a waiting one; otherwise arms, after
    saving a finished take that is still waiting. Grows the buffers first. */
Kept toggle (TembrixServices p);

/** The side-chain guide's record now: the side chain as the source, then armed the same way
    (saving a waiting take first); a take already recording goes on untouched. */
Kept recordNow (TembrixServices p);

/** A finished take written to its file: its path, or empty (the processor said why). */
juce::String saveFinished (TembrixServices p);

/** The record page's line: waiting, recording with its time, the last take, or where it goes. */
juce::String statusText (TembrixServices p);

// The choices, as the lists show them.
int sourceChoice (const InputRecorder& r);
void setSourceChoice (InputRecorder& r, int index);
/** 0 at once, 1 when sound comes, 2 on the next bar (sound wins when both flags are set). */
int startChoice (const InputRecorder& r);
void setStartChoice (InputRecorder& r, int index);
/** 0 by hand, then 1, 2, 4 and 8 bars; any other stored length reads as the last. */
int stopChoice (const InputRecorder& r);
void setStopChoice (InputRecorder& r, int index);
} // namespace qv::sampler::recording
