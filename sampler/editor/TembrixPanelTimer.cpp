// The frame's share of the panel's one timer (33 ms, started by the shell): what it takes from the
// processor once for everybody (the peaks, by exchange with 0, so each tick sees the largest value
// since the last), the kit's changes, the edited state, the processor's status and the status
// line's expiry, the display band; then each room's own refresh. Each step compares with what it
// showed last and repaints only what changed, so a settled tick allocates nothing.

#include "sampler/editor/TembrixPanel.h"

#include "framework/presets/service/Service.h"
#include "framework/shell/Processor.h"
#include "sampler/dsp/LiveService.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/KitState.h"
#include "steps/StepPlayer.h"

namespace qv::sampler
{
void TembrixPanel::tick()
{
    // A host's restore or program on a thread of its own writes the preset's name and the kit
    // that waits for the message thread under the kit's lock: the tick reads only while no such
    // call runs, else at the next tick.
    const juce::ScopedTryLock kitHeld (processorServices.kit().lock());
    if (! kitHeld.isLocked())
        return;
    PanelTick t;
    t.peakLeft = processorServices.live().takePeakLeft();
    t.peakRight = processorServices.live().takePeakRight();
    t.soundingVoices = processorServices.live().soundingVoices();
    t.nowMs = juce::Time::getMillisecondCounter();
    t.overlayOpen = presetsOpen;
    const bool quiet = t.soundingVoices == 0 && juce::jmax (t.peakLeft, t.peakRight) < 0.0001f;
    quietTicks = quiet ? juce::jmin (quietTicks + 1, 1 << 20) : 0;
    t.quietTicks = quietTicks;

    tickKit();
    if (processorServices.steps().withDaw.load() != shownWithDaw)
        resized();
    tickDisplay (t);
    for (auto* r : rooms)
    {
        ++r->ticks;
        r->refresh (t);
    }

    // The preset's name and whether the sound moved off it.
    const bool edited = processorServices.presets().guard().isEdited (processorServices.shell()) || processorServices.kitState().isKitEdited();
    if (edited != lastEdited || processorServices.presets().name() != shownPresetPath)
    {
        lastEdited = edited;
        updatePresetName();
    }
    tickStatus (t.nowMs);
}

void TembrixPanel::tickKit()
{
    const auto& list = processorServices.editing().list();
    if (list.version() == lastZoneVersion && ! pickWatch.moved)
        return;
    lastZoneVersion = list.version();
    pickWatch.moved = false;
    for (auto* r : rooms)
        r->kitChanged();
}

void TembrixPanel::tickStatus (juce::uint32 now)
{
    if (processorServices.statusCount() != lastStatusCount)
    {
        lastStatusCount = processorServices.statusCount();
        showStatus (processorServices.statusText(), 8000);
    }
    if (status.expire (now))
        repaint (hintBox);
}

void TembrixPanel::tickDisplay (const PanelTick& t)
{
    if (controls.display.live() && ! presetsOpen && t.animating())
    {
        controls.liveView.pull();
        controls.liveView.repaint();
    }
    if (! controls.display.pup() || presetsOpen)
        return;

    // The pup hops on hits: a peak well over the recent level, at least 0.12 s after the last.
    constexpr float dt = 1.0f / 30.0f;
    const float a = juce::jmax (t.peakLeft, t.peakRight);
    pupSinceHit += dt;
    const bool hit = a > 0.03f && a > pupFollower * 1.5f + 0.02f && pupSinceHit > 0.12f;
    if (hit)
        pupSinceHit = 0.0f;
    pupFollower = juce::jmax (pupFollower * 0.85f, a);
    const float level = juce::jlimit (0.0f, 1.0f, a * 1.4f);
    pupSilence = (level > 0.01f || hit) ? 0.0f : pupSilence + dt;
    if (pupSilence > 0.5f && ! t.animating())
        return;

    mascot::Pulse pulse;
    pulse.level = level;
    pulse.beat = hit;
    pulse.effort = hit ? juce::jlimit (0.0f, 1.0f, a) : 0.0f;
    // The caption is made again only when the count changes: the tick allocates nothing for it.
    if (t.soundingVoices != pupVoices || pupCaption.isEmpty())
    {
        pupVoices = t.soundingVoices;
        pupCaption = pupVoices == 0 ? juce::String ("PLAY A KEY")
                                    : juce::String (pupVoices) + (pupVoices == 1 ? " NOTE" : " NOTES");
    }
    pulse.status = pupCaption;
    controls.pup.tick (pulse, dt);
}
} // namespace qv::sampler
