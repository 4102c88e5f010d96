// The processor's own timer: every 50 ms on the message thread, editor or not, it does what the
// workers and the audio thread leave behind: the table of controllers taken by MIDI learn, the
// loader's finished samples (and the lists the audio thread retired), the stretched copies of
// the sounds that follow the tempo, the notes of a chord take, and the cutting of a take that
// waits for its sample. Every status line it shows is made here, from what it finds.

#include "sampler/dsp/KitTranspose.h"
#include "sampler/processor/TembrixProcessor.h"

#include <cmath>

namespace qv::sampler
{
namespace
{
/** Beyond this many stretched copies, those no sound holds are let go. */
constexpr size_t renderCacheKeep = 24;

/** The ratio as the render key writes it: 4 decimals, halves away from zero, 0.25..4. */
double keyRatio (double ratio) { return juce::jlimit (0.25, 4.0, std::round (ratio * 10000.0) / 10000.0); }
} // namespace

void TembrixProcessor::housekeeping()
{
    const juce::ScopedLock hold (kitService.lock());
    rebuildLearnedControllers();
    loadingService.collectLoadedSamples(); // also frees the lists the audio thread retired
    syncStretchedSounds();
    progressionPlayer.collectTakeEvents();
    cutWaitingTake();
}

void TembrixProcessor::rebuildLearnedControllers()
{
    const int version = learner.mapVersion.load();
    if (version == learnedVersion)
        return;
    learnedVersion = version;
    const int count = getParameters().size();
    std::vector<bool> bound ((size_t) std::max (0, count), false);
    std::array<std::uint8_t, 128> table {};
    // Per parameter, only the lowest controller bound to it.
    for (int cc = 0; cc < 128; ++cc)
    {
        const int index = learner.ccMap[(size_t) cc].load();
        if (index >= 0 && index < count && ! bound[(size_t) index])
        {
            bound[(size_t) index] = true;
            table[(size_t) cc] = 1;
        }
    }
    for (int cc = 0; cc < 128; ++cc)
        learnedControllers[(size_t) cc].store (table[(size_t) cc], std::memory_order_relaxed);
}

bool TembrixProcessor::syncStretchedSounds()
{
    const juce::ScopedLock hold (kitService.lock());
    auto& renders = kitSamples.renderCache();
    for (auto& done : kitSamples.renderer().takeResults())
        if (done.sample != nullptr)
            renders[done.name] = std::move (done.sample);

    const double tempo = juce::jlimit (20.0, 999.0, liveService.hostTempo());
    const bool follow = parameters().getRawParameterValue ("follow")->load() > 0.5f;
    bool asked = false;
    // The copies go to the sounds through the editing road, published once when any moved.
    kitEditing.changeZones ([&] (std::vector<Zone>& list)
    {
        bool changed = false;
        for (auto& z : list)
        {
            if (z.sample == nullptr)
                continue;
            // Parts and slices follow the sound they were cut from.
            const Zone* decides = &z;
            if (z.parent >= 1)
                for (auto it = list.rbegin(); it != list.rend(); ++it)
                    if (it->id == z.parent)
                    {
                        decides = &*it;
                        break;
                    }
            auto sync = decides->sync;
            if (sync == TempoSync::followKit)
                sync = follow ? TempoSync::fitToBars : TempoSync::asRecorded;
            double h = 0.0;
            const double seconds = z.sample->getLengthSeconds();
            if (sync == TempoSync::fitToBars && decides->bpm > 0.0f && seconds > 0.0)
                h = (decides->syncBars > 0.0f ? decides->syncBars : decides->bars) * 240.0 / tempo / seconds;
            else if (sync == TempoSync::byRatio)
                h = decides->ratio;

            if (h <= 0.0 || std::abs (h - 1.0) < 0.002)
            {
                if (z.rendered != nullptr || z.renderKey.isNotEmpty())
                {
                    z.rendered = nullptr;
                    z.renderKey.clear();
                    changed = true;
                }
                continue;
            }
            const double ratio = keyRatio (h);
            const auto key = z.path + "|" + juce::String (ratio, 4) + "|" + juce::String (codeOf (decides->warp));
            if (z.renderKey == key && z.rendered != nullptr)
                continue;
            if (auto cached = renders.find (key); cached != renders.end())
            {
                z.rendered = cached->second;
                z.renderKey = key;
                changed = true;
            }
            else
            {
                // Until the copy comes, the sound plays what it had; asking again is harmless.
                kitSamples.renderer().request ({ key, z.sample, ratio, decides->warp });
                asked = true;
            }
        }
        return changed;
    });

    kitSamples.trimRenders (renderCacheKeep);
    return asked;
}

void TembrixProcessor::cutWaitingTake()
{
    if (previewService.takeToCut() == 0)
        return;
    const auto& list = kitService.list().zones();
    const auto found = std::find_if (list.begin(), list.end(), [this] (const Zone& z)
                                     { return z.id == previewService.takeToCut() && z.sample != nullptr; });
    if (found == list.end())
    {
        // Still loading: the next tick looks again. Gone or unreadable: nothing to cut.
        const bool waits = std::any_of (list.begin(), list.end(), [this] (const Zone& z)
                                        { return z.id == previewService.takeToCut() && ! z.missing; });
        if (! waits)
            previewService.setTakeToCut (0);
        return;
    }
    previewService.setTakeToCut (0);
    const undo::EditScope step (&history());
    const int index = (int) std::distance (list.begin(), found);
    const int firstKey = juce::jlimit (0, 127, (int) found->chopKey);
    kitEditing.pick (index);
    const int parts = kitEditService.sliceOnKeys (index);
    setStatus ("the take cut into " + juce::String (parts) + " parts, from " + keys::noteName (firstKey));
}
} // namespace qv::sampler
