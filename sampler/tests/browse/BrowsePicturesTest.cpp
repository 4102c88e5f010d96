// Pictures of the window's browse area in the dark and the light look: the home list, a pack
// unfolded with a sound being heard, search results, and the sample browser in a folder with a
// picked sound, its information, a starred sound and an instrument; the icon row's home and store
// buttons lit and unlit, off screen and in a window. Written under
// test-output/tembrix; each is checked for the marks that must be on it.

#include "sampler/tests/BrowseTestSupport.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "sampler/editor/browse/HomeSearch.h"
#include "sampler/editor/drops/DropArea.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/packs/InstalledPacks.h"
#include "testing/OnScreen.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
namespace
{
using browsetest::roomOf;
using edtest::Rig;


void writeSound (const juce::File& f, double seconds)
{
    f.getParentDirectory().createDirectory();
    testfiles::write (f, testfiles::sine (220.0, 44100.0, seconds, 2, 0.5f), 44100.0);
}

int near (const juce::Image& image, juce::Rectangle<int> area, juce::Colour c) { return qtest::countNear (image, area, c, 30); }
} // namespace

TEST (TembrixBrowsePictures, HomeAPackSearchResultsAndAFolderInBothLooks)
{
    homesearch::clearCache();
    const auto pack = packsFolder().getChildFile ("Dusty Drums");
    pack.createDirectory();
    pack.getChildFile ("pack.json").replaceWithText ("{\"id\":\"dusty\",\"version\":1}");
    for (const auto* name : { "Kick Deep.wav", "Kick Short.wav", "Snare Crack.wav", "Hats/Hat Closed.wav", "Hats/Hat Open.wav" })
        writeSound (pack.getChildFile (name), 0.4);
    pack.getChildFile ("Tape Kit").createDirectory();
    pack.getChildFile ("Tape Kit/kit.tbkit").replaceWithText ("<KIT/>");
    pack.getChildFile ("Upright.sfz").replaceWithText ("<region> sample=Kick Deep.wav");
    kits::setSettingLines ("recentSounds", { pack.getChildFile ("Kick Deep.wav").getFullPathName(), "/gone/drive/Old Snare.wav" });

    for (const bool dark : { true, false })
    {
        Rig rig;
        auto& panel = rig.panel();
        panel.setDarkMode (dark);
        auto& room = roomOf (rig);
        auto& home = room.home;
        const auto& palette = panel.look.palette;
        const auto roomArea = room.getBounds();
        const auto look = juce::String (dark ? "-dark" : "-light");

        room.showHome (true);
        auto image = edtest::savePicture (*rig.editor, "browse-home" + look);
        EXPECT_GT (near (image, roomArea, palette.text), 200) << "the rows' names";

        home.clickRow ((int) (std::find_if (home.rows.begin(), home.rows.end(), [] (const HomeList::Row& r) { return r.name == "Dusty Drums"; })
                              - home.rows.begin()));
        home.heardPath = pack.getChildFile ("Kick Short.wav").getFullPathName();
        home.repaint();
        image = edtest::savePicture (*rig.editor, "browse-pack" + look);
        EXPECT_GT (near (image, roomArea, palette.accent), 300) << "the heard sound's row";

        room.soundSearch.setText ("kick", false);
        room.soundSearch.onTextChange();
        ASSERT_TRUE (qtest::pumpUntil ([&] { return ! home.searching && home.searchesStarted > 0; }, 20000));
        image = edtest::savePicture (*rig.editor, "browse-search" + look);
        EXPECT_GE (home.rows.size(), 3u) << "a group header and the two kicks";

        auto& b = room.browser;
        room.setBrowseOpen (true);
        b.openFolder (pack.getFullPathName());
        ASSERT_TRUE (qtest::pumpUntil ([&] {
            b.poll();
            return b.shownListing == b.requestedListing;
        }, 20000));
        b.toggleStar (pack.getChildFile ("Snare Crack.wav").getFullPathName());
        const bool was = kits::autoHear();
        kits::autoHear() = false;
        b.pickSound (3); // Kick Short: after the two folders and Kick Deep
        kits::autoHear() = was;
        ASSERT_TRUE (qtest::pumpUntil ([&] {
            b.poll();
            return b.info.valid;
        }, 20000));
        image = edtest::savePicture (*rig.editor, "browse-folder" + look);
        edtest::savePicture (b, "browse-folder-close" + look, 3.0f);
        EXPECT_GT (near (image, roomArea, palette.accent), 500) << "the picked row, the star and the tab's mark";
        room.setBrowseOpen (false);
    }
}
} // namespace qv::sampler

namespace qv::sampler
{
// The column as it opens on a kit: the drop area on top with its pup, the icon row with the cog,
// the kit's name and its sounds; then lit, as while a file drag hovers it; then with the cover of
// the pack the kit's sound comes from.
TEST (TembrixBrowsePictures, TheColumnWithItsDropAreaInBothLooks)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        auto& panel = rig.panel();
        panel.setDarkMode (dark);
        auto& room = roomOf (rig);
        room.showHome (false);
        const auto& palette = panel.look.palette;
        const auto look = juce::String (dark ? "-dark" : "-light");
        const juce::Rectangle<int> dropArea (14, 129, 238, 156), cog (228, 297, 24, 24), list (14, 356, 238, 406);
        ASSERT_EQ (room.drops.dropArea.shows(), DropArea::Shows::pup);

        auto image = edtest::savePicture (*rig.editor, "browse-column" + look);
        EXPECT_GT (near (image, dropArea.withHeight (4), palette.line), 60) << "the dashed outline's top";
        EXPECT_GT (near (image, dropArea, palette.text), 150) << "\"DROP SOUNDS HERE\"";
        EXPECT_GT (near (image, cog, palette.dim), 60) << "the cog";
        EXPECT_GT (near (image, list, palette.dim) + near (image, list, palette.text), 100) << "the kit's sounds";

        room.drops.dropArea.lit = true;
        room.drops.dropArea.repaint();
        image = edtest::savePicture (*rig.editor, "browse-column-lit" + look);
        EXPECT_GT (near (image, dropArea.withHeight (4), palette.accent), 60) << "the outline in the accent";
        room.drops.dropArea.lit = false;

        // A kit of a pack's sounds shows the pack's cover, named under it, until home opens.
        const auto pack = packsFolder().getChildFile ("Red Room");
        writeSound (pack.getChildFile ("Red Kick.wav"), 0.3);
        juce::Image red (juce::Image::RGB, 96, 96, true);
        juce::Graphics (red).fillAll (juce::Colour (0xFFD02020));
        {
            juce::FileOutputStream out (pack.getChildFile ("cover.jpg"));
            ASSERT_TRUE (out.openedOk() && juce::JPEGImageFormat().writeImageToStream (red, out));
        }
        ASSERT_TRUE (pack.getChildFile ("credit.txt").replaceWithText ("  photo by Ana \n"));
        {
            // Dragged onto key 40 and let go there, as from the file manager.
            auto& strip = *rig.panel().keyStrip();
            strip.scrollToNote (40);
            const auto at = rig.panel().getLocalPoint (&strip, strip.keyBounds (40).getCentre().roundToInt());
            const juce::StringArray dropped { pack.getChildFile ("Red Kick.wav").getFullPathName() };
            rig.panel().fileDragMove (dropped, at.x, at.y);
            ASSERT_EQ (strip.dropKey, 40);
            rig.panel().filesDropped (dropped, at.x, at.y);
        }
        ASSERT_EQ (room.drops.dropArea.shows(), DropArea::Shows::cover);
        EXPECT_EQ (room.drops.dropArea.getProperties()["hintName"].toString(), "Red Room");
        EXPECT_EQ (room.drops.dropArea.getProperties()["hint"].toString(), "photo by Ana. drop sounds here, or click to pick files");
        image = edtest::savePicture (*rig.editor, "browse-column-cover" + look);
        EXPECT_GT (near (image, dropArea, juce::Colour (0xFFD02020)), 5000) << "the cover";
        room.showHome (true);
        EXPECT_EQ (room.drops.dropArea.shows(), DropArea::Shows::pup) << "home open: the pup";
        room.showHome (false);
        EXPECT_EQ (room.drops.dropArea.shows(), DropArea::Shows::cover);
        rig.processor->kitState().startFresh (false);
        room.kitChanged();
        EXPECT_EQ (room.drops.dropArea.shows(), DropArea::Shows::pup) << "no sound of a pack: no cover";
        EXPECT_EQ (room.drops.dropArea.getProperties()["hintName"].toString(), "drop samples here");
        pack.deleteRecursively();
    }
}
} // namespace qv::sampler

namespace qv::sampler
{
// The icon row's buttons as they light: HOME, lit while the home list shows, is its house alone
// in the accent, unboxed; STORE, a word with no icon, lit while the store shows, is its word from
// the button's left edge with a line of one pixel under it in the on colour, unboxed. Unlit,
// each is dim and unboxed, the word with no line.
namespace
{
void theLitButtons (Rig& rig, bool dark, const juce::String& where)
{
    browsetest::StandInStoreMaker standIn;
    auto& panel = rig.panel();
    panel.setDarkMode (dark);
    auto& room = roomOf (rig);
    const auto& p = panel.look.palette;
    const auto inkIn = [&p] (const juce::Image& image, juce::Rectangle<int> r) {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += qtest::colourDistance (image.getPixelAt (x, y), p.back) > 16 ? 1 : 0;
        return n;
    };
    const auto inkedColumns = [&] (const juce::Image& image, juce::Rectangle<int> r) {
        int from = -1, to = -1;
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (inkIn (image, { x, r.getY(), 1, r.getHeight() }) > 0)
            {
                from = from < 0 ? x : from;
                to = x + 1;
            }
        return juce::Range<int> (from, to);
    };
    for (const bool storeShown : { false, true })
    {
        room.showStore (storeShown);
        if (! storeShown)
            room.showHome (true);
        panel.timerCallback();
        const auto name = juce::String ("browse-buttons-") + (storeShown ? "store" : "home") + (dark ? "-dark" : "-light") + where;
        const auto image = edtest::picture (rig, name);
        ASSERT_EQ (room.homeButton.on, ! storeShown) << name;
        ASSERT_EQ (room.storeButton.on, storeShown) << name;
        for (auto* b : { &room.homeButton, &room.storeButton })
        {
            ASSERT_TRUE (b->isVisible()) << name;
            const bool word = b->icon < 0;
            const auto what = name + ": " + (word ? "store" : "home") + (b->on ? " lit" : " unlit");
            const auto r = panel.getLocalArea (b->getParentComponent(), b->getBounds());
            // No box: nothing along its top or bottom or at its right end (a word starts at the left).
            EXPECT_EQ (inkIn (image, r.withHeight (3)), 0) << what << ": along its top";
            EXPECT_EQ (inkIn (image, r.withTrimmedTop (r.getHeight() - 2)), 0) << what << ": along its bottom";
            EXPECT_EQ (inkIn (image, r.withTrimmedLeft (r.getWidth() - 3)), 0) << what << ": at its right end";
            if (! word)
                EXPECT_EQ (inkIn (image, r.withWidth (3)), 0) << what << ": at its left end";
            // The icon in the accent while lit, the word in the on colour (the light accent is too
            // pale for text), else either dim.
            const auto content = r.withTrimmedTop (3).withHeight (r.getHeight() - 7);
            const auto meant = ! b->on ? p.dim : word ? panel.onColour() : p.accent;
            const auto ink = qtest::inkColour (image, content, p.back);
            const auto line = qtest::onInkLine (ink, p.back, meant);
            EXPECT_LT (line.distance, 14.0f) << what << ": " << ink.toDisplayString (false) << ", meant " << meant.toDisplayString (false);
            EXPECT_GT (line.coverage, 0.6f) << what << ": " << ink.toDisplayString (false);
            const auto drawn = inkedColumns (image, content);
            if (! word)
            {
                EXPECT_NEAR ((float) (drawn.getStart() + drawn.getEnd()) / 2.0f, (float) r.getCentreX(), 1.5f) << what << ": the house centred";
                continue;
            }
            EXPECT_GE (drawn.getStart(), r.getX()) << what;
            EXPECT_LE (drawn.getStart(), r.getX() + 2) << what << ": the word from the left edge";
            const float text = uikit::textWidth (uikit::monoFont (8.5f, 0.1f), b->label.toUpperCase());
            const juce::Rectangle<int> under (r.getX(), r.getBottom() - 3, (int) text, 1);
            if (b->on)
            {
                EXPECT_GE (qtest::countNear (image, under, panel.onColour(), 40), under.getWidth() - 1) << what << ": its underline";
                EXPECT_EQ (inkIn (image, under.translated (under.getWidth() + 1, 0).withWidth (r.getRight() - under.getRight() - 1)), 0)
                    << what << ": the underline as long as the word";
            }
            else
                EXPECT_EQ (inkIn (image, under), 0) << what << ": no underline";
        }
    }
    room.showStore (false);
}
} // namespace

TEST (TembrixBrowsePictures, TheLitHomeAndStoreButtonsAreUnboxedInBothLooks)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        theLitButtons (rig, dark, {});
    }
}

TEST (TembrixBrowseOnScreen, TheLitHomeAndStoreButtonsInAWindow)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    for (const bool dark : { true, false })
        theLitButtons (*screen.rig, dark, "-window");
}
} // namespace qv::sampler
