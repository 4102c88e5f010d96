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
    auto layer = std::make_unique<layer::View> (processor.effects().fitUnit, [this] (const char* id) { return value (id); });
    pages.fitView = fitView = layer.get();
    adoptView ("layer", std::move (layer));

    auto bands = std::make_unique<bassui::BandView> (processor.parameters);
    bandsView = bands.get();
    adoptView ("bands", std::move (bands));

    auto lfo = std::make_unique<bassui::LfoView> (processor, 0);
    lfo->detailed = true;
    bigLfoView = lfo.get();
    adoptView ("lfo", std::move (lfo));

    adoptView ("lfodock", std::make_unique<bassui::LfoDock>());

    auto lanes = std::make_unique<bassui::StepLanes> (processor, false);
    pages.stepLanes = stepLanes = lanes.get();
    stepsPart.attachLanes (stepLanes);
    adoptView ("lanes", std::move (lanes));
}

void GruntelPanel::refreshMacroMapping()
{
    shownMacroVersion = processor.modulation().linksVersion();
    macrosPart.refreshMarks();
    // The marks wrote the macros' arcs alone: the LFOs' arcs join them again.
    modulationPart.refreshModRings (true);
    // The MACROS page lists the links with their remove marks.
    if (view == allControls && allPage == "MACROS")
    {
        resized();
        repaint();
    }
}

void GruntelPanel::tickViews()
{
    // The three bands, live: each band's squeeze held and let fall, over the output's spectrum.
    // The output ring runs only while a view that reads it shows.
    bool bandsMoved = false;
    for (size_t b = 0; b < 3; ++b)
    {
        const float v = processor.effects().bandComp.reductionMeter[b].exchange (0.0f);
        const float next = v > bandPeaks[b] ? v : bandPeaks[b] * 0.85f;
        bandsMoved = bandsMoved || std::abs (next - bandPeaks[b]) > 0.05f;
        bandPeaks[b] = next;
    }
    const bool bandsShown = bandsView != nullptr && bandsView->isVisible();
    processor.window().ring.enabled.store ((view == simple && centrePart.seeItButton.on) || bandsShown);
    if (bandsShown && (idleTicks <= 150 || bandsMoved || ! bandViewWasShown))
    {
        bandsView->bandValues = bandPeaks;
        const bool spectrumMoved = bandsView->updateSpectrum (processor.window().ring, processor.getSampleRate());
        if (spectrumMoved || bandsMoved || ! bandViewWasShown)
            bandsView->repaint();
    }
    bandViewWasShown = bandsShown;

    // So are the effects' frequency strips of the FX page, lit while their effect is on.
    const std::array<float, 9> strips { value ("chlo"), value ("chhi"), value ("dllo"), value ("dlhi"), value ("rvlo"),
                                        value ("rvhi"),  value ("chon"), value ("dlon"), value ("rvon") };
    if (strips != shownFxStrips)
    {
        shownFxStrips = strips;
        if (view == allControls && allPage == "FX")
            repaint (24, 344, 800, 18);
    }

    const int clipMode = (int) value ("clipmode");
    if (clipMode != shownClipMode)
    {
        shownClipMode = clipMode;
        if (controlsPart.clipModeChoice.isVisible())
            controlsPart.clipModeChoice.repaint();
    }

    // The equaliser's curve is painted by the panel: it follows the four knobs however they move.
    const std::array<float, 4> eq { value ("eqlow"), value ("eqmid"), value ("eqmidhz"), value ("eqhigh") };
    if (eq != shownEq)
    {
        shownEq = eq;
        if (view == allControls && allPage == "MIX")
            repaint (bassui::eqCurveArea);
    }

    if (fitView != nullptr && fitView->isVisible())
        fitView->feed (juce::Time::getMillisecondCounter());
    if (bigLfoView != nullptr && bigLfoView->isVisible())
        bigLfoView->tick();
    if (stepLanes != nullptr && stepLanes->isVisible())
        stepLanes->tick();
}
} // namespace qv::bass
