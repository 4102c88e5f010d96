#include "sampler/editor/kit/KitArea.h"

#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/kit/KitColumn.h"
#include "sampler/editor/kit/KitPage.h"

namespace qv::sampler
{
void adoptKitArea (TembrixPanel& panel)
{
    panel.adoptRoom (std::make_unique<KitColumn> (panel));
    panel.adoptRoom (std::make_unique<KitPage> (panel));
}
} // namespace qv::sampler
