// The home list's rows: section headers with their chevrons, depth guides, notes and actions,
// and kit, folder and file rows with the current row filled in the accent.

#include "platform/Paths.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/browse/HomeList.h"

#include "sampler/drops/SoundKeys.h"
#include "sampler/import/Formats.h"
#include "sampler/processor/KitService.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace
{
// Strokes a small arrow around (x, cy), pointing down when open and right when shut. The caller
// sets the colour.
void chevron (juce::Graphics& g, float x, float cy, bool open)
{
    juce::Path p;
    if (open)
    {
        p.startNewSubPath (x - 3.5f, cy - 2.0f);
        p.lineTo (x, cy + 2.0f);
        p.lineTo (x + 3.5f, cy - 2.0f);
    }
    else
    {
        p.startNewSubPath (x - 1.5f, cy - 4.0f);
        p.lineTo (x + 2.5f, cy);
        p.lineTo (x - 1.5f, cy + 4.0f);
    }
    g.strokePath (p, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void HomeList::paintListBoxItem (int r, juce::Graphics& g, int width, int height, bool isSelected)
{
    // The ListBox paints by the row count it last asked for, while rows may already have been
    // emptied or replaced, so an index past the end can arrive here.
    if (r < 0 || r >= (int) rows.size())
        return;
    const auto& row = rows[(size_t) r];
    const auto& p = kitui::paletteOf (this);
    const float w = (float) width;
    const auto area = juce::Rectangle<float> (0.0f, 1.0f, w, (float) height - 2.0f);
    const float cy = area.getCentreY();
    // Each level moves the content 12 pixels to the right of a base of 10, so a row at depth 2
    // starts at 34.
    const float indent = (float) row.depth * 12.0f + 10.0f;
    const auto left = juce::Justification::centredLeft;
    const auto amber = p.dark ? p.accent : juce::Colour (0xff8a6408);

    if (row.kind == section)
    {
        g.setColour (p.dim);
        chevron (g, 6.0f, cy, row.open);
        uikit::drawText (g, row.name.toUpperCase(), { 16.0f, 5.0f, w - 16.0f, (float) height - 6.0f }, uikit::monoFont (7.5f, 0.12f), p.dim, left);
        return;
    }
    g.setColour (p.dim.withAlpha ((juce::uint8) 0x59));
    // One guide for each level above the row: depth 2 draws them at 10.5 and 22.5. They take the
    // full height, not that of area, so the guides of neighbouring rows join into one line.
    for (int i = 1; i <= row.depth; ++i)
        g.fillRect ((float) (i - 1) * 12.0f + 10.5f, 0.0f, 1.0f, (float) height);
    if (row.kind == spacer)
    {
        g.setColour (p.line.withAlpha ((juce::uint8) 0x73));
        g.fillRect (4.0f, cy, w - 8.0f, 1.0f);
        return;
    }
    const auto from = area.withTrimmedLeft (indent);
    if (row.kind == note)
    {
        uikit::drawText (g, row.name.toUpperCase(), from, uikit::monoFont (7.0f, 0.04f), p.dim.withAlpha ((juce::uint8) 0xB2), left);
        return;
    }
    if (row.kind == action)
    {
        uikit::drawText (g, row.name.toUpperCase(), from, uikit::monoFont (8.0f, 0.06f), amber, left);
        return;
    }

    // Has to come out in the same form as the loaded kit's name, or the row is not shown as
    // current. A user kit goes by its name alone, any other by its parent folder too:
    // "/packs/Drums/Kit A" gives "Drums/Kit A". Cutting at both kinds of slash serves Windows
    // paths as well, since a cut whose slash is not found leaves the text whole.
    const auto kitLabel = row.userKit ? row.name : platform::lastPathPart (row.path.upToLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf ("\\", false, false)) + "/" + row.name;
    // A file is current when it was the last one heard or picked, whether or not it still plays.
    // The test for an empty heardPath keeps rows without a path from matching before anything was
    // heard.
    const bool current = (row.kind == file && row.path == heardPath && heardPath.isNotEmpty())
                         || (row.kind == kit && kitLabel == processor.kit().name());
    auto ink = row.missing ? p.dim.withAlpha ((juce::uint8) 0x8C) : p.text;
    const auto box = juce::Rectangle<float> (indent - 6.0f, 1.0f, w - (indent - 6.0f), (float) height - 2.0f);
    // Current wins over missing and selected: the fill replaces the dimmed ink, and the outline is
    // not drawn on top of it.
    if (current)
    {
        g.setColour (p.accent);
        g.fillRoundedRectangle (box, 9.0f);
        ink = kitui::inkOnAccent (p);
    }
    else if (isSelected && hasKeyboardFocus (true))
    {
        g.setColour (p.accent.withAlpha ((juce::uint8) 0x99));
        g.drawRoundedRectangle (box.reduced (0.5f).withTrimmedRight (1.0f), 9.0f, 1.0f);
    }
    g.setColour (ink);
    float x = indent;
    if (row.kind == kit)
    {
        chevron (g, indent + 1.0f, cy, row.open);
        x = indent + 12.0f;
    }
    else if (row.kind == folder)
    {
        chevron (g, indent + 1.0f, cy, row.open);
        juce::Path icon;
        icon.addRoundedRectangle (indent + 10.0f, cy - 4.5f, 13.0f, 9.0f, 1.8f);
        icon.addRectangle (indent + 10.0f, cy - 6.0f, 5.5f, 2.5f);
        g.fillPath (icon);
        x = indent + 29.0f;
    }
    // A sound's musical key, from its name or from what analysis found for the file.
    const auto keyLabel = row.kind == file && ! row.missing && ! row.instrument
                              ? soundinfo::keyLabel (soundinfo::keyOfFile (row.path), false) : juce::String();
    // Room kept free on the right for the tag drawn below, chosen in the same order as that tag,
    // so the two must change together. A sound at depth 1 with a key, in a list 200 wide, has x 22
    // and gets 200 - 22 - 48 = 130 for its name. The jmax keeps a deep row in a narrow list from
    // getting a negative width.
    const float reserve = row.missing ? 64.0f : (row.instrument ? 36.0f : (keyLabel.isNotEmpty() ? 48.0f : 8.0f));
    uikit::drawText (g, row.name.toUpperCase(), { x, 1.0f, juce::jmax (0.0f, w - x - reserve), (float) height - 2.0f }, uikit::monoFont (8.0f, 0.04f),
                   ink, left);
    const auto right = juce::Rectangle<float> (0.0f, 1.0f, w - 8.0f, (float) height - 2.0f);
    if (row.missing)
        uikit::drawText (g, "NOT FOUND", right, uikit::legibleMonoFont (6.5f, 0.04f), p.dim.withAlpha ((juce::uint8) 0x99), juce::Justification::centredRight);
    else if (row.instrument)
        uikit::drawText (g, importer::formatTag (row.path), right, uikit::legibleMonoFont (6.5f, 0.04f), current ? ink : amber, juce::Justification::centredRight);
    else if (keyLabel.isNotEmpty())
        uikit::drawText (g, keyLabel, right, uikit::monoFont (7.0f, 0.04f), current ? ink : amber, juce::Justification::centredRight);
}
} // namespace qv::sampler
