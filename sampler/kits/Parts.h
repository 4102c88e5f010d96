#pragma once

// Kit edits that make a sound of its own from a stretch of another (a take made the kit's one
// melodic sound, a part put on one key), move or copy a sound along the keys, set a loop's bars
// or tempo, and name a kit about to be saved. Each works on a copy of the zone list and hands
// back the list to install, the index of the sound to pick and the sentence for the status line.
//
// Marks given the wrong way round (from after to) take the stretch between them.
//
// Threading: plain functions over zone lists, called on the message thread.

#include "sampler/dsp/Zone.h"

#include <vector>

namespace qv::sampler::kits
{
struct KitEdit
{
    std::vector<Zone> zones; // the kit to install, when index >= 0
    int index = -1;          // the new sound (or the moved one); -1: nothing to install
    PlayMode kitMode = PlayMode::beats; // the kit's mode afterwards
    int lastKey = -1, nextSoundKey = -1; // -1: unchanged
    juce::String status;     // empty: nothing to say
};

/** The stretch from..to (fractions of the sample) of the sound as the kit's one melodic sound on
    every key: pitch found and tuned, level brought to -1 dBFS, a loop fitted to whole periods.
    The kit keeps its one-key sounds only. kitMode is the kit's mode now (the sound may switch it
    to Melodic, see modes::forNewSound). Nothing for a bad index or a sound without sample. */
KitEdit soundFromTake (const std::vector<Zone>& zones, int zone, double from, double to, PlayMode kitMode);

/** The stretch from..to of the sound as a new one-key sound on key (0..127), numbered among the
    parts of its source; the source is kept hidden when it was an ordinary sound. With replace the
    one-key sounds on that key make way. sourceIsHat gives the part choke group 1. A full kit says
    so and makes nothing. */
KitEdit partAsSound (const std::vector<Zone>& zones, int zone, double from, double to, int key, bool replace,
                     bool sourceIsHat);

/** The sound (or, with copy, a copy of it) moved by toKey - fromKey, as far as the keyboard
    allows. index is the moved sound or the copy; -1 when nothing changes. */
KitEdit moveSoundKeys (const std::vector<Zone>& zones, int zone, int fromKey, int toKey, bool copy);

/** Bars (when above 0) or else bpm (when above 0) of a loop with its sample, the other worked out
    from its length in 4/4 bars; false when nothing applies. */
bool applyTempo (Zone& zone, float bars, float bpm);

/** The kit's name unless it is a stand-in ("starter", "untitled", "dropped sounds"); else the
    first kept source or loop's file name + " Kit"; else the folder most of its files come from;
    else "My Kit". */
juce::String suggestKitName (const std::vector<Zone>& zones, const juce::String& kitName);
} // namespace qv::sampler::kits
