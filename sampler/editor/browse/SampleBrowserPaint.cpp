// The sample browser's layout and drawing: the tabs spread over the width with the current one
// underlined, the status text while a listing is awaited or nothing shows, the title and the
// information line of the picked sound, and each row with its star, folder icon, kit dot, format
// tag and size.

#include "sampler/editor/Palettes.h"
#include "sampler/editor/browse/BrowserTexts.h"
#include "sampler/editor/browse/SampleBrowser.h"
#include "sampler/import/Formats.h"
#include "sampler/processor/KitEditing.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace
{
// Measures the caption in capitals with the tracking used for the tabs. Both the spacing in
// resized and the underline in paint rest on this width, so they change together.
float captionWidth (const uikit::Button& b, float h)
{
    return uikit::monoFont (h, 0.13f).getStringWidthFloat (b.caption.toUpperCase());
}

juce::Path star (float cx, float cy)
{
    juce::Path p;
    p.addStar ({ cx, cy }, 5, 2.6f, 6.0f, juce::MathConstants<float>::pi);
    return p;
}
} // namespace

// Fixed bands frame a list that takes the remaining height: 100 pixels above it and 78 below,
// hence h - 178. In the top row at width 300, the places button ends at 176, "up" covers 182 to
// 238 and "x" 244 to 300.
void SampleBrowser::resized()
{
    const int w = getWidth(), h = getHeight();
    placesButton.setBounds (0, 0, w - 124, 28);
    upButton.setBounds (w - 118, 0, 56, 28);
    closeButton.setBounds (w - 56, 0, 56, 28);
    searchBox.setBounds (0, 36, w, 28);

    float t[3], pad[3];
    for (int j = 0; j < 3; ++j)
    {
        tabs[j]->fontHeight = 8.5f;
        t[j] = captionWidth (*tabs[j], 8.5f);
        // Side padding that makes the button t / 0.76 + 4 wide: a caption of 38 gives 54, so 8 on
        // either side.
        pad[j] = (t[j] / 0.76f + 4.0f - t[j]) / 2.0f;
    }
    // Spaces the captions, not the buttons, evenly. With three captions of 38, padding 8 and width
    // 300, the gap is (300 - 114 - 16) / 2 = 85, so they start at 8, 131 and 254 and the last ends
    // at 292, its padding short of the edge.
    const float gap = ((float) w - t[0] - t[1] - t[2] - pad[0] - pad[2]) / 2.0f;
    float start = pad[0];
    for (int j = 0; j < 3; ++j)
    {
        // The outer tabs are pinned to the edges, and rounding outwards keeps the middle one from
        // losing a fraction of its padding.
        const int x0 = j == 0 ? 0 : (int) std::floor (start - pad[j]);
        const int x1 = j == 2 ? w : (int) std::ceil (start + t[j] + pad[j]);
        tabs[j]->setBounds (x0, 70, x1 - x0, 24);
        tabs[j]->on = false;
        // The current view shows through full opacity and the underline, not the button's on
        // state. As the opacity is set during layout, this has to run after a change of view as
        // well as after a change of size.
        tabs[j]->setAlpha (tabs[j]->caption.toUpperCase() == view ? 1.0f : 0.55f);
        tabs[j]->repaint();
        start += t[j] + gap;
    }
    updatePlacesButton();
    list.setBounds (0, 100, w, juce::jmax (0, h - 178));
    starButton.setBounds (w - 60, h - 70, 60, 22);
    speaker.setBounds (w - 22, h - 24, 22, 22);
    // Starts right of the 80-pixel "HEAR LEVEL" label and ends at w - 26, 4 pixels before the
    // speaker. The clamp keeps the width from going negative in a narrow browser.
    hearLevel.setBounds (84, h - 24, juce::jmax (0, w - 110), 22);
}

// The child components hold copies of the palette's colours, so these must be set again when the
// look changes.
void SampleBrowser::lookAndFeelChanged()
{
    const auto& p = kitui::paletteOf (this);
    hearLevel.setColour (juce::Slider::thumbColourId, p.accent);
    hearLevel.setColour (juce::Slider::trackColourId, p.accent.withAlpha ((juce::uint8) 0x99));
    hearLevel.setColour (juce::Slider::backgroundColourId, p.field);
    searchBox.setColour (juce::TextEditor::textColourId, p.text);
    // Setting the colour id alone leaves text already typed in its old colour.
    searchBox.applyColourToAllText (p.text);
}

void SampleBrowser::paint (juce::Graphics& g)
{
    const auto& p = kitui::paletteOf (this);
    const float w = (float) getWidth(), h = (float) getHeight();
    g.fillAll (p.back);

    for (auto* tab : tabs)
        if (tab->caption.toUpperCase() == view)
        {
            const float e = captionWidth (*tab, tab->fontHeight);
            const auto b = tab->getBounds().toFloat();
            g.setColour (p.accent);
            g.fillRoundedRectangle (b.getCentreX() - e / 2.0f, b.getBottom() - 3.0f, e, 2.5f, 1.25f);
        }

    juce::String status;
    // Tested before the empty list, because rows are empty while a listing is awaited and would
    // otherwise be reported as an empty folder. The starting values 0 and -1 differ too, so a new
    // browser reads as waiting.
    if (requestedListing != shownListing)
        status = "looking in the folder";
    else if (rows.empty())
        status = searchBox.getText().isNotEmpty() ? "nothing by that name here" : "no sounds or folders here";
    if (status.isNotEmpty())
        uikit::drawCaps (g, p, { 0.0f, 110.0f, w, 20.0f }, status, 9.5f, p.text);

    g.setColour (p.line);
    g.fillRect (0.0f, h - 74.0f, w, 1.0f);

    const int r = firstSelected();
    // Relies on firstSelected giving either a negative number or a valid index into rows, as there
    // is no upper check here.
    const bool sound = r >= 0 && ! rows[(size_t) r].isFolder;
    if (sound)
        uikit::drawText (g, browse::titleOf (rows[(size_t) r].name), { 0.0f, h - 68.0f, w, 18.0f }, uikit::monoFont (9.5f, 0.06f), p.text,
                       juce::Justification::centredLeft);
    else
        uikit::drawText (g, "CLICK A SOUND TO HEAR IT", { 0.0f, h - 68.0f, w, 18.0f }, uikit::monoFont (8.5f, 0.1f), p.dim,
                       juce::Justification::centredLeft);
    // The sound information arrives later than the pick, so it is drawn when its path ends with
    // the row's name: "/kits/kick.wav" fits "kick.wav". An empty name is ruled out first because
    // every path ends with an empty string.
    if (sound && info.valid && rows[(size_t) r].name.isNotEmpty() && info.path.endsWith (rows[(size_t) r].name))
        uikit::drawText (g, browse::infoLine (info.seconds, info.rate, info.channels), { 0.0f, h - 48.0f, w, 14.0f },
                       uikit::monoFont (8.0f, 0.08f), p.dim, juce::Justification::centredLeft);
    uikit::drawText (g, "HEAR LEVEL", { 0.0f, h - 24.0f, 80.0f, 22.0f }, uikit::monoFont (7.5f, 0.08f), p.dim, juce::Justification::centredLeft);
}

// Draws from the back forwards: stripe or selection, folder icon or kit dot, then the text.
// Headings, action rows and missing files return early, so the star, tag and size code below sees
// ordinary items.
void SampleBrowser::paintListBoxItem (int r, juce::Graphics& g, int width, int height, bool selected)
{
    if (r < 0 || r >= (int) rows.size())
        return;
    const auto& row = rows[(size_t) r];
    const auto& p = kitui::paletteOf (this);
    // The box leaves 2 pixels free above and below, and c is its vertical centre: a row 34 high
    // gives u = 30 and c = 17.
    const float w = (float) width, u = (float) juce::jmax (0, height - 4), c = u / 2.0f + 2.0f;
    const auto box = juce::Rectangle<float> (0.0f, 2.0f, w, u);
    if (selected || r % 2 == 0)
    {
        g.setColour (selected ? p.accent : p.line);
        g.fillRoundedRectangle (box, 10.0f);
    }
    const auto ink = selected ? kitui::inkOnAccent (p) : p.text;
    // On a selected row the accent is the background, so marks switch to the ink colour to stay
    // visible.
    const auto mark = selected ? ink : p.accent;
    const auto left = juce::Justification::centredLeft;

    if (row.isFolder)
    {
        juce::Path icon;
        icon.addRoundedRectangle (14.0f, c - 5.0f, 16.0f, 11.0f, 2.0f);
        icon.addRectangle (14.0f, c - 7.0f, 7.0f, 3.0f);
        g.setColour (ink);
        g.fillPath (icon);
    }
    else if (row.path.isNotEmpty())
    {
        const auto& zones = processor.editing().zones();
        // Puts a dot on a sound whose exact path is used by a zone of the kit. The zones are
        // searched for each painted row, and rows without a path are skipped so that they cannot
        // match a zone without one. The dot covers x 24 to 30, between the star (6 to 18) and the
        // name at 36.
        if (std::any_of (zones.begin(), zones.end(), [&row] (const Zone& z) { return z.path == row.path; }))
        {
            g.setColour (mark);
            g.fillEllipse (24.0f, c - 3.0f, 6.0f, 6.0f);
        }
    }

    if (row.kind == browse::heading)
    {
        uikit::drawText (g, row.name.toUpperCase(), { 8.0f, 2.0f, juce::jmax (0.0f, w - 8.0f), u }, uikit::monoFont (7.5f, 0.12f), p.dim, left);
        return;
    }
    if (row.kind == browse::action)
    {
        uikit::drawText (g, row.name.toUpperCase(), box, uikit::monoFont (8.0f, 0.1f), p.dim, juce::Justification::centred);
        return;
    }
    const float textW = juce::jmax (0.0f, w - 36.0f);
    if (row.missing)
    {
        const auto faded = p.dim.withAlpha ((juce::uint8) 0x99);
        // The name takes the upper 55 percent of the box and the notice runs from the centre to
        // the bottom: in a row 34 high, 2 to 18.5 and 17 to 32.
        uikit::drawText (g, row.name.toUpperCase(), { 36.0f, 2.0f, textW, juce::jmax (0.0f, u * 0.55f) }, uikit::monoFont (8.0f, 0.04f), faded, left);
        uikit::drawText (g, "NOT FOUND: PLUG IN THE DRIVE", { 36.0f, c, textW, juce::jmax (0.0f, u + 2.0f - c) }, uikit::legibleMonoFont (6.5f, 0.04f),
                       faded, left);
        return;
    }
    if (! row.isFolder)
    {
        const auto shape = star (12.0f, c);
        if (isStarred (row.path))
        {
            g.setColour (mark);
            g.fillPath (shape);
        }
        else
        {
            g.setColour ((selected ? ink : p.dim).withAlpha ((juce::uint8) 0x80));
            g.strokePath (shape, juce::PathStrokeType (1.0f));
        }
    }
    // A sound's name stops at w - 54, 8 pixels before the tag's outline at w - 46; a folder has no
    // tag and may run to w - 8.
    uikit::drawText (g, row.name.toUpperCase(), { 36.0f, 2.0f, juce::jmax (0.0f, textW - (row.isFolder ? 8.0f : 54.0f)), u },
                   uikit::monoFont (8.5f, 0.04f), ink, left);
    if (row.isFolder)
        return;
    // The tag takes the place of the size, as both use the right end of the row.
    if (const auto tag = importer::formatTag (row.path); tag.isNotEmpty())
    {
        g.setColour (mark);
        g.drawRoundedRectangle (w - 46.0f, c - 8.0f, 38.0f, 16.0f, 8.0f, 1.2f);
        const auto font = uikit::monoFont (7.0f, 0.04f);
        const float k = uikit::kerningWidth (font);
        // Taking k off the left of the box moves the centred tag right by k / 2, which balances
        // the letter spacing left after its last character.
        uikit::drawText (g, tag, { w - 46.0f + k, c - 8.0f, 38.0f - k, 16.0f }, font, mark, juce::Justification::centred);
    }
    else if (row.size >= 1)
        uikit::drawText (g, browse::sizeText (row.size), { 0.0f, 2.0f, juce::jmax (0.0f, w - 8.0f), u }, uikit::sansFont (11.0f, 0.0f),
                       selected ? ink : p.dim, juce::Justification::centredRight);
}
} // namespace qv::sampler
