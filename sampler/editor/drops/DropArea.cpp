/*
 * Draws the area that takes dropped sounds and clicks, in one of three looks that shows() picks
 * from the height and the pictures at hand, and animates it with a timer. retime() chooses the
 * timer's pace from the lit and hover state, timerCallback() advances ticks, and paintPup()
 * derives the face and its bounce from that count. A change of hover therefore calls retime() for
 * the pace and repaint() for the look.
 */
#include "sampler/editor/drops/DropArea.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/mascot/Pup.h"

namespace qv::sampler
{
namespace
{
/** The four faces, loaded once for every drop area. */
const mascot::Pup& sharedPup()
{
    // Loaded on the first call, which is the first paint of the pup look, and kept for the later
    // ones.
    static const mascot::Pup pup = [] {
        mascot::Pup p;
        p.loadFaces();
        return p;
    }();
    return pup;
}

void centredText (juce::Graphics& g, const juce::String& text, juce::Font font, juce::Rectangle<float> line)
{
    // The letter space after the last glyph would pull the text off centre.
    g.setFont (font);
    // Trimming by a negative amount widens the line: with 2 px of kerning a 100 px line becomes
    // 102, so the glyphs without their trailing space sit centred in the original 100.
    g.drawText (text, line.withTrimmedRight (-uikit::kerningWidth (font)), juce::Justification::centred, false);
}
} // namespace

DropArea::DropArea()
{
    getProperties().set ("hintName", "drop samples here");
    getProperties().set ("hint", "drop a sound file here or onto a key, or click to look for one");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

DropArea::~DropArea() { stopTimer(); }

void DropArea::retime()
{
    // Being lit or hovered over starts the count of idle rounds afresh, so the slow beat has its
    // full run again afterwards.
    const bool active = lit || hovered();
    if (active)
        idleRounds = 0;
    if (! isShowing())
    {
        stopTimer();
        return;
    }
    // Fast while active, slow while idle, and no timer at all once idleRounds has reached 3, so an
    // area left alone stops using the message thread.
    const int wanted = active ? fastMs : (idleRounds > 2 ? 0 : slowMs);
    if (wanted == 0)
        stopTimer();
    else if (! isTimerRunning() || getTimerInterval() != wanted)
        startTimer (wanted);
}

void DropArea::timerCallback()
{
    // The area can be hidden while its timer runs, so each tick checks and ends the timer itself.
    if (! isShowing())
    {
        stopTimer();
        return;
    }
    ++ticks;
    retime();
    if (lit || hovered())
    {
        repaint();
        return;
    }
    // Sixteen ticks make one idle round; the round is counted as the tick count reaches a multiple
    // of 16.
    const int phase = ticks % 16;
    if (phase == 0)
        ++idleRounds;
    if (phase <= 2)
        repaint();
}

void DropArea::mouseEnter (const juce::MouseEvent&)
{
    retime();
    repaint();
}

void DropArea::mouseExit (const juce::MouseEvent&)
{
    retime();
    repaint();
}

void DropArea::mouseUp (const juce::MouseEvent& e)
{
    // A press that is dragged off the area and released outside does not count as a click.
    if (onClick != nullptr && getLocalBounds().contains (e.getPosition()))
        onClick();
}

const DropArea::Picture* DropArea::shownPicture() const
{
    // The second picture wins whenever it is valid, the first is the fallback, and null means
    // there is neither.
    const auto& p = pictures[1].image.isValid() ? pictures[1] : pictures[0];
    return p.image.isValid() ? &p : nullptr;
}

DropArea::Shows DropArea::shows() const
{
    // The 3 is the outline's inset, 1.5 on each side as in paint(), so the limit applies to the
    // height inside it. Too little height gives the compact look even when a cover could be shown.
    if ((float) getHeight() - 3.0f < (float) compactBelow)
        return Shows::compact;
    return showCover && shownPicture() != nullptr ? Shows::cover : Shows::pup;
}

void DropArea::paint (juce::Graphics& g)
{
    const auto& pal = kitui::paletteOf (this);
    const bool active = lit || hovered();
    // The inset of 1.5 leaves room for the 2.5 wide stroke, which reaches 1.25 outside its path.
    const juce::Rectangle<float> b (1.5f, 1.5f, juce::jmax (0.0f, (float) getWidth() - 3.0f), juce::jmax (0.0f, (float) getHeight() - 3.0f));
    if (lit)
    {
        g.setColour (pal.accent.withAlpha ((juce::uint8) 0x2E));
        g.fillRoundedRectangle (b, 16.0f);
    }
    juce::Path outline, dashed;
    outline.addRoundedRectangle (b, 16.0f);
    const float dashes[] = { 7.0f, 5.0f };
    juce::PathStrokeType (2.5f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (active ? pal.accent : pal.line);
    g.fillPath (dashed);

    switch (shows())
    {
        case Shows::compact: paintCompact (g, b, active); break;
        // The pointer is not null here, since shows() answers cover only when shownPicture() has
        // found one.
        case Shows::cover: paintCover (g, *shownPicture()); break;
        case Shows::pup: paintPup (g, b, active); break;
    }
}

void DropArea::paintCompact (juce::Graphics& g, juce::Rectangle<float> b, bool)
{
    const auto& pal = kitui::paletteOf (this);
    // Half the inner height plus 1.5 is the middle of the component. At a height of 43 that is
    // 21.5, so the arrow starts at 7.5 and the two text lines fill 4.5 to 38.5.
    const float c = b.getHeight() / 2.0f + 1.5f - 14.0f;
    juce::Path arrow;
    arrow.startNewSubPath (29.5f, c);
    arrow.lineTo (29.5f, c + 18.0f);
    arrow.startNewSubPath (22.5f, c + 11.0f);
    arrow.lineTo (29.5f, c + 18.0f);
    arrow.lineTo (36.5f, c + 11.0f);
    arrow.startNewSubPath (16.5f, c + 18.0f);
    arrow.lineTo (16.5f, c + 26.0f);
    arrow.lineTo (42.5f, c + 26.0f);
    arrow.lineTo (42.5f, c + 18.0f);
    g.setColour (lit ? pal.accent : pal.text);
    g.strokePath (arrow, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float top = b.getHeight() / 2.0f + 1.5f - 17.0f, w = (float) getWidth() - 59.0f;
    g.setColour (pal.text);
    g.setFont (uikit::monoFont (10.0f, 0.1f));
    g.drawText ("DROP SAMPLES HERE", juce::Rectangle<float> (51.5f, top, w, 18.0f), juce::Justification::centredLeft, false);
    g.setColour (pal.dim);
    g.setFont (uikit::monoFont (8.0f, 0.1f));
    g.drawText ("OR CLICK TO PICK FILES", juce::Rectangle<float> (51.5f, top + 20.0f, w, 14.0f), juce::Justification::centredLeft, false);
}

void DropArea::paintCover (juce::Graphics& g, const Picture& picture)
{
    const auto& pal = kitui::paletteOf (this);
    const float bandW = (float) getWidth() - 19.0f;
    // The square is limited by the width or by the height less 39, which keeps room for the
    // caption. At 219 by 189 the band is 200 wide and the square 150, starting at x = 34.5, with
    // the caption at y = 163.5.
    const float s = juce::jmax (0.0f, juce::jmin (bandW, (float) getHeight() - 39.0f));
    const juce::Rectangle<float> band (9.5f, 9.5f, bandW, s);
    g.setColour (juce::Colour (0xFF050307));
    g.fillRoundedRectangle (band, 10.0f);
    const juce::Rectangle<float> square (bandW / 2.0f + 9.5f - s / 2.0f, 9.5f, s, s);
    {
        // The rounded clip must end with this block, or it would also cut the lit wash and the
        // caption drawn after it.
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (square, 8.0f);
        g.reduceClipRegion (clip);
        g.drawImage (picture.image, square, juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
    }
    if (lit)
    {
        g.setColour (pal.accent.withAlpha (0.25f));
        g.fillRoundedRectangle (band, 10.0f);
    }
    g.setColour (pal.dim);
    centredText (g, picture.caption, uikit::legibleMonoFont (6.5f, 0.06f), { 9.5f, 9.5f + s + 4.0f, bandW, 14.0f });
}

void DropArea::paintPup (juce::Graphics& g, juce::Rectangle<float> b, bool active)
{
    const auto& pal = kitui::paletteOf (this);
    const bool dark = pal.back.getPerceivedBrightness() < 0.5f;
    const auto& pup = sharedPup();
    // The figure takes what the text leaves, within 48 to 104. At a height of 163 the inner height
    // is 160, so gh is 76, t is 13.5 and the text lines start at 105.5 and 127.5. Without the
    // faces the text keeps these places.
    const float gh = juce::jlimit (48.0f, 104.0f, b.getHeight() - 84.0f);
    const float t = b.getHeight() / 2.0f + 1.5f - (gh + 60.0f) / 2.0f;
    const float cx = (float) getWidth() / 2.0f;
    if (pup.allFacesLoaded())
    {
        int face = mascot::Pup::happy;
        float raise = 0.0f;
        if (active)
        {
            face = mascot::Pup::excited;
            // While active the pup is up for two ticks and down for two; its shadow stays where it
            // is.
            raise = ticks % 4 <= 1 ? 4.0f : 0.0f;
        }
        else if (ticks % 16 == 1 || ticks % 16 == 2)
        {
            face = mascot::Pup::playful;
        }
        const auto& img = pup.faces[(size_t) face];
        const float w = gh * (float) img.getWidth() / (float) juce::jmax (1, img.getHeight());
        g.setColour (juce::Colours::black.withAlpha (dark ? 0.25f : 0.08f));
        g.fillEllipse (cx - 34.0f, t + gh - 6.0f, 68.0f, 10.0f);
        // An image is drawn with the current colour's opacity, so without this the pup would be as
        // faint as its shadow.
        g.setOpacity (1.0f);
        g.drawImage (img, { cx - w / 2.0f, t - raise, w, gh }, juce::RectanglePlacement::stretchToFit);
    }
    g.setColour (lit ? (dark ? pal.accent : juce::Colour (0xFF8A6408)) : pal.text);
    centredText (g, "DROP SOUNDS HERE", uikit::monoFont (11.0f, 0.12f), { 0.0f, t + gh + 16.0f, (float) getWidth(), 18.0f });
    g.setColour (pal.dim);
    centredText (g, "OR CLICK TO PICK FILES", uikit::monoFont (8.5f, 0.12f), { 0.0f, t + gh + 38.0f, (float) getWidth(), 14.0f });
}
} // namespace qv::sampler
