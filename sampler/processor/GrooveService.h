#pragma once

// The grooves and drum files put into the steps: the shown pattern saved as a groove file or,
// with its sounds, as a groove kit; the groove behind a list entry read back; a groove placed
// onto the kit's sounds or loaded with its own; and a standard MIDI drum file read into the shown
// pattern. The steps are the processor's step player; kits are loaded and saved through the kit
// file service and installed through the editing road.
//
// Threading contract:
// - Message thread only, every member (each checks it at its entry), under the kit's lock where
//   the kit is read or replaced.
//   Each change of the steps or the kit is one undo step and leaves one status message; the list
//   and read operations report nothing.
// - The audio thread plays on meanwhile: steps are cleared and written as whole words and the
//   swings are single stores, so a block may hear a half-placed pattern but never a torn step.

#include "steps/Groove.h"
#include "steps/GrooveList.h"
#include "steps/StepPlayer.h"

#include <juce_core/juce_core.h>

namespace qv::sampler
{
class KitEditing;
class KitEdits;
class KitFileService;
class KitModes;
class KitService;
class KitState;
class ServiceHost;

class GrooveService
{
public:
    /** The services a groove hands work on to. */
    struct Siblings
    {
        KitEdits& edits; // the song's tempo a drum file is read at
        KitFileService& files; // groove kits saved and loaded
        KitState& state; // the built-in drums, and the live kit kept as the previous one
        KitModes& modes; // the beats mode a placed groove plays in
    };

    /** owner: undo steps and status line; edits: the kit's installs and baselines
        (KitEditing.h); kit (read only) and steps: the sounds the lanes go on and the steps they are written into. */

    GrooveService (ServiceHost& owner, const KitService& kit, KitEditing& edits, steps::StepPlayer& steps, Siblings siblings) noexcept
        : host (owner), kitService (kit), editing (edits), stepPlayer (steps), kitEdits (siblings.edits),
          kitFiles (siblings.files), kitState (siblings.state), modes (siblings.modes)
    {
    }

    /** The notes of a standard MIDI drum file as the shown pattern, each on the sound on its key
        or else one of its General MIDI kind: how many notes were placed. */
    int importMidiDrums (const juce::File& midiFile);
    bool grooveExists (const juce::String& name, bool asKit) const;
    /** The shown pattern as <grooves folder>/<name>.tbgroove; "/" in name makes subfolders. */
    bool saveGroove (const juce::String& name);
    /** The kit, its samples and the whole step state as the groove kit <grooves folder>/<name>. */
    bool saveGrooveKit (const juce::String& name);
    /** One lane per shown row with steps in the pattern (all 64 steps, past its length too). */
    steps::Groove patternToGroove (int pattern);
    steps::Groove grooveFromEntry (const steps::GrooveEntry& entry) const;
    /** The groove with its own sounds: a groove kit's kit, or one sound per lane when every
        lane's file is there; otherwise the built-in drums with the groove placed on them. */
    bool loadGrooveWithSounds (const steps::Groove& groove);
    /** The groove's lanes on the kit's sounds of their kinds, one lane a row: how many lanes. */
    int placeGrooveOnSounds (const steps::Groove& groove);

private:
    ServiceHost& host;
    const KitService& kitService;
    KitEditing& editing;
    steps::StepPlayer& stepPlayer;
    KitEdits& kitEdits;
    KitFileService& kitFiles;
    KitState& kitState;
    KitModes& modes;
};
} // namespace qv::sampler
