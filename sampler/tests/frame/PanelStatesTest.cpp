// The window's states as its pictures show them, in the dark and the light look: a word button lit
// is an outline and caption in the on colour over the plain background, unlit it is drawn in the
// palette's own line and dim, dimmed (no sound picked) its caption at 35 %; the picked sound's
// switches in the on colour while set and in the text colour otherwise, dimmed with none picked
// but for the release word; the loop's and the
// freeze's knobs faded unless the sound plays them; the mode tiles' pictures and names; the
// effect lists' words as written; the kit links unboxed; the browse caption clear of its frame.
// (Every page at the window's smallest and largest sizes: EditorPicturesTest.)
// Off screen and in a window on the private display, written under test-output/tembrix.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/MoveTestSupport.h"
#include "sampler/tests/PageTables.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "sampler/editor/kit/KitPage.h"
#include "sampler/editor/move/MovePage.h"
#include "sampler/editor/sound/ModeTiles.h"
#include "sampler/editor/sound/SoundPage.h"
#include "sampler/editor/widgets/WordRow.h"
#include "sampler/processor/KitEditing.h"
#include "testing/OnScreen.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;
using pagetable::inkIn;
using pagetable::inPanel;

using edtest::picture;

juce::String look (bool dark) { return dark ? "-dark" : "-light"; }

/** What a word button shows: its outline's colour (the top of its box, above the caption), its
    caption's strongest ink and what stands inside the box beside the caption. */
struct Drawn
{
    juce::Colour outline, caption, inside;
};

Drawn drawnButton (TembrixPanel& panel, const juce::Image& image, const uikit::Button& b, juce::Colour back)
{
    const auto r = inPanel (panel, b);
    const int cy = r.getCentreY();
    return { qtest::inkColour (image, { r.getCentreX() - 6, r.getY(), 12, 3 }, back),
             qtest::inkColour (image, { r.getX() + 8, cy - 4, r.getWidth() - 16, 7 }, back),
             image.getPixelAt (r.getCentreX(), r.getY() + 5) };
}

/** The caption's ink lies on the way from the background to the colour meant, and holds at least
    the share given of it (at most the share for a dimmed caption). */
void expectCaption (juce::Colour got, juce::Colour back, juce::Colour meant, float least, float most, const juce::String& what)
{
    const auto line = qtest::onInkLine (got, back, meant);
    EXPECT_LT (line.distance, 14.0f) << what << ": caption " << got.toDisplayString (false) << ", meant "
                                     << meant.toDisplayString (false);
    EXPECT_GE (line.coverage, least) << what << ": caption " << got.toDisplayString (false);
    EXPECT_LE (line.coverage, most) << what << ": caption " << got.toDisplayString (false);
}

void expectOutline (juce::Colour got, juce::Colour meant, const juce::String& what)
{
    EXPECT_LE (qtest::colourDistance (got, meant), 10)
        << what << ": outline " << got.toDisplayString (false) << ", meant " << meant.toDisplayString (false);
}

enum class State
{
    lit,
    unlit,
    dimmedLit,
    dimmedUnlit
};

/** A button in a state, in the colours the look gives the state: lit ones in the on colour, unlit
    ones in colour (the palette's line and dim for word buttons, its text for the sound's
    switches); dimmed captions at 35 %, their outlines whole. Never filled. */
void expectState (TembrixPanel& panel, const juce::Image& image, const uikit::Button& b, State state, bool wordButton,
                  const juce::String& name)
{
    const auto& p = panel.look.palette;
    const auto what = name + ": \"" + b.caption + "\"";
    const auto drawn = drawnButton (panel, image, b, p.back);
    const bool lit = state == State::lit || state == State::dimmedLit;
    const auto outline = lit ? panel.onColour() : wordButton ? p.line : p.text;
    const auto caption = lit ? panel.onColour() : wordButton ? p.dim : p.text;
    expectOutline (drawn.outline, outline, what);
    if (state == State::lit || state == State::unlit)
        expectCaption (drawn.caption, p.back, caption, 0.6f, 1.0f, what);
    else
        expectCaption (drawn.caption, p.back, caption, 0.12f, 0.4f, what + " dimmed");
    EXPECT_LE (qtest::colourDistance (drawn.inside, p.back), 3) << what << ": nothing fills the box";
}

/** The word button's underline: in the on colour while lit, over the plain inside of its box. */
void expectUnderline (TembrixPanel& panel, const juce::Image& image, const uikit::Button& b, bool lit, const juce::String& name)
{
    const auto& p = panel.look.palette;
    const auto r = inPanel (panel, b).toFloat();
    const float w = uikit::textWidth (uikit::monoFont (b.fontHeight, b.fontHeight > 11.5f ? 0.2f : 0.13f), b.caption.toUpperCase());
    const int y = (int) std::floor (r.getCentreY() + 0.75f * b.fontHeight);
    const int from = juce::roundToInt (r.getCentreX() - w / 2.0f) + 1, to = juce::roundToInt (r.getCentreX() + w / 2.0f) - 1;
    const auto ink = lit ? panel.onColour() : p.back.interpolatedWith (p.dim, (float) 0xB2 / 255.0f);
    EXPECT_GE (qtest::countNear (image, { from, y, to - from, 1 }, ink, 20), to - from - 2)
        << name << ": the underline of \"" << b.caption << "\"";
    // Seen against what stands behind it.
    EXPECT_GT (qtest::colourDistance (image.getPixelAt ((from + to) / 2, y - 2), ink), 60) << name << ": \"" << b.caption << "\"";
}

//==============================================================================
void wordButtons (Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    auto& p = *rig.processor;
    auto& chop = panel.soundPage()->chop;
    panel.setDarkMode (dark);

    p.editing().pick (0);
    panel.showPage (PageId ("CHOP"));
    panel.timerCallback();
    auto name = "states-words-chop" + look (dark) + where;
    auto image = picture (rig, name);
    ASSERT_TRUE (chop.sliceButton.isVisible()) << name;
    // "slice" stands lit: an outline, not a fill, and its underline shows.
    expectState (panel, image, chop.sliceButton, State::lit, true, name);
    expectUnderline (panel, image, chop.sliceButton, true, name);
    for (auto* b : { &chop.firstKey, &chop.makeSoundButton })
    {
        expectState (panel, image, *b, State::unlit, true, name);
        expectUnderline (panel, image, *b, false, name);
    }

    p.editing().pick (-1);
    panel.timerCallback();
    name = "states-words-chop-none" + look (dark) + where;
    image = picture (rig, name);
    expectState (panel, image, chop.sliceButton, State::dimmedLit, true, name);
    for (auto* b : { &chop.firstKey, &chop.makeSoundButton })
        expectState (panel, image, *b, State::dimmedUnlit, true, name);
    p.editing().pick (0);

    // The lanes' buttons light and go dark again with what they stand for.
    auto& move = movetest::movePage (rig);
    panel.showPage (PageId ("STEPS"));
    for (const bool on : { true, false })
    {
        auto& lane = p.modulation().model().lanes()[1];
        if (lane.on.load() != on)
            move.laneOnButtons[1].onClick();
        if (lane.glide.load() != on)
            move.laneGlideButtons[1].onClick();
        ASSERT_EQ (lane.on.load(), on);
        ASSERT_EQ (lane.glide.load(), on);
        panel.timerCallback();
        name = "states-words-lanes-" + juce::String (on ? "on" : "off") + look (dark) + where;
        image = picture (rig, name);
        for (auto* b : { &move.laneOnButtons[1], &move.laneGlideButtons[1] })
        {
            expectState (panel, image, *b, on ? State::lit : State::unlit, true, name);
            expectUnderline (panel, image, *b, on, name);
        }
    }
}

//==============================================================================
struct SwitchCase
{
    const char* page;
    uikit::Button SoundSwitches::*button;
    bool Zone::*flag;
};

void soundSwitches (Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    auto& p = *rig.processor;
    auto& s = panel.soundPage()->switches;
    panel.setDarkMode (dark);
    p.editing().pick (0);
    const SwitchCase cases[] = { { "EDGES", &SoundSwitches::reverse, &Zone::reversed },
                                 { "HOLD", &SoundSwitches::loop, &Zone::loop },
                                 { "HOLD", &SoundSwitches::freeze, &Zone::freeze },
                                 { "RANGE", &SoundSwitches::release, &Zone::onRelease } };
    for (const auto& c : cases)
    {
        auto& b = s.*(c.button);
        panel.showPage (PageId (c.page));
        for (const bool set : { true, false })
        {
            if (p.editing().list().zones()[0].*(c.flag) != set)
                b.onClick();
            ASSERT_EQ (p.editing().list().zones()[0].*(c.flag), set);
            panel.timerCallback();
            const auto name = "states-switch-" + b.caption + (set ? "-set" : "-clear") + look (dark) + where;
            const auto image = picture (rig, name);
            ASSERT_TRUE (b.isVisible()) << name;
            expectState (panel, image, b, set ? State::lit : State::unlit, false, name);
            if (c.flag == &Zone::onRelease)
                for (auto* other : { &s.soundMode, &s.findNote, &s.playMode })
                    expectState (panel, image, *other, State::unlit, false, name);
        }
    }

    p.editing().pick (-1);
    panel.timerCallback();
    for (const auto* page : { "HOLD", "RANGE" })
    {
        panel.showPage (PageId (page));
        const auto name = juce::String ("states-switch-none-") + juce::String (page).toLowerCase() + look (dark) + where;
        const auto image = picture (rig, name);
        for (auto* b : { &s.loop, &s.freeze, &s.soundMode, &s.findNote, &s.playMode })
            if (b->isVisible())
                expectState (panel, image, *b, State::dimmedUnlit, false, name);
        // "off" says what a new sound does on release, at full strength.
        if (s.release.isVisible())
            expectState (panel, image, s.release, State::unlit, false, name);
    }
    p.editing().pick (0);
}
} // namespace

TEST (TembrixPanelStates, WordButtonsAreOutlinesInTheOnColourWhileLitInBothLooks)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        ASSERT_TRUE (rig.settled());
        wordButtons (rig, dark, {});
    }
}

TEST (TembrixPanelStates, TheSoundsSwitchesSayTheirStateInColourInBothLooks)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        ASSERT_TRUE (rig.settled());
        soundSwitches (rig, dark, {});
    }
}


//==============================================================================
namespace
{
void loopKnobs (Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    auto& p = *rig.processor;
    auto& page = *panel.soundPage();
    panel.setDarkMode (dark);
    p.editing().pick (0);
    panel.showPage (PageId ("HOLD"));
    // Each combination of loop and freeze, set through the switches as a click sets them.
    std::map<std::pair<bool, bool>, juce::Image> images;
    for (const bool loop : { false, true })
        for (const bool freeze : { false, true })
        {
            const auto& z = p.editing().list().zones()[0];
            if (z.loop != loop)
                page.switches.loop.onClick();
            if (p.editing().list().zones()[0].freeze != freeze)
                page.switches.freeze.onClick();
            ASSERT_EQ (p.editing().list().zones()[0].loop, loop);
            ASSERT_EQ (p.editing().list().zones()[0].freeze, freeze);
            panel.timerCallback();
            images[{ loop, freeze }] = picture (rig, "states-hold-loop-" + juce::String (loop ? "on" : "off") + "-freeze-"
                                                         + juce::String (freeze ? "on" : "off") + look (dark) + where);
        }
    const auto& back = panel.look.palette.back;
    struct KnobCase
    {
        const char* key;
        bool loops; // a loop's knob, else a freeze's
    };
    for (const auto& k : { KnobCase { "zloopstart", true }, KnobCase { "zloopend", true }, KnobCase { "zxfade", true },
                           KnobCase { "zfreezeat", false }, KnobCase { "zgrain", false } })
    {
        auto* knob = page.knobs.knob (k.key);
        ASSERT_NE (knob, nullptr) << k.key;
        // Its ring (a zone knob's bounds are wider than the row's spacing).
        const auto b = inPanel (panel, *knob);
        const int radius = (b.getHeight() - 56) / 2;
        const auto area = juce::Rectangle<int> (b.getCentreX() - radius, b.getY() + 22, 2 * radius, 2 * radius).expanded (3);
        const auto& full = images[k.loops ? std::pair { true, false } : std::pair { false, true }];
        for (const auto& [combo, image] : images)
        {
            const bool plays = k.loops ? (combo.first && ! combo.second) : combo.second;
            EXPECT_NEAR (qtest::inkAlpha (full, image, area, back), plays ? 1.0f : 0.35f, 0.06f)
                << k.key << look (dark) << ", loop " << combo.first << ", freeze " << combo.second;
        }
    }
}
} // namespace

TEST (TembrixPanelStates, TheLoopAndFreezeKnobsFadeUnlessTheSoundPlaysThem)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        ASSERT_TRUE (rig.settled());
        loopKnobs (rig, dark, {});
    }
}

TEST (TembrixPanelStates, TheModePillReadsTheSoundsOwnMode)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& p = *rig.processor;
    auto& s = panel.soundPage()->switches;
    panel.showPage (PageId ("RANGE"));
    p.editing().pick (0);
    const std::pair<PlayMode, const char*> cases[] = { { PlayMode::followKit, "the kit's" }, { PlayMode::beats, "beats" },
                                                       { PlayMode::melodic, "melodic" },    { PlayMode::voice, "voice" },
                                                       { PlayMode::classic, "classic" } };
    for (const auto& [mode, words] : cases)
    {
        p.editing().editZone (0, [mode = mode] (Zone& z) { z.mode = mode; });
        panel.timerCallback();
        EXPECT_EQ (s.soundMode.caption, words);
        // The pill is as wide as its words, where the column starts.
        const float w = uikit::textWidth (uikit::monoFont (9.0f, 0.13f), juce::String (words).toUpperCase());
        EXPECT_NEAR ((float) s.soundMode.getWidth(), w / 0.76f + 4.0f, 1.5f) << words;
    }
    p.editing().pick (-1);
    panel.timerCallback();
    EXPECT_EQ (s.soundMode.caption, "plays as: kit") << "with none picked, its own caption";
}

//==============================================================================
namespace
{
void modeTiles (Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    panel.setDarkMode (dark);
    panel.showPage (PageId ("MAIN"));
    panel.timerCallback();
    const auto name = "states-mode-tiles" + look (dark) + where;
    const auto image = picture (rig, name);
    const auto& p = panel.look.palette;
    auto& tiles = dynamic_cast<ModeTiles&> (panel.room ("mode tiles"));
    ASSERT_EQ (tiles.tiles.size(), 4);
    const char* names[] = { "BEATS", "MELODIC", "VOICE", "CLASSIC" };
    for (int i = 0; i < 4; ++i)
    {
        auto& tile = *tiles.tiles[i];
        const auto what = name + ": " + names[i];
        const auto r = inPanel (panel, tile);
        EXPECT_EQ (r.toString(), juce::Rectangle<int> (264 + 155 * i, 129, 147, 57).toString()) << what;
        EXPECT_EQ (tile.getProperties()["paramId"].toString(), "mode");
        // The whole tile is boxed: its outline at its top and bottom.
        const auto outline = tile.on ? p.accent : p.line;
        EXPECT_LE (qtest::colourDistance (image.getPixelAt (r.getCentreX(), r.getY() + 1), outline), 10) << what;
        EXPECT_LE (qtest::colourDistance (image.getPixelAt (r.getCentreX(), r.getBottom() - 2), outline), 10) << what;
        const auto content = tile.on ? p.back : p.text;
        const auto fill = tile.on ? p.accent : p.back;

        // The picture (38 px of room) and the name centred together as one group.
        const float b = (float) r.getWidth() - 3.0f, d = (float) r.getHeight() - 3.0f;
        const float l = uikit::textWidth (uikit::sansFont (19.0f, 0.04f), names[i]);
        const float m = (float) r.getX() + b / 2.0f + 1.5f - (l + 47.0f) / 2.0f;
        // The picture: 17 px high, centred on the tile's height, in the content colour.
        const auto icon = juce::Rectangle<float> (m, (float) r.getY() + d / 2.0f + 1.5f - 8.5f, 38.0f, 17.0f).toNearestInt();
        EXPECT_GT (inkIn (image, icon.expanded (1), fill), 25) << what << ": the picture";
        const auto iconInk = qtest::inkColour (image, icon, fill);
        EXPECT_LT (qtest::onInkLine (iconInk, fill, content).distance, 14.0f) << what << ": the picture's colour";
        int top = icon.getBottom(), bottom = icon.getY();
        for (int y = r.getY() + 4; y < r.getBottom() - 4; ++y)
            if (inkIn (image, { icon.getX(), y, icon.getWidth(), 1 }, fill) > 0)
            {
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y + 1);
            }
        EXPECT_NEAR ((top + bottom) / 2.0f, r.getY() + 28.5f, 2.5f) << what << ": the picture centred";
        EXPECT_LE (bottom - top, 20) << what;
        EXPECT_GE (bottom - top, 8) << what;

        // The name: upper case in the sans face at 19, starting 47 px after the picture's left.
        const auto caption = juce::Rectangle<float> (m + 47.0f, (float) r.getY() + 1.5f, l + 8.0f, d).toNearestInt();
        const auto inner = caption.withTrimmedTop (4).withTrimmedBottom (4);
        const auto columns = pagetable::inkedColumns (image, inner, fill);
        EXPECT_NEAR ((float) columns.getStart(), (float) caption.getX(), 2.5f) << what << ": the name's start";
        EXPECT_NEAR ((float) columns.getLength(), l, 4.0f) << what << ": the name's width";
        int rows = 0;
        for (int y = inner.getY(); y < inner.getBottom(); ++y)
            rows += inkIn (image, { caption.getX(), y, caption.getWidth(), 1 }, fill) > 0 ? 1 : 0;
        EXPECT_GE (rows, 10) << what << ": capitals of the 19-high face";
        // Nothing between the picture and its name.
        EXPECT_EQ (inkIn (image, { icon.getX() + 39, r.getY() + 6, caption.getX() - icon.getX() - 40, r.getHeight() - 12 }, fill), 0)
            << what << ": between the picture and the name";
    }
}
} // namespace

TEST (TembrixPanelStates, TheModeTilesShowTheirPictureBesideTheirName)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        modeTiles (rig, dark, {});
    }
}

TEST (TembrixPanelStatesOnScreen, TheSameInAWindow)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    ASSERT_TRUE (rig.settled());
    for (const bool dark : { true, false })
    {
        wordButtons (rig, dark, "-window");
        soundSwitches (rig, dark, "-window");
        loopKnobs (rig, dark, "-window");
        modeTiles (rig, dark, "-window");
    }
}

//==============================================================================
namespace
{
/** The pixels of a list's row drawn as the given words would be, in the list's font and the ink
    given, left aligned 10 px in: how many of the row's inked pixels differ. */
int rowMismatch (const juce::Image& image, juce::Rectangle<int> row, const juce::String& words, juce::Colour back, juce::Colour ink)
{
    juce::Image drawn (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
    {
        juce::Graphics g (drawn);
        g.fillAll (back);
        uikit::drawText (g, words, { 10.0f, 0.0f, (float) row.getWidth() - 10.0f, (float) row.getHeight() }, uikit::monoFont (9.0f, 0.1f), ink,
                         juce::Justification::centredLeft);
    }
    // Inked: more than half as far from the background as the ink laid whole.
    const int threshold = juce::jmax (6, qtest::colourDistance (back, back.overlaidWith (ink)) / 2);
    int differ = 0;
    for (int y = 0; y < row.getHeight(); ++y)
        for (int x = 0; x < row.getWidth(); ++x)
        {
            const bool here = qtest::colourDistance (image.getPixelAt (row.getX() + x, row.getY() + y), back) > threshold;
            const bool meant = qtest::colourDistance (drawn.getPixelAt (x, y), back) > threshold;
            differ += here != meant ? 1 : 0;
        }
    return differ;
}
} // namespace

TEST (TembrixPanelStates, TheEffectListsShowTheirWordsAsWritten)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& kit = dynamic_cast<KitPage&> (panel.room ("kit page"));
    const std::pair<const char*, const char*> lists[] = { { "DRIVE", "drivetype" }, { "DRIVE", "suboct" }, { "MOD", "chorustype" },
                                                          { "MOD", "tremshape" },   { "ECHO", "echotype" }, { "ROOM", "roomtype" } };
    for (const auto& [page, id] : lists)
    {
        panel.showPage (PageId (page));
        const auto name = juce::String ("states-list-") + id;
        const auto image = picture (rig, name);
        auto* list = kit.list (id);
        ASSERT_NE (list, nullptr) << id;
        ASSERT_TRUE (list->isVisible()) << id;
        const auto r = inPanel (panel, *list);
        // Every row but the marked one, whose words a case change alters.
        const int marked = list->selectedRow ? list->selectedRow() : 0;
        for (int i = 0; i < list->items.size(); ++i)
        {
            if (i == marked)
                continue;
            const auto& words = list->items[i];
            ASSERT_EQ (words, words.toLowerCase()) << id << ": the table's words are lower case";
            if (words == words.toUpperCase())
                continue;
            const juce::Rectangle<int> row (r.getX(), r.getY() + QuietList::captionHeight + QuietList::rowHeight * i, r.getWidth(),
                                            QuietList::rowHeight);
            // An unmarked row's words are dim at three quarters, in a list faded as a whole (the
            // sub octave while the sub is solid) fainter still.
            const auto& p = panel.look.palette;
            const auto ink = p.dim.withAlpha ((juce::uint8) 0xbf).withMultipliedAlpha (list->getAlpha());
            const int asWritten = rowMismatch (image, row, words, p.back, ink);
            const int upper = rowMismatch (image, row, words.toUpperCase(), p.back, ink);
            EXPECT_LT (asWritten * 4, upper) << name << ": \"" << words << "\" drawn " << (asWritten < upper ? "as written" : "upper-cased");
        }
    }
}

//==============================================================================
namespace
{
juce::Rectangle<int> scaled (juce::Rectangle<int> r, float scale) { return (r.toFloat() * scale).toNearestInt(); }
} // namespace

TEST (TembrixPanelStates, TheKitLinksAreUnboxedWordsAtBothScales)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        Rig rig (edtest::Kit::starter, scale);
        auto& panel = rig.panel();
        rig.processor->editing().pick (0);
        panel.showPage (PageId ("PUNCH"));
        panel.timerCallback();
        const auto name = "states-kit-links-" + juce::String (scale, 0) + "x";
        const auto image = edtest::savePicture (*rig.editor, name);
        const auto& p = panel.look.palette;
        for (auto* b : { &panel.frameControls().kitEqButton, &panel.frameControls().kitSqueezeButton })
        {
            ASSERT_TRUE (b->isVisible()) << name;
            const auto r = inPanel (panel, *b);
            const auto what = name + ": \"" + b->caption + "\"";
            // No box: nothing along its top, its bottom or its round ends.
            EXPECT_EQ (inkIn (image, scaled ({ r.getX() + 4, r.getY(), r.getWidth() - 8, 3 }, scale), p.back), 0) << what << ": top";
            EXPECT_EQ (inkIn (image, scaled ({ r.getX() + 4, r.getBottom() - 3, r.getWidth() - 8, 3 }, scale), p.back), 0) << what << ": bottom";
            for (const int x : { r.getX(), r.getRight() - 3 })
                EXPECT_EQ (inkIn (image, scaled ({ x, r.getY() + 4, 3, r.getHeight() - 8 }, scale), p.back), 0) << what << ": side";
            // Its underline stands alone: drawn, with nothing touching it above or below.
            const float w = uikit::textWidth (uikit::monoFont (b->fontHeight, 0.13f), b->caption.toUpperCase());
            const int y = (int) std::floor ((float) r.getCentreY() + 0.75f * b->fontHeight);
            const int from = juce::roundToInt ((float) r.getCentreX() - w / 2.0f) + 1, to = juce::roundToInt ((float) r.getCentreX() + w / 2.0f) - 1;
            EXPECT_GT (inkIn (image, scaled ({ from, y, to - from, 1 }, scale), p.back), (int) ((float) (to - from) * scale * 0.8f)) << what;
            EXPECT_EQ (inkIn (image, scaled ({ from - 6, y + 2, to - from + 12, 2 }, scale), p.back), 0) << what << ": under the underline";
            EXPECT_EQ (inkIn (image, scaled ({ r.getX(), y - 1, juce::jmax (1, from - r.getX() - 2), 3 }, scale), p.back), 0)
                << what << ": left of the underline";
        }
    }
}

TEST (TembrixPanelStates, TheBrowseCaptionStandsClearOfItsFrameAtBothScales)
{
    for (const float scale : { 1.0f, 2.0f })
        for (const bool dark : { true, false })
        {
            Rig rig (edtest::Kit::starter, scale);
            auto& panel = rig.panel();
            panel.setDarkMode (dark);
            panel.showPage (PageId ("MAIN"));
            const auto name = "states-browse-" + juce::String (scale, 0) + "x" + look (dark);
            const auto image = edtest::savePicture (*rig.editor, name);
            const auto& p = panel.look.palette;
            auto& button = dynamic_cast<BrowseRoom&> (panel.room ("browse")).browseButton;
            ASSERT_TRUE (button.isVisible()) << name;
            const auto r = scaled (inPanel (panel, button), scale);
            // A close look at the row, to see by eye.
            qtest::savePicture (*rig.editor, "tembrix", name + "-close", 1.0f, r.expanded (juce::roundToInt (30 * scale), juce::roundToInt (6 * scale)));
            // Across the caption's rows: the outline's side, then bare columns, then the caption.
            const auto rows = r.withSizeKeepingCentre (r.getWidth(), juce::roundToInt (6 * scale));
            std::vector<bool> inked;
            for (int x = r.getX(); x < r.getRight(); ++x)
                inked.push_back (inkIn (image, { x, rows.getY(), 1, rows.getHeight() }, p.back, 24) > 0);
            const auto clearFrom = [&inked] (bool fromLeft) {
                const int n = (int) inked.size();
                int i = 0;
                const auto at = [&] (int k) { return (bool) inked[(size_t) (fromLeft ? k : n - 1 - k)]; };
                while (i < n && ! at (i))
                    ++i; // outside the outline
                while (i < n && at (i))
                    ++i; // the outline
                int bare = 0;
                while (i < n && ! at (i))
                {
                    ++i;
                    ++bare;
                }
                return i < n ? bare : 0;
            };
            EXPECT_GE (clearFrom (true), juce::roundToInt (2 * scale)) << name << ": left of the caption";
            EXPECT_GE (clearFrom (false), juce::roundToInt (2 * scale)) << name << ": right of the caption";
        }
}

} // namespace qv::sampler
