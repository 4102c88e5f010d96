// The keys drawer: keys played with the mouse, caught chords shown as pills and dragged out as
// MIDI files (read back here), the take's file and controls, a failed write reported, and the
// key suggestion worked out from what is being played now.

#include "EditorTestSupport.h"

#include "chords/Naming.h"
#include "platform/Folders.h"

namespace qv::styleplayer
{
using editortest::Rig;

namespace
{
// Reads a written file back through JUCE's own parser. A file that cannot be opened or parsed is
// recorded as a failure with its path, and the test goes on with whatever was read.
juce::MidiFile readMidi (const juce::String& path)
{
    juce::MidiFile file;
    // The extra parentheses make this a variable; without them the line would declare a function.
    juce::FileInputStream in ((juce::File (path)));
    EXPECT_TRUE (in.openedOk()) << path;
    EXPECT_TRUE (file.readFrom (in)) << path;
    return file;
}

/** The note-ons of a file's tracks, grouped by their tick. */
std::map<double, std::vector<int>> chordsIn (const juce::MidiFile& file)
{
    // Notes count as one chord only when their ticks are exactly equal. The map keeps the ticks in
    // rising order, so begin() is the earliest chord and the entries can be walked in time.
    std::map<double, std::vector<int>> out;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* e : *file.getTrack (t))
            if (e->message.isNoteOn())
                out[e->message.getTimeStamp()].push_back (e->message.getNoteNumber());
    // Sorting each chord lets the tests compare it with a list of rising notes, whatever order the
    // file has them in.
    for (auto& [tick, notes] : out)
        std::sort (notes.begin(), notes.end());
    return out;
}

// Catching is switched on before the first note, then each chord is held for eight ticks and
// released for eight, so that they arrive as separate chords. Calling it again adds to what was
// caught before.
void catchChords (Rig& rig, const std::vector<std::vector<int>>& list)
{
    rig.drawer().setCatching (true);
    rig.playChords (list);
}
} // namespace

TEST (OvlanderKeysDrawer, MouseKeysPlayAndTheSoundingChordLights)
{
    Rig rig (1.0f, true);
    auto& drawer = rig.drawer();
    rig.set ("chordmode", 0.0f);
    EXPECT_EQ (KeysDrawer::noteAt (KeysDrawer::keyRect (61).getCentre()), 61) << "black keys first";
    EXPECT_EQ (KeysDrawer::noteAt (KeysDrawer::keyRect (36).getTopLeft()), 36) << "left and top edges inside";
    EXPECT_EQ (KeysDrawer::noteAt ({ 20.0f, 150.0f }), -1);

    drawer.mouseDown (editortest::mouseAt (drawer, KeysDrawer::keyRect (60).getCentre()));
    EXPECT_TRUE (rig.processor->keyboardState().isNoteOn (1, 60));
    // The press is in the keyboard state at once, but the lit keys are checked only after ticks,
    // once the processor has rendered the note and the drawer has looked at it.
    rig.ticks (2);
    EXPECT_TRUE (drawer.keyShown[60]) << "the note the instrument plays lights up";
    // Sliding to another key with the button down lets go of the old note and plays the new one,
    // so only 64 is left for the release to end.
    drawer.mouseDrag (editortest::mouseAt (drawer, KeysDrawer::keyRect (64).getCentre()));
    EXPECT_TRUE (rig.processor->keyboardState().isNoteOn (1, 64));
    EXPECT_FALSE (rig.processor->keyboardState().isNoteOn (1, 60));
    drawer.mouseUp (editortest::mouseAt (drawer, KeysDrawer::keyRect (64).getCentre()));
    EXPECT_FALSE (rig.processor->keyboardState().isNoteOn (1, 64));

    // With key chords on, one key sounds a whole chord: the drawer shows every note of it.
    rig.set ("chordmode", 2.0f);
    rig.set ("chordkey", 0.0f);
    rig.set ("chordscale", 0.0f);
    drawer.mouseDown (editortest::mouseAt (drawer, KeysDrawer::keyRect (60).getCentre()));
    rig.ticks (3);
    // The lit keys are counted rather than listed: the voicing may change freely as long as one
    // key gives at least three notes and a name that starts with C.
    int lit = 0;
    for (int n = 0; n < 128; ++n)
        lit += drawer.keyShown[(size_t) n] ? 1 : 0;
    EXPECT_GE (lit, 3);
    EXPECT_TRUE (drawer.heldChordName.startsWith ("C")) << drawer.heldChordName;
    drawer.mouseUp (editortest::mouseAt (drawer, KeysDrawer::keyRect (60).getCentre()));
}

TEST (OvlanderKeysDrawer, TheHeldChordIsNamedAsItSoundsAndAsPlayed)
{
    // A chord's name depends on its notes modulo 12, so C moved by 12 is still C, by 14 is D and
    // by 9 is A. The played name is filled only where it differs from the sounding one, and is
    // empty for 12.
    struct Case
    {
        float transpose;
        const char* held;
        const char* played;
    };
    for (const auto& c : { Case { 12.0f, "C", "" }, Case { 14.0f, "D", "C" }, Case { 9.0f, "A", "C" } })
    {
        Rig rig (1.0f, true);
        rig.set ("chordmode", 0.0f);
        rig.set ("transpose", c.transpose);
        // The chord is held for four ticks and the names are read two ticks into its release, so
        // they must outlast the keys for at least that long.
        rig.playChords ({ { 60, 64, 67 } }, 4, 2);
        EXPECT_EQ (rig.drawer().heldChordName, c.held) << c.transpose;
        EXPECT_EQ (rig.drawer().playedChordName, c.played) << c.transpose;
        EXPECT_EQ (rig.panel().chordReadout().chordText(), c.held) << "the panel's readout names it too";
    }
}

TEST (OvlanderKeysDrawer, CaughtChordsBecomePillsAndDragOutAsMidiFiles)
{
    Rig rig (1.0f, true);
    rig.set ("chordmode", 0.0f);
    auto& drawer = rig.drawer();
    catchChords (rig, { { 60, 64, 67 }, { 57, 60, 64 }, { 55, 59, 62, 65 } });
    // This refers to the processor's live list, so the sizes and notes checked after "clear"
    // further down are the current ones.
    const auto& caught = rig.processor->chordPlayer().catchList.caught;
    ASSERT_EQ (caught.size(), 3u);
    EXPECT_TRUE (drawer.chordPills[2]->isVisible());
    EXPECT_FALSE (drawer.chordPills[3]->isVisible());
    EXPECT_TRUE (drawer.dragAllPill.isVisible());
    EXPECT_EQ (drawer.clearButton.caption, "clear all");

    // One chord: a bar of MIDI named after it.
    const auto one = drawer.writeChordsMidiFile (0);
    ASSERT_TRUE (juce::File (one).existsAsFile());
    EXPECT_EQ (juce::File (one).getParentDirectory(), drawer.dragRoot.getChildFile ("Ovlander chords"));
    // Rig points its own drawer at a test folder; a newly made drawer shows the folder used
    // without that change.
    EXPECT_EQ (KeysDrawer (*rig.processor).dragRoot, platform::tempFolder()) << "a window's files go to the temporary folder";
    EXPECT_EQ (juce::File (one).getFileName(), chords::nameNotes (caught[0]) + ".mid");
    const auto single = chordsIn (readMidi (one));
    // A single entry means that all three notes start on the same tick.
    ASSERT_EQ (single.size(), 1u);
    EXPECT_EQ (single.begin()->second, (std::vector<int> { 60, 64, 67 }));

    // All of them: one bar each, named after the three joined by two blanks.
    const auto all = drawer.writeChordsMidiFile (-1);
    const auto file = readMidi (all);
    const auto bars = chordsIn (file);
    ASSERT_EQ (bars.size(), 3u);
    // The map hands the ticks over in rising order, so the differences below are the distances
    // from one chord to the next.
    std::vector<double> ticks;
    for (const auto& [tick, notes] : bars)
        ticks.push_back (tick);
    // At 960 ticks to a quarter note, a bar of four quarters is 3840 ticks, which is the distance
    // expected between neighbouring chords.
    EXPECT_EQ (file.getTimeFormat(), 960);
    EXPECT_DOUBLE_EQ (ticks[1] - ticks[0], 4 * 960.0);
    EXPECT_DOUBLE_EQ (ticks[2] - ticks[1], 4 * 960.0);
    // The slash is turned into " over " before the name is made legal, because that step would
    // simply drop it and run the two parts together.
    EXPECT_EQ (juce::File (all).getFileNameWithoutExtension(),
               juce::File::createLegalFileName ((chords::nameNotes (caught[0]) + "  " + chords::nameNotes (caught[1]) + "  "
                                                 + chords::nameNotes (caught[2]))
                                                    .replace ("/", " over ")));

    // A pill press sounds its chord and picks it; "clear" then forgets only that one.
    drawer.chordPills[1]->mouseDown (editortest::mouseAt (*drawer.chordPills[1], { 10.0f, 10.0f }));
    // 57 is the lowest note of the second chord, so the press sounds the pill's own chord and not
    // a neighbour's.
    EXPECT_TRUE (rig.processor->keyboardState().isNoteOn (1, 57));
    EXPECT_EQ (drawer.selectedPill, 1);
    EXPECT_EQ (drawer.clearButton.caption, "clear");
    drawer.chordPills[1]->mouseUp (editortest::mouseAt (*drawer.chordPills[1], { 10.0f, 10.0f }));
    EXPECT_FALSE (rig.processor->keyboardState().isNoteOn (1, 57));
    // The release ended the sound but kept the pick, which is why this click removes one chord
    // only. The third chord then moves up to index 1, and the selection falls back to -1 so that
    // it does not pass to the chord that took the place.
    drawer.clearButton.onClick();
    ASSERT_EQ (caught.size(), 2u);
    EXPECT_EQ (caught[1], (std::vector<int> { 55, 59, 62, 65 }));
    EXPECT_EQ (drawer.selectedPill, -1);
}

TEST (OvlanderKeysDrawer, DragFileNamesStayLegalInsideTheirFolder)
{
    Rig rig (1.0f, true);
    // The list is written directly here, without playing anything, which gives the test exact
    // chords; the change counter is raised by hand along with it.
    auto& caught = rig.processor->chordPlayer().catchList.caught;
    const auto folder = rig.drawer().dragRoot.getChildFile ("Ovlander chords");
    struct Case
    {
        std::vector<std::vector<int>> chords;
        bool all;
    };
    // A slash chord, and a list whose joined names pass 60 characters.
    std::vector<std::vector<int>> many;
    // Eight chords of five notes each, every one a semitone above the last. The seven joins of two
    // blanks take 14 characters by themselves, and with the names the whole passes the limit, so
    // the fixed file name is used.
    for (int i = 0; i < 8; ++i)
        many.push_back ({ 48 + i, 55 + i, 59 + i, 62 + i, 66 + i });
    // The first case has E below C, E and G, a chord over another bass note, so its name holds a
    // slash that must not reach the file name.
    for (const auto& c : { Case { { { 52, 60, 64, 67 } }, false }, Case { many, true } })
    {
        caught = c.chords;
        ++rig.processor->chordPlayer().catchChanges;
        const auto path = rig.drawer().writeChordsMidiFile (c.all ? -1 : 0);
        const juce::File file (path);
        ASSERT_TRUE (file.existsAsFile()) << path;
        EXPECT_TRUE (file.isAChildOf (folder));
        // These are the path separators and the other characters that Windows does not accept in a
        // file name.
        EXPECT_FALSE (file.getFileName().containsAnyOf ("/\\:*?\"<>|"));
        if (c.all)
            EXPECT_EQ (file.getFileName(), "Ovlander chords.mid");
        else
            EXPECT_TRUE (file.getFileName().contains (" over ")) << file.getFileName();
        // The shortened file name must not cost any content: the files still hold one chord start
        // for each caught chord, 1 and 8.
        EXPECT_EQ (chordsIn (readMidi (path)).size(), c.chords.size());
    }
    // With an empty list the result is an empty path, which callers take as nothing to drag, and
    // not a file without notes.
    caught.clear();
    EXPECT_TRUE (rig.drawer().writeChordsMidiFile (-1).isEmpty()) << "nothing caught, nothing to drag";
}

TEST (OvlanderKeysDrawer, AFileThatCannotBeWrittenIsReportedAndNotDragged)
{
    Rig rig (1.0f, true);
    juce::String reported;
    rig.drawer().onProblem = [&] (const juce::String& t) { reported = t; };
    rig.processor->chordPlayer().catchList.caught = { { 60, 64, 67 } };
    // A file where the drag folder should be: nothing can be written inside it.
    const auto folder = rig.drawer().dragRoot.getChildFile ("Ovlander chords");
    // Earlier tests in this process may have left a real folder here, and a plain file cannot take
    // its name until that is gone.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.replaceWithText ("in the way"));
    EXPECT_TRUE (rig.drawer().writeChordsMidiFile (0).isEmpty());
    EXPECT_FALSE (reported.isEmpty());
    EXPECT_EQ (reported, reported.toLowerCase());

    // The pill starts no drag with it.
    auto& pill = *rig.drawer().chordPills[0];
    bool dragged = false;
    // Stands in for the system's drag: it notes that it was called and returns true, as if the
    // drag had been taken. It must stay uncalled while there is no file to hand over.
    pill.startExternalDrag = [&] (const juce::String&) { return dragged = true; };
    pill.mouseDown (editortest::mouseAt (pill, { 5.0f, 5.0f }));
    // The distance is measured from the press: 5 to 8 is 3 pixels and still a click, while 5 to 40
    // is 35 and a drag.
    pill.mouseDrag (editortest::dragAt (pill, { 5.0f, 5.0f }, { 8.0f, 5.0f }));
    EXPECT_FALSE (pill.dragStarted) << "a drag starts after 6 pixels";
    pill.mouseDrag (editortest::dragAt (pill, { 5.0f, 5.0f }, { 40.0f, 5.0f }));
    // The gesture counts as a drag even though the file could not be written, so the chord goes
    // silent but nothing is handed over.
    EXPECT_TRUE (pill.dragStarted);
    EXPECT_FALSE (rig.processor->keyboardState().isNoteOn (1, 60)) << "the sound stops as the drag starts";
    EXPECT_FALSE (dragged);
    folder.deleteFile();

    // Once the folder can be made again the same drag hands over a whole file.
    pill.mouseUp (editortest::mouseAt (pill, { 40.0f, 5.0f }));
    // A new press is needed for the second try, since the first gesture has already been marked as
    // a drag.
    pill.mouseDown (editortest::mouseAt (pill, { 5.0f, 5.0f }));
    pill.mouseDrag (editortest::dragAt (pill, { 5.0f, 5.0f }, { 40.0f, 5.0f }));
    EXPECT_TRUE (dragged);
    EXPECT_TRUE (juce::File (pill.lastDragged).existsAsFile());
}

TEST (OvlanderKeysDrawer, TheTakeRecordsAndDragsOutAsOneFile)
{
    Rig rig (1.0f, true);
    rig.set ("chordmode", 0.0f);
    auto& drawer = rig.drawer();
    EXPECT_FALSE (drawer.takePill.isVisible());
    drawer.recButton.onClick();
    EXPECT_EQ (drawer.recButton.caption, "stop take");
    // Two chords of 10 + 6 ticks make 32 ticks of 1600 samples, about 1.07 seconds at 48 kHz,
    // which the label below reports as a single bar.
    rig.playChords ({ { 60, 64, 67 }, { 62, 65, 69 } }, 10, 6);
    EXPECT_TRUE (drawer.takePill.isVisible());
    EXPECT_FALSE (drawer.takePill.isEnabled()) << "no drag while recording";
    // A take that is still being recorded gives an empty path, so a half-finished one cannot be
    // written even by a direct call.
    EXPECT_TRUE (drawer.writeTakeMidiFile().isEmpty());
    drawer.recButton.onClick();
    rig.ticks (1);
    EXPECT_EQ (drawer.recButton.caption, "rec take");
    EXPECT_TRUE (drawer.takePill.isEnabled());
    EXPECT_TRUE (drawer.takePill.label.startsWith ("drag take: 1 bar")) << drawer.takePill.label;

    const auto path = drawer.writeTakeMidiFile();
    EXPECT_EQ (juce::File (path).getFileName(), "Ovlander take.mid");
    const auto notes = chordsIn (readMidi (path));
    // Exactly two start ticks means that the notes of each chord stayed together and the two
    // chords stayed apart.
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes.begin()->second, (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (std::next (notes.begin())->second, (std::vector<int> { 62, 65, 69 }));

    // The quantize cycle from 16ths: 32nds, 8ths, off, 16ths; lit but when off.
    const std::pair<const char*, bool> cycle[] = { { "q: 32nds", true }, { "q: 8ths", true }, { "q: off", false }, { "q: 16ths", true } };
    // Four clicks lead back to the starting value, so the table covers the whole cycle and its
    // wrap-around.
    for (const auto& [caption, lit] : cycle)
    {
        drawer.quantizeButton.onClick();
        EXPECT_EQ (drawer.quantizeButton.caption, caption);
        EXPECT_EQ (drawer.quantizeButton.on, lit) << caption;
    }
}

TEST (OvlanderKeysDrawer, TheKeySuggestionFollowsWhatIsPlayedNow)
{
    Rig rig (1.0f, true);
    rig.set ("chordmode", 0.0f);
    auto& drawer = rig.drawer();
    catchChords (rig, { { 60, 64, 67 } });
    EXPECT_EQ (drawer.suggestedKey, 0);
    EXPECT_EQ (drawer.suggestedScale, 0);
    EXPECT_EQ (drawer.suggestedKeyName(), "C MAJOR");

    // Eight caught chords, then more: the list keeps its length while its chords change, and
    // the suggestion follows the chords that are there now.
    catchChords (rig, { { 57, 60, 64 }, { 62, 65, 69 }, { 64, 67, 71 }, { 57, 60, 64 }, { 62, 65, 69 }, { 64, 67, 71 }, { 57, 60, 64 } });
    // One chord from before and seven new ones make eight. Chords that come back later in the
    // list, such as 57, 60, 64, are counted each time.
    ASSERT_EQ (rig.processor->chordPlayer().catchList.caught.size(), 8u);
    // Eight more chords push out all the earlier ones while the size stays at 8, so a suggestion
    // refreshed only when the size changes would still be the old one. The notes of the three
    // chords together are exactly the seven of Gb major, whose root is 54 modulo 12 = 6.
    catchChords (rig, { { 54, 58, 61 }, { 59, 63, 66 }, { 61, 65, 68 }, { 54, 58, 61 }, { 59, 63, 66 }, { 61, 65, 68 }, { 54, 58, 61 }, { 59, 63, 66 } });
    ASSERT_EQ (rig.processor->chordPlayer().catchList.caught.size(), 8u);
    EXPECT_EQ (drawer.suggestedKey, 6) << "Gb, B and Db major are in Gb major";
    EXPECT_EQ (drawer.keyChips.size(), 8);

    // A click on the suggestion sets the key so that it sounds as suggested, whatever the
    // transposition; the line then says it is set.
    rig.set ("transpose", 14.0f);
    // The picture is more than a record: the window has to be drawn before the next lines can use
    // the area of the suggestion's button.
    editortest::savePicture (*rig.editor, "drawer-suggestion");
    ASSERT_FALSE (drawer.keyButtonArea.isEmpty()) << "drawn where there is room";
    drawer.mouseUp (editortest::mouseAt (drawer, drawer.keyButtonArea.getCentre().toFloat()));
    // The key is stored as played, not as heard: 6 - 14 = -8, which is 4 modulo 12. Played 14
    // semitones higher, 4 becomes 18, which is 6 again, the suggested Gb.
    EXPECT_EQ ((int) rig.get ("chordkey"), 4);
    EXPECT_EQ ((int) rig.get ("chordscale"), 0);

    // Clearing forgets the suggestion at once.
    drawer.clearButton.onClick();
    // No tick runs between the click and these checks, so the click itself must reset the
    // suggestion; -1 stands for none.
    EXPECT_EQ (drawer.suggestedKey, -1);
    EXPECT_TRUE (drawer.keyChips.isEmpty());
}
} // namespace qv::styleplayer
