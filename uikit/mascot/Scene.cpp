/*
 * Paints the pup's scene from the state that Pup::update leaves, and can reduce a finished image
 * to four tones. drawPup is the entry: it fills the background, then layers sky, ground, bowl,
 * shadow, pup and effects, so the order of its calls decides what covers what. Painting also
 * writes to the pup: scale feeds the walking step of the next tick, while bodyRect and bowlRect
 * record where things were drawn. Motion comes from pup.clock and the pup's timers, so the same
 * state paints the same picture.
 */
#include "uikit/mascot/Scene.h"

#include "uikit/Fonts.h"

#include <cmath>

namespace qv::mascot
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

float fraction (float v) { return v - std::floor (v); }
// Eases in and out between 0 and 1. It does not clamp, so callers must pass a value in that range.
float smoothstep (float f) { return (3.0f - 2.0f * f) * f * f; }

// The roll-over's rotation for the time into it (seconds).
float rollAngle (float r)
{
    // Also covers the idle value -1, so a pup that is not rolling stays upright.
    if (r < 0.45f)
        return 0.0f;
    // Half a turn between 0.45 s and 1.0 s. At 0.725 s the fraction is 0.5, the easing gives 0.5
    // and the angle is a quarter turn.
    if (r < 1.0f)
        return pi * smoothstep ((r - 0.45f) / 0.55f);
    // The sway starts from sin(0), so it joins the end of the half turn without a jump.
    if (r < 2.8f)
        return pi + 0.1f * std::sin (9.0f * (r - 1.0f));
    // Ends on a full turn, which looks the same as no turn, at 2.8 + 0.6 = 3.4 s. Pup::update
    // resets rollover at that time, so the two must change together.
    return pi + pi * smoothstep (juce::jmin (1.0f, (r - 2.8f) / 0.6f));
}

// serve clears need, so during the meal only served still tells water from food; an open need
// takes precedence over the last serving.
bool drinksWater (const Pup& pup) { return pup.need == Pup::thirsty || (pup.need == Pup::noNeed && pup.served == 2); }

void drawSky (Pup& pup, juce::Graphics& g, juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float t = pup.clock;
    if (pup.sleep < 0.5f)
    {
        g.setColour (grey::light);
        for (int i = 0; i < 2; ++i)
        {
            const float span = w + 120.0f;
            // Clouds drift at 5 and 8 pixels per second and wrap over a span 120 wider than the
            // view. The offset of 60 puts the wrap outside the view, as a cloud reaches at most 26
            // pixels from its centre.
            const float cx = x + std::fmod ((float) (3 * i + 5) * t + span * 0.55f * (float) i, span) - 60.0f;
            const float cy = y + (0.5f + 0.12f * (float) i) * h;
            juce::Path cloud;
            cloud.addEllipse (cx - 26.0f, cy - 8.0f, 52.0f, 16.0f);
            cloud.addEllipse (cx - 12.0f, cy - 18.0f, 26.0f, 22.0f);
            g.fillPath (cloud);
        }
        return;
    }

    const float mx = x + w - 40.0f, my = y + 0.42f * h;
    g.setColour (grey::light);
    g.fillEllipse (mx - 13.0f, my - 13.0f, 26.0f, 26.0f);
    // A disc in the background colour, shifted right and up, cuts the moon to a crescent. This
    // works only on a plain grey::back sky.
    g.setColour (grey::back);
    g.fillEllipse (mx - 13.0f + 8.0f, my - 13.0f - 4.0f, 26.0f, 26.0f);

    g.setColour (grey::mid);
    for (int i = 0; i < 5; ++i)
    {
        // Each star switches between long and short arms 0.7 times a second, with phases 0.37
        // apart so they do not blink together.
        const float arm = fraction (0.7f * t + 0.37f * (float) i) < 0.5f ? 4.5f : 2.5f;
        const float sx = x + (0.12f + 0.17f * (float) i) * w;
        // The remainder runs 0, 3, 2, 1, 0, which scatters the heights without random numbers.
        const float sy = y + (0.35f + 0.06f * (float) ((3 * i) % 4)) * h;
        g.fillRect (sx - arm, sy - 1.25f, 2.0f * arm, 2.5f);
        g.fillRect (sx - 1.25f, sy - arm, 2.5f, 2.0f * arm);
    }
}

juce::Path heartPath (float cx, float cy, float s)
{
    juce::Path p;
    p.addEllipse (cx - 9.0f * s, cy - 5.0f * s, 10.0f * s, 10.0f * s);
    p.addEllipse (cx - 1.0f * s, cy - 5.0f * s, 10.0f * s, 10.0f * s);
    p.addTriangle (cx - 8.6f * s, cy + 1.8f * s, cx + 8.6f * s, cy + 1.8f * s, cx, cy + 11.0f * s);
    return p;
}

void drawHearts (Pup& pup, juce::Graphics& g, float px, float gy, float s)
{
    for (auto age : pup.hearts)
    {
        const float life = age / 1.4f;
        // Skips hearts whose age is still negative. The others vanish at 0.85 x 1.4 = 1.19 s, a
        // little before update removes them.
        if (life < 0.0f || life >= 0.85f)
            continue;
        g.setColour (life < 0.55f ? grey::dark : grey::mid);
        g.fillPath (heartPath (px + 6.0f * s * pup.direction, gy - 78.0f * s - 36.0f * s * life, s));
    }
}

void drawBark (Pup& pup, juce::Graphics& g, juce::Rectangle<float> area, float px, float gy, float s)
{
    const float t = pup.clock;
    // The word blinks with the clock: shown for the first 60 percent of every 0.55 s, which is
    // 0.33 s.
    if (! pup.barking || std::fmod (t, 0.55f) / 0.55f >= 0.6f)
        return;
    const auto font = uikit::sansFont (juce::jmax (17.0f * s, 15.0f), 0.02f);
    const juce::String word ("WOOF!");
    const float bw = uikit::textWidth (font, word) + 12.0f, bh = font.getHeight() + 6.0f;
    // Near the right end the box is pushed back so that it stays 4 pixels inside the view.
    const float bx = juce::jmin (px + 44.0f * s, area.getRight() - bw - 4.0f);
    const juce::Rectangle<float> box (bx, gy - 46.0f * s - bh / 2.0f, bw, bh);
    g.setColour (grey::light);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (grey::dark);
    g.drawRoundedRectangle (box, 4.0f, 3.0f);
    g.setFont (font);
    g.drawText (word, box, juce::Justification::centred, false);

    const float cx = px + 30.0f * s, cy = gy - 50.0f * s;
    for (float a : { -0.6f, 0.0f, 0.6f })
        g.drawLine (cx + std::cos (a) * 10.0f * s, cy + std::sin (a) * 10.0f * s, cx + std::cos (a) * 17.0f * s,
                    cy + std::sin (a) * 17.0f * s, 3.0f);
}

void drawSleep (Pup& pup, juce::Graphics& g, float px, float gy, float s)
{
    if (pup.sleep <= 0.7f)
        return;
    for (int i = 0; i < 3; ++i)
    {
        // The three letters share one cycle of 1 / 0.35, about 2.9 s, a third of it apart. d
        // drives position, size and tone together, so each rises, grows and turns paler.
        const float d = fraction (0.35f * pup.clock + (float) i / 3.0f);
        const float cx = px + 22.0f * s + 22.0f * s * d;
        const float cy = gy - (62.0f + 40.0f * d) * s;
        const float hs = (2.5f + 3.5f * d) * s;
        juce::Path z;
        z.startNewSubPath (cx - hs, cy - hs);
        z.lineTo (cx + hs, cy - hs);
        z.lineTo (cx - hs, cy + hs);
        z.lineTo (cx + hs, cy + hs);
        g.setColour (d < 0.6f ? grey::dark : grey::mid);
        g.strokePath (z, juce::PathStrokeType (2.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }
}

// The pup's picture; returns the x of its head.
float drawPicture (Pup& pup, juce::Graphics& g, float px, float gy, float lift, float s, float bowlX, bool eatingPose)
{
    const auto& image = pup.faces[(size_t) juce::jlimit (0, 3, pup.face)];
    // The sizes are divisors below, so the picture must be valid; drawPup calls this only once all
    // faces are loaded.
    const float iw = (float) image.getWidth(), ih = (float) image.getHeight();
    const float t = pup.clock;

    // All faces get the same height of 70 at scale 1, and the width follows from the picture: the
    // playful one becomes 70 x 281 / 256, about 77.
    const float ph = 70.0f * s, pw = ph * iw / ih;
    const float bob = pup.face != Pup::excited && pup.speed > 0.2f
                          ? std::abs (std::sin (pup.walkPhase)) * 5.0f * s * pup.speed
                          : 0.0f;
    const float bottom = gy - lift - bob;

    // Squash and stretch: at full bounce the pup is 0.7 times as tall and 1.25 times as wide.
    float vertical = 1.0f - 0.3f * pup.bounce;
    float horizontal = 1.0f + 0.25f * pup.bounce;
    if (pup.sleep > 0.5f)
        vertical *= 1.0f + 0.02f * std::sin (1.8f * t);
    if (pup.face == Pup::sad)
        vertical *= 0.97f;
    // The wag fades as petTime runs out from 1.8 s and stops once the body starts to turn at 0.45
    // s.
    if (pup.petTime > 0.0f && pup.rollover < 0.45f)
        horizontal *= 1.0f + 0.05f * std::sin (22.0f * pup.petTime) * pup.petTime / 1.8f;

    const float angle = rollAngle (pup.rollover);
    // 0 when upright, 1 on the back and 0 again after the full turn, so the squeeze and wriggle
    // blend in and out with the roll.
    const float turn = std::abs (std::sin (angle / 2.0f));
    vertical *= 1.0f - 0.12f * turn;
    horizontal *= 1.0f + 0.05f * turn * std::sin (14.0f * t);

    const float shake = pup.barking ? 2.0f * s * std::sin (60.0f * t) : 0.0f;
    const float dw = pw * horizontal, dh = ph * vertical;
    const juce::Rectangle<float> box (px - dw / 2.0f + shake, bottom - dh, dw, dh);
    // This is the box before rotation and leaning, so it only approximates the pup while it rolls
    // or eats.
    pup.bodyRect = box;

    const bool mirrored = pup.face == Pup::playful && pup.direction > 0.0f && ! eatingPose;
    auto toBox = juce::AffineTransform::scale (dw / iw, dh / ih);
    // Scaling by -1 flips the picture to negative x, and the shift by its width brings it back, so
    // x becomes iw - x. It must come before the scaling to the box, as it works in picture pixels.
    if (mirrored)
        toBox = juce::AffineTransform::scale (-1.0f, 1.0f).translated (iw, 0.0f).followedBy (toBox);
    toBox = toBox.translated (box.getX(), box.getY());

    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    if (! eatingPose)
    {
        g.drawImageTransformed (image, toBox.rotated (angle, box.getCentreX(), box.getCentreY()));
        // The mirrored head lies at 1 - 0.267 = 0.733 of the width.
        if (pup.face == Pup::playful)
            return mirrored ? box.getX() + 0.733f * dw : box.getX() + 0.267f * dw;
        return box.getCentreX();
    }

    // Eating: the pup leans into the bowl about a point on its bottom line near its hind paws and
    // its mouth is brought over the bowl; the upper part dips further by the head angle.
    const float eat = pup.eating;
    const juce::Point<float> pivot (box.getX() + 0.854f * dw, box.getBottom());
    const auto lean = juce::AffineTransform::rotation (-eat * juce::degreesToRadians (8.0f), pivot.x, pivot.y);
    auto mouth = juce::Point<float> (box.getX() + 0.267f * dw, box.getBottom() - 0.258f * dh);
    mouth.applyTransform (lean);
    const juce::Point<float> rim (bowlX, gy - 12.0f * s);
    // The shift is measured after the lean, so at eat = 1 the mouth lands exactly on the rim;
    // smaller values blend towards the normal pose.
    const auto leanShift = lean.translated ((rim.x - mouth.x) * eat, (rim.y - mouth.y) * eat);

    float headDegrees;
    if (drinksWater (pup))
    {
        headDegrees = 7.0f + 3.0f * (0.5f + 0.5f * std::sin (14.0f * t));
    }
    else
    {
        // A 1.2 s cycle: for 55 percent the head is down and bobs three times, then it is raised
        // to chew. drawBowl uses the same cycle and threshold for its crumbs, so both have to
        // change together.
        const float p = std::fmod (t, 1.2f) / 1.2f;
        headDegrees = p < 0.55f ? 2.0f + 9.0f * (1.0f - 0.22f * std::abs (std::sin (3.0f * pi * p / 0.55f)))
                                : 2.0f + 9.0f * (0.12f + 0.06f * std::sin (24.0f * t));
    }
    const auto head = juce::AffineTransform::rotation (-eat * juce::degreesToRadians (headDegrees), pivot.x, pivot.y);

    // Of 256 rows the upper 216 tilt with the head and the last 40 hold the paws, which take only
    // the lean. A wrong split would tilt the paws off the ground.
    const int split = juce::roundToInt (ih * (1.0f - 0.156f));
    const auto paws = image.getClippedImage ({ 0, split, image.getWidth(), image.getHeight() - split });
    const auto upper = image.getClippedImage ({ 0, 0, image.getWidth(), split });
    // The clipped image starts at its own row 0, so it is moved down by split before the shared
    // transforms apply.
    g.drawImageTransformed (paws, juce::AffineTransform::translation (0.0f, (float) split).followedBy (toBox).followedBy (leanShift));
    g.drawImageTransformed (upper, toBox.followedBy (head).followedBy (leanShift));

    // Goes through the same head tilt and shift as the upper part, so the returned x follows the
    // head.
    auto headPoint = juce::Point<float> (box.getX() + 0.267f * dw, box.getBottom() - 0.258f * dh);
    headPoint.applyTransform (head.followedBy (leanShift));
    return headPoint.x;
}

void drawTear (Pup& pup, juce::Graphics& g, float s)
{
    // The tear is placed from bodyRect, which drawPup empties when no picture was drawn.
    if (pup.face != Pup::sad || pup.sadness <= 0.6f || pup.bodyRect.isEmpty())
        return;
    const auto& box = pup.bodyRect;
    const float cx = box.getCentreX() - 0.17f * box.getWidth();
    const float cy = box.getBottom() - 0.66f * box.getHeight() + 0.18f * box.getHeight() * fraction (pup.clock * 0.7f);
    const juce::Rectangle<float> drop (cx - 2.4f * s, cy - 3.4f * s, 4.8f * s, 6.8f * s);
    g.setColour (grey::light);
    g.fillEllipse (drop);
    g.setColour (grey::dark);
    g.drawEllipse (drop, 2.0f);
}
} // namespace

// The weights add up to 1, so white gives 1 and black 0, and green counts most.
float perceivedBrightness (juce::Colour c)
{
    const float r = c.getFloatRed(), gr = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);
}

void fillAndOutline (juce::Graphics& g, const juce::Path& path, juce::Colour fill, float thickness)
{
    g.setColour (fill);
    g.fillPath (path);
    g.setColour (grey::dark);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawGround (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The same formula as in drawPup. The two must agree, or the pup would stand above or below
    // the ground line.
    const float gy = y + h - juce::jlimit (8.0f, 16.0f, 0.1f * h);

    juce::Path hill;
    hill.startNewSubPath (x, gy - 10.0f);
    // Runs one step past the right edge so the hill leaves no gap there.
    for (float u = 0.0f; u <= w + 12.0f; u += 12.0f)
        hill.lineTo (x + u, gy - 8.0f - 10.0f * (0.5f + 0.5f * std::sin (0.013f * u + 1.0f)) - 5.0f * std::sin (0.041f * u));
    g.setColour (grey::mid);
    g.strokePath (hill, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (grey::back.interpolatedWith (grey::light, 0.6f));
    g.fillRect (x, gy, w, y + h - gy);
    g.setColour (grey::dark);
    g.fillRect (x, gy - 1.5f, w, 3.0f);

    g.setColour (grey::mid);
    for (float u = 14.0f; u < w; u += 47.0f)
    {
        // The offset depends only on u, so the tufts look uneven yet stay in place from frame to
        // frame.
        const float cx = x + u + 9.0f * std::sin (u);
        g.drawLine (cx - 3.5f, gy - 1.0f, cx - 5.0f, gy - 4.0f, 3.0f);
        g.drawLine (cx, gy - 1.0f, cx, gy - 6.0f, 3.0f);
        g.drawLine (cx + 3.5f, gy - 1.0f, cx + 5.0f, gy - 4.0f, 3.0f);
    }
}

void drawBowl (Pup& pup, juce::Graphics& g, float bowlX, float gy, float s)
{
    if (pup.need == Pup::noNeed && pup.eatTime <= 0.0f)
    {
        // Emptied when no bowl is shown, so no old area remains.
        pup.bowlRect = {};
        return;
    }
    const float t = pup.clock;
    const float bw = 36.0f * s, bh = 12.0f * s;
    const float rim = gy - bh;
    pup.bowlRect = { bowlX - bw / 2.0f, rim - 26.0f * s, bw, bh + 26.0f * s };
    const bool water = drinksWater (pup);

    // Falls from 1 to 0 over the 7 s meal that serve sets.
    const float f = pup.eatTime / 7.0f;
    if (pup.eatTime > 0.0f)
    {
        if (water)
        {
            g.setColour (grey::light);
            g.fillEllipse (bowlX - 0.42f * bw, rim - 2.0f * s * f, 0.84f * bw, 5.0f * s);
        }
        else
        {
            g.setColour (grey::dark);
            // Pieces disappear from the right: the seventh needs f above 6/7, so it goes after the
            // first second, and the first stays until the end.
            for (int i = 0; i < 7; ++i)
                if (f > (float) i / 7.0f)
                    g.fillEllipse (bowlX + (-0.36f + 0.11f * (float) i) * bw - 2.0f * s,
                                   rim - (i % 2 == 1 ? 2.0f * s : 0.0f) - 1.75f * s, 4.0f * s, 3.5f * s);
        }
    }

    juce::Path body;
    body.startNewSubPath (bowlX - bw / 2.0f, rim);
    body.lineTo (bowlX + bw / 2.0f, rim);
    body.lineTo (bowlX + 0.38f * bw, gy);
    body.lineTo (bowlX - 0.38f * bw, gy);
    body.closeSubPath();
    fillAndOutline (g, body, grey::mid, 3.0f);
    g.setColour (grey::light);
    g.fillRect (bowlX - 0.4f * bw, rim + 2.0f * s, 0.8f * bw, 2.0f * s);

    if (pup.eating > 0.5f)
    {
        const bool chewing = std::fmod (t, 1.2f) / 1.2f >= 0.55f;
        for (int i = 0; i < 3; ++i)
        {
            const float side = (float) (i - 1);
            if (water)
            {
                const float p = fraction (1.9f * t + (float) i / 3.0f);
                // side is -1, 0 or 1. The middle drop would have no sideways motion, so it drifts
                // by 0.25 instead.
                const float dx = bowlX + side * 0.3f * bw + (side == 0.0f ? 0.25f : side) * 10.0f * s * p;
                // 4p(1 - p) is a parabola that is 0 at both ends and 1 halfway, so a drop leaves
                // the rim, peaks 13 units above its start and falls back.
                const float dy = rim - 2.0f * s - 13.0f * s * 4.0f * p * (1.0f - p);
                const juce::Rectangle<float> drop (dx - 2.2f * s, dy - 2.8f * s, 4.4f * s, 5.6f * s);
                g.setColour (grey::light);
                g.fillEllipse (drop);
                g.setColour (grey::dark);
                g.drawEllipse (drop, 1.5f);
            }
            else if (chewing)
            {
                const float p = fraction (2.6f * t + (float) i / 3.0f);
                const float dx = bowlX + side * 0.3f * bw + (side == 0.0f ? 0.25f : side) * 9.0f * s * p;
                const float dy = rim - 2.0f * s - 10.0f * s * 4.0f * p * (1.0f - p);
                g.setColour (grey::dark);
                g.fillRect (dx - 1.4f * s, dy - 1.4f * s, 2.8f * s, 2.8f * s);
            }
        }
    }

    if (pup.need != Pup::noNeed)
    {
        const float cx = bowlX, cy = rim - 18.0f * s + 3.0f * s * std::sin (4.0f * t);
        const juce::Rectangle<float> bubble (cx - 10.0f * s, cy - 9.0f * s, 20.0f * s, 18.0f * s);
        g.setColour (grey::light);
        g.fillEllipse (bubble);
        g.setColour (grey::dark);
        g.drawEllipse (bubble, 2.5f);
        juce::Path icon;
        if (pup.need == Pup::thirsty)
        {
            icon.startNewSubPath (cx, cy - 5.5f * s);
            icon.quadraticTo (cx + 6.0f * s, cy + 1.5f * s, cx, cy + 5.0f * s);
            icon.quadraticTo (cx - 6.0f * s, cy + 1.5f * s, cx, cy - 5.5f * s);
            icon.closeSubPath();
        }
        else
        {
            icon.addRectangle (cx - 5.0f * s, cy - 1.3f * s, 10.0f * s, 2.6f * s);
            for (float ex : { -5.0f, 5.0f })
                for (float ey : { -1.6f, 1.6f })
                    icon.addEllipse (cx + ex * s - 2.0f * s, cy + ey * s - 2.0f * s, 4.0f * s, 4.0f * s);
        }
        g.fillPath (icon);
    }
}

float drawPup (Pup& pup, juce::Graphics& g, juce::Rectangle<float> area, float groundScale)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour (grey::back);
    g.fillRect (area);

    // A height of 136 gives scale 1. The limits take effect at 64 and below and at 166 and above.
    const float s = juce::jlimit (0.4f, 1.25f, (h - 16.0f) * 0.5f / 60.0f);
    pup.scale = s;
    const float gy = y + h - juce::jlimit (8.0f, 16.0f, 0.1f * h);

    drawSky (pup, g, area);

    // A ready ground layer is used when there is one, stretched by groundScale; otherwise the
    // ground is drawn afresh each time.
    if (pup.groundImage.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (pup.groundImage, juce::AffineTransform::scale (groundScale).translated (x, y));
    }
    else
    {
        drawGround (g, area);
    }

    // The margin of 62 on each side matches the 124 in Pup::update, so the walking speed there
    // fits the distance here.
    const float px = x + 62.0f * s + juce::jmax (w - 124.0f * s, 1.0f) * pup.position;
    float lift = 0.0f;
    if (pup.trick >= 0.0f)
        lift += 30.0f * s * std::sin (pi * pup.trick);
    if (pup.hop >= 0.0f)
        lift += 9.0f * s * std::sin (pi * pup.hop);
    const float bowlX = x + 24.0f * s;
    // Decides the layering: the bowl is normally painted before the pup, but during the meal after
    // it, so the muzzle dips behind the rim. Exactly one of the two drawBowl calls runs.
    const bool eatingPose = pup.eating > 0.01f && pup.face == Pup::playful;

    if (! eatingPose)
        drawBowl (pup, g, bowlX, gy, s);

    // The shadow shrinks as the pup rises: at scale 1 and a lift of 30 it keeps about 61 percent
    // of its width.
    const float halfWidth = 30.0f * s * (1.0f + 0.4f * pup.bounce) * (1.0f - 0.4f * lift / (30.0f * s + 1.0f));
    g.setColour (grey::mid);
    g.fillEllipse (px - halfWidth, gy - 2.0f - 2.5f, 2.0f * halfWidth, 5.0f);

    float headX = px;
    if (pup.allFacesLoaded())
        headX = drawPicture (pup, g, px, gy, lift, s, bowlX, eatingPose);
    else
        pup.bodyRect = {};

    if (eatingPose)
        drawBowl (pup, g, bowlX, gy, s);

    drawTear (pup, g, s);
    drawHearts (pup, g, px, gy, s);
    drawBark (pup, g, area, px, gy, s);
    drawSleep (pup, g, px, gy, s);
    return headX;
}

// Replaces each pixel in place with the tone nearest in brightness. The result is fully opaque, as
// nearly transparent pixels take transparentTone, an index that is clamped to 0..3.
void mapToTones (juce::Image& image, const std::array<juce::Colour, 4>& tones, int transparentTone)
{
    if (! image.isValid())
        return;
    // The loop below casts pixels to PixelARGB, so the image must have that format first.
    image = image.convertedToFormat (juce::Image::ARGB);

    std::array<float, 4> levels {};
    std::array<juce::PixelARGB, 4> out {};
    for (size_t k = 0; k < 4; ++k)
    {
        levels[k] = perceivedBrightness (tones[k]);
        out[k] = tones[k].withAlpha ((juce::uint8) 255).getPixelARGB();
    }
    const auto nearest = [&] (juce::PixelARGB px) -> size_t {
        // Tested before the colour is read, since a pixel with so little alpha carries hardly any
        // colour.
        if (px.getAlpha() < 20)
            return (size_t) juce::jlimit (0, 3, transparentTone);
        // Stored colours are multiplied by alpha, so without this step soft edges would count as
        // too dark. px is a copy, and the image itself is not touched here.
        px.unpremultiply();
        const float b = perceivedBrightness (juce::Colour (px.getRed(), px.getGreen(), px.getBlue()));
        size_t best = 0;
        for (size_t k = 1; k < 4; ++k)
            if (std::abs (b - levels[k]) < std::abs (b - levels[best])) // strictly nearer: ties stay darker
                best = k;
        return best;
    };

    // Recent source values, keyed by a multiplicative hash: a scene has few distinct colours.
    struct Memo { juce::uint32 key = 0; juce::uint8 tone = 0; bool used = false; };
    std::array<Memo, 64> memo {};

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int row = 0; row < data.height; ++row)
    {
        auto* line = data.getLinePointer (row);
        for (int col = 0; col < data.width; ++col)
        {
            auto* px = reinterpret_cast<juce::PixelARGB*> (line + col * data.pixelStride);
            const auto argb = px->getNativeARGB();
            // The top 6 bits of the product pick one of the 64 slots. Two colours may share a
            // slot; comparing the key then forces a new search, so a collision costs time but
            // never gives a wrong tone. The used flag is needed because key 0 is also a real
            // value, the fully transparent pixel.
            auto& m = memo[(size_t) ((argb * 0x9E3779B1u) >> 26)];
            if (! m.used || m.key != argb)
                m = { argb, (juce::uint8) nearest (*px), true };
            *px = out[m.tone];
        }
    }
}

void mapToFourGreys (juce::Image& image)
{
    // Index 2 is grey::back, so transparent areas become background. The index has to follow if
    // the tones are reordered, and the order from dark to light also settles ties.
    mapToTones (image, { grey::dark, grey::mid, grey::back, grey::light }, 2);
}
} // namespace qv::mascot
