// The browse column as the user meets it: for each state of the column (the kit list, home, the
// sample browser open) a click at a point of the panel lands on the piece placed there, and the
// pieces shown lie apart, even with a kit name too long for its row. "place on next key i play"
// catches the next key played, puts the picked sound there, and lets the keys play again once
// it is off or the window is gone; "save" lights while the kit is edited and saves it; the cog
// opens the kit menu in a real window and closes it on a second click.

#include "sampler/tests/BrowseTestSupport.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/widgets/CogButton.h"
#include "testing/OnScreen.h"
#include "uikit/menus/Menus.h"
#include "uikit/tests/UiTestSupport.h"

namespace qv::sampler
{
namespace
{
using browsetest::roomOf;
using edtest::Rig;

/** What a click at a panel point lands on is c or inside it. */
bool landsOn (TembrixPanel& panel, juce::Point<int> at, juce::Component& c)
{
    // The point is in the panel's own coordinates. getComponentAt gives the deepest visible child
    // there, so a piece with children of its own is hit through one of them; that is why a
    // descendant of c counts as well as c. It gives null for a point outside the panel.
    auto* hit = panel.getComponentAt (at);
    return hit != nullptr && (hit == &c || c.isParentOf (hit));
}

// One note on, channel 1 at velocity 100, at sample 0, so the key goes down at the very start of
// the block that plays it. No note off follows.
juce::MidiBuffer noteOn (int key)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
    return midi;
}

// Index 0 is the front-most modal component, whatever kind it is: a menu or a file dialog. The
// pointer is good only while that window is up, so the waits below ask for it afresh on each turn
// rather than keep it.
juce::Component* openMenu()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
}
} // namespace

TEST (TembrixBrowseColumn, AClickLandsOnThePiecePlacedThereInEveryStateOfTheColumn)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& room = roomOf (rig);
    // One click to try: a point in panel coordinates, the piece that must answer it, and a name
    // for the failure message.
    struct Spot
    {
        const char* what;
        juce::Point<int> at;
        juce::Component* piece;
    };
    // One state of the column: `home` and `browse` are what showHome and setBrowseOpen are given,
    // `spots` the pieces that must be reachable, and `hidden` those that must not be visible at
    // all.
    struct State
    {
        const char* name;
        bool home, browse;
        std::vector<Spot> spots;
        std::vector<juce::Component*> hidden;
    };
    auto& drops = room.drops;
    // The points are fixed panel coordinates, except the kit button's x, which is worked out here,
    // before the rename and the loop: its left edge within the room, plus the room's own, plus 4
    // to be just inside. So the button must still cover that point once it carries the long name.
    const State states[] = {
        { "the kit list", false, false,
          { { "drop area", { 133, 200 }, &drops.dropArea },
            { "home icon", { 25, 308 }, &room.homeButton },
            { "back icon", { 53, 308 }, &room.backButton },
            { "browse", { 88, 308 }, &room.browseButton },
            { "presets icon", { 123, 308 }, &room.presetsButton },
            { "store", { 167, 308 }, &room.storeButton },
            { "save icon", { 209, 308 }, &drops.saveIcon },
            { "cog", { 240, 309 }, &drops.cog },
            { "kit button", { room.kitButton.getX() + room.getX() + 4, 338 }, &room.kitButton },
            { "kit list", { 133, 500 }, &room.list },
            { "speaker", { 242, 777 }, &room.speaker } },
          { &room.soundSearch, &room.home, &room.browser, &drops.placeOnNextKey, &drops.saveButton } },
        { "home", true, false,
          { { "drop area", { 133, 200 }, &drops.dropArea },
            { "cog", { 240, 309 }, &drops.cog },
            { "collapse", { 241, 341 }, &room.collapse },
            { "search", { 133, 368 }, &room.soundSearch },
            { "home list", { 133, 500 }, &room.home } },
          { &room.backButton, &room.list, &room.browser } },
        { "the sample browser", false, true,
          { { "sample browser", { 133, 400 }, &room.browser },
            { "place on next key i play", { 133, 713 }, &drops.placeOnNextKey },
            { "save", { 225, 750 }, &drops.saveButton } },
          { &drops.dropArea, &drops.cog, &room.homeButton, &room.kitButton, &room.list, &room.speaker } },
    };
    // A name far too long for its row: the button must still stop short of the collapse icon.
    rig.processor->editing().rename ("Drums/A Kit Whose Name Runs On Far Past Any Row Of The Column");
    // The states share one rig and run in this order, so each is also reached from the one before
    // it, and a piece left showing by the earlier state fails the later one's `hidden` list.
    for (const auto& s : states)
    {
        SCOPED_TRACE (s.name);
        // The state and the kit's name are set before the layout. resized() is called by hand
        // because the panel's size has not changed, and JUCE calls it by itself only on a change
        // of size.
        room.setBrowseOpen (s.browse);
        room.showHome (s.home);
        room.kitChanged();
        panel.resized();
        ASSERT_TRUE (room.isVisible());
        for (const auto& spot : s.spots)
            EXPECT_TRUE (landsOn (panel, spot.at, *spot.piece)) << spot.what << " at " << spot.at.toString();
        for (auto* c : s.hidden)
            EXPECT_FALSE (c->isVisible()) << typeid (*c).name();

        // Only the room's direct children are gathered. Pieces nested deeper are not compared with
        // each other here; the clicks above cover the ones that matter.
        std::vector<juce::Component*> shown;
        for (auto* c : room.getChildren())
            if (c->isVisible())
                shown.push_back (c);
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (room.getLocalBounds().contains (shown[i]->getBounds())) << shown[i]->getBounds().toString();
            // Starting at i + 1 takes each pair once and never compares a piece with itself.
            // Pieces that merely share an edge pass: one ending at x = 100 does not intersect one
            // starting at x = 100.
            for (size_t k = i + 1; k < shown.size(); ++k)
                EXPECT_FALSE (shown[i]->getBounds().intersects (shown[k]->getBounds()))
                    << shown[i]->getBounds().toString() << " and " << shown[k]->getBounds().toString();
        }
    }
    // The last state left the browser open, so it is closed again before the rig is destroyed.
    room.setBrowseOpen (false);
}

TEST (TembrixBrowseColumn, TheStoreTakesTheKitsPlaceAndBackLeadsOutOfIt)
{
    using browse::Piece;
    // `state` is the input; each bool says whether that piece must have a place in the column.
    struct Case
    {
        const char* name;
        browse::ColumnState state;
        bool store, back, kitButton, homeList;
    };
    // The second flag of the state is home and the third the store; the first stays false in all
    // four rows. The two store rows differ in home yet expect the same places, so the store wins
    // over home. Back is absent only at home.
    for (const auto& c : { Case { "the store from the kit list", { false, false, true }, true, true, false, false },
                           Case { "the store from home", { false, true, true }, true, true, false, false },
                           Case { "home", { false, true, false }, false, false, true, true },
                           Case { "the kit list", { false, false, false }, false, true, true, false } })
    {
        SCOPED_TRACE (c.name);
        const auto places = browse::columnPlaces (c.state);
        // A piece without a place comes back as an empty rectangle, so comparing isEmpty() with
        // the negated expectation checks both ways: present where wanted and absent where not.
        EXPECT_EQ (browse::placeOf (places, Piece::storePanel).isEmpty(), ! c.store);
        EXPECT_EQ (browse::placeOf (places, Piece::backIcon).isEmpty(), ! c.back);
        EXPECT_EQ (browse::placeOf (places, Piece::kitButton).isEmpty(), ! c.kitButton);
        EXPECT_EQ (browse::placeOf (places, Piece::homeList).isEmpty(), ! c.homeList);
        EXPECT_EQ (browse::placeOf (places, Piece::searchBox).isEmpty(), ! c.homeList) << "the search belongs to the home list";
        // These are the computed rectangles themselves, with no component or window involved.
        // Every place must lie inside the column and clear of all the others, including pieces the
        // table above does not name.
        for (size_t i = 0; i < places.size(); ++i)
        {
            EXPECT_TRUE (browse::columnArea.contains (places[i].bounds));
            for (size_t k = i + 1; k < places.size(); ++k)
                EXPECT_FALSE (places[i].bounds.intersects (places[k].bounds)) << (int) places[i].piece << " and " << (int) places[k].piece;
        }
    }
}

TEST (TembrixBrowseColumn, TheDropAreaIsTheOneAHoveringDragLights)
{
    Rig rig;
    auto& room = roomOf (rig);
    // Compares addresses: the panel has to hand out this very component, not another one lying
    // over the same spot.
    EXPECT_EQ (rig.panel().dropArea(), &room.drops.dropArea);
    testfiles::Folder folder;
    ASSERT_TRUE (testfiles::write (folder.file ("hit.wav"), testfiles::sine (300.0, 48000.0, 0.2), 48000.0));
    // The drag handlers are called directly, with a real sound file on disk. The point 133, 200 is
    // the one at which the first test finds the drop area.
    rig.panel().fileDragMove ({ folder.file ("hit.wav").getFullPathName() }, 133, 200);
    EXPECT_TRUE (room.drops.dropArea.lit);
    rig.panel().fileDragExit ({});
    EXPECT_FALSE (room.drops.dropArea.lit);
}

TEST (TembrixBrowseColumn, PlaceOnNextKeyPutsThePickedSoundOnTheKeyPlayedInsteadOfPlayingIt)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& room = roomOf (rig);
    auto& button = room.drops.placeOnNextKey;
    // The test picks zone 0 and places its sound elsewhere, so it waits until that zone has its
    // sample. The emptiness check has to come first, as indexing an empty list would be undefined.
    ASSERT_TRUE (qtest::pumpUntil ([&p] { return ! p.editing().zones().empty() && p.editing().zones()[0].sample != nullptr; }, 10000));
    room.setBrowseOpen (true);
    ASSERT_TRUE (button.isVisible());
    // The button acts on the release, so a mouseUp inside its bounds is a whole click. Each call
    // toggles the catch.
    const auto click = [&button] { button.mouseUp (uitest::leftButtonEvent (button, { 20.0f, 10.0f })); };

    // What is picked now is the sound that the caught key will receive.
    p.editing().pick (0);
    const auto before = p.editing().list().size();
    click();
    EXPECT_TRUE (p.live().isCatchingKeys());
    EXPECT_TRUE (button.on) << "the button shows the catch armed";
    // Placing takes two stages: playing the block only catches the key, and the panel's tick then
    // takes it and makes the new sound. The checks between the two see the key caught but not yet
    // placed.
    rig.play (noteOn (90));
    EXPECT_EQ (p.live().lastPlayedKey(), -1) << "the caught key is not played";
    rig.panel().tick();
    ASSERT_EQ (p.editing().list().size(), before + 1) << "a new sound on the key played";
    // After the tick the new sound is the picked one, which is how it is found. Low and high key
    // both at 90 mean it answers to that single key.
    const auto& made = p.editing().zones()[(size_t) p.editing().picked()];
    EXPECT_EQ (made.keyLow, 90);
    EXPECT_EQ (made.keyHigh, 90);
    EXPECT_EQ (p.live().caughtNote(), -1) << "the key was taken";

    // The catch stays armed after a placement, so 92 is caught as well. The click comes before any
    // tick, so it has to drop the waiting key as well as disarm; otherwise the tick below would
    // still place a sound on 92.
    rig.play (noteOn (92));
    click();
    EXPECT_FALSE (p.live().isCatchingKeys());
    EXPECT_FALSE (button.on);
    EXPECT_EQ (p.live().caughtNote(), -1) << "off leaves no key waiting";
    rig.panel().tick();
    EXPECT_EQ (p.editing().list().size(), before + 1) << "a key caught before the catch went off places nothing";
    rig.play (noteOn (60));
    EXPECT_EQ (p.live().lastPlayedKey(), 60) << "the keys play again";

    click();
    ASSERT_TRUE (p.live().isCatchingKeys());
    // Destroys the window while the processor lives on, with the catch still armed. From here on
    // only `p` may be used, since `room` and `button` refer into the window that has just gone.
    rig.editor.reset();
    EXPECT_FALSE (p.live().isCatchingKeys()) << "with the window gone nobody would place the key: the keys play";
}

TEST (TembrixBrowseColumn, ClosingTheBrowserTakesAwayOnlyWhatWasThereToListenTo)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& room = roomOf (rig);
    testfiles::Folder folder;
    ASSERT_TRUE (testfiles::write (folder.file ("listen.wav"), testfiles::sine (300.0, 48000.0, 0.3), 48000.0));
    // The size of the kit before anything is picked; closing the browser must bring the list back
    // to exactly this.
    const auto kit = p.editing().list().size();
    ASSERT_GT (kit, 0);

    room.setBrowseOpen (true);
    EXPECT_TRUE (room.drops.dropArea.lit) << "lit while the browser is open";
    // Picking a file puts it into the kit as one more zone, at the end and marked as a preview.
    // That mark tells it from the kit's own sounds when the browser closes.
    ASSERT_TRUE (room.pickFile (folder.file ("listen.wav").getFullPathName()));
    ASSERT_EQ (p.editing().list().size(), kit + 1);
    EXPECT_TRUE (p.editing().zones().back().preview);

    room.drops.togglePlaceOnNextKey();
    ASSERT_TRUE (p.live().isCatchingKeys());
    // One call has to undo three things: the armed catch, the lit drop area and the preview zone
    // with its playing sound.
    room.setBrowseOpen (false);
    EXPECT_FALSE (p.live().isCatchingKeys()) << "with its button out of sight the keys play again";
    EXPECT_FALSE (room.drops.dropArea.lit);
    ASSERT_EQ (p.editing().list().size(), kit) << "the sound picked to listen to has gone";
    // The count alone would also match if one of the kit's own sounds had gone and the preview had
    // stayed, so the marks are checked too.
    EXPECT_TRUE (std::none_of (p.editing().zones().begin(), p.editing().zones().end(), [] (const Zone& z) { return z.preview; }));
    EXPECT_FALSE (p.preview().player().isPlaying());
}

TEST (TembrixBrowseColumn, SaveLightsWhileThereIsSomethingToSaveAndSavesTheUsersKitInPlace)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& room = roomOf (rig);
    auto& save = room.drops.saveButton;
    // The kit is first saved under a name and then given that same name, so that a later save has
    // a file of its own to go back to.
    ASSERT_TRUE (p.kitFiles().saveKitWithPreset ("Live/Set"));
    p.editing().rename ("Live/Set");
    room.setBrowseOpen (true);
    ASSERT_TRUE (save.isVisible());
    // Brings the button up to date with the kit. After the edit below it is called again, before
    // the button is looked at.
    room.kitChanged();
    EXPECT_FALSE (save.on);
    EXPECT_EQ (save.hint, "saved: nothing changed since");

    // Any change to a zone would do; the gain is enough to make the kit differ from its saved
    // file.
    p.editing().editZone (0, [] (Zone& z) { z.gain = -6.0f; });
    room.kitChanged();
    EXPECT_TRUE (save.on);
    EXPECT_EQ (save.hint, "save the kit and every setting (cmd S)");

    // No kitChanged() follows this click, so saving must itself put the button out. The status
    // line shows only the last part of the name: "Live/Set" gives "Set".
    save.mouseUp (uitest::leftButtonEvent (save, { 10.0f, 10.0f }));
    EXPECT_EQ (rig.panel().statusLine().text(), "saved: Set");
    EXPECT_FALSE (save.on) << "saved, nothing is left to save";
    room.setBrowseOpen (false);
}

TEST (TembrixCogButton, ItsGearHasEightTeethAndAHoleAndOnlyAReleaseInsideClicks)
{
    const juce::Point<float> c (12.0f, 12.0f);
    const auto gear = CogButton::gear (c);
    // Turns an angle measured clockwise from straight up into a point. Angle 0 of cos and sin
    // points right and y grows downwards, hence the quarter turn taken off: at (0, 4.5) is (12,
    // 7.5), straight above the centre.
    const auto at = [c] (float degreesFromUp, float r) {
        const float a = juce::degreesToRadians (degreesFromUp) - juce::MathConstants<float>::halfPi;
        return juce::Point<float> (c.x + r * std::cos (a), c.y + r * std::sin (a));
    };
    EXPECT_FALSE (gear.contains (c)) << "the hole";
    EXPECT_TRUE (gear.contains (at (0.0f, 4.5f))) << "the ring round the hole";
    int teeth = 0;
    // The teeth repeat every 45 degrees, and 16.9 is the middle of the span 11.25 to 22.5. At
    // radius 7.6 only the teeth reach out far enough to contain the point.
    for (int i = 0; i < 8; ++i)
    {
        // Each tooth spans points 1 and 2 of its four: from 11.25 to 22.5 degrees past its start.
        teeth += gear.contains (at (45.0f * (float) i + 16.9f, 7.6f)) ? 1 : 0;
        // The middle of the last quarter of each step, 33.75 to 45 degrees, which must be empty.
        // For the last tooth that is 315 + 39.4 = 354.4 degrees. Without this check a plain disc
        // would pass as eight teeth.
        EXPECT_FALSE (gear.contains (at (45.0f * (float) i + 39.4f, 7.6f))) << "the gap after tooth " << i;
    }
    EXPECT_EQ (teeth, 8);

    CogButton cog;
    cog.setBounds (0, 0, 24, 24);
    int clicks = 0;
    cog.onClick = [&clicks] { ++clicks; };
    // The cog is 24 by 24, so the first release is at its centre, and the second, at x = 30, is 6
    // pixels past its right edge. Only the first may count.
    cog.mouseUp (uitest::leftButtonEvent (cog, { 12.0f, 12.0f }));
    cog.mouseUp (uitest::leftButtonEvent (cog, { 30.0f, 12.0f }));
    EXPECT_EQ (clicks, 1) << "a press dragged off the cog is no click";
    EXPECT_EQ (cog.getProperties()["hintName"].toString(), "kit options");
}

TEST (TembrixBrowseColumnOnScreen, TheCogOpensTheKitMenuAndASecondClickClosesIt)
{
    qtest::RigOnScreen<Rig> screen;
    // Without a display, or where input cannot be sent, the test is skipped rather than failed,
    // since it needs a real window and real clicks.
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& p = *screen.rig->processor;
    auto& cog = roomOf (*screen.rig).drops.cog;
    ASSERT_TRUE (cog.isShowing());

    ASSERT_TRUE (screen.input.clickAt (screen.centreOf (cog)));
    // Both are needed: some modal window is up, and the open toggle menu is the one that belongs
    // to this cog.
    ASSERT_TRUE (qtest::pumpUntil ([&cog] { return openMenu() != nullptr && uikit::isToggleMenuOpenFor (&cog); }, 10000));
    // Its last item stops all sound: the menu is the kit menu and its answer reaches the kit.
    std::vector<juce::Component*> items;
    // Children that are hidden or have no height are left out, since a click at their centre would
    // pick nothing.
    for (auto* child : openMenu()->getChildren())
        if (child->isVisible() && child->getHeight() > 0)
            items.push_back (child);
    ASSERT_FALSE (items.empty());
    // The last item is the one lowest on the screen, so the order of the children does not matter.
    // The check above is needed first: with no items, max_element returns the end, which must not
    // be dereferenced.
    const auto last = *std::max_element (items.begin(), items.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    // A key is held down beforehand so that the menu item has something to stop; its release shows
    // that the choice arrived.
    p.live().keyboard().noteOn (1, 61, 0.8f);
    ASSERT_TRUE (screen.input.menuClick (last->getScreenBounds().getCentre()));
    ASSERT_TRUE (qtest::pumpUntil ([&p] { return ! p.live().keyboard().isNoteOn (1, 61); }, 10000)) << "\"stop all sound\" lets the key go";
    // The menu must be gone before the cog is clicked again, or the next click would meet the old
    // menu and close it instead of opening a new one.
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() == nullptr; }, 10000));

    ASSERT_TRUE (screen.input.clickAt (screen.centreOf (cog)));
    // Open as the first time: the menu up on the screen, so that the second click meets it
    // rather than a window still on its way.
    ASSERT_TRUE (qtest::pumpUntil ([&cog] {
        return openMenu() != nullptr && openMenu()->isShowing() && uikit::isToggleMenuOpenFor (&cog);
    }, 10000));
    ASSERT_TRUE (qtest::settle (10000));
    ASSERT_TRUE (screen.input.clickAt (screen.centreOf (cog)));
    // The message is put together only after the wait has failed, so it tells which of the two
    // conditions was still unmet at the end.
    ASSERT_TRUE (qtest::pumpUntil ([&cog] { return openMenu() == nullptr && ! uikit::isToggleMenuOpenFor (&cog); }, 10000))
        << "a second click on the cog closes its menu (a menu " << (openMenu() != nullptr ? "is" : "is not")
        << " up, the cog's " << (uikit::isToggleMenuOpenFor (&cog) ? "is" : "is not") << " open)";
}

// The kit menu's first item, picked from the menu the cog opened, reaches the drops area's file
// picker through the frame, as a click on the drop area does.
TEST (TembrixBrowseColumnOnScreen, TheCogsPickItemOpensTheFilePicker)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the file picker is the system's own";
    auto& cog = roomOf (*screen.rig).drops.cog;
    ASSERT_TRUE (cog.isShowing());
    ASSERT_TRUE (screen.input.clickAt (screen.centreOf (cog)));
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr && openMenu()->isShowing(); }, 10000));
    // Rows are gathered only once the menu is showing; the first one is the item that picks a
    // sample or a folder.
    const auto rows = qtest::menuRows (*openMenu());
    ASSERT_FALSE (rows.empty());
    ASSERT_TRUE (screen.input.menuClick (rows.front()->getScreenBounds().getCentre())) << "\"pick a sample or a folder...\"";
    // The menu itself is modal too, so a non-null openMenu() would prove nothing here. The cast
    // succeeds only for JUCE's file dialog, and gives null when nothing is open.
    ASSERT_TRUE (qtest::pumpUntil ([] { return dynamic_cast<juce::FileChooserDialogBox*> (openMenu()) != nullptr; }, 10000))
        << "the file picker opens";
    // Cancelling is not finished when the call returns, so the wait follows. It also keeps the
    // dialog from staying modal beyond this test.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() == nullptr; }, 10000));
}

TEST (TembrixBrowseColumnOnScreen, AClickOnTheDropAreaOpensTheFilePicker)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    // Where the system has a file dialog program of its own, the picker is that program, which
    // the test cannot see; JUCE's own dialog is a window of the process, modal while it is open.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the file picker is the system's own";
    auto& p = *screen.rig->processor;
    auto& area = roomOf (*screen.rig).drops.dropArea;
    ASSERT_TRUE (area.isShowing());
    // Nothing modal may be up beforehand, so the dialog found below can only come from the click.
    ASSERT_EQ (openMenu(), nullptr);
    // Counted before the click and compared after the cancel, to show that neither opening nor
    // dismissing the picker adds a sound.
    const auto sounds = p.editing().list().size();
    ASSERT_TRUE (screen.input.clickAt (screen.centreOf (area)));
    ASSERT_TRUE (qtest::pumpUntil ([] { return dynamic_cast<juce::FileChooserDialogBox*> (openMenu()) != nullptr; }, 10000))
        << "the file picker opens";
    // Cancelled, it picks nothing.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() == nullptr; }, 10000));
    EXPECT_EQ (p.editing().list().size(), sounds) << "nothing is picked before the user answers";
}
} // namespace qv::sampler
