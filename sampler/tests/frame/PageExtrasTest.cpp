// What the pages draw under their controls: the captions and the squeeze meter of SHAPE / PUNCH,
// what PUNCH says with no sound picked, the captions and lines of MIX & FX (EQ, CUTS, the lines
// beside the effects' type lists), the line beside the switches of SOUND / EDGES and HOLD and the
// captions over the pill column of KEYS / RANGE. The pictures are taken with the room's other
// controls hidden, so that the ink in a caption's box is the caption's; each set is taken once
// painted off screen and once in a window on the private display, in both looks, and written
// under test-output/tembrix. Beside them, the meter's tick on rendered audio and the per-sound
// controls with no sound picked.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/PageTables.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/kit/KitPage.h"
#include "sampler/editor/record/OutputsRoom.h"
#include "sampler/editor/sound/SoundPage.h"
#include "testing/OnScreen.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
namespace
{
using pagetable::strongestInk;

/** Everything from the tab row down stands 14 pixels lower than its design place. */
juce::Rectangle<int> shifted (juce::Rectangle<int> design) { return design.translated (0, 14); }

/** Pixels of the region that stand out from the background (captions, lines, bars). */
int inkIn (const juce::Image& image, juce::Rectangle<int> region, juce::Colour back, int threshold = 12)
{
    return pagetable::inkIn (image, region, back, threshold);
}

/** The columns of the region that hold ink: how wide what is drawn there is. */
juce::Range<int> inkedColumns (const juce::Image& image, juce::Rectangle<int> region, juce::Colour back)
{
    return pagetable::inkedColumns (image, region, back, 12);
}

/** Hides every child of the room but those kept: the picture then shows what the room paints. */
void showOnly (juce::Component& room, std::initializer_list<const juce::Component*> kept = {})
{
    for (auto* c : room.getChildren())
        if (std::find (kept.begin(), kept.end(), c) == kept.end())
            c->setVisible (false);
}

/** A page's divider: one pixel wide, in the line colour at 45 % all the way down, nothing beside. */
void expectLine (const juce::Image& image, const uikit::Palette& p, int x, int top, int height, const juce::String& what)
{
    const auto ink = p.back.interpolatedWith (p.line, (float) 0x73 / 255.0f);
    EXPECT_EQ (qtest::countNear (image, { x, top, 1, height }, ink, 12), height) << what;
    EXPECT_EQ (inkIn (image, { x, top - 3, 1, 2 }, p.back), 0) << what << ": not above its top";
    EXPECT_EQ (inkIn (image, { x, top + height + 1, 1, 2 }, p.back), 0) << what << ": not below its bottom";
    EXPECT_EQ (inkIn (image, { x + 2, top, 3, height }, p.back), 0) << what << ": one pixel wide";
}

Zone squeezed (bool ownCompressor)
{
    auto z = soundfixtures::bell();
    if (ownCompressor)
        z.setOwn (OwnSetting::compThreshold, -30.0f); // its own threshold: the sound compresses on its own
    return z;
}

struct Run
{
    edtest::Rig& rig;
    bool dark;
    juce::String suffix;

    TembrixPanel& panel() { return rig.panel(); }
    const uikit::Palette& palette() { return panel().look.palette; }
    SoundPage& soundPage() { return dynamic_cast<SoundPage&> (panel().room ("sound page")); }
    KitPage& kitPage() { return dynamic_cast<KitPage&> (panel().room ("kit page")); }
    juce::String name (const juce::String& what) const { return "extras-" + what + (dark ? "-dark" : "-light") + suffix; }

    void show (const char* page, std::vector<Zone> zones, int picked)
    {
        panel().setDarkMode (dark);
        rig.processor->editing().setZones (std::move (zones));
        rig.processor->editing().pick (picked);
        panel().showPage (PageId (page));
        for (int i = 0; i < 3; ++i)
            panel().timerCallback();
    }
    juce::Image picture (const juce::String& what) { return edtest::savePicture (*rig.editor, name (what)); }
};

//==============================================================================
void punchWithASound (Run& look)
{
    look.show ("PUNCH", { squeezed (true) }, 0);
    auto& room = look.soundPage();
    showOnly (room);
    const auto& p = look.palette();
    const auto readout = shifted ({ 790, 684, 80, 18 });

    struct MeterCase
    {
        float reduction;
        int barWidth; // 80 px for 24 dB, no further
    };
    for (const auto c : { MeterCase { 0.0f, 0 }, MeterCase { 6.0f, 20 }, MeterCase { 12.0f, 40 }, MeterCase { 24.0f, 80 },
                          MeterCase { 36.0f, 80 } })
    {
        room.punchReduction = c.reduction;
        room.repaint();
        const auto what = look.name ("punch-" + juce::String ((int) c.reduction) + "db");
        const auto image = look.picture ("punch-" + juce::String ((int) c.reduction) + "db");

        for (const auto box : { juce::Rectangle<int> (272, 610, 64, 16), { 640, 610, 64, 16 }, { 272, 694, 64, 16 } })
            EXPECT_GT (inkIn (image, shifted (box), p.back), 20) << what << ": a caption in " << box.toString();
        EXPECT_EQ (inkIn (image, shifted ({ 344, 610, 288, 16 }), p.back), 0) << what << ": between ITS EQ and TRANSIENT";
        EXPECT_EQ (inkIn (image, shifted ({ 272, 630, 590, 50 }), p.back), 0) << what << ": between the caption rows";
        EXPECT_EQ (inkIn (image, shifted ({ 344, 694, 430, 16 }), p.back), 0) << what << ": right of SQUEEZE";

        // The readout: "-12.0 DB" (seven or eight letters), centred in its box.
        const auto text = inkedColumns (image, readout, p.back);
        EXPECT_GT (text.getLength(), 30) << what << ": " << text.getStart() << ".." << text.getEnd();
        EXPECT_NEAR ((text.getStart() + text.getEnd()) / 2, 830, 3) << what << ": centred";

        // The bar, in the accent, on the track's middle row.
        const auto row = shifted ({ 790, 711, 80, 1 });
        EXPECT_NEAR (qtest::countNear (image, row, p.accent, 40), c.barWidth, 3) << what << ": the bar";
        EXPECT_EQ (qtest::countNear (image, row.withX (790 + c.barWidth + 3).withWidth (80), p.accent, 40), 0) << what;
        if (c.barWidth < 76)
            EXPECT_GT (inkIn (image, row.withTrimmedLeft (c.barWidth + 3).withTrimmedRight (3), p.back, 4), 70 - c.barWidth)
                << what << ": the faint track beyond the bar";
        EXPECT_EQ (inkIn (image, shifted ({ 790, 716, 80, 6 }), p.back), 0) << what << ": nothing under the track";
    }

    // The same reduction on a sound without its own squeeze reads OFF, in the dimmer colour.
    room.punchReduction = 12.0f;
    room.repaint();
    const auto loud = look.picture ("punch-12db");
    look.rig.processor->editing().setZones ({ squeezed (false) });
    look.rig.processor->editing().pick (0);
    look.panel().timerCallback();
    showOnly (room);
    room.punchReduction = 12.0f;
    room.repaint();
    const auto off = look.picture ("punch-off");
    const auto word = inkedColumns (off, readout, p.back);
    EXPECT_GT (word.getLength(), 10) << look.name ("punch-off");
    EXPECT_LT (word.getLength(), 24) << look.name ("punch-off") << ": three letters";
    EXPECT_GT (strongestInk (loud, readout, p.back), strongestInk (off, readout, p.back) + 10)
        << look.name ("punch-off") << ": the dB text in the text colour, OFF in the dim one";
}

void punchWithoutASound (Run& look)
{
    look.show ("PUNCH", { squeezed (true) }, -1);
    auto& room = look.soundPage();
    showOnly (room);
    room.punchReduction = 12.0f; // left from before: nothing of the meter shows without a sound
    room.repaint();
    const auto image = look.picture ("punch-no-sound");
    const auto& p = look.palette();
    const auto what = look.name ("punch-no-sound");
    const auto line = shifted ({ 272, 650, 596, 16 });
    EXPECT_GT (inkIn (image, line, p.back), 200) << what;
    const auto across = inkedColumns (image, line, p.back);
    EXPECT_LT (across.getStart(), 276) << what << ": left-aligned";
    EXPECT_GT (across.getLength(), 200) << what << ": the whole sentence";
    EXPECT_EQ (inkIn (image, shifted ({ 272, 600, 604, 46 }), p.back), 0) << what << ": no captions of a sound";
    EXPECT_EQ (inkIn (image, shifted ({ 272, 670, 604, 90 }), p.back), 0) << what << ": no meter";
}

//==============================================================================
void mixFxPages (Run& look)
{
    const auto& p = look.palette();
    {
        look.show ("EQ", {}, -1);
        auto& room = look.kitPage();
        auto& lowType = *room.wordChoice ("eqlowtype");
        showOnly (room, { &lowType });
        const auto image = look.picture ("mixfx-eq");
        const auto what = look.name ("mixfx-eq");
        const int top = lowType.getScreenY() - look.rig.editor->getScreenY();
        for (const int x : { 272, 472, 684 })
        {
            EXPECT_GT (inkIn (image, { x, top, 40, 24 }, p.back), 15) << what << ": the caption at " << x;
            EXPECT_LT (inkedColumns (image, { x, top, 40, 24 }, p.back).getStart(), x + 3) << what << ": left-aligned at " << x;
        }
        expectLine (image, p, 460, top, 148, what + ": the line at 460");
        expectLine (image, p, 672, top, 148, what + ": the line at 672");
        EXPECT_EQ (inkIn (image, { 520, top, 140, 148 }, p.back), 0) << what << ": between the lines";
    }
    {
        look.show ("CUTS", {}, -1);
        showOnly (look.kitPage());
        const auto image = look.picture ("mixfx-cuts");
        const auto what = look.name ("mixfx-cuts");
        expectLine (image, p, 533, 604, 130, what);
        EXPECT_GT (inkIn (image, shifted ({ 560, 584, 300, 16 }), p.back), 60) << what << ": THE OLD SAMPLER";
        EXPECT_GT (inkIn (image, shifted ({ 560, 728, 300, 16 }), p.back), 100) << what << ": SPEED AND LO FI";
        EXPECT_EQ (inkIn (image, shifted ({ 540, 604, 330, 120 }), p.back), 0) << what << ": between the captions";
        EXPECT_EQ (inkIn (image, shifted ({ 264, 580, 260, 180 }), p.back), 0) << what << ": left of the line";
    }
    struct Beside
    {
        const char* page;
        const char* list;
        int x;
    };
    for (const auto b : { Beside { "DRIVE", "drivetype", 430 }, Beside { "MOD", "chorustype", 552 },
                          Beside { "ECHO", "echotype", 430 }, Beside { "ROOM", "roomtype", 430 } })
    {
        look.show (b.page, {}, -1);
        auto& list = *look.kitPage().list (b.list);
        showOnly (look.kitPage(), { &list });
        const auto image = look.picture (juce::String ("mixfx-") + juce::String (b.page).toLowerCase());
        const auto r = list.getScreenBounds() - look.rig.editor->getScreenPosition();
        expectLine (image, p, b.x, r.getY(), juce::jmax (90, r.getHeight()), look.name (b.page) + ": beside " + b.list);
    }
}

//==============================================================================
void edgesAndHold (Run& look)
{
    const auto& p = look.palette();
    auto& switches = look.soundPage().switches;
    const auto top = [&look] (juce::Component& c) { return c.getScreenY() - look.rig.editor->getScreenY(); };
    const auto bottom = [&look] (juce::Component& c) { return c.getScreenBounds().getBottom() - look.rig.editor->getScreenY(); };
    {
        look.show ("EDGES", { squeezed (false) }, 0);
        showOnly (look.soundPage(), { &switches.reverse });
        const auto image = look.picture ("sound-edges");
        const int from = top (switches.reverse) - 6;
        expectLine (image, p, 414, from, juce::jmax (90, bottom (switches.reverse) + 6 - from), look.name ("edges"));
    }
    {
        look.show ("HOLD", { squeezed (false) }, 0);
        showOnly (look.soundPage(), { &switches.loop, &switches.freeze });
        const auto image = look.picture ("sound-hold");
        const int from = top (switches.loop) - 6;
        expectLine (image, p, 414, from, juce::jmax (90, bottom (switches.freeze) + 6 - from), look.name ("hold"));
    }
    {
        // Both shown, as a row and not a column: no line.
        look.show ("HOLD", { squeezed (false) }, 0);
        showOnly (look.soundPage(), { &switches.loop });
        switches.reverse.setVisible (true);
        const auto image = look.picture ("sound-row");
        EXPECT_EQ (inkIn (image, shifted ({ 414, 578, 1, 180 }), p.back), 0) << look.name ("row");
    }
}

void rangeCaptions (Run& look)
{
    look.show ("RANGE", { squeezed (false) }, 0);
    auto& room = look.soundPage();
    auto& s = room.switches;
    const auto& p = look.palette();
    // The column where the layout table puts it; the captions read wherever the pills stand.
    const juce::Point<int> origin = layout::pageArea.getPosition();
    std::vector<uikit::Button*> column { &s.soundMode, &s.findNote, &s.playMode, &s.release };
    for (size_t i = 0; i < column.size(); ++i)
    {
        column[i]->setBounds (juce::Rectangle<int> (262, 598 + 40 * (int) i, 130, 24) - origin);
        column[i]->setVisible (true);
    }
    showOnly (room, { column[0], column[1], column[2], column[3] });
    const int x = [&look] {
        for (auto* b : look.panel().frameControls().tabButtons)
            if (b->isVisible())
                return b->getX();
        return 264;
    }();

    const auto captionsOver = [&] (const juce::Image& image, const std::vector<uikit::Button*>& shown, const juce::String& what) {
        for (auto* pill : shown)
        {
            const int y = pill->getScreenY() - look.rig.editor->getScreenY();
            const juce::Rectangle<int> box (x, y - 11, 160, 10); // the caption's box, short of the pill
            EXPECT_GT (inkIn (image, box, p.back), 12) << what << ": over " << pill->caption;
            EXPECT_LT (inkedColumns (image, box, p.back).getStart(), x + 12) << what << ": from the first tab's text";
        }
    };
    {
        const auto image = look.picture ("keys-range");
        const auto what = look.name ("keys-range");
        captionsOver (image, column, what);
        const int from = column[0]->getScreenY() - look.rig.editor->getScreenY() - 12;
        const int to = column[3]->getScreenBounds().getBottom() - look.rig.editor->getScreenY();
        expectLine (image, p, 430, from, to - from, what);
        EXPECT_EQ (inkIn (image, shifted ({ 436, 580, 430, 180 }), p.back), 0) << what << ": right of the line";
        // The widths of the four captions: MODE, ROOT, PLAYS, ON RELEASE in this order.
        std::vector<int> widths;
        for (auto* pill : column)
        {
            const int y = pill->getScreenY() - look.rig.editor->getScreenY();
            widths.push_back (inkedColumns (image, { x, y - 11, 160, 10 }, p.back).getLength());
        }
        EXPECT_NEAR (widths[0], widths[1], 3) << what << ": MODE and ROOT";
        EXPECT_GT (widths[2], widths[1] + 3) << what << ": PLAYS";
        EXPECT_GT (widths[3], widths[2] * 3 / 2) << what << ": ON RELEASE";
    }
    {
        // "find the note" gone: ROOT goes to the next pill shown, and nothing stands over the gap.
        s.findNote.setVisible (false);
        room.repaint();
        const auto image = look.picture ("keys-range-three");
        const auto what = look.name ("keys-range-three");
        captionsOver (image, { column[0], column[2], column[3] }, what);
        const int y = column[1]->getScreenY() - look.rig.editor->getScreenY();
        EXPECT_EQ (inkIn (image, { x, y - 11, 150, 10 }, p.back), 0) << what << ": nothing over the hidden pill";
        const int playsY = column[2]->getScreenY() - look.rig.editor->getScreenY();
        const int modeY = column[0]->getScreenY() - look.rig.editor->getScreenY();
        EXPECT_NEAR (inkedColumns (image, { x, playsY - 11, 160, 10 }, p.back).getLength(),
                     inkedColumns (image, { x, modeY - 11, 160, 10 }, p.back).getLength(), 3)
            << what << ": ROOT, as long as MODE, over the third pill";
    }
    {
        // Without "plays as: kit" the captions stay, the line goes.
        s.findNote.setVisible (true);
        s.soundMode.setVisible (false);
        room.repaint();
        const auto image = look.picture ("keys-range-no-mode");
        EXPECT_EQ (inkIn (image, shifted ({ 430, 580, 1, 180 }), p.back), 0) << look.name ("keys-range-no-mode");
    }
}

void everyPicture (edtest::Rig& rig, const juce::String& suffix)
{
    for (const bool dark : { true, false })
    {
        Run look { rig, dark, suffix };
        punchWithASound (look);
        punchWithoutASound (look);
        mixFxPages (look);
        edgesAndHold (look);
        rangeCaptions (look);
    }
}
} // namespace

TEST (TembrixPageExtrasPictures, CaptionsLinesAndThePunchMeterInBothLooks)
{
    edtest::Rig rig (edtest::Kit::empty);
    everyPicture (rig, "");
}

TEST (TembrixPageExtrasOnScreen, CaptionsLinesAndThePunchMeterInAWindow)
{
    qtest::RigOnScreen<edtest::Rig> screen (edtest::Kit::empty);
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    everyPicture (*screen.rig, "-on-screen");
}

//==============================================================================
TEST (TembrixPunchMeter, TheTickTakesThePickedSoundsSqueezeAndLetsItFall)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto loud = soundfixtures::on (soundfixtures::tone (220.0, 4.0), 60);
    loud.setOwn (OwnSetting::compThreshold, -30.0f);
    auto other = soundfixtures::on (soundfixtures::tone (330.0, 4.0), 62);
    other.setOwn (OwnSetting::compThreshold, -30.0f);
    auto plain = soundfixtures::on (soundfixtures::tone (440.0, 4.0), 64);
    p.editing().setZones ({ loud, other, plain });
    p.editing().pick (0);
    panel.showPage (PageId ("PUNCH"));
    panel.timerCallback();
    auto& room = dynamic_cast<SoundPage&> (panel.room ("sound page"));
    EXPECT_EQ (room.punchReduction, 0.0f);

    juce::MidiBuffer notes;
    for (const int key : { 60, 62, 64 })
        notes.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 127), 0);
    rig.play (notes);
    for (int i = 0; i < 3; ++i)
        rig.play();
    panel.timerCallback();
    const float peak = room.punchReduction;
    // A tone near -6 dBFS against a -30 dB threshold at 4:1: well over ten dB of reduction.
    EXPECT_GT (peak, 10.0f);
    EXPECT_EQ (p.takeSoundReduction (p.editing().list().zones()[0].id), 0.0f) << "the tick took it";
    EXPECT_GT (p.takeSoundReduction (p.editing().list().zones()[1].id), 10.0f) << "the sound not picked keeps its own";
    EXPECT_EQ (p.takeSoundReduction (p.editing().list().zones()[2].id), 0.0f) << "no squeeze of its own";

    // Let go: the meter falls by at most 15 % a tick, and reaches nothing.
    juce::MidiBuffer off;
    for (const int key : { 60, 62, 64 })
        off.addEvent (juce::MidiMessage::noteOff (1, key), 0);
    rig.play (off);
    float last = room.punchReduction;
    int ticks = 0;
    while (room.punchReduction > 0.0f && ticks++ < 200)
    {
        rig.play();
        panel.timerCallback();
        if (room.punchReduction > 0.0f)
            EXPECT_GE (room.punchReduction, last * 0.85f - 0.001f);
        last = room.punchReduction;
    }
    EXPECT_EQ (room.punchReduction, 0.0f) << "still " << room.punchReduction << " dB after " << ticks << " ticks";
}

//==============================================================================
TEST (TembrixNoSoundPicked, ThePerSoundControlsShowTheirCaptionsDimmedAndTakeNoInput)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto& room = dynamic_cast<SoundPage&> (panel.room ("sound page"));
    auto& outputs = dynamic_cast<OutputsRoom&> (panel.room ("outputs guide"));
    auto& s = room.switches;
    auto z = soundfixtures::bell();
    z.onRelease = true;
    z.reversed = true;
    z.trigger = Trigger::toTheEnd;
    z.mode = PlayMode::melodic;
    z.outputBus = 3;
    z.tune = 5.0f;
    p.editing().setZones ({ z });

    const std::vector<uikit::Button*> buttons { &s.reverse,  &s.loop,    &s.freeze,     &s.playMode,
                                                &s.soundMode, &s.findNote, &s.autoMakeup,
                                                &room.chop.makeSoundButton, &room.chop.sliceButton };
    const auto expectState = [&] (bool picked) {
        const juce::String when (picked ? "picked" : "none picked");
        for (const char* key : { "ztune", "zstart", "zgain", "oeqlow", "ocompthresh", "zroot" })
        {
            auto* k = room.knobs.knob (key);
            ASSERT_NE (k, nullptr) << key;
            EXPECT_EQ (k->isEnabled(), picked) << when << ": " << key;
            EXPECT_NEAR (k->getAlpha(), picked ? 1.0f : 0.35f, 0.01f) << when << ": " << key;
        }
        for (auto* b : buttons)
            EXPECT_EQ (b->enabled, picked) << when << ": " << b->caption;
        // What a new sound would do, with none picked: neither dims.
        for (auto* b : { &s.release, &outputs.outputButton })
            EXPECT_TRUE (b->enabled) << when << ": " << b->caption;
    };

    p.editing().pick (0);
    panel.showPage (PageId ("TUNE"));
    panel.timerCallback();
    expectState (true);
    EXPECT_EQ (room.knobs.knob ("ztune")->valueText(), "+5 st");
    EXPECT_EQ (s.playMode.caption, "to the end");
    EXPECT_EQ (s.soundMode.caption, "melodic");
    EXPECT_EQ (s.release.caption, "plays");
    EXPECT_EQ (outputs.outputButton.caption, "output: 4");

    p.editing().pick (-1);
    panel.timerCallback();
    expectState (false);
    // Not the last sound's values: the controls' own captions.
    EXPECT_EQ (s.playMode.caption, "until let go");
    EXPECT_EQ (s.soundMode.caption, "plays as: kit");
    EXPECT_EQ (s.release.caption, "off");
    EXPECT_EQ (outputs.outputButton.caption, "output: main");
    EXPECT_FALSE (s.reverse.on);
    // A click on a dimmed switch changes nothing.
    const int before = p.editing().list().version();
    s.reverse.onClick();
    s.release.onClick();
    EXPECT_EQ (p.editing().list().version(), before);
    EXPECT_TRUE (p.editing().list().zones()[0].reversed);

    // The follow-tempo knobs keep their own light once a sound is picked again.
    p.editing().pick (0);
    panel.showPage (PageId ("TIME"));
    panel.timerCallback();
    expectState (true);
    EXPECT_NEAR (room.knobs.knob ("zratio")->getAlpha(), 0.45f, 0.01f) << "lit only for a ratio";

    // PUNCH's own controls stand only for a picked sound; the page says what it is for instead.
    panel.showPage (PageId ("PUNCH"));
    panel.timerCallback();
    const auto punchShown = [&room] {
        return room.knobs.knob ("oeqlow")->isVisible() && room.knobs.knob ("ocompthresh")->isVisible()
               && room.switches.autoMakeup.isVisible();
    };
    EXPECT_TRUE (punchShown());
    p.editing().pick (-1);
    panel.timerCallback();
    EXPECT_FALSE (room.knobs.knob ("oeqlow")->isVisible());
    EXPECT_FALSE (room.knobs.knob ("ocompthresh")->isVisible());
    EXPECT_FALSE (room.switches.autoMakeup.isVisible());
    p.editing().pick (0);
    panel.timerCallback();
    EXPECT_TRUE (punchShown()) << "back with the sound";
    panel.showPage (PageId ("TUNE"));
    p.editing().pick (-1);
    panel.timerCallback();
    panel.showPage (PageId ("PUNCH"));
    EXPECT_FALSE (room.knobs.knob ("oeqlow")->isVisible()) << "opened with no sound picked";
}

// With no sound picked, CHOP's first-key button keeps its own caption, and the three word rows
// (TIME's follow tempo and warp, CHOP's chop by) read as a new sound would: their first word lit
// in the text colour over the accent's bar, the others dim at three quarters; picked, the
// sound's own word is lit. RANGE's "off" and "output: main" stay at full strength with no sound
// picked (they are not among the switches that dim). In both looks, off screen and in a window.
namespace
{
/** A word row as drawn: the selected word in the text colour over a bar in the accent, every other
    word dim at three quarters with no bar. */
void expectWordRow (const juce::Image& image, TembrixPanel& panel, WordChoice& row, int selected, const juce::String& what)
{
    const auto& p = panel.look.palette;
    const auto r = panel.getLocalArea (row.getParentComponent(), row.getBounds()).toFloat();
    const auto font = uikit::monoFont (9.5f, 0.13f);
    const float cell = r.getWidth() / (float) row.words.size(), shift = uikit::kerningWidth (font);
    const auto dim = p.back.overlaidWith (p.dim.withAlpha ((juce::uint8) 0xbf));
    const int barRow = (int) std::floor (r.getCentreY() + 0.75f * 9.5f + 3.0f + 1.25f);
    for (int i = 0; i < row.words.size(); ++i)
    {
        const auto where = what + ": " + row.title + " \"" + row.words[i] + "\"";
        const float x = r.getX() + (float) i * cell;
        const auto word = juce::Rectangle<float> (x + shift, r.getCentreY() - 6.0f, cell - shift, 11.0f).toNearestInt();
        const auto ink = qtest::inkColour (image, word, p.back);
        if (i == selected)
        {
            const auto line = qtest::onInkLine (ink, p.back, p.text);
            EXPECT_LT (line.distance, 14.0f) << where << " lit: " << ink.toDisplayString (false);
            EXPECT_GT (line.coverage, 0.8f) << where << " lit: " << ink.toDisplayString (false);
        }
        else
        {
            const auto line = qtest::onInkLine (ink, p.back, dim);
            EXPECT_LT (line.distance, 14.0f) << where << ": " << ink.toDisplayString (false);
            EXPECT_GT (line.coverage, 0.6f) << where << ": " << ink.toDisplayString (false);
            EXPECT_LE (qtest::colourDistance (ink, p.back), qtest::colourDistance (dim, p.back) + 8) << where << ": no brighter than dim";
        }
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, row.words[i], 0.0f, 0.0f);
        const float w = glyphs.getBoundingBox (0, -1, true).getWidth();
        const int from = juce::roundToInt (x + cell / 2.0f - w / 2.0f) + 1, to = juce::roundToInt (x + cell / 2.0f + w / 2.0f) - 1;
        const int bar = qtest::countNear (image, { from, barRow, to - from, 1 }, p.accent, 24);
        if (i == selected)
            EXPECT_GE (bar, (to - from) * 4 / 5) << where << ": its bar";
        else
            EXPECT_EQ (bar, 0) << where << ": a bar under a word not chosen";
    }
}

/** A caption at full strength: its strongest ink holds most of the colour meant. */
void expectFullCaption (const juce::Image& image, TembrixPanel& panel, const uikit::Button& b, juce::Colour meant, const juce::String& what)
{
    const auto& p = panel.look.palette;
    const auto r = panel.getLocalArea (b.getParentComponent(), b.getBounds());
    const auto ink = qtest::inkColour (image, { r.getX() + 8, r.getCentreY() - 4, r.getWidth() - 16, 7 }, p.back);
    const auto line = qtest::onInkLine (ink, p.back, meant);
    EXPECT_LT (line.distance, 14.0f) << what << ": \"" << b.caption << "\" " << ink.toDisplayString (false);
    EXPECT_GT (line.coverage, 0.6f) << what << ": \"" << b.caption << "\" " << ink.toDisplayString (false) << " dimmed";
}

void withNoSoundPicked (edtest::Rig& rig, bool dark, const juce::String& suffix)
{
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    panel.setDarkMode (dark);
    auto& room = dynamic_cast<SoundPage&> (panel.room ("sound page"));
    auto z = soundfixtures::twoBarLoop();
    z.chopKey = 60;
    z.chopBy = ChopBy::hits;
    z.sync = TempoSync::byRatio;
    z.warp = Warp::beats;
    p.editing().setZones ({ z });
    const juce::String look ((dark ? "-dark" : "-light") + suffix);

    p.editing().pick (-1);
    panel.showPage (PageId ("CHOP"));
    panel.timerCallback();
    EXPECT_EQ (room.chop.firstKey.caption, "first key: c2") << look;
    p.editing().pick (0);
    panel.timerCallback();
    EXPECT_EQ (room.chop.firstKey.caption, "first key: c3") << look << ": the sound's own first key";

    for (const auto* page : { "TIME", "CHOP" })
        for (const bool picked : { false, true })
        {
            panel.showPage (PageId (page));
            p.editing().pick (picked ? 0 : -1);
            panel.timerCallback();
            const auto name = "extras-" + juce::String (page).toLowerCase() + "-" + (picked ? "picked" : "none") + look;
            const auto image = edtest::picture (rig, name);
            struct Row
            {
                WordChoice& row;
                int own; // the sound's word
            };
            const auto rows = juce::String (page) == "TIME" ? std::vector<Row> { { room.switches.follow, 3 }, { room.switches.warp, 1 } }
                                                             : std::vector<Row> { { room.chop.chopBy, 2 } };
            for (const auto& [row, own] : rows)
            {
                ASSERT_TRUE (row.isVisible()) << name << ": " << row.title;
                EXPECT_EQ (row.selectedIndex(), picked ? own : 0) << name << ": " << row.title;
                expectWordRow (image, panel, row, picked ? own : 0, name);
            }
        }

    p.editing().pick (-1);
    panel.showPage (PageId ("RANGE"));
    panel.timerCallback();
    const auto name = "extras-range-none" + look;
    const auto image = edtest::picture (rig, name);
    auto& outputs = dynamic_cast<OutputsRoom&> (panel.room ("outputs guide"));
    ASSERT_TRUE (room.switches.release.isVisible() && outputs.outputButton.isVisible()) << name;
    EXPECT_EQ (room.switches.release.caption, "off");
    EXPECT_EQ (outputs.outputButton.caption, "output: main");
    expectFullCaption (image, panel, room.switches.release, panel.look.palette.text, name);
    expectFullCaption (image, panel, outputs.outputButton, panel.look.palette.dim, name);
}
} // namespace

TEST (TembrixNoSoundPicked, TheFirstKeyKeepsItsCaptionAndTheWordRowsShowTheirFirstWord)
{
    for (const bool dark : { true, false })
    {
        edtest::Rig rig (edtest::Kit::empty);
        withNoSoundPicked (rig, dark, {});
    }
}

TEST (TembrixNoSoundPickedOnScreen, TheSameInAWindow)
{
    qtest::RigOnScreen<edtest::Rig> screen (edtest::Kit::empty);
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    for (const bool dark : { true, false })
        withNoSoundPicked (*screen.rig, dark, "-window");
}
} // namespace qv::sampler
