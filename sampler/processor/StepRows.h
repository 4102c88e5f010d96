#pragma once

// The step sequencer's 128 rows bound to the kit's sounds. A row names its sound by zone id,
// never by index or key, so patterns keep their sounds through moves, sorting, transposition and
// undo. A row whose sound went (or that was asked to bind again: id -1) finds a sound by the key
// it last played.
//
// The three per-row values live in the step store: the sound id (rowSound: 0 none, -1 bind again
// by key), the key it plays (rowKey, atomic, -1 silent: the audio thread reads it) and the key it
// last played (rowKeyCopy, which the steps' state keeps).
//
// Threading: message thread only; each row key is written with one atomic exchange.

#include "sampler/dsp/Zone.h"
#include "steps/StepPlayer.h"

#include <vector>

namespace qv::sampler::rows
{
/** Every row's key from its sound; rows without theirs bind to an unbound sound on their last
    key, lowest row first. True when a binding or a last key changed. */
bool sync (steps::StepPlayer& player, const std::vector<Zone>& zones);

/** Every bound row binds again by its last key at the next sync. */
void unbind (steps::StepPlayer& player);

/** The first sound on the keys with the id, null when none. */
const Zone* findSoundById (const std::vector<Zone>& zones, int id) noexcept;

struct StepRowSound
{
    int homeKey = 0;
    juce::String name;
    int zoneIndex = -1;
    int zoneId = 0;
    int stepRow = -1;
    int output = 0;
};

/** The rows the step view shows for the kit, by home key, at most 32: on a key with bound sounds
    each bound one, else the first sound of the key (" +n" when n more share it). */
std::vector<StepRowSound> stepRowSounds (const steps::StepPlayer& player, const std::vector<Zone>& zones);
/** The drum kind (soundinfo::zoneDrumKind) of each row's sound, "other" for a row without one. */
std::vector<int> drumKinds (const std::vector<StepRowSound>& rows, const std::vector<Zone>& zones);
} // namespace qv::sampler::rows
