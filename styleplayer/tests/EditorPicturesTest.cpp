// Pictures of the chord/style player's window for people to look at: every page in the dark and
// the light palette, the drawer closed and open, from chords the processor really played and a
// progression running; each with a few pixel checks of what must be there.

#include "EditorTestSupport.h"

namespace qv::styleplayer
{
using editortest::Rig;

TEST (OvlanderPictures, EveryPageInBothPalettes)
{
    for (const bool dark : { true, false })
        for (const bool keys : { false, true })
        {
            Rig rig (1.0f, keys, dark);
            auto& panel = rig.panel();
            const auto suffix = juce::String (keys ? "-keys" : "") + (dark ? "-dark" : "-light");
            rig.set ("lstrings", 0.4f);
            rig.set ("sweep", 0.5f);
            if (keys)
            {
                // Chords caught from real playing, then a progression running on the keys.
                rig.set ("chordmode", 0.0f);
                rig.drawer().setCatching (true);
                rig.playChords ({ { 57, 60, 64 }, { 53, 57, 60 }, { 48, 52, 55 } });
                rig.set ("chordmode", 4.0f);
            }
            else
            {
                rig.set ("chordmode", 2.0f);
            }
            for (const auto& page : { "sound", "front", "env", "eq", "mod", "fx", "layers", "chords", "macros", "progressions" })
            {
                panel.showPage (page);
                if (keys)
                {
                    // C plays the progression's first chord, held while the picture is taken.
                    rig.block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
                    rig.ticks (10);
                }
                else
                {
                    rig.playChords ({ { 60 } }, 6, 2);
                }
                const auto image = editortest::savePicture (*rig.editor, juce::String ("page-") + page + suffix);
                ASSERT_EQ (image.getWidth(), 1120);
                ASSERT_EQ (image.getHeight(), keys ? 914 : 690);
                // The accent rule under the header runs across the window.
                EXPECT_GT (editortest::countNear (image, { 0, 117, 1120, 3 }, editortest::accent, 12), 3000) << page;
                // The chord the key played is named in the readout.
                EXPECT_FALSE (panel.chordReadout().chordText().isEmpty()) << page;
                EXPECT_GT (editortest::countNear (image, { 27, 456, 208, 32 }, editortest::accent, 40), 20) << page;
                EXPECT_GT (panel.outputMeter().leftPos, 0.0f) << page;
                if (keys)
                {
                    // The drawer shows the caught chords and the keys that sounded.
                    EXPECT_TRUE (rig.drawer().chordPills[2]->isVisible()) << page;
                    int lit = 0;
                    for (int n = KeysDrawer::lowestNote; n <= KeysDrawer::highestNote; ++n)
                        lit += rig.drawer().keyShown[(size_t) n] ? 1 : 0;
                    EXPECT_GE (lit, 3) << page;
                    const auto key = KeysDrawer::keyRect (60).toNearestInt().translated (0, 690).reduced (4, 20);
                    EXPECT_GT (editortest::countNear (image, key, editortest::accent, 40), 100) << page;
                    rig.block ({ juce::MidiMessage::noteOff (1, 60) });
                    rig.ticks (2);
                }
            }
            if (keys)
                continue;
            // The preset page over the whole panel: none of the page's controls shows through.
            panel.presetPill.onMiddle();
            ASSERT_TRUE (panel.libraryOpen());
            rig.ticks (2);
            editortest::savePicture (*rig.editor, "presets" + suffix);
            EXPECT_FALSE (panel.audition().button().isVisible());
            EXPECT_FALSE (panel.styles().tiles()[0]->isVisible());
            EXPECT_FALSE (panel.pageTabButtons()[0]->isVisible());
            EXPECT_TRUE (panel.libraryPage().isVisible());
            panel.showPage ("sound");
            EXPECT_FALSE (panel.libraryOpen());
            EXPECT_TRUE (panel.audition().button().isVisible());
        }
}

TEST (OvlanderPictures, TheDrawerWithCaughtChordsAndARunningProgression)
{
    for (const bool dark : { true, false })
    {
        Rig rig (1.0f, true, dark);
        auto& panel = rig.panel();
        auto& drawer = rig.drawer();
        const auto suffix = dark ? juce::String ("-dark") : juce::String ("-light");
        rig.set ("chordmode", 0.0f);
        drawer.setCatching (true);
        rig.playChords ({ { 57, 60, 64 }, { 53, 57, 60 }, { 48, 52, 55 }, { 55, 59, 62 } });
        ASSERT_EQ (rig.processor->chordPlayer().catchList.caught.size(), 4u);
        drawer.recButton.onClick();
        rig.playChords ({ { 60, 64, 67 }, { 62, 65, 69 } });
        drawer.recButton.onClick();
        rig.ticks (2);

        // A progression on the keys, running from the play button.
        rig.set ("chordmode", 4.0f);
        panel.showPage ("progressions");
        panel.audition().button().mouseDown (editortest::mouseAt (panel.audition().button(), { 20.0f, 20.0f }));
        panel.audition().button().mouseUp (editortest::mouseAt (panel.audition().button(), { 20.0f, 20.0f }));
        EXPECT_TRUE (panel.audition().button().latched);
        rig.ticks (30);
        EXPECT_GE (rig.processor->chordPlayer().displayPosition.load(), 0.0) << "the progression plays";
        auto image = editortest::savePicture (*rig.editor, "drawer-progression" + suffix);
        ASSERT_EQ (image.getHeight(), 914);
        // The drawer's keys light in the accent for the sounding chord.
        EXPECT_GT (editortest::countNear (image, { 36, 800, 1048, 100 }, editortest::accent, 30), 200);
        // The caught chords' pills are outlined in the accent.
        EXPECT_GT (editortest::countNear (image, drawer.chordPills[0]->getBounds().translated (0, 690), editortest::accent, 40), 40);
        EXPECT_FALSE (drawer.keyChips.isEmpty());

        panel.showPage ("chords");
        rig.ticks (6);
        editortest::savePicture (*rig.editor, "drawer-chords" + suffix);
        panel.audition().button().mouseDown (editortest::mouseAt (panel.audition().button(), { 20.0f, 20.0f })); // stops
        EXPECT_FALSE (panel.audition().button().latched);

        // At 1.5 the whole window scales, drawer included.
        rig.editor->setSize (1680, 1371);
        image = editortest::savePicture (*rig.editor, "drawer-scaled" + suffix);
        EXPECT_EQ (image.getWidth(), 1680);
        EXPECT_EQ (image.getHeight(), 1371);
    }
}

TEST (OvlanderPictures, TheLiveViewAndThePupFromPlayedChords)
{
    for (const bool dark : { true, false })
    {
        Rig rig (1.0f, false, dark);
        auto& panel = rig.panel();
        const auto suffix = dark ? juce::String ("-dark") : juce::String ("-light");
        panel.liveDisplay().seeItButton.onClick();
        EXPECT_TRUE (rig.processor->ring().enabled.load());
        EXPECT_FALSE (panel.styles().tiles()[0]->isVisible()) << "the view takes the tiles' place";
        EXPECT_TRUE (panel.pageTabButtons()[0]->isVisible());
        rig.playChords ({ { 60, 64, 67 } }, 20, 2);
        auto image = editortest::savePicture (*rig.editor, "seeit" + suffix);
        int drawn = 0;
        const auto back = panel.look.palette.back;
        for (int y = 150; y < 300; y += 4)
            for (int x = 290; x < 830; x += 4)
                drawn += editortest::colourDistance (image.getPixelAt (x, y), back) > 30 ? 1 : 0;
        EXPECT_GT (drawn, 200);

        panel.liveDisplay().pupButton.onClick();
        EXPECT_FALSE (rig.processor->ring().enabled.load());
        rig.playChords ({ { 62, 65, 69 } }, 20, 2);
        editortest::savePicture (*rig.editor, "pup" + suffix);
        EXPECT_TRUE (panel.liveDisplay().mascot.isVisible());
    }
}
} // namespace qv::styleplayer
