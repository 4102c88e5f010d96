// The picked sound's pages control by control: every control of SOUND (TUNE, EDGES, HOLD, TIME),
// KEYS / RANGE and CHOP and SHAPE / PUNCH stands where the panel's layout table puts it (moved
// 14 down with the page), the row over the wave starts with "hear" and ends with "sources" while
// a loop is kept, and no two controls a page shows cover each other, nor the left column, whichever
// list the column shows.

#include "sampler/tests/BrowseTestSupport.h"
#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/PageTables.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "sampler/editor/record/OutputsRoom.h"
#include "sampler/editor/sound/SoundPage.h"
#include "sampler/editor/steps/MoveKitRoom.h"
#include "uikit/Fonts.h"

#include <cmath>

namespace qv::sampler
{
namespace
{
using pagetable::describe;

constexpr int shift = 14;

juce::Rectangle<int> inPanel (TembrixPanel& panel, const juce::Component& c)
{
    return panel.getLocalArea (c.getParentComponent(), c.getBounds());
}

/** A zone knob's bounds for its centre and radius in the table, after the shift. */
juce::Rectangle<int> zoneKnob (int cx, int cy, int r) { return { cx - 50, cy - r - 22 + shift, 100, 2 * r + 56 }; }

float textWidth (const juce::String& text, float size)
{
    return uikit::textWidth (uikit::monoFont (size, 0.13f), text.toUpperCase());
}

/** Where the first tab's text begins, measured from the tab row as shown. */
int firstTabTextX (TembrixPanel& panel)
{
    for (auto* b : panel.frameControls().tabButtons)
        if (b->isVisible())
            return juce::roundToInt ((float) b->getBounds().getCentreX() - textWidth (b->caption, b->fontHeight) / 2.0f);
    return 272;
}

int rowButtonWidth (const juce::String& caption)
{
    const float w = textWidth (caption, 9.5f);
    return juce::jmax (juce::roundToInt (w) + 18, (int) std::ceil (w / 0.72f));
}

struct Shown
{
    explicit Shown (edtest::Rig& r)
        : rig (r), panel (r.panel()), sound (dynamic_cast<SoundPage&> (panel.room ("sound page"))),
          outputs (dynamic_cast<OutputsRoom&> (panel.room ("outputs guide"))),
          moveKit (dynamic_cast<MoveKitRoom&> (panel.room ("move kit"))),
          browse (dynamic_cast<BrowseRoom&> (panel.room ("browse")))
    {
    }

    /** The control a row of the table names: a zone knob by its id, else by its caption. */
    juce::Component* control (const juce::String& name)
    {
        if (auto* k = sound.knobs.knob (name))
            return k;
        auto& s = sound.switches;
        auto& c = sound.chop;
        const std::pair<const char*, juce::Component*> named[] = {
            { "reverse", &s.reverse },          { "loop", &s.loop },
            { "freeze", &s.freeze },            { "follow-tempo choice", &s.follow },
            { "warp choice", &s.warp },         { "follow tempo pill", &s.followPill },
            { "plays as", &s.soundMode },       { "find the note", &s.findNote },
            { "until let go", &s.playMode },    { "off", &s.release },
            { "auto", &s.autoMakeup },          { "chop-by choice", &c.chopBy },
            { "first key", &c.firstKey },       { "every", &c.every },
            { "slice", &c.sliceButton },        { "drag midi", &c.dragMidi },
            { "make a sound", &c.makeSoundButton }, { "output", &outputs.outputButton },
            { "spread to outputs", &outputs.spreadButton }, { "move the kit", &moveKit.button },
            { "kit squeeze", &panel.frameControls().kitSqueezeButton }, { "kit eq", &panel.frameControls().kitEqButton },
        };
        for (const auto& [n, comp] : named)
            if (name == n)
                return comp;
        return nullptr;
    }

    bool shows (juce::Component& c) const { return c.isShowing() || (c.isVisible() && parentsVisible (c)); }
    bool parentsVisible (juce::Component& c) const
    {
        for (auto* p = c.getParentComponent(); p != nullptr && p != &panel; p = p->getParentComponent())
            if (! p->isVisible())
                return false;
        return true;
    }

    edtest::Rig& rig;
    TembrixPanel& panel;
    SoundPage& sound;
    OutputsRoom& outputs;
    MoveKitRoom& moveKit;
    BrowseRoom& browse;
};

/** The pill of the RANGE column: text at the anchor, the pill kept inside the centre column. */
juce::Rectangle<int> rangePill (TembrixPanel& panel, const juce::String& caption, int i)
{
    const float w = textWidth (caption, 9.0f), width = w / 0.76f + 4.0f, pad = (width - w) / 2.0f;
    const float anchor = juce::jmax (256.0f, (float) firstTabTextX (panel) - pad);
    const float x = juce::jmax (264.0f, anchor - pad);
    return juce::Rectangle<float> (x, (float) (598 + 40 * i + shift), width, 24.0f).getSmallestIntegerContainer();
}

/** A pill right-aligned at the column's right edge on the tab row. */
juce::Rectangle<int> onTabRow (int right, const juce::String& caption)
{
    const int w = juce::roundToInt (textWidth (caption, 9.5f) / 0.76f) + 4;
    return { right - w, 548 + shift, w, 26 };
}

/** What a control shows, in panel coordinates: a knob by its ring and its caption (its bounds are
    wider than its neighbours' spacing and empty at the sides), anything else by its bounds. */
std::vector<juce::Rectangle<int>> footprint (TembrixPanel& panel, juce::Component& c)
{
    const auto b = inPanel (panel, c);
    if (auto* k = dynamic_cast<ZoneKnob*> (&c))
    {
        const auto centre = panel.getLocalArea (&k->dial, k->dial.getLocalBounds()).getCentre();
        const int ring = k->radius + 11; // the track's outer edge
        const int captionWidth = (int) std::ceil (uikit::textWidth (uikit::monoFont (10.5f, 0.12f), k->caption.toUpperCase()));
        return { juce::Rectangle<int> (2 * ring, 2 * ring).withCentre (centre),
                 { centre.x - captionWidth / 2 - 1, b.getBottom() - 22, captionWidth + 2, 22 } };
    }
    return { b };
}

bool covers (TembrixPanel& panel, juce::Component& a, juce::Component& b)
{
    for (const auto& x : footprint (panel, a))
        for (const auto& y : footprint (panel, b))
            if (x.intersects (y))
                return true;
    return false;
}

constexpr const char* pagesInScope[] = { "TUNE", "EDGES", "HOLD", "TIME", "RANGE", "CHOP", "PUNCH" };
} // namespace

// The starter kit, its first sound picked: every control at its row of the table.
TEST (TembrixSoundPageLayout, EveryControlStandsAtItsPlaceInTheTable)
{
    edtest::Rig rig;
    Shown page (rig);
    auto& p = *rig.processor;
    ASSERT_TRUE (p.editing().list().isValidIndex (p.editing().picked()));
    page.sound.chop.chopBy.setter (0); // by length: "every" stands, the hit sensitivity not
    ASSERT_EQ (page.sound.chop.chopByValue(), 0);

    struct Row
    {
        const char* page;
        const char* control;
        juce::Rectangle<int> bounds;
    };
    std::vector<Row> rows {
        { "EDGES", "reverse", { 272, 614 + shift, 124, 30 } },
        { "HOLD", "loop", { 272, 594 + shift, 124, 30 } },
        { "HOLD", "freeze", { 272, 636 + shift, 124, 30 } },
        { "TIME", "follow-tempo choice", { 272, 586 + shift, 300, 30 } },
        { "TIME", "warp choice", { 580, 586 + shift, 196, 30 } },
        { "TIME", "follow tempo pill", { 272, 642 + shift, 132, 30 } },
        { "CHOP", "chop-by choice", { 272, 586 + shift, 300, 30 } },
        { "CHOP", "first key", { 580, 586 + shift, 140, 30 } },
        { "CHOP", "make a sound", { 728, 586 + shift, 128, 30 } },
        { "CHOP", "every", { 272, 642 + shift, 160, 30 } },
        { "CHOP", "slice", { 448, 642 + shift, 140, 30 } },
        { "CHOP", "drag midi", { 596, 642 + shift, 150, 30 } },
        { "RANGE", "output", { 474, 710 + shift, 170, 28 } },
        { "RANGE", "spread to outputs", { 654, 710 + shift, 186, 28 } },
        { "PUNCH", "auto", { 712, 688 + shift, 64, 28 } },
    };
    struct KnobRow
    {
        const char* page;
        std::vector<const char*> knobs;
        int x0, dx, cy, r;
    };
    for (const auto& k : { KnobRow { "TUNE", { "ztune", "zfine", "zgain", "zpan" }, 456, 84, 650, 19 },
                           KnobRow { "EDGES", { "zstart", "zend", "zfadein", "zfadeout" }, 456, 84, 650, 19 },
                           KnobRow { "HOLD", { "zloopstart", "zloopend", "zxfade", "zfreezeat", "zgrain" }, 456, 84, 650, 19 },
                           KnobRow { "TIME", { "zfitbars", "zratio", "zbpm", "zbars" }, 470, 84, 668, 14 },
                           KnobRow { "RANGE", { "zroot", "zlo", "zhi", "zvlo", "zvhi", "zchoke" }, 480, 72, 648, 19 },
                           KnobRow { "PUNCH", { "oeqlow", "oeqmid", "oeqmidhz", "oeqhigh" }, 376, 76, 618, 13 },
                           KnobRow { "PUNCH", { "otrattack", "otrsustain" }, 736, 76, 618, 13 },
                           KnobRow { "PUNCH", { "ocompthresh", "ocompratio", "ocompattack", "ocomprelease", "ocompmakeup" }, 376, 76, 702, 13 } })
        for (size_t i = 0; i < k.knobs.size(); ++i)
            rows.push_back ({ k.page, k.knobs[i], zoneKnob (k.x0 + k.dx * (int) i, k.cy, k.r) });

    for (const auto& row : rows)
    {
        page.panel.showPage (PageId (row.page));
        auto* c = page.control (row.control);
        ASSERT_NE (c, nullptr) << row.control;
        EXPECT_TRUE (page.shows (*c)) << row.page << ": " << row.control;
        EXPECT_EQ (inPanel (page.panel, *c).toString(), row.bounds.toString()) << row.page << ": " << row.control;
    }

    // Each page shows the table's controls and none of another page's.
    for (const auto* id : pagesInScope)
    {
        page.panel.showPage (PageId (id));
        for (const auto& [name, knob] : page.sound.knobs.knobs)
        {
            const bool listed = std::any_of (rows.begin(), rows.end(),
                                             [&, n = name] (const Row& r) { return juce::String (r.page) == id && n == r.control; });
            EXPECT_EQ (page.shows (*knob), listed) << id << ": knob " << name;
        }
    }

    // The RANGE column of pills, each as wide as its words, and the tab row's own pills.
    page.panel.showPage (PageId ("RANGE"));
    int i = 0;
    for (const auto* name : { "plays as", "find the note", "until let go", "off" })
    {
        auto& b = dynamic_cast<uikit::Button&> (*page.control (name));
        EXPECT_TRUE (page.shows (b)) << name;
        EXPECT_EQ (b.fontHeight, 9.0f) << name;
        EXPECT_EQ (inPanel (page.panel, b).toString(), rangePill (page.panel, b.caption, i++).toString()) << name;
    }
    EXPECT_EQ (inPanel (page.panel, page.moveKit.button).toString(), onTabRow (876, "move the kit").toString());
    for (const auto* elsewhere : { "TUNE", "EDGES" })
    {
        page.panel.showPage (PageId (elsewhere));
        for (const auto* name : { "plays as", "find the note", "until let go", "off" })
            EXPECT_FALSE (page.shows (*page.control (name))) << elsewhere << ": " << name;
    }

    page.panel.showPage (PageId ("PUNCH"));
    const auto squeeze = onTabRow (876, "kit squeeze");
    EXPECT_EQ (inPanel (page.panel, page.panel.frameControls().kitSqueezeButton).toString(), squeeze.toString());
    const auto eq = inPanel (page.panel, page.panel.frameControls().kitEqButton);
    EXPECT_EQ (eq.withX (0).toString(), onTabRow (876, "kit eq").withX (0).toString()) << "as wide as its words, on the tab row";
    EXPECT_LT (eq.getRight(), squeeze.getX()) << "kit squeeze is the rightmost";
}

// The punch page's knobs need a sound; the chop page shows the hit sensitivity only for HITS and
// how finely only for LENGTH and COUNT, in the same places whichever shows.
TEST (TembrixSoundPageLayout, WhatStandsFollowsThePickedSoundAndHowItIsCut)
{
    edtest::Rig rig (edtest::Kit::empty);
    Shown page (rig);
    auto& p = *rig.processor;
    page.panel.showPage (PageId ("PUNCH"));
    EXPECT_FALSE (page.shows (*page.sound.knobs.knob ("oeqlow"))) << "no sound picked";
    EXPECT_FALSE (page.shows (page.sound.switches.autoMakeup));
    p.editing().setZones ({ soundfixtures::twoBarLoop() });
    p.editing().pick (0);
    page.panel.tick();
    EXPECT_TRUE (page.shows (*page.sound.knobs.knob ("oeqlow"))) << "a sound picked: the next tick shows its knobs";
    EXPECT_TRUE (page.shows (page.sound.switches.autoMakeup));

    page.panel.showPage (PageId ("CHOP"));
    auto& sense = *page.sound.knobs.knob ("zsense");
    struct Case
    {
        int by;
        bool every, sensitivity;
    };
    for (const auto& c : { Case { 0, true, false }, Case { 1, true, false }, Case { 2, false, true }, Case { 3, false, false } })
    {
        page.sound.chop.chopBy.setter (c.by);
        EXPECT_EQ (page.shows (page.sound.chop.every), c.every) << c.by;
        EXPECT_EQ (page.shows (sense), c.sensitivity) << c.by;
        if (c.every)
            EXPECT_EQ (inPanel (page.panel, page.sound.chop.every).toString(), "272 656 160 30") << c.by;
        if (c.sensitivity)
            EXPECT_EQ (inPanel (page.panel, sense).toString(), zoneKnob (352, 668, 14).toString());
        EXPECT_EQ (inPanel (page.panel, page.sound.chop.sliceButton).toString(), "448 656 140 30") << c.by;
    }
}

// The row over the wave: "hear", the keys, "chop", "steps", "rec", then "sources" while a loop is
// kept to chop from (not the browsing sound), 4 apart from x 264, on every page but CHORDS.
TEST (TembrixSoundPageLayout, TheRowOverTheWaveStartsWithHearAndEndsWithTheKeptSources)
{
    edtest::Rig rig (edtest::Kit::empty);
    Shown page (rig);
    auto& p = *rig.processor;
    auto& hear = page.sound.loops.hearButton;
    auto& sources = page.sound.loops.sourcesButton;
    struct Case
    {
        const char* what;
        bool kept, preview, sourcesShown;
    };
    for (const auto& c : { Case { "no loop kept", false, false, false }, Case { "a loop kept", true, false, true },
                           Case { "the browsing sound hidden", true, true, false } })
    {
        auto kept = soundfixtures::twoBarLoop();
        kept.source = c.kept;
        kept.preview = c.preview;
        p.editing().setZones ({ soundfixtures::on (soundfixtures::tone (220.0, 1.0), 62), kept });
        p.editing().pick (0);
        for (const auto* id : { "TUNE", "CHOP", "EQ", "MAIN", "LFO1" })
        {
            page.panel.showPage (PageId (id));
            page.panel.tick();
            ASSERT_TRUE (page.shows (hear)) << c.what << " on " << id;
            EXPECT_EQ (page.shows (sources), c.sourcesShown) << c.what << " on " << id;
            int x = 264;
            std::vector<juce::Component*> row { &hear, &page.panel.frameControls().keysButton, &page.panel.frameControls().chopButton, &page.panel.frameControls().stepsButton,
                                                &page.panel.frameControls().recButton };
            if (c.sourcesShown)
                row.push_back (&sources);
            for (auto* b : row)
            {
                const auto* button = dynamic_cast<uikit::Button*> (b);
                const int w = button != nullptr ? rowButtonWidth (button->caption) : 28;
                EXPECT_EQ (inPanel (page.panel, *b).toString(), juce::Rectangle<int> (x, 360, w, 26).toString()) << c.what << " on " << id << ": " << describe (*b);
                x += w + 4;
            }
            if (c.sourcesShown && juce::String (id) == "CHOP")
                edtest::savePicture (*rig.editor, "row with sources");
        }
    }
    page.panel.showPage (PageId ("CHORDS"));
    EXPECT_FALSE (page.shows (hear)) << "the chords page takes the row's place";
    EXPECT_FALSE (page.shows (sources));
}

// No two controls a page shows cover each other or the left column, with the column showing the
// kit list, the home list or the store, with a sound picked and without.
TEST (TembrixSoundPageLayout, NoTwoControlsOfAPageCoverEachOtherInAnyColumnState)
{
    const StoreMaker before = storeMaker();
    storeMaker() = [] (TembrixServices) { return std::make_unique<browsetest::StandInStore>(); };
    edtest::Rig rig;
    Shown page (rig);
    auto& p = *rig.processor;
    const int picked = p.editing().picked();
    ASSERT_TRUE (p.editing().list().isValidIndex (picked));
    enum Column { kitList, homeList, store };
    for (const auto column : { kitList, homeList, store })
        for (const bool withSound : { true, false })
            for (const auto* id : pagesInScope)
            {
                p.editing().pick (withSound ? picked : -1);
                page.panel.tick();
                page.panel.showPage (PageId (id));
                page.browse.showStore (column == store);
                page.browse.showHome (column == homeList);
                page.panel.resized();
                const auto state = juce::String (id) + (withSound ? " with a sound" : " without") + " / column "
                                   + juce::String ((int) column);

                // The page: its rooms' controls, the tab row's right-hand pills and the row over the wave.
                std::vector<juce::Component*> shown;
                for (const char* room : { "sound page", "move kit" })
                    if (page.panel.room (room).isVisible())
                        edtest::collectControls (page.panel.room (room), shown);
                for (juce::Component* c : { (juce::Component*) &page.panel.frameControls().kitEqButton, (juce::Component*) &page.panel.frameControls().kitSqueezeButton,
                                            (juce::Component*) &page.panel.frameControls().keysButton, (juce::Component*) &page.panel.frameControls().chopButton,
                                            (juce::Component*) &page.panel.frameControls().stepsButton, (juce::Component*) &page.panel.frameControls().recButton,
                                            (juce::Component*) &page.panel.frameControls().zoomOutButton, (juce::Component*) &page.panel.frameControls().followButton,
                                            (juce::Component*) &page.panel.frameControls().autoZoomButton, (juce::Component*) &page.sound.loops.hearButton,
                                            (juce::Component*) &page.sound.loops.sourcesButton })
                    if (c->isVisible() && std::find (shown.begin(), shown.end(), c) == shown.end())
                        shown.push_back (c);
                std::vector<juce::Component*> leftColumn;
                edtest::collectControls (page.panel.room ("browse"), leftColumn);
                ASSERT_FALSE (leftColumn.empty()) << state;

                for (size_t i = 0; i < shown.size(); ++i)
                {
                    const auto b = inPanel (page.panel, *shown[i]);
                    for (const auto& f : footprint (page.panel, *shown[i]))
                        EXPECT_TRUE (f.getX() >= 264 && f.getRight() <= 876) << describe (*shown[i]) << " " << b.toString() << " on " << state;
                    for (size_t k = i + 1; k < shown.size(); ++k)
                        EXPECT_FALSE (covers (page.panel, *shown[i], *shown[k]))
                            << describe (*shown[i]) << " " << b.toString() << " and " << describe (*shown[k]) << " "
                            << inPanel (page.panel, *shown[k]).toString() << " on " << state;
                    for (auto* left : leftColumn)
                        EXPECT_FALSE (covers (page.panel, *shown[i], *left))
                            << describe (*shown[i]) << " and the column's " << describe (*left) << " on " << state;
                }
                if (column == kitList && withSound)
                    edtest::savePicture (*rig.editor, "layout-" + juce::String (id).toLowerCase());
            }
    rig.editor.reset();
    storeMaker() = before;
}
} // namespace qv::sampler
