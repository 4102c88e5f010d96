/*
 * Fits a kit name into a given room: update takes the last part of the name, shortens it to the
 * room's width, then sizes the button to the text that came out.
 */
#include "sampler/editor/widgets/KitButton.h"

#include "sampler/kits/FolderNames.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
KitButton::KitButton() : uikit::Button ("kit") { fontHeight = 9.5f; }
KitButton::~KitButton() = default;

juce::String KitButton::shownName (const juce::String& kitName)
{
    return kitName.contains ("/") ? kitName.fromLastOccurrenceOf ("/", false, false) : kitName;
}

void KitButton::update (const juce::String& kitName, const juce::String& kitHint, const uikit::Palette& palette,
                        juce::Rectangle<float> room)
{
    const auto name = shownName (kitName);
    // The whole room becomes the bounds first, because getWidth() below gives the width to shorten
    // to; without this a long name would be cut to the previous name's narrower button.
    setBounds (room.getSmallestIntegerContainer());
    float size = 9.5f;
    caption = kits::shortenToWidth (name, (float) juce::jmax (getWidth(), 40), size, 9.5f, 9.5f,
                                    [] (const juce::String& t, float h, float k) { return uikit::textWidth (uikit::monoFont (h, k), t.toUpperCase()); });
    fontHeight = size;
    on = filled = false;
    colour = palette.text;

    // As wide as the text needs, centred on where the text would start: never past the room.
    const float tw = uikit::textWidth (uikit::monoFont (9.5f, 0.13f), caption.toUpperCase());
    const float bw = juce::jmin (tw / 0.76f + 4.0f, room.getWidth());
    // A 76-pixel text in the default room gives a width of 104; 14 - 14 + 4 is below the floor of
    // 12, so the button starts at 12.
    const float x = juce::jmax (room.getX() - (bw - tw) / 2.0f + 4.0f, room.getX() - 2.0f);
    setBounds (juce::Rectangle<float> (x, room.getY(), bw, room.getHeight()).getSmallestIntegerContainer());

    const juce::String base = kitHint.isNotEmpty() ? kitHint : juce::String ("the kit loaded: click to see its sounds");
    hint = caption != name ? "kit: " + name + ". " + base : base;
    repaint();
}
} // namespace qv::sampler
