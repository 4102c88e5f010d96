// The bass panel's 33 ms refresh: it compares what the processor holds now with what it showed
// last and touches only what changed (the engine mode, the preset pill, the shape tiles, the
// dimming of switched-off sections, the meter, the pup), then runs the other views' ticks. Once
// settled a tick allocates nothing: every comparison is against a kept copy.

#include "bass/editor/GruntelPanel.h"
#include "bass/dsp/FitUnit.h"
#include "bass/editor/MacrosUi.h"

#include <cmath>

namespace qv::bass
{

void GruntelPanel::refreshSectionDimming()
{
    if (! dimming.isBuilt())
        dimming.build ([this] (const juce::String& id) -> juce::Component* { return knob (id); },
                       [this] (const juce::String& id) -> juce::Component* { return pill (id); },
                       macrosPart.macroMapButtons, bandSoloButtons);
    dimming.refresh();

    // The band solo buttons show which band solos.
    const int soloed = juce::roundToInt (value ("bandsolo"));
    for (int b = 0; b < 3; ++b)
    {
        auto& solo = bandSoloButtons[(size_t) b];
        const bool on = soloed == b + 1;
        if (solo.on != on || solo.filled != on)
        {
            solo.on = solo.filled = on;
            solo.repaint();
        }
    }
}

void GruntelPanel::setScopeShown (bool on)
{
    if (on)
    {
        setMascotShown (false);
        setLayerShown (false);
    }
    seeItButton.on = on;
    seeItButton.caption = on ? "shapes" : "see it";
    seeItButton.repaint();
    processor.window().ring.enabled.store (on);
    if (on)
        seeView.clearTraces();
    resized();
    repaint();
}

void GruntelPanel::setMascotShown (bool on)
{
    if (on)
    {
        if (seeItButton.on)
            setScopeShown (false);
        setLayerShown (false);
    }
    pupButton.on = on;
    pupButton.repaint();
    resized();
    repaint();
}

void GruntelPanel::setLayerShown (bool on)
{
    if (on)
    {
        if (seeItButton.on)
            setScopeShown (false);
        pupButton.on = false;
        pupButton.repaint();
    }
    layerButton.on = on;
    layerButton.repaint();
    resized();
    repaint();
}

void GruntelPanel::autoShowScope (bool pointerInCentre, float seconds)
{
    if (! seeItArmed || view != simple || pupButton.on || layerButton.on)
    {
        seeItArmTime = 0.0f;
        return;
    }
    if (pointerInCentre)
    {
        seeItArmTime = 0.0f;
        if (seeItButton.on)
            setScopeShown (false);
        return;
    }
    seeItArmTime += seconds;
    if (seeItArmTime > 0.35f && ! seeItButton.on)
        setScopeShown (true);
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

float GruntelPanel::gainReductionDb()
{
    const float record = processor.window().clipAmount.exchange (1.0f);
    if (! (record > 0.0f))
        return -100.0f;
    return std::max (-100.0f, 20.0f * std::log10 (record));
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

bool GruntelPanel::pickSeeModeForHover()
{
    if (view != simple || modulationPart.hoverView.isNotEmpty())
        return false;
    struct ModeRow
    {
        std::initializer_list<const char*> keys;
        int mode;
        const char* caption;
    };
    static const ModeRow rows[] = {
        { { "l1atk", "l1dec", "l1sus", "reltime", "dxatt", "dxrel", "dxdec", "dxmdec", "dxmsus", "glide", "tatk", "tsus" },
          see::View::Hits, "ONE NOTE, START TO END" },
        { { "sub", "dxsub", "cutoff", "emphasis", "lowcut", "highcut", "rvmix", "dlmix", "chmix", "dxoct", "eqlow", "eqmid",
            "eqmidhz", "eqhigh", "xlow" },
          see::View::Spectrum, "THE FREQUENCIES, LIVE" },
        { { "saturate", "cliprel" }, see::View::Shaved, "HOW MUCH IS CLIPPED, LIVE" },
    };
    const juce::String* key = nullptr;
    for (const auto& [id, k] : knobs)
        if (k->isVisible() && k->slider.isMouseOverOrDragging())
            key = &id;
    bool shape = false;
    for (auto* b : waveButtons)
        shape = shape || (b->isVisible() && pointer.isOver (*b));
    if (key == nullptr && ! shape)
        return false;

    int mode = see::View::Waterfall;
    const char* caption = "THE FREQUENCIES AS THEY MOVE, LIVE";
    if (! shape)
    {
        bool found = false;
        for (const auto& row : rows)
            for (const auto* k : row.keys)
                if (! found && *key == k)
                {
                    mode = row.mode;
                    caption = row.caption;
                    found = true;
                }
        if (! found && (*key == "volume" || key->startsWith ("macro")))
        {
            mode = see::View::Levels;
            caption = "THE LEVEL, LIVE";
        }
    }
    if (mode == seeView.mode && seeView.title == caption)
        return false;
    seeView.mode = mode;
    seeView.title = caption;
    seeView.clearTraces();
    return true;
}

sui::Hint GruntelPanel::shownHint() const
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

    if (mascotView.isVisible())
    {
        mascot::Pulse pulse;
        pulse.level = std::max (left, right);
        pulse.beat = pulse.level > 0.05f && silentTicks > 3;
        mascotView.tick (pulse, (float) tickMs / 1000.0f);
    }
    silentTicks = std::max (left, right) > 0.05f ? 0 : silentTicks + 1;

    // Where the shell's watch last saw the pointer: asking the window system would allocate.
    const auto mouse = pointer.position();
    autoShowScope (mouse.has_value() && displayArea.contains (*mouse), 1.0f / 30.0f);

    modulationPart.tick (silentTicks);
    if (isDragAndDropActive() && bassui::LfoHandle::lfoOfDrag (getCurrentDragDescription()) >= 0)
        springLoadButtonAt (pointer.position().value_or (juce::Point<int> (-1, -1)), juce::Time::getMillisecondCounter());
    modulationPart.followHover (view == simple && seeItButton.on);
    // The live view rests after five silent seconds, unless what it shows changed.
    if (seeView.isVisible() && (pickSeeModeForHover() || idleTicks <= 150))
    {
        seeView.pull();
        seeView.repaint();
    }
    tickFit();
    tickViews();
    if (onTick)
        onTick();
}
} // namespace qv::bass
