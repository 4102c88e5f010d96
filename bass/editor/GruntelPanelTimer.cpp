// The bass panel's 33 ms refresh and what it refreshes: it compares what the processor holds now
// with what it showed last and touches only what changed (the engine mode, the preset pill, the shape tiles, the
// dimming of switched-off sections, the meter, the pup), then runs the other views' ticks. Once
// settled a tick allocates nothing: every comparison is against a kept copy.

#include "bass/editor/GruntelPanel.h"

#include "bass/dsp/FitUnit.h"
#include "bass/editor/BandSplitView.h"
#include "bass/editor/FitView.h"
#include "bass/editor/LfoPage.h"
#include "bass/editor/MacrosUi.h"

#include <cmath>

namespace qv::bass
{

void GruntelPanel::refreshSectionDimming()
{
    if (! dimming.isBuilt())
        dimming.build ([this] (const juce::String& id) -> juce::Component* { return knob (id); },
                       [this] (const juce::String& id) -> juce::Component* { return pill (id); },
                       macrosPart.macroMapButtons, controlsPart.bandSoloButtons);
    dimming.refresh();

    // The band solo buttons show which band solos.
    const int soloed = juce::roundToInt (value ("bandsolo"));
    for (int b = 0; b < 3; ++b)
    {
        auto& solo = controlsPart.bandSoloButtons[(size_t) b];
        const bool on = soloed == b + 1;
        if (solo.on != on || solo.filled != on)
        {
            solo.on = solo.filled = on;
            solo.repaint();
        }
    }
}

void GruntelPanel::applyDarkMode (bool dark)
{
    darkSwitch.dark = dark;
    setDarkMode (dark);
    sendLookAndFeelChange();
    if (auto* parent = getParentComponent())
        parent->repaint();
    repaint();
}

void GruntelPanel::requestFit()
{
    auto& fit = processor.effects().fitUnit;
    const int state = fit.status.load();
    if (state == FitUnit::listeningToBass || state == FitUnit::listeningToBoth)
    {
        fit.requestCancel();
        return;
    }
    fit.requestStart();
    flashHint ("fit to my bass", "play your bass and Gruntel together through the loop", 4000);
}

void GruntelPanel::tickFit()
{
    auto& fit = processor.effects().fitUnit;
    // A finished fit puts its results on the layer, once: a fit made before the window opened
    // was counted at construction and is not applied again.
    const int results = fit.resultCount.load (std::memory_order_acquire);
    if (results != fitResultVersion)
    {
        fitResultVersion = results;
        setParamPlain ("lyunder", fit.suggestedCrossover.load());
        setParamPlain ("lyalign", fit.suggestedAlign.load());
        setParamPlain ("lylevel", fit.suggestedLevel.load());
        setParamPlain ("flip", fit.suggestedFlip.load() ? 1.0f : 0.0f);
        setParamPlain ("lyon", 1.0f);
    }
    const int state = fit.status.load();
    const bool listening = state == FitUnit::listeningToBass || state == FitUnit::listeningToBoth;
    const char* text = listening ? "stop" : "fit to my bass";
    if (fitButton.caption != text)
    {
        fitButton.caption = text;
        fitButton.repaint();
    }
}

uikit::Hint GruntelPanel::shownHint() const
{
    const auto& presetPage = presetsPart.presetPage;
    if (presetPage.isOpen())
        return presetPage.shownHint();
    if (flashText.isNotEmpty() && juce::Time::getMillisecondCounter() < flashUntil)
        return { flashName, {}, flashText };
    return presetPage.hintOver (Shell::shownHint());
}

void GruntelPanel::tick()
{
    if (isFmMode() != fmMode)
    {
        fmMode = ! fmMode;
        refreshWaveButtons();
        resized();
        repaint();
    }
    refreshWaveButtons();
    presetsPart.tick (hint);
    refreshSectionDimming();

    // Links, names and lanes also move by undo, a preset or a restored state.
    if (processor.modulation().linksVersion() != shownMacroVersion)
    {
        refreshMacroMapping();
        stepsPart.linksMoved();
    }
    stepsPart.tick();

    if (flashText.isNotEmpty() && juce::Time::getMillisecondCounter() >= flashUntil)
    {
        flashText = {};
        repaint (hintArea);
    }

    const float left = processor.window().peakLeft.exchange (0.0f), right = processor.window().peakRight.exchange (0.0f);
    idleTicks = std::max (left, right) > 0.0001f ? 0 : idleTicks + 1;
    if (meter.isVisible())
        meter.setLevels (left, right);

    centrePart.tickPup (std::max (left, right), silentTicks);
    silentTicks = std::max (left, right) > 0.05f ? 0 : silentTicks + 1;

    // Where the shell's watch last saw the pointer: asking the window system would allocate.
    const auto mouse = pointer.position();
    centrePart.autoShowScope (view == simple, mouse.has_value() && displayArea.contains (*mouse), 1.0f / 30.0f);

    modulationPart.tick (silentTicks);
    if (isDragAndDropActive() && bassui::LfoHandle::lfoOfDrag (getCurrentDragDescription()) >= 0)
        springLoadButtonAt (pointer.position().value_or (juce::Point<int> (-1, -1)), juce::Time::getMillisecondCounter());
    modulationPart.followHover (view == simple && centrePart.seeItButton.on);
    centrePart.tickLiveView (view == simple, modulationPart.hoverView.isNotEmpty(), idleTicks);
    tickFit();
    tickViews();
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


void GruntelPanel::flashHint (const juce::String& name, const juce::String& text, int ms)
{
    flashName = name;
    flashText = text;
    flashUntil = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, ms);
    repaint (hintArea);
}
} // namespace qv::bass
