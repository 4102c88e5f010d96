#pragma once

// The modulation model a product's processor holds: three macros with their links, names and
// step lanes, macro sets (state, files, built-in moves) and LFO routes, configured by the
// product's Policy.
//
// Threading contract
// - Edits (links, names, lanes, sets, routes, state in and out, files) run on the message thread;
//   a host that restores state on another thread is safe too: every edit holds `editLock`, which
//   only non-audio threads ever take. The state in, the clears and the routes from text also run
//   where a host restores a state or selects a program (any thread); the edits only a window or
//   a preset makes (links, names, lane steps, sets, moves, macro files, single routes) check the
//   message thread at their entry against the thread ids the model is given (ThreadIds.h).
// - Macro links reach readers as an immutable LinkTable behind an atomic pointer. A reader (the
//   audio thread's block, or applyMacro on whatever thread the host automates a macro from)
//   counts itself in `linkReaders`, loads the pointer, reads, and counts itself out: no lock, no
//   wait. An edit builds a new table, swaps the pointer and retires the old table; retired tables
//   are freed on the message thread (the model's timer, or the next edit there) once the reader
//   count has been seen at zero after the swap.
// - Lanes and routes reach the audio thread through DoubleBuffers (copy of the active half between
//   two reads of a version counter); a copy that overlapped a publish is dropped and the audio
//   thread keeps the copy it had. The editor's direct atomic stores into lanes() are published by
//   publishLanes(), or within one timer tick when it forgets.
// - Parameter changes: parameterValueChanged runs on any thread, the audio thread included when a
//   host automates a macro there. Values the model sets off the message thread go through
//   params::DeferredEdits: the parameter and the tree's raw value are set at once, lock-free, and
//   their listeners told later on the message thread, inside a change gesture (the model's timer
//   flushes them; the audio thread never posts a message, since posting takes the message
//   queue's lock). Which thread is the message thread is the edits' own lock-free answer: JUCE's
//   MessageManager question takes a mutex.
// - The audio thread calls runLanes once per block, from one thread only (it keeps its lane copy
//   and last offset count); copyRoutes and copyLanes fill the caller's own table, from any thread.

#include "framework/mod/DoubleBuffer.h"
#include "framework/mod/Lanes.h"
#include "framework/mod/MacroFiles.h"
#include "framework/mod/Policy.h"
#include "framework/params/DeferredEdits.h"
#include "framework/params/ParamIndex.h"
#include "framework/shell/ThreadIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace qv::mod
{
constexpr int maxLinks = 64;
constexpr int maxRoutes = 32;

/** One macro link as the message thread keeps it; from and to are normalised values. */
struct MacroLink
{
    int macro = 0;
    juce::String param;
    float from = 0.0f;
    float to = 0.0f;
};

/** One entry of the published link table. */
struct LinkSlot
{
    int macro = 0;
    juce::RangedAudioParameter* parameter = nullptr;
    float from = 0.0f;
    float to = 0.0f;
};

struct LinkTable
{
    std::array<LinkSlot, maxLinks> slots {};
    int count = 0;
};

/** One LFO route as the message thread keeps it. */
struct LfoRoute
{
    int lfo = 0;
    juce::String target; // a target name, or a per-sound name, "@" and the sound's id
    float depth = 0.0f;
};

/** One entry of the published route table. */
struct RouteSlot
{
    int source = 0;
    juce::RangedAudioParameter* parameter = nullptr; // none for per-sound targets
    int code = -1;
    int zone = 0; // the id after "@"; 0 matches every sound
    float depth = 0.0f;
};

struct RouteTable
{
    std::array<RouteSlot, maxRoutes> slots {};
    int count = 0;
};

class Model : private juce::AudioProcessorParameter::Listener,
              private juce::Timer
{
public:
    /** Construct after the value tree holds every parameter; destroy on the message thread,
        before the tree. The processor's parameters macro1..macro3 (params::macroId) and the policy's
        switches must exist. */
    Model (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree, Policy policy,
           const shell::ThreadIds* threads = nullptr);
    ~Model() override;

    const Policy& policy() const noexcept { return pol; }

    // ---- macro links (message thread)
    /** Adds a link of the macro to the parameter, or removes it when it exists. */
    bool toggleMacroLink (int macro, const juce::String& paramId);
    /** Sets `to` (clamped to 0..1) on every link of this macro and id, then re-applies it. */
    void setLinkTo (int macro, const juce::String& paramId, float to);
    bool hasLink (int macro, const juce::String& paramId) const;
    std::vector<MacroLink> copyMacroLinks() const;
    /** Every link, name and lane gone (lanes back to their defaults); values untouched. */
    void clearMacros();
    /** Every link and name gone; the lanes and the values stay as they are. */
    void clearLinksAndNames();
    /** The name, or "macro " and index + 1 when unnamed; empty outside 0..2. */
    juce::String macroName (int index) const;
    /** Trimmed and cut to 16 characters; empty or the default name stores an empty name. */
    void setMacroName (int index, const juce::String& name);
    /** Raised by every change of the links or names; the editor polls it. */
    int linksVersion() const noexcept { return linkChanges.load (std::memory_order_acquire); }

    // ---- parameter plumbing (any thread)
    /** Sets every parameter linked to the macro: mode 1 by the macro's value, a negative mode by
        it only while the macros are on, any other mode to `from`. ownMode does the same for the
        macro's own switch when the policy gives one (negative: read it). */
    void applyMacro (int macro, int mode, int ownMode = -1) noexcept;
    /** Sets one parameter through the model's setting path (listeners told at once on the message
        thread, later from any other). */
    void setParamFromAnyThread (int index, float value) noexcept;
    void mirrorParamValues() noexcept;
    float mirroredValue (int index) const noexcept;

    /** Raised around a batch of parameter changes (state restore, preset load): macro changes
        then only update the mirror. Nests. */
    void beginLoad() noexcept { loadingDepth.fetch_add (1, std::memory_order_acq_rel); }
    void endLoad() noexcept { loadingDepth.fetch_sub (1, std::memory_order_acq_rel); }
    bool isLoading() const noexcept { return loadingDepth.load (std::memory_order_acquire) > 0; }

    struct LoadScope
    {
        explicit LoadScope (Model& m) : model (m) { model.beginLoad(); }
        ~LoadScope() { model.endLoad(); }
        Model& model;
        JUCE_DECLARE_NON_COPYABLE (LoadScope)
    };

    int macroParamIndex (int k) const noexcept { return k >= 0 && k < 3 ? macroIndex[(size_t) k] : -1; }
    int macrosOnIndex() const noexcept { return macrosOnIdx; }

    // ---- lanes (message thread)
    /** The editing surface: the editor stores into these atomics, then calls publishLanes. */
    Lanes& lanes() noexcept { return editLanes; }
    void publishLanes();
    void splitStep (int lane, int step, int parts);
    /** Reads the three lanes from a MACROS tree's LANE children (defaults for what is missing). */
    void readLanes (const juce::ValueTree& macros);
    /** The step lane k plays, -1 while it does not run (written by runLanes). */
    int laneStep (int k) const noexcept;

    // ---- state (message thread)
    void readMacros (const juce::ValueTree& state);
    void writeMacros (juce::ValueTree& parent) const;

    // ---- macro sets and built-in moves (message thread)
    /** Puts a MACROSET tree on the three macros, each link starting from its parameter's value
        now; false (and nothing changed) for a tree that is not a MACROSET. */
    bool applyMacroSet (const juce::ValueTree& set);
    /** The current macros as a MACROSET tree, with the macro values. */
    juce::ValueTree makeMacroSet() const;
    bool loadMacroFile (const juce::String& name);
    bool saveMacroFile (const juce::String& name);
    juce::File macroFolder() const { return files.folder(); }
    juce::StringArray listMacroFolders() const { return files.listFolders(); }
    juce::StringArray listMacroFiles() const { return files.listFiles(); }
    const MacroFiles& macroFiles() const noexcept { return files; }

    int moveCount() const noexcept;
    juce::String moveName (int index) const;
    juce::ValueTree buildMoveSet (int index) const;
    bool applyMove (int index);

    // ---- LFO routes (message thread)
    bool addLfoRoute (int lfo, const juce::String& target, float depth);
    void removeLfoRoute (int lfo, const juce::String& target);
    void setLfoDepth (int lfo, const juce::String& target, float depth);
    std::vector<LfoRoute> copyLfoRoutes() const;
    /** The LFO of the first route to target, or -1: what a panel asks on every tick, without
        copying the routes. */
    int lfoRoutedTo (const juce::String& target) const;
    bool isRouteTarget (const juce::String& target) const;
    int routeTargetCode (const juce::String& target) const;
    void publishLfoRoutes();
    void readLfoRoutes (const juce::ValueTree& state);
    void writeLfoRoutes (juce::ValueTree& parent) const;
    void lfoRoutesFromText (const juce::String& text);
    juce::String lfoRoutesToText() const;
    /** Raised after every route publish; the editor polls it. */
    int modChangeCount() const noexcept { return routeChanges.load (std::memory_order_acquire); }

    // ---- audio thread, once per block
    /** Clears `offsets`, then adds each running lane's offsets to its macro's links; true when
        offsets were added now or in the previous call. A non-finite position counts as 0. */
    bool runLanes (double beats, ModOffsets& offsets) noexcept;
    /** Copies the published routes into the caller's table; false leaves it as it was. */
    bool copyRoutes (RouteTable& into) const noexcept { return routeBuffer.read (into); }
    /** Copies the published lanes, for a product that steps them itself; false leaves `into`
        as it was. */
    bool copyLanes (LaneSet& into) const noexcept { return laneBuffer.read (into); }
    /** As the two above, for a caller that keeps its table between blocks: copied only after a
        publish (see DoubleBuffer::readChanged). */
    bool copyRoutes (RouteTable& into, DoubleBuffer<RouteTable>::ReadMark& mark) const noexcept { return routeBuffer.readChanged (into, mark); }
    bool copyLanes (LaneSet& into, DoubleBuffer<LaneSet>::ReadMark& mark) const noexcept { return laneBuffer.readChanged (into, mark); }

    /** A reader's hold on the published link table; free of locks, for any thread. */
    class LinkView
    {
    public:
        explicit LinkView (const Model& m) noexcept;
        ~LinkView();
        const LinkTable& table() const noexcept { return *tablePtr; }

    private:
        const Model& model;
        const LinkTable* tablePtr;
        JUCE_DECLARE_NON_COPYABLE (LinkView)
    };
    LinkView links() const noexcept { return LinkView (*this); }

    /** Message thread: tells the listeners of every value set off the message thread. The
        model's timer calls it; callers may too. */
    void handleAsyncUpdate();

    /** Link tables swapped out and not yet freed (for tests). */
    int retiredTableCount() const;

private:
    void parameterValueChanged (int index, float value) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    juce::RangedAudioParameter* findParameter (const juce::String& id) const;
    bool canLink (const juce::String& id) const;
    void setParameter (juce::RangedAudioParameter* p, float value) noexcept;
    bool settingOnThisThread() const noexcept;
    void publishLinksLocked();
    void publishLanesLocked();
    void publishRoutesLocked();
    void readLanesLocked (const juce::ValueTree& macros);
    void freeRetiredLocked();
    bool routeFromFields (const juce::String& lfo, const juce::String& target, const juce::String& depth);

    struct SetterMark;

    juce::AudioProcessorValueTreeState& tree;
    const Policy pol;
    const MacroFiles files;
    const shell::ThreadIds* ids; // null: the message-thread edits are not checked

    std::vector<juce::AudioProcessorParameter*> params;
    std::unique_ptr<std::atomic<float>[]> mirror;
    params::DeferredEdits edits;
    std::atomic<int> loadingDepth { 0 };
    std::array<std::atomic<juce::Thread::ThreadID>, 8> setters {};

    std::array<int, 3> macroIndex { -1, -1, -1 };
    int macrosOnIdx = -1;
    std::array<int, 3> macroOnIdx { -1, -1, -1 };
    std::array<juce::RangedAudioParameter*, 3> macroParam {};
    juce::RangedAudioParameter* macrosOnParam = nullptr;
    std::array<juce::RangedAudioParameter*, 3> macroOnParam {};

    mutable juce::CriticalSection editLock;
    std::array<juce::String, 3> names;
    std::vector<MacroLink> macroLinks;
    std::unique_ptr<LinkTable> liveTable;
    std::vector<std::unique_ptr<LinkTable>> retired;
    std::atomic<const LinkTable*> publishedLinks { nullptr };
    mutable std::atomic<int> linkReaders { 0 };
    std::atomic<int> linkChanges { 0 };

    Lanes editLanes;
    LaneSet lastPublishedLanes;
    DoubleBuffer<LaneSet> laneBuffer;
    LaneSet audioLanes;
    DoubleBuffer<LaneSet>::ReadMark audioLanesMark;
    std::array<std::atomic<int>, 3> laneSteps;
    int previousOffsets = 0;

    std::vector<LfoRoute> routes;
    DoubleBuffer<RouteTable> routeBuffer;
    std::atomic<int> routeChanges { 0 };

    JUCE_DECLARE_NON_COPYABLE (Model)
};
} // namespace qv::mod
