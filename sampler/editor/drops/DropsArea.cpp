#include "sampler/editor/drops/DropsArea.h"

#include "sampler/editor/drops/DropArea.h"

namespace qv::sampler
{
DropsArea::DropsArea (TembrixPanel& panel)
    : PanelDrops (panel), saving (panel), kitMenu (panel, saving), picker (panel), hostHooks (panel, *this), transposeMenu (panel),
      owner (panel)
{
    kitMenu.pickSoundFiles = [this] { picker.pickSoundFiles(); };
    owner.addKeyListener (&saveKey);
}

DropsArea::~DropsArea() { owner.removeKeyListener (&saveKey); }

bool DropsArea::SaveKey::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0))
    {
        saving.saveKit();
        return true;
    }
    return false;
}

void adoptDropsArea (TembrixPanel& panel)
{
    auto drops = std::make_unique<DropsArea> (panel);
    // The drop area lives in whichever room places it; a hovering drag lights it from here.
    for (auto* room : panel.allRooms())
        if (auto* area = dynamic_cast<DropArea*> (room->findChildWithID ("drop area")))
            drops->dropArea = area;
    panel.drops = std::move (drops);
}

DropsArea* dropsAreaOf (TembrixPanel& panel) { return dynamic_cast<DropsArea*> (panel.drops.get()); }
} // namespace qv::sampler
