// Pictures of the record and outputs area, in the dark and the light look, written under
// test-output/tembrix: the record page while a take is recording, the page once a take is in, the
// side-chain guide having heard the mic, the outputs guide with two outputs on, and KEYS / RANGE
// with the two output buttons; and the five tiles that say what a take becomes, each with its
// mode's picture beside its name.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/record/OutputsRoom.h"
#include "sampler/editor/record/RecordRoom.h"
#include "uikit/Fonts.h"
#include "uikit/Hint.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;

// Puts the rooms into chosen states, renders them to images and counts pixels near a palette
// colour in the area where something must show. Most states are set by hand on the recorder or
// through click handlers; a direct call of the panel's timerCallback then brings the page up to
// date before the picture is taken. The first test goes through the pages and guides in order on
// one rig per look. The second compares each tile's pixels with masks stroked from the tile's own
// path.
int near (const juce::Image& image, juce::Rectangle<int> area, juce::Colour c) { return qtest::countNear (image, area, c, 40); }

// Takes the difference of two screen positions, so it works however deeply the component is
// nested, and gives coordinates that fit a picture of the whole editor.
juce::Rectangle<int> inEditor (Rig& rig, juce::Component& c) { return c.getScreenBounds() - rig.editor->getScreenPosition(); }

/** The pixels a tile's picture covers in the panel, as a mask: its lines stroked at the given
    width where the tile draws them. */
juce::Image pictureMask (TembrixPanel& panel, ModeTile& tile, float width)
{
    // The image starts fully transparent, so an alpha of 0 later means that the stroke did not
    // touch that pixel.
    juce::Image mask (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (mask);
    g.setColour (juce::Colours::white);
    const auto at = panel.getLocalPoint (&tile, tile.iconArea().getPosition());
    // The transform moves the path's points, scaling 26 units down to 17 pixels, while the stroke
    // width stays in panel pixels. One path can therefore give both a thin and a wide mask.
    g.strokePath (tile.path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::scale (17.0f / 26.0f).translated (at));
    return mask;
}
} // namespace

TEST (TembrixRecordPictures, TheRecordPageTheGuidesAndTheOutputButtonsInBothLooks)
{
    const juce::Colour alert (0xffe0483e);
    for (const bool dark : { true, false })
    {
        const juce::String look = dark ? "-dark" : "-light";
        // A new rig for each look, so that no take, guide or bus layout carries over from the dark
        // round to the light one.
        Rig rig;
        auto& panel = rig.panel();
        auto& p = *rig.processor;
        panel.setDarkMode (dark);
        const auto& palette = panel.look.palette;
        auto& record = dynamic_cast<RecordRoom&> (panel.room ("record"));
        auto& outputs = dynamic_cast<OutputsRoom&> (panel.room ("outputs guide"));

        {
            SCOPED_TRACE ("recording");
            panel.showRecordView (true);
            record.stopList.onClick (2);
            record.recordButton.onClick();
            ASSERT_EQ (p.preview().recorder().state.load(), InputRecorder::armed);
            // The audio thread's part, as it stands 65.3 seconds into a take at half level.
            int armed = InputRecorder::armed;
            // Succeeds if the recorder is still armed, as the click left it. It takes its expected
            // value by reference, hence the local variable.
            ASSERT_TRUE (p.preview().recorder().state.compare_exchange_strong (armed, InputRecorder::recording));
            p.preview().recorder().count = (int) (65.3 * 48000);
            p.preview().recorder().meterPeak = 0.5f;
            // Called directly, as no message loop runs here to fire the timer. It must follow the
            // values set above, since the picture shows what this call picked up.
            panel.timerCallback();
            const auto image = edtest::savePicture (*rig.editor, "record-recording" + look);
            EXPECT_EQ (recording::statusText (p), "RECORDING  1:05.3");
            EXPECT_GT (near (image, inEditor (rig, record.recordButton), alert), 300) << "the stop square and its ring";
            EXPECT_GT (near (image, inEditor (rig, record.meter), palette.accent), 400) << "the input bar at -6 dB";
            // Fixed coordinates in the editor's picture, which have to move along with the line if
            // the page's layout changes.
            const juce::Rectangle<int> line (670, 529, 206, 72);
            EXPECT_GT (near (image, line, kitui::onColour (palette)), 30) << "the recording line in the accent (its dark gold on paper)";
        }
        {
            SCOPED_TRACE ("a take in");
            // No file is written for this path: the tiles appear because a last take is set,
            // whether or not it can be read.
            p.preview().setLastTake ("/recordings/Take.wav", 4.0);
            p.preview().recorder().state = InputRecorder::idle;
            panel.timerCallback();
            const auto image = edtest::savePicture (*rig.editor, "record-take" + look);
            for (auto* tile : record.takeTiles)
                EXPECT_TRUE (tile->isVisible()) << tile->caption;
            EXPECT_GT (near (image, inEditor (rig, *record.takeTiles[2]), palette.line), 100) << "the tiles' outlines";
            p.preview().forgetLastTake();
        }
        {
            SCOPED_TRACE ("side-chain guide");
            record.connectMic.onClick();
            auto& guide = record.guide;
            guide.setDaw (1);
            ASSERT_TRUE (guide.isVisible());
            for (int i = 0; i < 6; ++i)
            {
                // Set afresh before every listen, so that each of the six calls finds a signal of
                // 0.2.
                p.preview().recorder().guidePeak = 0.2f;
                guide.listen();
            }
            ASSERT_TRUE (guide.heard);
            const auto image = edtest::savePicture (*rig.editor, "guide-side-chain" + look);
            const auto area = inEditor (rig, guide);
            // Measured from the guide's right edge: it starts 105 pixels in from there and is 64
            // wide, so it ends 41 pixels short of the edge.
            const juce::Rectangle<int> check (area.getRight() - 150 + 45, area.getY() + 48, 64, 48);
            EXPECT_GT (near (image, check, palette.accent), 150) << "the check mark";
            EXPECT_GT (near (image, inEditor (rig, guide.recordNowButton), palette.line), 100) << "record now, shown";
            // Leaves out the right 190 pixels, so the check mark's column can't add to the count
            // for the steps.
            EXPECT_GT (near (image, area.withWidth (area.getWidth() - 190), palette.text), 300) << "the steps";
            guide.backButton.onClick();
            panel.showRecordView (false);
        }
        {
            SCOPED_TRACE ("outputs guide");
            // Works on a copy of the layout, which takes effect through setBusesLayout. Index 0 is
            // left as it was; the two outputs switched on here are the 2 the guide counts.
            auto layout = p.getBusesLayout();
            layout.outputBuses.getReference (1) = juce::AudioChannelSet::stereo();
            layout.outputBuses.getReference (2) = juce::AudioChannelSet::stereo();
            ASSERT_TRUE (p.setBusesLayout (layout));
            outputs.menus.applySpreadChoice (OutputMenus::guideItem);
            outputs.guide.setDaw (6);
            // Counts at once, so that both the number checked next and the picture reflect the new
            // layout.
            outputs.guide.count();
            EXPECT_EQ (outputs.guide.enabledOutputs, 2);
            const auto image = edtest::savePicture (*rig.editor, "guide-outputs" + look);
            const auto area = inEditor (rig, outputs.guide);
            const juce::Rectangle<int> number (area.getRight() - 150, area.getY() + 40, 150, 60);
            EXPECT_GT (near (image, number, palette.accent), 60) << "the count of outputs on";
            EXPECT_GT (near (image, area.withWidth (area.getWidth() - 194), palette.text), 300) << "the steps";
            outputs.guide.backButton.onClick();
        }
        {
            SCOPED_TRACE ("keys / range");
            panel.showPage (PageId ("RANGE"));
            p.editing().pick (0);
            // The choice is applied to a zone by its id, and the button's caption has to follow
            // the picked zone.
            outputs.menus.applyZoneOutputChoice (3, p.editing().zones()[0].id);
            const auto image = edtest::savePicture (*rig.editor, "outputs-buttons" + look);
            EXPECT_EQ (outputs.outputButton.caption, "output: 3");
            EXPECT_GT (near (image, inEditor (rig, outputs.outputButton), palette.line), 100) << "its outline";
            EXPECT_GT (near (image, inEditor (rig, outputs.spreadButton), palette.line), 100) << "its outline";
        }
    }
}

// Each tile shows its mode's picture: its lines inked in the text colour, nothing else near them,
// and its name beside it with a bare gap between; the hint line gives what the take becomes.
TEST (TembrixRecordPictures, EachTakeTileShowsItsModesPictureBesideItsName)
{
    // In the order of takeTiles, as both are read with the same index below.
    const char* descriptions[] = { "as it was recorded, on the next free key",
                                   "across the free keys, in tune: higher keys play it higher",
                                   "across the free keys, in tune, keeping its length (for singing)",
                                   "across the free keys, like an old sampler",
                                   "cut at its hits, one part a key from the next free key" };
    for (const bool dark : { true, false })
    {
        Rig rig;
        auto& panel = rig.panel();
        auto& p = *rig.processor;
        panel.setDarkMode (dark);
        const auto& palette = panel.look.palette;
        auto& record = dynamic_cast<RecordRoom&> (panel.room ("record"));
        panel.showRecordView (true);
        p.preview().setLastTake ("/recordings/Take.wav", 4.0);
        panel.timerCallback();
        const auto image = edtest::savePicture (panel, juce::String ("record-take-tiles") + (dark ? "-dark" : "-light"));
        ASSERT_EQ (record.takeTiles.size(), 5);
        for (int i = 0; i < 5; ++i)
        {
            auto& tile = *record.takeTiles[i];
            const auto what = tile.caption + (dark ? " dark" : " light");
            ASSERT_TRUE (tile.isShowing() || tile.isVisible()) << what;
            EXPECT_EQ (uikit::hintOf (tile).text, descriptions[i]) << what;
            EXPECT_FLOAT_EQ (tile.fontHeight, 15.0f) << what;

            // Core is a stroke one pixel wide, halo one of seven, about 3.5 pixels to either side
            // of the line. Pixels on the core must be ink and those outside the halo must be
            // background; what lies between is not judged, which leaves room for smoothed edges.
            const auto core = pictureMask (panel, tile, 1.0f), halo = pictureMask (panel, tile, 7.0f);
            // Grown by 3 pixels on each side, so that ink just outside the picture's area is found
            // as well.
            const auto icon = panel.getLocalArea (&tile, tile.iconArea().getSmallestIntegerContainer()).expanded (3);
            int lines = 0, inked = 0, stray = 0;
            for (int y = icon.getY(); y < icon.getBottom(); ++y)
                for (int x = icon.getX(); x < icon.getRight(); ++x)
                {
                    const auto px = image.getPixelAt (x, y);
                    if (core.getPixelAt (x, y).getAlpha() > 200)
                    {
                        ++lines;
                        inked += qtest::colourDistance (px, palette.text) < 120 ? 1 : 0;
                    }
                    else if (halo.getPixelAt (x, y).getAlpha() == 0)
                        stray += qtest::colourDistance (px, palette.back) > 16 ? 1 : 0;
                }
            // Guards the ratio that follows: with no core pixels found there would be nothing to
            // judge the picture by.
            ASSERT_GT (lines, 20) << what;
            // More than four fifths must be inked: of 100 core pixels, at least 81. The rest
            // allows for small differences in smoothing.
            EXPECT_GT (inked, lines * 8 / 10) << what << ": the picture's lines";
            EXPECT_EQ (stray, 0) << what << ": ink off the picture's lines";

            const auto words = panel.getLocalArea (&tile, tile.captionArea().getSmallestIntegerContainer());
            EXPECT_GT (qtest::countNear (image, words.reduced (0, 16), palette.text, 60), 30) << what << ": its name";
            // Runs between the grown picture area and the caption, one pixel clear of both, with
            // 16 pixels trimmed at top and bottom as for the name.
            const auto gap = juce::Rectangle<int>::leftTopRightBottom (icon.getRight() + 1, words.getY() + 16, words.getX() - 1,
                                                                       words.getBottom() - 16);
            // An empty gap would hold 0 of 0 background pixels and pass the next check without
            // proving anything.
            ASSERT_FALSE (gap.isEmpty()) << what;
            EXPECT_EQ (qtest::countNear (image, gap, palette.back, 16), gap.getWidth() * gap.getHeight()) << what << ": between picture and name";
            EXPECT_GT (words.getX(), panel.getLocalArea (&tile, tile.getLocalBounds()).getX() + 2) << what << ": inside the tile";
            // Measures the caption in capitals at the 15 pixel height checked above, so a longer
            // caption or larger font that would reach the tile's right edge fails here.
            EXPECT_LT (words.getX() + (int) uikit::textWidth (uikit::sansFont (15.0f, 0.04f), tile.caption.toUpperCase()),
                       panel.getLocalArea (&tile, tile.getLocalBounds()).getRight() - 3)
                << what << ": inside the tile";
        }
        p.preview().forgetLastTake();
    }
}
} // namespace qv::sampler
