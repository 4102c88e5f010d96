/*
 * Works out which stretch of the picked zone to use, then either gives that zone the key or adds a
 * new zone, and in both cases picks, plays and refreshes the result.
 */
#include "sampler/editor/drops/PickedOnKey.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/drops/PanelRefresh.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/PreviewService.h"

namespace qv::sampler
{
void placePickedOnKey (TembrixFrame& panel, const WaveView* wave, int key)
{
    const auto p = panel.services();
    const auto& list = p.editing().list();
    const int picked = p.editing().picked();
    if (! list.isValidIndex (picked))
    {
        panel.showStatus ("pick a sound first", 2500);
        return;
    }
    const auto& zone = list.zones()[(size_t) picked];
    double from = zone.start, to = zone.end;
    if (wave != nullptr && wave->partFrom < wave->partTo)
    {
        from = wave->partFrom;
        to = wave->partTo;
    }
    // The small tolerance lets 0.0005 to 0.9995 count as whole, and it is then passed on as
    // exactly 0 to 1.
    const bool whole = from <= 0.001 && to >= 0.999;
    key = juce::jlimit (0, 127, key);

    int result = -1;
    if (zone.preview && whole)
    {
        p.kitEdits().putSoundOnKey (picked, key);
        result = picked;
    }
    else if (zone.sample != nullptr)
    {
        result = p.kitEdits().addPartAsSound (picked, whole ? 0.0 : from, whole ? 1.0 : to, key, false);
    }
    // Still -1 when the zone has no sample and isn't a preview taken whole, or when adding the
    // part failed.
    if (result < 0)
    {
        panel.showStatus ("pick a sound first", 2500);
        return;
    }
    p.editing().pick (result);
    p.preview().player().stop();
    // Looked up again by result, because an added part is a different zone from the one read
    // above.
    const auto& made = list.zones()[(size_t) result];
    p.kitEdits().playZonePart (result, made.start, made.end, false);
    refreshZoneControls (panel);
}
} // namespace qv::sampler
