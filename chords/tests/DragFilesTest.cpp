// The files a chord view hands to a host's drag: names that stay in their folder whatever the
// chord or progression is called, a folder only its owner reads, and a write that replaces the
// old file whole or leaves it.

#include "chords/player/MidiFiles.h"
#include "chords/ui/DragFiles.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
#endif

using namespace qv::chords;

namespace
{
// The folder is deleted before as well as after each test, so files left by an aborted run cannot
// change a result. It is not created here: the code under test starts from a path that does not
// exist.
struct Scratch
{
    Scratch() : dir (qv::qtest::testHome().getChildFile ("drag-files")) { dir.deleteRecursively(); }
    ~Scratch() { dir.deleteRecursively(); }
    juce::File dir;
};
} // namespace

TEST (ChordDragFiles, NamesStayLegalAndInsideTheirFolder)
{
    // Slashes and backslashes become " over ", and the dots at the very start of a name go. When
    // nothing but dots and blanks is left, the fallback is used.
    struct Case
    {
        const char* name;
        const char* file;
    } cases[] = {
        { "C/E", "C over E" },
        { "Bbadd9/C", "Bbadd9 over C" },
        { "../../.ssh/keys", ".. over .. over .ssh over keys" },
        { "..", "fallback" },
        { " . . ", "fallback" },
        { "", "fallback" },
        { "a\\b", "a over b" },
        { "C:\\Windows", "C over Windows" },
        { "what? <this> \"is\" *it*|", "what this is it" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ui::dragFileName (c.name, "fallback"), c.file) << c.name;
    // The name goes in 500 characters long and must come out within the limit.
    EXPECT_LE (ui::dragFileName (juce::String::repeatedString ("long ", 100), "x").length(), ui::maxDragNameLength);

    const Scratch s;
    const auto midi = chordsToMidiFile ({ { 60, 64, 67 } }, 120.0, "C");
    for (const auto& c : cases)
    {
        // Three of the names give fallback.mid, so the later ones are written over a file that is
        // already there.
        const juce::File written (ui::writeDragMidi (midi, s.dir, c.name, "fallback"));
        ASSERT_TRUE (written.existsAsFile()) << c.name;
        EXPECT_EQ (written.getParentDirectory(), s.dir) << c.name;
        EXPECT_EQ (written.getFileName(), juce::String (c.file) + ".mid");
    }
}

TEST (ChordDragFiles, TheFolderIsTheOwnersAndAWriteReplacesTheFileWholeOrNotAtAll)
{
    const Scratch s;
    const auto folder = ui::ensurePrivateFolder (s.dir.getChildFile ("Tembrix MIDI"));
    ASSERT_TRUE (folder.isDirectory());
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info {};
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits. 0700 gives the owner read, write and entry, and the group
    // and others nothing.
    EXPECT_EQ (info.st_mode & 0777, 0700u);
#endif
    // An empty path comes back empty.
    EXPECT_EQ (ui::ensurePrivateFolder (juce::File()), juce::File());

    const auto target = folder.getChildFile ("Chords.mid");
    ASSERT_TRUE (ui::writeMidiFile (chordsToMidiFile ({ { 60, 64, 67 } }, 120.0, "one"), target));
    ASSERT_TRUE (ui::writeMidiFile (chordsToMidiFile ({ { 60, 64, 67 }, { 62, 65, 69 } }, 120.0, "two"), target));
    juce::MidiFile back;
    juce::String problem;
    ASSERT_TRUE (prog::readMidiFile (target, back, problem)) << problem;
    int ons = 0;
    for (int t = 0; t < back.getNumTracks(); ++t)
        for (const auto* e : *back.getTrack (t))
            ons += e->message.isNoteOn() ? 1 : 0;
    // The first file holds 3 notes and the second 3 + 3. A count of 3 would mean the old file
    // stayed, 9 that the second was appended.
    EXPECT_EQ (ons, 6) << "the second write replaced the first";
    // Nothing is left beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A folder in the file's place is not written over, and stays.
    const auto blocked = folder.getChildFile ("Blocked.mid");
    ASSERT_TRUE (blocked.createDirectory());
    EXPECT_FALSE (ui::writeMidiFile (chordsToMidiFile ({ { 60 } }, 120.0, "x"), blocked));
    EXPECT_TRUE (blocked.isDirectory());
    // "Blocked" leads to the same Blocked.mid path as above, and an empty path is how this call
    // reports the failed write.
    EXPECT_TRUE (ui::writeDragMidi (chordsToMidiFile ({ { 60 } }, 120.0, "x"), folder, "Blocked", "x").isEmpty());
}
