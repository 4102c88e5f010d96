/*
 * Makes the mode tiles, then the sound page, and gives the panel ownership of both.
 */
#include "sampler/editor/sound/SoundArea.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/sound/ModeTiles.h"
#include "sampler/editor/sound/SoundPage.h"

namespace qv::sampler
{
SoundPage& adoptSoundArea (TembrixFrame& panel)
{
    panel.adoptRoom (std::make_unique<ModeTiles> (panel));
    auto page = std::make_unique<SoundPage> (panel);
    // Taken before the move, which leaves page null; the reference lasts only as long as the panel
    // keeps the page.
    auto& made = *page;
    panel.adoptRoom (std::move (page));
    return made;
}
} // namespace qv::sampler
