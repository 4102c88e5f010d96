// Painting of the preset page: the folder column, the list's caption and rows, the "preset" box,
// the help box and the hint line. Painting reads only the row vectors; it touches no file.

#include "presetbrowser/PresetPage.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::presetbrowser
{
namespace
{
// Draws the page from state that is already prepared: folders, rows, the selected group, the
// search text, the preset's name and detail, and the hover target. paint fills the background, has
// paintFolders draw the column, writes the caption and the text of an empty list, then calls
// paintInfo or the product's own painter, with the hint last. The ListBox calls paintListBoxItem
// separately for its rows. Colours come from a palette looked up through the component, and
// nothing is drawn where none is found.
juce::Path dashedOutline (juce::Rectangle<float> r)
{
    juce::Path outline;
    const auto cx = juce::jmin (16.0f, r.getWidth() / 2.0f), cy = juce::jmin (16.0f, r.getHeight() / 2.0f);
    outline.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), cx, cy);
    juce::Path dashed;
    const float dashes[] = { 4.0f, 3.0f };
    juce::PathStrokeType (2.0f).createDashedStroke (dashed, outline, dashes, 2);
    return dashed;
}
} // namespace

void PresetPage::paint (juce::Graphics& g)
{
    const auto* found = uikit::findPalette (*this);
    if (found == nullptr)
        return;
    const auto& palette = *found;
    const auto& words = traits.words;

    const int top = traits.layout.pageTop;
    g.setColour (palette.back);
    // The fill starts at pageTop, so whatever lies above it stays visible through the page.
    g.fillRect (0, top, getWidth(), juce::jmax (0, getHeight() - top));
    g.setColour (palette.accent);
    g.fillRect (0, 177, 1120, 3);

    uikit::drawTag (g, palette, traits.layout.foldersBox(), words.foldersTag, juce::Colours::transparentBlack);
    paintFolders (g, palette);

    // The caption is settled in rising order of weight: the general word, then the selected
    // group's label, then the search word whenever the search field holds text.
    auto caption = words.presetsTag;
    for (const auto& row : folders)
        if (row.key == selectedGroup)
            caption = row.label;
    if (search.getText().isNotEmpty())
        caption = words.searchTag;
    uikit::drawTag (g, palette, traits.layout.listBox(), caption, juce::Colours::transparentBlack);

    if (rows.empty())
    {
        auto empty = selectedGroup.startsWith (traits.keys.userPrefix) ? words.emptyUserFolder : words.nothingFound;
        // The product may override the text for the selected group; an empty answer keeps the
        // default chosen above.
        if (otherRows.emptyText && otherRows.emptyText (selectedGroup).isNotEmpty())
            empty = otherRows.emptyText (selectedGroup);
        uikit::drawCaps (g, palette, { 276.0f, 316.0f, 528.0f, 60.0f }, empty, 10.0f, palette.text);
    }

    if (inOtherMode() && otherRows.paintInfo)
        otherRows.paintInfo (g, palette);
    else
        paintInfo (g, palette);

    const auto shown = shownHint();
    uikit::drawHint (g, palette, hintArea().toFloat(), shown.name, shown.value, shown.text);
}

void PresetPage::paintFolders (juce::Graphics& g, const uikit::Palette& palette)
{
    const auto ink = traits.inkOnAccent (palette.dark, palette.back);
    // The saved state lasts to the end of the method, so the new folder row is clipped along with
    // the others. Without the clip, scrolled rows would paint outside the column.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (traits.layout.folderClip());

    for (const auto& row : folders)
    {
        const auto r = row.bounds.toFloat();
        const bool selected = row.key == selectedGroup;
        if (selected)
        {
            g.setColour (palette.accent);
            g.fillRoundedRectangle (r, 16.0f);
        }

        const auto target = dropTargetOf (traits, row);
        // dropHoverFolder holds a folder path during a preset drag and a row key during a
        // product's drag, so both are compared. On a selected row the outline changes to ink,
        // since accent on the accent fill would not show.
        if (dropHoverFolder.isNotEmpty() && ((target.isNotEmpty() && target == dropHoverFolder) || row.key == dropHoverFolder))
        {
            g.setColour (selected ? ink : palette.accent);
            // The path is inset by one pixel because the stroke is two wide and centred on it: a
            // row 200 wide gets a path of 198, and the stroke then ends at the row's edge.
            g.fillPath (dashedOutline ({ r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (r.getWidth() - 2.0f, 0.0f),
                                         juce::jmax (r.getHeight() - 2.0f, 0.0f) }));
        }

        // Short rows (the progressions' sub-rows) take smaller type.
        const bool tall = row.bounds.getHeight() > 23;
        // Selection outranks level: a selected row is written in ink at any depth, and only
        // unselected rows below the top level are dimmed.
        const auto colour = selected ? ink : (row.level == 0 ? palette.text : palette.dim);
        uikit::drawText (g, row.label.toUpperCase(),
                       { r.getX() + 14.0f, r.getY(), juce::jmax (r.getWidth() - 14.0f, 0.0f), r.getHeight() },
                       uikit::monoFont (tall ? (row.level == 0 ? 11.0f : 10.0f) : 9.0f, 0.1f), colour, juce::Justification::centredLeft);
        // A count of 0 or less is left blank. The number is right-aligned in a box that ends 14
        // pixels before the row's edge, matching the label's indent on the left.
        if (row.count > 0)
            uikit::drawText (g, juce::String (row.count), { r.getX(), r.getY(), juce::jmax (r.getWidth() - 14.0f, 0.0f), r.getHeight() },
                           uikit::sansFont (tall ? 14.0f : 12.0f, 0.0f), colour, juce::Justification::centredRight);
    }

    const auto n = newFolderBounds.toFloat();
    uikit::drawText (g, traits.words.newFolderRow,
                   { n.getX() + 14.0f, n.getY(), juce::jmax (n.getWidth() - 14.0f, 0.0f), n.getHeight() },
                   uikit::monoFont (newFolderBounds.getHeight() > 23 ? 10.0f : 9.0f, 0.12f), palette.accent,
                   juce::Justification::centredLeft);
}

void PresetPage::paintInfo (juce::Graphics& g, const uikit::Palette& palette)
{
    const auto& words = traits.words;
    uikit::drawTag (g, palette, { 836.0f, 196.0f, 260.0f, 200.0f }, words.presetTag, juce::Colours::transparentBlack);

    // Upper-casing comes before fitFont, so the font is fitted to the very text that is drawn;
    // capitals usually run wider than small letters.
    const auto name = pillName.toUpperCase(), detail = pillDetail.toUpperCase();
    const auto nameFont = fitFont ([] (float s) { return uikit::sansFont (s, 0.03f); }, name, 24.0f, 14.0f, 226.0f);
    uikit::drawText (g, name, { 854.0f, 244.0f, 230.0f, 30.0f }, nameFont, palette.text, juce::Justification::centredLeft);
    const auto detailFont = fitFont ([] (float s) { return uikit::monoFont (s, 0.06f); }, detail, 9.5f, 7.0f, 226.0f);
    uikit::drawText (g, detail, { 854.0f, 278.0f, 230.0f, 14.0f }, detailFont, palette.dim, juce::Justification::centredLeft);

    // The import box takes the same rectangle as the help box, so only one of them can be drawn.
    if (traits.importZone)
    {
        paintImportZone (g, palette);
        return;
    }
    uikit::drawTag (g, palette, { 836.0f, 412.0f, 260.0f, 220.0f }, words.helpTag, juce::Colours::transparentBlack);
    juce::AttributedString help;
    help.setWordWrap (juce::AttributedString::byWord);
    help.setLineSpacing (5.0f);
    help.append (words.helpText, uikit::monoFont (9.0f, 0.06f), palette.dim);
    const auto helpTop = (float) traits.layout.helpTop;
    // The text area always ends at 626, wherever helpTop puts its start: a helpTop of 450 leaves
    // 176 pixels of height.
    help.draw (g, { 852.0f, helpTop, 230.0f, 626.0f - helpTop });
}

void PresetPage::paintImportZone (juce::Graphics& g, const uikit::Palette& palette)
{
    const auto& words = traits.words;
    uikit::drawTag (g, palette, { 836.0f, 412.0f, 260.0f, 220.0f }, words.importTag, juce::Colours::transparentBlack);

    const auto zone = importZoneBounds().toFloat();
    juce::Path outline, dashed;
    outline.addRoundedRectangle (zone, 14.0f);
    const float dashes[] = { 5.0f, 4.0f };
    // createDashedStroke returns the dashes as closed shapes, which is why the result is filled
    // and not stroked. The array holds dash and gap in turn, 5 on and 4 off.
    juce::PathStrokeType (2.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (palette.accent);
    g.fillPath (dashed);

    // The texts take only their left edge and width from the zone; their heights on the page are
    // fixed, so moving the zone up or down means changing these numbers too.
    uikit::drawText (g, words.importChoose, { zone.getX(), 466.0f, zone.getWidth(), 30.0f }, uikit::sansFont (20.0f, 0.03f),
                   palette.accent, juce::Justification::centred);
    uikit::drawText (g, words.importDrop, { zone.getX(), 500.0f, zone.getWidth(), 18.0f }, uikit::monoFont (9.5f, 0.12f),
                   palette.text, juce::Justification::centred);

    juce::AttributedString note;
    note.setWordWrap (juce::AttributedString::byWord);
    note.setLineSpacing (5.0f);
    note.append (words.importNote, uikit::monoFont (9.0f, 0.06f), palette.dim);
    note.draw (g, { 852.0f, 548.0f, 230.0f, 70.0f });
}

void PresetPage::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool picked)
{
    // A ListBox may also ask for the empty rows below the last one, so the index has to be checked
    // before rows is read.
    if (rowNumber < 0 || rowNumber >= (int) rows.size())
        return;
    const auto* found = uikit::findPalette (list);
    if (found == nullptr)
        return;
    const auto& palette = *found;
    const auto& row = rows[(size_t) rowNumber];

    // Three pixels are left free above and below each box, which makes six between neighbours. For
    // a height of 50 the box runs from 3 to 47, and the outline, inset by one for its two-pixel
    // stroke, covers the same span.
    const auto W = (float) width, H = (float) juce::jmax (height - 6, 0);
    const bool current = row.isOther() ? (otherRows.isCurrent && otherRows.isCurrent (row))
                                       : isCurrentRow (row, library.presetName(), library.isUserPreset());
    const bool multiPicked = picked && list.getNumSelectedRows() > 1;
    const juce::Rectangle<float> box (0.0f, 3.0f, W, H);
    const juce::Rectangle<float> outline (1.0f, 4.0f, juce::jmax (W - 2.0f, 0.0f), juce::jmax (H - 2.0f, 0.0f));

    // The first match wins: current, last edit, one of several picks, then the tint on even rows.
    // A current row that is also picked therefore shows only the accent fill, and a single pick
    // has no mark of its own.
    if (current)
    {
        g.setColour (palette.accent);
        g.fillRoundedRectangle (box, 12.0f);
    }
    else if (row.isLastEdit())
    {
        g.setColour (palette.accent);
        g.drawRoundedRectangle (outline, 12.0f, 2.0f);
    }
    else if (multiPicked)
    {
        // The cast chooses the 0 to 255 form of withAlpha; a plain int would be ambiguous with the
        // float form. 0x40 is about a quarter opaque.
        g.setColour (palette.accent.withAlpha ((juce::uint8) 0x40));
        g.fillRoundedRectangle (box, 12.0f);
        g.setColour (palette.accent);
        g.drawRoundedRectangle (outline, 12.0f, 2.0f);
    }
    else if (rowNumber % 2 == 0)
    {
        g.setColour (palette.tint);
        g.fillRoundedRectangle (box, 12.0f);
    }

    const auto ink = traits.playingRowInk (palette.dark, palette.back);
    const auto textArea = juce::Rectangle<float> (18.0f, 3.0f, juce::jmax (W - 18.0f, 0.0f), H);
    uikit::drawText (g, row.name.toUpperCase(), textArea, uikit::sansFont (19.0f, 0.04f), current ? ink : palette.text,
                   juce::Justification::centredLeft);
    // This is worked out for every row painted, current or not, so a product's currentLabel must
    // cope with rows that are not current.
    const auto currentLabel = row.isOther() && otherRows.currentLabel ? otherRows.currentLabel (row) : traits.words.playing;
    uikit::drawText (g, current ? currentLabel : row.label.toUpperCase(),
                   { 0.0f, 3.0f, juce::jmax (W - 18.0f, 0.0f), H }, uikit::monoFont (9.5f, 0.14f),
                   current ? ink : palette.dim, juce::Justification::centredRight);
}

void PresetPage::repaintFolders()
{
    // Covers just the folder column, from x 24 to 244: on a page at least 244 wide that is a strip
    // of 220 pixels.
    repaint (24, 196, juce::jmin (getWidth(), 244) - 24, juce::jmin (getHeight(), traits.layout.boxesBottom) - 196);
}
} // namespace qv::presetbrowser
