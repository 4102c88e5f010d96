#include "sampler/editor/sound/SoundArea.h"

#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/sound/ModeTiles.h"
#include "sampler/editor/sound/SoundPage.h"

namespace qv::sampler
{
void adoptSoundArea (TembrixPanel& panel)
{
    panel.adoptRoom (std::make_unique<ModeTiles> (panel));
    panel.adoptRoom (std::make_unique<SoundPage> (panel));
}
} // namespace qv::sampler
