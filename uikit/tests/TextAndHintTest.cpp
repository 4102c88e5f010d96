/*
 * Renders the text helpers, hint line and MIDI badge into off-screen images and reads pixels back,
 * so a drawing rule shows up as a colour at a known place. Expected colours come from the same
 * palette that is handed to the drawing call, and expected widths are mostly measured with the
 * kit's own fonts, so neither is fixed to one theme or typeface. The hint tests go from splitting
 * a hint into parts, through measuring and drawing it, to finding it under a point in a panel of
 * real controls. Those controls are bound to a test processor's parameters, and some carry their
 * hints as component properties.
 */
#include "UiTestSupport.h"

#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Fonts.h"
#include "uikit/Hint.h"
#include "uikit/Knob.h"
#include "uikit/Pill.h"
#include "uikit/Seg.h"
#include "uikit/ShapeButton.h"
#include "uikit/Stepper.h"
#include "uikit/TextHelpers.h"

namespace qv
{
using uitest::near;

TEST (TextHelpers, CapsTakeDimForATransparentColour)
{
    const auto p = uikit::makePalette (true, juce::Colour (0xFFF0913A));
    auto caps = [&] (juce::Colour c) {
        return uitest::render (120, 30, [&] (juce::Graphics& g) { uikit::drawCaps (g, p, { 0, 0, 120, 30 }, "wwww", 14, c); });
    };
    // Tolerance 0 on a transparent background counts just the pixels the glyphs cover fully,
    // because a blended edge pixel has a lower alpha. A handful is enough to prove which colour
    // was used.
    EXPECT_GT (uitest::countNear (caps (juce::Colours::transparentBlack), juce::Rectangle<int> (0, 0, 120, 30), p.dim, 0), 5);
    const juce::Colour red (0xFFFF0000);
    const auto given = caps (red);
    EXPECT_GT (uitest::countNear (given, { 0, 0, 120, 30 }, red, 0), 5);
    EXPECT_EQ (uitest::countNear (given, { 0, 0, 120, 30 }, p.dim, 0), 0);
}

TEST (TextHelpers, CentredTextIsShiftedByTheKerningWidth)
{
    // With a wide letter spacing, the shifted text's ink is centred in its area.
    const auto font = uikit::monoFont (20, 3.0f); // kerning width 14.4 pixels
    auto image = uitest::render (200, 40, [&] (juce::Graphics& g) {
        uikit::drawText (g, "II", { 0, 0, 200, 40 }, font, juce::Colours::white, juce::Justification::centred);
    });
    // Both start beyond the image on the wrong side, so the first ink pixel replaces them and a
    // blank image leaves maxX at -1.
    int minX = 200, maxX = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                minX = juce::jmin (minX, x);
                maxX = juce::jmax (maxX, x);
            }
    // Must come before the centre check: with no ink at all the untouched values would give (200 -
    // 1) / 2 = 99.5, which lies within 2 of 100 and would pass.
    ASSERT_GE (maxX, 0);
    EXPECT_NEAR ((minX + maxX) / 2.0f, 100.0f, 2.0f);
}

TEST (TextHelpers, TagDotAndTextStart)
{
    const auto p = uikit::makePalette (true, juce::Colour (0xFFF0913A));
    const juce::Colour dot (0xFF22CC44);
    const juce::Rectangle<float> r (10, 10, 200, 52);
    auto withDot = uitest::render (240, 80, [&] (juce::Graphics& g) { uikit::drawTag (g, p, r, "IIII", dot); });
    auto without = uitest::render (240, 80, [&] (juce::Graphics& g) { uikit::drawTag (g, p, r, "IIII", {}); });
    // The tag starts at (10, 10), so the dot spans x 28 to 38 and y 31 to 41, and (33, 36) is its
    // middle.
    EXPECT_TRUE (near (withDot.getPixelAt (33, 36), dot)); // (x + 18 .. + 28, y + 21 .. + 31)
    EXPECT_EQ (uitest::countNear (without, { 0, 0, 240, 80 }, dot, 20), 0);
    // The outline: line at 70 % alpha on the rounded edge.
    EXPECT_TRUE (near (without.getPixelAt (110, 11), p.line.withAlpha ((juce::uint8) 0xB2), 40));

    // Scans column by column, so the first match is the leftmost text pixel. The rows 26 to 45 lie
    // around the tag's middle at y 36, clear of its top and bottom edges. The dot crosses these
    // rows too, and just its colour, far from p.text, keeps it from being taken for a letter.
    // Without a match the -1 fails both checks below.
    auto firstInk = [&] (const juce::Image& image) {
        for (int x = 0; x < 240; ++x)
            for (int y = 26; y < 46; ++y)
                if (near (image.getPixelAt (x, y), p.text, 60))
                    return x;
        return -1;
    };
    // Text from x + 18 without a dot, x + 38 with one (the glyph's side bearing aside).
    EXPECT_NEAR (firstInk (without), 28 + 3, 4);
    EXPECT_NEAR (firstInk (withDot), 48 + 3, 4);
}

TEST (TextHelpers, PlaceAfterAndBesideLogo)
{
    juce::Component first, second;
    first.setBounds (1, 2, 3, 4);
    const juce::Rectangle<int> area (100, 30, 22, 22);
    first.setVisible (true);
    // The area ends at x 122. A gap of 8 puts the first component at 130; it is 58 wide and ends
    // at 188, and another 8 puts the second at 196.
    uikit::placeAfter (area, first, second);
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (130, 30, 58, 22));
    EXPECT_EQ (second.getBounds(), juce::Rectangle<int> (196, 30, 74, 22));

    first.setBounds (1, 2, 3, 4);
    // With the first one hidden the second takes its place at x 130 but keeps its own width of 74.
    // The second component is never made visible here, yet it is placed, so its own visibility
    // plays no part.
    first.setVisible (false);
    uikit::placeAfter (area, first, second);
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (1, 2, 3, 4)); // left where it was
    EXPECT_EQ (second.getBounds(), juce::Rectangle<int> (130, 30, 74, 22));

    const auto w = uikit::monoFont (13, 0.3f).getStringWidthFloat ("QUORVEL");
    const auto v = uikit::sansFont (13, 0.04f).getStringWidthFloat ("v" QUORVEL_VERSION);
    const auto box = uikit::besideLogo ({ 36, 32 });
    // The box follows the brand word, a gap of 10, the version and a gap of 6. It sits 2 pixels
    // above the given y, 32 to 30. Measuring the version text lets the expected x move along with
    // the version string.
    EXPECT_EQ (box, juce::Rectangle<int> (juce::roundToInt (36 + w + 10 + v + 6), 30, 22, 22));
}

TEST (TextHelpers, LogoColours)
{
    const auto p = uikit::makePalette (false, juce::Colour (0xFFE5484D));
    auto image = uitest::render (260, 80, [&] (juce::Graphics& g) { uikit::drawLogo (g, p, { 10, 4 }, "clip"); }, p.back);
    EXPECT_GT (uitest::countNear (image, { 10, 4, 80, 16 }, p.line, 10), 10);   // the brand word
    EXPECT_GT (uitest::countNear (image, { 90, 4, 60, 16 }, p.dim, 10), 3);     // the version
    EXPECT_GT (uitest::countNear (image, { 8, 20, 200, 54 }, p.line, 10), 200); // the title
    uitest::save (image, "logo-light");
}

TEST (HintLine, Parts)
{
    struct Case { const char* name; const char* value; const char* text; juce::StringArray parts; };
    // The parts are name, value, an empty slot and text, in capitals. The colon ends whatever
    // stands last before the text: the value if there is one, otherwise the name. Without a text
    // there is no colon.
    const Case cases[] = {
        { "gain", "-3 dB", "how loud", { "GAIN", "-3 DB:", "", "HOW LOUD" } },
        { "power", "", "turns it off", { "POWER:", "", "", "TURNS IT OFF" } },
        { "gain", "-3 dB", "", { "GAIN", "-3 DB", "", "" } },
        { "solo", "", "", { "SOLO", "", "", "" } },
    };
    for (auto& c : cases)
        EXPECT_EQ (uikit::hintParts (c.name, c.value, c.text), c.parts) << c.name;

    const auto font = uikit::monoFont (11, 0.12f);
    // Empty parts add no glyphs, so the width is that of the two words plus 24 pixels of spacing
    // in total.
    EXPECT_NEAR (uikit::hintWidth ({ "AB", "", "", "CD" }, font),
                 uikit::textWidth (font, "AB") + uikit::textWidth (font, "CD") + 24.0f, 1.0e-3f);
}

namespace
{
// The font size drawHint used, read back from the height of the first part's capitals.
int capHeight (const juce::Image& image, juce::Colour colour)
{
    // Returns the distance between the first and last matching row, one less than the row count,
    // which cancels out when two results are compared. With no match it is negative: a 44-high
    // image gives -1 - 44 = -45.
    int top = image.getHeight(), bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (near (image.getPixelAt (x, y), colour, 40))
            {
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    return bottom - top;
}
} // namespace

TEST (HintLine, ShrinksInHalfStepsThenWraps)
{
    const auto p = uikit::makePalette (true, juce::Colour (0xFFF0913A));
    auto draw = [&] (float width, const juce::String& text) {
        return uitest::render ((int) width, 44, [&] (juce::Graphics& g) {
            uikit::drawHint (g, p, { 0, 0, width, 44 }, "NAME", "", text);
        }, p.back);
    };
    const auto shortText = draw (600, "short");
    // The rule across the top in the tint.
    EXPECT_TRUE (near (shortText.getPixelAt (300, 0), p.back.overlaidWith (p.tint), 1));
    // The name part in the accent, centred: its ink starts left of the centre.
    const auto capsAt11 = capHeight (shortText, p.accent);

    // A text that fits only at a smaller size has shorter capitals, still on one line.
    const auto longer = juce::String::repeatedString ("W", 60);
    // The width is derived from the text measured at 9.5, three half steps below 11, plus 41
    // pixels of room, so the line has to shrink but need not wrap.
    const auto atWidth = uikit::hintWidth (uikit::hintParts ("NAME", "", longer), uikit::monoFont (9.5f, 0.12f)) + 41.0f;
    const auto smaller = draw (atWidth, longer);
    const auto capsSmaller = capHeight (smaller, p.accent);
    EXPECT_LT (capsSmaller, capsAt11);
    // The lower bound also catches a name that was not drawn, since capHeight's negative result
    // would satisfy the check above.
    EXPECT_GE (capsSmaller, capsAt11 - 4);

    // Far too long: wrapped on more than one line.
    const auto wrapped = draw (240, juce::String::repeatedString ("word ", 30));
    int lines = 0;
    bool inLine = false;
    // Counts changes from a blank row to an inked one, so rows reading blank, ink, ink, blank, ink
    // make two lines. Starting at 2 skips the rule across the top.
    for (int y = 2; y < 44; ++y)
    {
        bool ink = false;
        for (int x = 0; x < 240 && ! ink; ++x)
            ink = near (wrapped.getPixelAt (x, y), p.dim, 50);
        if (ink && ! inLine)
            ++lines;
        inLine = ink;
    }
    EXPECT_GE (lines, 2);
}

TEST (HintLine, EmptyHintDrawsOnlyTheRule)
{
    const auto p = uikit::makePalette (true, juce::Colour (0xFFF0913A));
    auto image = uitest::render (300, 40, [&] (juce::Graphics& g) { uikit::drawHint (g, p, { 0, 0, 300, 40 }, {}, {}, {}); });
    // The rule takes the top two rows; the other 38 must stay untouched. No background is filled
    // here, so the rule's pixel is the plain tint and not the tint blended over p.back.
    EXPECT_EQ (uitest::countNear (image, { 0, 2, 300, 38 }, juce::Colours::transparentBlack, 0), 300 * 38);
    EXPECT_TRUE (near (image.getPixelAt (150, 1), p.tint, 0));
}

TEST (MidiBadge, WaitingCcOrNothing)
{
    const auto p = uikit::makePalette (true, juce::Colour (0xFFF0913A));
    juce::Component c;
    auto draw = [&] {
        return uitest::render (80, 40, [&] (juce::Graphics& g) { uikit::drawMidiBadge (g, c, p, { 0, 0, 80, 40 }); });
    };
    EXPECT_EQ (uitest::countNear (draw(), { 0, 0, 80, 40 }, juce::Colours::transparentBlack, 0), 80 * 40);

    c.getProperties().set ("midiCC", 7);
    const auto dot = draw();
    EXPECT_TRUE (near (dot.getPixelAt (76, 4), p.accent, 10)); // (right - 7, top + 1), 6 across
    EXPECT_EQ (dot.getPixelAt (60, 4).getAlpha(), 0);

    // midiCC is still set, so this also shows that waiting takes precedence over an assigned
    // controller: the badge with the word replaces the dot.
    c.getProperties().set ("midiWait", true);
    const auto badge = draw();
    const auto bw = uikit::monoFont (7, 0.1f).getStringWidthFloat ("MIDI") + 10.0f;
    // The badge is right-aligned and bw wide, so its left edge is at 80 - bw. One sample lies 2
    // pixels inside that edge and the next 3 pixels outside.
    EXPECT_TRUE (near (badge.getPixelAt (juce::roundToInt (80 - bw + 2), 6), p.accent, 10));
    EXPECT_EQ (badge.getPixelAt (juce::roundToInt (80 - bw - 3), 6).getAlpha(), 0);
    EXPECT_EQ (badge.getPixelAt (70, 16).getAlpha(), 0); // 13 high
    const juce::Rectangle<int> badgeArea (juce::roundToInt (80 - bw + 4), 2, juce::roundToInt (bw) - 8, 9);
    // The area is inset from the badge's edges, so a plain fill would match nearly everywhere;
    // more than 6 pixels in another colour must be the lettering.
    EXPECT_LT (uitest::countNear (badge, badgeArea, p.accent, 20), badgeArea.getWidth() * badgeArea.getHeight() - 6); // the word
}

namespace
{
// A panel of every kind of describable control, laid out in a row of 100-wide cells.
struct HintPanel : uitest::Holder
{
    explicit HintPanel (juce::AudioProcessorValueTreeState& tree)
        : knob (tree, "gain", "gain", "how loud"), pill (tree, "on", "solo", "hear it alone"),
          seg (tree, "on", "mode", "which way", "OFF", "ON"), stepper (tree, "wave", "wave", "the shape")
    {
        setSize (1000, 200);
        knob.place (50, 60, 19);
        pill.setBounds (100, 0, 100, 30);
        seg.setBounds (200, 0, 100, 30);
        stepper.setBounds (300, 0, 100, 30);
        choice.setBounds (400, 0, 100, 30);
        choice.words = { "2", "4", "10" };
        choice.title = "ratio";
        choice.hint = "how hard";
        // An index into words, so the hint's value reads "4".
        choice.getter = [] { return 1; };
        tile.setBounds (500, 0, 100, 30);
        tile.caption = "saw";
        tile.hint = "bright";
        quiet.setBounds (600, 0, 100, 30);
        quiet.caption = "quiet";
        // This button has no hint of its own, so these properties supply its hint, and hintName
        // stands in for the caption.
        quiet.getProperties().set ("hintName", "from props");
        quiet.getProperties().set ("hint", "the property hint");
        talking.setBounds (700, 0, 100, 30);
        talking.caption = "save";
        talking.hint = "keeps it";
        view.setBounds (800, 0, 100, 100);
        view.getProperties().set ("hintName", "curve");
        view.getProperties().set ("hintValue", "12 db");
        view.getProperties().set ("hint", "the shape of it");
        label.setBounds (10, 10, 50, 50);
        label.getProperties().set ("hint", "no name: passed over");
        view.addAndMakeVisible (label);
        hidden.setBounds (20, 60, 30, 30);
        hidden.getProperties().set ("hintName", "hidden");
        // Added without being made visible. It covers panel x 820 to 850 and y 60 to 90, so a
        // point there must fall through to view.
        view.addChildComponent (hidden);
        for (auto* c : std::initializer_list<juce::Component*> { &knob, &pill, &seg, &stepper, &choice, &tile, &quiet,
                                                                &talking, &view })
            addAndMakeVisible (c);
    }

    uikit::Knob knob;
    uikit::Pill pill;
    uikit::Seg seg;
    uikit::Stepper stepper;
    uikit::Choice choice;
    uikit::ShapeButton tile;
    uikit::Button quiet, talking;
    juce::Component view, label, hidden;
};
} // namespace

TEST (HintWalk, EveryKindOfControl)
{
    uitest::TestProcessor proc;
    HintPanel panel (proc.tree);
    proc.set ("on", 1.0f);
    // Read from the parameter, so the expected value follows its text format.
    const auto gainText = proc.tree.getParameter ("gain")->getCurrentValueAsText();
    struct Case { int x, y; uikit::Hint expected; };
    const Case cases[] = {
        { 50, 60, { "gain", gainText, "how loud" } },             // on the slider: the knob answers
        { 50, 110, {} },                                          // the caption takes no mouse: the panel's
        { 150, 15, { "solo", "ON", "hear it alone" } },
        { 250, 15, { "mode", "", "which way" } },
        { 350, 15, { "wave", "", "the shape" } },
        { 450, 15, { "ratio", "4", "how hard" } },
        { 550, 15, { "saw", "", "bright" } },
        { 650, 15, { "from props", "", "the property hint" } },   // a button with no hint of its own
        { 750, 15, { "save", "", "keeps it" } },
        { 830, 30, { "curve", "12 db", "the shape of it" } },     // the label without hintName passes over
        { 830, 70, { "curve", "12 db", "the shape of it" } },     // the hidden child is skipped
        { 950, 100, {} },                                         // a gap
        { -5, 10, {} },                                           // outside the top
        { 1000, 10, {} },
    };
    for (auto& c : cases)
    {
        // Points are in the panel's own coordinates. It is 1000 wide, so x 999 is its last column
        // and 1000 is already outside.
        const auto hint = uikit::hintAt (panel, { c.x, c.y });
        EXPECT_EQ (hint, c.expected) << c.x << "," << c.y;
    }

    // The panel is not rebuilt: the pill's hint value has to follow the parameter at the time of
    // the call.
    proc.set ("on", 0.0f);
    EXPECT_EQ (uikit::hintAt (panel, { 150, 15 }).value, "OFF");
    // An empty getter, or an index past the three words, must give an empty value and not a call
    // or a read out of range.
    panel.choice.getter = nullptr;
    EXPECT_EQ (uikit::hintAt (panel, { 450, 15 }).value, "");
    panel.choice.getter = [] { return 9; }; // beyond the words
    EXPECT_EQ (uikit::hintAt (panel, { 450, 15 }).value, "");
}
} // namespace qv
