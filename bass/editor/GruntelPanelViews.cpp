// The views of this folder's other files, built once and handed to the panel's named slots: the
// fit view, the band split view, the big LFO view, the LFO dock and the macro step lanes. Each is
// ticked only while it shows.

#include "bass/editor/BandSplitView.h"
#include "bass/editor/FitView.h"
#include "bass/editor/GruntelPanel.h"
#include "bass/editor/LfoPage.h"
#include "bass/editor/MacrosUi.h"

namespace qv::bass
{
void GruntelPanel::buildViews()
{
    auto layer = std::make_unique<layer::View> (processor.effects.fitUnit, [this] (const char* id) { return value (id); });
    fitView = layer.get();
    adoptView ("layer", std::move (layer));

    adoptView ("bands", std::make_unique<bassui::BandView> (processor.parameters));

    auto lfo = std::make_unique<bassui::LfoView> (processor, 0);
    lfo->detailed = true;
    bigLfoView = lfo.get();
    adoptView ("lfo", std::move (lfo));

    adoptView ("lfodock", std::make_unique<bassui::LfoDock>());

    auto lanes = std::make_unique<bassui::StepLanes> (processor, false);
    stepLanes = lanes.get();
    adoptView ("lanes", std::move (lanes));
}

void GruntelPanel::tickViews()
{
    if (fitView != nullptr && fitView->isVisible())
        fitView->feed (juce::Time::getMillisecondCounter());
    if (bigLfoView != nullptr && bigLfoView->isVisible())
        bigLfoView->tick();
    if (stepLanes != nullptr && stepLanes->isVisible())
        stepLanes->tick();
}
} // namespace qv::bass
