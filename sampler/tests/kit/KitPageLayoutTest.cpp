// The kit's own pages control by control: MAIN, SHAPE / ENV, FILTER and VOICING, KEYS / PLAYING and
// every MIX & FX tab put each control where the panel's layout table puts it (moved 14 down with
// the page), with WHOLE KIT and with THIS SOUND; no two controls of a page cover each other or
// leave the page, whichever list the left column shows; and each page's picture inks every
// control and painted word and leaves the table's gaps bare, in the dark and the light look, off
// screen and in a window, each of the panel's three looks drawing in its own colours.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/MoveTestSupport.h"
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

constexpr int shift = 14;
constexpr int pageBottom = 766 + shift;

juce::Rectangle<int> down (juce::Rectangle<int> r) { return r.translated (0, shift); }
juce::Rectangle<int> kitKnob (int cx, int cy, int r) { return down ({ cx - 60, cy - r - 22, 120, 2 * r + 56 }); }
juce::Rectangle<int> zoneKnob (int cx, int cy, int r) { return down ({ cx - 50, cy - r - 22, 100, 2 * r + 56 }); }

KitPage& kitPage (Rig& rig) { return dynamic_cast<KitPage&> (rig.panel().room ("kit page")); }

juce::Rectangle<int> inPanel (TembrixPanel& panel, const juce::Component& c)
{
    return panel.getLocalArea (c.getParentComponent(), c.getBounds());
}

/** Where the first tab's text begins, measured from the tab row as shown. */
int firstTabTextX (TembrixPanel& panel)
{
    for (auto* b : panel.frameControls().tabButtons)
        if (b->isVisible())
            return juce::roundToInt ((float) b->getBounds().getCentreX()
                                     - uikit::textWidth (uikit::monoFont (b->fontHeight, 0.13f), b->caption.toUpperCase()) / 2.0f);
    return 272;
}

struct Place
{
    juce::String what;
    juce::Component* control;
    juce::Rectangle<int> bounds; // in the panel, after the shift
};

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
std::vector<Place> placesOf (Rig& rig, const KitPageCase& c)
{
    auto& page = kitPage (rig);
    auto& panel = rig.panel();
    const juce::String id (c.id);
    std::vector<Place> out;
    const auto kit = [&] (const char* knob, int cx, int cy, int r) { out.push_back ({ knob, page.knob (knob), kitKnob (cx, cy, r) }); };
    const auto own = [&] (const char* knob, int cx, int cy, int r) {
        out.push_back ({ knob, page.own.knobs.knob (knob), zoneKnob (cx, cy, r) });
    };
    const auto box = [&] (const juce::String& what, juce::Component* control, juce::Rectangle<int> r) {
        out.push_back ({ what, control, down (r) });
    };
    const auto list = [&] (const char* name, int x, int y, int width) {
        auto* l = page.list (name);
        box (name, l, { x, y, width, l != nullptr ? l->preferredHeight() : 0 });
    };
    // The type lists: 10 left of the tab row's first word, which would put them 7 px outside the
    // page's left edge, so held at it.
    const int listX = juce::jmax (264, firstTabTextX (panel) - 10);

    // The pages with a sound's own form of their knobs carry the whose switch.
    if (id == "MAIN" || id == "ENV" || id == "FILTER" || id == "PLAYING")
        box ("whose", &page.own.whose, { 686, 548, 190, 26 });
    if (id == "MAIN" && c.own)
    {
        // Seven knobs 92 apart from 300 put the last one's ring 6 px past the page's right edge:
        // the row stands 6 px to the left.
        int i = 0;
        for (const char* k : { "ocutoff", "oreso", "oattack", "odecay", "osustain", "orelease", "ztune" })
            own (k, 294 + 92 * i++, 692, 18);
    }
    else if (id == "MAIN")
    {
        box ("envelope", &page.envelope, { 264, 550, 410, 96 });
        int i = 0;
        for (const char* k : { "cutoff", "reso", "attack", "decay", "release", "tune" })
            kit (k, 315 + 102 * i++, 692, 18);
    }
    else if (id == "ENV")
    {
        int i = 0;
        for (const char* k : { "attack", "decay", "sustain", "release" })
        {
            const auto key = "o" + juce::String (k);
            if (c.own)
                out.push_back ({ key, page.own.knobs.knob (key), zoneKnob (344 + 160 * i, 650, 19) });
            else
                kit (k, 344 + 160 * i, 650, 19);
            ++i;
        }
    }
    else if (id == "FILTER" && c.own)
    {
        box ("own filter type", &page.own.filterType, { 272, 586, 200, 28 });
        int i = 0;
        for (const char* k : { "ocutoff", "oreso", "ofenv", "ofdecay", "odrive" })
            own (k, 330 + 120 * i++, 666, 19);
    }
    else if (id == "FILTER")
    {
        box ("filter type", page.wordChoice ("ftype"), { 272, 586, 200, 28 });
        int i = 0;
        for (const char* k : { "cutoff", "reso", "fenv", "fdecay" })
            kit (k, 340 + 140 * i++, 666, 19);
    }
    else if (id == "VOICING")
    {
        int i = 0;
        for (const char* k : { "glide", "poly", "bendrange", "legatojump" })
            kit (k, 440 + 120 * i++, 650, 16);
        box ("mono", page.pill ("mono"), { 272, 594, 110, 30 });
        box ("legato", page.pill ("legato"), { 272, 636, 110, 30 });
        box ("mpe", page.pill ("mpe"), { 272, 678, 110, 30 });
    }
    else if (id == "PLAYING")
    {
        box ("velocity curve", page.wordChoice ("velcurve"), { 272, 588, 280, 28 });
        box ("takes", page.wordChoice ("rrmode"), { 566, 588, 220, 28 });
        kit ("velsens", 330, 680, 18);
        if (c.own)
            own ("otouch", 470, 680, 18);
        else
            kit ("touch", 470, 680, 18);
        kit ("velxfade", 610, 680, 18);
        kit ("keyxfade", 750, 680, 18);
    }
    else if (id == "EQ")
    {
        box ("low type", page.wordChoice ("eqlowtype"), { 316, 578, 120, 24 });
        box ("high type", page.wordChoice ("eqhightype"), { 736, 578, 120, 24 });
        kit ("eqlow", 318, 656, 18);
        kit ("eqlowhz", 402, 656, 18);
        kit ("eqmid", 494, 656, 18);
        kit ("eqmidhz", 566, 656, 18);
        kit ("eqmidq", 638, 656, 18);
        kit ("eqhigh", 728, 656, 18);
        kit ("eqhighhz", 812, 656, 18);
    }
    else if (id == "BANDS")
    {
        const int b = juce::jlimit (0, 2, page.shownBand);
        const juce::String n (b + 1);
        box ("3 bands", page.pill ("bands"), { 766, 548, 110, 26 });
        box ("band view", &page.bandView, { 264, 580, 612, 72 });
        box ("band choice", &page.bandChoice, { 272, 664, 180, 28 });
        box ("band on", page.pill ("band" + n), { 272, 704, 87, 28 });
        box ("solo", &page.solo, { 365, 704, 87, 28 });
        int i = 0;
        for (const char* k : { "thresh", "ratio", "attack", "release", "makeup" })
        {
            const auto knob = juce::String (k) + n;
            out.push_back ({ knob, page.knob (knob), kitKnob (520 + 76 * i++, 690, 14) });
        }
    }
    else if (id == "DRIVE")
    {
        list ("drivetype", listX, 584, 140);
        kit ("sub", 548, 652, 20);
        kit ("subtune", 648, 652, 20);
        list ("suboct", 730, 626, 130);
        const int h = page.list ("suboct") != nullptr ? page.list ("suboct")->preferredHeight() : 0;
        box ("solid", page.pill ("subsolid"), { 740, 626 + h + 10, 80, 26 });
        own ("odrive", 468, 652, 20);
    }
    else if (id == "MOD")
    {
        list ("chorustype", listX, 600, 110);
        kit ("chorus", 420, 644, 18);
        kit ("chorusrate", 500, 644, 18);
        list ("tremshape", 566, 600, 90);
        kit ("trem", 690, 644, 18);
        kit ("tremhz", 768, 644, 18);
        box ("sync", page.pill ("tremsync"), { 812, 612, 64, 26 });
        box ("pan", page.pill ("trempan"), { 812, 650, 64, 26 });
    }
    else if (id == "ECHO" || id == "ROOM")
    {
        const bool echo = id == "ECHO";
        list (echo ? "echotype" : "roomtype", listX, 584, 130);
        kit (echo ? "echo" : "room", 490, 618, 14);
        kit (echo ? "echotime" : "roomsize", 590, 618, 14);
        kit (echo ? "echofb" : "roompre", 690, 618, 14);
        own (echo ? "zechosend" : "zroomsend", 800, 618, 14);
        kit (echo ? "echolow" : "roomlow", 490, 702, 14);
        kit (echo ? "echotone" : "roomhigh", 590, 702, 14);
    }
    else if (id == "CUTS")
    {
        kit ("highcut", 336, 650, 20);
        kit ("lowcut", 456, 650, 20);
        kit ("srate", 610, 650, 20);
        kit ("rate", 710, 650, 20);
        kit ("lofi", 810, 650, 20);
    }
    return out;
}

/** The boxes of the words a page paints itself, after the shift. */
std::vector<juce::Rectangle<int>> wordBoxesOf (const juce::String& id)
{
    if (id == "EQ")
        return { down ({ 272, 578, 24, 24 }), down ({ 472, 578, 24, 24 }), down ({ 684, 578, 30, 24 }) };
    if (id == "CUTS")
        return { down ({ 560, 584, 110, 16 }), down ({ 560, 728, 200, 16 }) };
    return {};
}

/** The x of the thin lines a page paints between its groups (a gap holding one is not bare). */
std::vector<int> dividersOf (const juce::String& id)
{
    if (id == "EQ")
        return { 460, 672 };
    if (id == "CUTS")
        return { 533 };
    if (id == "MOD")
        return { 552 };
    if (id == "DRIVE" || id == "ECHO" || id == "ROOM")
        return { 430 };
    return {};
}

bool ringOfKnob (const juce::Component* c)
{
    return dynamic_cast<const uikit::Knob*> (c) != nullptr || dynamic_cast<const ZoneKnob*> (c) != nullptr;
}

/** A knob's dial as it draws it: its face and its arcs. */
juce::Rectangle<int> ringOf (TembrixPanel& panel, juce::Component& c)
{
    if (auto* k = dynamic_cast<uikit::Knob*> (&c))
        return panel.getLocalArea (k, k->slider.getBounds().reduced (10));
    if (auto* z = dynamic_cast<ZoneKnob*> (&c))
        return panel.getLocalArea (&z->dial, z->dial.getLocalBounds().reduced (10));
    return {};
}

/** The ring a knob placed at the table's bounds draws, or nothing for another control. */
juce::Rectangle<int> tableRing (const Place& place)
{
    if (! ringOfKnob (place.control))
        return {};
    const int r = (place.bounds.getHeight() - 56) / 2;
    return { place.bounds.getCentreX() - r - 12, place.bounds.getY() + 10, 2 * r + 24, 2 * r + 24 };
}

/** What a control shows, in panel coordinates: a knob by its ring and its caption (its bounds are
    wider than its neighbours' spacing and empty at the sides), anything else by its bounds. */
std::vector<juce::Rectangle<int>> footprint (TembrixPanel& panel, juce::Component& c)
{
    const auto b = inPanel (panel, c);
    juce::String caption;
    if (auto* k = dynamic_cast<uikit::Knob*> (&c))
        caption = k->label;
    else if (auto* z = dynamic_cast<ZoneKnob*> (&c))
        caption = z->caption;
    else
        return { b };
    const auto ring = ringOf (panel, c);
    const float kerning = caption.length() >= 8 && dynamic_cast<uikit::Knob*> (&c) != nullptr ? 0.06f : 0.12f;
    const int w = (int) std::ceil (uikit::textWidth (uikit::monoFont (10.5f, kerning), caption.toUpperCase()));
    return { ring, { ring.getCentreX() - w / 2 - 1, b.getBottom() - 22, w + 2, 22 } };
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

/** A store that never goes to the network: the column only needs something standing in it. */
struct StandInStore : BrowseStore
{
    bool fetched() const override { return true; }
    void fetchCatalogue (bool) override {}
    bool showsPack() const override { return false; }
    void closePack() override {}
    bool packCover (juce::Image&, juce::String&) const override { return false; }
};

/** Waits until no sound of the kit is still being loaded, so that no picture shows a sound half in. */
bool settled (Rig& rig)
{
    return qtest::pumpUntil (
        [&] {
            rig.panel().timerCallback();
            const auto& zones = rig.processor->editing().list().zones();
            return std::none_of (zones.begin(), zones.end(), [] (const Zone& z) { return z.loading; });
        },
        20000);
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

/** The pixels of the region that differ from the background by more than the flat fill's
    anti-aliasing could. */
int inkIn (const juce::Image& image, juce::Rectangle<int> r, juce::Colour back)
{
    int n = 0;
    r = r.getIntersection (image.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += qtest::colourDistance (image.getPixelAt (x, y), back) > 16 ? 1 : 0;
    return n;
}

/** The places in the table's gaps, where the page draws nothing: between the rings of each two
    neighbouring knobs of a row, and under everything the page shows down to its bottom. */
std::vector<juce::Rectangle<int>> gapsOf (TembrixPanel& panel, const KitPageCase& c, const std::vector<Place>& places)
{
    std::vector<juce::Rectangle<int>> rings;
    int lowest = 0;
    for (const auto& place : places)
    {
        if (const auto r = tableRing (place); ! r.isEmpty())
            rings.push_back (r);
        for (const auto& f : footprint (panel, *place.control))
            lowest = juce::jmax (lowest, f.getBottom());
    }
    for (const auto& w : wordBoxesOf (c.id))
        lowest = juce::jmax (lowest, w.getBottom());
    std::sort (rings.begin(), rings.end(), [] (auto a, auto b) { return a.getY() != b.getY() ? a.getY() < b.getY() : a.getX() < b.getX(); });
    std::vector<juce::Rectangle<int>> gaps;
    const auto dividers = dividersOf (c.id);
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        if (rings[i].getY() == rings[i + 1].getY() && rings[i + 1].getX() - rings[i].getRight() > 6)
        {
            const auto gap = juce::Rectangle<int>::leftTopRightBottom (rings[i].getRight() + 2, rings[i].getY() + 2,
                                                                       rings[i + 1].getX() - 2, rings[i].getBottom() - 2);
            if (std::none_of (dividers.begin(), dividers.end(), [&] (int x) { return x >= gap.getX() - 1 && x <= gap.getRight(); }))
                gaps.push_back (gap);
        }
    // Under everything, in pieces between the lines the page draws from top to bottom.
    int left = 264;
    auto cuts = dividers;
    cuts.push_back (877);
    for (const int x : cuts)
    {
        if (lowest + 3 < pageBottom && x - 2 > left)
            gaps.push_back (juce::Rectangle<int>::leftTopRightBottom (left, lowest + 2, x - 1, pageBottom));
        left = x + 2;
    }
    return gaps;
}

/** The middle of a lit pill, where its words stand on its fill. */
juce::Rectangle<int> pillMiddle (juce::Rectangle<int> b) { return b.reduced (b.getHeight() / 2 + 2, 7); }

/** The picture checks of one page in one look: ink in every control and word box, none in the
    gaps; a knob's face in the main look's, a lit pill's words in the pill look's and a lit pill
    asking for the plain look's words in the plain look's background colour. */
void checkPicture (Rig& rig, const KitPageCase& c, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    const auto name = "kit-page-" + c.name() + (dark ? "-dark" : "-light") + where;
    ASSERT_TRUE (settled (rig)) << name << ": a sound is still loading";
    const auto image = edtest::savePicture (panel, name);
    ASSERT_TRUE (image.isValid()) << name;
    const auto back = panel.look.palette.back;
    const auto places = placesOf (rig, c);
    for (const auto& place : places)
    {
        ASSERT_NE (place.control, nullptr) << name << ": " << place.what;
        const auto ring = tableRing (place);
        const auto drawn = ring.isEmpty() ? place.bounds : ring;
        EXPECT_GT (inkIn (image, drawn, back), 20) << name << ": " << place.what << " " << drawn.toString();
    }
    for (const auto& w : wordBoxesOf (c.id))
        EXPECT_GT (inkIn (image, w, back), 20) << name << ": the words in " << w.toString();
    for (const auto& gap : gapsOf (panel, c, places))
        EXPECT_EQ (inkIn (image, gap, back), 0) << name << ": the gap " << gap.toString();

    // The main look: the knobs' faces.
    const auto knobAt = std::find_if (places.begin(), places.end(), [] (const Place& p) { return ringOfKnob (p.control); });
    ASSERT_NE (knobAt, places.end()) << name;
    EXPECT_EQ (&knobAt->control->getLookAndFeel(), &panel.look) << name << ": " << knobAt->what;
    const auto face = tableRing (*knobAt).withSizeKeepingCentre (10, 10);
    EXPECT_GT (qtest::countNear (image, face, panel.look.palette.knobFace, 12), 40) << name << ": " << knobAt->what << "'s face";

    // The pill look and the plain look, on the pages with pills (lit by the caller).
    for (const auto& place : places)
        if (auto* pill = dynamic_cast<uikit::Pill*> (place.control); pill != nullptr && pill->getToggleState())
        {
            const bool plain = (bool) pill->getProperties()["plainLook"];
            auto& look = plain ? panel.panelLookOf() : panel.pillLookOf();
            EXPECT_EQ (&pill->getLookAndFeel(), &look) << name << ": " << place.what;
            const auto words = pillMiddle (place.bounds);
            EXPECT_GT (qtest::countNear (image, words, look.palette.back, 40), 6) << name << ": " << place.what << "'s words";
            EXPECT_GT (qtest::countNear (image, words, look.palette.accent, 24), 20) << name << ": " << place.what << "'s fill";
            if (! dark)
            {
                EXPECT_EQ (qtest::countNear (image, words, (plain ? panel.pillLookOf() : panel.panelLookOf()).palette.back, 40), 0)
                    << name << ": " << place.what << " drawn in the other look";
            }
        }
}

/** A kit with its first sound picked, the MOD page's tremolo in hz, and on the pages with pills
    one pill lit in the pill look and, where there is a second, one lit asking for the plain look. */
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
// and each stays inside the page, with the column showing the kit list, the home list or the
// store, with WHOLE KIT and THIS SOUND, with a sound picked and without.
TEST (TembrixKitPageLayout, NoTwoControlsOfAPageCoverEachOtherInAnyColumnState)
{
    const StoreMaker before = storeMaker();
    storeMaker() = [] (TembrixServices) { return std::make_unique<StandInStore>(); };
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
                    const auto words = wordBoxesOf (c.id);
                    for (size_t i = 0; i < shown.size(); ++i)
                    {
                        const auto mine = footprint (panel, *shown[i]);
                        for (const auto& f : mine)
                        {
                            EXPECT_TRUE (f.getX() >= 264 && f.getRight() <= 876 && f.getY() >= 548 + shift && f.getBottom() <= pageBottom)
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
