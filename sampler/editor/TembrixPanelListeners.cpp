// The panel's small listeners: the alt-click that puts a control back to its start.

#include "sampler/editor/TembrixPanel.h"

#include "framework/shell/Processor.h"
#include "framework/undo/History.h"
#include "uikit/ParamLookup.h"

namespace qv::sampler
{
// Turns an alt-click on a control into a reset: it finds the parameter bound to the clicked
// component, sets it to its default, then reports this on the status line.
void TembrixPanel::AltReset::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isAltDown() || e.mods.isRightButtonDown() || e.eventComponent == nullptr || e.eventComponent == &panel)
        return;
    auto& processor = panel.services().shell();
    const int index = uikit::paramIndexOf (e.eventComponent, processor);
    if (index < 0)
        return;
    auto* param = processor.getParameters()[index];
    // The scope is a local opened before the gesture begins, so it spans the whole change.
    const undo::EditScope step (&processor.history());
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->getDefaultValue());
    param->endChangeGesture();
    panel.showStatus ("back to its start", 1500);
    panel.repaint();
}
} // namespace qv::sampler
