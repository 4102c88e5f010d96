/*
 * Gives each zone a sample by the cheapest way that works: the one it holds, the cache, a built-in
 * sound made on the spot, then a request to the loader. Each way out sets both missing and
 * loading, so no mark from an earlier install survives.
 */
#include "sampler/processor/SampleResolver.h"

#include "sampler/dsp/LiveService.h"
#include "sampler/dsp/StarterSounds.h"
#include "sampler/kits/Slicing.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/LoadingService.h"

namespace qv::sampler
{
void SampleResolver::resolveSamples (std::vector<Zone>& list)
{
    for (auto& z : list)
    {
        if (z.sample != nullptr)
        {
            z.missing = z.loading = false;
            continue;
        }
        if (auto it = samples.sampleCache().find (z.path); it != samples.sampleCache().end())
        {
            // The cache does not keep samples alive: an entry whose sample has gone fails to lock,
            // and the zone falls through to the steps below.
            if (auto cached = it->second.lock())
            {
                z.sample = std::move (cached);
                z.missing = z.loading = false;
                continue;
            }
        }
        if (isStarterPath (z.path))
        {
            auto made = makeStarterSound (z.path.fromFirstOccurrenceOf (":", false, false));
            samples.sampleCache()[z.path] = made;
            z.sample = std::move (made);
            z.missing = z.loading = false;
            continue;
        }
        if (! isUsableSamplePath (z.path) || ! juce::File (z.path).existsAsFile())
        {
            z.missing = true;
            z.loading = false;
            continue;
        }
        z.loading = true;
        z.missing = false;
        samples.loader().request (z.path);
    }
    // Runs after the loop, so samples found just now are settled in this same install.
    settleArrivals (host, list, kits::clampedTempo (live.hostTempo()));
}
} // namespace qv::sampler
