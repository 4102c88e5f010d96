// The window side of profiles: the menu's items, the arrows, the "edited" mark, the save dialog,
// the offer of a learned reference, and the learn and match buttons following the engine's report.

#include "NebbitEditorSupport.h"
#include "ducker/processor/NebbitParameters.h"
#include "presetbrowser/tests/BrowserTestSupport.h"

namespace qv::ducker
{
using browsertest::answer;
using browsertest::menuItems;
using browsertest::promptMessage;
using browsertest::promptTitle;
using edtest::Rig;

namespace
{
// Builds a profile with the two targets under test. The length is fixed at 130 and the remaining
// fields keep their defaults.
Profile userProfile (const juce::String& name, float gap, float dip)
{
    Profile p;
    p.name = name;
    p.gap = gap;
    p.dip = dip;
    p.length = 130.0f;
    return p;
}
} // namespace

TEST (NebbitProfiles, TheMenuListsTheStylesThenYours)
{
    edtest::Fresh fresh;
    Rig rig;
    auto& panel = rig.panel();
    // menuItems gives each entry as its id and its text. A profile's id is its place in the list
    // plus one, so the styles take 1 to 8 and the user's profiles start at 9; headings show id 0.
    const juce::StringArray styles { "1 House / Techno", "2 Deep / Minimal", "3 Afro / Amapiano", "4 Drum & Bass",
                                     "5 Hip-hop / Trap Sub", "6 Pop", "7 R&B / Soul", "8 Rock / Live" };
    auto expected = juce::StringArray { "0 styles" };
    expected.addArray (styles);
    expected.addArray ({ "---", "1000 save as a profile...", "1002 learn from a reference..." });
    EXPECT_EQ (menuItems (panel.profileMenu()), expected);

    ASSERT_TRUE (saveUserProfile (userProfile ("Mine", 4.0f, -3.0f)));
    ASSERT_TRUE (saveUserProfile (userProfile ("Pop", 3.0f, -1.0f))); // named like a style
    // The two profiles were written straight to storage, so the panel has to read its list again
    // before it knows them.
    panel.reloadProfiles();
    EXPECT_EQ (panel.builtInProfileCount(), 8);
    // Eight styles plus the two saved ones.
    ASSERT_EQ (panel.profileList().size(), 10u);
    panel.profileMenuChosen (9);
    EXPECT_EQ (rig.processor().getProfileName(), "Mine");
    EXPECT_FLOAT_EQ (rig.processor().plainValue (ids::gaptarget), 4.0f);
    expected = juce::StringArray { "0 styles" };
    expected.addArray (styles);
    // The "yours" section is there only when user profiles exist, and item 1001 appears because
    // the current profile, "Mine", is one of them.
    expected.addArray ({ "---", "0 yours", "9 Mine", "10 Pop", "---", "1000 save as a profile...", "1001 delete \"Mine\"",
                         "1002 learn from a reference..." });
    EXPECT_EQ (menuItems (panel.profileMenu()), expected);
    EXPECT_EQ (panel.profileSelector().subtitle, "profile  .  yours");

    // The user's "Pop" is found as the style, so it offers no delete.
    panel.profileMenuChosen (10);
    // The current profile is looked up by name and the styles come first, so id 10 sets the name
    // "Pop" and the lookup stops at index 5, the style with id 6.
    EXPECT_EQ (panel.currentProfileIndex(), 5);
    EXPECT_FALSE (menuItems (panel.profileMenu()).joinIntoString ("|").contains ("1001"));

    // Delete works on the current profile, so "Mine" has to be chosen again first.
    panel.profileMenuChosen (9);
    panel.profileMenuChosen (1001);
    EXPECT_EQ (loadUserProfiles().size(), 1u) << "Mine is gone from the file";
    EXPECT_EQ (rig.processor().getProfileName(), "Mine") << "the current name is left as it was";
    // The name no longer matches an entry, which gives index -1 and a subtitle without a position
    // or "yours".
    EXPECT_EQ (panel.currentProfileIndex(), -1);
    EXPECT_EQ (panel.profileSelector().subtitle, "profile");
}

// Covers three things that hang on the lookup by name: stepping through the list, finding a
// profile with a longer name, and comparing the targets with it.
TEST (NebbitProfiles, TheArrowsWrapAndTheLineMarksEditedTargets)
{
    edtest::Fresh fresh;
    Rig rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    EXPECT_EQ (panel.profileSelector().title, "House / Techno");
    EXPECT_EQ (panel.profileSelector().subtitle, "profile  .  1 / 8");

    panel.profileSelector().onLeft();
    EXPECT_EQ (p.getProfileName(), "Rock / Live") << "back from the first wraps to the last";
    panel.profileSelector().onRight();
    EXPECT_EQ (p.getProfileName(), "House / Techno");
    panel.profileSelector().onRight();
    EXPECT_EQ (p.getProfileName(), "Deep / Minimal");
    // Stepping applies the profile's values as well as its name. The cases below compare against
    // this gap of 6 and length of 180.
    EXPECT_FLOAT_EQ (p.plainValue (ids::gaptarget), 6.0f);
    EXPECT_FLOAT_EQ (p.plainValue (ids::length), 180.0f);

    // A name with " (edited)" and more after it is still that profile.
    p.setProfileName ("Deep / Minimal (edited) again");
    panel.refreshReadouts();
    EXPECT_EQ (panel.currentProfileIndex(), 1);

    struct Case
    {
        const char* id;
        float value;
        bool edited;
    };
    // The cases run in order on the same plug-in. A length of 300 instead of 180 is no edit; a gap
    // of 7 is one, and going back to 6 clears the mark, so it comes from comparing values, not
    // from a flag that stays set.
    for (const auto& c : { Case { ids::length, 300.0f, false }, Case { ids::gaptarget, 7.0f, true }, Case { ids::gaptarget, 6.0f, false },
                           Case { ids::diptarget, -5.0f, true } })
    {
        p.setParameterValue (c.id, c.value);
        panel.refreshReadouts();
        EXPECT_EQ (panel.profileSelector().subtitle.endsWith ("  .  edited"), c.edited) << c.id << " " << c.value;
    }

    // From a name in no list: next goes to the first entry, previous to the last.
    for (const auto& [step, expected] : { std::pair<int, const char*> { 1, "House / Techno" }, { -1, "Rock / Live" } })
    {
        // Set again in each pass, because the step before has replaced the name.
        p.setProfileName ("reference (not saved)");
        panel.stepProfile (step);
        EXPECT_EQ (p.getProfileName(), expected) << step;
    }
}

TEST (NebbitProfiles, SavingAProfileKeepsTheTargetsAndABlankNameSavesNothing)
{
    edtest::Fresh fresh;
    Rig rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    p.setParameterValue (ids::gaptarget, 5.5f);
    p.setParameterValue (ids::diptarget, -9.0f);

    panel.saveProfileButton().onClick();
    EXPECT_EQ (promptTitle (panel.presetPage()), "Save profile");
    EXPECT_EQ (promptMessage (panel.presetPage()), "Name it. It keeps kick over bass, bass under the kick and the duck length");
    // The current profile is a style, so the dialog offers a general name rather than the style's
    // own.
    EXPECT_EQ (panel.presetPage().prompt.current()->nameField.getText(), "My profile");
    // Spaces only: the name is trimmed before it is checked, and the current profile stays as it
    // was.
    answer (panel.presetPage(), "   ");
    EXPECT_TRUE (loadUserProfiles().empty()) << "a blank name saves nothing";
    EXPECT_EQ (p.getProfileName(), "House / Techno");

    panel.askSaveProfile();
    answer (panel.presetPage(), "  Late Night  ");
    const auto saved = loadUserProfiles();
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].name, "Late Night");
    EXPECT_FLOAT_EQ (saved[0].gap, 5.5f);
    EXPECT_FLOAT_EQ (saved[0].dip, -9.0f);
    EXPECT_EQ (p.getProfileName(), "Late Night");
    // Index 8 is the first place after the eight styles, so saving has also refreshed the panel's
    // list.
    EXPECT_EQ (panel.currentProfileIndex(), 8);

    // Saving again offers the current user profile's name.
    panel.askSaveProfile();
    EXPECT_EQ (panel.presetPage().prompt.current()->nameField.getText(), "Late Night");
    // Cancels the dialog. settle then waits until it has finished, so that the next one starts
    // from a closed prompt.
    panel.presetPage().prompt.press (false);
    ASSERT_TRUE (qtest::settle (10000));

    // A profile file that cannot be written: the save and the delete say so and change nothing.
    const auto file = profilesFile();
    ASSERT_TRUE (file.deleteFile());
    // Puts a folder where the profile file belongs. The child inside matters: an empty folder
    // could be removed by a plain delete, and the write might then succeed.
    ASSERT_TRUE (file.getChildFile ("in the way").create());
    panel.askSaveProfile();
    answer (panel.presetPage(), "Other");
    EXPECT_EQ (panel.presetPage().statusText, "couldn't save the profile");
    EXPECT_EQ (p.getProfileName(), "Late Night");
    // "Late Night" is still the current user profile after the failed save, so item 1001 has a
    // profile to act on.
    panel.profileMenuChosen (1001);
    EXPECT_EQ (panel.presetPage().statusText, "couldn't delete the profile");
    // Eight styles and "Late Night".
    EXPECT_EQ (panel.profileList().size(), 9u) << "the list is unchanged";
    // A plain deleteFile would fail on the folder while it has a child.
    file.deleteRecursively();
}

TEST (NebbitProfiles, ALearnedReferenceIsOfferedOnceAndUsedWithOrWithoutSaving)
{
    edtest::Fresh fresh;
    Rig rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    auto& e = p.engine();
    // Plays the engine's part at the end of a learn. The values are stored before referenceReady,
    // so whoever sees the flag also finds the complete set.
    const auto publish = [&] {
        e.learnedGap.store (7.5f);
        e.learnedDip.store (-4.5f);
        e.learnedLength.store (172.4f);
        e.learnedKickHz.store (52.0f);
        e.learnedBassHz.store (41.0f);
        e.referenceReady.store (true);
    };

    publish();
    // The timer tick is what notices the flag, clears it and opens the dialog. The text shows the
    // length in whole milliseconds: 172.4 becomes 172.
    panel.timerCallback();
    EXPECT_EQ (promptTitle (panel.presetPage()), "Reference learned");
    EXPECT_EQ (promptMessage (panel.presetPage()),
               "kick over bass 7.5 dB, bass under the kick -4.5 dB, duck length 172 ms. Save it as a profile");
    EXPECT_FALSE (e.referenceReady.load()) << "taken once";
    // The second button uses the targets without writing a profile. The name it sets is in no
    // list, hence index -1 and the name itself as the title.
    panel.presetPage().prompt.pressSecond(); // "Just use it"
    ASSERT_TRUE (qtest::settle (10000));
    EXPECT_EQ (p.getProfileName(), "reference (not saved)");
    EXPECT_FLOAT_EQ (p.plainValue (ids::gaptarget), 7.5f);
    EXPECT_FLOAT_EQ (p.plainValue (ids::diptarget), -4.5f);
    EXPECT_TRUE (loadUserProfiles().empty());
    EXPECT_EQ (panel.currentProfileIndex(), -1);
    EXPECT_EQ (panel.profileSelector().title, "reference (not saved)");

    // The first offer used up the flag, so the reference has to be published anew.
    publish();
    panel.timerCallback();
    answer (panel.presetPage(), "Club Ref");
    const auto saved = loadUserProfiles();
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].name, "Club Ref");
    // The pitches are not in the dialog's text, yet they go into the saved profile.
    EXPECT_FLOAT_EQ (saved[0].kickHz, 52.0f) << "the pitches are kept with a learned profile";
    EXPECT_EQ (p.getProfileName(), "Club Ref");
    EXPECT_EQ (panel.profileSelector().subtitle, "profile  .  yours");

    // A learn that ends with no window open is offered by the next window's first tick.
    rig.editor.reset();
    publish();
    rig.editor = std::make_unique<NebbitEditor> (p);
    rig.panel().timerCallback();
    EXPECT_EQ (promptTitle (rig.panel().presetPage()), "Reference learned");
    rig.panel().presetPage().prompt.press (false); // Cancel: nothing changes
    ASSERT_TRUE (qtest::settle (10000));
    EXPECT_EQ (p.getProfileName(), "Club Ref");
    EXPECT_EQ (loadUserProfiles().size(), 1u);
}

// A click only makes a request: the engine takes it up while audio runs and publishes a report,
// and the buttons follow that. This is why audio is played between each click and its checks. Kind
// 1 is a learn and 2 a match; state 1 means running.
TEST (NebbitProfiles, TheLearnAndMatchButtonsFollowTheRun)
{
    edtest::Fresh fresh;
    Rig rig;
    auto& panel = rig.panel();
    panel.showTab ("profile");

    panel.learnReferenceButton().onClick();
    rig.play (edtest::bassLine (48000), edtest::kicks (48000));
    EXPECT_EQ (panel.shownListenReport().kind, 1);
    EXPECT_EQ (panel.shownListenReport().state, 1);
    EXPECT_EQ (panel.learnReferenceButton().caption, "stop");
    // The two runs exclude each other, so the other button is locked while one is on.
    EXPECT_FALSE (panel.matchProfileButton().enabled);

    panel.learnReferenceButton().onClick(); // stop, not a new learn
    // A tenth of a second at 48 kHz, enough for the stop to reach the engine and come back in its
    // report.
    rig.play (edtest::bassLine (4800), edtest::kicks (4800));
    // Only "not running" is asked, so the test does not depend on which state a stopped run ends
    // in.
    EXPECT_NE (panel.shownListenReport().state, 1);
    EXPECT_EQ (panel.learnReferenceButton().caption, "learn");
    EXPECT_TRUE (panel.matchProfileButton().enabled);

    panel.matchProfileButton().onClick();
    rig.play (edtest::bassLine (48000), edtest::kicks (48000));
    EXPECT_EQ (panel.shownListenReport().kind, 2);
    EXPECT_EQ (panel.matchProfileButton().caption, "stop");
    EXPECT_FALSE (panel.learnReferenceButton().enabled);

    // The menu's learn item goes to the profile page and starts a learn.
    panel.matchProfileButton().onClick();
    rig.play (edtest::bassLine (4800), edtest::kicks (4800));
    // Leaves the profile page, so that the check below shows the menu item itself brought it back.
    panel.showTab ("duck");
    panel.profileMenuChosen (1002);
    EXPECT_EQ (panel.shownTab(), "PROFILE");
    rig.play (edtest::bassLine (4800), edtest::kicks (4800));
    EXPECT_EQ (panel.shownListenReport().kind, 1);
    EXPECT_EQ (panel.shownListenReport().state, 1);
}
} // namespace qv::ducker
