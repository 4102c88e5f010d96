/*
 * Creates the kit's two rooms, hands their ownership to the panel and keeps the save shortcut
 * registered on the frame for as long as this object lives.
 */
#include "sampler/editor/kit/KitArea.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/kit/KitColumn.h"
#include "sampler/editor/kit/KitPage.h"

namespace qv::sampler
{
KitArea::KitArea (TembrixFrame& panel) : owner (panel), saving (panel), kitMenu (panel, saving), transposeMenu (panel)
{
    panel.adoptRoom (std::make_unique<KitColumn> (panel));
    panel.adoptRoom (std::make_unique<KitPage> (panel));
    owner.frameComponent().addKeyListener (&saveKey);
}

// The frame holds a bare pointer to saveKey, so it must let go before the member is destroyed.
KitArea::~KitArea() { owner.frameComponent().removeKeyListener (&saveKey); }

bool KitArea::SaveKey::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0))
    {
        saving.saveKit();
        return true;
    }
    // Returning false passes other keys on to the next handler.
    return false;
}
} // namespace qv::sampler
