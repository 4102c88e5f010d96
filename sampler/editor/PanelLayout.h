#pragma once

// The layout tables of the sampler's panel, in design pixels of the 1120 x 830 panel: which rooms
// a state of the panel shows and where, and the downward shift of the lower centre column. Each
// area's rows are its own part of the table: a later area changes its rows, not the frame's code.
//
// The page area under the tab row belongs to whichever area the page is about (the kit's
// controls, the picked sound's, the MOVE page's or the chords page's); the fixed rooms (browse,
// mode tiles, wave view, key strip, the right column) are there on every page unless an open
// view covers them. Rectangles are given before the shift: with the record page open nothing
// moves, with the outputs guide shown everything from y 505 down moves 7 pixels, otherwise
// everything from y 546 down moves 14 (the tab row and the page, not the section row at 512).
//
// Plain functions of plain values; message thread only because the panel is.

#include "sampler/editor/Pages.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qv::sampler
{
/** What the panel's layout depends on, beside the text widths of its buttons. */
struct FrameState
{
    Page page { "KEYS", "RANGE" };
    bool presetsOpen = false, recordOpen = false, sideChainGuideOpen = false, outputsGuideOpen = false;
    bool stepsOpen = false;

    /** The steps view shows: open, and neither the overlay nor the record page over it. */
    bool stepsVisible() const noexcept { return stepsOpen && ! presetsOpen && ! recordOpen; }
    /** The chords page shows in place of the wave and its buttons. */
    bool chordsPage() const noexcept { return page.section == "CHORDS" && ! presetsOpen && ! recordOpen && ! stepsVisible(); }
    /** The section row and the tab row show. */
    bool pageRows() const noexcept { return ! presetsOpen && ! recordOpen && ! outputsGuideOpen && ! stepsVisible(); }
};

struct RoomPlace
{
    const char* room;
    juce::Rectangle<int> bounds;
};

/** The rooms of every area, with the area each belongs to, in the order the panel builds them. */
struct RoomName
{
    const char* room;
    const char* area;
};
const std::vector<RoomName>& roomNames();

/** The rooms this state shows and their bounds before the shift; every other room is hidden. */
std::vector<RoomPlace> roomPlaces (const FrameState& state);

struct Shift
{
    int line = 546, by = 14;
};
Shift downwardShift (const FrameState& state);

namespace layout
{
inline constexpr int width = 1120, height = 830;
inline const juce::Rectangle<int> hintBox { 264, 786, 612, 44 };
inline const juce::Rectangle<int> pageArea { 264, 578, 612, 188 };      // under a tab row
inline const juce::Rectangle<int> tablessPageArea { 264, 548, 612, 218 }; // MAIN: its page starts on the tab row
/** The kit's pages, from the tab row, 8 px wider than the column on each side: the effect lists
    stand 10 px left of the tab row's first word (their marks outside the column), THIS SOUND's
    seven MAIN knobs from 300 put the last one's arcs 6 px past its right edge. */
inline const juce::Rectangle<int> kitPageArea { 256, 548, 628, 218 };
inline constexpr int sectionRowY = 512, sectionRowHeight = 30, tabRowY = 548, tabRowHeight = 26;
inline constexpr int buttonRowY = 360, buttonRowHeight = 26, columnLeft = 264, columnRight = 876;
} // namespace layout
} // namespace qv::sampler
