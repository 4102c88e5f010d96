/*
 * Adds and removes this object as a parameter listener; the destructor doesn't detach, so
 * detachFromAll must run before it.
 */
#include "framework/audio/ParamJoin.h"

namespace qv
{
ParamJoin::~ParamJoin() = default;

void ParamJoin::parameterValueChanged (int, float) { changed.exchange (true, std::memory_order_acq_rel); }

void ParamJoin::attachToAll()
{
    for (auto* p : processor.getParameters())
        p->addListener (this);
}

void ParamJoin::detachFromAll()
{
    for (auto* p : processor.getParameters())
        p->removeListener (this);
}
} // namespace qv
