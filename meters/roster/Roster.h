#pragma once

// views::Roster: every meters instance in this host process, in the order they were created, and
// the open panels that want to hear when one comes or goes.
//
// Threading contract:
// - One recursive critical section, `lock`, guards both lists. Processors add and remove
//   themselves on whatever thread the host builds and destroys them; panels add and remove their
//   listener on the message thread, taking `lock` themselves around it.
// - Listeners are called only on the message thread, always with `lock` held, so a listener may
//   take a snapshot inside rosterChanged.
// - A change made on the message thread calls the listeners at once. A change made on any other
//   thread never waits for the message thread (waiting for it from a host's worker thread can
//   deadlock the host): it posts one call to the message thread instead, guarded by an alive
//   token so that it does nothing once the roster is gone, and coalesced so that a burst of
//   changes is heard once.
// - Another instance's processor may be destroyed on another thread at any moment. Readers on the
//   message thread therefore use another instance only while holding `lock` and only after
//   contains() said it is still listed; `remove` takes `lock` first thing in the processor's
//   destructor, so a listed processor stays whole while `lock` is held.

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <vector>

namespace qv::meters
{
class LumetraProcessor;
}

namespace qv::views
{
using meters::LumetraProcessor;

class Roster
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void rosterChanged() = 0;
    };

    /** The one roster of this library, made on first use. */
    static Roster& get();

    void add (LumetraProcessor* p);
    /** Erases every occurrence (none is fine); notifies either way. */
    void remove (LumetraProcessor* p);

    /** A copy of the list in registration order. Only valid to dereference while `lock` is held
        (see the contract above). */
    std::vector<LumetraProcessor*> snapshot() const;
    bool contains (const LumetraProcessor* p) const;
    int size() const;

    /** Adding an existing listener keeps one entry. The roster takes `lock` itself here. */
    void addListener (Listener* l);
    void removeListener (Listener* l);

    /** Tells the listeners now on the message thread, or posts it from any other thread. */
    void notify();

    /** How many posted calls have run (tests). */
    int postedCallsRun() const noexcept { return postedRuns.load(); }

    juce::CriticalSection lock;

    ~Roster();

private:
    Roster();
    void callListeners();

    std::vector<LumetraProcessor*> processors;
    juce::ListenerList<Listener> listeners;
    std::shared_ptr<std::atomic<bool>> alive;
    std::atomic<bool> callPending { false };
    std::atomic<int> postedRuns { 0 };

    JUCE_DECLARE_NON_COPYABLE (Roster)
};
} // namespace qv::views
