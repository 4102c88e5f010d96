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
namespace
{
// Which on/off parameter each dimmed control follows: the controls of a switched-off section
// are drawn at 0.35.
struct Dim
{
    const char* control;
    const char* onId;
};
const Dim dims[] = {
    { "chmix", "chon" },     { "chrate", "chon" },    { "chdepth", "chon" },  { "chlo", "chon" },
    { "chhi", "chon" },      { "dlmix", "dlon" },     { "dltime", "dlon" },   { "dlfb", "dlon" },
    { "dllo", "dlon" },      { "dlhi", "dlon" },      { "dlduck", "dlon" },   { "rvmix", "rvon" },
    { "rvsize", "rvon" },    { "rvdamp", "rvon" },    { "rvlo", "rvon" },     { "rvhi", "rvon" },
    { "rvduck", "rvon" },    { "lowcut", "cuton" },   { "highcut", "cuton" }, { "tatk", "trnon" },
    { "tsus", "trnon" },     { "dsdrive", "dson" },   { "dsmix", "dson" },    { "dslo", "dson" },
    { "dshi", "dson" },      { "lyunder", "lyon" },   { "lyalign", "lyon" },  { "lylevel", "lyon" },
    { "macro1", "macro1on" }, { "macro2", "macro2on" }, { "macro3", "macro3on" },
};
} // namespace

void GruntelPanel::refreshSectionDimming()
{
    if (dimTargets.empty())
        for (const auto& d : dims)
            if (auto* k = knob (d.control))
                dimTargets.push_back ({ k, processor.parameters.getRawParameterValue (d.onId) });
    for (const auto& d : dimTargets)
    {
        const float alpha = d.on == nullptr || d.on->load() > 0.5f ? 1.0f : 0.35f;
        // The component keeps its alpha as a byte: compare in that unit.
        if (std::abs (d.control->getAlpha() - alpha) > 0.01f)
            d.control->setAlpha (alpha);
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
    processor.ring.enabled.store (on);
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
    const float record = processor.clipAmount.exchange (1.0f);
    if (! (record > 0.0f))
        return -100.0f;
    return std::max (-100.0f, 20.0f * std::log10 (record));
}

void GruntelPanel::requestFit()
{
    auto& fit = processor.effects.fitUnit;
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
    auto& fit = processor.effects.fitUnit;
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

void GruntelPanel::pickSeeModeForHover()
{
    if (view != simple || hoverView.isNotEmpty())
        return;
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
        shape = shape || (b->isVisible() && b->isMouseOver());
    if (key == nullptr && ! shape)
        return;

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
    if (mode != seeView.mode || seeView.title != caption)
    {
        seeView.mode = mode;
        seeView.title = caption;
        seeView.clearTraces();
    }
}

sui::Hint GruntelPanel::shownHint() const
{
    if (flashText.isNotEmpty() && juce::Time::getMillisecondCounter() < flashUntil)
        return { flashName, {}, flashText };
    return Shell::shownHint();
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
    refreshPresetPill();
    refreshSectionDimming();

    // Links, names and lanes also move by undo, a preset or a restored state.
    if (processor.modulation().linksVersion() != shownMacroVersion)
    {
        refreshMacroMapping();
        refreshLaneButtons();
        if (stepLanes != nullptr && stepLanes->isVisible())
            stepLanes->repaint();
    }
    for (size_t k = 0; k < 3; ++k)
    {
        const auto& lane = processor.modulation().lanes()[k];
        const int state = (lane.on.load() ? 1 : 0) | (lane.glide.load() ? 2 : 0) | (lane.rate.load() << 2) | (lane.length.load() << 4);
        if (state != shownLaneButtons[k])
        {
            refreshLaneButtons();
            if (stepLanes != nullptr && stepLanes->isVisible())
                stepLanes->repaint();
            break;
        }
    }

    if (flashText.isNotEmpty() && juce::Time::getMillisecondCounter() >= flashUntil)
    {
        flashText = {};
        repaint (hintArea);
    }

    const float left = processor.peakLeft.exchange (0.0f), right = processor.peakRight.exchange (0.0f);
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

    const auto mouse = getMouseXYRelative();
    const bool over = isMouseOver (true);
    autoShowScope (over && displayArea.contains (mouse), 1.0f / 30.0f);

    tickModulation();
    if (seeView.isVisible())
    {
        pickSeeModeForHover();
        seeView.pull();
        seeView.repaint();
    }
    tickFit();
    tickViews();
    if (onTick)
        onTick();
}
} // namespace qv::bass
