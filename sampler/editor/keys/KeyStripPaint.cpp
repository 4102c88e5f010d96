// Painting the key strip: the kit's sounds over the keys, the badges, the last played key, the
// octave arrows, a sound being moved and the picked sound's range bar. The per-key facts are
// counted afresh on every paint from the zone list (at most 512 sounds over at most 128 keys):
// fixed arrays on the stack, no allocation.

#include "sampler/editor/keys/KeyStrip.h"

#include "sampler/dsp/LiveService.h"
#include "sampler/editor/Palettes.h"
#include "sampler/processor/KitEditing.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
// What one paint needs to know of each key, indexed by MIDI note. All of it starts at zero or
// false, and in output and choke zero means no badge.
struct KeyStrip::KeyFacts
{
    std::array<int, 128> layers {}, count {};
    std::array<bool, 128> oneKey {}, missing {}, picked {};
    std::array<int, 128> output {}, choke {};
};

namespace
{
/** The most sounds one velocity plays on key k; a round-robin group counts once. */
int layersOn (const std::vector<Zone>& zones, int k)
{
    // Layers are counted at these five velocities and the highest count wins: two sounds on 1..127
    // and one on 90..127 give 2 at 64 but 3 at 96, so the key shows 3.
    static constexpr int velocities[5] = { 1, 32, 64, 96, 127 };
    int most = 0;
    for (const int v : velocities)
    {
        std::array<int, 16> groups {};
        int groupsMet = 0, n = 0;
        for (const auto& z : zones)
        {
            if (z.source || z.onRelease || k < z.keyLow || k > z.keyHigh || v < z.velocityLow || v > z.velocityHigh)
                continue;
            if (z.roundRobin != 0)
            {
                bool seen = false;
                for (int g = 0; g < groupsMet; ++g)
                    seen = seen || groups[(size_t) g] == z.roundRobin;
                if (seen)
                    continue;
                // The test keeps groupsMet from running past the fixed array.
                if (groupsMet < 16)
                    groups[(size_t) groupsMet++] = z.roundRobin;
            }
            ++n;
        }
        most = juce::jmax (most, n);
    }
    return most;
}

// A pressed key is shown in a fixed dark tone on light palettes and in the accent at 5/7 of its
// brightness on dark ones: a channel of 210 becomes 150.
juce::Colour litColour (const uikit::Palette& p)
{
    if (! p.dark)
        return juce::Colour (0xff8a6408);
    const auto a = p.accent;
    return juce::Colour::fromRGBA ((juce::uint8) (a.getRed() * 5 / 7), (juce::uint8) (a.getGreen() * 5 / 7),
                                   (juce::uint8) (a.getBlue() * 5 / 7), a.getAlpha());
}

// A negative corner asks for an ellipse; zero or more is the corner radius of a rectangle.
void badge (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour fill, float corner, const juce::String& text, float fontHeight)
{
    g.setColour (fill);
    if (corner < 0.0f)
        g.fillEllipse (r);
    else
        g.fillRoundedRectangle (r, corner);
    uikit::drawText (g, text, r, uikit::sansFont (fontHeight, 0.0f), juce::Colours::white, juce::Justification::centred);
}
} // namespace

// Gathers the facts in one go and then paints in layers: keys, badges over them, and last the
// outlines, arrows and range bar, which must not be covered.
void KeyStrip::paint (juce::Graphics& g)
{
    KeyFacts f;
    const auto& list = processor.editing().list();
    const auto& zones = list.zones();
    for (int k = firstNote; k <= lastNote; ++k)
        f.layers[(size_t) k] = layersOn (zones, k);
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& z = zones[(size_t) i];
        if (z.source)
            continue;
        // The range is cut to 0..127 before it is used as an index, so a sound whose keys reach
        // outside stays within the arrays.
        for (int k = juce::jmax (0, z.keyLow); k <= juce::jmin (127, z.keyHigh); ++k)
        {
            ++f.count[(size_t) k];
            f.oneKey[(size_t) k] = f.oneKey[(size_t) k] || z.keyLow == z.keyHigh;
            f.missing[(size_t) k] = f.missing[(size_t) k] || z.missing;
            f.picked[(size_t) k] = f.picked[(size_t) k] || i == processor.editing().picked();
        }
        // The output badge sits on the lowest key of a sound, and the main output, bus 0, gets
        // none; bus 1 is shown as 2. If several sounds start on the same key, the last in the list
        // decides.
        if (z.keyLow >= 0 && z.keyLow < 128 && z.outputBus > 0)
            f.output[(size_t) z.keyLow] = z.outputBus + 1;
        // Only a sound on a single key shows its choke number.
        if (z.keyLow == z.keyHigh && z.keyLow >= 0 && z.keyLow < 128 && z.choke > 0)
            f.choke[(size_t) z.keyLow] = z.choke;
    }
    paintKeys (g, f);
    paintBadges (g, f);
    paintOverlays (g);
}

// White keys are painted in the first pass and black ones over them, the reverse of the order in
// which keyAt() tests them.
void KeyStrip::paintKeys (juce::Graphics& g, const KeyFacts& f)
{
    const auto& p = kitui::paletteOf (this);
    for (int pass = 0; pass < 2; ++pass)
        for (int k = firstNote; k <= lastNote; ++k)
        {
            const bool black = isBlack (k);
            if (black != (pass == 1))
                continue;
            const auto r = keyBounds (k);
            const float a = black ? 0.0f : 0.75f;
            const juce::Colour base (black ? 0xff222222 : 0xffe6e6e6);
            const juce::Colour tint = f.missing[(size_t) k] ? juce::Colour (0xffe25b4f) : p.accent;
            auto c = base;
            if (f.count[(size_t) k] > 0)
            {
                // The strength of the tint tells the cases apart: strongest where a sound has the
                // key to itself, weaker for the picked sound's range, weakest for other ranges. A
                // missing sound changes the tint to red, not its strength.
                const bool one = f.oneKey[(size_t) k], pick = f.picked[(size_t) k];
                if (p.dark)
                    c = base.interpolatedWith (tint, one ? 0.85f : pick ? 0.6f : 0.35f);
                else if (! black)
                    c = base.interpolatedWith (tint, one ? 0.7f : pick ? 0.5f : 0.28f);
            }
            // Later tests win: a sounding key hides the tint, and a drop target or the band being
            // dragged out hides both. bandFrom and bandTo may come in either order.
            if (litKeys[(size_t) k] || k == soundingKey)
                c = litColour (p);
            if (k == dropKey || (bandFrom >= 0 && k >= juce::jmin (bandFrom, bandTo) && k <= juce::jmax (bandFrom, bandTo)))
                c = p.accent;
            g.setColour (c);
            // The shape starts 4 pixels above the strip, so its upper round corners are cut off
            // and the keys look rounded at the bottom only.
            g.fillRoundedRectangle (r.getX() + a, r.getY() - 4.0f, juce::jmax (0.0f, r.getWidth() - 2.0f * a), r.getHeight() + 4.0f, 3.0f);

            // On a light palette a black key keeps its plain colour and shows its sounds as a
            // small bar near its lower edge. Comparing c with base leaves the bar out while the
            // key is lit or a drop target.
            if (! p.dark && black && f.count[(size_t) k] > 0 && c == base)
            {
                g.setColour (tint);
                g.fillRoundedRectangle (r.getX() + 2.0f, r.getBottom() - 8.0f, juce::jmax (0.0f, r.getWidth() - 4.0f), 7.0f, 2.0f);
            }
            if (! black)
            {
                if (f.picked[(size_t) k])
                {
                    g.setColour (p.text);
                    g.fillRect (r.getX() + a, r.getBottom() - 3.0f, r.getWidth() - 2.0f * a, 3.0f);
                }
                // The white key after the last whole one lies under the right arrow's plate: its name
                // would show through the plate as a smudge under the arrow, so only keys inside the
                // margins get one.
                const juce::Rectangle<float> name (r.getX() + a, r.getBottom() - 18.0f, r.getWidth() - 2.0f * a, 14.0f);
                // Only the C of each octave is named.
                if (k % 12 == 0 && name.getRight() <= (float) (getWidth() - margin))
                    uikit::drawText (g, kitui::noteName (k), name, uikit::monoFont (7.5f, 0.0f), juce::Colour (0xff4a4a4a),
                                     juce::Justification::centred);
            }
        }
}

// Runs after the keys, so badges near a black key are not painted over. A key without sounds has
// none, and badges shrink with the key: one 12.8 pixels wide gets badges of 10.8.
void KeyStrip::paintBadges (juce::Graphics& g, const KeyFacts& f)
{
    for (int k = firstNote; k <= lastNote; ++k)
    {
        if (f.count[(size_t) k] <= 0)
            continue;
        const auto r = keyBounds (k);
        const bool black = isBlack (k);
        const float d = juce::jmin (14.0f, r.getWidth() - 2.0f);
        // A single layer needs no number. On white keys the centre is 26 pixels above the lower
        // edge, so a full-size badge ends at 19 and clears the key's name, which begins at 18; the
        // output badge sits above it.
        if (f.layers[(size_t) k] >= 2)
            badge (g, juce::Rectangle<float> (d, d).withCentre ({ r.getCentreX(), r.getBottom() - (black ? 9.0f : 26.0f) }),
                   juce::Colour (0xff222222), -1.0f, juce::String (f.layers[(size_t) k]), 11.0f);
        if (const int out = f.output[(size_t) k]; out > 0)
            badge (g, juce::Rectangle<float> (d, d).withCentre ({ r.getCentreX(), r.getBottom() - (black ? 24.0f : 44.0f) }),
                   juce::Colour (0xff7a4fc0), 3.0f, juce::String (out), out >= 10 ? 8.5f : 10.5f);
        if (const int choke = f.choke[(size_t) k]; choke > 0)
        {
            const float s = juce::jmin (13.0f, r.getWidth() - 2.0f);
            badge (g, juce::Rectangle<float> (s, s).withCentre ({ r.getCentreX(), r.getY() + 9.0f }), juce::Colour (0xff3d6fb8), 3.0f,
                   juce::String (choke), 10.5f);
        }
    }
}

// Draws what lies on top of the keys. The range bar comes last because the method returns there
// when nothing is picked.
void KeyStrip::paintOverlays (juce::Graphics& g)
{
    const auto& p = kitui::paletteOf (this);
    const float w = (float) getWidth(), h = (float) getHeight(), kh = keyHeight();

    // keyBounds() gives an empty rectangle when no key was played yet or the key is scrolled out
    // of view, and the outline is then left out.
    if (const auto r = keyBounds (processor.live().lastPlayedKey()); ! r.isEmpty())
    {
        juce::Path outline, dashed;
        outline.addRoundedRectangle (r.reduced (2.0f), 3.0f);
        const float dashes[2] = { 4.0f, 3.0f };
        juce::PathStrokeType (2.0f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (p.accent.withAlpha (0.9f));
        g.fillPath (dashed);
    }

    for (int side = 0; side < 2; ++side)
    {
        // s mirrors the triangle: on the left its base is at 12 and its tip at 5, on the right the
        // base is at 6 and the tip at 13, counted from gx.
        const float gx = side == 0 ? 0.0f : w - (float) margin, s = side == 0 ? -1.0f : 1.0f, m = kh / 2.0f;
        g.setColour (p.field.withAlpha ((juce::uint8) 0x99));
        g.fillRoundedRectangle (gx + 2.0f, 0.0f, 14.0f, kh, 4.0f);
        juce::Path arrow;
        arrow.addTriangle (gx + 9.0f - 3.0f * s, m - 6.0f, gx + 9.0f - 3.0f * s, m + 6.0f, gx + 9.0f + 4.0f * s, m);
        // An arrow goes dim when its end of the keyboard is already in view.
        const bool enabled = side == 0 ? firstNote > 0 : lastNote < 127;
        g.setColour (enabled ? p.text : p.dim.withAlpha ((juce::uint8) 0x66));
        g.fillPath (arrow);
    }

    // A dragTarget of -1, with the pointer off the keys, fails this test because firstNote is
    // never negative.
    if (movingSound && dragTarget >= firstNote)
    {
        g.setColour (p.accent);
        g.drawRoundedRectangle (keyBounds (dragTarget).reduced (1.0f), 3.0f, 2.0f);
    }

    const auto& list = processor.editing().list();
    if (! list.isValidIndex (processor.editing().picked()))
        return;
    const auto& z = list.zones()[(size_t) processor.editing().picked()];
    // Held to the visible keys as in mouseDown(), so a range that reaches out of view ends at the
    // edge of the strip and can be grabbed there. Change both places together.
    const int lo = juce::jlimit (firstNote, lastNote, z.keyLow), hi = juce::jlimit (firstNote, lastNote, z.keyHigh);
    const float left = keyBounds (lo).getX(), right = keyBounds (hi).getRight();
    g.setColour (z.missing ? juce::Colour (0xffe25b4f) : p.accent);
    // At least 4 pixels wide, so the bar does not vanish on very narrow keys.
    g.fillRoundedRectangle (left, h - 8.0f, juce::jmax (4.0f, right - left), 6.0f, 3.0f);
    // The dot marks the root within a range; for a sound on one key it would say nothing new.
    if (z.root >= firstNote && z.root <= lastNote && z.keyHigh > z.keyLow)
    {
        g.setColour (p.text);
        g.fillEllipse (keyBounds (z.root).getCentreX() - 4.0f, h - 9.0f, 8.0f, 8.0f);
    }
}
} // namespace qv::sampler
