#pragma once

// The samples of a list about to be installed: each zone's from the cache, a built-in sound, or
// a request to the loader thread, and the arrivals settled at the host's tempo. The editing road
// asks this before every install (KitEditing.h), which has given the list its ids, so it takes
// nothing that takes the road and nothing of the kit: the processor's host (the roots settled,
// ServiceHost.h), the samples' cache and loader (KitSamples.h), and the tempo the live side
// publishes (LiveService.h).
//
// Threading contract:
// - resolveSamples runs where a kit is installed, the message thread alone (the editing road's
//   setZones checks it), so the cache it reads and fills is the message thread's (KitSamples.h);
//   it only asks the loader, never waits for it.
// - The loader's thread takes requests and gives results under its own short lock (Loader.h);
//   it never touches the zones or the cache, which only the message thread fills.

#include "sampler/dsp/Zone.h"

#include <vector>

namespace qv::sampler
{
class KitSamples;
class LiveService;
class ServiceHost;

class SampleResolver
{
public:
    SampleResolver (ServiceHost& owner, KitSamples& kitSamples, const LiveService& liveSide) noexcept
        : host (owner), samples (kitSamples), live (liveSide)
    {
    }

    /** Every zone of zones (ids given) given its sample, or marked loading or missing. */
    void resolveSamples (std::vector<Zone>& zones);

private:
    ServiceHost& host;
    KitSamples& samples;
    const LiveService& live;
};
} // namespace qv::sampler
