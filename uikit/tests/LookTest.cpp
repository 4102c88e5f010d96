/*
 * Checks what the palettes, the macro colours and the look built on them promise. The palette
 * tests call makePalette and macroColour and judge the results mostly by relative brightness and
 * hue, going through one table of fields so that a failure names its colour. The look tests ask a
 * look for a colour, font or rectangle, or call one of its draw methods through uitest::render and
 * read the pixels back. An untouched pixel in such an image has alpha 0, which is how a test shows
 * that nothing was drawn there. Each look test makes its own look, so a setPalette stays within
 * its test.
 */
#include "UiTestSupport.h"

#include "uikit/Fonts.h"

namespace qv
{
using uitest::near;

namespace
{
// Pairs a pointer to a Palette member with a printable name, so that one loop can write or read
// the colours and a failed check can say which one it was.
struct Field
{
    const char* name;
    juce::Colour uikit::Palette::*member;
};
// The accent is left out because the caller hands it to makePalette; it gets its own check. A
// colour added to Palette needs a row here, or the loops below pass over it.
const Field fields[] = {
    { "back", &uikit::Palette::back },         { "line", &uikit::Palette::line },
    { "field", &uikit::Palette::field },       { "text", &uikit::Palette::text },
    { "dim", &uikit::Palette::dim },           { "backAlt", &uikit::Palette::backAlt },
    { "tint", &uikit::Palette::tint },         { "knobFace", &uikit::Palette::knobFace },
    { "knobRim", &uikit::Palette::knobRim },   { "knobDot", &uikit::Palette::knobDot },
};

float brightness (juce::Colour c) { return c.getPerceivedBrightness(); }
} // namespace

// What the sets must give the eye, not their numbers: each runs from its background through the
// boxes, the outlines and the secondary text to the main text, in opposite directions; text reads
// on the background; the accent is the product's in both.
TEST (Palette, EachSetRunsFromItsBackgroundToItsTextAndKeepsTheAccent)
{
    const juce::Colour accent (0xFF3D8FD1);
    for (const bool dark : { true, false })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        // The palette starts out wrong on purpose: red in each listed field and the opposite dark
        // flag. A member that makePalette forgets to write keeps that value and fails below.
        uikit::Palette filled;
        for (const auto& f : fields)
            filled.*f.member = juce::Colours::red;
        filled.dark = ! dark;
        const auto& p = uikit::makePalette (filled, dark, accent);
        // This overload fills the palette it is given and returns a reference to that same object.
        EXPECT_EQ (&p, &filled);
        for (const auto& f : fields)
            EXPECT_NE (p.*f.member, juce::Colours::red) << f.name; // every colour is the set's
        EXPECT_EQ (p.dark, dark);
        EXPECT_EQ (p.accent, accent);

        // back -> field -> line -> dim -> text, brighter each step in the dark set, darker in the light.
        const juce::Colour ramp[] = { p.back, p.field, p.line, p.dim, p.text };
        // The sign lets one inequality serve both sets. In the light set a step from 0.90 down to
        // 0.85 gives -1 * (0.85 - 0.90) = 0.05, which passes the 0.02 limit just as a rise does in
        // the dark set.
        const float sign = dark ? 1.0f : -1.0f;
        for (size_t i = 1; i < std::size (ramp); ++i)
            EXPECT_GT (sign * (brightness (ramp[i]) - brightness (ramp[i - 1])), 0.02f) << "step " << i;
        EXPECT_GT (sign * (brightness (p.text) - brightness (p.back)), 0.6f);
        EXPECT_GT (sign * (brightness (p.dim) - brightness (p.back)), 0.35f); // secondary text still reads

        // The second background is a background; the wash is faint and of the text's end.
        EXPECT_LT (std::abs (brightness (p.backAlt) - brightness (p.back)), 0.05f);
        EXPECT_GT (p.tint.getAlpha(), 0);
        // Below 0x20, 32 of 255, the wash covers less than an eighth of what lies under it.
        EXPECT_LT (p.tint.getAlpha(), 0x20);
        EXPECT_GT (sign * (brightness (p.tint.withAlpha (1.0f)) - brightness (p.back)), 0.5f);

        // Knobs: the pointer dot shows on the face; the light set rims the face against its
        // near-white background, the dark set has neither rim nor shadow.
        EXPECT_GT (std::abs (brightness (p.knobDot) - brightness (p.knobFace)), 0.15f);
        if (dark)
            EXPECT_TRUE (p.knobRim.isTransparent());
        else
            EXPECT_GT (brightness (p.knobFace) - brightness (p.knobRim), 0.1f);
        // tint and knobRim cannot join this list: the first has a low alpha by design and the
        // second is transparent in the dark set.
        for (const auto* opaque : { &p.back, &p.line, &p.field, &p.text, &p.dim, &p.knobFace, &p.knobDot })
            EXPECT_TRUE (opaque->isOpaque());
    }

    // The struct's own defaults are the dark set around the family's default accent.
    const uikit::Palette defaults;
    const auto dark = uikit::makePalette (true, defaults.accent);
    for (const auto& f : fields)
        EXPECT_EQ (defaults.*f.member, dark.*f.member) << f.name;
    EXPECT_TRUE (defaults.dark);
}

TEST (Palette, ThreeDistinctMacroColoursAndTheIndexClamped)
{
    const juce::Colour macros[] = { uikit::macroColour (0), uikit::macroColour (1), uikit::macroColour (2) };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (macros[i].isOpaque()) << i;
        for (int j = i + 1; j < 3; ++j)
        {
            // Hue is a circle from 0 to 1, so the shorter way round counts. Hues 0.9 and 0.1
            // differ by 0.8 when subtracted, but min (0.8, 0.2) gives their real distance, 0.2.
            const float hueApart = std::abs (macros[i].getHue() - macros[j].getHue());
            EXPECT_GT (juce::jmin (hueApart, 1.0f - hueApart), 0.1f) << i << " and " << j;
        }
    }
    // An index outside 0 to 2 goes to the nearest end and does not wrap: -1 gives colour 0, where
    // wrapping would give colour 2.
    for (int below : { -1, -100 })
        EXPECT_EQ (uikit::macroColour (below), macros[0]);
    for (int above : { 3, 7 })
        EXPECT_EQ (uikit::macroColour (above), macros[2]);
}

TEST (Look, StartsDarkWithTheDefaultAccentAndSetsStandardColours)
{
    uikit::Look look;
    EXPECT_TRUE (look.palette.dark);
    EXPECT_EQ (look.palette.accent.getARGB(), 0xFFF0913Au);

    // The new palette differs from the starting one in both set and accent, so an id that
    // setPalette fails to refresh would still return its old colour.
    const auto p = uikit::makePalette (false, juce::Colour (0xFFE5484D));
    look.setPalette (p);
    struct Id { int id; juce::Colour expected; };
    const Id ids[] = {
        { juce::AlertWindow::backgroundColourId, p.back },
        { juce::AlertWindow::outlineColourId, p.accent },
        { juce::TextEditor::backgroundColourId, p.field },
        { juce::TextEditor::highlightColourId, p.accent.withAlpha ((juce::uint8) 0x66) },
        { juce::TextEditor::focusedOutlineColourId, p.accent },
        { juce::PopupMenu::highlightedBackgroundColourId, p.accent },
        { juce::PopupMenu::highlightedTextColourId, p.back },
        { juce::PopupMenu::headerTextColourId, p.dim },
        { juce::ListBox::outlineColourId, p.line },
        { juce::ComboBox::arrowColourId, p.text },
        { juce::ScrollBar::thumbColourId, p.line },
        { juce::TextButton::textColourOnId, p.back },
        { juce::ResizableWindow::backgroundColourId, p.back },
        { juce::TooltipWindow::textColourId, p.text },
    };
    for (auto& i : ids)
        EXPECT_EQ (look.findColour (i.id), i.expected) << std::hex << i.id;
    EXPECT_EQ (look.palette.accent.getARGB(), 0xFFE5484Du);
}

TEST (Look, FindsTheNearestLookOrNone)
{
    uitest::Holder holder;
    juce::Component middle, leaf;
    holder.addAndMakeVisible (middle);
    middle.addAndMakeVisible (leaf);
    EXPECT_EQ (uikit::findLook (leaf), &holder.look);

    uikit::Look inner;
    middle.setLookAndFeel (&inner);
    EXPECT_EQ (uikit::findLook (leaf), &inner);
    // inner is declared after middle and so is destroyed before it. JUCE requires that no
    // component still uses a look-and-feel when it goes away, hence the reset here.
    middle.setLookAndFeel (nullptr);

    juce::Component loose;
    EXPECT_EQ (uikit::findLook (loose), nullptr); // the default look-and-feel is not a kit look
    EXPECT_EQ (uikit::findPalette (loose), nullptr);
}

TEST (Look, FontOverrides)
{
    uikit::Look look;
    juce::TextButton button;
    juce::Label label;
    struct Case { juce::Font font; float height, kerning; };
    const Case cases[] = {
        { look.getTextButtonFont (button, 20), 13.2f, 0.028f },
        { look.getPopupMenuFont(), 14.4f, 0.02f },
        { look.getAlertWindowTitleFont(), 18.0f, 0.032f },
        { look.getAlertWindowMessageFont(), 13.2f, 0.016f },
        { look.getAlertWindowFont(), 13.2f, 0.016f },
        { look.getLabelFont (label), 13.2f, 0.02f },
    };
    for (auto& c : cases)
    {
        EXPECT_NEAR (c.font.getHeight(), c.height, 1.0e-4f);
        // JUCE's kerning factor is a fraction of the font height: 0.028 at height 13.2 adds about
        // 0.37 pixels after each letter.
        EXPECT_NEAR (c.font.getExtraKerningFactor(), c.kerning, 1.0e-6f);
        // Compares typeface pointers, so the fonts must share the one typeface object; an equal
        // name would not be enough.
        EXPECT_EQ (c.font.getTypefacePtr(), uikit::monoTypeface());
    }
}

TEST (Look, ToggledTextButtonDrawsLikeAPressedOne)
{
    uitest::Holder holder;
    juce::TextButton a ("go"), b ("go");
    for (auto* btn : { &a, &b })
    {
        btn->setSize (80, 28);
        holder.addAndMakeVisible (*btn);
    }
    b.setToggleState (true, juce::dontSendNotification);
    auto& look = holder.look;
    auto pressed = uitest::render (80, 28, [&] (juce::Graphics& g) {
        // Button a is off but passed as held down, while b is on and passed as up. The empty
        // background colour shows that the accent fill comes from the look's palette, not from the
        // argument.
        look.drawButtonBackground (g, a, {}, false, true);
        look.drawButtonText (g, a, false, true);
    });
    auto toggled = uitest::render (80, 28, [&] (juce::Graphics& g) {
        look.drawButtonBackground (g, b, {}, false, false);
        look.drawButtonText (g, b, false, false);
    });
    EXPECT_TRUE (uitest::sameImage (pressed, toggled));
    EXPECT_TRUE (near (pressed.getPixelAt (12, 14), look.palette.accent)); // filled
    EXPECT_GT (uitest::countNear (pressed, { 20, 4, 40, 20 }, look.palette.back, 40), 10); // back text on accent
}

TEST (Look, DisabledButtonsAndPillsKeepFortyPercentAlpha)
{
    uitest::Holder holder;
    juce::Component parent;
    holder.addAndMakeVisible (parent);
    juce::TextButton button ("WWWW");
    button.setSize (80, 28);
    parent.addAndMakeVisible (button);
    auto& look = holder.look;

    // Draws the text afresh on each call, so it sees the button's state at that moment. The
    // highest alpha in the image is that of a fully covered pixel, which leaves the soft glyph
    // edges out of the measurement.
    auto textPixels = [&] {
        auto image = uitest::render (80, 28, [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, false); });
        int maxAlpha = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 80; ++x)
                maxAlpha = juce::jmax (maxAlpha, (int) image.getPixelAt (x, y).getAlpha());
        return maxAlpha;
    };
    const auto enabledAlpha = textPixels();
    parent.setEnabled (false); // an enabled button inside a disabled parent is drawn as disabled
    const auto disabledAlpha = textPixels();
    EXPECT_EQ (enabledAlpha, 255);
    // 40 % of 255 is 102; the margin of 2 allows for rounding in the blend.
    EXPECT_NEAR (disabledAlpha, 102, 2);
}

TEST (Look, PopupMenuItems)
{
    uikit::Look look;
    const juce::Rectangle<int> area (0, 0, 200, 24);
    // The three flags are the ones the tests vary. The row is no separator and has no submenu,
    // shortcut, icon or text colour of its own.
    auto item = [&] (bool active, bool highlighted, bool ticked) {
        return uitest::render (200, 24, [&] (juce::Graphics& g) {
            look.drawPopupMenuItem (g, area, false, active, highlighted, ticked, false, "load", {}, nullptr, nullptr);
        });
    };
    EXPECT_TRUE (near (item (true, true, false).getPixelAt (8, 12), look.palette.accent));
    // Highlighted but inactive: no fill, text in dim.
    const auto inactive = item (false, true, false);
    EXPECT_EQ (inactive.getPixelAt (8, 12).getAlpha(), 0);
    EXPECT_GT (uitest::countNear (inactive, { 18, 0, 60, 24 }, look.palette.dim, 10), 5);
    EXPECT_EQ (uitest::countNear (inactive, { 18, 0, 60, 24 }, look.palette.text, 10), 0);
    // A tick is a 6-pixel dot at r.x + 3.
    EXPECT_TRUE (near (item (true, false, true).getPixelAt (10, 12), look.palette.text, 30));
    // A separator is one line in the tint's colour at alpha 0x4C, nothing else.
    const auto sep = uitest::render (200, 24, [&] (juce::Graphics& g) {
        look.drawPopupMenuItem (g, area, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });
    EXPECT_TRUE (near (sep.getPixelAt (100, 12), look.palette.tint.withAlpha ((juce::uint8) 0x4C), 2));
    // The line stops short of the row's left edge, and the row above it stays clear.
    EXPECT_EQ (sep.getPixelAt (5, 12).getAlpha(), 0);
    EXPECT_EQ (sep.getPixelAt (100, 8).getAlpha(), 0);
}

TEST (Look, TooltipBoundsStayInsideTheParentArea)
{
    uikit::Look look;
    const juce::Rectangle<int> screen (0, 0, 1000, 700);
    const auto shortTip = look.getTooltipBounds ("hi", { 100, 100 }, screen);
    EXPECT_EQ (shortTip.getPosition(), juce::Point<int> (112, 116));
    EXPECT_EQ (shortTip.getHeight(), 26);
    // The text is measured in capitals, since that is how the tip shows it. The 20 is the padding
    // of both sides together, and the sum is cut, not rounded, to whole pixels.
    EXPECT_EQ (shortTip.getWidth(), (int) (uikit::textWidth (uikit::monoFont (10, 0.06f), "HI") + 20.0f));

    // The tip's usual offset is 12 right and 16 down, so it would start at (1002, 706), outside
    // the screen. Its 280 characters also run into the width limit of 420, which puts its left
    // edge at 580.
    const auto longTip = look.getTooltipBounds (juce::String::repeatedString ("very long tip ", 20), { 990, 690 }, screen);
    EXPECT_EQ (longTip.getWidth(), 420);
    EXPECT_EQ (longTip.getRight(), 1000); // moved left to stay inside
    EXPECT_EQ (longTip.getBottom(), 700); // and up

    // When the area is smaller than the tip, the tip shrinks to the area in both directions.
    // Moving it alone could not make 26 pixels of height fit into 20.
    const auto tiny = look.getTooltipBounds ("hello", { 5, 5 }, { 0, 0, 30, 20 });
    EXPECT_EQ (tiny.getWidth(), 30);
    EXPECT_EQ (tiny.getHeight(), 20);
    EXPECT_EQ (tiny.getPosition(), juce::Point<int> (0, 0));
}

TEST (Look, FolderRowsStartWithASlashFileRowsNever)
{
    // With text and dim made equal, a folder "abc" must draw exactly what a file "/ abc" draws.
    uikit::Look look;
    auto p = look.palette;
    p.dim = p.text;
    look.setPalette (p);
    // The draw call needs a list component, which in turn needs a contents list and a thread. The
    // thread is not started and no folder is scanned.
    juce::TimeSliceThread thread ("files");
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);
    auto row = [&] (const juce::String& name, bool folder) {
        return uitest::render (300, 30, [&] (juce::Graphics& g) {
            look.drawFileBrowserRow (g, 300, 30, {}, name, nullptr, {}, {}, folder, false, 0, list);
        });
    };
    EXPECT_TRUE (uitest::sameImage (row ("abc", true), row ("/ abc", false)));
    // Guards the check above, which would also pass if both rows came out blank or the slash were
    // missing.
    EXPECT_FALSE (uitest::sameImage (row ("abc", true), row ("abc", false)));
}

TEST (Look, CornerResizerDotsKeepTheirSize)
{
    uikit::Look look;
    auto image = uitest::render (32, 32, [&] (juce::Graphics& g) { look.drawCornerResizer (g, 32, 32, false, false); });
    // s = 2: dot centres at (32 - 4 s, 32 - 12 s) = (24, 8) ... (8, 24).
    EXPECT_TRUE (near (image.getPixelAt (24, 8), look.palette.accent, 40));
    EXPECT_TRUE (near (image.getPixelAt (16, 24), look.palette.accent, 40));
    EXPECT_EQ (image.getPixelAt (16, 8).getAlpha(), 0); // not part of the triangle
    // With a radius of 1.6 the dot around y = 8 ends at 9.6. Scaled by s = 2 it would reach 11.2
    // and touch this pixel.
    EXPECT_EQ (image.getPixelAt (24, 11).getAlpha(), 0); // dots are 3.2 across, not scaled with s
    auto hovered = uitest::render (32, 32, [&] (juce::Graphics& g) { look.drawCornerResizer (g, 32, 32, true, false); });
    EXPECT_TRUE (near (hovered.getPixelAt (24, 8), look.palette.text, 40));
}
} // namespace qv
