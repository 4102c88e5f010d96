/*
 * Builds tables of what a page of the sampler window should show, and checks a rendered picture
 * against them. A table holds places (a control, its expected bounds and the part it visibly
 * draws), areas of painted words, and gaps where nothing may be drawn. shownTable reads the
 * panel's section and tab and hands over to the kit, sound, move or chords builder;
 * expectInkAndGaps then counts pixels that differ from the background in those areas. The tables
 * point at controls of the live rig, so they are valid while that rig's page exists, and they must
 * be rebuilt after a change of tab, sync state or picked sound.
 */
#include "sampler/tests/PageTables.h"

#include "sampler/editor/chords/ChordsPage.h"
#include "sampler/editor/kit/KitPage.h"
#include "sampler/editor/move/ModSources.h"
#include "sampler/editor/move/MovePage.h"
#include "sampler/editor/record/OutputsRoom.h"
#include "sampler/editor/sound/SoundPage.h"
#include "sampler/editor/steps/MoveKitRoom.h"
#include "sampler/processor/KitEditing.h"
#include "uikit/Fonts.h"
#include "uikit/mod/DepthKnob.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler::pagetable
{
namespace
{
// The height 2 * r + 56 and the top at cy - r - 22 are a contract with tableRing, which works the
// radius back out of these bounds. A change to either number here, or in zoneKnob, has to be made
// there too.
juce::Rectangle<int> kitKnob (int cx, int cy, int r) { return down ({ cx - 60, cy - r - 22, 120, 2 * r + 56 }); }
juce::Rectangle<int> zoneKnob (int cx, int cy, int r) { return down ({ cx - 50, cy - r - 22, 100, 2 * r + 56 }); }
/** A knob's dial face, for its centre and radius in the table. */
juce::Rectangle<int> dialFace (int cx, int cy, int r) { return down ({ cx - r, cy - r, 2 * r, 2 * r }); }

// A null control gives false, as dynamic_cast passes null through, so a place without a control
// has no ring.
bool ringOfKnob (const juce::Component* c)
{
    return dynamic_cast<const uikit::Knob*> (c) != nullptr || dynamic_cast<const ZoneKnob*> (c) != nullptr;
}

/** A knob's dial as it draws it: its face and its arcs. */
juce::Rectangle<int> ringOf (TembrixPanel& panel, juce::Component& c)
{
    // The slider's bounds are relative to the knob, hence the knob as the source of the
    // conversion; the zone knob below converts from the dial itself and so uses its local bounds.
    if (auto* k = dynamic_cast<uikit::Knob*> (&c))
        return panel.getLocalArea (k, k->slider.getBounds().reduced (10));
    if (auto* z = dynamic_cast<ZoneKnob*> (&c))
        return panel.getLocalArea (&z->dial, z->dial.getLocalBounds().reduced (10));
    // footprint does not get here: it returns the plain bounds before asking for the ring of
    // anything but these two kinds of knob.
    return {};
}

// With no sound picked the index is not valid in the list, and the builders leave out the knobs
// that need a sound.
bool soundPicked (edtest::Rig& rig) { return rig.processor->editing().list().isValidIndex (rig.processor->editing().picked()); }

/** What the table shows a knob or a box by: its ring, else its bounds. */
void fillDrawn (std::vector<Place>& places)
{
    // A place that already says what it draws is left as it is; an empty rectangle is the mark for
    // "not said".
    for (auto& p : places)
        if (p.drawn.isEmpty())
        {
            const auto ring = tableRing (p);
            p.drawn = ring.isEmpty() ? p.bounds : ring;
        }
}

/** The places in the table's gaps, where the page draws nothing: between the rings of each two
    neighbouring knobs of a row, and under everything the page shows down to its foot, in pieces
    between the lines (dividers, their x) the page draws from top to bottom. */
std::vector<juce::Rectangle<int>> gapsAround (TembrixPanel& panel, const std::vector<Place>& places,
                                              const std::vector<juce::Rectangle<int>>& words, const std::vector<int>& dividers,
                                              int left = 264, int right = 877, int bottom = pageBottom)
{
    // Rings come from the table rather than from the live controls, so a knob that has moved off
    // its place draws into a gap and is noticed.
    std::vector<juce::Rectangle<int>> rings;
    // The lowest edge of anything expected or really standing on the page; the strip under the
    // page starts just below it.
    int lowest = 0;
    for (const auto& place : places)
    {
        if (const auto r = tableRing (place); ! r.isEmpty())
            rings.push_back (r);
        // The live control counts as well as its table bounds, so a caption that reaches lower
        // pushes the strip down. A place with a null control still counts by its bounds.
        if (place.control != nullptr)
            for (const auto& f : footprint (panel, *place.control))
                lowest = juce::jmax (lowest, f.getBottom());
        lowest = juce::jmax (lowest, place.bounds.getBottom());
    }
    for (const auto& w : words)
        lowest = juce::jmax (lowest, w.getBottom());
    // Sorted by top and then by left edge, neighbours of one row end up next to each other
    // whatever order the places were added in, which is all the loop below compares.
    std::sort (rings.begin(), rings.end(), [] (auto a, auto b) { return a.getY() != b.getY() ? a.getY() < b.getY() : a.getX() < b.getX(); });
    std::vector<juce::Rectangle<int>> gaps;
    // Rings belong to one row when their tops are equal, so a row of mixed radii is not paired.
    // Writing i + 1 < size keeps an empty list from wrapping round. The 6 px minimum leaves at
    // least 3 px after 2 px are taken off both ends.
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        if (rings[i].getY() == rings[i + 1].getY() && rings[i + 1].getX() - rings[i].getRight() > 6)
        {
            // For MAIN's kit knobs centred at 315 and 417 with radius 18, the rings span 285 to
            // 345 and 387 to 447, so the gap runs from 347 to 385.
            const auto gap = juce::Rectangle<int>::leftTopRightBottom (rings[i].getRight() + 2, rings[i].getY() + 2,
                                                                       rings[i + 1].getX() - 2, rings[i].getBottom() - 2);
            // The test reaches one pixel beyond the gap on both sides, so a line at its very edge
            // rules it out too. Other controls standing between two rings are not tested for: they
            // need a divider or a word area there.
            const bool divided = std::any_of (dividers.begin(), dividers.end(), [&] (int x) { return x >= gap.getX() - 1 && x <= gap.getRight(); });
            const bool worded = std::any_of (words.begin(), words.end(), [&] (auto w) { return w.intersects (gap); });
            if (! divided && ! worded)
                gaps.push_back (gap);
        }
    // The dividers must be in ascending order, since left moves along with them; the right edge
    // closes the last piece.
    auto cuts = dividers;
    cuts.push_back (right);
    for (const int x : cuts)
    {
        // Pieces less than 2 px high or wide are dropped. With a divider at 533 and the default
        // edges the pieces run from 264 to 532 and from 535 to 876, leaving out the line and one
        // column on either side of it.
        if (lowest + 3 < bottom && x - 2 > left)
            gaps.push_back (juce::Rectangle<int>::leftTopRightBottom (left, lowest + 2, x - 1, bottom));
        // Moved on even when the piece was dropped, so that the next one still starts past this
        // line.
        left = x + 2;
    }
    // An empty result is possible, for instance when the page reaches its foot and has no two
    // rings in a row; expectInkAndGaps then has no gap to check.
    return gaps;
}

/** The x of the thin lines a kit page paints between its groups (a gap holding one is not bare). */
std::vector<int> kitDividers (const juce::String& id)
{
    // 460 falls between the rings of "eqlowhz" and "eqmid", 672 between those of "eqmidq" and
    // "eqhigh", so neither of these two gaps is expected to be bare.
    if (id == "EQ")
        return { 460, 672 };
    if (id == "CUTS")
        return { 533 };
    // This line also rules out the wide gap between the rings at 500 and 690, in which the
    // "tremshape" list stands.
    if (id == "MOD")
        return { 552 };
    if (id == "DRIVE" || id == "ECHO" || id == "ROOM")
        return { 430 };
    return {};
}

float captionWidth (const juce::String& text, float size)
{
    // Measured in upper case, so callers may pass a caption in any case and get the same width.
    return uikit::textWidth (uikit::monoFont (size, 0.13f), text.toUpperCase());
}

/** A pill right-aligned on the tab row, as wide as its words. */
juce::Rectangle<int> onTabRow (int right, const juce::String& caption)
{
    // The words take 76 % of the width before the 4 px are added: a caption 76 px wide gives a
    // pill of 104, which with its right edge at 876 starts at 772.
    const int w = juce::roundToInt (captionWidth (caption, 9.5f) / 0.76f) + 4;
    // The shift is added here, so callers use the result as it is and do not pass it through down.
    return { right - w, 548 + shift, w, 26 };
}

/** The pill of the RANGE column: text at the anchor, the pill kept inside the centre column. */
juce::Rectangle<int> rangePill (TembrixPanel& panel, const juce::String& caption, int i)
{
    // The padding is what the pill has on either side of its words: a caption of 38 px gives a
    // width of 54 and a padding of 8.
    const float w = captionWidth (caption, 9.0f), width = w / 0.76f + 4.0f, pad = (width - w) / 2.0f;
    const float anchor = juce::jmax (256.0f, (float) firstTabTextX (panel) - pad);
    // With the first tab's text at 272 and a padding of 8, the anchor is 264 and the pill would
    // start at 256, so it is held at 264.
    const float x = juce::jmax (264.0f, anchor - pad);
    // Rows are 40 px apart, and i is the pill's place in the caller's list. Rounding outwards
    // keeps a fractional width from cutting off the last column.
    return juce::Rectangle<float> (x, (float) (598 + 40 * i + shift), width, 24.0f).getSmallestIntegerContainer();
}

/** Every visible control below c, a composite one (a knob, a list) whole. */
void leavesOf (juce::Component& c, std::vector<juce::Component*>& out)
{
    // The component passed in is not added itself, just what lies below it.
    for (auto* child : c.getChildren())
    {
        // A hidden child is skipped with its whole subtree, even if something inside it is marked
        // visible.
        if (! child->isVisible())
            continue;
        // These have visible parts of their own (a slider, a dial, rows), which would otherwise be
        // listed in place of the control.
        const bool composite = ringOfKnob (child) || dynamic_cast<uikit::DepthKnob*> (child) != nullptr
                               || dynamic_cast<juce::ListBox*> (child) != nullptr || dynamic_cast<juce::TextEditor*> (child) != nullptr;
        // A child whose own children are all hidden counts as a control too, as does one that has
        // none.
        bool anyShown = false;
        for (auto* grandChild : child->getChildren())
            anyShown = anyShown || grandChild->isVisible();
        if (composite || ! anyShown)
            out.push_back (child);
        else
            leavesOf (*child, out);
    }
}
} // namespace

int inkIn (const juce::Image& image, juce::Rectangle<int> r, juce::Colour back, int threshold)
{
    int n = 0;
    // Clipping keeps getPixelAt within the picture. An area wholly outside therefore counts 0,
    // which fails a check for ink but satisfies a check for a bare gap.
    r = r.getIntersection (image.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += qtest::colourDistance (image.getPixelAt (x, y), back) > threshold ? 1 : 0;
    return n;
}

// Returns one span from the first inked column to just past the last; bare columns in between are
// part of it. Ink in columns 10 and 14 alone gives 10 to 15, the end being exclusive.
juce::Range<int> inkedColumns (const juce::Image& image, juce::Rectangle<int> region, juce::Colour back, int threshold)
{
    int from = -1, to = -1;
    for (int x = region.getX(); x < region.getRight(); ++x)
        if (inkIn (image, { x, region.getY(), 1, region.getHeight() }, back, threshold) > 0)
        {
            from = from < 0 ? x : from;
            to = x + 1;
        }
    // With no ink at all the range is empty and starts at 0, so a caller that compares the start
    // alone should keep in mind that 0 can mean "nothing found".
    return from < 0 ? juce::Range<int>() : juce::Range<int> (from, to);
}

// How far the region's ink colour stands from the background, on the same distance scale as
// inkIn's threshold.
int strongestInk (const juce::Image& image, juce::Rectangle<int> region, juce::Colour back)
{
    return qtest::colourDistance (qtest::inkColour (image, region, back), back);
}

// The caption is preferred because it is what the user reads; the component's name comes next, and
// the type's name, whose spelling depends on the compiler, is the last resort for a failure
// message.
juce::String describe (juce::Component& c)
{
    if (auto* b = dynamic_cast<uikit::Button*> (&c))
        return "\"" + b->caption + "\"";
    if (auto* k = dynamic_cast<ZoneKnob*> (&c))
        return "knob " + k->caption;
    return c.getName().isNotEmpty() ? c.getName() : juce::String (typeid (c).name());
}

void expectInkAndGaps (const juce::Image& image, const Table& table, juce::Colour back, const juce::String& name, float scale)
{
    // Rounded outwards, so that ink in a partly covered pixel at the edge still counts for the
    // control.
    const auto scaled = [scale] (juce::Rectangle<int> r) { return (r.toFloat() * scale).getSmallestIntegerContainer(); };
    // Rounded inwards and one pixel more, the opposite of scaled: resampling blends a neighbour's
    // edge into the gap. At half scale a gap from 347 to 385 becomes 175 to 191. One that shrinks
    // to nothing holds no pixels, so it counts no ink.
    const auto inside = [scale] (juce::Rectangle<int> r) {
        if (scale == 1.0f)
            return r;
        const auto f = r.toFloat() * scale;
        return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (f.getX()) + 1, (int) std::ceil (f.getY()) + 1,
                                                         (int) std::floor (f.getRight()) - 1, (int) std::floor (f.getBottom()) - 1);
    };
    // A tab that no branch of the builders knows ends up here with an empty table, rather than
    // passing with nothing checked.
    EXPECT_FALSE (table.places.empty()) << name << ": a page with nothing in its table";
    // Shrunk, a control covers fewer pixels: the ink asked for shrinks with the area.
    const int least = scale < 1.0f ? juce::jmax (4, (int) (20.0f * scale * scale)) : 20;
    for (const auto& place : table.places)
    {
        // A control drawn faded (a sound's knob with none picked, a depth with nothing to move)
        // is there all the same, only fainter than the flat fill's edges are elsewhere.
        float alpha = 1.0f;
        // Opacity multiplies up through the parents, so a control in a faded room counts as faded.
        // A null control leaves alpha at 1, and the ink is still asked for at its place.
        for (const auto* c = place.control; c != nullptr; c = c->getParentComponent())
            alpha *= c->getAlpha();
        // Faded ink lies closer to the background, so the bar drops from 16 to 4. Comparing with
        // 0.99 rather than 1 allows for rounding in the product.
        const int threshold = alpha < 0.99f ? 4 : 16;
        // Looks at the drawn part rather than the bounds, as a knob's bounds also take in its
        // caption, which would give ink even with the dial missing.
        EXPECT_GT (inkIn (image, scaled (place.drawn), back, threshold), least) << name << ": " << place.what << " " << place.drawn.toString();
    }
    for (const auto& w : table.words)
        EXPECT_GT (inkIn (image, scaled (w), back), least) << name << ": the words in " << w.toString();
    for (const auto& gap : table.gaps)
        EXPECT_EQ (inkIn (image, inside (gap), back), 0) << name << ": the gap " << gap.toString();
}

void expectWordPill (const juce::Image& image, TembrixPanel& panel, const uikit::Pill& pill, const juce::String& name)
{
    const auto& p = panel.look.palette;
    const bool on = pill.getToggleState();
    const auto what = name + ": the pill \"" + pill.getButtonText() + "\"" + (on ? " on" : " off");
    // Compared by address: the pill has to use the panel's own pill look, not another object that
    // happens to draw the same.
    EXPECT_EQ (&pill.getLookAndFeel(), &panel.pillLookOf()) << what;
    const auto r = inPanel (panel, pill);
    const auto font = uikit::monoFont (9.5f, 0.13f);
    // The pill's box is laid out 1.5 px in from its bounds on all sides, hence 3 px less in width
    // and height.
    const float w = (float) r.getWidth() - 3.0f, h = (float) r.getHeight() - 3.0f;
    const float text = uikit::textWidth (font, pill.getButtonText()), kerning = uikit::kerningWidth (font);
    // The word is centred in the box less its kerning, 5 px further right while on.
    const float wordStart = (float) r.getX() + (on ? 6.5f : 1.5f) + (w + kerning - text) / 2.0f;
    // The text width includes the spacing after the last letter, which draws nothing. For a box 64
    // wide, a text of 30 and a kerning of 1, the word while off runs from 17.5 to 46.5, with 17.5
    // left on either side.
    const float wordEnd = wordStart + text - kerning;
    // The dot and the word are centred together, the dot taking 10 px more than the text. In the
    // same example the dot starts at 12 and the word, while on, at 22.5.
    const float dotX = (float) r.getX() + w / 2.0f + 1.5f - (text + 10.0f) / 2.0f, dotY = (float) r.getY() + h / 2.0f - 1.0f;

    // No frame and no fill: the rows along the box's top and bottom are bare, and nothing is
    // drawn but the word (and the dot) across its middle.
    EXPECT_EQ (inkIn (image, r.withHeight (5), p.back), 0) << what << ": along its top";
    // Five rows at the top and five at the bottom: a frame or a fill would show here, while the
    // word and the dot stay clear of them.
    EXPECT_EQ (inkIn (image, r.withTrimmedTop (r.getHeight() - 5), p.back), 0) << what << ": along its bottom";
    // Taken over the full height and width, so that anything drawn left or right of the word moves
    // one of the two ends checked next.
    const auto drawn = inkedColumns (image, r, p.back);
    // While on, the first ink is the dot, whose edge is known more closely than that of a letter,
    // hence the tighter tolerance.
    EXPECT_NEAR ((float) drawn.getStart(), on ? dotX : wordStart, on ? 1.0f : 2.0f) << what << ": where its ink starts";
    EXPECT_NEAR ((float) drawn.getEnd(), wordEnd, 2.5f) << what << ": where its word ends";

    // The word's colour.
    const auto meant = on ? panel.onColour() : p.back.overlaidWith (p.dim.withAlpha ((juce::uint8) 0xbf));
    // Starts at the word, so that while on the dot's solid colour cannot stand in for that of the
    // letters.
    const auto word = juce::Rectangle<float> (wordStart, (float) r.getY() + 5.0f, wordEnd - wordStart, (float) r.getHeight() - 10.0f).toNearestInt();
    const auto ink = qtest::inkColour (image, word, p.back);
    const auto line = qtest::onInkLine (ink, p.back, meant);
    EXPECT_LT (line.distance, 14.0f) << what << ": its word " << ink.toDisplayString (false) << ", meant " << meant.toDisplayString (false);
    EXPECT_GT (line.coverage, 0.6f) << what << ": its word " << ink.toDisplayString (false);
    // An unlit pill has no dot; the check of where its ink starts has already ruled one out.
    if (! on)
        return;
    // The dot: filled in the on colour, a little room between it and the word.
    const auto dot = juce::Rectangle<float> (dotX, dotY, 5.0f, 5.0f);
    // Half a pixel is taken off because pixel n covers n to n + 1: a dot from 12 to 17 has its
    // centre at 14.5, which is pixel 14.
    EXPECT_LT (qtest::colourDistance (image.getPixelAt (juce::roundToInt (dot.getCentreX() - 0.5f), juce::roundToInt (dot.getCentreY() - 0.5f)),
                                      panel.onColour()),
               24)
        << what << ": the dot's middle";
    // A disc 5 px across has an area of about 20 pixels, but those on its rim are blended with the
    // background, so 9 near the full colour are enough.
    EXPECT_GE (qtest::countNear (image, dot.getSmallestIntegerContainer(), panel.onColour(), 40), 9) << what << ": the dot";
    const int gapFrom = (int) std::ceil (dot.getRight()) + 1, gapTo = (int) std::floor (wordStart) - 1;
    // Makes sure that there is a strip to look at; without it the next check could pass on an
    // empty area. A dot ending at 17 and a word starting at 22.5 give 18 to 21.
    EXPECT_GE (gapTo - gapFrom, 2) << what;
    EXPECT_EQ (inkIn (image, { gapFrom, r.getY(), gapTo - gapFrom, r.getHeight() }, p.back), 0) << what << ": between the dot and the word";
}

juce::Rectangle<int> inPanel (TembrixPanel& panel, const juce::Component& c)
{
    // A component's bounds are in its parent's coordinates, so the conversion starts from the
    // parent.
    return panel.getLocalArea (c.getParentComponent(), c.getBounds());
}

int firstTabTextX (TembrixPanel& panel)
{
    // The first visible button in the list's order is taken as the leftmost; its words are
    // centred, so their start is the button's centre less half their width.
    for (auto* b : panel.frameControls().tabButtons)
        if (b->isVisible())
            return juce::roundToInt ((float) b->getBounds().getCentreX() - captionWidth (b->caption, b->fontHeight) / 2.0f);
    // With no tab shown this falls back to 272, the left edge that many boxes in the tables use.
    return 272;
}

juce::Rectangle<int> tableRing (const Place& place)
{
    if (! ringOfKnob (place.control))
        return {};
    // Undoes kitKnob and zoneKnob. For a centre of 315, 692 and radius 18 the bounds are 652 from
    // the top and 92 high, which gives radius 18 again and a ring 60 px square at 285, 662: the
    // dial's face with 12 px around it for the arcs.
    const int r = (place.bounds.getHeight() - 56) / 2;
    return { place.bounds.getCentreX() - r - 12, place.bounds.getY() + 10, 2 * r + 24, 2 * r + 24 };
}

// What a control really covers. A knob's bounds are much wider than its drawing, so it is given as
// two pieces, the dial and the caption strip; anything else is its bounds.
std::vector<juce::Rectangle<int>> footprint (TembrixPanel& panel, juce::Component& c)
{
    const auto b = inPanel (panel, c);
    juce::String caption;
    if (auto* k = dynamic_cast<uikit::Knob*> (&c))
        caption = k->label;
    else if (auto* z = dynamic_cast<ZoneKnob*> (&c))
        caption = z->caption;
    else
        return { b };
    const auto ring = ringOf (panel, c);
    // Captions of 8 letters or more on a kit knob are set tighter; a zone knob keeps the wider
    // spacing at any length.
    const float kerning = caption.length() >= 8 && dynamic_cast<uikit::Knob*> (&c) != nullptr ? 0.06f : 0.12f;
    const int w = (int) std::ceil (uikit::textWidth (uikit::monoFont (10.5f, kerning), caption.toUpperCase()));
    // The caption is centred under the dial in the last 22 rows of the bounds, with one pixel to
    // spare on either side.
    return { ring, { ring.getCentreX() - w / 2 - 1, b.getBottom() - 22, w + 2, 22 } };
}

//==============================================================================
std::vector<Place> kitPlaces (edtest::Rig& rig, const juce::String& id, bool own)
{
    auto& panel = rig.panel();
    // The cast to a reference throws if the room is of another type, so a wrong room stops the
    // test here instead of giving an empty table.
    auto& page = dynamic_cast<KitPage&> (panel.room ("kit page"));
    std::vector<Place> out;
    const auto kit = [&] (const char* knob, int cx, int cy, int r) { out.push_back ({ knob, page.knob (knob), kitKnob (cx, cy, r), {} }); };
    // The sound's own knobs belong to page.own and are narrower in the table (100 px against 120),
    // though their ring follows from the height in the same way.
    const auto zone = [&] (const juce::String& knob, int cx, int cy, int r) {
        out.push_back ({ knob, page.own.knobs.knob (knob), zoneKnob (cx, cy, r), {} });
    };
    const auto box = [&] (const juce::String& what, juce::Component* control, juce::Rectangle<int> r) {
        out.push_back ({ what, control, down (r), {} });
    };
    // The height comes from the list itself, as it depends on its rows; position and width are the
    // table's. A list that is not found gets height 0.
    const auto list = [&] (const char* name, int x, int y, int width) {
        auto* l = page.list (name);
        box (name, l, { x, y, width, l != nullptr ? l->preferredHeight() : 0 });
    };
    // The type lists: 10 left of the tab row's first word, so that their words line up with it.
    const int listX = firstTabTextX (panel) - 10;

    // The pages with a sound's own form of their knobs carry the whose switch.
    if (id == "MAIN" || id == "ENV" || id == "FILTER" || id == "PLAYING")
        box ("whose", &page.own.whose, { 686, 548, 190, 26 });
    // The sound's own form has seven knobs 92 px apart (300 to 852) and no envelope picture; the
    // kit's has six, 102 px apart (315 to 825), under the picture.
    if (id == "MAIN" && own)
    {
        int i = 0;
        for (const char* k : { "ocutoff", "oreso", "oattack", "odecay", "osustain", "orelease", "ztune" })
            zone (k, 300 + 92 * i++, 692, 18);
    }
    else if (id == "MAIN")
    {
        box ("envelope", &page.envelope, { 264, 550, 410, 96 });
        int i = 0;
        for (const char* k : { "cutoff", "reso", "attack", "decay", "release", "tune" })
            kit (k, 315 + 102 * i++, 692, 18);
    }
    else if (id == "ENV")
    {
        int i = 0;
        for (const char* k : { "attack", "decay", "sustain", "release" })
        {
            // Both forms share one layout, and the own knob's id is the kit's with an "o" before
            // it: "attack" becomes "oattack".
            if (own)
                zone ("o" + juce::String (k), 344 + 160 * i, 650, 19);
            else
                kit (k, 344 + 160 * i, 650, 19);
            ++i;
        }
    }
    else if (id == "FILTER" && own)
    {
        box ("own filter type", &page.own.filterType, { 272, 586, 200, 28 });
        int i = 0;
        for (const char* k : { "ocutoff", "oreso", "ofenv", "ofdecay", "odrive" })
            zone (k, 330 + 120 * i++, 666, 19);
    }
    else if (id == "FILTER")
    {
        box ("filter type", page.wordChoice ("ftype"), { 272, 586, 200, 28 });
        int i = 0;
        for (const char* k : { "cutoff", "reso", "fenv", "fdecay" })
            kit (k, 340 + 140 * i++, 666, 19);
    }
    else if (id == "VOICING")
    {
        int i = 0;
        for (const char* k : { "glide", "poly", "bendrange", "legatojump" })
            kit (k, 440 + 120 * i++, 650, 16);
        box ("mono", page.pill ("mono"), { 272, 594, 110, 30 });
        box ("legato", page.pill ("legato"), { 272, 636, 110, 30 });
        box ("mpe", page.pill ("mpe"), { 272, 678, 110, 30 });
    }
    else if (id == "PLAYING")
    {
        box ("velocity curve", page.wordChoice ("velcurve"), { 272, 588, 280, 28 });
        box ("takes", page.wordChoice ("rrmode"), { 566, 588, 220, 28 });
        kit ("velsens", 330, 680, 18);
        // Of this page's knobs just this one has a form of the sound's own; the others stay the
        // kit's in both cases.
        if (own)
            zone ("otouch", 470, 680, 18);
        else
            kit ("touch", 470, 680, 18);
        kit ("velxfade", 610, 680, 18);
        kit ("keyxfade", 750, 680, 18);
    }
    else if (id == "EQ")
    {
        box ("low type", page.wordChoice ("eqlowtype"), { 316, 578, 120, 24 });
        box ("high type", page.wordChoice ("eqhightype"), { 736, 578, 120, 24 });
        kit ("eqlow", 318, 656, 18);
        kit ("eqlowhz", 402, 656, 18);
        kit ("eqmid", 494, 656, 18);
        kit ("eqmidhz", 566, 656, 18);
        kit ("eqmidq", 638, 656, 18);
        kit ("eqhigh", 728, 656, 18);
        kit ("eqhighhz", 812, 656, 18);
    }
    else if (id == "BANDS")
    {
        // The shown band counts from 0 while the parameter and pill ids count from 1, so band 0
        // gives "thresh1" and "band1". The clamp keeps the ids within the three bands.
        const int b = juce::jlimit (0, 2, page.shownBand);
        const juce::String n (b + 1);
        box ("3 bands", page.pill ("bands"), { 766, 548, 110, 26 });
        box ("band view", &page.bandView, { 264, 580, 612, 72 });
        box ("band choice", &page.bandChoice, { 272, 664, 180, 28 });
        box ("band on", page.pill ("band" + n), { 272, 704, 87, 28 });
        box ("solo", &page.solo, { 365, 704, 87, 28 });
        int i = 0;
        for (const char* k : { "thresh", "ratio", "attack", "release", "makeup" })
        {
            const auto knob = juce::String (k) + n;
            out.push_back ({ knob, page.knob (knob), kitKnob (520 + 76 * i++, 690, 14), {} });
        }
    }
    else if (id == "DRIVE")
    {
        list ("drivetype", listX, 584, 140);
        kit ("sub", 548, 652, 20);
        kit ("subtune", 648, 652, 20);
        list ("suboct", 730, 626, 130);
        // The pill stands 10 px under the octave list, so its place follows the list's height.
        const int h = page.list ("suboct") != nullptr ? page.list ("suboct")->preferredHeight() : 0;
        box ("solid", page.pill ("subsolid"), { 740, 626 + h + 10, 80, 26 });
        // Added last although it stands leftmost, at 468: gapsAround sorts the rings, so the order
        // here does not matter.
        if (soundPicked (rig))
            zone ("odrive", 468, 652, 20);
    }
    else if (id == "MOD")
    {
        list ("chorustype", listX, 600, 110);
        kit ("chorus", 420, 644, 18);
        kit ("chorusrate", 500, 644, 18);
        list ("tremshape", 566, 600, 90);
        kit ("trem", 690, 644, 18);
        // One knob place serves two parameters: the sync setting decides which of them stands
        // there. Read when the table is built, so a table made before switching sync names the
        // wrong knob.
        const bool inTime = kitui::plainValue (rig.panel().services(), "tremsync") > 0.5f;
        kit (inTime ? "tremdiv" : "tremhz", 768, 644, 18);
        box ("sync", page.pill ("tremsync"), { 812, 612, 64, 26 });
        box ("pan", page.pill ("trempan"), { 812, 650, 64, 26 });
    }
    else if (id == "ECHO" || id == "ROOM")
    {
        // ECHO and ROOM have the same layout with different ids, so a change of position here
        // moves both pages.
        const bool echo = id == "ECHO";
        list (echo ? "echotype" : "roomtype", listX, 584, 130);
        kit (echo ? "echo" : "room", 490, 618, 14);
        kit (echo ? "echotime" : "roomsize", 590, 618, 14);
        kit (echo ? "echofb" : "roompre", 690, 618, 14);
        // How much of the picked sound goes to it: only with a sound picked.
        if (soundPicked (rig))
            zone (echo ? "zechosend" : "zroomsend", 800, 618, 14);
        kit (echo ? "echolow" : "roomlow", 490, 702, 14);
        kit (echo ? "echotone" : "roomhigh", 590, 702, 14);
    }
    else if (id == "CUTS")
    {
        kit ("highcut", 336, 650, 20);
        kit ("lowcut", 456, 650, 20);
        kit ("srate", 610, 650, 20);
        kit ("rate", 710, 650, 20);
        kit ("lofi", 810, 650, 20);
    }
    return out;
}

// Words the page paints itself, with no control behind them. They are checked for ink and also
// keep gapsAround from calling their area bare.
std::vector<juce::Rectangle<int>> kitWords (const juce::String& id)
{
    if (id == "EQ")
        return { down ({ 272, 578, 24, 24 }), down ({ 472, 578, 24, 24 }), down ({ 684, 578, 30, 24 }) };
    // The lower line matters for the strip under the page: the knobs' bounds end at 704 before the
    // shift, while these words reach 744.
    if (id == "CUTS")
        return { down ({ 560, 584, 110, 16 }), down ({ 560, 728, 200, 16 }) };
    return {};
}

Table kitTable (edtest::Rig& rig, const juce::String& id, bool own)
{
    Table t { kitPlaces (rig, id, own), kitWords (id), {} };
    fillDrawn (t.places);
    // The gaps are worked out from bounds, rings and words, not from the drawn parts filled in
    // above.
    t.gaps = gapsAround (rig.panel(), t.places, t.words, kitDividers (id));
    return t;
}

//==============================================================================
std::vector<Place> soundPlaces (edtest::Rig& rig, const juce::String& id)
{
    auto& panel = rig.panel();
    auto& page = dynamic_cast<SoundPage&> (panel.room ("sound page"));
    auto& s = page.switches;
    auto& c = page.chop;
    const bool picked = soundPicked (rig);
    std::vector<Place> out;
    const auto box = [&] (const juce::String& what, juce::Component& control, juce::Rectangle<int> r) {
        out.push_back ({ what, &control, down (r), {} });
    };
    // Centres run from x0 in steps of dx: TUNE's four knobs stand at 456, 540, 624 and 708.
    const auto row = [&] (std::initializer_list<const char*> knobs, int x0, int dx, int cy, int r) {
        int i = 0;
        for (const char* k : knobs)
            out.push_back ({ k, page.knobs.knob (k), zoneKnob (x0 + dx * i++, cy, r), {} });
    };
    if (id == "TUNE")
        row ({ "ztune", "zfine", "zgain", "zpan" }, 456, 84, 650, 19);
    else if (id == "EDGES")
    {
        row ({ "zstart", "zend", "zfadein", "zfadeout" }, 456, 84, 650, 19);
        box ("reverse", s.reverse, { 272, 614, 124, 30 });
    }
    else if (id == "HOLD")
    {
        row ({ "zloopstart", "zloopend", "zxfade", "zfreezeat", "zgrain" }, 456, 84, 650, 19);
        box ("loop", s.loop, { 272, 594, 124, 30 });
        box ("freeze", s.freeze, { 272, 636, 124, 30 });
    }
    else if (id == "TIME")
    {
        box ("follow-tempo choice", s.follow, { 272, 586, 300, 30 });
        box ("warp choice", s.warp, { 580, 586, 196, 30 });
        box ("follow tempo pill", s.followPill, { 272, 642, 132, 30 });
        row ({ "zfitbars", "zratio", "zbpm", "zbars" }, 470, 84, 668, 14);
    }
    else if (id == "CHOP")
    {
        box ("chop-by choice", c.chopBy, { 272, 586, 300, 30 });
        box ("first key", c.firstKey, { 580, 586, 140, 30 });
        box ("make a sound", c.makeSoundButton, { 728, 586, 128, 30 });
        // These two depend on how the loop is being chopped, so the page is asked what it shows.
        // The single knob needs no step, hence dx 0.
        if (c.showsSensitivity())
            row ({ "zsense" }, 352, 0, 668, 14);
        if (c.showsEvery())
            box ("every", c.every, { 272, 642, 160, 30 });
        box ("slice", c.sliceButton, { 448, 642, 140, 30 });
        box ("drag midi", c.dragMidi, { 596, 642, 150, 30 });
    }
    else if (id == "RANGE")
    {
        row ({ "zroot", "zlo", "zhi", "zvlo", "zvhi", "zchoke" }, 480, 72, 648, 19);
        // The order of the pills sets their rows, 40 px apart, and has to match the list in
        // soundWords, which looks for the captions above them.
        int i = 0;
        for (auto* pill : { &s.soundMode, &s.findNote, &s.playMode, &s.release })
        {
            out.push_back ({ pill->caption, pill, rangePill (panel, pill->caption, i++), {} });
        }
        // The output buttons and the kit mover live in rooms of their own, not in the sound page,
        // though they appear on this tab.
        auto& outputs = dynamic_cast<OutputsRoom&> (panel.room ("outputs guide"));
        box ("output", outputs.outputButton, { 474, 710, 170, 28 });
        box ("spread to outputs", outputs.spreadButton, { 654, 710, 186, 28 });
        auto& moveKit = dynamic_cast<MoveKitRoom&> (panel.room ("move kit"));
        out.push_back ({ "move the kit", &moveKit.button, onTabRow (876, moveKit.button.caption), {} });
    }
    else if (id == "PUNCH")
    {
        // The knobs and "auto" need a picked sound; the two kit buttons further down are expected
        // either way.
        if (picked)
        {
            // This row and the next share height and radius, so gapsAround treats them as one row.
            // The gap between the rings at 604 and 736 is ruled out by the word area at 640 in
            // soundWords.
            row ({ "oeqlow", "oeqmid", "oeqmidhz", "oeqhigh" }, 376, 76, 618, 13);
            row ({ "otrattack", "otrsustain" }, 736, 76, 618, 13);
            row ({ "ocompthresh", "ocompratio", "ocompattack", "ocomprelease", "ocompmakeup" }, 376, 76, 702, 13);
            box ("auto", s.autoMakeup, { 712, 688, 64, 28 });
        }
        auto& squeeze = panel.frameControls().kitSqueezeButton;
        auto& eq = panel.frameControls().kitEqButton;
        // Kept because the next button is placed from it: its right edge lies 6 px left of this
        // one's, so a longer caption here pushes that one along.
        const auto squeezePlace = onTabRow (876, "kit squeeze");
        out.push_back ({ "kit squeeze", &squeeze, squeezePlace, {} });
        out.push_back ({ "kit eq", &eq, onTabRow (squeezePlace.getX() - 6, "kit eq"), {} });
    }
    return out;
}

namespace
{
std::vector<juce::Rectangle<int>> soundWords (edtest::Rig& rig, const juce::String& id)
{
    auto& panel = rig.panel();
    auto& page = dynamic_cast<SoundPage&> (panel.room ("sound page"));
    // Tested before the general PUNCH case: with no sound picked a single line of words stands
    // where the knobs would be.
    if (id == "PUNCH" && ! soundPicked (rig))
        return { down ({ 272, 650, 300, 16 }) };
    if (id == "PUNCH")
        return { down ({ 272, 610, 40, 16 }), down ({ 640, 610, 60, 16 }), down ({ 272, 694, 50, 16 }), down ({ 790, 684, 80, 18 }) };
    if (id == "RANGE")
    {
        // The captions over the pill column: "MODE", "ROOT", "PLAYS", "ON RELEASE".
        std::vector<juce::Rectangle<int>> out;
        const int x = firstTabTextX (panel);
        // The height is taken from the pill where it really stands, not from the table, so the
        // caption is looked for 11 px above its top. Just the first 24 px are asked for, as the
        // words differ in length.
        for (auto* pill : { &page.switches.soundMode, &page.switches.findNote, &page.switches.playMode, &page.switches.release })
            out.push_back ({ x, inPanel (panel, *pill).getY() - 11, 24, 12 });
        return out;
    }
    return {};
}

std::vector<int> soundDividers (const juce::String& id)
{
    // The knobs of these tabs stand to the right of their line (the first ring starts at 425), so
    // it separates no two rings and merely splits the strip under the page.
    if (id == "EDGES" || id == "HOLD")
        return { 414 };
    if (id == "RANGE")
        return { 430 };
    return {};
}
} // namespace

Table soundTable (edtest::Rig& rig, const juce::String& id)
{
    Table t { soundPlaces (rig, id), soundWords (rig, id), {} };
    fillDrawn (t.places);
    t.gaps = gapsAround (rig.panel(), t.places, t.words, soundDividers (id));
    return t;
}

//==============================================================================
std::vector<Place> movePlaces (edtest::Rig& rig, const juce::String& tab)
{
    // Places on this page say themselves what they draw, a knob by its bare dial face without the
    // arcs, so moveTable does not call fillDrawn.
    auto& page = dynamic_cast<MovePage&> (rig.panel().room ("move page"));
    const auto kitKnobPlace = [&] (const juce::String& id, int cx, int cy, int r) {
        return Place { id, page.knob (id), kitKnob (cx, cy, r), dialFace (cx, cy, r) };
    };
    const auto depthKnobPlace = [&] (int source, int cx, int cy, int r) {
        return Place { "depth " + juce::String (source), page.lfoDepthKnobs[source], down ({ cx - 50, cy - r - 22, 100, 2 * r + 56 }),
                       dialFace (cx, cy, r) };
    };
    const auto boxPlace = [] (const juce::String& what, juce::Component& c, juce::Rectangle<int> r) { return Place { what, &c, down (r), down (r) }; };
    std::vector<Place> out;
    if (tab.startsWith ("LFO"))
    {
        // The tab's name must end in the LFO's number, counted from 1: "LFO 2" gives index 1 for
        // the arrays and "lfo2" for the parameter ids.
        const int n = tab.getTrailingIntValue() - 1;
        const juce::String p ("lfo" + juce::String (n + 1));
        // As with the tremolo, the sync setting decides whether the "div" or the "hz" knob stands
        // at the first place.
        const bool inTime = kitui::plainValue (rig.panel().services(), p + "sync") > 0.5f;
        out = { boxPlace ("dot", *page.lfoHandles[n], { 272, 584, 30, 30 }),
                boxPlace ("shape", *page.lfoShapeButtons[n], { 456, 586, 150, 26 }),
                boxPlace ("sync", *page.lfoSyncPills[n], { 614, 586, 108, 26 }),
                boxPlace ("retrigger", *page.lfoRetrigPills[n], { 728, 586, 148, 26 }),
                kitKnobPlace (p + (inTime ? "div" : "hz"), 300, 666, 16),
                kitKnobPlace (p + "phase", 400, 666, 16),
                kitKnobPlace (p + "fade", 500, 666, 16),
                depthKnobPlace (n, 600, 666, 16),
                boxPlace ("view", page.bigView, { 680, 626, 196, 80 }),
                boxPlace ("moves", *page.lfoMovesButtons[n], { 272, 722, 604, 26 }) };
    }
    else if (tab == "EXPR")
        for (int j = 3; j < 5; ++j)
        {
            // Sources 3 and 4 use the same handle, list and depth arrays as the LFOs; their rows
            // start at 588 and 668.
            const int y0 = 588 + 80 * (j - 3);
            out.push_back (boxPlace ("dot " + juce::String (j), *page.lfoHandles[j], { 272, y0, 30, 30 }));
            out.push_back (boxPlace ("moves " + juce::String (j), *page.lfoMovesButtons[j], { 456, y0 + 2, 300, 26 }));
            out.push_back (depthKnobPlace (j, 820, y0 + 20, 14));
        }
    else if (tab == "MACROS")
    {
        for (int j = 0; j < 3; ++j)
        {
            // Parameter ids count from 1 and the map buttons from 0, so "macro1" goes with
            // mapButtons[0], centred under it at 330.
            out.push_back (kitKnobPlace ("macro" + juce::String (j + 1), 330 + 150 * j, 640, 22));
            out.push_back (boxPlace ("map " + juce::String (j), page.mapButtons[(size_t) j], { 280 + 150 * j, 712, 100, 26 }));
        }
        out.push_back (boxPlace ("macros on", page.macrosOn, { 746, 590, 130, 28 }));
        out.push_back (boxPlace ("load set", page.loadMacros, { 746, 630, 130, 28 }));
        out.push_back (boxPlace ("save set", page.saveMacros, { 746, 670, 130, 28 }));
    }
    else if (tab == "STEPS")
    {
        out.push_back (boxPlace ("lanes", page.lanes, { 381, 579, 358, 172 }));
        for (int a = 0; a < 3; ++a)
        {
            // Lanes are 58 px apart, with tops at 582, 640 and 698. moveWords uses the same step
            // for the lanes' names, so the two have to change together.
            const int y = 582 + 58 * a;
            const juce::String lane (" " + juce::String (a));
            out.push_back (boxPlace ("steps" + lane, page.laneOnButtons[(size_t) a], { 272, y + 24, 104, 24 }));
            out.push_back (boxPlace ("step length" + lane, page.laneRateButtons[(size_t) a], { 744, y, 63, 22 }));
            out.push_back (boxPlace ("step count" + lane, page.laneLengthButtons[(size_t) a], { 813, y, 63, 22 }));
            out.push_back (boxPlace ("glide" + lane, page.laneGlideButtons[(size_t) a], { 744, y + 28, 63, 22 }));
            out.push_back (boxPlace ("fill" + lane, page.laneFillButtons[(size_t) a], { 813, y + 28, 63, 22 }));
        }
    }
    return out;
}

std::vector<juce::Rectangle<int>> moveWords (const juce::String& tab)
{
    std::vector<juce::Rectangle<int>> out;
    if (tab.startsWith ("LFO"))
        out.push_back (down ({ 308, 584, 144, 30 }));
    // Both tabs have three captions, one for each lane or macro; on other tabs the loop adds
    // nothing.
    for (int e = 0; e < 3; ++e)
    {
        if (tab == "STEPS")
            out.push_back (down ({ 272, 582 + 58 * e, 104, 20 }));
        if (tab == "MACROS")
            out.push_back (down ({ 280 + 150 * e, 740, 100, 12 }));
    }
    return out;
}

namespace
{
/** Places in the table's gaps, after the shift, where the tab draws nothing at all. */
std::vector<juce::Rectangle<int>> moveGaps (const juce::String& tab)
{
    // These rectangles are written out by hand and follow movePlaces: the shape menu ends at 606
    // and "sync" starts at 614, so the gap from 608 to 612 keeps 2 px clear of both. Moving a
    // control there means revising its gaps here.
    if (tab.startsWith ("LFO"))
        return { down ({ 608, 588, 4, 22 }),     // between the shape menu and "sync"
                 down ({ 724, 588, 2, 22 }),     // between "sync" and "retrigger"
                 down ({ 616, 615, 258, 9 }),    // under the pills, over the view
                 down ({ 640, 630, 36, 72 }),    // between the depth knob and the view
                 down ({ 456, 618, 140, 8 }) };  // under the shape menu, over the knobs' arcs
    if (tab == "EXPR")
        return { down ({ 306, 590, 146, 26 }),   // between the wheel's dot and its list
                 down ({ 760, 590, 28, 26 }),    // between the list and the depth knob's arcs
                 down ({ 280, 624, 160, 40 }),   // between the two rows
                 down ({ 456, 704, 300, 40 }) }; // under pressure's list
    if (tab == "MACROS")
        return { down ({ 700, 590, 40, 110 }),   // between the third macro and the set buttons
                 down ({ 748, 660, 126, 8 }),    // between "load set" and "save set"
                 down ({ 384, 714, 42, 22 }),    // between two map buttons
                 down ({ 280, 580, 90, 8 }) };   // over the first macro's arcs
    // Lane 0's "steps" button ends at 630 and lane 1's name starts at 640, which leaves 632 to
    // 638.
    if (tab == "STEPS")
        return { down ({ 272, 632, 104, 6 }),    // under lane 0's "steps", over lane 1's name
                 down ({ 272, 690, 104, 6 }),    // the same between lanes 1 and 2
                 down ({ 744, 634, 132, 4 }),    // between lane 0's buttons and lane 1's
                 down ({ 272, 754, 604, 10 }) }; // under the last lane
    return {};
}
} // namespace

Table moveTable (edtest::Rig& rig, const juce::String& tab) { return { movePlaces (rig, tab), moveWords (tab), moveGaps (tab) }; }

//==============================================================================
Table chordsTable (edtest::Rig& rig)
{
    auto& panel = rig.panel();
    Table t;
    // The page over the key strip, and its settings under the section row: every control shown,
    // where it stands (the chords page is placed whole, its controls by the page itself).
    struct Part
    {
        juce::Component* room;
        int bottom;
    };
    auto* page = panel.chordsPage();
    // Without a chords page the table stays empty, and expectInkAndGaps reports that as a failure.
    if (page == nullptr)
        return t;
    const bool keysTab = page->shownTab() == "KEYS";
    // The bottom 386 also serves as the mark of the upper part in the two tests below, so all
    // three have to change together.
    for (const auto& part : { Part { &panel.room ("chords upper"), 386 }, Part { &panel.room ("chords page"), pageBottom } })
    {
        std::vector<juce::Component*> shown;
        leavesOf (*part.room, shown);
        // Lists for this part alone: gapsAround starts its strip under the lowest thing it is
        // given, so the settings' controls mixed in here would leave the upper part without one.
        std::vector<Place> places;
        for (auto* c : shown)
        {
            // The expected place is where the control stands now, so for this page the table
            // checks that controls are painted, not that they are in the right position.
            const auto b = inPanel (panel, *c);
            places.push_back ({ c->getName().isNotEmpty() ? c->getName() : juce::String (typeid (*c).name()), c, b, b });
        }
        const auto r = part.room->getBounds();
        std::vector<juce::Rectangle<int>> words;
        if (part.bottom == 386 && keysTab)
        {
            // What KEYS paints itself: the band naming the chord that plays, then the chips'
            // numbers under them, or, with no melodic sound, what the chords need.
            const auto& keys = page->keysTab();
            words.push_back ({ r.getX(), r.getY() + 36, r.getWidth(), 64 });
            // The emptiness test has to come first, as there would be no first chip to ask.
            if (! keys.chips.isEmpty() && keys.chips[0]->isVisible())
            {
                // The numbers are looked for in one strip from the first chip to the last, 4 to 16
                // px below them.
                const auto first = inPanel (panel, *keys.chips.getFirst()), last = inPanel (panel, *keys.chips.getLast());
                words.push_back (juce::Rectangle<int>::leftTopRightBottom (first.getX(), first.getBottom() + 4, last.getRight(), first.getBottom() + 16));
            }
            else
                words.push_back ({ r.getX(), r.getY() + 130, 300, 40 });
        }
        // Under everything only where the page is known through and through: KEYS and the settings.
        if (part.bottom != 386 || keysTab)
            for (const auto& gap : gapsAround (panel, places, words, {}, r.getX(), r.getRight(), part.bottom))
                t.gaps.push_back (gap);
        // Appended after the gaps are worked out, so that the table returned covers both parts.
        t.places.insert (t.places.end(), places.begin(), places.end());
        t.words.insert (t.words.end(), words.begin(), words.end());
    }
    return t;
}

Table shownTable (edtest::Rig& rig)
{
    auto& panel = rig.panel();
    const auto& s = panel.section();
    const auto& tab = panel.tab();
    if (s == "CHORDS")
        return chordsTable (rig);
    if (s == "MOVE")
        return moveTable (rig, tab);
    // MAIN is known to kitPlaces by its section's name; in the other sections the tab's name picks
    // the page.
    const auto id = s == "MAIN" ? s : tab;
    // The section alone does not decide: PLAYING under KEYS belongs to the kit page, while PUNCH
    // under SHAPE belongs to the sound page.
    if (s == "SOUND" || (s == "KEYS" && tab != "PLAYING") || (s == "SHAPE" && tab == "PUNCH"))
        return soundTable (rig, id);
    auto& kit = dynamic_cast<KitPage&> (panel.room ("kit page"));
    // Whether the kit's or the sound's own knobs are expected is read from the page's current
    // state, so the switch has to be set before this call.
    return kitTable (rig, id, kit.own.on());
}
} // namespace qv::sampler::pagetable
