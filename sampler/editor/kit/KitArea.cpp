#include "sampler/editor/kit/KitArea.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/kit/KitColumn.h"
#include "sampler/editor/kit/KitPage.h"

namespace qv::sampler
{
void adoptKitArea (TembrixFrame& panel)
{
    panel.adoptRoom (std::make_unique<KitColumn> (panel));
    panel.adoptRoom (std::make_unique<KitPage> (panel));
}
} // namespace qv::sampler
