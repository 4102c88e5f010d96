/*
 * Moves the pick and tells its listeners, with keepWithin going through pick.
 */
#include "sampler/processor/KitSelection.h"

namespace qv::sampler
{
void KitSelection::pick (int newIndex)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (newIndex == index)
        return;
    // Stored before the call, so a listener asking picked() gets the new index, and a nested pick
    // compares against it.
    index = newIndex;
    listeners.call ([newIndex] (Listener& l) { l.pickChanged (newIndex); });
}

void KitSelection::keepWithin (int size)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    pick (size <= 0 ? 0 : juce::jlimit (0, size - 1, index));
}

void KitSelection::addListener (Listener* listener)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    listeners.add (listener);
}

void KitSelection::removeListener (Listener* listener)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    listeners.remove (listener);
}
} // namespace qv::sampler
