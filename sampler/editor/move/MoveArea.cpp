/*
 * Builds the page and the row of source dots, links them, and hands both to the panel. A drop hook
 * then passes a dropped dot to the page's edits, and a right-click test claims the clicks that
 * land on something modulatable.
 */
#include "sampler/editor/move/MoveArea.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/move/ModHandles.h"
#include "sampler/editor/move/ModSources.h"
#include "sampler/editor/move/ModTargets.h"
#include "sampler/editor/move/MovePage.h"

namespace qv::sampler
{
void adoptMoveArea (TembrixFrame& panel)
{
    auto page = std::make_unique<MovePage> (panel);
    auto handles = std::make_unique<ModHandles> (panel);
    // Raw pointers are taken while the unique_ptrs still hold the objects, since both are empty
    // after the moves below.
    auto* edits = &page->edits;
    auto* movePage = page.get();
    movePage->handles = handles.get();
    panel.adoptRoom (std::move (page));
    panel.adoptRoom (std::move (handles));

    TembrixFrame::DropHook hook;
    hook.wants = [] (const juce::var& d) { return uikit::SourceDot::sourceOfDrag (d, kitui::sourceCount) >= 0; };
    hook.dropped = [edits] (const juce::DragAndDropTarget::SourceDetails& d, juce::Component& room) {
        edits->dropSource (uikit::SourceDot::sourceOfDrag (d.description, kitui::sourceCount), room.getComponentAt (d.localPosition));
    };
    panel.addDropHook (std::move (hook));
    panel.setRightClickOwner ([&panel] (juce::Component* c) { return kitui::isModulatable (panel, kitui::paramIdUnder (panel, c)); });
    movePage->edits.refreshMacroMapping();
}
} // namespace qv::sampler
