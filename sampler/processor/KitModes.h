#pragma once

// The kit's play modes and its moves along the keys: the kit's mode parameter, each sound's own
// mode, the mode a new sound takes, and the kit transposed or moved to a key. The rules are
// sampler/dsp (SoundModes.h, KitTranspose.h); this applies them to the live kit through the
// editing road (KitEditing.h: setZones, editZone), one undo step per edit, and says what a refused
// move was through the status line.
//
// Dependencies, one way: this takes the processor's host (ServiceHost.h: the mode parameter, the
// undo history, the status line), the kit (read only), the editing road and the window's kept
// keys; the kit edits, the loading, the kit files, the grooves, the kit state and the preview
// take this, and this takes none of them.
//
// Threading contract:
// - kitMode, hasMelodicSound and the key queries read the mode parameter's atomic and the kit as
//   the message thread keeps it: any thread may ask for the mode, the message thread (or a
//   caller under the kit's lock) for the rest.
// - setMode sets the parameter without a gesture or an undo step: on the message thread with a
//   kit it installs, and on a host's program thread for a program's built-in kit, whose mode is
//   set at once while its sounds wait for the message thread to install them (KitState.cpp).
//   modeForNewSound, which may switch the kit's mode the same way, runs on the message thread,
//   where its caller installs the zones.
// - setKitMode, setSoundMode, transposeKit and moveKitTo are message thread only and check it at
//   their entry against the host's thread ids (ThreadIds.h: in every build while a failure
//   handler is set, as the tests set one).

#include "sampler/dsp/Zone.h"

#include <vector>

namespace qv::sampler
{
class KitEditing;
class KitService;
class ServiceHost;
class WindowValues;

class KitModes
{
public:
    /** owner: the mode parameter, undo steps and status line; kit: the zones read; edits: the
        kit's installs and the sounds' edits; window: the last key and the next sound key a move
        carries along. */
    KitModes (ServiceHost& owner, const KitService& kit, KitEditing& edits, WindowValues& window) noexcept
        : host (owner), kitService (kit), editing (edits), windowValues (window)
    {
    }

    //==============================================================================
    // Sound modes (see SoundModes.h).
    /** The kit's mode parameter, snapped to its range; no gesture, no undo step. */
    void setMode (PlayMode mode);
    /** One undo step: the kit's mode and every sound back to following it. */
    void setKitMode (PlayMode mode);
    /** One undo step: the sound's own mode (the kit's mode: follow it); an index outside the
        kit sets the kit's mode. */
    void setSoundMode (int zone, PlayMode mode);
    PlayMode kitMode() const;
    bool hasMelodicSound() const;
    /** The own mode for a sound about to join zones in mode; may switch the kit (see
        modes::forNewSound). The caller installs zones. */
    PlayMode modeForNewSound (PlayMode mode, std::vector<Zone>& zones, int exceptId);

    //==============================================================================
    // Moving the kit along the keys (see KitTranspose.h).
    int lowestKitKey() const;
    int findFreeKey (int key, const std::vector<Zone>* zones = nullptr) const;
    int nextFreeKey() const;
    /** One undo step when the kit moves; a refusal says why in the status line. */
    bool transposeKit (int semitones);
    bool moveKitTo (int key);

private:
    ServiceHost& host;
    const KitService& kitService;
    KitEditing& editing;
    WindowValues& windowValues;
};
} // namespace qv::sampler
