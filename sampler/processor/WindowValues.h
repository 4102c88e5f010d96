#pragma once

// The window's values the sampler keeps between its windows and in the host's state: whether
// the keys are open and all controls shown, the key the kit edits place on, the next free key a
// new sound goes on, the key under the mouse and the sound the panel may offer to chop. They are
// plain values of their own so that the services that place sounds take them without the kit
// state; the kit state saves and restores them (KitState.cpp) by reference to the processor's one.
//
// Threading contract: the message thread's; a host's save reads them under the kit's lock
// (KitService.h), which every writer outside the window holds.

#include <cstdint>

namespace qv::sampler
{
class WindowValues
{
public:
    bool keysOpen() const noexcept { return keysShown; }
    void setKeysOpen (bool open) noexcept { keysShown = open; }
    bool allControls() const noexcept { return allControlsShown; }
    void setAllControls (bool on) noexcept { allControlsShown = on; }
    /** The key the kit edits place on and the next free key a new sound goes on. */
    int lastKey() const noexcept { return keptLastKey; }
    void setLastKey (int key) noexcept { keptLastKey = key; }
    int nextSoundKey() const noexcept { return keptNextSoundKey; }
    void setNextSoundKey (int key) noexcept { keptNextSoundKey = key; }
    /** The key under the mouse on the key strip (-1 none); the wave view shows its sounds. */
    int hoveredKey() const noexcept { return keptHoveredKey; }
    void setHoveredKey (int key) noexcept { keptHoveredKey = key; }
    /** A sound the panel may offer to chop once its sample is in (0: none). */
    int32_t chopQuestionId() const noexcept { return chopOffer; }
    void setChopQuestionId (int32_t id) noexcept { chopOffer = id; }

private:
    bool keysShown = false, allControlsShown = false;
    int keptLastKey = 60, keptNextSoundKey = 36, keptHoveredKey = -1;
    int32_t chopOffer = 0;
};
} // namespace qv::sampler
