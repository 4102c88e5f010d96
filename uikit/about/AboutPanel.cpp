/*
 * Shows a centred card with a logo, a close cross and two tabs over a dimmed background. paint
 * rebuilds `regions`, the list of clickable areas and their ids, as it draws; mouseMove and
 * mouseUp look the pointer up in that list, so hit areas match the last paint. Both handlers
 * change state (`hover`, `tab`) and repaint rather than drawing anything. The text rows share a
 * Column whose area shrinks from the top as each is drawn, so their call order is their order on
 * screen.
 */
#include "uikit/about/AboutPanel.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"
#include "uikit/about/ModuleFile.h"

#include "platform/Shell.h"

namespace qv::uikit
{
const char* const AboutPanel::version = QUORVEL_VERSION;

// The module line is worked out once here, so painting does not touch the disk.
AboutPanel::AboutPanel (Info info)
    : product (std::move (info)), moduleLine (formatLine (ownModuleFile()))
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

AboutPanel::~AboutPanel() = default;

juce::StringArray AboutPanel::fixedCredits()
{
    return { "JUCE: Raw Material Software Limited (juce.com)",
             "Inter Tight: The Inter Project Authors, SIL Open Font License 1.1",
             "DM Mono: The DM Mono Project Authors, SIL Open Font License 1.1",
             "VST is a registered trademark of Steinberg Media Technologies GmbH",
             "Audio Units is a trademark of Apple Inc." };
}

// webHost and supportAddress are shown bare on the card, so the scheme is added just for opening
// them.
juce::String AboutPanel::webUrl() { return juce::String ("https://") + webHost; }
juce::String AboutPanel::mailUrl() { return juce::String ("mailto:") + supportAddress; }

juce::String AboutPanel::formatLine (const juce::File& moduleFile)
{
    static const juce::StringArray bundles { "vst3", "component", "aaxplugin", "app" };
    auto reached = moduleFile;
    // Climbs from the binary to the bundle around it: X.vst3/Contents/MacOS/X stops at X.vst3. A
    // plug-in that is a single file matches on the first pass. The root is its own parent, which
    // ends the climb when no bundle is found.
    for (;;)
    {
        const auto parent = reached.getParentDirectory();
        const auto extension = reached.getFileExtension().trimCharactersAtStart (".").toLowerCase();
        if (parent == reached || reached == juce::File() || bundles.contains (extension))
            break;
        reached = parent;
    }

    auto word = reached.getFileExtension().trimCharactersAtStart (".").toUpperCase();
    if (word == "COMPONENT")
        word = "AU";
    else if (word == "AAXPLUGIN")
        word = "AAX";
    else if (word.isEmpty())
        word = "STANDALONE";

    // A missing file, or one without a usable time, falls back to the default Time, the epoch.
    auto built = moduleFile.existsAsFile() ? moduleFile.getLastModificationTime() : juce::Time();
    if (built.toMilliseconds() <= 0)
        built = juce::Time();
    auto line = word + "   .   BUILT " + built.formatted ("%d %b %Y, %H:%M").toUpperCase();
    // Matches the system-wide folder at the root of the disk; a Library folder inside a user's
    // home has a longer path in front and does not match.
    if (reached.getFullPathName().startsWith ("/Library/"))
        line << "   .   FOR ALL USERS";
    return line;
}

juce::Rectangle<float> AboutPanel::cardBounds() const
{
    // The difference is halved as a float, so an odd one gives a half pixel, and a panel smaller
    // than the card gives a negative origin.
    return { (float) (getWidth() - cardWidth) / 2.0f, (float) (getHeight() - cardHeight) / 2.0f, (float) cardWidth,
             (float) cardHeight };
}

void AboutPanel::drawTextRow (juce::Graphics& g, Column& column, const juce::String& text, float height,
                              const juce::Font& font, juce::Colour colour, float gap)
{
    // A reference, so that what is removed here is gone for the next row too.
    auto& area = column.area;
    // Cut to what is left: with 10 remaining, a row of 22 becomes 10 high, and later rows have no
    // height.
    const auto row = area.removeFromTop (juce::jmin (area.getHeight(), height));
    drawText (g, text, row, font, colour, juce::Justification::centredLeft);
    area.removeFromTop (juce::jmin (area.getHeight(), gap));
}

void AboutPanel::drawLinkRow (juce::Graphics& g, Column& column, const juce::String& id, const juce::String& text,
                              const juce::Font& font, juce::Colour colour)
{
    auto& area = column.area;
    const auto row = area.removeFromTop (juce::jmin (area.getHeight(), 28.0f));
    const float width = textWidth (font, text) + 4.0f;
    drawText (g, text, row, font, colour, juce::Justification::centredLeft);
    // The clickable width is that of the text plus 4, not of the whole row, so the empty space to
    // its right is not a link.
    regions.push_back ({ id, { row.getX(), row.getY(), width, 28.0f } });
    if (hover == id)
    {
        g.setColour (colour);
        g.fillRect (row.getX(), row.getY() + 28.0f - 2.0f, width, 1.5f);
    }
    area.removeFromTop (juce::jmin (area.getHeight(), 10.0f));
}

void AboutPanel::paint (juce::Graphics& g)
{
    const auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;
    const auto& p = *palette;

    // Without this, each repaint would add another set of areas, and those of the other tab would
    // stay clickable.
    regions.clear();
    g.fillAll (p.back.withAlpha (0.82f));

    const auto card = cardBounds();
    const float x0 = card.getX(), y0 = card.getY();
    g.setColour (p.back);
    g.fillRoundedRectangle (card, 18.0f);
    g.setColour (p.accent);
    // Inset by 1 on each side, this outlines a card of 720 x 500, so the literals here have to
    // change together with cardWidth and cardHeight.
    g.drawRoundedRectangle (x0 + 1.0f, y0 + 1.0f, 718.0f, 498.0f, 18.0f, 2.0f);

    drawLogo (g, p, { x0 + 36.0f, y0 + 30.0f }, product.id);

    // The whole 36 x 36 box is clickable, while the cross covers just its middle 14 x 14.
    const juce::Rectangle<float> close (x0 + 662.0f, y0 + 22.0f, 36.0f, 36.0f);
    regions.push_back ({ "close", close });
    g.setColour (hover == "close" ? p.accent : p.dim);
    g.drawLine (close.getX() + 11.0f, close.getY() + 11.0f, close.getX() + 25.0f, close.getY() + 25.0f, 2.4f);
    g.drawLine (close.getX() + 25.0f, close.getY() + 11.0f, close.getX() + 11.0f, close.getY() + 25.0f, 2.4f);

    const auto tabFont = monoFont (11.5f, 0.2f);
    float x = x0 + 300.0f;
    const float y = y0 + 40.0f;
    for (const juce::String name : { "ABOUT", "CREDITS" })
    {
        const float w = textWidth (tabFont, name) + 34.0f;
        // mouseUp strips the "tab:" prefix to get the value of `tab`, so the name must match the
        // text compared below.
        const auto id = "tab:" + name;
        regions.push_back ({ id, { x, y, w, 34.0f } });
        const bool current = tab == name;
        if (current)
        {
            g.setColour (p.accent);
            g.drawRoundedRectangle (x + 1.0f, y + 1.0f, juce::jmax (w - 2.0f, 0.0f), 32.0f, 17.0f, 2.0f);
        }
        drawText (g, name, { x, y + 1.0f, w, 34.0f }, tabFont, current || hover == id ? p.text : p.dim,
                  juce::Justification::centred);
        x += w + 6.0f;
    }

    g.setColour (p.tint);
    g.fillRect (x0 + 30.0f, y0 + 104.0f, 660.0f, 1.5f);

    // Starts 24 below the divider and ends 22 above the bottom of a card 500 high.
    Column column { { x0 + 40.0f, y0 + 128.0f, 640.0f, 350.0f } };
    if (tab == "ABOUT")
    {
        const auto small = monoFont (10.0f, 0.2f);
        const auto line = sansFont (19.0f, 0.03f);
        const auto link = sansFont (24.0f, 0.03f);
        drawTextRow (g, column, product.name.toUpperCase() + "   VERSION " + version, 22.0f, monoFont (13.0f, 0.2f), p.text, 4.0f);
        drawTextRow (g, column, moduleLine, 18.0f, monoFont (9.5f, 0.1f), p.dim, 18.0f);
        // The sign is given as UTF-8 bytes, which juce::String's plain char constructor does not
        // accept, hence fromUTF8.
        drawTextRow (g, column, juce::String::fromUTF8 ("\xc2\xa9 ") + juce::String (rightsYear) + " " + companyName
                                    + ". All rights reserved.",
                     24.0f, line, p.dim, 2.0f);
        drawTextRow (g, column, juce::String (brandName) + " is a trademark of " + companyName + ".", 24.0f, line, p.dim, 2.0f);
        drawTextRow (g, column, product.name + " is a trademark of " + companyName + ".", 24.0f, line, p.dim, 26.0f);
        drawTextRow (g, column, "WEBSITE", 16.0f, small, p.dim, 4.0f);
        drawLinkRow (g, column, "web", webHost, link, p.accent);
        drawTextRow (g, column, "SUPPORT", 16.0f, small, p.dim, 4.0f);
        drawLinkRow (g, column, "mail", supportAddress, link, p.accent);
    }
    else
    {
        drawTextRow (g, column, "MADE WITH", 16.0f, monoFont (10.0f, 0.2f), p.dim, 10.0f);
        // A copy, so that adding the fixed credits does not lengthen the product's own list on
        // every paint.
        auto lines = product.credits;
        lines.addArray (fixedCredits());
        const auto font = sansFont (17.0f, 0.03f);
        // The heading uses 26 of the 350, and each credit takes 22 + 5 = 27, so 12 fit: the five
        // fixed ones and up to seven of the product's.
        for (const auto& credit : lines)
            drawTextRow (g, column, credit, 22.0f, font, p.text, 5.0f);
    }
}

void AboutPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto pos = e.position;
    juce::String now;
    for (const auto& region : regions)
        if (region.area.contains (pos))
            now = region.id; // the last region drawn wins
    // Repaints when the pointer enters or leaves an area, not on each move within it.
    if (now == hover)
        return;
    hover = now;
    setMouseCursor (hover.isEmpty() ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
    repaint();
}

void AboutPanel::mouseUp (const juce::MouseEvent& e)
{
    const auto pos = e.position;
    for (const auto& region : regions)
    {
        if (! region.area.contains (pos))
            continue;
        if (region.id == "close")
        {
            if (onClose)
                onClose();
            return;
        }
        if (region.id.startsWith ("tab:"))
        {
            // "tab:CREDITS" becomes "CREDITS"; the new page's areas arrive with the next paint.
            tab = region.id.substring (4);
            repaint();
            return;
        }
        if (region.id == "web")
        {
            platform::openUrl (webUrl());
            return;
        }
        if (region.id == "mail")
        {
            platform::openUrl (mailUrl(), true);
            return;
        }
    }
    // No area was hit: a release on the dimmed surround closes the panel, one on an empty part of
    // the card does nothing.
    if (! cardBounds().contains (pos) && onClose)
        onClose();
}
} // namespace qv::uikit
