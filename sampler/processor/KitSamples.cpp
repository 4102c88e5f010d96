/*
 * Prunes the two sample caches without touching samples still in use.
 */
#include "sampler/processor/KitSamples.h"

#include <iterator>

namespace qv::sampler
{
void KitSamples::forgetUnheldSamples()
{
    for (auto it = samples.begin(); it != samples.end();)
        it = it->second.expired() ? samples.erase (it) : std::next (it);
}

void KitSamples::trimRenders (size_t keep)
{
    if (renders.size() <= keep)
        return;
    // Every unheld copy goes, while held ones stay even beyond keep.
    for (auto it = renders.begin(); it != renders.end();)
        it = it->second.use_count() == 1 ? renders.erase (it) : std::next (it);
}
} // namespace qv::sampler
