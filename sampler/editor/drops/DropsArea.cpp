#include "sampler/editor/drops/DropsArea.h"

namespace qv::sampler
{
DropsArea::DropsArea (TembrixPanel& panel)
    : PanelDrops (panel), saving (panel), kitMenu (panel, saving), picker (panel), hostHooks (panel, *this)
{
    kitMenu.pickSoundFiles = [this] { picker.pickSoundFiles(); };
}

DropsArea::~DropsArea() = default;

void adoptDropsArea (TembrixPanel& panel) { panel.drops = std::make_unique<DropsArea> (panel); }

DropsArea* dropsAreaOf (TembrixPanel& panel) { return dynamic_cast<DropsArea*> (panel.drops.get()); }
} // namespace qv::sampler
