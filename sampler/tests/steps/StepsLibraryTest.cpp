// The step view's feels and grooves library: the feels menu's ticks, saving and replacing a feel,
// a groove file's feel kept once or beside a different twin, the grooves menu with every entry
// its own id however many there are, how a picked groove lands, and drops of sounds, groove files
// and files the sampler cannot read. The user's folders are a scratch folder.

#include "sampler/tests/StepsViewTestSupport.h"
#include "steps/Feels.h"

namespace qv::sampler
{
namespace
{
using stepstest::StepsRig;

// Adds status catching and a scratch folder to the plain rig, so the feel and groove files the
// tests write, and those the menus list, stay apart from the user's own. Tests act through
// library() and then check three places: the store, the files on disk and the caught statuses.
struct LibraryRig : StepsRig
{
    LibraryRig() { catchStatus(); }
    stepstest::ScratchFolders folders { "steps-library" };
    StepsLibrary& library() { return view().library; }
};

/** The ids of the items that are ticked, in menu order, submenus included. */
juce::Array<int> tickedIds (const juce::PopupMenu& menu)
{
    juce::Array<int> out;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked)
            out.add (it.getItem().itemID);
    return out;
}

// The pointer refers to an item held by the menu, so it is valid only while that menu lives
// unchanged. The first match wins, submenus included, and an absent id gives null.
const juce::PopupMenu::Item* itemWithId (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();
    return nullptr;
}

// Returns the feel's place in the table, which becomes a menu id by adding 1000, or -1 when no
// feel has that name; callers check for that before adding.
int builtInFeel (const juce::String& name)
{
    const auto& t = steps::feelTable();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].name == name)
            return (int) i;
    return -1;
}

/** A groove file of sixteen sixteenths, the odd ones late by late beats. */
bool writeGrooveFile (const juce::File& file, double late)
{
    // Notes are a quarter of a beat apart, so sixteen of them fill the loop from 0 to 4. With late
    // at 0.05, note 2 stays at 0.5 and note 3 moves from 0.75 to 0.8.
    juce::String notes;
    for (int i = 0; i < 16; ++i)
        notes << "<MidiNoteEvent Time=\"" << (i * 0.25 + (i % 2 == 1 ? late : 0.0)) << "\" Duration=\"0.1\" Velocity=\"100\"/>";
    return file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Ableton MajorVersion=\"5\"><Groove><Clip><Value>"
                                 "<MidiClip Time=\"0\"><Loop><LoopStart Value=\"0\"/><LoopEnd Value=\"4\"/></Loop><Grid><FixedNumerator "
                                 "Value=\"1\"/><FixedDenominator Value=\"16\"/></Grid><Notes><KeyTracks><KeyTrack><Notes>"
                                 + notes
                                 + "</Notes></KeyTrack></KeyTracks></Notes></MidiClip></Value></Clip><TimingAmount Value=\"100\"/>"
                                   "<VelocityAmount Value=\"100\"/></Groove></Ableton>");
}

} // namespace

// Menu ids carry the choice: a plain swing is its percentage (58 for 0.58), a built-in feel is
// 1000 plus its table index, and -1 is the disabled line shown while the user has no feels. Swing
// and feel exclude each other, so exactly one item is ticked.
TEST (TembrixStepsLibrary, TheFeelsMenuTicksTheSwingOrTheFeel)
{
    LibraryRig rig;
    auto& lib = rig.library();
    rig.store().swing.store (0.58f);
    juce::PopupMenu menu;
    lib.showFeelMenu (menu);
    EXPECT_EQ (tickedIds (menu), juce::Array<int> { 58 });
    ASSERT_NE (itemWithId (menu, -1), nullptr);
    EXPECT_EQ (itemWithId (menu, -1)->text, "none yet: save one or import a groove");
    EXPECT_FALSE (itemWithId (menu, -1)->isEnabled);

    const int lazy = builtInFeel ("lazy");
    ASSERT_GE (lazy, 0);
    lib.applyFeelMenu (1000 + lazy);
    // Closes the feel as its own undo step, so that the swing picked below counts as a second one.
    rig.processor->history().commit();
    EXPECT_TRUE (rig.store().feelOn.load());
    EXPECT_EQ (rig.statuses.joinIntoString ("|"), "feel: lazy. Pick a swing % to go back to plain swing");
    juce::PopupMenu again;
    lib.showFeelMenu (again);
    EXPECT_EQ (tickedIds (again), juce::Array<int> { 1000 + lazy });

    // A percentage both turns the feel off and sets the swing, here to 66 / 100.
    lib.applyFeelMenu (66);
    EXPECT_FALSE (rig.store().feelOn.load());
    EXPECT_FLOAT_EQ (rig.store().swing.load(), 0.66f);
    EXPECT_EQ (rig.undoSteps(), 2u);
}

// Item 31 asks for a name and the answer writes the file. Both the prompt and the confirmation are
// replaced by callbacks that keep the action, so the test decides when the user answers and can
// look at the state in between.
TEST (TembrixStepsLibrary, SavingAFeelWritesThePlainSwingAndAsksBeforeReplacing)
{
    LibraryRig rig;
    auto& v = rig.view();
    auto& lib = rig.library();
    std::function<void (const juce::String&)> answer;
    juce::StringArray confirms;
    std::function<void()> confirmed;
    v.onPrompt = [&] (const juce::String&, const juce::String&, const juce::String& initial, std::function<void (const juce::String&)> a) {
        EXPECT_EQ (initial, "my feel");
        answer = std::move (a);
    };
    v.onConfirm = [&] (const juce::String& title, const juce::String& message, const juce::String& button, std::function<void()> a) {
        confirms.add (title + "|" + message + "|" + button);
        confirmed = std::move (a);
    };
    rig.store().swing.store (0.62f);
    lib.applyFeelMenu (31);
    ASSERT_TRUE (answer != nullptr);
    answer ("my feel");
    const auto file = steplib::feelsFolder().getChildFile ("my feel.tbfeel");
    ASSERT_TRUE (file.existsAsFile());
    const auto written = steps::readFeelFile (file);
    // Even sixteenths stay in place and odd ones shift by 0.24, which is 2 x 0.62 - 1: the swing
    // written out as a feel. The tolerance allows for float rounding and the trip through the
    // file.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR (written.shift[(size_t) i], i % 2 == 1 ? 0.24f : 0.0f, 1.0e-4f) << i;
    EXPECT_TRUE (rig.store().feelOn.load());
    EXPECT_EQ (rig.store().feelName, "my feel");
    juce::PopupMenu menu;
    lib.showFeelMenu (menu);
    // The user's own feels are numbered from 2000, so the only file there is gets 2000.
    EXPECT_EQ (tickedIds (menu), juce::Array<int> { 2000 }) << "the new file under yours, no swing";

    // Turns the feel off first, so that feelOn coming back can only be the work of the confirmed
    // replacement.
    rig.store().clearFeel();
    v.onPrompt = [&] (const juce::String&, const juce::String&, const juce::String&, std::function<void (const juce::String&)> a) { answer = std::move (a); };
    lib.applyFeelMenu (31);
    answer ("my feel ");
    ASSERT_EQ (confirms.size(), 1) << "a trailing blank names the same file";
    EXPECT_EQ (confirms[0], "Replace feel?|\"my feel\" is already one of your feels. Replace it?|Replace");
    EXPECT_FALSE (rig.store().feelOn.load()) << "nothing until confirmed";
    confirmed();
    EXPECT_TRUE (rig.store().feelOn.load());

    // The name is cut to 60 characters before the extension is added.
    const auto longName = juce::String::repeatedString ("x", 80);
    EXPECT_TRUE (lib.saveFeel (longName));
    EXPECT_TRUE (steplib::feelsFolder().getChildFile (juce::String::repeatedString ("x", 60) + ".tbfeel").existsAsFile());
    EXPECT_FALSE (lib.saveFeel (" / ")) << "nothing left of the name";
}

// A feel imported from a groove file takes the file's name. When that name is already taken, the
// content decides: the same feel is reused, while a different one is saved beside it with a number
// added.
TEST (TembrixStepsLibrary, AGrooveFilesFeelIsKeptOnceOrBesideADifferentTwin)
{
    LibraryRig rig;
    auto& lib = rig.library();
    const auto groove = rig.folders.home / "lazy shuffle.agr";
    ASSERT_TRUE (writeGrooveFile (groove, 0.05));
    ASSERT_TRUE (lib.importGrooveFeel (groove));
    ASSERT_TRUE (lib.importGrooveFeel (groove));
    EXPECT_EQ (steps::listFeelFiles (steplib::feelsFolder()).size(), 1) << "the same file twice is one feel";
    EXPECT_EQ (rig.statuses[0], "feel: lazy shuffle, from the groove file (kept in yours)");

    // Rewrites the same path with a longer delay, so the name collides but the feel differs; the
    // kept file must survive and the new one becomes "lazy shuffle2".
    ASSERT_TRUE (writeGrooveFile (groove, 0.08));
    ASSERT_TRUE (lib.importGrooveFeel (groove));
    EXPECT_TRUE (steplib::feelsFolder().getChildFile ("lazy shuffle2.tbfeel").existsAsFile());
    EXPECT_EQ (rig.store().feelName, "lazy shuffle2");

    rig.statuses.clear();
    EXPECT_FALSE (lib.importGrooveFeel (rig.folders.home / "missing.agr"));
    // A folder is answered like a missing file. The junk file below does exist, so it fails later,
    // at reading, and still reports a status of its own.
    EXPECT_FALSE (lib.importGrooveFeel (rig.folders.home.dir));
    const auto junk = rig.folders.home / "junk.agr";
    ASSERT_TRUE (junk.replaceWithText ("not a groove"));
    EXPECT_FALSE (lib.importGrooveFeel (junk));
    EXPECT_EQ (rig.statuses[0], "we can't find that file");
    EXPECT_EQ (rig.statuses[1], "we can't find that file");
    EXPECT_EQ (rig.statuses.size(), 3);
}

// A menu id is not an index into the entries; grooveMenuIds translates one into the other. The
// user's grooves start at 2000 and the pack's at 3000, so a thousand fit before the ranges would
// collide, and the rest continue from overflowBase.
TEST (TembrixStepsLibrary, EveryGrooveHasItsOwnMenuIdPastAThousandEntries)
{
    LibraryRig rig;
    auto& lib = rig.library();
    // More grooves of the user's than one range holds, and a pack with one of its own.
    const auto yours = kits::groovesFolder();
    ASSERT_TRUE (yours.createDirectory().wasOk());
    // Padding to four digits makes name order equal number order. g0000 to g0999 take ids 2000 to
    // 2999, and g1000 to g1002 spill over; with the pack's single groove that makes the 1004 added
    // to the built-in count.
    for (int i = 0; i < 1003; ++i)
        ASSERT_TRUE (yours.getChildFile ("g" + juce::String (i).paddedLeft ('0', 4) + ".tbgroove").replaceWithText ("<GROOVE/>"));
    const auto pack = rig.folders.home / "Packs/Dusty Pack";
    ASSERT_TRUE (pack.getChildFile ("Grooves").createDirectory().wasOk());
    ASSERT_TRUE (pack.getChildFile ("pack.json").replaceWithText ("{\"id\":\"dusty\",\"version\":1}"));
    ASSERT_TRUE (pack.getChildFile ("Grooves/crate.tbgroove").replaceWithText ("<GROOVE/>"));

    juce::PopupMenu menu;
    lib.showGrooveMenu (menu);
    const size_t builtIn = steps::builtinGrooveEntries().size();
    ASSERT_EQ (lib.grooveEntries.size(), builtIn + 1004);
    std::set<int> ids;
    std::set<size_t> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        // Lower ids belong to the menu's commands and settings, such as 10, 11 and 20, and are not
        // grooves.
        if (it.getItem().itemID >= StepsLibrary::groovesBase)
        {
            // insert reports false in second when the id was already in the set, which names the
            // duplicate at once.
            EXPECT_TRUE (ids.insert (it.getItem().itemID).second) << "id " << it.getItem().itemID << " twice";
        }
    }
    // Collects the entry indices the ids lead to. As a set drops repeats, its size equals the
    // entry count only if no entry is left out or shadowed by another.
    for (const auto& [id, m] : lib.grooveMenuIds)
        entries.insert (m);
    EXPECT_EQ (ids.size(), lib.grooveEntries.size());
    EXPECT_EQ (entries.size(), lib.grooveEntries.size()) << "every entry reachable";
    EXPECT_EQ (lib.grooveEntries[lib.grooveMenuIds.at (3000)].name, "crate") << "the pack keeps its range";
    EXPECT_EQ (lib.grooveEntries[lib.grooveMenuIds.at (2000)].name, "g0000");
    // at() throws for an id that was never handed out, so a missing overflow range fails here
    // instead of adding an empty mapping.
    EXPECT_EQ (lib.grooveEntries[lib.grooveMenuIds.at (StepsLibrary::overflowBase)].name, "g1000");
    EXPECT_EQ (itemWithId (menu, 2005)->text, "g0005");
    EXPECT_FALSE (itemWithId (menu, 20)->isEnabled) << "an empty pattern is no groove";
    EXPECT_TRUE (itemWithId (menu, 21)->isEnabled);
}

// Items 10 and 11 are a pair of which one is ticked: 10 puts a picked groove onto the current
// sounds, 11 lets it bring its own. The choice is kept as the "grooveLoad" setting, so it outlasts
// the menu.
TEST (TembrixStepsLibrary, HowAPickedGrooveLandsIsASetting)
{
    LibraryRig rig;
    auto& lib = rig.library();
    juce::PopupMenu menu;
    lib.showGrooveMenu (menu);
    EXPECT_EQ (tickedIds (menu), juce::Array<int> { 10 });
    lib.applyGrooveMenu (11);
    EXPECT_TRUE (steplib::grooveLoadBringsSounds());
    EXPECT_EQ (kits::getSetting ("grooveLoad"), "kit");
    // Back to keeping the sounds, which the pick of a groove further down relies on.
    lib.applyGrooveMenu (10);
    EXPECT_FALSE (steplib::grooveLoadBringsSounds());
    EXPECT_EQ (rig.statuses.joinIntoString ("|"), "a groove picked now brings its own sounds|a groove picked now goes onto your sounds");

    // The first built-in groove onto the kit's sounds: the shown pattern gets steps, the name is kept.
    juce::PopupMenu grooves;
    lib.showGrooveMenu (grooves);
    int kitChanges = 0;
    rig.view().onKitChanged = [&] { ++kitChanges; };
    // Id 1000 is the first built-in groove, entry 0 in the list.
    lib.applyGrooveMenu (1000);
    EXPECT_TRUE (StepsHeader::patternHasSteps (rig.store(), rig.store().showing.load()));
    EXPECT_EQ (rig.store().grooveName, lib.grooveEntries[0].name);
    EXPECT_EQ (kitChanges, 1);
    juce::PopupMenu ticked;
    lib.showGrooveMenu (ticked);
    EXPECT_TRUE (tickedIds (ticked).contains (1000)) << "the loaded groove is ticked";
    // 3999 lies in the packs' range, but this rig has no pack, so the id leads to no entry and the
    // kit callback must not run again.
    lib.applyGrooveMenu (3999);
    EXPECT_EQ (kitChanges, 1) << "an id without an entry does nothing";
}

// What a drop does depends on the kind of files and on where they land. A groove file takes
// precedence over sounds dropped with it, sounds count only below the header, and a drop with
// nothing usable gets a single status.
TEST (TembrixStepsLibrary, DropsOfSoundsGrooveFilesAndUnreadableFiles)
{
    LibraryRig rig;
    auto& v = rig.view();
    const auto a = rig.folders.home / "clap.wav";
    const auto b = rig.folders.home / "shaker.wav";
    const auto agr = rig.folders.home / "swung.agr";
    ASSERT_TRUE (kitstest::writeWav (a) && kitstest::writeWav (b) && writeGrooveFile (agr, 0.06));
    const int before = (int) rig.processor->editing().zones().size();
    // Ten pixels below the top of the drop strip, where sounds become new rows.
    const auto strip = juce::Point<int> (300, v.dropStripTop() + 10);

    v.filesDropped ({ a.getFullPathName(), agr.getFullPathName() }, strip.x, strip.y);
    EXPECT_EQ ((int) rig.processor->editing().zones().size(), before) << "a groove file among sounds adds no sound";
    EXPECT_EQ (rig.store().feelName, "swung");

    v.filesDropped ({ a.getFullPathName() }, 300, 20);
    EXPECT_EQ ((int) rig.processor->editing().zones().size(), before) << "the header takes no sounds";

    rig.statuses.clear();
    v.filesDropped ({ rig.folders.home.dir.getFullPathName(), (rig.folders.home / "notes.txt").getFullPathName() }, strip.x, strip.y);
    EXPECT_EQ (rig.statuses.joinIntoString ("|"), "we can't read that");

    rig.statuses.clear();
    // Read before the drop, because the first new sound takes this key and the status names it.
    const int key = rig.processor->modes().nextFreeKey();
    v.filesDropped ({ a.getFullPathName(), b.getFullPathName() }, strip.x, strip.y);
    EXPECT_EQ ((int) rig.processor->editing().zones().size(), before + 2);
    EXPECT_EQ (rig.statuses.joinIntoString ("|"), "2 sounds, a new row each from " + kitui::noteName (key));
    EXPECT_EQ (v.dropRow, -2);
    EXPECT_EQ ((int) v.rows.size(), 7) << "a new row each";
}
} // namespace qv::sampler

namespace qv::sampler
{
// The same name is saved twice, first as new and then as a replacement, and the lanes read back
// from disk show which state of the pattern was written.
TEST (TembrixStepsLibrary, SavingAGrooveAsksBeforeReplacingAndNamesOnlyTheLastPart)
{
    LibraryRig rig;
    auto& v = rig.view();
    auto& lib = rig.library();
    // Steps in two rows make a groove of two lanes; the third row is added only later.
    rig.setVelocity (0, 0, 100);
    rig.setVelocity (1, 4, 100);
    juce::StringArray asked;
    std::function<void()> confirmed;
    v.onConfirm = [&] (const juce::String& title, const juce::String& message, const juce::String&, std::function<void()> a) {
        asked.add (title + "|" + message);
        confirmed = std::move (a);
    };
    std::function<void (const juce::String&)> answer;
    juce::String initial;
    v.onPrompt = [&] (const juce::String&, const juce::String&, const juce::String& i, std::function<void (const juce::String&)> a) {
        initial = i;
        answer = std::move (a);
    };
    lib.applyGrooveMenu (20);
    EXPECT_EQ (initial, "my groove");
    ASSERT_TRUE (answer != nullptr);
    answer ("house/late night");
    // A slash in the name makes a subfolder, while the question asked later quotes just the part
    // after it.
    EXPECT_TRUE (kits::groovesFolder().getChildFile ("house/late night.tbgroove").existsAsFile());
    EXPECT_TRUE (asked.isEmpty()) << "a new name is saved at once";

    // Blanks around the name are trimmed, so this means the file saved above and has to ask.
    lib.saveGrooveNamed ("  house/late night ", false);
    ASSERT_EQ (asked.size(), 1);
    EXPECT_EQ (asked[0], "Replace groove?|\"late night\" is already one of your grooves. Replace it?");
    // Added after the question but before its answer. Three lanes in the file prove that the
    // pattern is taken on confirmation, not when the question is put.
    rig.setVelocity (2, 8, 100);
    ASSERT_TRUE (confirmed != nullptr);
    confirmed();
    const auto groove = rig.processor->grooves().grooveFromEntry ({ "late night", "yours", kits::groovesFolder().getChildFile ("house/late night.tbgroove").getFullPathName() });
    EXPECT_EQ (groove.lanes.size(), 3u) << "replaced with the pattern as it is now";

    lib.saveGrooveNamed ("   ", false);
    EXPECT_EQ (asked.size(), 1) << "an empty name saves nothing";
}
} // namespace qv::sampler
