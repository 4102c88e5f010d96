#include "sampler/editor/keys/KeysArea.h"

#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/keys/WaveView.h"

namespace qv::sampler
{
namespace
{
/** Every room hears at once that the pick or the kit changed, not only on the next tick. */
void tellRooms (TembrixPanel& panel)
{
    for (auto* r : panel.allRooms())
        r->kitChanged();
}

class KeyStripRoom : public Room
{
public:
    explicit KeyStripRoom (TembrixPanel& panel) : Room ("key strip", "key strip and wave view"), strip (panel.processor)
    {
        strip.setComponentID ("keys");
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
    explicit WaveRoom (TembrixPanel& p) : Room ("wave view", "key strip and wave view"), panel (p), wave (p.processor)
    {
        wave.setComponentID ("wave");
        wave.autoZoom = panel.autoZoom;
        panel.onZoomOut = [this] { wave.resetZoom(); };
        addAndMakeVisible (wave);
    }
    ~WaveRoom() override { panel.onZoomOut = nullptr; }
    void resized() override { wave.setBounds (getLocalBounds()); }
    void refresh (const PanelTick&) override
    {
        wave.autoZoom = panel.autoZoom;
        wave.refreshPlayHeads();
    }
    void kitChanged() override { wave.repaint(); }

    TembrixPanel& panel;
    WaveView wave;
};

} // namespace

void adoptKeysArea (TembrixPanel& panel)
{
    panel.adoptRoom (std::make_unique<KeyStripRoom> (panel));
    panel.adoptRoom (std::make_unique<WaveRoom> (panel));
}
} // namespace qv::sampler
