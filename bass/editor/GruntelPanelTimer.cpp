// The bass panel's 33 ms refresh: it compares what the processor holds now with what it showed
// last and touches only what changed (the engine mode, the preset pill, the shape tiles, the
// dimming of switched-off sections, the meter, the pup), then runs the other views' ticks. Once
// settled a tick allocates nothing: every comparison is against a kept copy.

#include "bass/editor/GruntelPanel.h"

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

    if (seeView.isVisible())
    {
        seeView.pull();
        seeView.repaint();
    }
    tickViews();
    if (onTick)
        onTick();
}
} // namespace qv::bass
