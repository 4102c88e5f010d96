/*
 * Draws a small four-tone display with a status line, a reading, an animated pup and its speech
 * bubble, and lets the mouse feed or pet the pup. Each update passes the newest card to the pup,
 * advances it by the elapsed time and asks for a repaint only if a snapshot of the visible state
 * has changed. Painting goes from text to scene to bubble, because the scene supplies the head
 * position at which the bubble's tail points. It also leaves the click areas of bowl and pup in
 * the screen's own coordinates, and the mouse handlers work from those.
 */
#include "meters/editor/PupScreen.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"
#include "uikit/mascot/Scene.h"
#include "uikit/menus/Menus.h"

#include <cmath>
#include <utility>

namespace qv::meters
{
// Ordered from darkest to lightest: the first two are ink, the third is the display's background
// and the last fills the bubble. The scene is reduced to the same four, so text and picture match.
const std::array<juce::Colour, 4> PupScreen::tones { juce::Colour (0xff1f1f1f), juce::Colour (0xff6e6e6e),
                                                  juce::Colour (0xffb3b3b3), juce::Colour (0xffeeeeee) };

// Levels outside 1 to 3 give a transparent colour; paint() checks the range first and uses the
// palette's dim colour for them.
juce::Colour PupScreen::levelColour (int level)
{
    switch (level)
    {
        case 1: return juce::Colour (0xff42c87a);
        case 2: return juce::Colour (0xffe8b33a);
        case 3: return juce::Colour (0xffe0584a);
        default: return {};
    }
}

PupScreen::PupScreen()
{
    pup.loadFaces();
    // A fixed seed makes the pup's random sequence the same on every start.
    pup.random.setSeed (7);
}

PupScreen::~PupScreen() = default;

void PupScreen::update (const meters::Card& newCard, float dt)
{
    card = newCard;
    mascot::Feed feed;
    feed.active = card.playing;
    feed.mood = card.mood;
    feed.bark = card.bark;
    feed.trickNow = card.cheer;
    feed.mayRest = true;
    feed.level = card.excitement;
    feed.message = card.message;
    // The pup is told the width of the display, which is the component less 10 pixels on each
    // side.
    pup.update (feed, dt, (float) juce::jmax (getWidth() - 20, 0));

    fillShown (next);
    // Most of the cost lies in painting, so an unchanged snapshot ends the update here. hasShown
    // makes the first update repaint even if the snapshot equals the initial one.
    if (hasShown && next == shown)
        return;
    // After the swap next holds the outdated snapshot, which fillShown() overwrites on the
    // following update.
    std::swap (shown, next);
    hasShown = true;
    ++repaints;
    repaint();
}

// Collects what the picture depends on, coarsened so that invisible changes compare equal.
// Anything new that paint() draws from the card or the pup must be added here, or the screen can
// keep showing its old state.
void PupScreen::fillShown (Shown& s) const
{
    // Texts are compared as the strings the card holds (a copy shares the text, it makes none).
    s.texts = { card.valueText, card.unitText, card.titleText, card.line1, card.line2, card.headline, pup.statusText };
    // Rounds to a number of steps per unit. With 32 steps, 0.50 and 0.51 both become 16 and cause
    // no repaint.
    const auto q = [] (float v, float steps) { return (int) std::lround (v * steps); };
    // True only when the pup sleeps fully and nothing else moves. The clock entry is then fixed at
    // -1, so the running clock alone no longer causes repaints.
    const bool asleep = ! card.playing && pup.sleep >= 0.999f && pup.speed < 0.001f && pup.hearts.empty()
                        && pup.petTime <= 0.0f && pup.eatTime <= 0.0f && ! pup.barking && pup.need == mascot::Pup::noNeed
                        && pup.trick < 0.0f && pup.hop < 0.0f && pup.rollover < 0.0f;
    // Position is turned into pixels and counted in steps of two, which matches the scene's
    // doubled pixels. At a width of 300 a position of 0.5 is pixel 150, stored as 75.
    s.numbers = { getWidth(),
                  getHeight(),
                  card.level,
                  q (pup.textShown, 32.0f),
                  (int) juce::jmin (pup.typed, (float) pup.statusText.length()), // letters shown so far
                  pup.face,
                  pup.need,
                  pup.served,
                  pup.barking ? 1 : 0,
                  (int) pup.hearts.size(),
                  q (pup.sleep, 32.0f),
                  q (pup.sadness, 32.0f),
                  q (pup.bounce, 32.0f),
                  q (pup.speed, 32.0f),
                  q (pup.position * (float) getWidth(), 0.5f),
                  pup.direction < 0.0f ? -1 : 1,
                  q (pup.trick, 32.0f),
                  q (pup.hop, 32.0f),
                  q (pup.rollover, 32.0f),
                  q (pup.eating, 32.0f),
                  pup.eatTime > 0.0f || pup.petTime > 0.0f ? 1 : 0,
                  // The motion that runs on the pup's clock (walking, clouds, the sleeping pup's
                  // breath and letters) at the rate the screen is fed, except in its sleep.
                  asleep ? -1 : q (pup.clock, 30.0f) };
}

void PupScreen::give (int item)
{
    // Item 2 is water, as in the menu; any other number counts as food.
    pup.serve (item == 2 ? 2 : 1);
}

void PupScreen::pet()
{
    pup.pet();
}

// The bowl reacts only while the pup needs something. Its rectangle comes from the last painting
// and is widened by 10 pixels, so a click near the bowl counts too.
bool PupScreen::atBowl (juce::Point<float> p) const
{
    return pup.need != mascot::Pup::noNeed && ! pup.bowlRect.isEmpty() && pup.bowlRect.expanded (10.0f).contains (p);
}

bool PupScreen::onPup (juce::Point<float> p) const
{
    return ! pup.bodyRect.isEmpty() && pup.bodyRect.expanded (6.0f).contains (p);
}

void PupScreen::mouseMove (const juce::MouseEvent& e)
{
    // The hand cursor promises that a click feeds or pets, so this condition must stay in step
    // with the choices in mouseUp(). An idle or sleepy pup can be petted from anywhere on the
    // screen.
    const bool hand = atBowl (e.position) || onPup (e.position) || pup.idleTime > 1.0f || pup.sleep > 0.3f;
    setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void PupScreen::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        menu.addItem (1, "give food");
        menu.addItem (2, "give water");
        // The menu answers later, when the screen may already be gone; the weak reference then
        // yields null and the choice is dropped. Item 0 means that the menu was closed without a
        // choice.
        juce::WeakReference<PupScreen> weak (this);
        uikit::useLookOf (menu, this);
        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [weak] (int item)
        {
            if (auto* screen = weak.get(); screen != nullptr && item > 0)
                screen->give (item);
        });
        return;
    }
    // The bowl is tested first, since its widened area can overlap the pup's, and it serves just
    // what is needed. onClick receives only the clicks that neither feed nor pet.
    if (atBowl (e.position))
        give (pup.need);
    else if (onPup (e.position) || pup.idleTime > 1.0f || pup.sleep > 0.3f)
        pet();
    else if (onClick)
        onClick (e);
    repaint();
}

void PupScreen::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;

    const float w = (float) getWidth(), h = (float) getHeight();
    const float gw = juce::jmax (w - 20.0f, 0.0f);
    const auto& darkest = tones[0];
    const auto& dark = tones[1];
    const auto& light = tones[2];

    // Frame.
    const auto frame = palette->back.interpolatedWith (palette->line, palette->dark ? 0.07f : 0.05f);
    g.setColour (frame);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 14.0f);
    g.setColour (palette->line.withMultipliedAlpha (0.07f));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 14.0f, 1.0f);

    // Status line.
    const float s = juce::jmin (juce::jmax (h - 16.0f, 0.0f), 16.0f);
    // Centre line of the status row, shared by the lamp and its halo.
    const float cy = 8.0f + s / 2.0f;
    if (card.level >= 1 && card.level <= 3)
    {
        const auto c = levelColour (card.level);
        g.setColour (c.withMultipliedAlpha (0.22f));
        g.fillEllipse (8.0f, cy - 7.0f, 14.0f, 14.0f);
        g.setColour (c);
    }
    else
    {
        g.setColour (palette->dim.withMultipliedAlpha (0.35f));
    }
    g.fillEllipse (11.5f, cy - 3.5f, 7.0f, 7.0f);
    uikit::drawText (g, card.headline, { 26.0f, 8.0f, juce::jmax (gw - 16.0f, 0.0f), s }, uikit::monoFont (7.5f, 0.12f),
                   card.level > 0 ? palette->text : palette->dim, juce::Justification::centredLeft);

    // Display.
    const float rest = juce::jmax (h - 16.0f, 0.0f) - s;
    // The remaining height is split so that the display ends 8 pixels above the bottom edge. At h
    // = 200, s is 16, rest 168 and gap 6, so the display starts at 30, is 162 high and ends at
    // 192.
    const float gap = juce::jmin (rest, 6.0f);
    const float t = 8.0f + s + gap;
    const float m = rest - gap;
    const juce::Rectangle<float> display (10.0f, t, gw, m);
    if (display.isEmpty())
        return;

    {
        // The clip holds for this block only. Corners and border are painted after it ends, over
        // the finished display.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (display.getSmallestIntegerContainer());
        g.setColour (light);
        g.fillRect (display);

        // Text block.
        const float b = juce::jlimit (38.0f, 64.0f, 0.27f * m);
        // The text block is b high and its lines share i. With m at 162, b is about 43.7 and i
        // about 31.7.
        const float i = juce::jmax (b - 12.0f, 0.0f);
        const float top = t + 6.0f;
        const auto valueFont = uikit::sansFont (0.62f * b, 0.0f);
        // The value is measured first because unit, title and the two lines are all placed to the
        // right of it and move with its length.
        const float vw = uikit::textWidth (valueFont, card.valueText) + 2.0f;
        uikit::drawText (g, card.valueText, { 22.0f, top, vw, i }, valueFont, darkest, juce::Justification::centredLeft);
        const float columnX = 22.0f + vw + 6.0f;
        // The room right of the value. Above 190 it is split, 40 percent for unit and title and 60
        // for the two lines; otherwise those lines are left out.
        const float q = juce::jmax (0.0f, w - 22.0f - columnX);
        const float unitWidth = q > 190.0f ? 0.4f * q : q;
        uikit::drawText (g, card.unitText, { columnX, top, unitWidth, 0.55f * i }, uikit::monoFont (9.0f, 0.1f), darkest,
                       juce::Justification::bottomLeft);
        uikit::drawText (g, card.titleText, { columnX, top + 0.55f * i, unitWidth, 0.45f * i }, uikit::monoFont (6.5f, 0.12f),
                       dark, juce::Justification::topLeft);
        if (q > 190.0f)
        {
            const juce::Rectangle<float> lines (columnX + 0.4f * q, top, 0.6f * q, i);
            uikit::drawText (g, card.line1, lines.withHeight (i / 2.0f), uikit::monoFont (7.5f, 0.08f), darkest,
                           juce::Justification::bottomRight);
            uikit::drawText (g, card.line2, lines.withTrimmedTop (i / 2.0f), uikit::monoFont (7.0f, 0.08f), dark,
                           juce::Justification::topRight);
        }

        // Dotted rule.
        g.setColour (dark.withMultipliedAlpha (0.6f));
        for (float x = 20.0f; x < gw; x += 6.0f)
            g.fillRect (juce::Rectangle<float> (x, t + b - 1.0f, 3.0f, 1.5f));

        // The scene, and 7. the speech bubble.
        const float r = m - b;
        // Must run before paintBubble(), which receives the headX set in here.
        paintScene (g, juce::Rectangle<float> (10.0f, t + b, gw, r).toNearestInt());
        paintBubble (g, t + b, r, headX, gw);

        // Scan lines.
        g.setColour (juce::Colours::black.withAlpha (0.035f));
        for (float y = t; y < t + m; y += 3.0f)
            g.fillRect (juce::Rectangle<float> (10.0f, y, gw, 1.0f));

        // Shading.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x38000000), 0.0f, t, juce::Colours::transparentBlack, 0.0f,
                                                 t + 8.0f, false));
        g.fillRect (juce::Rectangle<float> (10.0f, t, gw, juce::jmin (8.0f, m)));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x1affffff), 10.0f, t, juce::Colours::transparentWhite,
                                                 10.0f + 0.45f * gw, t + m, false));
        g.fillRect (display);
    }

    // Border and rounded corners.
    const juce::Rectangle<float> border (10.5f, t + 0.5f, juce::jmax (gw - 1.0f, 0.0f), juce::jmax (m - 1.0f, 0.0f));
    juce::Path corners;
    // With the even-odd rule, the rectangle and the rounded one inside it cancel out except at the
    // four corners. Filling those with the frame colour makes the square display look rounded.
    corners.addRectangle (display);
    corners.addRoundedRectangle (display, 8.0f);
    corners.setUsingNonZeroWinding (false);
    g.setColour (frame);
    g.fillPath (corners);
    g.setColour (juce::Colour (0x73000000));
    g.drawRoundedRectangle (border, 8.0f, 1.0f);
}

// Draws the scene at half size, reduces it to the four tones and enlarges it twofold, which gives
// it coarse pixels.
void PupScreen::paintScene (juce::Graphics& g, juce::Rectangle<int> area)
{
    const int hw = area.getWidth() / 2, hh = area.getHeight() / 2;
    // Too small a scene is not drawn, and emptying both rectangles stops clicks from hitting it.
    if (hw < 5 || hh < 5)
    {
        pup.bowlRect = pup.bodyRect = {};
        return;
    }
    // Rounded down to even numbers so that the doubled image fits exactly: a width of 281 gives hw
    // = 140 and w = 280.
    const int w = hw * 2, h = hh * 2;

    // An image of the right size is reused, but must be cleared because the previous frame is
    // still in it.
    if (sceneImage.isValid() && sceneImage.getWidth() == hw && sceneImage.getHeight() == hh)
        sceneImage.clear (sceneImage.getBounds());
    else
        sceneImage = juce::Image (juce::Image::ARGB, hw, hh, true);

    // The ground is drawn once per scene size and kept with the pup, so that it need not be
    // redrawn for each frame.
    if (pup.groundSize != juce::Point<int> (w, h) || ! pup.groundImage.isValid())
    {
        pup.groundImage = juce::Image (juce::Image::ARGB, hw, hh, true);
        juce::Graphics gg (pup.groundImage);
        gg.addTransform (juce::AffineTransform::scale (0.5f));
        mascot::drawGround (gg, { 0.0f, 0.0f, (float) w, (float) h });
        pup.groundSize = { w, h };
    }
    {
        juce::Graphics sg (sceneImage);
        // Halving the scale lets the drawing code work in full-size coordinates while it fills the
        // half-size image.
        sg.addTransform (juce::AffineTransform::scale (0.5f));
        headX = mascot::drawPup (pup, sg, { 0.0f, 0.0f, (float) w, (float) h }, 2.0f);
    }
    mascot::mapToTones (sceneImage, tones, 2);

    // Low quality resampling keeps the doubled pixels hard-edged instead of blurring the tones
    // into one another.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (sceneImage, juce::AffineTransform::scale (2.0f).translated ((float) area.getX(), (float) area.getY()));

    // Where the bowl and the pup are, in the screen's own coordinates, for the clicks.
    const auto offset = area.getPosition().toFloat();
    // The offset is added after every drawing, so this counts on drawPup() setting both rectangles
    // afresh. An empty one stays empty and thus unclickable.
    if (! pup.bowlRect.isEmpty())
        pup.bowlRect += offset;
    if (! pup.bodyRect.isEmpty())
        pup.bodyRect += offset;
}

// Draws the message letter by letter in a bubble whose size already fits the full text. bubbleArea
// is emptied first and stays so when no bubble is drawn.
void PupScreen::paintBubble (juce::Graphics& g, float top, float height, float head, float gw)
{
    bubbleArea = {};
    sceneHeight = height;
    const float a = pup.textShown;
    if (a < 0.02f || pup.statusText.isEmpty())
        return;
    const float W = juce::jmax (gw - 16.0f, 0.0f);
    if (W <= 18.0f || sceneHeight <= 12.0f)
        return;

    const auto& text = pup.statusText;
    const int typed = juce::jlimit (0, text.length(), (int) pup.typed);
    const auto layoutAt = [&] (float size, juce::Colour shownColour)
    {
        juce::AttributedString s;
        s.setWordWrap (juce::AttributedString::byWord);
        const auto font = uikit::sansFont (size, 0.0f);
        s.append (text.substring (0, typed), font, shownColour);
        // Letters still to come are laid out in a transparent colour, so the line breaks and the
        // bubble's height stay the same while the text is typed.
        s.append (text.substring (typed), font, juce::Colours::transparentBlack);
        juce::TextLayout layout;
        layout.createLayout (s, W - 18.0f);
        return layout;
    };

    float size = juce::jlimit (10.5f, 13.5f, W / 22.0f);
    auto layout = layoutAt (size, tones[0].withMultipliedAlpha (a));
    // Shrinks the font in half-point steps until the bubble fits in 80 percent of the scene or the
    // size is 9 or less. A W of 264 starts at 264 / 22 = 12.
    while (layout.getHeight() + 12.0f > 0.8f * sceneHeight && size > 9.0f)
    {
        size -= 0.5f;
        layout = layoutAt (size, tones[0].withMultipliedAlpha (a));
    }

    const float y = top + 6.0f;
    // If the text is still too tall at the smallest size, the bubble stops at 80 percent and the
    // clip below cuts off the rest.
    const float bh = juce::jmin (layout.getHeight() + 12.0f, 0.8f * sceneHeight);
    const juce::Rectangle<float> body (18.0f, y, W, bh);
    bubbleArea = body;
    bubbleTextSize = size;
    const float bottom = body.getBottom();
    // Headed for the pup, with 10 added because the scene starts at x = 10. The limits keep the
    // tail's foot, 7 to each side, at least 7 inside the bubble's ends.
    const float p = juce::jlimit (32.0f, W + 4.0f, head + 10.0f);

    juce::Path shape;
    shape.addRoundedRectangle (body, 6.0f);
    juce::Path tail;
    tail.startNewSubPath (p - 7.0f, bottom - 1.0f);
    tail.lineTo (p + 1.0f, bottom + 9.0f);
    tail.lineTo (p + 7.0f, bottom - 1.0f);
    tail.closeSubPath();

    g.setColour (tones[0].withMultipliedAlpha (0.25f * a));
    g.fillRoundedRectangle (body.translated (2.0f, 2.0f), 6.0f);
    g.setColour (tones[3].withMultipliedAlpha (a));
    g.fillPath (shape);
    g.fillPath (tail);
    g.setColour (tones[0].withMultipliedAlpha (a));
    g.strokePath (shape, juce::PathStrokeType (2.0f));
    g.strokePath (tail, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (tones[3].withMultipliedAlpha (a));
    // Paints over the outline between body and tail, so the two look like one shape.
    g.fillRect (juce::Rectangle<float> (p - 6.0f, bottom - 2.5f, 12.0f, 2.0f));

    const juce::Graphics::ScopedSaveState saved (g);
    const juce::Rectangle<float> textArea (27.0f, y + 6.0f, W - 18.0f, juce::jmax (0.0f, bh - 12.0f));
    g.reduceClipRegion (textArea.getSmallestIntegerContainer());
    // Drawing into the full layout height, not the clipped one, leaves the lines where the layout
    // put them.
    layout.draw (g, textArea.withHeight (layout.getHeight()));
}
} // namespace qv::meters
