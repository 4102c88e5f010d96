/*
 * Turns a product's pulses into the pup's behaviour and paints it as coarse pixel art. tick builds
 * a feed, advances the pup and requests a repaint; paint then draws into a half-size image kept in
 * the pup, reduces it to four greys, enlarges it and lays caption and corners on top. The toggle
 * button shares none of that state and paints one face picture common to its instances.
 */
#include "uikit/mascot/View.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"
#include "uikit/mascot/Scene.h"

namespace qv::mascot
{
View::View()
{
    getProperties().set ("hintName", "mascot");
    getProperties().set ("hint", "it moves to the music. Click it for a pet");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    pup.loadFaces();
}

View::~View() = default;

void View::mouseUp (const juce::MouseEvent& e)
{
    // JUCE's mouse-up modifiers still include the button being released, so this tells a right
    // release from a left one.
    if (e.mods.isRightButtonDown())
        return;
    pup.pet();
    repaint();
}

void View::tick (const Pulse& pulse, float dt)
{
    // Silence has to last half a second before the pup goes inactive: at dt 0.125 the fourth
    // silent tick reaches 0.5 and fails the test below. The initial 10 keeps it inactive until the
    // first sound.
    quietTime = pulse.level > 0.01f || pulse.beat || pulse.effort > 0.01f ? 0.0f : quietTime + dt;

    Feed feed;
    feed.active = quietTime < 0.5f;
    feed.mayRest = true;
    feed.mood = 1.0f;
    feed.beat = pulse.beat;
    feed.level = 0.0f;
    // The pulse's level counts towards activity alone; the feed's level comes from effort. Effort
    // 0.6 gives a compressor level 0.48 and mood -1, but a ducker 0.42 with mood still 1.
    switch (product)
    {
        case compressor:
            feed.level = pulse.effort * 0.8f;
            if (pulse.effort > 0.55f)
                feed.mood = -1.0f;
            break;
        case ducker: feed.level = pulse.effort * 0.7f; break;
        case clipper:
            feed.level = pulse.effort * 0.5f;
            if (pulse.effort > 0.55f)
                feed.mood = -1.0f;
            break;
        default: break;
    }

    pup.update (feed, dt, (float) getWidth());
    caption = pulse.status;
    // Closes 30% of the gap per tick whatever dt is: a jump from 0 to 10 reads 3, 5.1, 6.57.
    duckDb += (pulse.duckDb - duckDb) * 0.3f;
    repaint();
}

juce::String View::shownCaption() const
{
    if (caption.isNotEmpty())
        return caption;
    if (product == ducker)
        return duckDb > 0.3f ? "DUCKING  -" + juce::String (duckDb, 1) + " DB" : "WAITING FOR THE KICK";
    return {};
}

void View::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int hw = w / 2, hh = h / 2;
    if (hw >= 5 && hh >= 5)
    {
        auto& scene = pup.sceneImage;
        if (scene.isValid() && scene.getWidth() == hw && scene.getHeight() == hh)
            scene.clear (scene.getBounds());
        else
            scene = juce::Image (juce::Image::ARGB, hw, hh, true);

        if (pup.groundSize != juce::Point<int> (w, h) || ! pup.groundImage.isValid())
        {
            pup.groundImage = juce::Image (juce::Image::ARGB, hw, hh, true);
            juce::Graphics gg (pup.groundImage);
            gg.addTransform (juce::AffineTransform::scale (0.5f));
            drawGround (gg, { 0.0f, 0.0f, (float) w, (float) h });
            pup.groundSize = { w, h };
        }

        {
            juce::Graphics sg (scene);
            sg.addTransform (juce::AffineTransform::scale (0.5f));
            drawPup (pup, sg, { 0.0f, 0.0f, (float) w, (float) h }, 2.0f);
        }
        mapToFourGreys (scene);

        // Low quality keeps the doubled pixels hard-edged; interpolation would blend in tones
        // outside the four greys.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (scene, juce::AffineTransform::scale (2.0f));
    }

    const auto text = shownCaption();
    if (text.isNotEmpty())
        uikit::drawText (g, text, { 16.0f, 8.0f, 260.0f, 16.0f }, uikit::monoFont (8.5f, 0.12f), grey::dark.withAlpha (0.8f),
                       juce::Justification::centredLeft);

    const auto* palette = uikit::findPalette (*this);
    const auto cornerColour = palette != nullptr ? palette->back
                                                 : getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    // With even-odd filling the rounded rectangle cancels out of the full one, leaving just the
    // four corner slivers. They are filled last so that they cover the scene.
    juce::Path corners;
    corners.addRectangle (getLocalBounds().toFloat());
    corners.addRoundedRectangle (getLocalBounds().toFloat(), 16.0f);
    corners.setUsingNonZeroWinding (false);
    g.setColour (cornerColour);
    g.fillPath (corners);
}

FaceButton::FaceButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

FaceButton::~FaceButton() = default;

void FaceButton::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    const auto& p = *palette;

    // One copy of the face for every button, taken on the first paint.
    static const auto happy = facePicture (faceNames[Pup::happy]);

    const auto bounds = getLocalBounds().toFloat();
    const auto circle = bounds.reduced (1.5f);
    g.setColour (on ? p.accent : p.back);
    g.fillEllipse (circle);
    g.setColour (on ? p.accent : (hovered ? p.text : p.line));
    g.drawEllipse (circle, 3.0f);

    if (! happy.isValid())
        return;

    // For an inner width of 40 the face is 54 wide, overhanging 7 on both sides, and starts 24.8
    // above the centre; the clip trims it to the circle. The height follows the picture's
    // proportions, so stretching does not distort it.
    const auto inner = bounds.reduced (2.0f);
    const float fw = 1.35f * inner.getWidth();
    const float fh = fw * (float) happy.getHeight() / (float) happy.getWidth();
    const juce::Rectangle<float> face (inner.getCentreX() - fw / 2.0f, inner.getCentreY() - 0.62f * inner.getWidth(), fw, fh);

    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addEllipse (inner);
    g.reduceClipRegion (clip);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (happy, face, juce::RectanglePlacement::stretchToFit);
}
} // namespace qv::mascot
