#pragma once

// What a sound file's name says about it: the kind of drum it is, and the note it was recorded
// at. Plain functions over text (file names from any system: both separators are read).

#include <juce_core/juce_core.h>

namespace qv::sampler::soundinfo
{
enum Kind
{
    none = -1,
    kick = 0,
    snare = 1,
    closedHat = 2,
    openHat = 3,
    cymbal = 4,
    tom = 5,
    percussion = 6,
    other = 7
};

/** The drum kind from the file name, else from the nearest folder name that tells; none when
    nothing does. */
int kindFromName (const juce::String& path);

/** A note name standing alone in the file name ("Piano C4.wav", "bass_F#1", "Pad Eb3"), with
    C4 = 60; -1 when there is none or it lies outside 0..127. */
int noteFromName (const juce::String& path);
} // namespace qv::sampler::soundinfo
