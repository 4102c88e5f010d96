/*
 * Sizes one pill to its caption, sets it against the room's right edge and opens the frame's
 * kit-move menu from it.
 */
#include "sampler/editor/steps/MoveKitRoom.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/widgets/WordRow.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
MoveKitRoom::MoveKitRoom (TembrixFrame& p) : Room ("move kit", "steps view"), panel (p)
{
    button.fontHeight = 9.5f;
    panelui::markWordButton (button);
    button.hint = "every sound up or down the keys together, its steps with it";
    button.onClick = [this] { panel.showKitMoveMenu (&button); };
    addAndMakeVisible (button);
}

int MoveKitRoom::pillWidth() const
{
    const float w = uikit::textWidth (uikit::monoFont (button.fontHeight, 0.13f), button.caption.toUpperCase());
    // Text 76 wide gives 76 / 0.76 + 4 = 104. The cap at the room's width keeps the left edge in
    // resized() from going below 0.
    return juce::jmin (getWidth(), juce::roundToInt (w / 0.76f) + 4);
}

void MoveKitRoom::resized()
{
    const int w = pillWidth();
    button.setBounds (getWidth() - w, 0, w, getHeight());
}
} // namespace qv::sampler
