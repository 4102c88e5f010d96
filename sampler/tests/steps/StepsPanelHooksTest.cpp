// What the panel answers the step view with: the name prompt always with its field, a question
// asked once the current event is over (and never once the window is gone, nor with an empty
// action), and the MIDI file written for a drag-out.

#include "sampler/tests/StepsViewTestSupport.h"

namespace qv::sampler
{
namespace
{
using stepstest::StepsRig;

/** The prompt's answer posted to the message thread, arrived. */
bool answered (const bool& flag) { return qtest::pumpUntil ([&] { return flag; }, 10000); }
} // namespace

TEST (TembrixStepsPanelHooks, APostedQuestionAsksLaterAndOnlyWhileThePanelLives)
{
    StepsRig rig;
    auto& panel = rig.panel();
    bool confirmed = false;
    stepsarea::askLater (panel, "Replace groove?", "\"x\" is already one of your grooves. Replace it?", "Replace", [&] { confirmed = true; });
    EXPECT_FALSE (panel.promptBox().isOpen()) << "asked once the current event is over";
    ASSERT_TRUE (qtest::pumpUntil ([&] { return panel.promptBox().isOpen(); }, 10000));
    EXPECT_EQ (panel.promptBox().current()->request.title, "Replace groove?");
    EXPECT_FALSE (panel.promptBox().current()->request.nameField);
    panel.promptBox().press (true);
    EXPECT_TRUE (answered (confirmed));

    // An empty action is a question answered by nothing, not a throw out of the message loop.
    stepsarea::askLater (panel, "t", "m", "ok", nullptr);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return panel.promptBox().isOpen(); }, 10000));
    EXPECT_NO_THROW ({
        panel.promptBox().press (true);
        qtest::pumpUntil ([&] { return ! panel.promptBox().isOpen(); }, 10000);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    });

    // Closed before the question arrives: nothing is shown and nothing runs.
    bool ran = false;
    stepsarea::askLater (panel, "t", "m", "ok", [&] { ran = true; });
    rig.editor.reset();
    bool drained = false;
    juce::MessageManager::callAsync ([&] { drained = true; });
    ASSERT_TRUE (qtest::pumpUntil ([&] { return drained; }, 10000));
    EXPECT_FALSE (ran);
}

TEST (TembrixStepsPanelHooks, TheChainPromptAlwaysOffersItsField)
{
    StepsRig rig;
    auto& v = rig.view();
    ASSERT_TRUE (v.onPrompt != nullptr) << "the panel answers the view's prompts";
    v.header.applyChainMenu (3);
    ASSERT_TRUE (rig.panel().promptBox().isOpen());
    const auto* box = rig.panel().promptBox().current();
    EXPECT_EQ (box->request.title, "the chain");
    EXPECT_TRUE (box->request.nameField) << "with no chain the field is there, empty";
    EXPECT_TRUE (box->nameField.isVisible());
    rig.panel().promptBox().current()->nameField.setText ("abba");
    rig.panel().promptBox().press (true);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return rig.store().chainText() == "ABBA"; }, 10000));
}

TEST (TembrixStepsPanelHooks, TheDragOutFileHoldsTheRowsStepsInTheTemporaryFolder)
{
    StepsRig rig;
    auto& v = rig.view();
    rig.setVelocity (1, 0, 100);
    rig.setVelocity (1, 8, 90);
    const auto path = v.writeMidi ("row", v.storeRowOf (1, false));
    ASSERT_TRUE (path.isNotEmpty());
    const juce::File file (path);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Tembrix MIDI");
    juce::MidiFile midi;
    juce::FileInputStream in (file);
    ASSERT_TRUE (midi.readFrom (in));
    int ons = 0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            ons += e->message.isNoteOn() ? 1 : 0;
    EXPECT_EQ (ons, 2) << "the row's two steps";
    file.deleteFile();
}
} // namespace qv::sampler

namespace qv::sampler
{
// A row's output cell picks the row's sound and opens the outputs area's menu for it at the mouse.
TEST (TembrixStepsPanelHooks, ARowsOutputPicksItsSoundForThePanelsOutputMenu)
{
    if (! qtest::needDisplay())
        GTEST_SKIP() << "no display";
    stepstest::StepsRig rig;
    auto& v = rig.view();
    juce::PopupMenu::dismissAllActiveMenus();
    const int zone = v.rows[3].zoneIndex;
    rig.processor->editing().pick (-1);
    rig.gesture ({ 595.0f, (float) v.rowTop (3) + 10.0f });
    EXPECT_EQ (rig.processor->editing().picked(), zone);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the picked sound's output menu opened";
    // A dismissed menu's window goes on the message loop.
    ASSERT_TRUE (qtest::pumpUntil ([] { return ! juce::PopupMenu::dismissAllActiveMenus(); }, 10000));
    v.onOutputMenu (rig.processor->editing().list().size() + 5);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "a sound that is not there asks for nothing";
}
} // namespace qv::sampler

namespace qv::sampler
{
// SAVE: the chain when there is one, the shown pattern with Alt held, on the (private) desktop.
TEST (TembrixStepsPanelHooks, SaveExportsTheChainOrWithAltThePattern)
{
    stepstest::StepsRig rig;
    rig.setVelocity (0, 0, 100);
    rig.store().setChainText ("AB");
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    const auto names = [&] {
        juce::StringArray out;
        for (const auto& f : desktop.findChildFiles (juce::File::findFiles, false, "*.mid"))
            out.add (f.getFileName());
        out.sort (true);
        return out;
    };
    const auto before = names();
    stepsarea::exportSteps (rig.panel(), false);
    const auto afterChain = names();
    ASSERT_EQ (afterChain.size(), before.size() + 1);
    stepsarea::exportSteps (rig.panel(), true);
    const auto afterPattern = names();
    ASSERT_EQ (afterPattern.size(), before.size() + 2);
    juce::StringArray added;
    for (const auto& n : afterPattern)
        if (! before.contains (n))
            added.add (n);
    EXPECT_TRUE (added.joinIntoString ("|").contains ("chain AB")) << added.joinIntoString ("|");
    EXPECT_TRUE (added.joinIntoString ("|").contains ("pattern A")) << added.joinIntoString ("|");
    EXPECT_NE (rig.processor->statusText(), "") << "the export reports on the status line";
    for (const auto& n : added)
        desktop.getChildFile (n).deleteFile();
}
} // namespace qv::sampler
