#pragma once

// The sampler's kit as the processor keeps it: the zone list with its mailbox to the audio
// thread, the picked sound (KitSelection.h), the kit's name and baselines, the kit an install
// replaced, and the kit texts the undo labels name by number. The samples behind its sounds are
// KitSamples.h's.
//
// One writer: the processor hands a mutable kit to the editing road alone (KitEditing.h), and
// every service a const one; what a service changes of the kit it asks of the road.
//
// Threading contract:
// - Everything here but the mailbox's audio side belongs to the message thread: only it
//   changes the kit, under lock(), which is re-entrant and which the audio thread never takes,
//   and the window reads the kit there (painting included) without that lock. The host's state
//   and program calls made on other threads take lock() to read the kit (a save) or to leave
//   the kit they bring waiting for their owned step on the message thread (the processor's
//   pending kit); they never change what is here. What those calls do write under lock() (the
//   preset's name among it), the window's tick reads only while it can take lock() at once,
//   and otherwise at its next tick.
// - The audio thread sees the zone list only as a snapshot taken from the mailbox, and hands it
//   back through the retire queue the timer drains (ZoneList.h).
// - Given the processor's thread ids, a check of the message thread (ThreadIds.h: in every build
//   while a failure handler is set, as the tests set one) stands at the entry of
//   every member that changes the kit's name, baselines, previous kit or undo texts, and (through
//   the zone list and mailbox, ZoneList.h) of the list's edits, installs and publishes.

#include "framework/shell/ThreadIds.h"
#include "sampler/dsp/ZoneList.h"
#include "sampler/processor/KitSelection.h"

#include <juce_core/juce_core.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace qv::sampler
{
/** The kit texts the undo labels name by number, so a label never holds a kit itself; a label
    taken again of an unchanged kit (or baseline) names the same number. */
class KitVersions
{
public:
    int numberOfKit (const juce::String& text) { return numberOf (text, kitNumber); }
    int numberOfBase (const juce::String& text) { return numberOf (text, baseNumber); }
    const juce::String* find (int number) const;
    int currentKit() const noexcept { return kitNumber; }
    int currentBase() const noexcept { return baseNumber; }
    void setCurrentKit (int number) noexcept { kitNumber = number; }
    void setCurrentBase (int number) noexcept { baseNumber = number; }
    size_t size() const noexcept { return texts.size(); }
    /** Drops every text but the named ones and the current kit's and baseline's. */
    void keepOnly (std::set<int> named);

private:
    int numberOf (const juce::String& text, int& last);
    std::map<int, juce::String> texts;
    int next = 1, kitNumber = 0, baseNumber = 0;
};

class KitService
{
public:
    /** threads: the ids the message-thread members are checked against (null: none). */
    explicit KitService (const shell::ThreadIds* threads = nullptr) noexcept : ids (threads), picked (threads)
    {
        zoneList.checkThreads (threads);
        zoneMailbox.checkThreads (threads);
    }

    /** Guards the kit on the non-audio side; re-entrant. */
    juce::CriticalSection& lock() const noexcept { return kitLock; }

    ZoneList& list() noexcept { return zoneList; }
    const ZoneList& list() const noexcept { return zoneList; }
    /** The picked sound, kept within the list by every install (KitEditing). */
    KitSelection& selection() noexcept { return picked; }
    const KitSelection& selection() const noexcept { return picked; }
    ZoneMailbox& mailbox() noexcept { return zoneMailbox; }

    //==============================================================================
    // The kit's name and the baselines "edited" is judged against (plain values; the name
    // alone, with no baseline taken: KitEditing::setKitName takes both).
    const juce::String& name() const noexcept { return kitName; }
    void rename (const juce::String& newName)
    {
        QV_ASSERT_MESSAGE_THREAD (ids);
        kitName = newName;
    }
    const juce::String& base() const noexcept { return kitBase; }
    void setBase (const juce::String& text)
    {
        QV_ASSERT_MESSAGE_THREAD (ids);
        kitBase = text;
    }
    const juce::String& stepsBase() const noexcept { return stepsBaseline; }
    void setStepsBase (const juce::String& text)
    {
        QV_ASSERT_MESSAGE_THREAD (ids);
        stepsBaseline = text;
    }

    /** Set while a preset loads its kit: the kit's stored settings are not applied over it. */
    bool isLoadingForPreset() const noexcept { return forPreset; }
    void setLoadingForPreset (bool on) noexcept
    {
        QV_ASSERT_MESSAGE_THREAD (ids);
        forPreset = on;
    }

    //==============================================================================
    // The kit an install replaced while it was edited (empty name: none).
    struct Previous
    {
        std::vector<Zone> zones;
        juce::String name, base;
    };
    const juce::String& previousName() const noexcept { return previous.name; }
    void keepPrevious (Previous kit)
    {
        QV_ASSERT_MESSAGE_THREAD (ids);
        previous = std::move (kit);
    }
    /** The previous kit, and none from now on. */
    Previous takePrevious()
    {
        QV_ASSERT_MESSAGE_THREAD (ids);
        return std::exchange (previous, {});
    }

    KitVersions& versions() noexcept
    {
        QV_ASSERT_MESSAGE_THREAD (ids);
        return kitVersions;
    }

private:
    const shell::ThreadIds* ids;
    mutable juce::CriticalSection kitLock;
    juce::String kitName { "new kit" }, kitBase, stepsBaseline;
    bool forPreset = false;
    Previous previous;
    KitVersions kitVersions;
    KitSelection picked;
    ZoneList zoneList;
    ZoneMailbox zoneMailbox;
};
} // namespace qv::sampler
