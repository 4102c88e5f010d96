#include "sampler/editor/move/MoveArea.h"

#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/move/ModHandles.h"
#include "sampler/editor/move/ModSources.h"
#include "sampler/editor/move/ModTargets.h"
#include "sampler/editor/move/MovePage.h"

namespace qv::sampler
{
void adoptMoveArea (TembrixPanel& panel)
{
    auto page = std::make_unique<MovePage> (panel);
    auto* edits = &page->edits;
    panel.adoptRoom (std::move (page));
    panel.adoptRoom (std::make_unique<ModHandles> (panel));

    TembrixPanel::DropHook hook;
    hook.wants = [] (const juce::var& d) { return uikit::SourceDot::sourceOfDrag (d, kitui::sourceCount) >= 0; };
    hook.dropped = [edits] (const juce::DragAndDropTarget::SourceDetails& d, juce::Component& room) {
        edits->dropSource (uikit::SourceDot::sourceOfDrag (d.description, kitui::sourceCount), room.getComponentAt (d.localPosition));
    };
    panel.dropHooks.push_back (std::move (hook));
    panel.handlesRightClick = [&panel] (juce::Component* c) { return kitui::isModulatable (panel, kitui::paramIdUnder (panel, c)); };
    if (auto* m = dynamic_cast<MovePage*> (&panel.room ("move page")))
        m->edits.refreshMacroMapping();
}
} // namespace qv::sampler
