#pragma once

// Where the on-screen keys of a keys drawer lie, in the drawer's design units (the drawer is
// 1120 wide): the white keys of lowestNote..highestNote share the 1048 units from x 36, each
// black key sits on the line between its two white neighbours, 0.64 of a white key wide.
// A plain value, so a product can keep its strip as a constant and ask it where a key is
// without a drawer.

#include <juce_graphics/juce_graphics.h>

namespace qv::uikit
{
struct KeyStrip
{
    int lowestNote = 24, highestNote = 84;
    float top = 34.0f, whiteHeight = 84.0f, blackHeight = 50.4f;

    static constexpr float left = 36.0f, span = 1048.0f;

    static bool isBlack (int note) noexcept;
    bool contains (int note) const noexcept { return note >= lowestNote && note <= highestNote; }
    int whiteKeysBelow (int note) const noexcept;
    float whiteWidth() const noexcept;
    /** The key's rectangle; its body is drawn 4 units taller, reaching up under the strip's top. */
    juce::Rectangle<float> keyRect (int note) const noexcept;
    /** Black keys first, then white; left and top edges inside, right and bottom outside; -1 for none. */
    int noteAt (juce::Point<float> p) const noexcept;
};
} // namespace qv::uikit
