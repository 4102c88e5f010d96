#include "sampler/editor/keys/KeysArea.h"

#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/keys/KitList.h"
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

/** The kit list in the browse area's place. */
class KitListRoom : public Room
{
public:
    explicit KitListRoom (TembrixPanel& p) : Room ("browse", "browse area"), panel (p), list (p.processor)
    {
        list.setComponentID ("kit");
        list.onPick = [this] { tellRooms (panel); };
        list.onRename = [this] (int zone) { rename (zone); };
        addAndMakeVisible (list);
        list.refresh();
    }
    void resized() override { list.setBounds (getLocalBounds().reduced (4, 8)); }
    void kitChanged() override { list.refresh(); }

    /** The prompt answers later: the sound is found again by its id, since the kit may have
        changed (and its indices moved) while the prompt was open. An empty name gives the sound
        back its file's name. */
    void rename (int zone)
    {
        auto& p = panel.processor;
        if (! p.getZoneList().isValidIndex (zone))
            return;
        const auto& z = p.zones()[(size_t) zone];
        const int id = z.id;
        juce::Component::SafePointer<KitListRoom> safe (this);
        panel.promptForName ("Rename", "A name for this sound", "Rename", z.getDisplayName(), [safe, id] (const juce::String& name) {
            if (safe != nullptr)
                safe->applyName (id, name);
        });
    }

    void applyName (int id, const juce::String& name)
    {
        auto& p = panel.processor;
        const auto& zones = p.zones();
        const auto at = std::find_if (zones.begin(), zones.end(), [id] (const Zone& z) { return z.id == id; });
        const auto label = name.trim();
        if (at == zones.end()) // the sound went while the prompt was open
            return;
        {
            const undo::EditScope step (&p.history);
            p.editZone ((int) (at - zones.begin()), [label] (Zone& z) { z.label = label; });
        }
        tellRooms (panel);
    }

    TembrixPanel& panel;
    KitList list;
};
} // namespace

void adoptKeysArea (TembrixPanel& panel)
{
    panel.adoptRoom (std::make_unique<KeyStripRoom> (panel));
    panel.adoptRoom (std::make_unique<WaveRoom> (panel));
    panel.adoptRoom (std::make_unique<KitListRoom> (panel));
}
} // namespace qv::sampler
