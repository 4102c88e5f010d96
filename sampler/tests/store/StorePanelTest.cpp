// The store panel over the loopback store: its rows, the download from its pack page, closing it
// mid-download, and pictures of the list and a pack page (covers from the server) in the dark
// and the light look, written under test-output/store.

#include "sampler/tests/BrowseTestSupport.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/store/StorePanel.h"
#include "sampler/store/tests/StoreServer.h"
#include "testing/Pictures.h"
#include "uikit/Look.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
using namespace packs::test;

// The entries cover the ways a pack is grouped: with a category, with none (odd-bits), in the
// special section, and in a section the list doesn't show (hidden), which can still be found by
// searching. Their order matters, since the tests use places in it: 0 is Dusty Keys and 1 is Tight
// Drums.
const char* const catalogue = R"({"packs": [
    {"id": "dusty-keys", "name": "Dusty Keys", "by": "Quorvel", "size": "120 MB", "category": "Keys",
     "about": "worn upright and tape-stopped rhodes", "genres": ["lofi"], "bpm": 84, "key": "F minor"},
    {"id": "tight-drums", "name": "Tight Drums", "by": "Quorvel", "size": "80 MB", "category": "Drums", "version": 2},
    {"id": "space-fx", "name": "Space FX", "by": "Quorvel", "size": "40 MB", "category": "FX"},
    {"id": "odd-bits", "name": "Odd Bits", "by": "Quorvel", "size": "12 MB"},
    {"id": "guest-one", "name": "Guest One", "by": "Someone", "size": "60 MB", "section": "special"},
    {"id": "hidden", "name": "Hidden Pack", "by": "Nobody", "size": "1 MB", "section": "elsewhere"}
]})";

/** A cover: a diagonal blend between two colours, as a JPEG. */
juce::MemoryBlock coverJpeg (juce::Colour a, juce::Colour b)
{
    juce::Image image (juce::Image::RGB, 96, 96, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (a, 0, 0, b, 96, 96, false));
    g.fillAll();
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    // JPEG is lossy and the cover is a blend, so the picture tests count pixels near a colour and
    // don't ask for exact ones.
    jpeg.setQuality (0.9f);
    jpeg.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** How many rows of pixels the words in the region fill: rows whose strongest ink reaches 60 %
    of the strongest anywhere in it. */
int capitalRows (const juce::Image& image, juce::Rectangle<int> region, juce::Colour back)
{
    // Keeps, for each row of pixels, the greatest distance from the background found in it, so a
    // row counts by its darkest or brightest stroke and not by how many pixels it fills.
    std::vector<int> strongest;
    for (int y = region.getY(); y < region.getBottom(); ++y)
    {
        int most = 0;
        for (int x = region.getX(); x < region.getRight(); ++x)
            most = juce::jmax (most, qtest::colourDistance (image.getPixelAt (x, y), back));
        strongest.push_back (most);
    }
    const int top = strongest.empty() ? 0 : *std::max_element (strongest.begin(), strongest.end());
    // The 60 % is kept in whole numbers: with a top of 200, rows from 120 up count. The test for
    // top > 0 makes a blank region give 0; without it, 0 >= 0 would count every row.
    return (int) std::count_if (strongest.begin(), strongest.end(), [top] (int v) { return top > 0 && v * 10 >= top * 6; });
}

// One colour for each catalogue entry, in the catalogue's order. SetUp serves them in that order
// and the picture test expects coverColours[i] on catalogue[i], so a new pack needs its place in
// both lists.
const juce::Colour coverColours[] = { juce::Colour (0xffd04a2a), juce::Colour (0xff2a8ad0), juce::Colour (0xff3cb46e),
                                      juce::Colour (0xff9a4ad0), juce::Colour (0xffd0b02a), juce::Colour (0xff2ad0c4) };

/** The panel at the browse area's size inside a look of the sampler's palette. */
struct Frame : juce::Component
{
    // Declared before the panel, so it is destroyed after it and the panel can use it for its
    // whole life.
    uikit::Look look;
    StorePanel panel;
    int statusCalls = 0, packsChanged = 0;
    juce::String status;

    // Takes the services a test wants to stand in for; with none given, the panel gets only the
    // status callback that withStatus puts in.
    Frame (bool dark, StorePanel::Services services = {}) : panel (withStatus (std::move (services)))
    {
        look.setPalette (kitui::makePlainPalette (dark));
        setLookAndFeel (&look);
        addAndMakeVisible (panel);
        setSize (238, 637);
        panel.setBounds (getLocalBounds());
        panel.onPacksChanged = [this] { ++packsChanged; };
    }
    // Members are destroyed before the Component base, so the look is detached here, while it
    // still exists.
    ~Frame() override { setLookAndFeel (nullptr); }

    // Fills with the palette's background, the colour capitalRows is later given to measure the
    // ink against.
    void paint (juce::Graphics& g) override { g.fillAll (look.palette.back); }

    // Replaces any setStatus the caller passed with one that records the last text and counts the
    // calls; the other services go through untouched.
    StorePanel::Services withStatus (StorePanel::Services s)
    {
        s.setStatus = [this] (const juce::String& text)
        {
            status = text;
            ++statusCalls;
        };
        return s;
    }

    // Gives the first row with exactly this text, whatever its kind, or -1. The index counts
    // headings and messages too, so it can be handed straight to the list box.
    int rowOf (const juce::String& text) const
    {
        const auto& rows = panel.listRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].text == text)
                return (int) i;
        return -1;
    }

    // Writes each row as its kind and text, so one string checks content and order together. In
    // the expected strings 0 is a heading, 1 a pack, 2 a message and 3 a sound.
    juce::String rowTexts() const
    {
        juce::StringArray texts;
        for (const auto& r : panel.listRows())
            texts.add (juce::String (r.kind) + ":" + r.text);
        return texts.joinIntoString ("|");
    }
};
} // namespace

class StorePanelTest : public ServedStore
{
protected:
    void SetUp() override
    {
        ServedStore::SetUp();
        server.set ("catalogue", answer (200, catalogue));
        int i = 0;
        // The hidden pack gets a cover as well, because ready waits for six of them. The second
        // colour is a darker shade of the first, so the pure colour lies towards the top left
        // corner.
        for (const auto* id : { "dusty-keys", "tight-drums", "space-fx", "odd-bits", "guest-one", "hidden" })
        {
            server.set (juce::String (id) + ".jpg", hexAnswer (coverJpeg (coverColours[i], coverColours[i].darker (0.8f))));
            ++i;
        }
    }

    /** Fetches the catalogue and waits for it and for every cover. */
    void ready (Frame& f)
    {
        f.panel.fetchCatalogue (false);
        // A cover may have its entry before it has its picture, so both the number of entries and
        // each image are checked. The catalogue and the listing of installed packs must be in too,
        // as rows and badges draw on both.
        const bool done = qtest::pumpUntil ([&f]
                                            {
                                                if (f.panel.store.status != "ready" || f.panel.covers.size() < 6)
                                                    return false;
                                                for (const auto& c : f.panel.covers)
                                                    if (! c.second.isValid())
                                                        return false;
                                                return f.panel.store.hasListing();
                                            },
                                            60000);
        // Gathered only for the failure message: which covers are missing, and whether their file
        // had reached the cache. A failed ASSERT leaves this method alone, so the calling test
        // carries on with its own checks.
        juce::StringArray missing;
        for (const auto& c : f.panel.covers)
            if (! c.second.isValid())
                missing.add (c.first + (packs::coverCacheFile (f.panel.store.catalogue[0]).getParentDirectory()
                                                .getChildFile (c.first + "-1.jpg").existsAsFile() ? " (cached)" : ""));
        ASSERT_TRUE (done) << "rows: " << f.rowTexts() << "\nno cover: " << missing.joinIntoString (", ")
                           << "\nlisted: " << (int) f.panel.store.hasListing() << "\nrequests:\n"
                           << server.requests().joinIntoString ("\n").substring (0, 2000);
    }

    // Lays out an installed pack with two kits and three sounds. The files hold a single letter,
    // since these tests go by names and places and don't open the sounds. The id ties the folder
    // to a catalogue entry, and an empty one leaves it unconnected to any.
    void installFixture (const juce::String& folder, const juce::String& id, int version)
    {
        // Here packs is the fixture's folder. Before "::", as in packs::coverCacheFile, the same
        // word means the namespace, because C++ looks only for namespaces and types there.
        const auto root = packs.getChildFile (folder);
        for (const auto* name : { "kit.tbkit", "Keys/kit.tbkit", "samples/808 Kick.wav", "samples/Snare 10.wav", "samples/Snare 2.wav" })
        {
            root.getChildFile (name).getParentDirectory().createDirectory();
            root.getChildFile (name).replaceWithText ("x");
        }
        root.getChildFile ("pack.json").replaceWithText ("{\"id\": \"" + id + "\", \"version\": " + juce::String (version) + "}");
    }
};

TEST_F (StorePanelTest, BrowseAndSearchRowsComeFromTheCatalogueAndTheListing)
{
    // Version 1 is installed while the catalogue offers 2, which is what gives this pack its
    // "update" badge below. It is put in place before the panel is made.
    installFixture ("Tight Drums", "tight-drums", 1);
    Frame f (true);
    // Before anything is fetched the list is a single message.
    EXPECT_EQ (f.rowTexts(), "2:looking for packs...");
    ready (f);
    // The headings don't follow the catalogue, where Keys comes before Drums. A pack without a
    // category goes under "more", and Hidden Pack has no row.
    EXPECT_EQ (f.rowTexts(), "0:Drums|1:Tight Drums|0:Keys|1:Dusty Keys|0:FX|1:Space FX|0:more|1:Odd Bits|"
                             "0:special packs|1:Guest One|0:community|2:coming soon: share packs of your own");
    EXPECT_EQ (f.panel.badgeFor (f.panel.store.catalogue[1]), "update");
    EXPECT_EQ (f.panel.badgeFor (f.panel.store.catalogue[0]), "");

    // Only the start of the rows is compared. Blanks count as no query, a part of a word is
    // enough, words match in any order and across fields ("84 bpm minor" takes in tempo and key),
    // and quotes have no special meaning, so the quoted name finds nothing. Snare 2 stands before
    // Snare 10 because numbers are compared as numbers.
    const struct
    {
        const char* query;
        const char* rows;
    } searches[] = {
        { "   ", "0:Drums" },
        { "dru", "0:packs|1:Tight Drums" },
        { "84 bpm minor", "0:packs|1:Dusty Keys" },
        { "nobody", "0:packs|1:Hidden Pack" },
        { "kick 808", "0:sounds in your packs|3:808 Kick" },
        { "snare", "0:sounds in your packs|3:Snare 2|3:Snare 10" },
        { "\"tight drums\"", "2:nothing matches that" },
        { "zzz", "2:nothing matches that" },
    };
    for (const auto& s : searches)
    {
        f.panel.searchBox.setText (s.query, true);
        ASSERT_TRUE (qtest::settle (10000)); // the editor tells its change asynchronously
        EXPECT_TRUE (f.rowTexts().startsWith (s.rows)) << s.query << ": " << f.rowTexts();
    }

    // A drag of packs and sounds carries the sounds' paths alone.
    f.panel.searchBox.setText ("s", true);
    ASSERT_TRUE (qtest::settle (10000));
    juce::SparseSet<int> every;
    every.addRange ({ 0, (int) f.panel.listRows().size() });
    // The description is "file:" followed by one path a line. The range takes in every row,
    // headings and packs included, yet only the fixture's three wav files come out.
    const auto dragged = juce::StringArray::fromLines (f.panel.getDragSourceDescription (every).toString().fromFirstOccurrenceOf ("file:", false, false));
    EXPECT_EQ (dragged.size(), 3) << dragged.joinIntoString (",");
    for (const auto& path : dragged)
        EXPECT_TRUE (path.endsWith (".wav")) << path;

    // The arrow keys step over everything but sounds.
    f.panel.searchBox.setText ("snare", true);
    ASSERT_TRUE (qtest::settle (10000));
    juce::StringArray heard;
    // Each stop on a sound reports its file here, so the list shows which rows the keys landed on.
    f.panel.onHear = [&heard] (const juce::File& file, bool) { heard.add (file.getFileName()); };
    const juce::KeyPress down (juce::KeyPress::downKey), up (juce::KeyPress::upKey);
    // The rows are a heading, Snare 2 and Snare 10. The first press lands on Snare 2, past the
    // heading; the last one has nowhere to go, so it is taken but plays nothing again, leaving
    // three names from four presses.
    EXPECT_TRUE (f.panel.keyPressed (down));
    EXPECT_TRUE (f.panel.keyPressed (down));
    EXPECT_TRUE (f.panel.keyPressed (up));
    EXPECT_TRUE (f.panel.keyPressed (up)); // the heading above the first sound is no stop
    EXPECT_EQ (heard.joinIntoString ("|"), "Snare 2.wav|Snare 10.wav|Snare 2.wav");
}

TEST_F (StorePanelTest, TheDownloadButtonInstallsThePackAndThePageSaysWhereItIs)
{
    // The archive has one top folder with a kit directly in it, a second kit in b, and one sound.
    server.set ("download", zipAnswer ({ { "Dusty Keys/kit.tbkit", "<kit/>" }, { "Dusty Keys/b/kit.tbkit", "<kit/>" },
                                         { "Dusty Keys/samples/Rhodes C3.wav", {}, {}, 200000, true } }));
    Frame f (true);
    ready (f);
    // The number is a place in the catalogue, not a row of the list.
    f.panel.openPack (0);
    EXPECT_EQ (f.panel.downloadButton.caption, "download");
    EXPECT_TRUE (f.panel.downloadButton.enabled);
    EXPECT_FALSE (f.panel.soundsList.isVisible());
    ASSERT_NE (f.panel.downloadButton.onClick, nullptr);
    // Called directly, as a click would. The button must be disabled as soon as this returns, so
    // that a second click can't start the same download again, and its caption turns into the
    // progress.
    f.panel.downloadButton.onClick();
    EXPECT_FALSE (f.panel.downloadButton.enabled);
    EXPECT_TRUE (f.panel.downloadButton.caption.endsWith ("%"));

    // The installation finishes later, so the test waits for the panel's own signal. By then the
    // note, the status line, the buttons and the lists must all show the new state, as they are
    // checked without further waiting.
    ASSERT_TRUE (qtest::pumpUntil ([&f] { return f.packsChanged > 0; }, 60000));
    EXPECT_EQ (f.panel.store.noteOf ("dusty-keys"), "downloaded: in HOME, under PACKS");
    EXPECT_EQ (f.status, "pack downloaded: it's in HOME, under PACKS");
    EXPECT_EQ (f.panel.downloadButton.caption, "installed");
    EXPECT_FALSE (f.panel.downloadButton.enabled);
    EXPECT_TRUE (f.panel.soundsList.isVisible());
    EXPECT_TRUE (f.panel.loadButton.isVisible());
    const auto folder = packs.getChildFile ("Dusty Keys");
    // A kit is given as the folder that holds its kit.tbkit, not as that file, and the pack's own
    // folder comes first.
    EXPECT_EQ (f.panel.packKits.joinIntoString ("|"), folder.getFullPathName() + "|" + folder.getChildFile ("b").getFullPathName());
    EXPECT_EQ (f.panel.packSounds.size(), 1);
    // Two kits and one sound share this list, with the kits in rows 0 and 1 and the sound in row
    // 2.
    EXPECT_EQ (f.panel.soundsList.getModel()->getNumRows(), 3);

    juce::File loaded;
    f.panel.onLoadKit = [&loaded] (const juce::File& kit) { loaded = kit; };
    // Nothing has been selected in the list, and the button loads the first kit.
    f.panel.loadButton.onClick();
    EXPECT_EQ (loaded, folder);

    // Dragging kits and sounds together drags the sounds alone; kits alone drag nothing.
    juce::SparseSet<int> all, kits;
    all.addRange ({ 0, 3 });
    // A range leaves out its end, so this is the two kits without the sound. JUCE's list box
    // starts no drag when the description is void.
    kits.addRange ({ 0, 2 });
    EXPECT_EQ (f.panel.soundsModel.getDragSourceDescription (all).toString(), "file:" + f.panel.packSounds[0]);
    EXPECT_TRUE (f.panel.soundsModel.getDragSourceDescription (kits).isVoid());
    qtest::savePicture (f, "store", "store-page-downloaded-dark");
}

TEST_F (StorePanelTest, ClosingTheWindowMidDownloadLeavesThePacksFolderAsItWas)
{
    // A pack already there, to show that giving up a download leaves its neighbours alone.
    installFixture ("Mine", "", 0);
    server.set ("download", zipAnswer ({ { "Top/a.wav", {}, {}, 2 << 20, true } }, "halfstall"));
    auto f = std::make_unique<Frame> (true);
    ready (*f);
    f->panel.openPack (0);
    f->panel.downloadButton.onClick();
    // Waits until the hidden download file holds some bytes. Closing before that could pass
    // without there being anything on disk to clear away.
    ASSERT_TRUE (qtest::pumpUntil ([this]
                                   {
                                       for (const auto& name : topNames())
                                           if (name.startsWith (".download-") && packs.getChildFile (name).getSize() > 0)
                                               return true;
                                       return false;
                                   },
                                   60000));
    // The counter lives in the frame, so it is copied before the frame is destroyed.
    const auto changed = f->packsChanged;
    f.reset();
    EXPECT_TRUE (qtest::settle (10000));
    EXPECT_EQ (changed, 0);
    // The partial file is gone and no folder named Top was left; beside the earlier pack there is
    // only the .store folder.
    EXPECT_EQ (topNames().joinIntoString ("|"), ".store|Mine");
}

TEST_F (StorePanelTest, AListenEndsAfterNineSilentTicksAndSpaceStopsWhatPlays)
{
    server.set ("dusty-keys.mp3", bytesAnswer (200, 5000));
    // These two are captured by reference in the services, so they are declared before the frame
    // and outlive it.
    juce::StringArray played;
    bool playing = false;
    StorePanel::Services services;
    services.play = [&] (const juce::File& f) { played.add (f.getFileName()); playing = true; };
    services.stop = [&] { playing = false; };
    services.isPlaying = [&] { return playing; };
    // The player claims to be playing but makes no sound, so it must be the silence that ends the
    // listen, not a stop reported by isPlaying.
    services.sounding = [] { return false; };
    Frame f (true, services);
    ready (f);
    f.panel.openPack (0);
    f.panel.previewButton.onClick();
    // The listen isn't in the cache yet, so the first click only starts fetching it; the playing
    // begins later, once the file has arrived.
    EXPECT_EQ (f.panel.store.noteOf ("dusty-keys"), "getting a listen...");
    ASSERT_TRUE (qtest::pumpUntil ([&] { return f.panel.listening; }, 60000));
    EXPECT_EQ (played.joinIntoString ("|"), "dusty-keys-1.mp3");
    EXPECT_EQ (f.panel.previewButton.caption, "stop");
    // Never sounding: the listen ends by itself after about a second.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! f.panel.listening; }, 60000));
    EXPECT_EQ (f.panel.previewButton.caption, "preview");

    // Cached now: with nothing playing space plays it at once, and space again stops it.
    playing = false;
    EXPECT_TRUE (f.panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (f.panel.listening);
    EXPECT_EQ (played.size(), 2);
    EXPECT_TRUE (f.panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (playing);
    EXPECT_FALSE (f.panel.listening);
    // Two listens and one request: the second was played from the file kept by the first.
    EXPECT_EQ (server.requestsFor ("/packs/dusty-keys.mp3"), 1);
}

TEST_F (StorePanelTest, PicturesOfTheListAndAPackPageInBothLooks)
{
    // The same version as the catalogue's, so the pack's page says "installed" and offers no
    // update.
    installFixture ("Tight Drums", "tight-drums", 2);
    for (const bool dark : { true, false })
    {
        Frame f (dark);
        ready (f);
        const auto look = juce::String (dark ? "dark" : "light");
        const auto list = qtest::savePicture (f, "store", "store-list-" + look);
        // The picture has the frame's own size, so component coordinates can be used as pixel
        // positions in the checks below.
        ASSERT_EQ (list.getWidth(), 238);
        ASSERT_EQ (list.getHeight(), 637);

        // The smallest words read: the capitals of "coming soon" stand on five whole rows of
        // pixels at scale 1 (a row whole when its strongest ink is at least 60 % of the line's).
        const int soon = f.rowOf ("coming soon: share packs of your own");
        ASSERT_GE (soon, 0);
        // The list gives the row's place relative to itself; adding the list's own position turns
        // it into the frame's coordinates, which are also the picture's.
        const auto soonRow = f.panel.packList.getRowPosition (soon, true) + f.panel.packList.getPosition();
        EXPECT_GE (capitalRows (list, soonRow.withWidth (120), f.look.palette.back), 5) << look << ": the message's capitals";

        // Each pack row shows its own cover in its thumbnail.
        for (int i = 0; i < 5; ++i)
        {
            const auto name = f.panel.store.catalogue[i].name;
            const int row = f.rowOf (name);
            ASSERT_GE (row, 0) << name;
            // Takes the first 28 pixels of the row and drops 6 on each side, which leaves a strip
            // 16 wide within the thumbnail, clear of its edges and of the text.
            const auto area = f.panel.packList.getRowPosition (row, true).withWidth (28).reduced (6) + f.panel.packList.getPosition();
            EXPECT_GT (qtest::countNear (list, area, coverColours[i], 60), 20) << look << " " << name;
        }

        // Only Tight Drums is installed in this test, so this page offers the download and shows
        // neither sounds nor a load button.
        f.panel.openPack (0);
        qtest::savePicture (f, "store", "store-page-not-installed-" + look);
        EXPECT_EQ (f.panel.downloadButton.caption, "download");
        EXPECT_FALSE (f.panel.soundsList.isVisible());
        EXPECT_FALSE (f.panel.loadButton.isVisible());

        f.panel.openPack (1);
        const auto page = qtest::savePicture (f, "store", "store-page-" + look);
        EXPECT_GT (qtest::countNear (page, { 100, 20, 40, 40 }, coverColours[1], 60), 200) << look;
        EXPECT_TRUE (f.panel.soundsList.isVisible());
        EXPECT_EQ (f.panel.downloadButton.caption, "installed");
        // Both are filled in by packCover, which gives a cover and the catalogue's "by" text while
        // a page is open and returns false once it is closed.
        juce::Image cover;
        juce::String author;
        EXPECT_TRUE (f.panel.packCover (cover, author));
        EXPECT_TRUE (cover.isValid());
        EXPECT_EQ (author, "Quorvel");
        f.panel.closePack();
        EXPECT_FALSE (f.panel.packCover (cover, author));
    }
}
} // namespace qv::sampler

namespace qv::sampler
{
TEST_F (StorePanelTest, TheBrowseAreasStoreButtonShowsTheStoreFromTheSite)
{
    edtest::Rig rig;
    auto& room = browsetest::roomOf (rig);
    room.storeButton.onClick();
    ASSERT_TRUE (room.views.storeShown);
    // The panel is reached through the visible BrowseStore among the room's children, as its first
    // child. If another component were put in front of it there, the cast would give null and the
    // test would stop at the assertion.
    StorePanel* panel = nullptr;
    for (auto* c : room.getChildren())
        if (dynamic_cast<BrowseStore*> (c) != nullptr && c->isVisible() && c->getNumChildComponents() > 0)
            panel = dynamic_cast<StorePanel*> (c->getChildComponent (0));
    ASSERT_NE (panel, nullptr) << "the store panel stands behind the browse area's store view";
    // Unlike the tests above, this one doesn't call fetchCatalogue: opening the store view has to
    // start it.
    ASSERT_TRUE (qtest::pumpUntil ([panel] { return panel->store.status == "ready"; }, 60000)) << panel->store.status;
    bool listed = false;
    for (const auto& r : panel->listRows())
        listed = listed || r.text == "Tight Drums";
    EXPECT_TRUE (listed) << "the catalogue came from the site setting's store";
    // Waits for at least five covers, as many as there are packs with a row, and for each entry
    // present to have its picture.
    EXPECT_TRUE (qtest::pumpUntil ([panel] {
        if (panel->covers.size() < 5)
            return false;
        for (const auto& c : panel->covers)
            if (! c.second.isValid())
                return false;
        return true;
    }, 60000)) << "the covers came too";
    edtest::savePicture (*rig.editor, "store-in-browse");
}
} // namespace qv::sampler
