/*
 * Maps points in the step view to steps, rows and named header regions, and keeps the view's copy
 * of the kit's rows current. updatePlayState compares the store's change count and the kit's
 * version with the values last seen; a difference runs refreshRows, which reads the rows again,
 * clamps scroll and page and lays out the regions. The mouse handlers use the same geometry to
 * find the hovered cell and its hint, and drags use it to find the target row. Two row numbers run
 * through the code: a view row indexes rows, while a store row indexes the player's arrays, and
 * storeRowOf links them.
 */
#include "sampler/editor/steps/StepsView.h"

#include "framework/undo/History.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/steps/StepsPaint.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/TembrixServices.h"
#include "steps/StepPlayer.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
namespace
{
int rounded (const juce::Font& font, const juce::String& text) { return juce::roundToInt (uikit::textWidth (font, text)); }
// Left edge of a step column: 25 pixels per step plus a 6 pixel gap after each group of four. Step
// 5 starts at 141 + 125 + 6 = 272; step 15 starts at 534 and ends at 559, where the volume knob's
// area begins.
int column (int s) { return 141 + 25 * s + 6 * (s / 4); }
} // namespace

StepsView::StepsView (TembrixServices p) : processor (p), player (p.steps())
{
    // This wording stands only until setHint first runs; its empty-argument form puts
    // hintTexts()[0] here instead.
    getProperties().set ("hintName", "steps");
    getProperties().set ("hint", "click a step . drag it: how hard . right-click: flam, roll, chance");
}

StepsView::~StepsView() = default;

const juce::StringArray& StepsView::hintTexts()
{
    // hintAt picks these by position and setHint falls back to entry 0, so inserting or reordering
    // a line shifts the hints unless the indices there change too.
    static const juce::StringArray texts {
        "drag: how hard . across: fill . right-click: more",
        "click: pick . drag out: midi . right-click: swing",
        "mute this row. Option-click: mute every other row",
        "solo: only the soloed rows play. Option-click: just this one",
        "click: show it . cmd or shift click: pick several to play in turn",
        "patterns in turn, as a a b a. Click to set it",
        "how long the pattern is: 8, 16, 32 or 64 steps",
        "these 16 steps of the pattern",
        "drag: off-beats later. Click: feels, a groove's feel (.agr)",
        "ready-made patterns: load one, save yours, bring in a midi drum file",
        "plays the steps with your DAW stopped, at its tempo. Again to stop",
        "what plays as a midi file on your desktop. Option: just this pattern",
        "drag onto a track: what plays (the chain, if set). Option: this pattern",
        "drop a sound here: a new row on the next free key",
        "this row's volume: drag up or down. Double click: back to 0 db",
        "where this row goes: the main output or one of its own",
        "on: plays with your DAW. Off: PLAY starts it, still in time",
        "every row muted, or if any are, every row heard again",
        "every solo off. Option-click a row's S: solo just that row",
    };
    return texts;
}

//==============================================================================
// Geometry.

int StepsView::shownLength() const { return player.lengths[(size_t) juce::jlimit (0, 7, player.showing.load())].load(); }

// Gives the column on the shown page, 0 to 15, not the step within the pattern. The gaps between
// groups give -1 (x from 241 to 246, for instance), as do columns past the pattern's end, such as
// 8 to 15 of an 8 step pattern.
int StepsView::stepAtX (int x) const
{
    for (int s = 0; s < 16; ++s)
        if (x >= column (s) && x < column (s) + 25)
            return shownPage * 16 + s < shownLength() ? s : -1;
    return -1;
}

int StepsView::rowAtY (int y) const
{
    // Must come before the division, which truncates towards zero: y = 40 would give (40 - 56) /
    // 21 = 0 and pass for the first row.
    if (y < headerHeight || y >= headerHeight + rowHeight * visibleRows())
        return -1;
    // The scroll offset is included: y = 100 with firstRow 2 gives 2 + 44 / 21 = 4.
    const int row = firstRow + (y - headerHeight) / rowHeight;
    return row < (int) rows.size() ? row : -1;
}

// Takes a row counted from the top of the visible area, with the scroll already subtracted, unlike
// stepArea, which takes a view row. The cell sits one pixel inside stepArea on each side.
juce::Rectangle<int> StepsView::cellBounds (int visibleRow, int s) { return { column (s) + 1, 58 + rowHeight * visibleRow, 22, 17 }; }

juce::Rectangle<int> StepsView::columnBounds (int s) const
{
    if (s < 0)
        return {};
    // At least one row high, so a column has an area even when the kit is empty.
    return { column (s), headerHeight, 24, rowHeight * juce::jmax (1, visibleRows()) };
}

juce::Rectangle<int> StepsView::stepArea (int viewRow, int s) const { return { column (s), 57 + rowHeight * (viewRow - firstRow), 24, 19 }; }

juce::String StepsView::regionAt (juce::Point<int> p) const
{
    // Hits reach 2 pixels past each side, so neighbouring regions can overlap; the first one added
    // in layoutRegions wins. At x = 20 both pat0 and pat1 match, and pat0 is returned.
    for (const auto& r : regions)
        if (p.x >= r.x - 2 && p.x < r.x + r.width + 2 && p.y >= r.y && p.y < r.y + r.height)
            return r.name;
    return {};
}

juce::Rectangle<int> StepsView::regionBounds (const juce::String& name) const
{
    for (const auto& r : regions)
        if (r.name == name)
            return r.bounds();
    return {};
}

juce::String StepsView::outputText (int output) { return juce::String (2 * output + 1) + "-" + juce::String (2 * output + 2); }

const Zone* StepsView::soundOf (int viewRow) const
{
    if (viewRow < 0 || viewRow >= (int) rows.size())
        return nullptr;
    const int index = rows[(size_t) viewRow].zoneIndex;
    // The row was read at the last refresh, so its index may now be out of range or belong to
    // another sound. The range test has to come first, and the id then confirms it is the same
    // sound.
    if (! processor.editing().list().isValidIndex (index) || processor.editing().zones()[(size_t) index].id != rows[(size_t) viewRow].zoneId)
        return nullptr;
    return &processor.editing().zones()[(size_t) index];
}

// Finds the store row behind a view row and remembers it in rows. With create false it adds
// nothing to the store, and a row remembered as -1 stays -1 without a search; with create true
// such a row asks the player for one.
int StepsView::storeRowOf (int viewRow, bool create)
{
    if (viewRow < 0 || viewRow >= (int) rows.size())
        return -1;
    auto& e = rows[(size_t) viewRow];
    if (e.stepRow >= 0)
    {
        // The remembered number counts only while the store still lists this sound there;
        // otherwise it is dropped and the store is searched by sound id.
        if (player.rowSound[(size_t) e.stepRow] == e.zoneId)
            return e.stepRow;
        e.stepRow = -1;
        if (e.zoneId > 0)
            for (int r = 0; r < steps::StepPlayer::numRows; ++r)
                if (player.rowSound[(size_t) r] == e.zoneId)
                {
                    e.stepRow = r;
                    break;
                }
        if (e.stepRow >= 0)
            return e.stepRow;
    }
    if (create)
        e.stepRow = player.rowForSound (e.zoneId, e.homeKey);
    return create ? e.stepRow : -1;
}

//==============================================================================
// Regions.

void StepsView::layoutRegions()
{
    // Widths depend on the text shown, so this has to run again whenever the length, chain or
    // swing text changes, not just on a resize. The left group is placed from the left edge, the
    // right group from the right edge, and the groove name gets what remains.
    regions.clear();
    const auto add = [this] (const juce::String& name, int x, int y, int w, int h) { regions.push_back ({ name, x, y, w, h }); };
    const auto caption = captionFont(), value = valueFont();
    const int W = getWidth();

    for (int i = 0; i < 8; ++i)
        add ("pat" + juce::String (i), 6 + 16 * i, 14, 14, 22);
    const int p = rounded (caption, "PATTERN");
    const auto chain = player.chainText();
    const auto chainCaption = chain.isEmpty() ? juce::String ("CHAIN") : "CHAIN " + StepsHeader::chainLetters (chain);
    // The cap on the width makes the region end at x = 136 at the latest, short of the length
    // region at 148, however long the chain is.
    add ("chain", p + 16, 0, juce::jmin (120 - p, rounded (caption, chainCaption) + 4), 13);

    const int len = shownLength();
    const int m = rounded (value, juce::String (len));
    add ("len", 148, 14, m + 16, 22);
    int x = 148 + juce::jmax (m + 16, rounded (caption, "STEPS"));
    if (len > 16)
    {
        x = m + 170;
        // x is left beyond the last page button, and the swing region is placed from there: 64
        // steps make four buttons and move it 60 pixels.
        for (int j = 0; j < len / 16; ++j, x += 15)
            add ("page" + juce::String (j), x, 14, 13, 22);
    }
    const int w = juce::jmax (rounded (value, header.swingText()) + 2, rounded (caption, "SWING"));
    add ("swing", x + 16, 14, w, 22);
    const int g = x + 16 + w + 18;

    const int d = rounded (value, "DRAG MIDI");
    add ("drag", W - d - 8, 14, d + 2, 22);
    const int r = W - d - 24;
    const int s = rounded (value, "SAVE");
    add ("save", r - s - 2, 14, s + 2, 22);
    const int q = rounded (value, "PLAY");
    const int playX = r - s - q - 20;
    add ("play", playX, 14, q + 2, 22);
    add ("daw", playX, 0, rounded (caption, "WITH DAW") + 4, 13);
    // Ends 16 pixels before PLAY. In a narrow view the 40 pixel minimum can reach into PLAY, which
    // was added earlier and so wins the hit test.
    add ("groove", g, 14, juce::jmax (40, r - s - q - 36 - g), 22);
}

//==============================================================================
// Refreshing.

void StepsView::refreshRows()
{
    rows = rows::stepRowSounds (player, processor.editing().zones());
    kitVersionSeen = processor.editing().list().version();
    // Needs the new rows: a kit that shrank may leave the old scroll position past the end.
    firstRow = juce::jlimit (0, juce::jmax (0, (int) rows.size() - visibleRowsMax), firstRow);
    // An 8 step pattern gives 0 pages and a 16 step one gives 1; both hold shownPage at 0. With 32
    // steps the range is 0 to 1.
    const int pages = shownLength() / 16;
    shownPage = juce::jlimit (0, pages >= 2 ? pages - 1 : 0, shownPage);
    // Recording both counters stops updatePlayState from refreshing again for the same change.
    changeCountSeen = player.changeCount;
    layoutRegions();
    repaint();
}

void StepsView::updatePlayState()
{
    if (changeCountSeen != player.changeCount || kitVersionSeen != processor.editing().list().version())
        refreshRows();
    // Two separate loads, so pattern and step may come from different moments; they only place the
    // cursor, and the next call reads them afresh.
    const int pattern = player.playingPattern.load (std::memory_order_relaxed);
    const int step = player.playingStep.load (std::memory_order_relaxed);
    // The column to light, or -1 when another pattern plays, nothing plays or the step is on
    // another page. Step 21 with page 1 shown gives column 5.
    const int cell = pattern == player.showing.load() && step >= 0 && step / 16 == shownPage ? step % 16 : -1;
    if (cell != playingCell)
    {
        // Only the column left and the column entered are redrawn. repaint just marks an area, so
        // the later painting already sees the new playingCell.
        if (playingCell >= 0)
            repaint (columnBounds (playingCell));
        if (cell >= 0)
            repaint (columnBounds (cell));
        playingCell = cell;
    }
    const bool play = player.play.load();
    if (play != playSeen)
    {
        playSeen = play;
        repaint (regionBounds ("play").expanded (2));
    }
}

// Each call needs a matching endEdit once the change is made.
void StepsView::beginEdit() { processor.history().beginEditOnMessageThread(); }
void StepsView::endEdit() { processor.history().endEdit(); }

void StepsView::bumpChanges()
{
    // The view marks its own change as seen, so updatePlayState will not refresh for it; a caller
    // that needs new rows, regions or a redraw must ask for them.
    ++player.changeCount;
    changeCountSeen = player.changeCount;
}

//==============================================================================
// Hints, hover and the wheel.

void StepsView::setHint (const juce::String& name, const juce::String& value, const juce::String& hint)
{
    auto& props = getProperties();
    const auto n = name.isEmpty() ? juce::String ("steps") : name;
    const auto h = hint.isEmpty() ? hintTexts()[0] : hint;
    // Mouse moves call this constantly, so the properties are written only when one of the three
    // texts differs.
    if (props["hintName"].toString() == n && props["hintValue"].toString() == value && props["hint"].toString() == h)
        return;
    props.set ("hintName", n);
    props.set ("hintValue", value);
    props.set ("hint", h);
}

void StepsView::repaintStep (int viewRow, int s)
{
    // Rows scrolled off the top and the -1 of no hover are skipped.
    if (viewRow >= firstRow && s >= 0)
        repaint (stepArea (viewRow, s));
}

void StepsView::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    int s = stepAtX (p.x), row = rowAtY (p.y);
    // A cell needs both a column and a row; half a match counts as no hover.
    if (s < 0 || row < 0)
        s = row = -1;
    if (s != hoverStep || row != hoverRow)
    {
        // The old outline's area is worked out from the old hover values, so it must be marked
        // before they are overwritten.
        repaintStep (hoverRow, hoverStep);
        hoverStep = s;
        hoverRow = row;
        repaintStep (hoverRow, hoverStep);
    }
    hintAt (p);
}

void StepsView::hintAt (juce::Point<int> p)
{
    const auto& texts = hintTexts();
    const int row = rowAtY (p.y), s = stepAtX (p.x);
    if (row >= 0)
    {
        const int top = rowTop (row);
        const auto& e = rows[(size_t) row];
        // Passes create as false so that merely hovering never adds a row to the store.
        const int storeRow = storeRowOf (row, false);
        if (s >= 0)
        {
            // Page and column make the step in the pattern: page 2, column 3 is step 35, shown to
            // the user as 36.
            const int i = shownPage * 16 + s;
            const auto step = storeRow >= 0 ? player.getStep (player.showing.load(), storeRow, i) : steps::Step {};
            juce::String value = step.velocity <= 0 ? juce::String ("off") : juce::String (step.velocity);
            if (step.velocity > 0 && step.swing > 0)
                value << " . swing " << step.swing << " %";
            return setHint ("step " + juce::String (i + 1), value, texts[0]);
        }
        if (p.x >= 559 && p.x <= 578 && p.y >= top + 1 && p.y < top + 21)
        {
            const auto* z = soundOf (row);
            return setHint ("volume", StepGestures::gainText (z != nullptr ? z->gain : 0.0f), texts[14]);
        }
        if (p.x >= 106 && p.x <= 121 && p.y >= top + 2 && p.y < top + 18)
            return setHint ("mute", {}, texts[2]);
        if (juce::Rectangle<int> (580, top, 30, 21).contains (p))
            return setHint ("output", e.output == 0 ? juce::String ("main") : "its own: " + outputText (e.output), texts[15]);
        if (juce::Rectangle<int> (122, top + 2, 16, 16).contains (p))
            return setHint ("solo", {}, texts[3]);
        if (p.x <= 103)
        {
            auto value = kitui::noteName (juce::jlimit (0, 127, e.homeKey));
            const float own = storeRow >= 0 ? player.rowSwing[(size_t) storeRow].load() : 0.0f;
            if (own > 0.0f)
                value << " . swing " << juce::roundToInt (own * 100.0f) << " %";
            return setHint (e.name, value, texts[1]);
        }
    }
    // Reached also from a row when the point lies between its controls; the tests from here on
    // cover the strip, the mute and solo heads and the header regions.
    const int y0 = dropStripTop();
    if (p.x >= 2 && p.x < getWidth() - 2 && p.y >= y0 && p.y < y0 + 20)
        return setHint ("drop", {}, texts[13]);
    if (p.x >= 106 && p.x <= 121 && p.y >= 39 && p.y <= 54)
        return setHint ("mute all", {}, texts[17]);
    if (juce::Rectangle<int> (122, 39, 16, 16).contains (p))
        return setHint ("solo off", {}, texts[18]);

    const auto region = regionAt (p);
    if (region.startsWith ("pat"))
        return setHint ("pattern " + juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 7, region.substring (3).getIntValue()))), {}, texts[4]);
    if (region == "chain")
        return setHint ("chain", player.chainText(), texts[5]);
    if (region == "len")
        return setHint ("steps", juce::String (shownLength()), texts[6]);
    if (region.startsWith ("page"))
        return setHint ("page " + juce::String (region.substring (4).getIntValue() + 1), {}, texts[7]);
    if (region == "swing")
    {
        if (player.feelOn.load())
        {
            const auto& name = player.feelName;
            // Names of 15 characters or more are cut to 12 plus two dots.
            return setHint ("feel", name.length() >= 15 ? name.substring (0, 12) + ".." : name, texts[8]);
        }
        return setHint ("swing", juce::String (juce::roundToInt (player.swing.load() * 100.0f)) + " %", texts[8]);
    }
    if (region == "groove")
        return setHint ("groove", player.grooveName, texts[9]);
    if (region == "play")
        return setHint ("play", {}, texts[10]);
    if (region == "daw")
        return setHint ("with daw", player.withDaw.load() ? "on" : "off", texts[16]);
    if (region == "save")
        return setHint ("save midi", {}, texts[11]);
    if (region == "drag")
        return setHint ("drag midi", {}, texts[12]);
    setHint ({}, {}, {});
}

void StepsView::mouseExit (const juce::MouseEvent&)
{
    repaintStep (hoverRow, hoverStep);
    hoverStep = hoverRow = -1;
    setHint ({}, {}, {});
}

void StepsView::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if ((int) rows.size() <= visibleRowsMax)
        return;
    // Small wheel movements add up until they make a whole row. Two moves of 0.1 give 0.8, which
    // scrolls nothing, then 1.6, which scrolls one row up and carries 0.6 over.
    const float a = wheel.deltaY * 8.0f + wheelRemainder;
    const int n = (int) a;
    if (n == 0)
    {
        wheelRemainder = a;
        return;
    }
    wheelRemainder = a - (float) n;
    const int before = firstRow;
    firstRow = juce::jlimit (0, (int) rows.size() - visibleRowsMax, firstRow - n);
    if (firstRow != before)
        repaint();
}

//==============================================================================
// The drop target row.

void StepsView::updateDropRow (std::optional<juce::Point<int>> position)
{
    // -2 means no target and -1 a new row; 0 or more is the view row the sound would land on.
    int target = -2;
    if (position.has_value() && position->x >= 0)
    {
        const auto p = *position;
        const int r = rowHeight * visibleRows();
        // With an empty kit the row height sum is 0, so almost the whole area under the header
        // offers a new row.
        const bool below = p.y > headerHeight + r && p.y < getHeight();
        const bool strip = p.x >= 2 && p.x <= getWidth() - 3 && p.y >= r + 57 && p.y <= r + 82;
        if (below || strip)
            target = -1;
        else if (p.y >= headerHeight && p.y <= 55 + r)
        {
            const int row = firstRow + (p.y - headerHeight) / rowHeight;
            target = row < (int) rows.size() ? row : -2;
        }
    }
    if (target != dropRow)
    {
        dropRow = target;
        repaint();
    }
}

void StepsView::clearDropRow() { updateDropRow (std::nullopt); }

void StepsView::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // One groove file among the dragged files is enough to leave every row unmarked for the whole
    // drag.
    for (const auto& f : files)
        if (steplib::isGrooveFile (f))
            return updateDropRow (std::nullopt);
    updateDropRow (juce::Point<int> (x, y));
}

void StepsView::paint (juce::Graphics& g) { paintStepsView (g, *this); }
} // namespace qv::sampler
