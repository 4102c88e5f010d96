#pragma once

// The layout table of the browse column, in the panel's design pixels: which of its pieces show
// for the column's state and where. With browsing closed the drop area sits on top, under it the
// icon row with the kit options cog, the kit's name, and below that the kit list, the home list
// with its search box, or the store; with browsing open the sample browser takes the column, with
// "place on next key i play" and "save" under it. The kit button's row is the room its text may
// take (the button follows its text's width); beside the collapse icon it stops short of it.
//
// Plain functions of plain values.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qv::sampler::browse
{
enum class Piece
{
    dropArea, homeIcon, backIcon, browseButton, presetsIcon, storeButton, saveIcon, cog,
    kitButton, searchBox, collapse, kitList, homeList, storePanel, speaker,
    sampleBrowser, placeOnNextKey, saveButton
};

struct ColumnState
{
    bool browseOpen = false, homeShown = false, storeShown = false;
};

struct ColumnPlace
{
    Piece piece;
    juce::Rectangle<int> bounds;
};

/** The pieces this state shows, with their bounds; every other piece is hidden. */
std::vector<ColumnPlace> columnPlaces (const ColumnState& state);

/** Where the piece goes in this state; empty when it is hidden. */
juce::Rectangle<int> placeOf (const std::vector<ColumnPlace>& places, Piece piece);

/** The column as a whole: every piece of every state lies inside it. */
inline const juce::Rectangle<int> columnArea { 12, 129, 240, 657 };
} // namespace qv::sampler::browse
