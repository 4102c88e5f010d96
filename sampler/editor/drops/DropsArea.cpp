#include "sampler/editor/drops/DropsArea.h"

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

void adoptDropsArea (TembrixPanel& panel) { panel.drops = std::make_unique<DropsArea> (panel); }

DropsArea* dropsAreaOf (TembrixPanel& panel) { return dynamic_cast<DropsArea*> (panel.drops.get()); }
} // namespace qv::sampler
