/*
 * Wraps the key strip and the wave view in one room each, which gives the view its whole area,
 * passes on the panel's tick and repaints it when the kit changes. A pick in the strip goes out
 * through its callback to all rooms of the panel, so they follow at once. The rooms own the views
 * and the panel takes over the rooms, while the caller gets plain references that last no longer
 * than those rooms.
 */
#include "sampler/editor/keys/KeysArea.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/keys/WaveView.h"

namespace qv::sampler
{
namespace
{
/** Every room hears at once that the pick or the kit changed, not only on the next tick. */
void tellRooms (TembrixFrame& panel)
{
    for (auto* r : panel.allRooms())
        r->kitChanged();
}

class KeyStripRoom : public Room
{
public:
    explicit KeyStripRoom (TembrixFrame& panel) : Room ("key strip", "key strip and wave view"), strip (panel.services())
    {
        strip.setComponentID ("keys");
        // The callback holds the panel by reference, so the panel has to outlive the strip.
        strip.onPick = [&panel] { tellRooms (panel); };
        addAndMakeVisible (strip);
    }
    void resized() override { strip.setBounds (getLocalBounds()); }
    void refresh (const PanelTick&) override { strip.refresh(); }
    void kitChanged() override { strip.repaint(); }

    KeyStrip strip;
};

class WaveRoom : public Room
{
public:
    explicit WaveRoom (TembrixFrame& p) : Room ("wave view", "key strip and wave view"), panel (p), wave (p.services())
    {
        wave.setComponentID ("wave");
        wave.autoZoom = panel.autoZoomOn();
        addAndMakeVisible (wave);
    }
    void resized() override { wave.setBounds (getLocalBounds()); }
    void refresh (const PanelTick&) override
    {
        // Copied again on each tick, before the play heads are refreshed, so a change of the
        // panel's setting reaches the view without a message of its own.
        wave.autoZoom = panel.autoZoomOn();
        wave.refreshPlayHeads();
    }
    void kitChanged() override { wave.repaint(); }

    TembrixFrame& panel;
    WaveView wave;
};

} // namespace

KeysParts adoptKeysArea (TembrixFrame& panel)
{
    auto strip = std::make_unique<KeyStripRoom> (panel);
    auto wave = std::make_unique<WaveRoom> (panel);
    // The references are taken before the two pointers are given away, as strip and wave must not
    // be used after that. They stay good because the views are members of rooms on the heap, which
    // do not move.
    KeysParts parts { strip->strip, wave->wave };
    panel.adoptRoom (std::move (strip));
    panel.adoptRoom (std::move (wave));
    return parts;
}
} // namespace qv::sampler
