#include "framework/params/DeferredEdits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::params
{
namespace
{
constexpr float noValue = std::numeric_limits<float>::quiet_NaN();
}

DeferredEdits::~DeferredEdits()
{
    stopTimer();
    attached.store (false, std::memory_order_release);
}

void DeferredEdits::attach (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState* tree)
{
    attached.store (false, std::memory_order_release);
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        messageThread.store (mm->getCurrentMessageThread(), std::memory_order_relaxed);

    parameters.clear();
    rawValues.clear();
    for (auto* param : processor.getParameters())
    {
        parameters.push_back (param);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        rawValues.push_back (tree != nullptr && ranged != nullptr ? tree->getRawParameterValue (ranged->getParameterID())
                                                                  : nullptr);
    }
    numParams = (int) parameters.size();

    const auto count = (size_t) juce::jmax (numParams, 1);
    slots.reset (new Slot[count]);
    for (size_t i = 0; i < count; ++i)
        forgetTold (slots[i]);
    gestureOpen.assign (count, 0);
    quietTicks.assign (count, 0);

    attached.store (true, std::memory_order_release);
}

void DeferredEdits::store (size_t s, float w) noexcept
{
    auto* p = parameters[s];
    p->setValue (w);
    if (auto* raw = rawValues[s])
        raw->store (static_cast<juce::RangedAudioParameter*> (p)->convertFrom0to1 (w), std::memory_order_relaxed);
}

bool DeferredEdits::set (int parameterIndex, float normalisedValue) noexcept
{
    if (! attached.load (std::memory_order_acquire) || ! isIndex (parameterIndex))
        return false;

    const auto s = (size_t) parameterIndex;
    const float w = juce::jlimit (0.0f, 1.0f, normalisedValue);
    slots[s].latest.store (w, std::memory_order_relaxed);
    slots[s].sets.fetch_add (1, std::memory_order_relaxed);
    store (s, w);
    slots[s].pending.store (true, std::memory_order_release);
    return true;
}

void DeferredEdits::flush()
{
    if (! attached.load (std::memory_order_acquire))
        return;
    messageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);

    for (int i = 0; i < numParams; ++i)
    {
        const auto s = (size_t) i;
        auto& slot = slots[s];
        auto* p = parameters[s];
        if (slot.pending.exchange (false, std::memory_order_acq_rel))
        {
            if (! gestureOpen[s])
            {
                p->beginChangeGesture();
                gestureOpen[s] = 1;
            }
            const float value = p->getValue();
            const int next = slot.toldNext.load (std::memory_order_relaxed);
            slot.told[(size_t) next].store (value, std::memory_order_relaxed);
            slot.toldAt[(size_t) next].store (slot.sets.load (std::memory_order_relaxed), std::memory_order_relaxed);
            slot.toldNext.store ((next + 1) % toldKept, std::memory_order_relaxed);
            slot.echoWatch.store (true, std::memory_order_release);
            nudgeRaw (s);
            p->sendValueChangedMessageToListeners (value);
            quietTicks[s] = 0;
        }
        else if (gestureOpen[s] && ++quietTicks[s] >= quietTicksToEnd)
        {
            p->endChangeGesture();
            gestureOpen[s] = 0;
            forgetTold (slot);
        }
    }
}

void DeferredEdits::forget() noexcept
{
    if (! attached.load (std::memory_order_acquire))
        return;
    for (int i = 0; i < numParams; ++i)
    {
        auto& slot = slots[(size_t) i];
        slot.pending.store (false, std::memory_order_release);
        forgetTold (slot);
        slot.latest.store (parameters[(size_t) i]->getValue(), std::memory_order_relaxed);
    }
}

void DeferredEdits::nudgeRaw (size_t s) noexcept
{
    // The value tree's adapter takes a change only when the parameter's value differs from the
    // raw value it holds, and set() has written that raw value already: without this it would
    // neither call its listeners nor store the value in the tree, so the saved state would keep
    // the old one. One step of the float, away from zero (0 becomes the smallest normal float),
    // is a value the audio code cannot tell from the real one for the moment before the adapter
    // puts the exact one back.
    if (auto* raw = rawValues[s])
    {
        const float v = raw->load (std::memory_order_relaxed);
        raw->store (v == 0.0f ? std::numeric_limits<float>::min() : std::nextafter (v, v * 2.0f), std::memory_order_relaxed);
    }
}

bool DeferredEdits::toldBeforeLatestSet (const Slot& slot, float w) const noexcept
{
    const auto sets = slot.sets.load (std::memory_order_relaxed);
    for (size_t k = 0; k < slot.told.size(); ++k)
        if (slot.told[k].load (std::memory_order_relaxed) == w && slot.toldAt[k].load (std::memory_order_relaxed) != sets)
            return true;
    return false;
}

void DeferredEdits::forgetTold (Slot& slot) noexcept
{
    slot.echoWatch.store (false, std::memory_order_release);
    for (auto& t : slot.told)
        t.store (noValue, std::memory_order_relaxed);
    slot.toldNext.store (0, std::memory_order_relaxed);
}

bool DeferredEdits::isStaleEcho (int parameterIndex, float normalisedValue) const noexcept
{
    if (! attached.load (std::memory_order_acquire) || ! isIndex (parameterIndex))
        return false;
    const auto& slot = slots[(size_t) parameterIndex];
    return slot.echoWatch.load (std::memory_order_acquire) && normalisedValue != slot.latest.load (std::memory_order_relaxed)
           && toldBeforeLatestSet (slot, normalisedValue);
}

void DeferredEdits::repairEchoes() noexcept
{
    if (! attached.load (std::memory_order_acquire))
        return;

    for (int i = 0; i < numParams; ++i)
    {
        const auto s = (size_t) i;
        auto& slot = slots[s];
        if (! slot.echoWatch.load (std::memory_order_acquire))
            continue;

        const float latest = slot.latest.load (std::memory_order_relaxed);
        auto* p = parameters[s];
        const float value = p->getValue();
        bool stale = value != latest && toldBeforeLatestSet (slot, value);
        // A listener may have put the latest value back into the parameter already, and the
        // tree's raw value, told of the echo after it, then still holds the old one. (A raw
        // value one float step off is flush's nudge, about to be put right by the tree.)
        if (value == latest)
            if (auto* raw = rawValues[s])
            {
                const float exact = static_cast<juce::RangedAudioParameter*> (p)->convertFrom0to1 (latest);
                stale = std::abs (raw->load (std::memory_order_relaxed) - exact) > 1.0e-6f * std::max (1.0f, std::abs (exact));
            }
        if (stale)
        {
            store (s, latest);
            // Told again, so that the host, the tree and the editor end on the latest value too.
            slot.pending.store (true, std::memory_order_release);
        }
    }
}

bool DeferredEdits::isGestureOpen (int parameterIndex) const noexcept
{
    return isIndex (parameterIndex) && gestureOpen[(size_t) parameterIndex] != 0;
}

bool DeferredEdits::isPending (int parameterIndex) const noexcept
{
    return isIndex (parameterIndex) && slots[(size_t) parameterIndex].pending.load (std::memory_order_acquire);
}
} // namespace qv::params
