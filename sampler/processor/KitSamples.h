#pragma once

// The samples behind the kit's sounds: the sample loader and the stretch renderer with their
// caches. They are not the kit: a sound takes a sample only through the editing road
// (KitEditing.h), which is the one writer of the zone list; what is here only makes, keeps and
// finds samples.
//
// Threading contract:
// - The caches belong to the message thread alone: a kit is installed only there (the editing
//   road's setZones checks it, KitEditing.h), and so is every other reader and writer (the
//   drops, the kit files' saves, the timer's arrivals and stretched copies). A host's state and
//   program calls on other threads never touch them: a kit they bring waits for the message
//   thread to install it (KitState.h). The audio thread never sees them.
// - The loader's and the renderer's threads take requests and give results under their own
//   short locks (Loader.h, Renderer.h); they never touch the zones or the caches, which the
//   timer fills from their results on the message thread.
// - The workers start in the order they are declared (the loader, then the renderer) and stop
//   in the reverse order. The processor declares this before the kit, so the kit's zones (and
//   the samples they hold) go before the workers stop.

#include "sampler/dsp/Loader.h"
#include "sampler/dsp/Renderer.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <map>
#include <memory>

namespace qv::sampler
{
class KitSamples
{
public:
    Loader& loader() noexcept { return sampleLoader; }
    const Loader& loader() const noexcept { return sampleLoader; }
    Renderer& renderer() noexcept { return stretchRenderer; }

    /** The sample last made for each path (or "starter:" name), while anything holds it. */
    std::map<juce::String, std::weak_ptr<Sample>>& sampleCache() noexcept { return samples; }
    const std::map<juce::String, std::weak_ptr<Sample>>& sampleCache() const noexcept { return samples; }
    /** Stretched copies by render key (path|ratio|warp). */
    std::map<juce::String, SamplePtr>& renderCache() noexcept { return renders; }
    const std::map<juce::String, SamplePtr>& renderCache() const noexcept { return renders; }

    /** The sample cache's entries whose sample nothing holds any more, gone. */
    void forgetUnheldSamples();
    /** Past keep stretched copies, those nothing but the cache holds, gone. */
    void trimRenders (size_t keep);

private:
    std::map<juce::String, std::weak_ptr<Sample>> samples;
    std::map<juce::String, SamplePtr> renders;

    // The workers, in the order they start.
    Loader sampleLoader;
    Renderer stretchRenderer;
};
} // namespace qv::sampler
