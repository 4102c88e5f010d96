#pragma once

// The pup's scene, drawn procedurally in four greys: sky (clouds, or moon and stars while the pup
// sleeps), a wavy ground with grass, the bowl, the pup's picture in its pose, tear, hearts, bark
// bubble and sleep letters. Hosts draw it at half resolution, snap it to the four greys and show it
// doubled (mascot::View does, and so does any screen of its own that shows the pup).
//
// Threading: message thread only (inside paint).

#include "uikit/mascot/Pup.h"

#include <array>

namespace qv::mascot
{
namespace grey
{
inline const juce::Colour dark { 0xff1f1f1f };
inline const juce::Colour mid { 0xff6e6e6e };
inline const juce::Colour back { 0xffb3b3b3 };
inline const juce::Colour light { 0xffeeeeee };
} // namespace grey

/** Draws the whole scene into area (full view coordinates) and stores the pup's scale, bodyRect
    and bowlRect. The pup's groundImage, when valid, is drawn back scaled by groundScale from the
    area's top left (a half-size layer under a 0.5 transform takes 2); without one the ground is
    drawn directly. Returns the x of the pup's head (the middle of the pup when no faces are loaded). */
float drawPup (Pup& pup, juce::Graphics& g, juce::Rectangle<float> area, float groundScale);

/** The static ground layer: hill line, ground fill, ground line and grass tufts. */
void drawGround (juce::Graphics& g, juce::Rectangle<float> area);

/** The bowl at centre x bowlX on the ground line gy (only while the pup needs or eats); stores
    bowlRect, or an empty one when the bowl is not drawn. */
void drawBowl (Pup& pup, juce::Graphics& g, float bowlX, float gy, float s);

/** Fills a path and strokes it in the dark grey with curved joints and rounded ends. */
void fillAndOutline (juce::Graphics& g, const juce::Path& path, juce::Colour fill, float thickness);

/** Perceived brightness sqrt (0.241 R^2 + 0.691 G^2 + 0.068 B^2), channels 0..1. */
float perceivedBrightness (juce::Colour c);

/** Replaces every pixel of an ARGB image by the nearest of tones (darkest first) by perceived
    brightness, ties to the darker; pixels with alpha below 20 take tones[transparentTone]. */
void mapToTones (juce::Image& image, const std::array<juce::Colour, 4>& tones, int transparentTone);

/** mapToTones with the scene's four greys, transparent pixels becoming the background grey. */
void mapToFourGreys (juce::Image& image);
} // namespace qv::mascot
