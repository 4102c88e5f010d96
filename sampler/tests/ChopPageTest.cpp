// The chop page: a generated two-bar loop cut into sixteen slices on the keys from C1, the slice
// MIDI file read back, and the picked sound's menus acting on the sound they were opened for.

#include "EditorTestSupport.h"
#include "sampler/editor/sound/SoundMenus.h"
#include "sampler/editor/sound/SoundPage.h"

namespace qv::sampler
{
namespace
{
using gtest::rate;

/** Two bars at 120 bpm (4 s): a decaying hit on every eighth note. */
Zone twoBarLoop()
{
    auto s = std::make_shared<Sample>();
    s->sampleRate = rate;
    const int n = (int) (4.0 * rate), eighth = (int) (0.25 * rate);
    s->audio.setSize (1, n);
    for (int i = 0; i < n; ++i)
    {
        const double t = (i % eighth) / rate;
        s->audio.setSample (0, i, (float) (0.8 * std::exp (-t * 30.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 90.0 * t)));
    }
    s->bpm = 120.0f;
    s->bars = 2.0f;
    s->buildOverviews();
    Zone z;
    z.sample = s;
    z.path = "two bars.wav";
    z.bpm = 120.0f;
    z.bars = 2.0f;
    z.lo = z.hi = z.root = 60;
    return z;
}

int menuItems (const juce::PopupMenu& m, int id)
{
    int found = 0;
    for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        found += it.getItem().itemID == id ? 1 : 0;
    return found;
}

bool ticked (const juce::PopupMenu& m, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isTicked;
    return false;
}
} // namespace

TEST (TembrixChopPage, ALoopBecomesSixteenSlicesOnTheKeysAndItsMidiFile)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    p.setZones ({ twoBarLoop() });
    p.zoneList.pickedZone = 0;
    panel.showPage ("CHOP");
    panel.tick();
    auto* page = dynamic_cast<SoundPage*> (&panel.room ("sound page"));
    ASSERT_NE (page, nullptr);
    EXPECT_TRUE (page->chop.sliceButton.isVisible());

    page->chop.chopBy.setter (0); // by length
    ASSERT_TRUE (soundmenus::applySliceGrid (p, p.zones()[0].id, 2)); // every 1/8
    panel.tick();
    EXPECT_EQ (page->chop.every.caption, "every: 1/8");
    EXPECT_EQ (page->chop.firstKey.caption, "first key: c1");

    page->chop.sliceButton.onClick();
    EXPECT_EQ (p.statusText(), "16 slices on C1 to D#2");
    int slices = 0;
    for (const auto& z : p.zones())
        if (z.slice > 0)
        {
            ++slices;
            EXPECT_EQ (z.lo, z.hi);
            EXPECT_GE (z.lo, 36);
            EXPECT_LE (z.lo, 51);
        }
    EXPECT_EQ (slices, 16);

    const int owner = p.parentZoneIndex (p.getZoneList().pickedZone);
    ASSERT_GE (owner, 0);
    const auto path = p.writeSlicesMidi (owner);
    ASSERT_TRUE (path.isNotEmpty());
    juce::FileInputStream in { juce::File (path) };
    ASSERT_TRUE (in.openedOk());
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));
    std::vector<int> keys;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            if (e->message.isNoteOn())
                keys.push_back (e->message.getNoteNumber());
    ASSERT_EQ (keys.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (keys[(size_t) i], 36 + i); // in the loop's order
    juce::File (path).deleteFile();
}

TEST (TembrixChopPage, TheSoundMenusActOnTheSoundTheyWereOpenedFor)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    auto one = twoBarLoop();
    p.setZones ({ one });
    // One sound: no "every sound" items.
    EXPECT_EQ (menuItems (soundmenus::soundMode (p.zones(), 0), 10), 0);
    EXPECT_EQ (menuItems (soundmenus::playMode (p.zones(), 0), 13), 0);
    EXPECT_TRUE (ticked (soundmenus::soundMode (p.zones(), 0), 1));
    EXPECT_TRUE (ticked (soundmenus::playMode (p.zones(), 0), 3));

    auto two = twoBarLoop();
    two.lo = two.hi = two.root = 62;
    p.setZones ({ one, two });
    const auto firstId = p.zones()[0].id, secondId = p.zones()[1].id;
    EXPECT_EQ (menuItems (soundmenus::soundMode (p.zones(), 1), 10), 1);

    // The kit changes while the menu is open: the second sound moves to the front.
    p.setZones ({ p.zones()[1], p.zones()[0] });
    ASSERT_EQ (p.zones()[0].id, secondId);
    EXPECT_TRUE (soundmenus::applySoundMode (p, firstId, 3)); // melodic
    EXPECT_EQ (p.zones()[1].mode, 1);
    EXPECT_EQ (p.zones()[0].mode, -1);
    EXPECT_TRUE (soundmenus::applyPlayMode (p, firstId, 14)); // every sound: on and off
    EXPECT_EQ (p.zones()[0].trig, 3);
    EXPECT_EQ (p.zones()[1].trig, 3);
    EXPECT_TRUE (soundmenus::applySliceKey (p, secondId, 49)); // C2
    EXPECT_EQ (p.zones()[0].chopKey, 48);

    // A sound gone before the answer: nothing happens.
    p.setZones ({ p.zones()[0] });
    EXPECT_FALSE (soundmenus::applySoundMode (p, firstId, 2));
    EXPECT_FALSE (soundmenus::applySliceGrid (p, secondId, 0));
}
} // namespace qv::sampler
