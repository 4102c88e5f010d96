// The preset overlay's drags on the private display, with the real pointer: a preset row dragged
// onto a folder row goes into that folder, and sounds a browser drags in ("file:" with one path a
// line) dropped anywhere on the overlay all join the kit.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/presets/PresetArea.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/processor/UserFolders.h"
#include "testing/OnScreen.h"

namespace qv::sampler
{
namespace
{
// Carries out two drags with a real pointer and checks where the dropped items end up: on disk for
// the preset, in the kit's zones for the sounds. Both tests turn component positions into screen
// points, press, move in steps and release, in that order. Effects of the pointer show up only
// once messages have run, so the tests wait with pumpUntil before relying on them.
presetui::PresetRoom& overlayOf (TembrixPanel& panel) { return dynamic_cast<presetui::PresetRoom&> (panel.room ("presets")); }

juce::Point<int> onScreen (const presetbrowser::PresetPage& page, juce::Point<int> p) { return page.localPointToGlobal (p); }
} // namespace

TEST (TembrixPresetOverlayOnScreen, APresetRowDraggedOntoAFolderRowMovesIntoIt)
{
    qtest::RigOnScreen<edtest::Rig> screen;
    // GTEST_SKIP returns from the test, so the rig below is used only with a display and a working
    // pointer.
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& panel = rig.panel();
    auto& page = overlayOf (panel).page;
    ASSERT_TRUE (rig.processor->savePreset ("Loose"));
    ASSERT_TRUE (presets::createFolder (kits::presetStore (kits::userPresetsFolder()), "Drums"));
    panel.showPresets (true);
    page.selectGroup ("u:all");
    ASSERT_EQ (page.presetRows().size(), 1u);

    juce::Rectangle<int> drums;
    for (const auto& row : page.folderRows())
        if (row.key == "u:Drums")
            drums = row.bounds;
    // Stays empty if no folder row has the key "u:Drums"; the centre of an empty rectangle would
    // aim the drop at the page's corner.
    ASSERT_FALSE (drums.isEmpty());

    const auto rowAt = page.list.localPointToGlobal (page.list.getRowPosition (0, true).getCentre());
    ASSERT_TRUE (screen.input.moveTo (rowAt));
    ASSERT_TRUE (screen.input.press (true));
    // Two moves at the row's own height, 20 then 60 pixels left, with the button held.
    ASSERT_TRUE (screen.input.dragTo (rowAt.translated (-20, 0)));
    ASSERT_TRUE (screen.input.dragTo (rowAt.translated (-60, 0)));
    // Moving on before the drag is active could end in a plain release with nothing carried.
    ASSERT_TRUE (qtest::pumpUntil ([&page] { return page.isDragAndDropActive(); }, 10000)) << "the row's drag starts";
    const auto target = onScreen (page, drums.getCentre());
    ASSERT_TRUE (screen.input.dragTo (target.translated (6, 0)));
    ASSERT_TRUE (screen.input.dragTo (target));
    // The release must wait until the page has noted the folder. EXPECT lets the test go on and
    // release the button even if this fails.
    EXPECT_TRUE (qtest::pumpUntil ([&page] { return page.dropHoverFolder == "Drums"; }, 10000)) << "the folder shows the drop";
    ASSERT_TRUE (screen.input.press (false));

    const auto moved = kits::userPresetsFolder().getChildFile ("Drums/Loose" + juce::String (kits::presetExtension));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return moved.existsAsFile(); }, 10000));
    EXPECT_FALSE (kits::userPresetsFolder().getChildFile ("Loose" + juce::String (kits::presetExtension)).exists());
    EXPECT_EQ (page.statusText, "moved Loose to Drums");
    EXPECT_TRUE (page.dropHoverFolder.isEmpty());
}

TEST (TembrixPresetOverlayOnScreen, SoundsDraggedOntoTheOverlayAllJoinTheKit)
{
    // Declared before the screen, so it is destroyed after the rig that uses its files.
    testfiles::Folder folder;
    const auto kick = folder.file ("kick.wav"), hat = folder.file ("hat.wav");
    ASSERT_TRUE (testfiles::write (kick, testfiles::sine (60.0, 48000.0, 0.2), 48000.0));
    ASSERT_TRUE (testfiles::write (hat, testfiles::sine (3000.0, 48000.0, 0.2), 48000.0));
    // Starting from an empty kit, a list of 2 below means just the two dropped sounds.
    qtest::RigOnScreen<edtest::Rig> screen (edtest::Kit::empty);
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& panel = rig.panel();
    auto& page = overlayOf (panel).page;
    panel.showPresets (true);
    ASSERT_TRUE (page.isShowing());

    // The drag starts on the overlay, as one from a browser would arrive there.
    ASSERT_TRUE (screen.input.moveTo (onScreen (page, { 960, 720 })));
    ASSERT_TRUE (screen.input.press (true));
    // JUCE's startDragging needs a mouse source that is already dragging, so the press has to have
    // arrived first.
    ASSERT_TRUE (qtest::pumpUntil ([] { return juce::Desktop::getInstance().getDraggingMouseSource (0) != nullptr; }, 10000));
    // Here the panel is the drag's container and the page its source component; the preset row's
    // drag runs in the page itself.
    panel.startDragging ("file:" + kick.getFullPathName() + "\n" + hat.getFullPathName(), &page);
    ASSERT_TRUE (panel.isDragAndDropActive());
    const auto over = onScreen (page, page.list.getBounds().getCentre());
    ASSERT_TRUE (screen.input.dragTo (over.translated (0, -8)));
    ASSERT_TRUE (screen.input.dragTo (over));
    ASSERT_TRUE (screen.input.press (false));

    ASSERT_TRUE (qtest::pumpUntil ([&] { return rig.processor->editing().list().size() == 2; }, 10000));
    juce::StringArray paths;
    for (const auto& z : rig.processor->editing().zones())
        paths.add (z.path);
    EXPECT_TRUE (paths.contains (kick.getFullPathName()));
    EXPECT_TRUE (paths.contains (hat.getFullPathName()));
    EXPECT_TRUE (qtest::pumpUntil ([&panel] { return ! panel.isDragAndDropActive(); }, 10000));
}
} // namespace qv::sampler
