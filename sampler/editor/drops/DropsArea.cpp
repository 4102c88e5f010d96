#include "sampler/editor/drops/DropsArea.h"

namespace qv::sampler
{
DropsArea::DropsArea (TembrixFrame& panel)
    : PanelDrops (panel), saving (panel), kitMenu (panel, saving), picker (panel), hostHooks (panel, *this), transposeMenu (panel),
      owner (panel)
{
    kitMenu.pickSoundFiles = [this] { picker.pickSoundFiles(); };
    owner.frameComponent().addKeyListener (&saveKey);
}

DropsArea::~DropsArea() { owner.frameComponent().removeKeyListener (&saveKey); }

bool DropsArea::SaveKey::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0))
    {
        saving.saveKit();
        return true;
    }
    return false;
}
} // namespace qv::sampler
