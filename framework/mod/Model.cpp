/*
 * Turns changes of three macros and their switches into changes of the linked parameters, and
 * hands links and step lanes to the audio thread without a lock. Edits alter the lists under
 * editLock, then publish: links as a fresh table behind an atomic pointer, lanes as a copy through
 * laneBuffer. A change enters at parameterValueChanged, which picks the macro to re-apply;
 * applyMacro copies its links out of a LinkView and writes them through setParameter. Those writes
 * come back to parameterValueChanged on the same thread, where SetterMark ends the round. The
 * timer delivers deferred notifications, publishes lane edits left unpublished and frees retired
 * tables.
 */
#include "framework/mod/Model.h"

#include "framework/params/Parameters.h"

#include <cmath>

namespace qv::mod
{
namespace
{
// Deferred notifications and retired tables wait at most this long on the message thread.
constexpr int timerMs = 20;

// NaN passes through jlimit unchanged, so callers test for a finite value first.
float clampUnit (float v) noexcept
{
    return juce::jlimit (0.0f, 1.0f, v);
}
} // namespace

// Marks the calling thread as one the model is setting parameters on, so the changes it makes
// do not set off macro reactions on that thread (a loaded link may name a macro parameter).
// Other threads keep reacting: a host automating one macro while the editor turns another loses
// neither. A thread id per slot, claimed and released with atomics; nothing waits.
struct Model::SetterMark
{
    // Nested marks on one thread claim a slot apiece, so the thread stays marked until the
    // outermost one is gone.
    explicit SetterMark (Model& m) noexcept
    {
        auto& slots = m.setters;
        const auto me = juce::Thread::getCurrentThreadId();
        for (auto& s : slots)
        {
            // Reset on every pass: a failed exchange overwrites expected with the id it found in
            // the slot.
            juce::Thread::ThreadID expected = nullptr;
            if (s.compare_exchange_strong (expected, me, std::memory_order_acq_rel))
            {
                slot = &s;
                break;
            }
        }
    }

    ~SetterMark()
    {
        if (slot != nullptr)
            slot->store (nullptr, std::memory_order_release);
    }

    std::atomic<juce::Thread::ThreadID>* slot = nullptr;
    JUCE_DECLARE_NON_COPYABLE (SetterMark)
};

// files is built from pol, not from the argument, which has been moved from by then; this relies
// on pol being declared before files in the class.
Model::Model (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& t, Policy policy, const shell::ThreadIds* threads)
    : tree (t), pol (std::move (policy)), files (pol.macroFolder, pol.macroExtension), ids (threads),
      params (p.getParameters().begin(), p.getParameters().end())
{

    // Filled before the listeners are added, so the first change already has a true previous value
    // to exchange.
    const auto n = params.size();
    mirror = std::make_unique<std::atomic<float>[]> (n);
    for (size_t i = 0; i < n; ++i)
        mirror[i].store (params[i]->getValue());
    // Ticked by the model's own timer, so that what it tells runs under the setter mark.
    edits.attach (p, &t);

    // -1 stands for a parameter that does not exist; it matches no change, since
    // parameterValueChanged rejects negative indices.
    auto indexOf = [] (juce::RangedAudioParameter* rp) { return rp != nullptr ? rp->getParameterIndex() : -1; };
    for (size_t k = 0; k < 3; ++k)
    {
        macroParam[k] = findParameter (params::macroId ((int) k));
        macroIndex[k] = indexOf (macroParam[k]);
        jassert (macroParam[k] != nullptr);
        if (pol.macroOnIds[k].isNotEmpty())
        {
            macroOnParam[k] = findParameter (pol.macroOnIds[k]);
            macroOnIdx[k] = indexOf (macroOnParam[k]);
            jassert (macroOnParam[k] != nullptr);
        }
    }
    macrosOnParam = findParameter (pol.macrosOnId);
    macrosOnIdx = indexOf (macrosOnParam);
    jassert (macrosOnParam != nullptr);

    // A table, if an empty one, is in place from here on, so a LinkView never holds a null
    // pointer.
    liveTable = std::make_unique<LinkTable>();
    publishedLinks.store (liveTable.get());

    // This is the member array of playing steps, which hides the namespace constant of the same
    // name.
    for (auto& s : laneSteps)
        s.store (-1);
    initLanes (editLanes);
    publishLanesLocked();
    publishRoutesLocked();

    // Registered last: a callback may come at once on another thread, and it uses the mirror, the
    // indices and the link table.
    for (auto* ap : params)
        ap->addListener (this);
    startTimer (timerMs);
}

Model::~Model()
{
    stopTimer();
    for (auto* ap : params)
        ap->removeListener (this);
}

juce::RangedAudioParameter* Model::findParameter (const juce::String& id) const
{
    return id.isEmpty() ? nullptr : tree.getParameter (id);
}

// ---------------------------------------------------------------------------------------------
// Links

bool Model::canLink (const juce::String& id) const
{
    // Both tests are case-sensitive: the list must hold the exact id, the prefixes only its
    // beginning.
    if (findParameter (id) == nullptr || pol.unlinkableIds.contains (id, false))
        return false;
    for (const auto& prefix : pol.unlinkablePrefixes)
        if (id.startsWith (prefix))
            return false;
    return true;
}

// True means a link was added. False covers a removal as well as a refusal, so a caller that must
// tell them apart asks hasLink.
bool Model::toggleMacroLink (int macro, const juce::String& paramId)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (macro < 0 || macro >= 3 || ! canLink (paramId))
        return false;

    const juce::ScopedLock sl (editLock);
    auto same = [&] (const MacroLink& l) { return l.macro == macro && l.param == paramId; };
    if (auto it = std::find_if (macroLinks.begin(), macroLinks.end(), same); it != macroLinks.end())
    {
        macroLinks.erase (it);
        publishLinksLocked();
        return false;
    }

    if (pol.oneMacroPerParameter)
    {
        // Moving a link frees its place, so a full list still takes it.
        auto other = std::find_if (macroLinks.begin(), macroLinks.end(),
                                   [&] (const MacroLink& l) { return l.param == paramId; });
        if (other != macroLinks.end())
            macroLinks.erase (other);
    }

    if ((int) macroLinks.size() >= maxLinks)
        return false;

    // The link starts where the parameter stands and ends half the range away, on the side with
    // room: 0.3 gives 0.3 to 0.8, and 0.7 gives 0.7 to 0.2. Nothing is applied here, so the
    // parameter does not move yet.
    const float v = findParameter (paramId)->getValue();
    const float to = v < 0.5f ? juce::jmin (v + 0.5f, 1.0f) : juce::jmax (v - 0.5f, 0.0f);
    macroLinks.push_back ({ macro, paramId, v, to });
    publishLinksLocked();
    return true;
}

void Model::setLinkTo (int macro, const juce::String& paramId, float to)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (! std::isfinite (to))
        return;
    {
        const juce::ScopedLock sl (editLock);
        for (auto& l : macroLinks)
            if (l.macro == macro && l.param == paramId)
                l.to = clampUnit (to);
        publishLinksLocked();
    }
    // Runs after the lock's scope, because on the message thread setParameter calls listeners
    // directly, and they should not run while other threads wait for editLock. The table must
    // already be published, since applyMacro reads links from there.
    applyMacro (macro, -1);
}

bool Model::hasLink (int macro, const juce::String& paramId) const
{
    const juce::ScopedLock sl (editLock);
    return std::any_of (macroLinks.begin(), macroLinks.end(),
                        [&] (const MacroLink& l) { return l.macro == macro && l.param == paramId; });
}

std::vector<MacroLink> Model::copyMacroLinks() const
{
    const juce::ScopedLock sl (editLock);
    return macroLinks;
}

void Model::clearMacros()
{
    const juce::ScopedLock sl (editLock);
    // The version rises before the names are cleared, but macroName waits for editLock, so an
    // editor that polls in between still gets the cleared names.
    macroLinks.clear();
    publishLinksLocked();
    for (auto& n : names)
        n.clear();
    // An empty tree puts the default on all three lanes and publishes them.
    readLanesLocked ({});
}

void Model::clearLinksAndNames()
{
    const juce::ScopedLock sl (editLock);
    for (auto& n : names)
        n.clear();
    macroLinks.clear();
    publishLinksLocked(); // tells the editor of the names too
}

juce::String Model::macroName (int index) const
{
    if (index < 0 || index >= 3)
        return {};
    const juce::ScopedLock sl (editLock);
    const auto& n = names[(size_t) index];
    return n.isNotEmpty() ? n : "macro " + juce::String (index + 1);
}

void Model::setMacroName (int index, const juce::String& name)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (index < 0 || index >= 3)
        return;
    // For index 1, "Macro 2" is stored as an empty name and macroName answers "macro 2"; for index
    // 0 the same text is kept as a real name.
    auto n = name.trim().substring (0, 16);
    if (n.equalsIgnoreCase ("macro " + juce::String (index + 1)))
        n.clear();
    {
        const juce::ScopedLock sl (editLock);
        names[(size_t) index] = n;
    }
    // Raised after the name is stored, so whoever sees the new version also reads the new name.
    linkChanges.fetch_add (1, std::memory_order_acq_rel);
}

// The caller holds editLock. A link whose parameter the tree does not know is left out of the
// table but stays in macroLinks.
void Model::publishLinksLocked()
{
    auto table = std::make_unique<LinkTable>();
    for (const auto& l : macroLinks)
    {
        if (table->count >= maxLinks)
            break;
        if (auto* p = findParameter (l.param))
            table->slots[(size_t) table->count++] = { l.macro, p, l.from, l.to };
    }

    // The swap comes before the old table is retired, and the old table is kept rather than
    // deleted, since a reader may have loaded its pointer a moment ago.
    publishedLinks.store (table.get(), std::memory_order_seq_cst);
    retired.push_back (std::move (liveTable));
    liveTable = std::move (table);
    linkChanges.fetch_add (1, std::memory_order_acq_rel);
    freeRetiredLocked();
}

// Sequential consistency matters on both sides: the writer stores the pointer, then reads the
// count, while a reader raises the count, then loads the pointer. With weaker ordering the writer
// could see zero while a reader still gets the old table. Called off the message thread, this
// frees nothing and the tables wait for the timer.
void Model::freeRetiredLocked()
{
    // A reader counts itself in before it loads the pointer; seeing no reader after the swap
    // means none can still hold a retired table.
    if (! retired.empty() && edits.isMessageThread()
        && linkReaders.load (std::memory_order_seq_cst) == 0)
        retired.clear();
}

int Model::retiredTableCount() const
{
    const juce::ScopedLock sl (editLock);
    return (int) retired.size();
}

Model::LinkView::LinkView (const Model& m) noexcept : model (m)
{
    model.linkReaders.fetch_add (1, std::memory_order_seq_cst);
    tablePtr = model.publishedLinks.load (std::memory_order_seq_cst);
}

Model::LinkView::~LinkView()
{
    model.linkReaders.fetch_sub (1, std::memory_order_seq_cst);
}

// ---------------------------------------------------------------------------------------------
// Parameter plumbing

void Model::applyMacro (int macro, int mode, int ownMode) noexcept
{
    if (macro < 0 || macro >= 3)
        return;

    // Copied to the stack so that the view closes before parameters are set: listeners may then
    // edit links, and a view still open would keep retired tables from being freed. The array is
    // as large as the table, so it cannot overflow.
    std::array<LinkSlot, maxLinks> local;
    int count = 0;
    {
        const LinkView view (*this);
        const auto& t = view.table();
        for (int i = 0; i < t.count; ++i)
            if (t.slots[(size_t) i].macro == macro)
                local[(size_t) count++] = t.slots[(size_t) i];
    }
    if (count == 0)
        return;

    // A caller reacting to a switch passes its new state as mode or ownMode; negative means read
    // the parameter now. A switch that does not exist counts as on.
    const bool globalOn = mode == 1 || (mode < 0 && (macrosOnParam == nullptr || macrosOnParam->getValue() > 0.5f));
    auto* own = macroOnParam[(size_t) macro];
    const bool ownOn = own == nullptr || ownMode == 1 || (ownMode < 0 && own->getValue() > 0.5f);
    auto* m = macroParam[(size_t) macro];
    // With a switch off, x is 0 and the links go to their `from` values.
    const float x = (globalOn && ownOn && m != nullptr) ? m->getValue() : 0.0f;

    for (int i = 0; i < count; ++i)
    {
        const auto& s = local[(size_t) i];
        // From 0.3 to 0.8 with the macro at 0.5 gives 0.55. A `to` below `from` makes the
        // parameter fall as the macro rises.
        setParameter (s.parameter, s.from + (s.to - s.from) * x);
    }
}

void Model::setParameter (juce::RangedAudioParameter* p, float value) noexcept
{
    if (p == nullptr || ! std::isfinite (value))
        return;
    value = clampUnit (value);

    // Must outlive the notification below, which reaches this model's own parameterValueChanged.
    const SetterMark mark (*this);
    if (edits.isMessageThread())
    {
        p->setValue (value);
        p->sendValueChangedMessageToListeners (value);
        return;
    }

    // Off the message thread (a host automating a macro on the audio thread): the sound follows
    // now, the listeners hear of it from the timer.
    const int i = p->getParameterIndex();
    // The listener call that normally updates the mirror comes only with a later flush, so it is
    // updated here. The value is read back because a parameter may snap it to a legal step.
    if (edits.set (i, value))
        mirror[(size_t) i].store (p->getValue(), std::memory_order_relaxed);
}

void Model::setParamFromAnyThread (int index, float value) noexcept
{
    // A parameter that is not a RangedAudioParameter casts to null, which setParameter ignores.
    if (index >= 0 && index < (int) params.size())
        setParameter (dynamic_cast<juce::RangedAudioParameter*> (params[(size_t) index]), value);
}

void Model::mirrorParamValues() noexcept
{
    for (size_t i = 0; i < params.size(); ++i)
        mirror[i].store (params[i]->getValue(), std::memory_order_relaxed);
}

float Model::mirroredValue (int index) const noexcept
{
    return index >= 0 && index < (int) params.size() ? mirror[(size_t) index].load (std::memory_order_relaxed) : 0.0f;
}

bool Model::settingOnThisThread() const noexcept
{
    const auto me = juce::Thread::getCurrentThreadId();
    for (const auto& s : setters)
        if (s.load (std::memory_order_acquire) == me)
            return true;
    return false;
}

void Model::parameterValueChanged (int index, float value)
{
    if (index < 0 || index >= (int) params.size())
        return;

    // Exchanged before the early returns, so the mirror also follows changes made during a load or
    // by the model itself.
    const float previous = mirror[(size_t) index].exchange (value, std::memory_order_acq_rel);
    if (loadingDepth.load (std::memory_order_acquire) > 0 || settingOnThisThread())
        return;
    // The product's hook comes first; when it returns true, the macro reactions below are skipped.
    if (pol.onParameterChange && pol.onParameterChange (index, value, previous))
        return;

    for (int k = 0; k < 3; ++k)
        if (index == macroIndex[(size_t) k])
        {
            applyMacro (k, -1);
            return;
        }

    if (index == macrosOnIdx)
    {
        // The main switch concerns all three macros: on puts their links where the macro values
        // say, off puts them at `from`. Exactly 0.5 counts as off.
        for (int k = 0; k < 3; ++k)
            applyMacro (k, value > 0.5f ? 1 : 0);
        return;
    }

    for (int k = 0; k < 3; ++k)
        if (index == macroOnIdx[(size_t) k])
        {
            applyMacro (k, -1, value > 0.5f ? 1 : 0);
            return;
        }
}

void Model::handleAsyncUpdate()
{
    // The listeners hear values the model already acted on; they must not set it off again.
    const SetterMark mark (*this);
    edits.flush();
}

void Model::timerCallback()
{
    // Done before trying the lock, so notifications go out even while another thread is editing.
    handleAsyncUpdate();

    // Never waits: if an edit holds the lock, the lanes and retired tables are left to the next
    // tick. Holding it keeps a lane that a loader has half rewritten from being published.
    const juce::ScopedTryLock sl (editLock);
    if (! sl.isLocked())
        return;

    LaneSet now;
    for (size_t k = 0; k < now.size(); ++k)
        now[k] = editLanes[k].snapshot();
    // Catches editor stores that no publishLanes followed; the comparison avoids a publish on
    // every tick.
    if (now != lastPublishedLanes)
    {
        lastPublishedLanes = now;
        laneBuffer.publish (now);
    }
    freeRetiredLocked();
}

// ---------------------------------------------------------------------------------------------
// Lanes

void Model::publishLanes()
{
    const juce::ScopedLock sl (editLock);
    publishLanesLocked();
}

void Model::publishLanesLocked()
{
    // Recording what is published keeps the next timer tick from publishing the same lanes again.
    for (size_t k = 0; k < lastPublishedLanes.size(); ++k)
        lastPublishedLanes[k] = editLanes[k].snapshot();
    laneBuffer.publish (lastPublishedLanes);
}

void Model::splitStep (int lane, int step, int parts)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (lane < 0 || lane >= 3)
        return;
    const juce::ScopedLock sl (editLock);
    editLanes[(size_t) lane].splitStep (step, parts);
    publishLanesLocked();
}

void Model::readLanes (const juce::ValueTree& macros)
{
    const juce::ScopedLock sl (editLock);
    readLanesLocked (macros);
}

void Model::readLanesLocked (const juce::ValueTree& macros)
{
    // One publish after all three are assigned, so the audio thread never gets a mix of old and
    // new lanes.
    for (int k = 0; k < 3; ++k)
        editLanes[(size_t) k].assign (laneFromTree (macros, k));
    publishLanesLocked();
}

int Model::laneStep (int k) const noexcept
{
    return k >= 0 && k < 3 ? laneSteps[(size_t) k].load (std::memory_order_relaxed) : -1;
}

bool Model::runLanes (double beats, ModOffsets& offsets) noexcept
{
    // Kept for the return value: the first call without offsets after one with them still returns
    // true, so the caller learns that the earlier offsets are gone.
    const int before = previousOffsets;
    offsets.clear();
    if (! std::isfinite (beats))
        beats = 0.0;

    laneBuffer.readChanged (audioLanes, audioLanesMark); // on a clash the previous copy stays

    const bool macrosOn = macrosOnParam == nullptr || macrosOnParam->getValue() > 0.5f;
    const int limit = juce::jlimit (0, ModOffsets::capacity, pol.laneOffsetLimit);

    // Looked at first so that a block with no running lane does not open a LinkView.
    bool anyRunning = false;
    for (size_t k = 0; k < 3; ++k)
    {
        const bool ownOn = macroOnParam[k] == nullptr || macroOnParam[k]->getValue() > 0.5f;
        anyRunning = anyRunning || (macrosOn && ownOn && audioLanes[k].on);
    }

    if (anyRunning)
    {
        const LinkView view (*this);
        const auto& t = view.table();
        for (size_t k = 0; k < 3; ++k)
        {
            // A macro switched off on its own sits at its links' `from` values: its lane must
            // not move them from there.
            const bool ownOn = macroOnParam[k] == nullptr || macroOnParam[k]->getValue() > 0.5f;
            if (! (macrosOn && ownOn && audioLanes[k].on))
            {
                laneSteps[k].store (-1, std::memory_order_relaxed);
                continue;
            }

            int step = 0;
            const float a = laneValueAt (audioLanes[k], beats, &step);
            laneSteps[k].store (step, std::memory_order_relaxed);
            const float m = macroParam[k] != nullptr ? macroParam[k]->getValue() : 0.0f;

            // The limit is shared by the three lanes in order: once it is reached, later links get
            // no offset in this block, though the playing steps are still reported.
            for (int i = 0; i < t.count && offsets.size() < limit; ++i)
            {
                const auto& s = t.slots[(size_t) i];
                // The parameter already holds the macro's share, so the offset is only the
                // difference the lane makes. From 0.2 to 0.8 with the macro at 0.5 it stands at
                // 0.5: a lane value of 0 adds 0.6 * (0 - 0.5) = -0.3, back to 0.2, and a lane
                // value of 1 adds nothing.
                if (s.macro == (int) k)
                    offsets.add (s.parameter, (s.to - s.from) * (m * a - m));
            }
        }
    }
    else
    {
        for (auto& s : laneSteps)
            s.store (-1, std::memory_order_relaxed);
    }

    previousOffsets = offsets.size();
    return offsets.size() > 0 || before > 0;
}
} // namespace qv::mod
