// The key strip: its geometry as a table of cases, a click heard at its pitch through the
// processor's keyboard state, the refresh that repaints only on a change, moving and copying
// sounds, stretching the range bar, the play-mode menu and the drops.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "testing/Measure.h"
#include "sampler/kits/tests/KitsTestSupport.h"
#include "uikit/tests/UiTestSupport.h"

namespace qv::sampler
{
namespace
{
using edtest::Kit;
using edtest::Rig;

// The strip is looked for first as a direct child of the panel, then inside the panel's "key
// strip" room, so the tests don't depend on which of the two holds it. A cast of a null child
// gives null, so a missing child and one of another type both lead to the second lookup.
KeyStrip& stripOf (Rig& rig)
{
    auto* strip = dynamic_cast<KeyStrip*> (rig.panel().findChildWithID ("keys"));
    if (strip == nullptr)
        strip = dynamic_cast<KeyStrip*> (rig.panel().room ("key strip").findChildWithID ("keys"));
    return *strip;
}

// The key must be in view: a key that is scrolled away has empty bounds, and their centre is no
// place to click.
juce::Point<float> middleOf (KeyStrip& s, int key) { return s.keyBounds (key).getCentre(); }

// A drag as the strip receives it: the text says what is carried ("zone:1", "part:0.1:0.2"), and
// the point is in the strip's own coordinates, rounded to whole pixels. Calls that pass an empty
// point land at the origin, for checks where the place doesn't matter.
juce::DragAndDropTarget::SourceDetails dropAt (KeyStrip& s, const juce::String& text, juce::Point<float> p)
{
    return { juce::var (text), &s, p.roundToInt() };
}
} // namespace

TEST (TembrixKeyStrip, GeometryEdgeCases)
{
    TembrixProcessor p;
    KeyStrip s (p);
    // The minimum of seven white keys is a floor the formula reaches only below 176 pixels: a
    // 200-pixel strip has room for floor (164 / 20) = 8.
    struct Width { int width, visible; };
    // The two margins take 36 pixels together and a white key at least 20. So 612 gives floor (576
    // / 20) = 28 and 1000 gives floor (964 / 20) = 48, while 175 would give floor (139 / 20) = 6
    // and is raised to 7.
    for (const auto c : { Width { 100, 7 }, Width { 175, 7 }, Width { 200, 8 }, Width { 612, 28 }, Width { 1000, 48 } })
    {
        s.setSize (c.width, 100);
        EXPECT_EQ (s.visibleWhiteKeys(), c.visible) << c.width;
    }

    s.setSize (612, 102);
    struct First { int asked, first, firstNote; };
    // MIDI has 75 white notes, indices 0 to 74, so with 28 in view the first can be at most 75 -
    // 28 = 47, and anything asked beyond that is clamped. Index 47 is six octaves and five white
    // keys up: 72 + 9 = note 81. Index 14 is two octaves: note 24.
    for (const auto c : { First { -5, 0, 0 }, First { 14, 14, 24 }, First { 47, 47, 81 }, First { 60, 47, 81 }, First { 1000, 47, 81 } })
    {
        s.setFirstWhiteKey (c.asked);
        EXPECT_EQ (s.firstWhite, c.first) << c.asked;
        EXPECT_EQ (s.firstNote, c.firstNote) << c.asked;
        EXPECT_FALSE (KeyStrip::isBlack (s.lastNote));
        EXPECT_LE (s.lastNote, 127);
    }
    EXPECT_EQ (s.lastNote, 127) << "the last range reaches the top of MIDI";
    s.setFirstWhiteKey (14);
    EXPECT_EQ (s.lastNote, 72) << "28 white keys from note 24 end on 71; the next white note, 72, lies under the margin";
    // Note 127 is a G, ten octaves and four white keys up: 10 * 7 + 4 = 74. Index 75 has no note
    // and is clamped to 127.
    EXPECT_EQ (KeyStrip::whiteIndexOf (127), 74);
    EXPECT_EQ (KeyStrip::noteOfWhiteIndex (74), 127);
    EXPECT_EQ (KeyStrip::noteOfWhiteIndex (75), 127);
    for (int n = 0; n < 128; ++n)
        if (! KeyStrip::isBlack (n))
            EXPECT_EQ (KeyStrip::noteOfWhiteIndex (KeyStrip::whiteIndexOf (n)), n);

    // A black key is hit before the white keys it covers; the margins and the band hit nothing.
    const auto cSharp = s.keyBounds (25);
    EXPECT_EQ (s.keyAt (cSharp.getCentre()), 25);
    EXPECT_EQ (s.keyAt ({ cSharp.getX() + 1.0f, s.keyHeight() - 2.0f }), 24) << "below the black key: the white key under it";
    // In a strip 102 pixels high, x = 5 falls in the left margin and y = 95 in the band under the
    // keys. Note 10 lies below the first note in view, 24, so its bounds are empty.
    EXPECT_EQ (s.keyAt ({ 5.0f, 20.0f }), -1);
    EXPECT_EQ (s.keyAt ({ 100.0f, 95.0f }), -1);
    EXPECT_TRUE (s.keyBounds (10).isEmpty());

    // t is how far down the key the click falls. The curve isn't a straight line: halfway between
    // 0.2 and 1.0 would be 0.6, but the middle of the key gives 100 / 127, about 0.79, so that a
    // click at the centre plays at velocity 100.
    struct Velocity { float t, velocity; int midi; };
    const auto white = s.keyBounds (60);
    for (const auto c : { Velocity { 0.0f, 0.2f, 25 }, Velocity { 0.5f, 100.0f / 127.0f, 100 }, Velocity { 1.0f, 1.0f, 127 } })
    {
        const float v = s.velocityAt (60, white.getY() + c.t * white.getHeight());
        EXPECT_NEAR (v, c.velocity, 1.0e-5f) << c.t;
        EXPECT_EQ (juce::MidiMessage::floatValueToMidiByte (v), c.midi) << c.t;
    }
    EXPECT_FLOAT_EQ (s.velocityAt (10, 5.0f), 0.85f) << "a key out of view";
}

TEST (TembrixKeyStrip, AClickPlaysItsKeyAtItsPitchAndPicksTheSoundThere)
{
    Rig rig;
    auto& s = stripOf (rig);
    auto& p = *rig.processor;
    // Ticks of audio, the first with the notes given; the output's left channel.
    const auto render = [&] (const juce::MidiBuffer& notes) {
        std::vector<float> out;
        // Twelve blocks of 1600 frames are 19200 frames, or 0.4 s at 48 kHz: enough to skip the
        // first 0.1 s and still measure a pitch.
        for (int b = 0; b < 12; ++b)
        {
            juce::AudioBuffer<float> io (2, 1600);
            io.clear();
            juce::MidiBuffer midi;
            if (b == 0)
                midi = notes;
            p.processBlock (io, midi);
            for (int i = 0; i < io.getNumSamples(); ++i)
                out.push_back (io.getSample (0, i));
        }
        return out;
    };
    // Lets the released note die away, so that the next render holds its own note and no tail of
    // the one before.
    const auto quiet = [&] {
        for (int i = 0; i < 40; ++i)
            rig.play();
    };
    for (const int key : { 60, 48 })
    {
        // The same key from the host: what the click must sound like.
        juce::MidiBuffer on, off;
        // Velocity 100 is what a click at the key's centre gives, so the two renders differ in
        // where the note came from and not in how hard it was struck.
        on.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        off.addEvent (juce::MidiMessage::noteOff (1, key), 0);
        const auto host = render (on);
        rig.play (off);
        quiet();

        s.mouseDown (uitest::leftButtonEvent (s, middleOf (s, key)));
        EXPECT_TRUE (p.live().keyboard().isNoteOn (1, key));
        // No MIDI is passed in, so whatever sounds here came from the click, by way of the
        // keyboard state that processBlock reads.
        const auto clicked = render ({});
        s.mouseUp (uitest::leftButtonEvent (s, middleOf (s, key)));
        EXPECT_FALSE (p.live().keyboard().isNoteOn (1, key));
        quiet();

        EXPECT_GT (qtest::rms (clicked, 4800), 0.01) << key << ": the note sounds";
        const double fHost = qtest::zeroCrossingHz (host, 48000.0, 4800), fClick = qtest::zeroCrossingHz (clicked, 48000.0, 4800);
        // One per cent is well inside a semitone, which is about six per cent, so a click that
        // played the neighbouring key would fail here.
        EXPECT_NEAR (fClick / fHost, 1.0, 0.01) << key << ": " << fClick << " Hz clicked, " << fHost << " Hz from the host";
        EXPECT_EQ (p.editing().zones()[(size_t) p.editing().picked()].getDisplayName(), "tone");
        EXPECT_EQ (p.live().lastPlayedKey(), key);
    }

    s.mouseDown (uitest::leftButtonEvent (s, middleOf (s, 38)));
    EXPECT_EQ (p.editing().zones()[(size_t) p.editing().picked()].getDisplayName(), "snare") << "the sound on exactly this key";
    s.mouseUp (uitest::leftButtonEvent (s, middleOf (s, 38)));
}

TEST (TembrixKeyStrip, TheRefreshRepaintsOnlyWhenWhatItShowsChanged)
{
    Rig rig;
    auto& s = stripOf (rig);
    auto& p = *rig.processor;
    // The first refreshes may still take in what the rig set up; the repaint count is read after
    // them, so that it starts from a settled strip.
    for (int i = 0; i < 3; ++i)
        s.refresh();
    const int settled = s.repaints;
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE (s.refresh());
    EXPECT_EQ (s.repaints, settled);

    p.live().keyboard().noteOn (1, 62, 0.8f); // as a host's note would light it
    EXPECT_TRUE (s.refresh());
    EXPECT_TRUE (s.litKeys[62]);
    EXPECT_FALSE (s.refresh());
    p.live().keyboard().noteOff (1, 62, 0.0f);
    EXPECT_TRUE (s.refresh());

    p.editing().pick (2);
    EXPECT_TRUE (s.refresh()) << "a new pick";
    EXPECT_FALSE (s.refresh());
    rig.play(); // the on-screen key's queued note reaches the engine first
    // Takes in whatever that block changed, so that the refresh after the host's note answers for
    // that note alone.
    s.refresh();
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 100, (juce::uint8) 90), 0);
    rig.play (note); // a host's note, out of view
    EXPECT_EQ (p.live().lastPlayedKey(), 100);
    EXPECT_TRUE (s.refresh());
    EXPECT_GE (s.lastNote, 100) << "the strip follows the played key";
    EXPECT_TRUE (s.litKeys[100]) << "and lights it, in view now";
}

// A strip without a panel: what it shows of a pick made elsewhere is what it heard itself.
TEST (TembrixKeyStrip, APickMadeElsewhereScrollsToItsSoundOnTheNextTickOnce)
{
    auto p = gtest::prepared (512);
    p->setCurrentProgram (1);
    {
        KeyStrip gone (*p);
        gone.refresh();
    } // the picks below must not reach it any more (an address sanitizer build sees it if they do)
    KeyStrip s (*p);
    s.setSize (612, 102);
    s.refresh();
    // At this width the first white key 47 shows notes 81 to 127.
    s.setFirstWhiteKey (47); // the top of the keys, away from every starter sound
    s.refresh();
    ASSERT_GT (p->editing().zones().size(), 2u);
    const int lo = p->editing().zones()[1].keyLow;
    ASSERT_LT (lo, s.firstNote) << "the sound to pick starts out of view";

    // The counter is compared before any refresh, which tells a repaint made inside pick() from
    // one made on the tick.
    const int settled = s.repaints;
    p->editing().pick (1);
    EXPECT_EQ (s.repaints, settled) << "the strip takes the pick on its tick, not inside the call";
    EXPECT_TRUE (s.refresh());
    EXPECT_TRUE (s.firstNote <= lo && lo <= s.lastNote) << "scrolled to the picked sound: " << s.firstNote << ".." << s.lastNote;
    EXPECT_FALSE (s.refresh()) << "told once";

    // Scrolled away again and settled, so that a refresh returning true below could come only from
    // the two picks. The refresh compares what is picked now with what it last showed: sound 1
    // both times, so the strip stays at 47 although that sound is out of view.
    s.setFirstWhiteKey (47);
    s.refresh();
    p->editing().pick (2);
    p->editing().pick (1);
    EXPECT_FALSE (s.refresh()) << "a pick that moved and came back between two ticks shows nothing new";
    EXPECT_EQ (s.firstWhite, 47);
}

TEST (TembrixKeyStrip, MarginsScrollAndWheelSteps)
{
    Rig rig;
    auto& s = stripOf (rig);
    s.setFirstWhiteKey (14);
    // A press in a margin scrolls by seven white keys, an octave: 14 to 7 on the left, then back
    // to 14 on the right.
    s.mouseDown (uitest::leftButtonEvent (s, { 10.0f, 30.0f }));
    EXPECT_EQ (s.firstWhite, 7);
    EXPECT_EQ (s.soundingKey, -1) << "the margin plays nothing";
    s.mouseDown (uitest::leftButtonEvent (s, { (float) s.getWidth() - 10.0f, 30.0f }));
    EXPECT_EQ (s.firstWhite, 14);

    juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };
    s.mouseWheelMove (uitest::mouseAt (s, 100, 30), wheel);
    EXPECT_EQ (s.firstWhite, 13) << "wheeling up shows lower keys";
    // Smooth wheels send many small movements, so the strip has to add them up: -0.1 is half a
    // step and moves nothing, and the second -0.1 completes the step from 13 to 14.
    wheel.isSmooth = true;
    wheel.deltaY = -0.1f;
    s.mouseWheelMove (uitest::mouseAt (s, 100, 30), wheel);
    EXPECT_EQ (s.firstWhite, 13) << "half a step waits";
    s.mouseWheelMove (uitest::mouseAt (s, 100, 30), wheel);
    EXPECT_EQ (s.firstWhite, 14);
}

TEST (TembrixKeyStrip, DraggingASoundMovesItAndAltCopiesIt)
{
    Rig rig;
    auto& s = stripOf (rig);
    auto& p = *rig.processor;
    const auto countOn = [&p] (int key) { return p.kitEdits().zonesOnKey (key).size(); };

    // Released on its own key: nothing changes.
    const int version = p.editing().list().version();
    s.mouseDown (uitest::leftButtonEvent (s, middleOf (s, 38)));
    s.mouseDrag (uitest::leftButtonEvent (s, middleOf (s, 38)));
    s.mouseUp (uitest::leftButtonEvent (s, middleOf (s, 38)));
    EXPECT_EQ (p.editing().list().version(), version);

    s.mouseDown (uitest::leftButtonEvent (s, middleOf (s, 38)));
    // The press alone plays key 38; it becomes a move once the drag reaches another key.
    s.mouseDrag (uitest::leftButtonEvent (s, middleOf (s, 40)));
    EXPECT_TRUE (s.movingSound);
    EXPECT_EQ (s.dragTarget, 40);
    EXPECT_FALSE (p.live().keyboard().isNoteOn (1, 38)) << "moving silences the pressed key";
    s.mouseUp (uitest::leftButtonEvent (s, middleOf (s, 40)));
    EXPECT_EQ (countOn (38), 0);
    EXPECT_EQ (countOn (40), 1);
    EXPECT_TRUE (p.statusText().startsWith ("moved snare to E1")) << p.statusText();

    s.mouseDown (uitest::leftButtonEvent (s, middleOf (s, 40)));
    s.mouseDrag (uitest::leftButtonEvent (s, middleOf (s, 36)));
    // Alt is held only at the release, so it is the release that decides between move and copy.
    // Key 36 already has one sound, hence the count of 2 and the word "layered" in the status.
    s.mouseUp (uitest::mouseAt (s, middleOf (s, 36).x, middleOf (s, 36).y, juce::ModifierKeys::altModifier));
    EXPECT_EQ (countOn (40), 1) << "a copy leaves the sound where it was";
    EXPECT_EQ (countOn (36), 2);
    EXPECT_EQ (p.statusText(), "copied snare to C1: layered, both play");
}

TEST (TembrixKeyStrip, TheRangeBarsEndsStretchThePickedSoundAsOneUndoStep)
{
    Rig rig;
    auto& s = stripOf (rig);
    auto& p = *rig.processor;
    // Emptied first, so that the count of undo steps below is that of this drag alone.
    p.history().clear();
    p.editing().pick (2); // the snare on 38
    const float y = (float) s.getHeight() - 5.0f;
    const auto r = s.keyBounds (38);
    // Two pixels inside the right edge of the key, at the height of the range bar, takes hold of
    // the bar's high end: endDrag is 2 for the high end and 1 for the low one.
    s.mouseDown (uitest::leftButtonEvent (s, { r.getRight() - 2.0f, y }));
    EXPECT_EQ (s.endDrag, 2);
    for (const int k : { 40, 41, 43 })
        s.mouseDrag (uitest::leftButtonEvent (s, { s.keyBounds (k).getCentreX(), y }));
    s.mouseUp (uitest::leftButtonEvent (s, { s.keyBounds (43).getCentreX(), y }));
    // Closes the edit still being gathered, so that the three drag movements count as the one step
    // they were merged into.
    p.history().commit();
    const auto& z = p.editing().zones()[2];
    EXPECT_EQ (z.keyLow, 38);
    EXPECT_EQ (z.keyHigh, 43);
    EXPECT_EQ (p.history().undoSteps().size(), 1u);
    p.history().undo();
    EXPECT_EQ (p.editing().zones()[2].keyHigh, 38);

    p.editing().pick (2);
    s.mouseDown (uitest::leftButtonEvent (s, { s.keyBounds (38).getX() + 1.0f, y }));
    EXPECT_EQ (s.endDrag, 1);
    // The sound is back on 38 alone after the undo, so a low end dragged to 45 is held at the high
    // end, 38.
    s.mouseDrag (uitest::leftButtonEvent (s, { s.keyBounds (45).getCentreX(), y }));
    EXPECT_EQ (p.editing().zones()[2].keyLow, 38) << "the low end cannot pass the high end";
    s.mouseUp (uitest::leftButtonEvent (s, { 0.0f, y }));
}

TEST (TembrixKeyStrip, ThePlayModeMenuAndItsChoices)
{
    Rig rig;
    auto& s = stripOf (rig);
    auto& p = *rig.processor;
    juce::Array<int> ids;
    EXPECT_EQ (s.playModeMenu (37, ids).getNumItems(), 0) << "a key without sounds has no menu";
    s.mouseDown (uitest::rightButtonEvent (s, middleOf (s, 37)));
    // The call returns whether a menu was open, so false shows that the right click on an empty
    // key opened none.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    const auto menu = s.playModeMenu (38, ids);
    ASSERT_EQ (ids.size(), 1);
    juce::StringArray items;
    std::vector<bool> ticks;
    // Entries with ID 0 can't be chosen, such as headers and separators, and are left out of the
    // comparison.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID != 0)
        {
            items.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
            ticks.push_back (it.getItem().isTicked);
        }
    // IDs 1 to 3 set the sounds on this key, and the same choices plus 10 set the whole kit: 3 is
    // on and off for this key, 13 for every sound. The menu lists 2 first, so ticks[0] belongs to
    // ID 2 and ticks[3] to ID 12.
    EXPECT_EQ (items.joinIntoString ("|"),
               "2 until let go: it stops when the key comes up|1 to the end: it plays it all, whatever the key does|"
               "3 on and off: one press starts it, the next stops it|12 every sound: until let go|11 every sound: to the end|"
               "13 every sound: on and off");
    EXPECT_TRUE (ticks[0]) << "the starter sounds play until let go";
    EXPECT_TRUE (ticks[3]);

    p.history().clear();
    s.applyPlayModeChoice (3, ids);
    EXPECT_EQ (p.editing().zones()[(size_t) ids[0]].trigger, Trigger::onAndOff);
    EXPECT_EQ (p.editing().zones()[0].trigger, Trigger::untilLetGo) << "the other sounds keep theirs";
    s.applyPlayModeChoice (11, ids);
    p.history().commit();
    for (const auto& z : p.editing().zones())
        EXPECT_EQ (z.trigger, Trigger::toTheEnd);
    EXPECT_EQ (p.history().undoSteps().size(), 1u) << "two choices close together coalesce; each is one edit";
    // JUCE reports 0 when a menu is closed without a choice.
    s.applyPlayModeChoice (0, ids);
    EXPECT_EQ (p.editing().zones()[0].trigger, Trigger::toTheEnd) << "a dismissed menu changes nothing";
}

TEST (TembrixKeyStrip, DropsOfSoundsPartsAndFiles)
{
    Rig rig;
    auto& s = stripOf (rig);
    auto& p = *rig.processor;
    EXPECT_TRUE (s.isInterestedInDragSource (dropAt (s, "zone:1", {})));
    EXPECT_TRUE (s.isInterestedInDragSource (dropAt (s, "part:0.1:0.2", {})));
    EXPECT_FALSE (s.isInterestedInDragSource (dropAt (s, "preset:x", {})));

    // A kit-list row dropped on a key moves that sound (zone index, not row).
    s.itemDropped (dropAt (s, "zone:1", middleOf (s, 41)));
    EXPECT_EQ (p.editing().zones()[1].keyLow, 41);
    EXPECT_EQ (p.editing().zones()[1].getDisplayName(), "kick");
    const int version = p.editing().list().version();
    s.itemDropped (dropAt (s, "zone:99", middleOf (s, 41)));
    s.itemDropped (dropAt (s, "zone:1", { 5.0f, 20.0f }));
    EXPECT_EQ (p.editing().list().version(), version) << "a bad index or no key does nothing";

    // Dragging along the band marks keys; leaving forgets them.
    const float band = (float) s.getHeight() - 5.0f;
    // The first key touched on the band stays as bandFrom while bandTo follows the pointer. Over
    // the keys themselves dropKey is set instead, as the move to key 50 shows below.
    s.itemDragMove (dropAt (s, "zone:1", { s.keyBounds (60).getCentreX(), band }));
    s.itemDragMove (dropAt (s, "zone:1", { s.keyBounds (64).getCentreX(), band }));
    EXPECT_EQ (s.bandFrom, 60);
    EXPECT_EQ (s.bandTo, 64);
    s.itemDragExit (dropAt (s, "zone:1", {}));
    EXPECT_EQ (s.bandFrom, -1);
    EXPECT_EQ (s.dropKey, -1);
    s.itemDragMove (dropAt (s, "zone:1", middleOf (s, 50)));
    EXPECT_EQ (s.dropKey, 50);

    // A part of the picked sound dropped on a key is a new sound there.
    p.editing().pick (0);
    const int before = p.editing().list().size();
    s.itemDropped (dropAt (s, "part:0.10000000:0.30000000", middleOf (s, 43)));
    ASSERT_EQ (p.editing().list().size(), before + 1);
    const auto& part = p.editing().zones()[(size_t) p.editing().picked()];
    EXPECT_EQ (part.keyLow, 43);
    EXPECT_NEAR (part.start, 0.1f, 1.0e-6f);
    EXPECT_NEAR (part.end, 0.3f, 1.0e-6f);
    EXPECT_EQ (s.dropKey, -1);

    // A single key of the band widens by an octave each way, clamped.
    struct Range { int a, b, low, high; };
    // A second key of -1 means none was marked, and counts like the same key twice. 5 gives -7 to
    // 17, clamped to 0 to 17; 120 gives 108 to 132, clamped to 127. A drag from 64 down to 60 is
    // put in order and not widened.
    for (const auto c : { Range { 60, -1, 48, 72 }, Range { 5, 5, 0, 17 }, Range { 120, 120, 108, 127 }, Range { 64, 60, 60, 64 } })
    {
        const auto r = KeyStrip::dropRange (c.a, c.b);
        EXPECT_EQ (r.getStart(), c.low) << c.a;
        EXPECT_EQ (r.getEnd(), c.high) << c.a;
    }
    // Keys 40 to 44 are taken because the drops above left the kick on 41 and the part on 43.
    EXPECT_EQ (s.rangeDropMenu (42, 40, 44).getNumItems(), 5) << "taken keys: a header and four ways";
    EXPECT_EQ (s.rangeDropMenu (110, 100, 120).getNumItems(), 3) << "free keys: a header and two roots";
}

TEST (TembrixKeyStrip, AFileDroppedAlongTheBandSpreadsOverTheKeysAsOneUndoStep)
{
    Rig rig (Kit::empty);
    auto& s = stripOf (rig);
    auto& p = *rig.processor;
    const kitstest::Folder folder ("keystrip");
    const auto file = folder / "pad.wav";
    ASSERT_TRUE (kitstest::writeWav (file, 0.5));
    p.history().clear();
    // The numbers are the low key, the high key and the root, as the checks below read them back.
    s.dropAcrossKeys ("file:" + file.getFullPathName(), 48, 72, 60, false, -1);
    p.history().commit();
    ASSERT_EQ (p.editing().list().size(), 1);
    const auto& z = p.editing().zones()[0];
    EXPECT_EQ (z.keyLow, 48);
    EXPECT_EQ (z.keyHigh, 72);
    EXPECT_EQ (z.root, 60);
    EXPECT_EQ (p.history().undoSteps().size(), 1u);
}
} // namespace qv::sampler
