/*
 * Turns parameter gestures and explicit edits into undo steps, each a snapshot of the state before
 * the edit. The outermost begin stores that snapshot, further begins and ends only move the
 * nesting count, and the last end starts a timer that commits once the delay has passed. A commit
 * pushes the stored snapshot if the present state differs from it, and then empties the redo
 * stack. Undo and redo push the present state on the opposite stack before they apply the popped
 * one, under a flag that stops the resulting gestures from opening an edit.
 */
#include "framework/undo/History.h"

#include <cmath>

namespace qv::undo
{
bool Snapshot::differs (const Snapshot& other) const noexcept
{
    // Equal sizes are settled first because the loop indexes both lists with one counter.
    if (label != other.label || values.size() != other.values.size())
        return true;

    for (size_t i = 0; i < values.size(); ++i)
        if (std::abs (values[i] - other.values[i]) > History::changeTolerance)
            return true;

    return false;
}

History::History (const shell::ThreadIds* threads)
    : clock ([] { return juce::Time::getMillisecondCounterHiRes(); }), ids (threads)
{
    // Create the weak-reference master here, on the constructing thread, so that clear() may
    // take a reference from another thread without racing its lazy creation.
    juce::WeakReference<History> self (this);
}

History::~History()
{
    stopTimer();
    // Walks the processor's parameters, so an attached processor must still be alive when the
    // history goes.
    detach();
}

bool History::onMessageThread()
{
    // Asking must not create a message manager as a side effect; without one the answer is no and
    // edits are ignored.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

void History::detach()
{
    if (processor == nullptr)
        return;

    for (auto* p : processor->getParameters())
        p->removeListener (this);
}

void History::attach (juce::AudioProcessor* newProcessor, Hooks&& newHooks)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    stopTimer();
    // Must come before processor is replaced, or the old parameters would keep this listener.
    detach();
    hooks = std::move (newHooks);
    processor = newProcessor;

    if (processor != nullptr)
        for (auto* p : processor->getParameters())
            p->addListener (this);
}

void History::setClock (std::function<double()> nowMs)
{
    // An empty function selects the real clock, so clock can always be called.
    clock = nowMs ? std::move (nowMs) : [] { return juce::Time::getMillisecondCounterHiRes(); };
}

Snapshot History::takeSnapshot() const
{
    Snapshot s;
    if (processor != nullptr)
    {
        const auto& params = processor->getParameters();
        s.values.reserve ((size_t) params.size());
        for (auto* p : params)
            s.values.push_back (p->getValue());
    }
    if (hooks.label)
        s.label = hooks.label();
    return s;
}

void History::beginEdit()
{
    if (! onMessageThread() || applying || processor == nullptr)
        return;

    // An edit that has closed but still waits for its timer is also pending. Keeping its older
    // snapshot is what merges the two edits into one step.
    if (! pending)
    {
        before = takeSnapshot();
        pending = true;
    }
    ++nesting;
    stopTimer();
}

void History::beginEditOnMessageThread()
{
    if (onMessageThread())
        beginEdit();
}

void History::endEdit()
{
    if (! onMessageThread() || applying || processor == nullptr || ! pending)
        return;

    // With a gesture inside a scope the count goes from 2 to 1 here, and only the scope's own end
    // reaches the timer below.
    if (nesting >= 2)
    {
        --nesting;
        return;
    }

    nesting = 0;
    lastEndMs = clock();
    startTimer (commitDelayMs);
}

void History::timerCallback()
{
    stopTimer();
    if (nesting != 0 || ! pending)
        return;

    // The timer may fire a little early or, under a test clock, at any time: the delay counts
    // from the last end as the clock sees it.
    const double waited = clock() - lastEndMs;
    if (waited < commitDelayMs)
    {
        // After 100 ms this waits another 20. Rounding up turns a remainder of 0.4 ms into 1, so
        // the next look does not come too early.
        startTimer (juce::jmax (1, (int) std::ceil (commitDelayMs - waited)));
        return;
    }
    commit();
}

void History::commit()
{
    // An edit that is still open is committed when it closes; committing it now would leave its
    // nesting count without a pending edit to close.
    if (! onMessageThread() || ! pending || nesting != 0)
        return;

    stopTimer();
    pending = false;
    auto previous = std::move (before);
    before = {};

    // The pending state is already gone at this point, so an edit that changed nothing vanishes
    // and leaves the redo steps intact.
    if (! takeSnapshot().differs (previous))
        return;

    undoStack.push_back (std::move (previous));
    if ((int) undoStack.size() > maxSteps)
        undoStack.erase (undoStack.begin());

    redoStack.clear();
    sendChangeMessage();
}

void History::undo()
{
    if (! onMessageThread())
        return;

    if (pending && nesting == 0)
        commit();

    if (undoStack.empty())
        return;

    redoStack.push_back (takeSnapshot());
    auto target = std::move (undoStack.back());
    undoStack.pop_back();
    applySnapshot (target);
    sendChangeMessage();
}

void History::redo()
{
    if (! onMessageThread())
        return;

    // If this commit records a change it empties the redo stack, and the check below then ends the
    // call.
    if (pending && nesting == 0)
        commit();

    if (redoStack.empty())
        return;

    // Redo steps come only from undo, so the undo stack cannot outgrow its bound here.
    undoStack.push_back (takeSnapshot());
    auto target = std::move (redoStack.back());
    redoStack.pop_back();
    applySnapshot (target);
    sendChangeMessage();
}

void History::clear()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    // With no message manager there is no queue to post to, so the stacks are cleared at once.
    if (mm == nullptr || mm->isThisTheMessageThread())
    {
        clearNow();
        return;
    }

    // The history may be destroyed before the message is delivered; the weak reference then yields
    // null and nothing is touched.
    juce::WeakReference<History> self (this);
    juce::MessageManager::callAsync ([self]
    {
        if (auto* h = self.get())
            h->clearNow();
    });
}

void History::clearNow()
{
    stopTimer();
    undoStack.clear();
    redoStack.clear();
    before = {};
    pending = false;
    // With pending also false, the late end of a dropped gesture is ignored by endEdit.
    nesting = 0;
    sendChangeMessage();
}

void History::applySnapshot (const Snapshot& snapshot)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (processor == nullptr)
        return;

    applying = true;
    if (hooks.applying)
        hooks.applying (true);

    const auto& params = processor->getParameters();
    // A snapshot shorter than the parameter list leaves the remaining parameters alone, and
    // surplus values are ignored.
    const auto count = juce::jmin ((size_t) params.size(), snapshot.values.size());
    for (size_t i = 0; i < count; ++i)
    {
        auto* p = params[(int) i];
        const float v = snapshot.values[i];
        if (std::abs (p->getValue() - v) > applyTolerance)
        {
            // These gestures reach our own listener while applying is set and are ignored.
            p->beginChangeGesture();
            p->setValueNotifyingHost (v);
            p->endChangeGesture();
        }
    }

    // Runs while applying is still set, so parameter gestures made by the hook open no edit
    // either.
    if (hooks.restore)
        hooks.restore (snapshot.label);
    if (hooks.applying)
        hooks.applying (false);
    applying = false;
}

bool History::canUndo() const
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (! undoStack.empty())
        return true;
    return pending && before.differs (takeSnapshot());
}

bool History::canRedo() const
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    return ! redoStack.empty();
}

void History::parameterValueChanged (int, float) {}

void History::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (! onMessageThread())
        return;

    if (gestureIsStarting)
        beginEdit();
    else
        endEdit();
}

EditScope::EditScope (History* h) : history (h)
{
    if (history != nullptr)
        history->beginEditOnMessageThread();
}

EditScope::~EditScope()
{
    if (history != nullptr)
        history->endEdit();
}
} // namespace qv::undo
