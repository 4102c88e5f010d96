// What the panel paints between and over its controls: the five source dots at their places with
// their captions, the line between the LFOs and the expression sources and the one that sets the
// right column apart; the line between the row's two groups; every word button's underline, in
// the on colour while lit; the record page's divider, its recorder line in its place and size,
// and the mic link's underline; the bar under the kit's name. Each in the dark and the light look,
// off screen and in a window on the private display, written under test-output/tembrix.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/PageTables.h"
#include "sampler/editor/move/ModHandles.h"
#include "sampler/editor/record/RecordRoom.h"
#include "sampler/editor/sound/SoundPage.h"
#include "sampler/editor/widgets/KitButton.h"
#include "sampler/editor/widgets/WordRow.h"
#include "sampler/processor/PreviewService.h"
#include "testing/OnScreen.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;
using pagetable::inkedColumns;
using pagetable::inkIn;
using pagetable::strongestInk;

/** A colour laid at alpha over the background, as the picture holds it. */
juce::Colour over (juce::Colour back, juce::Colour ink, float alpha) { return back.interpolatedWith (ink, alpha); }

/** A one-pixel line: all of it in the colour, nothing either side of it nor past its ends. */
void expectColumn (const juce::Image& image, juce::Colour back, juce::Colour ink, int x, int top, int height, const juce::String& what)
{
    EXPECT_EQ (qtest::countNear (image, { x, top, 1, height }, ink, 12), height) << what;
    for (const int side : { x - 2, x + 2 })
        EXPECT_EQ (inkIn (image, { side, top, 1, height }, back), 0) << what << ": one pixel wide";
    EXPECT_EQ (inkIn (image, { x, top - 2, 1, 2 }, back), 0) << what << ": not above its top";
    EXPECT_EQ (inkIn (image, { x, top + height, 1, 2 }, back), 0) << what << ": not below its bottom";
}

/** The width of a caption as a button draws it, upper-cased. */
float captionWidth (const uikit::Button& b)
{
    return uikit::textWidth (uikit::monoFont (b.fontHeight, b.fontHeight > 11.5f ? 0.2f : 0.13f), b.caption.toUpperCase());
}

/** Every shown word button of the panel. */
void shownWordButtons (TembrixPanel& panel, juce::Component& c, std::vector<uikit::Button*>& out)
{
    for (auto* child : c.getChildren())
        if (child->isVisible())
        {
            if (auto* b = dynamic_cast<uikit::Button*> (child); b != nullptr && panelui::isWordButton (*b))
                out.push_back (b);
            else
                shownWordButtons (panel, *child, out);
        }
}

using edtest::picture;

//==============================================================================
void sourceDots (Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    panel.showPage (PageId ("MAIN"));
    const auto name = juce::String ("painting-dots") + (dark ? "-dark" : "-light") + where;
    const auto image = picture (rig, name);
    const auto& p = panel.look.palette;
    auto& handles = dynamic_cast<ModHandles&> (panel.room ("mod handles"));
    const int xs[] = { 916, 952, 988, 1034, 1070 };
    const char* captions[] = { "LFO 1", "LFO 2", "LFO 3", "WHEEL", "PRESS" };
    for (int s = 0; s < 5; ++s)
    {
        const juce::Rectangle<int> dot (xs[s], 671, 30, 30);
        EXPECT_EQ (pagetable::inPanel (panel, *handles.moveHandles[s]).toString(), dot.toString()) << name << ": dot " << s;
        EXPECT_EQ (juce::String (ModHandles::caption (s)), captions[s]);
        const juce::Rectangle<int> caption (dot.getX() - 5, dot.getY() + 34, dot.getWidth() + 10, 11);
        EXPECT_GT (inkIn (image, caption, p.back), 15) << name << ": " << captions[s];
        // In dim at three quarters: its strongest ink at most that (thin strokes cover few pixels
        // whole), never the full dim.
        const int strongest = strongestInk (image, caption, p.back), meant = qtest::colourDistance (p.back, over (p.back, p.dim, 0.75f));
        EXPECT_LE (strongest, meant + 8) << name << ": " << captions[s] << " in dim at 0.75";
        EXPECT_GE (strongest, meant / 2) << name << ": " << captions[s] << " in dim at 0.75";
        // Centred under the dot.
        const auto ink = inkedColumns (image, caption, p.back);
        EXPECT_NEAR ((ink.getStart() + ink.getEnd()) / 2.0f, (float) dot.getCentreX(), 2.0f) << name << ": " << captions[s];
    }
    EXPECT_EQ (inkIn (image, { 906, 717, 204, 6 }, p.back), 0) << name << ": nothing under the captions";
    const auto line = over (p.back, p.line, 0.45f);
    expectColumn (image, p.back, line, (1018 + 1034) / 2, 673, 40, name + ": between the LFOs and the wheel");
    expectColumn (image, p.back, line, 896, 129, 637, name + ": beside the right column");

    // Under the preset overlay the dots and their line go.
    panel.showPresets (true);
    const auto covered = picture (rig, name + "-presets");
    EXPECT_EQ (qtest::countNear (covered, { 896, 129, 1, 637 }, line, 4), 0) << name << ": under the overlay";
    panel.showPresets (false);
}

void rowAndWords (Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    const auto& p = panel.look.palette;
    for (const auto* page : { "CHOP", "RANGE", "PUNCH", "MACROS", "STEPS", "LFO1" })
    {
        panel.showPage (PageId (page));
        panel.timerCallback();
        const auto name = juce::String ("painting-words-") + juce::String (page).toLowerCase() + (dark ? "-dark" : "-light") + where;
        const auto image = picture (rig, name);

        // Left of "follow", the line between the row's groups.
        const auto follow = panel.frameControls().followButton.getBounds();
        ASSERT_TRUE (panel.frameControls().followButton.isVisible()) << name;
        ASSERT_TRUE (panel.soundPage()->loops.hearButton.isVisible()) << name;
        expectColumn (image, p.back, over (p.back, p.dim, 0.5f), follow.getX() - 7, follow.getY() + 6, follow.getHeight() - 12,
                      name + ": between the row's groups");

        std::vector<uikit::Button*> words;
        shownWordButtons (panel, panel, words);
        ASSERT_GE (words.size(), 2u) << name;
        for (auto* b : words)
        {
            const auto r = pagetable::inPanel (panel, *b).toFloat();
            const float w = captionWidth (*b);
            const int y = (int) std::floor (r.getCentreY() + 0.75f * b->fontHeight);
            const int from = juce::roundToInt (r.getCentreX() - w / 2.0f) + 1, to = juce::roundToInt (r.getCentreX() + w / 2.0f) - 1;
            // What stands behind the line: the button's inside, between its words and the line.
            const auto inside = image.getPixelAt (juce::roundToInt (r.getCentreX()), y - 2);
            const bool lit = b->on || b->colour == panel.onColour();
            const auto ink = lit ? panel.onColour() : over (inside, p.dim, (float) 0xB2 / 255.0f);
            EXPECT_GE (qtest::countNear (image, { from, y, to - from, 1 }, ink, 24), to - from - 2)
                << name << ": the underline of \"" << b->caption << "\" at y " << y;
        }
    }
}

void recordPage (Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    auto& p = *rig.processor;
    auto& record = dynamic_cast<RecordRoom&> (panel.room ("record"));
    panel.showRecordView (true);
    // Waiting for sound: a status line short enough for one line, measured whole.
    p.preview().recorder().waitForSound.store (true);
    p.preview().recorder().startOnBar.store (false);
    p.preview().recorder().state.store (InputRecorder::armed);
    panel.timerCallback();
    record.repaint();
    const auto name = juce::String ("painting-record") + (dark ? "-dark" : "-light") + where;
    const auto image = picture (rig, name);
    const auto& palette = panel.look.palette;

    expectColumn (image, palette.back, over (palette.back, palette.line, (float) 0x73 / 255.0f), 566, 529, 157, name + ": the divider");

    // The recorder's line starts at 674 and is as wide as mono 9 makes it, left-aligned and not squeezed.
    const auto text = inkedColumns (image, { 600 + 60, 529, 216, 72 }, palette.back);
    EXPECT_NEAR (text.getStart(), 674, 1) << name;
    const auto font = uikit::monoFont (9.0f, 0.08f);
    const float wide = uikit::textWidth (font, "WAITING FOR SOUND") - uikit::kerningWidth (font);
    EXPECT_NEAR ((float) text.getLength(), wide, 2.5f) << name << ": " << text.getStart() << ".." << text.getEnd();

    // The mic link, underlined one pixel in the line colour under its words.
    ASSERT_TRUE (record.connectMic.isVisible()) << name;
    const auto b = pagetable::inPanel (panel, record.connectMic).toFloat();
    const float w = uikit::textWidth (uikit::monoFont (record.connectMic.fontHeight, 0.13f), record.connectMic.caption.toUpperCase());
    const int from = juce::roundToInt (b.getCentreX() - w / 2.0f) + 1, to = juce::roundToInt (b.getCentreX() + w / 2.0f) - 1;
    const int y = (int) std::floor (b.getCentreY() + 0.75f * record.connectMic.fontHeight);
    EXPECT_GE (qtest::countNear (image, { from, y, to - from, 1 }, palette.line, 16), to - from - 2) << name << ": the mic link at y " << y;
    EXPECT_EQ (inkIn (image, { from, y + 1, to - from, 2 }, palette.back), 0) << name << ": one pixel, the pill's inside under it";

    p.preview().recorder().state.store (InputRecorder::idle);
    panel.showRecordView (false);
}

void kitName (Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    panel.showPage (PageId ("MAIN"));
    const auto name = juce::String ("painting-kit-name") + (dark ? "-dark" : "-light") + where;
    const auto image = picture (rig, name);
    auto* kitButton = [&]() -> uikit::Button* {
        std::vector<juce::Component*> shown;
        edtest::collectControls (panel.room ("browse"), shown);
        for (auto* c : shown)
            if (auto* b = dynamic_cast<KitButton*> (c))
                return b;
        return nullptr;
    }();
    ASSERT_NE (kitButton, nullptr) << name;
    const auto r = pagetable::inPanel (panel, *kitButton).toFloat();
    const float w = uikit::textWidth (uikit::monoFont (kitButton->fontHeight, 0.13f), kitButton->caption.toUpperCase());
    const int from = juce::roundToInt (r.getCentreX() - w / 2.0f) + 2, to = juce::roundToInt (r.getCentreX() + w / 2.0f) - 2;
    const int top = (int) r.getBottom() - 3;
    EXPECT_GE (qtest::countNear (image, { from, top, to - from, 2 }, panel.look.palette.accent, 24), 2 * (to - from) - 4)
        << name << ": the bar under \"" << kitButton->caption << "\"";
}
} // namespace

TEST (TembrixPanelPainting, TheSourceDotsTheRowTheWordsTheRecordPageAndTheKitNameInBothLooks)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        rig.panel().setDarkMode (dark);
        sourceDots (rig, dark, {});
        rowAndWords (rig, dark, {});
        recordPage (rig, dark, {});
        kitName (rig, dark, {});
    }
}

// The same pictures of the window on the private display.
TEST (TembrixPanelPaintingOnScreen, TheSameInAWindow)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    for (const bool dark : { true, false })
    {
        rig.panel().setDarkMode (dark);
        ASSERT_TRUE (qtest::paintWindowNow (*rig.editor, 10000));
        sourceDots (rig, dark, "-window");
        rowAndWords (rig, dark, "-window");
        recordPage (rig, dark, "-window");
        kitName (rig, dark, "-window");
    }
}
} // namespace qv::sampler
