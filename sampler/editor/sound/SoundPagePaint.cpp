// What the picked sound's page draws under its controls: on SHAPE / PUNCH the captions of the
// sound's own EQ, squeeze and transient and the squeeze's gain-reduction meter (or, with no sound
// picked, what the page is for); the line beside the switch column of SOUND / EDGES and HOLD; and
// the captions over the pill column of KEYS / RANGE, with its line. Everything is drawn in the
// panel's design coordinates: the room stands at its row of the layout table, moved down with it.

#include "sampler/editor/PanelLayout.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/sound/SoundEdits.h"
#include "sampler/editor/sound/SoundPage.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace
{
const juce::Point<int> origin = layout::pageArea.getPosition();

/** A child's bounds in the panel's design coordinates (before the shift). */
juce::Rectangle<int> inPanel (const juce::Component& c) { return c.getBounds() + origin; }

void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, float h, float k, juce::Colour colour,
              juce::Justification j = juce::Justification::centredLeft)
{
    uikit::drawText (g, text, box.toFloat(), uikit::monoFont (h, k), colour, j);
}

/** A separator of the page: the palette's line colour at 45 %. */
void divider (juce::Graphics& g, const uikit::Palette& p, int x, int top, int height)
{
    g.setColour (p.line.withAlpha ((juce::uint8) 0x73));
    g.fillRect (x, top, 1, height);
}

} // namespace

bool SoundPage::onPunchPage() const { return panel.section() == "SHAPE" && panel.tab() == "PUNCH"; }

void SoundPage::tickPunchMeter()
{
    const auto* zone = soundedit::pickedZone (panel.services());
    if (zone == nullptr || ! onPunchPage())
        return;
    auto next = juce::jmax (punchReduction * 0.85f, panel.services().takeSoundReduction (zone->id));
    // Under what one decimal shows the fall ends, or it would go on for ever.
    if (next < 0.05f)
        next = 0.0f;
    // The fall is kept every tick, but drawn only once it shows (and when it ends).
    const bool shows = std::abs (next - punchReduction) > 0.01f || (next == 0.0f && punchReduction != 0.0f);
    punchReduction = next;
    if (shows)
        repaint (punchMeterArea - origin);
}

void SoundPage::paint (juce::Graphics& g)
{
    g.setOrigin (-origin);
    const auto& s = panel.section();
    const auto& t = panel.tab();
    if (s == "SHAPE" && t == "PUNCH")
        paintPunch (g);
    else if (s == "SOUND" && (t == "EDGES" || t == "HOLD"))
        paintColumnLines (g);
    else if (s == "KEYS" && t == "RANGE")
        paintRangeCaptions (g);
}

void SoundPage::paintPunch (juce::Graphics& g)
{
    const auto& p = kitui::paletteOf (this);
    const auto* zone = soundedit::pickedZone (panel.services());
    if (zone == nullptr)
    {
        caption (g, "PICK A SOUND: ITS OWN EQ, SQUEEZE AND TRANSIENT", { 272, 650, 596, 16 }, 8.0f, 0.08f, p.dim);
        return;
    }
    caption (g, "ITS EQ", { 272, 610, 64, 16 }, 8.0f, 0.1f, p.dim);
    caption (g, "TRANSIENT", { 640, 610, 64, 16 }, 8.0f, 0.06f, p.dim);
    caption (g, "SQUEEZE", { 272, 694, 64, 16 }, 8.0f, 0.1f, p.dim);

    // A sound without its own squeeze reads OFF, whatever is left in the meter.
    const bool squeezes = zone->hasOwnCompressor();
    caption (g, squeezes ? "-" + juce::String (punchReduction, 1) + " DB" : juce::String ("OFF"), { 790, 684, 80, 18 }, 9.0f,
             0.06f, squeezes ? p.text : p.dim, juce::Justification::centred);
    const juce::Rectangle<float> track (790.0f, 708.0f, 80.0f, 6.0f);
    g.setColour (p.tint);
    g.fillRoundedRectangle (track, 3.0f);
    const float w = 80.0f * juce::jlimit (0.0f, 1.0f, punchReduction / 24.0f);
    if (w > 0.0f)
    {
        g.setColour (p.accent);
        g.fillRoundedRectangle (track.withWidth (w), 3.0f);
    }
}

void SoundPage::paintColumnLines (juce::Graphics& g)
{
    // The line stands beside a column of switches when one of them is shown alone, not beside a row.
    if (switches.reverse.isVisible() == switches.loop.isVisible())
        return;
    const auto& first = switches.reverse.isVisible() ? switches.reverse : switches.loop;
    const auto& last = panel.tab() == "EDGES" ? switches.reverse : switches.freeze;
    const int top = inPanel (first).getY() - 6;
    const int bottom = (last.isVisible() ? inPanel (last) : inPanel (first)).getBottom() + 6;
    divider (g, kitui::paletteOf (this), 414, top, juce::jmax (90, bottom - top));
}

void SoundPage::paintRangeCaptions (juce::Graphics& g)
{
    const auto& p = kitui::paletteOf (this);
    const int x = panel.firstTabTextX();
    const char* words[] = { "MODE", "ROOT", "PLAYS", "ON RELEASE" };
    int next = 0;
    for (const auto* pill : { &switches.soundMode, &switches.findNote, &switches.playMode, &switches.release })
        if (pill->isVisible())
            caption (g, words[next++], { x, inPanel (*pill).getY() - 11, 160, 12 }, 7.5f, 0.12f,
                     p.dim.withAlpha ((juce::uint8) 0xCC));
    if (switches.soundMode.isVisible())
    {
        const int top = inPanel (switches.soundMode).getY() - 12;
        const auto& last = switches.release.isVisible() ? switches.release : switches.soundMode;
        divider (g, p, 430, top, inPanel (last).getBottom() - top);
    }
}
} // namespace qv::sampler
