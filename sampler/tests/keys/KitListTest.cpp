// The kit list: its rows by key without the hidden sources, picking by click and by arrow key,
// the drag description by zone index, renaming through the panel's prompt (the sound found again
// by its id when the answer comes) and taking a sound out, each one undo step.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/keys/KitList.h"
#include "sampler/kits/SettingsFile.h"
#include "uikit/tests/UiTestSupport.h"

namespace qv::sampler
{
namespace
{
using edtest::Kit;
using edtest::Rig;

// Needs the panel's browse room to hold a child with the ID "kit" that is a KitList: the reference
// comes straight from the cast.
KitList& listOf (Rig& rig) { return *dynamic_cast<KitList*> (rig.panel().room ("browse").findChildWithID ("kit")); }

// The list's rows hold zone indices, so each row is looked up in zones() to get its name. It reads
// the rows as they stand: after an edit or an undo made through the processor, call refresh()
// first.
juce::StringArray rowNames (Rig& rig)
{
    juce::StringArray names;
    for (const int i : listOf (rig).rows)
        names.add (rig.processor->editing().zones()[(size_t) i].getDisplayName());
    return names;
}

/** "play as you pick" off for the test, back as it was after. */
struct Quiet
{
    // autoHear() returns a reference to a setting that outlives the test, so the old value is
    // stored before the body overwrites it.
    Quiet() : was (kits::autoHear()) { kits::autoHear() = false; }
    // Runs also when a failed ASSERT leaves the test early, so the next test finds the setting
    // unchanged.
    ~Quiet() { kits::autoHear() = was; }
    bool was;
};
} // namespace

TEST (TembrixKitList, RowsFollowTheKeysAndLeaveSourcesOut)
{
    Rig rig;
    auto& list = listOf (rig);
    // The order is by key, not by zone index: the zones are tone, kick, snare, hat, open hat (0 to
    // 4), so rows 0 to 3 show zones 1 to 4 and row 4 shows zone 0.
    EXPECT_EQ (rowNames (rig).joinIntoString (","), "kick,snare,hat,open hat,tone");
    EXPECT_EQ (list.getRowHeight(), 22);
    EXPECT_EQ (list.getName(), "kit");

    rig.processor->editing().editZone (0, [] (Zone& z) { z.source = true; });
    list.refresh();
    EXPECT_EQ (rowNames (rig).joinIntoString (","), "kick,snare,hat,open hat");

    struct Keys { int lo, hi; const char* text; };
    // Note 60 is C3, so the octave is note / 12 - 2: note 0 gives C-2, and 127 = 10 * 12 + 7 gives
    // G8. A range of one key is written as one name, without the dash.
    for (const auto c : { Keys { 60, 60, "C3" }, Keys { 60, 64, "C3-E3" }, Keys { 61, 61, "C#3" }, Keys { 0, 127, "C-2-G8" } })
    {
        Zone z;
        z.keyLow = c.lo;
        z.keyHigh = c.hi;
        EXPECT_EQ (KitList::keysText (z), c.text);
    }

    Rig empty (Kit::empty);
    EXPECT_EQ (listOf (empty).getNumRows(), 0);
    EXPECT_TRUE (listOf (empty).keyPressed (juce::KeyPress (juce::KeyPress::downKey))) << "handled, picking nothing";
}

TEST (TembrixKitList, ClicksAndArrowKeysPickAndRowsDragAsTheirZone)
{
    // Declared before the rig, so it is destroyed after it and the setting stays off for the rig's
    // whole life.
    const Quiet quiet;
    Rig rig;
    auto& list = listOf (rig);
    auto& p = *rig.processor;
    int picks = 0;
    list.onPick = [&picks] { ++picks; };

    // With rows 22 high, y = 30 lies in row 1. The call for row 9 below passes the same point, so
    // it is the row number that decides.
    list.listBoxItemClicked (1, uitest::mouseAt (list, 10, 30));
    EXPECT_EQ (p.editing().zones()[(size_t) p.editing().picked()].getDisplayName(), "snare");
    EXPECT_EQ (picks, 1);
    list.listBoxItemClicked (9, uitest::mouseAt (list, 10, 30));
    EXPECT_EQ (picks, 1) << "a row outside the list";

    // The keys move by row from the last pick: down goes from row 1 to row 2, two ups go to row 0,
    // and a third has nowhere to go but is still handled.
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (p.editing().zones()[(size_t) p.editing().picked()].getDisplayName(), "hat");
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (p.editing().zones()[(size_t) p.editing().picked()].getDisplayName(), "kick");
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (p.editing().zones()[(size_t) p.editing().picked()].getDisplayName(), "kick") << "up on the first row stays";
    // One click, one down and two ups make four. The up that stayed on the first row did not call
    // onPick.
    EXPECT_EQ (picks, 4);

    // The tone is zone 0 but the last row: it drags as zone:0.
    juce::SparseSet<int> rows;
    // A juce::Range leaves out its end, so this selects row 4 alone.
    rows.addRange ({ 4, 5 });
    EXPECT_EQ (list.getDragSourceDescription (rows).toString(), "zone:0");
    // With no row selected the description is a void var, which a JUCE list box takes as "nothing
    // to drag".
    EXPECT_TRUE (list.getDragSourceDescription ({}).isVoid());
}

TEST (TembrixKitList, RenamingFindsTheSoundByItsIdWhenTheAnswerComes)
{
    Rig rig;
    auto& list = listOf (rig);
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    // A zone index, which is what onRename takes; the hat's row is 2, and row 3 is the open hat.
    const int hat = 3;
    ASSERT_EQ (p.editing().zones()[(size_t) hat].getDisplayName(), "hat");
    list.onRename (hat);
    ASSERT_TRUE (panel.promptBox().isOpen());
    ASSERT_NE (panel.promptBox().current(), nullptr);
    EXPECT_EQ (panel.promptBox().current()->nameField.getText(), "hat");

    p.editing().removeZone (1); // the kick goes while the prompt is open: the hat moves to index 2
    // Closes the removal as a step of its own, so that the count taken next holds it and the
    // rename can be counted apart.
    p.history().commit();
    const auto steps = p.history().undoSteps().size();
    panel.promptBox().current()->nameField.setText ("closed hat");
    panel.promptBox().press (true);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! panel.promptBox().isOpen(); }, 10000));
    // The answer comes through the message loop, so the name is waited for instead of being read
    // straight after the press.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p.editing().zones()[2].label == "closed hat"; }, 10000));
    EXPECT_EQ (p.editing().zones()[1].getDisplayName(), "snare") << "the sound now at the old index keeps its name";
    p.history().commit();
    EXPECT_EQ (p.history().undoSteps().size(), steps + 1);
    // Takes back the rename alone. The kick stays out, which is why the hat is still looked for at
    // index 2.
    p.history().undo();
    EXPECT_EQ (p.editing().zones()[2].getDisplayName(), "hat");
}

TEST (TembrixKitList, ARenameWhoseSoundWentWhileAskingNamesNoOtherSound)
{
    Rig rig;
    auto& list = listOf (rig);
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    const int hat = 3;
    ASSERT_EQ (p.editing().zones()[(size_t) hat].getDisplayName(), "hat");
    list.onRename (hat);
    ASSERT_TRUE (panel.promptBox().isOpen());
    ASSERT_NE (panel.promptBox().current(), nullptr);

    // Zones tone, kick, snare and open hat remain, so index 3 is now the open hat: the sound a
    // rename by the old index would hit.
    p.editing().removeZone (hat); // the hat itself goes: its index now holds the next sound, or none
    p.history().commit();
    juce::StringArray names;
    for (const auto& z : p.editing().zones())
        names.add (z.getDisplayName());
    const auto steps = p.history().undoSteps().size();
    panel.promptBox().current()->nameField.setText ("closed hat");
    panel.promptBox().press (true);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! panel.promptBox().isOpen(); }, 10000));
    // There is no new name to wait for, so the messages are left to settle before the names are
    // compared.
    ASSERT_TRUE (qtest::settle (10000));
    juce::StringArray after;
    for (const auto& z : p.editing().zones())
        after.add (z.getDisplayName());
    EXPECT_EQ (after, names) << "no sound took the name";
    // Without this commit an edit still pending would not yet count as a step, and the check below
    // could miss it.
    p.history().commit();
    EXPECT_EQ (p.history().undoSteps().size(), steps) << "no undo step for a rename that did nothing";
}

TEST (TembrixKitList, DeleteTakesTheRowsSoundOutAsOneUndoStep)
{
    Rig rig;
    auto& list = listOf (rig);
    auto& p = *rig.processor;
    // Drops the steps made so far, so that the single step counted below is the delete's.
    p.history().clear();
    list.deleteKeyPressed (1); // the snare's row
    p.history().commit();
    // No refresh() comes first: deleteKeyPressed leaves the rows up to date by itself, whereas the
    // undo below is followed by one.
    EXPECT_EQ (rowNames (rig).joinIntoString (","), "kick,hat,open hat,tone");
    EXPECT_EQ (p.history().undoSteps().size(), 1u);
    p.history().undo();
    list.refresh();
    EXPECT_EQ (rowNames (rig).joinIntoString (","), "kick,snare,hat,open hat,tone");
    list.deleteKeyPressed (7);
    EXPECT_EQ (p.editing().list().size(), 5) << "a row outside the list";
}
} // namespace qv::sampler
