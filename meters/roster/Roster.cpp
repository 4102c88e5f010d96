/*
 * Keeps the shared list of processors and passes changes on to the listeners. add and remove edit
 * the list under the lock, then call notify, which runs the listeners at once on the message
 * thread or posts a call from any other. callPending links the two sides: the posting thread sets
 * it and the posted call clears it.
 */
#include "meters/roster/Roster.h"

#include <algorithm>

namespace qv::views
{
Roster& Roster::get()
{
    static Roster roster;
    return roster;
}

Roster::Roster() : alive (std::make_shared<std::atomic<bool>> (true)) {}

Roster::~Roster()
{
    alive->store (false);
}

void Roster::add (LumetraProcessor* p)
{
    {
        const juce::ScopedLock sl (lock);
        processors.push_back (p);
    }
    notify();
}

void Roster::remove (LumetraProcessor* p)
{
    {
        const juce::ScopedLock sl (lock);
        processors.erase (std::remove (processors.begin(), processors.end(), p), processors.end());
    }
    notify();
}

std::vector<LumetraProcessor*> Roster::snapshot() const
{
    const juce::ScopedLock sl (lock);
    return processors;
}

bool Roster::contains (const LumetraProcessor* p) const
{
    const juce::ScopedLock sl (lock);
    return std::find (processors.begin(), processors.end(), p) != processors.end();
}

int Roster::size() const
{
    const juce::ScopedLock sl (lock);
    return (int) processors.size();
}

void Roster::addListener (Listener* l)
{
    const juce::ScopedLock sl (lock);
    listeners.add (l);
}

void Roster::removeListener (Listener* l)
{
    const juce::ScopedLock sl (lock);
    listeners.remove (l);
}

void Roster::notify()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    // Without a message manager no listener is told, though the list itself has already changed.
    if (mm == nullptr)
        return;
    if (mm->isThisTheMessageThread())
    {
        callListeners();
        return;
    }

    // One posted call at a time: the call reads the lists as they are when it runs, so every
    // change made before it runs is heard.
    if (callPending.exchange (true))
        return;
    std::weak_ptr<std::atomic<bool>> token = alive;
    const bool posted = juce::MessageManager::callAsync ([token]
    {
        // Checked ahead of Roster::get(), which must not be used once the roster is destroyed.
        const auto flag = token.lock();
        if (flag == nullptr || ! flag->load())
            return;
        auto& roster = Roster::get();
        // Cleared before the listeners run, so a change made meanwhile on another thread posts a
        // call of its own instead of being lost behind a flag still set.
        roster.callPending.store (false);
        roster.postedRuns.fetch_add (1);
        roster.callListeners();
    });
    // Without this reset a failed post would leave the flag set, and no later change could be
    // posted.
    if (! posted)
        callPending.store (false);
}

void Roster::callListeners()
{
    const juce::ScopedLock sl (lock);
    listeners.call ([] (Listener& l) { l.rosterChanged(); });
}
} // namespace qv::views
