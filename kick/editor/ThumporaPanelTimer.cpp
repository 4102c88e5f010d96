// The kick panel's part of the shell's 33 ms tick: everything on the face that moves. What the
// audio thread publishes is taken by exchange (outputPeak, compReductionDb) or read as atomic raw
// values; an idle editor (silent for more than 150 ticks) stops pulling and repainting once
// settled.

#include "kick/editor/ThumporaPanel.h"

#include <cmath>

namespace qv::kick
{
namespace
{
constexpr float tickSeconds = 1.0f / 30.0f;
constexpr int idleTicks = 150;

void fadeTo (juce::Component& c, float alpha)
{
    if (c.getAlpha() != alpha)
        c.setAlpha (alpha);
}
} // namespace

ThumporaPanel::LiveMode ThumporaPanel::liveModeFor (const juce::String& id)
{
    static const juce::StringArray hits { "decay", "drop", "droptime", "round", "flat", "glide", "topdecay", "compamt",
                                          "compatk", "comprel", "compratio", "attack", "sustain", "release", "velsens" };
    if (id.contains ("ls") || id.contains ("hs") || id == "toptone" || id == "topnoise")
        return { live::View::Spectrum, "THE KICK'S FREQUENCIES, LIVE" };
    if (hits.contains (id))
        return { live::View::Hits, "THE KICK, HIT BY HIT" };
    return { live::View::Waterfall, "THE KICK'S FREQUENCIES AS THEY MOVE, LIVE" };
}

void ThumporaPanel::tick()
{
    // The output peak since the last tick.
    const float g = processor.outputPeak().exchange (0.0f);
    silenceTicks = g > 0.0001f ? 0 : silenceTicks + 1;

    // The automatic live view.
    // Where the shell's watch last saw the pointer: asking the window system would allocate.
    const auto at = pointer.position();
    const bool over = at.has_value() && tileArea.contains (*at);
    display.followMouse (over, page.isOpen(), tickSeconds);

    // Model tiles.
    const int model = (int) value ("model");
    for (int i = 0; i < 5; ++i)
    {
        auto& t = *tiles[(size_t) i];
        if (t.selected != (i == model))
        {
            t.selected = i == model;
            t.repaint();
        }
    }

    tickLiveView();

    // Section buttons dim while their part is muted.
    fadeTo (sections[0], value ("bodymute") > 0.5f ? 0.4f : 1.0f);
    fadeTo (sections[1], value ("topmute") > 0.5f ? 0.4f : 1.0f);

    tickPup (g);

    // The output meter.
    if (silenceTicks <= idleTicks || ! meterShownLast)
        meter.setLevels (g, g);
    meterShownLast = meter.isVisible();

    // The squeeze of the compressor.
    const float r = processor.compReductionDb().exchange (0.0f);
    const float squeeze = juce::jmax (0.85f * squeezeShown, r);
    if (section == "PUNCH" && std::abs (squeeze - squeezeShown) > 0.02f)
        repaint (juce::Rectangle<int> (338, 518, 444, 48).getIntersection (getLocalBounds()));
    squeezeShown = squeeze;

    // The section display follows the parameters.
    const double checksum = sectionChecksum();
    if (checksum != lastChecksum)
    {
        lastChecksum = checksum;
        if (checksum >= 0.0)
            repaint (juce::Rectangle<int> (320, 500, 480, 110).getIntersection (getLocalBounds()));
    }

    // Controls that only work in one mode.
    tickDimming();

    // The hint under the mouse (the shell keeps it) is the page's too.
    page.setHint (hint);

    // The preset name, the edit mark, newly kept edits and the status message's expiry.
    page.tick();
}

double ThumporaPanel::sectionChecksum() const
{
    if (section != "TOP" && section != "EQ" && section != "ENV")
        return -1.0;
    juce::uint32 h = 0;
    for (auto c : section)
        h = 31u * h + (juce::uint32) c;
    double c = 0.001 * (double) h;
    int i = 1;
    for (auto* param : processor.getParameters())
    {
        c += (double) param->getValue() * (double) ((i % 97) + 1);
        ++i;
    }
    return c;
}

void ThumporaPanel::tickLiveView()
{
    const bool shown = display.live() && ! page.isOpen();
    if (shown)
    {
        juce::String underId;
        for (const auto& [id, k] : knobs)
            if (k->isVisible() && k->isMouseOverOrDragging (true))
                underId = id;

        // The hovered knob's view, else the one shown stays; its title becomes a string only when
        // it changes, since this runs on every tick while the pointer rests on the knob.
        int mode = liveView.mode;
        const char* hoveredTitle = nullptr;
        if (underId.isNotEmpty())
        {
            const auto m = liveModeFor (underId);
            mode = m.mode;
            hoveredTitle = m.title;
        }
        const bool sameTitle = hoveredTitle != nullptr ? lastLiveTitle == hoveredTitle : lastLiveTitle == liveView.title;

        const bool settled = silenceTicks > idleTicks && mode == lastLiveMode && sameTitle && liveShownLast;
        if (! settled)
        {
            lastLiveMode = mode;
            if (hoveredTitle == nullptr)
                lastLiveTitle = liveView.title;
            else if (! sameTitle)
                lastLiveTitle = hoveredTitle;
            liveView.mode = mode;
            liveView.title = lastLiveTitle;
            liveView.pull();
            liveView.repaint();
        }
    }
    liveShownLast = shown;
}

void ThumporaPanel::tickPup (float g)
{
    const bool open = page.isOpen();
    if (display.pup() && ! open && (silenceTicks <= idleTicks || ! pupShownLast))
    {
        pupLastHit += tickSeconds;
        const bool isHit = g > 0.03f && g > 1.5f * pupPreviousPeak + 0.02f && pupLastHit > 0.12f;
        if (isHit)
            pupLastHit = 0.0f;
        pupPreviousPeak = juce::jmax (0.85f * pupPreviousPeak, g);

        const float level = juce::jlimit (0.0f, 1.0f, 1.4f * g);
        const float strength = isHit ? juce::jlimit (0.0f, 1.0f, g) : 0.0f;
        if (isHit)
            pupHitLevel = g;
        else if (pupLastHit < 0.25f)
            pupHitLevel = juce::jmax (pupHitLevel, g);
        const float shownPeak = pupLastHit < 3.0f ? pupHitLevel : g;

        mascot::Pulse pulse;
        pulse.level = level;
        pulse.beat = isHit;
        pulse.effort = strength;
        pulse.status = pupText (shownPeak);
        pup.tick (pulse, tickSeconds); // the pup's quiet time, hop and caption; repaints
    }
    pupShownLast = display.pup() && ! open;
}

void ThumporaPanel::tickDimming()
{
    // The knobs' names made once: a name made from a literal on every tick allocates.
    static const juce::String bassOnly[] = { "sustain", "release", "glide" }, tune ("tune");
    const bool bass = value ("mode") > 0.5f;
    for (const auto& id : bassOnly)
        if (auto* k = knob (id))
            fadeTo (*k, bass ? 1.0f : 0.35f);
    if (auto* k = knob (tune))
        fadeTo (*k, bass ? 0.35f : 1.0f);
    fadeTo (*tightPill, bass ? 1.0f : 0.35f);

    const int modeValue = (int) value ("mode");
    if (modeValue != lastModeValue)
    {
        lastModeValue = modeValue;
        modeSwitch->repaint();
    }
}
} // namespace qv::kick
