#pragma once

// The kit's picked sound: the one the sound page, the wave view and the kit edits work on. Views
// listen to it instead of looking at it every tick, so each is told once when the pick moves and
// never for a pick set to the sound it already was.
//
// Threading contract:
// - Message thread only: pick, keepWithin and the listeners' add and remove, which check it at
//   their entry (ThreadIds.h: in every build while a failure handler is set, as the tests set
//   one), and the listeners are told there, inside the call that moved the pick.
// - picked() is a plain read: the host's state calls read it off the message thread under the
//   kit's lock (KitService.h), which every change of the pick is made under too.
// - The audio thread never reads the pick: its snapshot of the zones carries none (ZoneList.h).

#include "framework/shell/ThreadIds.h"

#include <juce_core/juce_core.h>

namespace qv::sampler
{
class KitSelection
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** The picked sound changed; picked() says which it is now. */
        virtual void pickChanged (int picked) = 0;
    };

    /** threads: the ids the message-thread members are checked against (null: none). */
    explicit KitSelection (const shell::ThreadIds* threads = nullptr) noexcept : ids (threads) {}

    /** The picked sound's index in the zone list; an index outside it (-1 among them) picks
        nothing. */
    int picked() const noexcept { return index; }

    /** Picks the sound at index as given, so an index outside the kit picks nothing; the
        listeners are told when it differs from the pick before. */
    void pick (int newIndex);

    /** After the kit was replaced by one of size sounds: the pick moved into it (0 for none). */
    void keepWithin (int size);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

private:
    const shell::ThreadIds* ids;
    int index = 0;
    juce::ListenerList<Listener> listeners;
};
} // namespace qv::sampler
