// The kit's own pages control by control: MAIN, SHAPE / ENV, FILTER and VOICING, KEYS / PLAYING and
// every MIX & FX tab put each control where the panel's layout table puts it (moved 14 down with
// the page), with WHOLE KIT and with THIS SOUND; no two controls of a page cover each other or
// leave the page, whichever list the left column shows; and each page's picture inks every
// control and painted word and leaves the table's gaps bare, in the dark and the light look, off
// screen and in a window, each of the panel's three looks drawing in its own colours.

#include "sampler/tests/BrowseTestSupport.h"
#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/MoveTestSupport.h"
#include "sampler/tests/PageTables.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "sampler/editor/kit/KitPage.h"
#include "uikit/Fonts.h"

#include <set>

namespace qv::sampler
{
namespace
{
using edtest::Rig;
using movetest::setPlain;
using pagetable::down;
using pagetable::footprint;
using pagetable::inkIn;
using pagetable::inPanel;
using pagetable::Place;
using pagetable::shift;
using pagetable::tableRing;

constexpr int pageBottom = pagetable::pageBottom;

juce::Rectangle<int> kitKnob (int cx, int cy, int r) { return down ({ cx - 60, cy - r - 22, 120, 2 * r + 56 }); }

KitPage& kitPage (Rig& rig) { return dynamic_cast<KitPage&> (rig.panel().room ("kit page")); }

/** One page of the kit's pages: the id shown and whether THIS SOUND is switched on. */
struct KitPageCase
{
    const char* id;
    bool own;
    juce::String name() const { return juce::String (id).toLowerCase() + (own ? "-this-sound" : ""); }
};

const KitPageCase kitPages[] = { { "MAIN", false }, { "MAIN", true },     { "ENV", false },   { "ENV", true },
                                 { "FILTER", false }, { "FILTER", true }, { "VOICING", false }, { "PLAYING", false },
                                 { "PLAYING", true }, { "EQ", false },     { "BANDS", false }, { "DRIVE", false },
                                 { "MOD", false },    { "ECHO", false },   { "ROOM", false },  { "CUTS", false } };

/** Every control the page shows, where the table puts it (with a sound picked, MOD's tremolo in hz). */
std::vector<Place> placesOf (Rig& rig, const KitPageCase& c) { return pagetable::kitPlaces (rig, c.id, c.own); }

bool ringOfKnob (const juce::Component* c)
{
    return dynamic_cast<const uikit::Knob*> (c) != nullptr || dynamic_cast<const ZoneKnob*> (c) != nullptr;
}

juce::String describe (juce::Component& c)
{
    if (auto* k = dynamic_cast<uikit::Knob*> (&c))
        return "knob " + k->paramId;
    if (auto* z = dynamic_cast<ZoneKnob*> (&c))
        return "own knob " + z->caption;
    if (auto* b = dynamic_cast<juce::Button*> (&c))
        return "\"" + b->getButtonText() + "\"";
    if (auto* b = dynamic_cast<uikit::Button*> (&c))
        return "\"" + b->caption + "\"";
    return c.getName().isNotEmpty() ? c.getName() : juce::String (typeid (c).name());
}

/** The page shown, with WHOLE KIT or THIS SOUND, laid out for what the tick sees. */
void show (Rig& rig, const KitPageCase& c)
{
    auto& panel = rig.panel();
    panel.showPage (PageId (c.id));
    kitPage (rig).own.whose.setter (c.own ? 1 : 0);
    panel.timerCallback();
    panel.resized();
}

/** The places the pictures show by colour: the effects' type lists, whose chosen row's mark (3 px
    in the on colour at the list's left edge) stands 10 px left of the tab row's first word and
    whose words start with it, and THIS SOUND's seven MAIN knobs, each dial centred on its row's
    place (the last one's arcs whole). */
void checkPlaces (Rig& rig, const KitPageCase& c, const juce::Image& image, const juce::String& name)
{
    auto& panel = rig.panel();
    const auto& p = panel.look.palette;
    const int first = pagetable::firstTabTextX (panel);
    for (const auto* id : { "drivetype", "chorustype", "echotype", "roomtype" })
    {
        auto* list = kitPage (rig).list (id);
        if (list == nullptr || ! list->isVisible())
            continue;
        const auto r = inPanel (panel, *list);
        EXPECT_EQ (r.getX(), first - 10) << name << ": " << id;
        const int chosen = list->selectedRow ? list->selectedRow() : 0;
        const int top = list->header.isEmpty() ? 0 : QuietList::captionHeight;
        const int rowTop = r.getY() + top + QuietList::rowHeight * chosen;
        const juce::Rectangle<int> mark (first - 10, rowTop + 6, 3, 9);
        EXPECT_GE (qtest::countNear (image, mark, panel.onColour(), 40), 18) << name << ": " << id << "'s mark at " << mark.toString();
        EXPECT_EQ (inkIn (image, { first - 14, rowTop, 4, QuietList::rowHeight }, p.back), 0) << name << ": " << id << ", left of its mark";
        const auto words = pagetable::inkedColumns (image, { first - 6, r.getY() + top, r.getRight() - first + 6, r.getHeight() - top }, p.back);
        EXPECT_NEAR ((float) words.getStart(), (float) first, 1.5f) << name << ": " << id << "'s words start with the tab row's";
    }
    if (juce::String (c.id) == "MAIN" && c.own)
    {
        int i = 0;
        for (const char* k : { "ocutoff", "oreso", "oattack", "odecay", "osustain", "orelease", "ztune" })
        {
            const int cx = 300 + 92 * i++;
            // The dial's face (its rim in the light look) across its middle rows, inside the arcs,
            // and the caption under it: both centred on the row's place, the last one's whole.
            const auto face = pagetable::inkedColumns (image, { cx - 21, 692 + shift - 3, 42, 7 }, p.back);
            EXPECT_NEAR ((float) (face.getStart() + face.getEnd()) / 2.0f, (float) cx, 1.0f) << name << ": " << k << "'s face at " << face.getStart() << ".." << face.getEnd();
            EXPECT_GE (face.getLength(), 34) << name << ": " << k << "'s face";
            const auto caption = pagetable::inkedColumns (image, { cx - 38, 692 + shift + 32, 76, 18 }, p.back);
            EXPECT_NEAR ((float) (caption.getStart() + caption.getEnd()) / 2.0f, (float) cx, 1.5f) << name << ": " << k << "'s caption at " << caption.getStart() << ".." << caption.getEnd();
        }
    }
}

/** The picture checks of one page in one look: ink in every control and word box, none in the
    gaps; a knob's face in the main look's; every pill, even one asking for the plain look, drawn by
    the pill look as its word; and the places shown by colour. */
void checkPicture (Rig& rig, const KitPageCase& c, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    const auto name = "kit-page-" + c.name() + (dark ? "-dark" : "-light") + where;
    ASSERT_TRUE (rig.settled()) << name << ": a sound is still loading";
    const auto image = edtest::savePicture (panel, name);
    ASSERT_TRUE (image.isValid()) << name;
    const auto table = pagetable::kitTable (rig, c.id, c.own);
    const auto& places = table.places;
    for (const auto& place : places)
        ASSERT_NE (place.control, nullptr) << name << ": " << place.what;
    pagetable::expectInkAndGaps (image, table, panel.look.palette.back, name);

    // The main look: the knobs' faces.
    const auto knobAt = std::find_if (places.begin(), places.end(), [] (const Place& p) { return ringOfKnob (p.control); });
    ASSERT_NE (knobAt, places.end()) << name;
    EXPECT_EQ (&knobAt->control->getLookAndFeel(), &panel.look) << name << ": " << knobAt->what;
    const auto face = tableRing (*knobAt).withSizeKeepingCentre (10, 10);
    EXPECT_GT (qtest::countNear (image, face, panel.look.palette.knobFace, 12), 40) << name << ": " << knobAt->what << "'s face";

    // The pill look, on the pages with pills (some lit by the caller).
    for (const auto& place : places)
        if (auto* pill = dynamic_cast<uikit::Pill*> (place.control))
            pagetable::expectWordPill (image, panel, *pill, name);

    checkPlaces (rig, c, image, name);
}

/** A kit with its first sound picked, the MOD page's tremolo in hz, and on the pages with pills
    one pill lit and, where there is a second, one lit asking for the plain look (which a pill
    never takes). */
void prepare (Rig& rig, bool dark)
{
    auto& p = *rig.processor;
    ASSERT_TRUE (p.editing().list().isValidIndex (p.editing().picked()));
    setPlain (p, "tremsync", 0.0f);
    for (const auto* lit : { "mono", "legato", "bands", "band1", "subsolid", "trempan" })
        setPlain (p, lit, 1.0f);
    auto& page = kitPage (rig);
    for (const auto* plain : { "legato", "band1", "trempan" })
        page.pill (plain)->getProperties().set ("plainLook", true);
    rig.panel().setDarkMode (dark); // applies the looks again
}
} // namespace

//==============================================================================
// The starter kit, its first sound picked: every control of each kit page at its row of the
// table, and none of another page's shown with them.
TEST (TembrixKitPageLayout, EveryControlStandsAtItsPlaceInTheTable)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = kitPage (rig);
    ASSERT_TRUE (rig.processor->editing().list().isValidIndex (rig.processor->editing().picked()));
    setPlain (*rig.processor, "tremsync", 0.0f);
    for (const auto& c : kitPages)
    {
        show (rig, c);
        ASSERT_EQ (page.own.on(), c.own) << c.name();
        const auto places = placesOf (rig, c);
        ASSERT_GE (places.size(), 3u) << c.name();
        std::set<juce::Component*> expected;
        for (const auto& place : places)
        {
            ASSERT_NE (place.control, nullptr) << c.name() << ": " << place.what;
            expected.insert (place.control);
            EXPECT_TRUE (place.control->isVisible()) << c.name() << ": " << place.what;
            EXPECT_EQ (inPanel (panel, *place.control).toString(), place.bounds.toString()) << c.name() << ": " << place.what;
        }
        for (auto* shown : page.getChildren())
            if (shown->isVisible())
            {
                EXPECT_EQ (expected.count (shown), 1u) << c.name() << ": also shown " << describe (*shown) << " "
                                                       << inPanel (panel, *shown).toString();
            }
    }

    // The tremolo in time takes the tremolo in hz's place once its "sync" is on.
    setPlain (*rig.processor, "tremsync", 1.0f);
    show (rig, { "MOD", false });
    EXPECT_FALSE (page.knob ("tremhz")->isVisible());
    ASSERT_TRUE (page.knob ("tremdiv")->isVisible());
    EXPECT_EQ (inPanel (panel, *page.knob ("tremdiv")), kitKnob (768, 644, 18));
}

// No two controls of a kit page cover each other, the page's painted words or the left column,
// and each stays inside the kit's page area (8 px past the column on each side), with the column showing the kit list, the home list or the
// store, with WHOLE KIT and THIS SOUND, with a sound picked and without.
TEST (TembrixKitPageLayout, NoTwoControlsOfAPageCoverEachOtherInAnyColumnState)
{
    const StoreMaker before = storeMaker();
    storeMaker() = [] (TembrixServices) { return std::make_unique<browsetest::StandInStore>(); };
    {
        Rig rig;
        auto& panel = rig.panel();
        auto& p = *rig.processor;
        auto& browse = dynamic_cast<BrowseRoom&> (panel.room ("browse"));
        const int picked = p.editing().picked();
        ASSERT_TRUE (p.editing().list().isValidIndex (picked));
        enum Column { kitList, homeList, store };
        for (const auto column : { kitList, homeList, store })
            for (const bool withSound : { true, false })
                for (const auto& c : kitPages)
                {
                    p.editing().pick (withSound ? picked : -1);
                    show (rig, c);
                    browse.showStore (column == store);
                    browse.showHome (column == homeList);
                    panel.resized();
                    const auto state = c.name() + (withSound ? " with a sound" : " without") + " / column " + juce::String ((int) column);

                    std::vector<juce::Component*> shown;
                    edtest::collectControls (panel.room ("kit page"), shown);
                    ASSERT_FALSE (shown.empty()) << state;
                    std::vector<juce::Component*> leftColumn;
                    edtest::collectControls (browse, leftColumn);
                    ASSERT_FALSE (leftColumn.empty()) << state;
                    const auto words = pagetable::kitWords (c.id);
                    for (size_t i = 0; i < shown.size(); ++i)
                    {
                        const auto mine = footprint (panel, *shown[i]);
                        for (const auto& f : mine)
                        {
                            EXPECT_TRUE (f.getX() >= layout::kitPageArea.getX() && f.getRight() <= layout::kitPageArea.getRight()
                                         && f.getY() >= 548 + shift && f.getBottom() <= pageBottom)
                                << describe (*shown[i]) << " " << f.toString() << " on " << state;
                            for (const auto& w : words)
                                EXPECT_FALSE (f.intersects (w)) << describe (*shown[i]) << " and the words at " << w.toString() << " on " << state;
                        }
                        for (size_t k = i + 1; k < shown.size(); ++k)
                            for (const auto& f : mine)
                                for (const auto& g : footprint (panel, *shown[k]))
                                    EXPECT_FALSE (f.intersects (g)) << describe (*shown[i]) << " " << f.toString() << " and "
                                                                    << describe (*shown[k]) << " " << g.toString() << " on " << state;
                        for (auto* left : leftColumn)
                            for (const auto& f : mine)
                                EXPECT_FALSE (f.intersects (inPanel (panel, *left)))
                                    << describe (*shown[i]) << " and the column's " << describe (*left) << " on " << state;
                    }
                }
    }
    storeMaker() = before;
}

//==============================================================================
TEST (TembrixKitPagePictures, EveryPageInksItsControlsAndLeavesTheGapsBareInBothLooks)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        prepare (rig, dark);
        for (const auto& c : kitPages)
        {
            show (rig, c);
            checkPicture (rig, c, dark, {});
        }
    }
}

// The same pictures of the window on the private display.
TEST (TembrixKitPageOnScreen, EveryPageInksItsControlsInAWindow)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    for (const bool dark : { true, false })
    {
        prepare (rig, dark);
        for (const auto& c : kitPages)
        {
            show (rig, c);
            ASSERT_TRUE (qtest::pumpUntil ([&] { return kitPage (rig).isShowing(); }, 10000)) << c.name();
            ASSERT_TRUE (qtest::paintWindowNow (*rig.editor, 10000)) << c.name();
            checkPicture (rig, c, dark, "-window");
        }
    }
}
} // namespace qv::sampler
