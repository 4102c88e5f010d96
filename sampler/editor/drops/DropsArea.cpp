/*
 * Builds the drop handler and passes it to its host hooks.
 */
#include "sampler/editor/drops/DropsArea.h"

namespace qv::sampler
{
DropsArea::DropsArea (TembrixFrame& panel) : PanelDrops (panel), picker (panel), hostHooks (panel, *this) {}
} // namespace qv::sampler
