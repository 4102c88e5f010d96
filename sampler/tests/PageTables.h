#pragma once

// The panel's pages as its layout table gives them, for the pictures of the window: every control
// a page shows where the table puts it (moved down with the lower column) and what of it draws
// (a knob by its ring), the boxes of the words the page paints itself, and the gaps between them
// where nothing is drawn; and the one check every page picture makes of them, ink in each
// control's place and each word box and none in any gap. Each area's pages have their table here
// (the kit's, the picked sound's, the MOVE page's, the chords page's), so that the area's own
// tests and the pictures of the whole window check the same places.

#include "sampler/tests/EditorTestSupport.h"
#include "uikit/Pill.h"

#include <vector>

namespace qv::sampler::pagetable
{
/** The lower column's downward shift with no guide open. */
inline constexpr int shift = 14;
/** The page's foot, after the shift. */
inline constexpr int pageBottom = 766 + shift;

inline juce::Rectangle<int> down (juce::Rectangle<int> r) { return r.translated (0, shift); }

/** A control of a page where the table puts it. */
struct Place
{
    juce::String what;
    juce::Component* control;
    juce::Rectangle<int> bounds; // in the panel, after the shift
    juce::Rectangle<int> drawn;  // where it draws: its bounds, or a knob's ring
};

struct Table
{
    std::vector<Place> places;
    std::vector<juce::Rectangle<int>> words; // the words the page paints, each box inked
    std::vector<juce::Rectangle<int>> gaps;  // nothing drawn at all
};

/** The pixels of the region that differ from the background by more than the flat fill's
    anti-aliasing could. */
int inkIn (const juce::Image& image, juce::Rectangle<int> r, juce::Colour back, int threshold = 16);

/** The columns of the region that hold ink (by inkIn at the threshold): where what is drawn
    there starts and ends; empty for none. */
juce::Range<int> inkedColumns (const juce::Image& image, juce::Rectangle<int> region, juce::Colour back, int threshold = 16);

/** The largest colour distance from the background in the region: how strong the ink is. */
int strongestInk (const juce::Image& image, juce::Rectangle<int> region, juce::Colour back);

/** A control as a failure names it: a button by its caption, a knob by its own, else its name
    or type. */
juce::String describe (juce::Component& c);

/** Ink (more than 20 pixels, scaled with the area below scale 1) in every place and word box, none
    in any gap, of a picture of the panel taken at the scale given (the table's rectangles scaled
    with it; a gap loses its edge pixels to the scaling's anti-aliasing). A control drawn faded
    counts its fainter ink. */
void expectInkAndGaps (const juce::Image& image, const Table& table, juce::Colour back, const juce::String& name, float scale = 1.0f);

/** A pill as the pill look draws it, in the panel's picture at scale 1: its word alone, no frame
    and no fill (the box's top and bottom rows bare, nothing beside the word at its ends); on, the
    word in the on colour, moved right for a dot of 5 px in the on colour just left of it; off, the
    word in the palette's dim at three quarters, centred. */
void expectWordPill (const juce::Image& image, TembrixPanel& panel, const uikit::Pill& pill, const juce::String& name);

/** Where a control stands in the panel. */
juce::Rectangle<int> inPanel (TembrixPanel& panel, const juce::Component& c);
/** Where the first tab's text begins, measured from the tab row as shown (272 with none). */
int firstTabTextX (TembrixPanel& panel);
/** A knob's ring as a knob placed at the table's bounds draws it; empty for another control. */
juce::Rectangle<int> tableRing (const Place& place);
/** What a control shows, in panel coordinates: a knob by its ring and its caption (its bounds are
    wider than its neighbours' spacing and empty at the sides), anything else by its bounds. */
std::vector<juce::Rectangle<int>> footprint (TembrixPanel& panel, juce::Component& c);

//==============================================================================
// The kit's pages: MAIN, SHAPE / ENV, FILTER and VOICING, KEYS / PLAYING, every MIX & FX tab.
/** Every control the page shows, where the table puts it; own: THIS SOUND switched on. A sound's
    own knob of a kit page (DRIVE's, the sends of ECHO and ROOM) only with a sound picked, MOD's
    tremolo in hz or in time as its "sync" says. */
std::vector<Place> kitPlaces (edtest::Rig& rig, const juce::String& id, bool own);
/** The boxes of the words a kit page paints itself, after the shift. */
std::vector<juce::Rectangle<int>> kitWords (const juce::String& id);
Table kitTable (edtest::Rig& rig, const juce::String& id, bool own);

//==============================================================================
// The picked sound's pages: SOUND / TUNE, EDGES, HOLD and TIME, KEYS / RANGE and CHOP, SHAPE / PUNCH.
/** Every control the page shows, with a sound picked or without: the knobs, the switches, the
    chop buttons, the tab row's pills. */
std::vector<Place> soundPlaces (edtest::Rig& rig, const juce::String& id);
Table soundTable (edtest::Rig& rig, const juce::String& id);

//==============================================================================
// The MOVE tabs: LFO1..3, EXPR, MACROS, STEPS.
std::vector<Place> movePlaces (edtest::Rig& rig, const juce::String& tab);
std::vector<juce::Rectangle<int>> moveWords (const juce::String& tab);
Table moveTable (edtest::Rig& rig, const juce::String& tab);

//==============================================================================
/** CHORDS: the tab row and the shown tab's controls over the key strip, the settings under the
    section row. */
Table chordsTable (edtest::Rig& rig);

/** The table of the page the panel shows (the kit's pages with THIS SOUND as switched). */
Table shownTable (edtest::Rig& rig);
} // namespace qv::sampler::pagetable
