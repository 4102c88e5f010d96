// The frame around the areas: each room is fed by the one timer, told of page and kit changes,
// and replaced by its area's own; the update notice opens only the maker's https address.

#include "sampler/tests/EditorTestSupport.h"

#include "sampler/editor/chords/ChordsPage.h"
#include "sampler/editor/drops/DropArea.h"
#include "sampler/editor/drops/PanelDrops.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/editor/record/OutputsRoom.h"
#include "sampler/editor/sound/SoundPage.h"
#include "sampler/editor/steps/StepsView.h"
#include "testing/StubOpener.h"

namespace qv::sampler
{
using edtest::Rig;

namespace
{
struct Recording : Room
{
    using Room::Room;
    void refresh (const PanelTick& t) override
    {
        // The tick is copied as well as counted, so a test can read its peaks and quiet count
        // after timerCallback has returned.
        ++refreshes;
        lastTick = t;
    }
    // Each page change is kept as section and tab joined by a slash, in order of arrival, so
    // "SOUND/TIME" shows which section the frame chose as well as the tab.
    void pageShown (const Page& p) override { pages.add (p.section + "/" + p.tab); }
    void kitChanged() override { ++kitChanges; }

    int refreshes = 0, kitChanges = 0;
    PanelTick lastTick;
    juce::StringArray pages;
};
} // namespace

// Walks the table from roomNames and asks the panel for each room by name. A room must carry the
// table's name and area and be a direct child of the panel, not nested in another room.
TEST (TembrixFrame, EveryAreaHasItsNamedRoom)
{
    Rig rig;
    auto& panel = rig.panel();
    juce::StringArray areas;
    for (const auto& r : roomNames())
    {
        auto& room = panel.room (r.room);
        EXPECT_EQ (room.getName(), r.room);
        EXPECT_EQ (room.area, r.area);
        EXPECT_EQ (room.getParentComponent(), &panel);
        // Areas with several rooms are listed once, at their first appearance, so the comparison
        // below pins the order of the areas in the table as well as their names.
        areas.addIfNotAlreadyThere (r.area);
    }
    EXPECT_EQ (areas, (juce::StringArray { "kit controls", "sound controls", "key strip and wave view", "MOVE page", "browse area",
                                           "record and outputs", "preset overlay", "chords page", "steps view" }));
    // The loop only looks from the table to the panel. Equal counts also catch a room the panel
    // holds but the table does not name.
    EXPECT_EQ (panel.allRooms().size(), (int) roomNames().size());
}

// Follows one adopted room through a run of ticks. The expected counts add up from step to step,
// so a tick inserted anywhere shifts every later number.
TEST (TembrixFrame, AnAdoptedRoomTakesTheTimerThePagesAndTheKit)
{
    Rig rig;
    auto& panel = rig.panel();
    auto own = std::make_unique<Recording> ("sound page", "sound controls");
    // The raw pointer is taken before ownership moves to the panel. It stays good only while no
    // other room is adopted under "sound page".
    auto* room = own.get();
    ASSERT_TRUE (panel.adoptRoom (std::move (own)));
    // A name that is not in the table is refused: the call returns false, and the name is kept in
    // refusedRooms.
    EXPECT_FALSE (panel.adoptRoom (std::make_unique<Recording> ("no such room", "none")));
    EXPECT_EQ (panel.refusedRooms(), juce::StringArray ("no such room"));
    EXPECT_EQ (&panel.room ("sound page"), room);
    EXPECT_TRUE (room->isVisible()) << "KEYS / RANGE is the sound's page";
    EXPECT_EQ (room->getBounds(), layout::pageArea.translated (0, 14));

    panel.timerCallback();
    EXPECT_EQ (room->refreshes, 1);
    EXPECT_EQ (room->kitChanges, 1) << "the first tick refreshes everything";
    panel.timerCallback();
    EXPECT_EQ (room->kitChanges, 1);

    // An edit is noticed at the next tick and not at the moment it is made, which is why each
    // change here is followed by timerCallback before the count is read.
    rig.processor->editing().editZone (0, [] (Zone& z) { z.gain = -6.0f; });
    panel.timerCallback();
    EXPECT_EQ (room->kitChanges, 2);
    rig.processor->editing().pick (2); // the pick alone is a change too
    panel.timerCallback();
    EXPECT_EQ (room->kitChanges, 3);

    panel.showPage (PageId ("TIME"));
    panel.showPage (PageId ("ECHO"));
    // Only the two explicit page changes are listed, so adopting a room does not itself announce
    // the current page. ECHO belongs to another section, which is what hides the room below.
    EXPECT_EQ (room->pages, (juce::StringArray { "SOUND/TIME", "MIXFX/ECHO" }));
    EXPECT_FALSE (room->isVisible());
    panel.timerCallback();
    // Five ticks so far: two after adoption, one after the gain edit, one after the pick and one
    // while hidden.
    EXPECT_EQ (room->refreshes, 5) << "hidden rooms are fed too: an area may watch while away";

    // What the tick took for everybody: the peaks, once, by exchange.
    rig.processor->live().raisePeakLeft (0.5f);
    rig.processor->live().raisePeakRight (0.25f);
    panel.timerCallback();
    EXPECT_FLOAT_EQ (room->lastTick.peakLeft, 0.5f);
    EXPECT_FLOAT_EQ (room->lastTick.peakRight, 0.25f);
    // Taking a peak empties it. Reading zero here shows that the tick had already taken it, so a
    // room that wants the level must use the tick and not ask the processor again.
    EXPECT_FLOAT_EQ (rig.processor->live().takePeakLeft(), 0.0f);
    // A tick that carries a peak sets the quiet count to 0, and the next one without sound makes
    // it 1.
    EXPECT_EQ (room->lastTick.quietTicks, 0);
    panel.timerCallback();
    EXPECT_EQ (room->lastTick.quietTicks, 1);

    rig.processor->editing().pick (2);
    panel.timerCallback();
    // Four more ticks have passed since the count reached 3, one of them after this repeated pick,
    // and none of them counted as a kit change.
    EXPECT_EQ (room->kitChanges, 3) << "the sound picked already is no change";
}

// The parts the areas hand each other through the frame are the ones their rooms show, and a
// part whose room was replaced reads as none, never as the component that went.
TEST (TembrixFrame, TheAreasPartsAreTheOnesInTheirRoomsAndGoWithThem)
{
    Rig rig;
    auto& panel = rig.panel();
    // The null test comes first so that a missing part fails the check instead of being passed on.
    // isParentOf accepts any depth, but a component is not its own parent, so parts that are
    // themselves rooms are compared by address below.
    const auto inRoom = [&panel] (const juce::Component* part, const char* room) {
        return part != nullptr && panel.room (room).isParentOf (part);
    };
    EXPECT_TRUE (inRoom (panel.waveView(), "wave view"));
    EXPECT_TRUE (inRoom (panel.keyStrip(), "key strip"));
    EXPECT_TRUE (inRoom (panel.dropArea(), "browse"));
    EXPECT_TRUE (inRoom (panel.chordsPage(), "chords upper"));
    EXPECT_TRUE (inRoom (panel.stepsView(), "steps"));
    EXPECT_EQ ((juce::Component*) panel.soundPage(), &panel.room ("sound page"));
    EXPECT_EQ ((juce::Component*) panel.outputsRoom(), &panel.room ("outputs guide"));
    // The drop handler finds the parts through the frame each time it asks.
    PanelDrops drops (panel);
    EXPECT_EQ (drops.waveView(), panel.waveView());

    // Adopting over "wave view" destroys the old component. The same drops object, built before
    // the swap, must then give null, which it could not do had it kept the pointer.
    ASSERT_TRUE (panel.adoptRoom (std::make_unique<Recording> ("wave view", "key strip and wave view")));
    EXPECT_EQ (panel.waveView(), nullptr);
    EXPECT_EQ (drops.waveView(), nullptr);
    panel.frameControls().zoomOutButton.onClick(); // nothing to zoom, nothing touched
    ASSERT_TRUE (panel.adoptRoom (std::make_unique<Recording> ("sound page", "sound controls")));
    EXPECT_EQ (panel.soundPage(), nullptr);
    EXPECT_TRUE (panel.frameControls().keysButton.isVisible()) << "the row over the wave stands without the sound's buttons";
}

TEST (TembrixFrame, AnAltClickPutsAControlBackToItsStart)
{
    Rig rig;
    auto& panel = rig.panel();
    auto* bypass = rig.processor->getBypassParameter();
    // Builds a single, undragged click by hand and gives it straight to the listener, so the
    // modifiers are exactly those passed in and the component's own click handling stays out of
    // the result.
    const auto release = [&] (juce::Component& c, juce::ModifierKeys mods) {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, mods, 0.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &c, &c, now, { 5.0f, 5.0f }, now, 1, false);
        panel.altResetListener().mouseUp (e);
    };
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);

    // Bypass is put at 1 first, so an ignored click leaves 1 behind and a reset can be told apart
    // from it.
    bypass->setValueNotifyingHost (1.0f);
    release (panel.power, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (bypass->getValue(), 1.0f) << "without alt nothing";
    release (panel.power, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (bypass->getValue(), 1.0f) << "not with the right button";
    release (panel.frameControls().chopButton, alt);
    EXPECT_FALSE (panel.statusLine().isShowing()) << "a control bound to no parameter is left alone";

    release (panel.power, alt);
    EXPECT_EQ (bypass->getValue(), bypass->getDefaultValue());
    EXPECT_EQ (panel.statusLine().text(), "back to its start");
    // The undo step is waited for with the message loop running, because it need not be there as
    // soon as the click returns.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return rig.processor->history().canUndo(); }, 10000)) << "one undo step";
    // Already at its start: the status all the same.
    panel.showStatus ({}, 0);
    release (panel.power, alt);
    EXPECT_EQ (panel.statusLine().text(), "back to its start");
}

TEST (TembrixFrame, TheUpdateNoticeOpensOnlyTheMakersHttpsAddress)
{
    // Declared before the rig, so it is destroyed after it and is still in place for as long as
    // the panel lives.
    qtest::StubOpener opener;
    Rig rig;
    auto& panel = rig.panel();
    ASSERT_NE (panel.updates, nullptr);
    const auto ours = "https://" + UpdateCheck::siteHost() + "/tembrix/1.9";
    // Pairs of the address offered and the address that must open. A foreign host falls back to
    // the maker's site address, with http and with https alike; only an https address on the
    // maker's host opens as offered.
    for (const auto& [offered, opened] : { std::pair { juce::String ("http://elsewhere.example/$(touch x)"), UpdateCheck::siteAddress() },
                                           std::pair { juce::String ("https://elsewhere.example/get"), UpdateCheck::siteAddress() },
                                           std::pair { ours, ours } })
    {
        // The opener's list grows over the three cases, so the new entry is found at the old size:
        // the second case reads got[1].
        const int before = opener.opened().size();
        // JSON::toString quotes and escapes the address, so its special characters reach the check
        // as plain text inside valid JSON.
        panel.updates->apply (juce::JSON::parse ("{\"version\": \"9.9.9\", \"url\": " + juce::JSON::toString (offered) + "}"));
        panel.timerCallback();
        ASSERT_TRUE (panel.updateTag.isVisible());
        panel.updateTag.onClick();
        const auto got = opener.waitFor (before + 1);
        ASSERT_EQ (got.size(), before + 1) << offered;
        EXPECT_EQ (got[before], opened) << offered;
        EXPECT_TRUE (got[before].startsWith ("https://" + UpdateCheck::siteHost()));
    }
}
} // namespace qv::sampler
