#include "sampler/editor/kit/KitArea.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/drops/DropsArea.h"
#include "sampler/editor/kit/KitColumn.h"
#include "sampler/editor/kit/KitPage.h"

namespace qv::sampler
{
KitArea::KitArea (TembrixFrame& panel) : saving (panel), kitMenu (panel, saving), transposeMenu (panel), owner (panel)
{
    panel.adoptRoom (std::make_unique<KitColumn> (panel));
    panel.adoptRoom (std::make_unique<KitPage> (panel));
    // The file picker is the drops area's, made after this one: it is found when asked for.
    kitMenu.pickSoundFiles = [&panel]
    {
        if (auto* drops = panel.dropsArea())
            drops->picker.pickSoundFiles();
    };
    owner.frameComponent().addKeyListener (&saveKey);
}

KitArea::~KitArea() { owner.frameComponent().removeKeyListener (&saveKey); }

bool KitArea::SaveKey::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0))
    {
        saving.saveKit();
        return true;
    }
    return false;
}
} // namespace qv::sampler
