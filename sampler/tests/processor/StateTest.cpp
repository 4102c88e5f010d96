// The sampler's host state read and written by the processor itself: the blob's frame, refused
// blobs, the attributes' defaults and clamps, the whole kit with its steps and chords through a
// fresh instance, sounds whose files are gone; programs and fresh starts; the kit's modes, moves
// and step rows as a processor edits them; and the text of the undo history.

#include "sampler/dsp/KitText.h"
#include "sampler/processor/StepRows.h"
#include "sampler/processor/UserFolders.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace qv::sampler
{
namespace
{
juce::MemoryBlock saved (TembrixProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    // Gives null when the frame or the text cannot be read, so callers check the result before
    // they use it.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

/** A blob in the wrapper's frame around the text. */
juce::MemoryBlock blobOf (const juce::String& xml)
{
    // The frame is four bytes of mark, four of length, the text and one closing byte that the
    // length leaves out, nine bytes more than the text. The nine characters of "<PARAMS/>" thus
    // make a blob of 18 bytes.
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    const auto utf8 = xml.toUTF8();
    // The length counts UTF-8 bytes, not characters; a text with accents would be cut short if its
    // characters were counted.
    const auto length = (juce::uint32) std::strlen (utf8.getAddress());
    block.append (&length, 4);
    block.append (utf8.getAddress(), length);
    block.append ("", 1);
    return block;
}

// Runs on the thread of its caller, which decides what happens to a kit: on the message thread it
// is in when this returns, on a host's thread it has to wait.
void restore (TembrixProcessor& p, const juce::MemoryBlock& block) { p.setStateInformation (block.getData(), (int) block.getSize()); }

// The root is the low key, also for a sound over a range, so 48 to 72 has its root on 48. The id
// is left at its default; tests that bind step rows without a processor give ids themselves.
Zone sound (int lo, int hi, const char* path = "starter:kick")
{
    Zone z;
    z.path = path;
    z.keyLow = lo;
    z.keyHigh = hi;
    z.root = lo;
    return z;
}

// The raw value is in the parameter's own units, not the 0 to 1 that setValueNotifyingHost takes:
// the volume's start reads as -6 here.
float plainOf (TembrixProcessor& p, const char* id) { return p.parameters().getRawParameterValue (id)->load(); }
} // namespace

TEST (TembrixState, TheBlobIsFramedAndItsTreeOrdered)
{
    TembrixProcessor p;
    const auto block = saved (p);
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    juce::uint32 length = 0;
    // Copied out byte by byte, since a pointer into the middle of the blob need not be aligned for
    // a 32-bit read.
    std::memcpy (&length, bytes + 4, 4);
    // Mark, length and closing byte make up the nine bytes that the stored length does not count.
    EXPECT_EQ ((size_t) length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8), (size_t) length);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getIntAttribute ("paramLayout"), 2);
    juce::StringArray attributes, children;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        attributes.add (xml->getAttributeName (i));
    // Pins the names and their order. The text is cut before the first name after a space that
    // begins with "program", so that name and those behind it are not compared; "progName" and
    // "progSteps" do not match the cut.
    EXPECT_EQ (attributes.joinIntoString (" ").upToFirstOccurrenceOf (" program", false, false),
               "presetName uiScale keysOpen caught takeGrid progName progSteps allControls darkMode selected lastKey kitName "
               "paramLayout stepsBase");
    // PARAM children are left out, as their number changes with the parameters; what is pinned is
    // the order of the other children.
    for (auto* child : xml->getChildIterator())
        if (child->getTagName() != "PARAM")
            children.add (child->getTagName());
    EXPECT_EQ (children.joinIntoString (" "), "EditGuard MACROS LFOS KIT STEPS");

    // An edited kit adds its baseline, right after the kit; nothing else moves.
    p.setCurrentProgram (1);
    p.editing().editZone (0, [] (Zone& z) { z.tune = 2.0f; });
    // The added route must not bring a new child at the top level: the list below grows by KITBASE
    // and nothing else.
    ASSERT_TRUE (p.modulation().model().addLfoRoute (0, "cutoff", 0.5f));
    const auto edited = xmlOf (saved (p));
    ASSERT_NE (edited, nullptr);
    juce::StringArray editedAttributes, editedChildren;
    for (int i = 0; i < edited->getNumAttributes(); ++i)
        editedAttributes.add (edited->getAttributeName (i));
    EXPECT_EQ (editedAttributes, attributes);
    for (auto* child : edited->getChildIterator())
        if (child->getTagName() != "PARAM")
            editedChildren.add (child->getTagName());
    EXPECT_EQ (editedChildren.joinIntoString (" "), "EditGuard MACROS LFOS KIT KITBASE STEPS");
}

TEST (TembrixState, RefusedBlobsChangeNothingButTheUndoHistory)
{
    TembrixProcessor p;
    p.setCurrentProgram (8);
    p.editing().setKitName ("mine");
    const auto good = saved (p);
    std::vector<juce::MemoryBlock> bad;
    // Cut after eight bytes: the mark and the length are whole, but the text they promise is not
    // there.
    bad.emplace_back (good.getData(), 8);
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[3] = '?';
    bad.push_back (wrongMagic);
    auto zeroLength = good;
    // Bytes 4 to 7 are the length, so this blob has a full text behind a length of zero.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    bad.push_back (zeroLength);
    // These two have a correct frame and get as far as the text: the first is good XML with a
    // foreign root, the second is no XML.
    bad.push_back (blobOf ("<OTHER presetName=\"x\"/>"));
    bad.push_back (blobOf ("no xml here <"));

    const auto before = p.kitState().kitAsText();
    for (size_t i = 0; i < bad.size(); ++i)
    {
        SCOPED_TRACE ((int) i);
        const auto& block = bad[i];
        // Each round makes a kit edit and a closed parameter edit first, so there is a history for
        // the restore to clear; without them canUndo could be false from the start.
        p.editing().editZone (0, [] (Zone& z) { z.tune = 1.0f; });
        p.history().beginEdit();
        p.parameters().getParameter ("drive")->setValueNotifyingHost (0.9f);
        p.history().endEdit();
        restore (p, block);
        EXPECT_FALSE (p.history().canUndo());
        EXPECT_EQ (p.kit().name(), "mine");
        EXPECT_EQ (p.editing().list().size(), 4);
        // Takes back this round's tune, so the kit's text can be compared whole with the one from
        // before the loop. A difference left over would come from the refused blob.
        p.editing().editZone (0, [] (Zone& z) { z.tune = 0.0f; });
        EXPECT_EQ (p.kitState().kitAsText(), before);
    }

    // The root's letter case does not matter.
    TembrixProcessor q;
    restore (q, blobOf ("<params presetName=\"lower\" kitName=\"case\"/>"));
    EXPECT_EQ (q.presets().name(), "lower");
    EXPECT_EQ (q.kit().name(), "case");
}

TEST (TembrixState, AttributesTakeTheirDefaultsAndClamps)
{
    struct Case
    {
        const char* attributes;
        float scale;
        int lastKey;
        const char* preset;
        const char* kitName;
        bool dark;
    };
    // The scale is held to 0.6 to 2.0 and the last key to 0 to 127, so 0.1 becomes 0.6 and 300
    // becomes 127. A scale that is no number counts as not given: "nonsense" yields the default
    // 1.0, not the lower limit 0.6.
    const Case cases[] = {
        { "", 1.0f, 60, "Starter", "untitled", true },
        { "uiScale=\"0.1\" lastKey=\"300\" darkMode=\"0\"", 0.6f, 127, "Starter", "untitled", false },
        { "uiScale=\"3.0\" lastKey=\"-4\" presetName=\"Mine\" kitName=\"k\"", 2.0f, 0, "Mine", "k", true },
        { "uiScale=\"nonsense\"", 1.0f, 60, "Starter", "untitled", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        // A new processor for each row, so a value that was simply left alone cannot pass for a
        // default.
        TembrixProcessor p;
        restore (p, blobOf (juce::String ("<PARAMS ") + c.attributes + "/>"));
        EXPECT_FLOAT_EQ (p.uiScale().load(), c.scale);
        EXPECT_EQ (p.kitState().window().lastKey(), c.lastKey);
        EXPECT_EQ (p.presets().name(), c.preset);
        EXPECT_EQ (p.kit().name(), c.kitName);
        EXPECT_EQ (p.darkMode().load(), c.dark);
        EXPECT_FALSE (p.kitState().isKitEdited()) << "a state without baselines starts unedited";
        EXPECT_FLOAT_EQ (plainOf (p, "subsolid"), 0.0f) << "a state from before the solid sub plays without it";
    }

    TembrixProcessor p;
    restore (p, blobOf ("<PARAMS caught=\"60 64 67|62||70 72 127 300\" progName=\"Pop/I V vi IV\" progSteps=\"4:60,64,67;4:r\">"
                        "<PARAM id=\"subsolid\" value=\"1\"/></PARAMS>"));
    // Bars separate the chords and the empty one between the double bar is dropped, which leaves
    // two. Keys are held to 127 one by one, so 300 becomes a second 127, and the repeated key is
    // not removed.
    ASSERT_EQ (p.progression().catchList.caught.size(), 2u);
    EXPECT_EQ (p.progression().catchList.caught[0], (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (p.progression().catchList.caught[1], (std::vector<int> { 70, 72, 127, 127 }));
    // The name is split at the slash into genre and name. Without a slash, as in "Solo" below, the
    // whole text is the genre and the name is empty.
    EXPECT_EQ (p.progression().progression.genre, "Pop");
    EXPECT_EQ (p.progression().progression.name, "I V vi IV");
    EXPECT_FLOAT_EQ (plainOf (p, "subsolid"), 1.0f);

    restore (p, blobOf ("<PARAMS progName=\"Other/x\" progSteps=\"\"/>"));
    EXPECT_EQ (p.progression().progression.name, "I V vi IV") << "no steps: the progression stays";
    restore (p, blobOf ("<PARAMS progName=\"Solo\" progSteps=\"4:60,64\"/>"));
    EXPECT_EQ (p.progression().progression.genre, "Solo");
    EXPECT_EQ (p.progression().progression.name, "");
}

TEST (TembrixState, TheWholeKitStepsAndGuardSurviveAFreshInstance)
{
    TembrixProcessor a;
    a.setCurrentProgram (8);
    a.parameters().getParameter ("drive")->setValueNotifyingHost (0.9f);
    a.setCurrentProgram (7); // remembers the edited "Big Hits"
    // Settings of different kinds, so the round trip covers a plain number, a bus, a sound's own
    // setting and a list of cuts. The cuts are deliberately not in rising order.
    a.editing().editZone (1, [] (Zone& z) { z.tune = -2.5f; z.outputBus = 3; z.setOwn (OwnSetting::cutoff, 800.0f); z.cuts = { 0.75f, 0.25f }; });
    a.editing().setKitName ("my drums");
    // Rows are bound by a sound's id, not by its place in the list, so the id is read here and
    // must still fit the kit after the restore.
    const int snareId = a.editing().list().zones()[1].id;
    a.steps().rowSound[5] = snareId;
    steps::Step hit;
    hit.velocity = 100;
    a.steps().setStep (0, 5, 3, hit);
    // Binding a row only writes its id; the sync looks the sound up and fills in the key the row
    // plays.
    a.syncStepRows();
    a.uiScale() = 1.5f;
    a.kitState().window().setKeysOpen (true);
    a.kitState().window().setLastKey (38);
    const auto block = saved (a);

    TembrixProcessor b;
    restore (b, block);
    EXPECT_EQ (b.kitState().kitAsText(), a.kitState().kitAsText());
    EXPECT_EQ (b.kit().name(), "my drums");
    EXPECT_EQ (b.presets().name(), "Tight Hits");
    EXPECT_EQ (b.steps().stateXml(), a.steps().stateXml());
    EXPECT_EQ (b.steps().rowKey[5].load(), 38) << "the row plays its sound's key";
    EXPECT_FLOAT_EQ (b.uiScale().load(), 1.5f);
    EXPECT_TRUE (b.kitState().window().keysOpen());
    EXPECT_EQ (b.kitState().window().lastKey(), 38);
    EXPECT_TRUE (b.presets().guard().hasKept()) << "the remembered edit comes back";
    // The guard's values pass through text on their way, so they are compared within a small
    // tolerance; the sizes must agree first for the loop to stay inside both lists.
    ASSERT_EQ (b.presets().guard().baseline.size(), a.presets().guard().baseline.size());
    for (size_t i = 0; i < a.presets().guard().baseline.size(); ++i)
        EXPECT_NEAR (b.presets().guard().baseline[i], a.presets().guard().baseline[i], 1.0e-6f) << i;
    EXPECT_EQ (b.kitState().isKitEdited(), a.kitState().isKitEdited());
    // Checked without waiting for messages: the built-in sounds have their samples as soon as
    // restore returns.
    for (const auto& z : b.editing().list().zones())
        EXPECT_NE (z.sample, nullptr) << z.path;
    EXPECT_EQ (b.getCurrentProgram(), 7) << "a host selecting the saved program again keeps the restored sound";
    // The host's repeated choice of program 7 must not reload the plain program over the edited
    // kit, which would also lose the name "my drums".
    b.setCurrentProgram (7);
    EXPECT_EQ (b.kit().name(), "my drums");

    // Without a KIT the kit stays; without STEPS the steps are cleared.
    restore (b, blobOf ("<PARAMS/>"));
    EXPECT_EQ (b.kitState().kitAsText(), a.kitState().kitAsText());
    // A row's sound of 0 means that the row is bound to none.
    EXPECT_EQ (b.steps().rowSound[5], 0);
}

// A host may restore on a thread of its own while the window paints the kit on the message
// thread: the kit waits for the message thread, and a save made meanwhile holds it as restored.
TEST (TembrixState, AKitRestoredOnAHostThreadIsInstalledOnTheMessageThread)
{
    TembrixProcessor a;
    a.editing().setZones ({ sound (36, 36), sound (38, 38), sound (48, 72, "starter:tone") });
    a.editing().setKitName ("three sounds");
    a.editing().pick (2);
    const auto block = saved (a);
    const auto restoredXml = xmlOf (block);
    ASSERT_NE (restoredXml, nullptr);

    TembrixProcessor b;
    const auto before = b.kitState().kitAsText();
    // The two kits have to differ at the start, or the wait further down would be met before the
    // restored kit was installed.
    ASSERT_NE (before, a.kitState().kitAsText());
    juce::MemoryBlock meanwhile;
    std::thread host ([&]
    {
        restore (b, block);
        meanwhile = saved (b);
    });
    // The message thread stands still in this join and handles no messages, so the waiting install
    // cannot have run when the kit is compared next.
    host.join();
    EXPECT_EQ (b.kitState().kitAsText(), before) << "nothing is installed off the message thread";
    const auto meanwhileXml = xmlOf (meanwhile);
    ASSERT_NE (meanwhileXml, nullptr);
    ASSERT_NE (meanwhileXml->getChildByName ("KIT"), nullptr);
    // The save on the host's thread holds the kit that is still waiting, not the old one that b is
    // showing. Otherwise a host that saves right after a restore would store the wrong kit.
    EXPECT_EQ (meanwhileXml->getChildByName ("KIT")->toString(), restoredXml->getChildByName ("KIT")->toString());
    EXPECT_EQ (meanwhileXml->getStringAttribute ("kitName"), "three sounds");
    EXPECT_EQ (meanwhileXml->getIntAttribute ("selected"), 2);
    EXPECT_EQ (meanwhileXml->getChildByName ("KITBASE"), nullptr) << "the restored kit is its own baseline";

    // Handling messages lets the waiting install run; the kit's name and the picked sound come in
    // with it.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return b.kitState().kitAsText() == a.kitState().kitAsText(); }, 10000));
    EXPECT_EQ (b.kit().name(), "three sounds");
    EXPECT_EQ (b.editing().picked(), 2);
    EXPECT_FALSE (b.kitState().isKitEdited());
    const auto after = xmlOf (saved (b));
    ASSERT_NE (after, nullptr);
    // The whole state is compared as text, so a restore followed by a save must give back each
    // attribute and child in the same order.
    EXPECT_EQ (after->toString(), restoredXml->toString());

    // A program chosen on the host's thread after such a restore wins over the waiting kit.
    TembrixProcessor starter;
    starter.setCurrentProgram (1);
    // Both calls run in this order on one thread: the restore leaves a kit waiting, then the
    // program is chosen. If the waiting kit were still installed later, it would replace the
    // program the host asked for last.
    std::thread again ([&]
    {
        restore (b, saved (a));
        b.setCurrentProgram (1);
    });
    again.join();
    juce::ignoreUnused (saved (b)); // a save here runs the restore's waiting step first
    // Paths and key ranges are enough to tell the starter program's five sounds from the three
    // sounds of the restored kit.
    const auto sounds = [] (const TembrixProcessor& p)
    {
        juce::StringArray keys;
        for (const auto& z : p.editing().list().zones())
            keys.add (z.path + " " + juce::String (z.keyLow) + "-" + juce::String (z.keyHigh));
        return keys.joinIntoString (", ");
    };
    EXPECT_EQ (sounds (b), sounds (starter));
}

TEST (TembrixState, TheKitsBaselineIsKeptAsATreeOnlyWhereTheKitDiffersFromIt)
{
    TembrixProcessor p;
    p.setCurrentProgram (8);
    p.editing().setKitName ("mine");
    // Taken after the rename, so a new name alone does not count as an edit of the kit.
    const auto clean = xmlOf (saved (p));
    ASSERT_NE (clean, nullptr);
    EXPECT_EQ (clean->getChildByName ("KITBASE"), nullptr) << "an unedited kit is its own baseline";
    EXPECT_FALSE (clean->hasAttribute ("kitBase"));

    p.editing().editZone (0, [] (Zone& z) { z.tune = 3.0f; });
    ASSERT_TRUE (p.kitState().isKitEdited());
    const auto edited = saved (p);
    const auto editedXml = xmlOf (edited);
    ASSERT_NE (editedXml, nullptr);
    const auto* base = editedXml->getChildByName ("KITBASE");
    ASSERT_NE (base, nullptr);
    EXPECT_EQ (base->getNumChildElements(), (int) p.editing().list().zones().size());
    EXPECT_EQ (editedXml->getChildByName ("KIT")->getNextElement(), base) << "the baseline follows the kit";

    TembrixProcessor q;
    restore (q, edited);
    EXPECT_TRUE (q.kitState().isKitEdited());
    EXPECT_EQ (q.kit().base(), p.kit().base());
    // Byte for byte the same blob, so a host that compares states sees no change after a restore
    // and a save.
    EXPECT_EQ (saved (q), edited);

    // States saved before the baseline became a tree kept it as text in an attribute.
    struct Case
    {
        const char* what;
        juce::String kitBase;
        bool edited;
    };
    // The old text is compared with the kit: a different baseline makes it edited, an equal one
    // does not. Text that cannot be read as a kit is dropped, and the restored kit then counts as
    // unedited.
    const Case cases[] = { { "the baseline before the edit", p.kit().base(), true },
                           { "the kit itself", p.kitState().kitAsText(), false },
                           { "text that is no kit", "not a kit <", false } };
    for (const auto& c : cases)
    {
        // Each case starts from its own copy of the edited state and swaps the KITBASE child for
        // the attribute, which gives the older form with the rest unchanged.
        auto old = std::make_unique<juce::XmlElement> (*editedXml);
        old->removeChildElement (old->getChildByName ("KITBASE"), true);
        old->setAttribute ("kitBase", c.kitBase);
        TembrixProcessor r;
        restore (r, blobOf (old->toString (juce::XmlElement::TextFormat().singleLine())));
        EXPECT_EQ (r.kitState().kitAsText(), p.kitState().kitAsText()) << c.what;
        EXPECT_EQ (r.kitState().isKitEdited(), c.edited) << c.what;
        const auto resaved = xmlOf (saved (r));
        ASSERT_NE (resaved, nullptr);
        // The old attribute is read but not written again: a new save holds the baseline as a
        // child, and only where the kit differs from it.
        EXPECT_FALSE (resaved->hasAttribute ("kitBase")) << c.what;
        EXPECT_EQ (resaved->getChildByName ("KITBASE") != nullptr, c.edited) << c.what;
    }
}

TEST (TembrixState, AnOlderStateWithTheLargestKitsBaselineAsTextStillRestores)
{
    // Every sound with most of its settings away from their defaults, on a long path: the most
    // escaped text an older state's baseline attribute held.
    std::vector<Zone> zones;
    for (int i = 0; i < maxZones; ++i)
    {
        // Keys wrap round at 128 so that each sound stays on the keyboard: number 130 goes to key
        // 2.
        auto z = sound (i % 128, i % 128, "");
        z.path = "/home/someone/Music/Samples/A rather long folder name/and another one/sound number " + juce::String (i) + ".wav";
        z.id = i + 1;
        z.velocityLow = 2, z.velocityHigh = 120, z.start = 0.125f, z.end = 0.875f, z.fadeIn = 3.5f, z.fadeOut = 12.25f, z.loop = true;
        z.loopStart = 0.25f, z.loopEnd = 0.75f, z.loopCrossfade = 30.5f, z.reversed = true, z.freeze = true, z.freezeAt = 0.3f, z.freezeGrain = 45.0f;
        z.tune = -3.5f, z.cents = 12.5f, z.gain = -4.25f, z.pan = 0.35f, z.echoSend = 0.5f, z.roomSend = 0.25f;
        z.trigger = Trigger::onAndOff, z.choke = 4, z.mode = PlayMode::melodic, z.roundRobin = 2, z.onRelease = true, z.outputBus = 5, z.bpm = 123.5f, z.bars = 2.0f;
        // These characters are escaped in the kit's text and again when that text becomes an
        // attribute: "&" turns into "&amp;" and then "&amp;amp;". That is what makes the state so
        // long.
        z.label = "label & \"name\" <" + juce::String (i) + ">";
        for (const auto s : allOwnSettings)
            z.setOwn (s, 0.5f);
        z.cuts = { 0.125f, 0.25f, 0.5f, 0.75f };
        zones.push_back (z);
    }
    const auto baseline = kits::asText (zones);

    TembrixProcessor p;
    auto xml = xmlOf (saved (p));
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("kitBase", baseline);
    restore (p, blobOf (xml->toString (juce::XmlElement::TextFormat().singleLine())));
    EXPECT_EQ (p.kit().base(), baseline) << "refused as if it were hostile";
    // The state's own kit is the one of a fresh processor, which differs from the baseline put in,
    // so it reads as edited.
    EXPECT_TRUE (p.kitState().isKitEdited());
}

TEST (TembrixState, LargeKitsAreCutAndMissingOrRefusedFilesKeepTheirSounds)
{
    juce::String kit;
    for (int i = 0; i < 600; ++i)
        kit << "<ZONE path=\"starter:kick\" lo=\"36\" hi=\"36\"/>";
    TembrixProcessor p;
    // Of 600 sounds the first 512 stay. The selection is held to the kit after the cut, so 7000
    // becomes 511, the last index that exists.
    restore (p, blobOf ("<PARAMS selected=\"7000\"><KIT>" + kit + "</KIT></PARAMS>"));
    EXPECT_EQ (p.editing().list().size(), 512);
    EXPECT_EQ (p.editing().picked(), 511);

    const juce::String gone = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no such sound.wav").getFullPathName();
    // A full path with no file behind it, a network share in both kinds of slashes, a device name
    // and a relative path. Each must leave a sound marked missing, with its path as written.
    const juce::String paths[] = { gone, "\\\\server\\share\\kick.wav", "//server/share/kick.wav", "\\\\.\\COM1", "sounds/kick.wav" };
    for (const auto& path : paths)
    {
        SCOPED_TRACE (path);
        TembrixProcessor q;
        // Counted before the restore, so the growth below shows a message from this restore and
        // not one that was already there.
        const auto before = q.statusCount();
        // Built as a tree so that the path is escaped by the XML writer and not by hand.
        juce::ValueTree tree ("PARAMS"), k ("KIT"), z ("ZONE");
        z.setProperty ("path", path, nullptr);
        z.setProperty ("lo", 40, nullptr);
        z.setProperty ("hi", 40, nullptr);
        k.appendChild (z, nullptr);
        tree.appendChild (k, nullptr);
        restore (q, blobOf (tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader())));
        ASSERT_EQ (q.editing().list().size(), 1) << "the sound keeps its place";
        EXPECT_TRUE (q.editing().list().zones()[0].missing);
        EXPECT_FALSE (q.editing().list().zones()[0].loading) << "nothing asked of the loader";
        EXPECT_EQ (q.editing().list().zones()[0].path, path);
        EXPECT_GT (q.statusCount(), before);
        EXPECT_TRUE (q.statusText().startsWith ("a sound of the kit is missing: ")) << q.statusText();
    }
}

TEST (TembrixPrograms, ReselectingTheCurrentProgramAndFreshStarts)
{
    TembrixProcessor p;
    // Programs run from 0 to 9. An index outside has an empty name, and choosing it further down
    // changes neither the program nor the kit.
    EXPECT_EQ (p.getNumPrograms(), 10);
    EXPECT_EQ (p.getProgramName (10), "");
    EXPECT_EQ (p.getProgramName (-1), "");

    p.setCurrentProgram (8);
    p.editing().editZone (0, [] (Zone& z) { z.tune = 5.0f; });
    const auto edited = p.kitState().kitAsText();
    p.setCurrentProgram (8);
    EXPECT_EQ (p.kitState().kitAsText(), edited) << "selecting the current program again changes nothing";
    p.setCurrentProgram (-1);
    p.setCurrentProgram (10);
    EXPECT_EQ (p.getCurrentProgram(), 8);
    EXPECT_EQ (p.kitState().kitAsText(), edited);

    // "Init" is a fresh start that keeps what every program keeps.
    p.parameters().getParameter ("volume")->setValueNotifyingHost (0.3f);
    p.parameters().getParameter ("chordmode")->setValueNotifyingHost (1.0f);
    p.parameters().getParameter ("drive")->setValueNotifyingHost (0.9f);
    // Read back after setting, because the setter takes 0 to 1 while the comparison after "Init"
    // is in the parameter's own units.
    const float volume = plainOf (p, "volume"), chordMode = plainOf (p, "chordmode");
    p.setCurrentProgram (0);
    EXPECT_EQ (p.editing().list().size(), 0);
    EXPECT_EQ (p.presets().name(), "Init");
    EXPECT_EQ (p.kit().name(), "new kit");
    EXPECT_EQ (p.statusText(), "a fresh start: no sounds, every setting at its start");
    EXPECT_FLOAT_EQ (plainOf (p, "volume"), volume);
    EXPECT_FLOAT_EQ (plainOf (p, "chordmode"), chordMode);
    // The drive was raised together with the volume and the chord mode but goes back to its start,
    // so the two that stay are exceptions and not a reset that did nothing.
    EXPECT_NEAR (plainOf (p, "drive"), 0.0f, 1.0e-6f);
    EXPECT_FALSE (p.presets().guard().isEdited (p));
    p.setCurrentProgram (0);
    EXPECT_EQ (p.editing().list().size(), 0);

    // The kit menu's fresh starts reset everything but bypass.
    p.setCurrentProgram (1);
    // The own cutoff, the bus and the echo send are put back by the fresh start, while the tune
    // stays: it counts as part of the sound that is kept.
    p.editing().editZone (1, [] (Zone& z) { z.setOwn (OwnSetting::cutoff, 500.0f); z.outputBus = 4; z.echoSend = 0.2f; z.tune = 3.0f; });
    p.parameters().getParameter ("bypass")->setValueNotifyingHost (1.0f);
    p.kitState().startFresh (true);
    EXPECT_EQ (p.editing().list().size(), 5);
    const auto& kept = p.editing().list().zones()[1];
    // An empty mask means that the sound has no setting of its own left and follows the kit in all
    // of them.
    EXPECT_EQ (kept.ownMask, 0u);
    EXPECT_EQ (kept.outputBus, 0);
    EXPECT_FLOAT_EQ (kept.echoSend, 1.0f);
    EXPECT_FLOAT_EQ (kept.tune, 3.0f);
    EXPECT_EQ (p.presets().name(), "Starter");
    EXPECT_EQ (p.statusText(), "every setting back to its start; your sounds stay");
    EXPECT_FLOAT_EQ (plainOf (p, "bypass"), 1.0f);
    // Unlike the "Init" program, which kept the volume as set, this fresh start puts it back to
    // -6.
    EXPECT_FLOAT_EQ (plainOf (p, "volume"), -6.0f);
    p.kitState().startFresh (false);
    EXPECT_EQ (p.editing().list().size(), 0);
    EXPECT_EQ (p.presets().name(), "Init");
}

TEST (TembrixPrograms, AnEditedKitIsKeptByEveryChangeThatReplacesIt)
{
    struct Case
    {
        const char* what;
        std::function<void (TembrixProcessor&)> change;
    };
    // Some of these load the same starter sounds again or keep the sounds in place; the edited kit
    // must be kept in those cases too, not only where the sounds are different.
    const Case cases[] = {
        { "a program with the starter keys", [] (TembrixProcessor& p) { p.setCurrentProgram (3); } },
        { "the starter program again", [] (TembrixProcessor& p) { p.setCurrentProgram (9); } },
        { "a program with the drums", [] (TembrixProcessor& p) { p.setCurrentProgram (7); } },
        { "the empty program", [] (TembrixProcessor& p) { p.setCurrentProgram (0); } },
        { "the built-in starter kit", [] (TembrixProcessor& p) { p.kitState().loadBuiltinKit ("starter"); } },
        { "the built-in drums", [] (TembrixProcessor& p) { p.kitState().loadBuiltinKit ("drums"); } },
        { "a fresh start keeping the sounds", [] (TembrixProcessor& p) { p.kitState().startFresh (true); } },
        { "a fresh start without sounds", [] (TembrixProcessor& p) { p.kitState().startFresh (false); } },
    };
    for (const auto& c : cases)
    {
        TembrixProcessor p;
        p.setCurrentProgram (1);
        p.editing().editZone (0, [] (Zone& z) { z.tune = 5.0f; z.setOwn (OwnSetting::cutoff, 500.0f); });
        ASSERT_TRUE (p.kitState().isKitEdited());
        const auto edited = p.kitState().kitAsText();
        // The baseline is noted along with the kit's text, since the swap has to bring back both.
        // With the baseline lost, the kit would return but no longer count as edited.
        const auto base = p.kit().base();
        c.change (p);
        ASSERT_TRUE (p.kitFiles().swapToPreviousKit()) << c.what;
        EXPECT_EQ (p.kitState().kitAsText(), edited) << c.what;
        EXPECT_EQ (p.kit().name(), "starter") << c.what;
        EXPECT_EQ (p.kit().base(), base) << c.what;
        EXPECT_TRUE (p.kitState().isKitEdited()) << c.what;
    }

    // A kit that was not edited is not worth keeping.
    TembrixProcessor p;
    p.setCurrentProgram (1);
    p.setCurrentProgram (3);
    // The swap reports false when no kit was kept, which also means that the loop's true results
    // were not given for free.
    EXPECT_FALSE (p.kitFiles().swapToPreviousKit());
}

// A host may choose programs on a thread of its own while the message thread saves the state:
// the steps and the edit guard are the message thread's, so a program's fresh start empties the
// steps and takes their baseline there, after the kit is in (TSan sees any touch from the host's
// thread).
TEST (TembrixPrograms, ProgramsFromAHostThreadLeaveTheStepsAndGuardToTheMessageThread)
{
    TembrixProcessor p;
    // One step to be emptied later: its velocity falling to 0 shows that the fresh start's work on
    // the steps has run.
    p.steps().setStep (0, 2, 4, { 100 });
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        // Starter and Init in turn, ending on Init's fresh start.
        for (int i = 0; i < 20; ++i)
        {
            // Even turns choose Starter and odd ones Init, so the last turn, 19, ends on program
            // 0, which the checks after the join rely on.
            p.setCurrentProgram ((i % 2) == 0 ? 1 : 0);
            juce::ignoreUnused (saved (p));
        }
        done = true;
    });
    // The message thread has to keep handling messages while it saves, so the work handed over
    // from the host's thread can run in between the saves.
    while (! done)
    {
        juce::ignoreUnused (saved (p));
        qtest::pumpMessages (1);
    }
    host.join();

    // The host's thread may end with work still waiting for the message thread, so the result is
    // waited for and not checked at once.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p.steps().getStep (0, 2, 4).velocity == 0 && ! p.kitState().isKitEdited(); }, 10000))
        << "the fresh start's steps, emptied on the message thread, are the steps' baseline";
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.presets().name(), "Init");
    EXPECT_EQ (p.editing().list().size(), 0);
    EXPECT_FALSE (p.presets().guard().isEdited (p));
    const auto xml = xmlOf (saved (p));
    ASSERT_NE (xml, nullptr);
    // The saved baseline is equal to the steps as they are now. A baseline taken before they were
    // emptied would still hold the step set at the start.
    EXPECT_EQ (xml->getStringAttribute ("stepsBase"), p.steps().stateXml());
}

TEST (TembrixKitEdits, ModesMovesAndStepRowsAsTheProcessorMakesThem)
{
    TembrixProcessor p;
    p.editing().setZones ({ sound (36, 36), sound (38, 38), sound (48, 72, "starter:tone") });
    p.modes().setKitMode (PlayMode::melodic);
    struct Case
    {
        PlayMode mode, own;
    };
    // Codes outside the modes (a cast from a stored or hosted number) are held to the nearest.
    for (const auto& c : { Case { PlayMode::melodic, PlayMode::followKit }, Case { (PlayMode) 7, PlayMode::classic },
                           Case { (PlayMode) -5, PlayMode::beats } })
    {
        // The kit is melodic, so melodic is stored as followKit. 7 lies above the modes and
        // becomes classic, -5 lies below them and becomes beats.
        p.modes().setSoundMode (2, c.mode);
        EXPECT_EQ (p.editing().list().zones()[2].mode, c.own) << codeOf (c.mode);
    }
    // An index that names no sound, -1 here and 3 for a kit of three below, sets the kit's mode
    // and sends the sounds back to following it.
    p.modes().setSoundMode (-1, PlayMode::voice);
    EXPECT_EQ (p.modes().kitMode(), PlayMode::voice);
    for (const auto& z : p.editing().list().zones())
        EXPECT_EQ (z.mode, PlayMode::followKit);
    p.modes().setSoundMode (3, (PlayMode) 9);
    EXPECT_EQ (p.modes().kitMode(), PlayMode::classic) << "an index past the kit sets the kit's mode";
    EXPECT_TRUE (p.modes().hasMelodicSound());

    // Rows bound by id follow their sounds through a move.
    const int kickId = p.editing().list().zones()[0].id;
    p.steps().rowSound[0] = kickId;
    p.syncStepRows();
    EXPECT_EQ (p.steps().rowKey[0].load(), 36);
    // The counter is compared with its value before the move, so a move must report the rows once,
    // not once for each sound.
    const int changes = p.stepRowChanges();
    EXPECT_TRUE (p.modes().transposeKit (12));
    EXPECT_EQ (p.statusText(), "the kit moved up an octave: it starts on C2");
    EXPECT_EQ (p.steps().rowKey[0].load(), 48);
    EXPECT_EQ (p.stepRowChanges(), changes + 1);
    EXPECT_TRUE (p.modes().moveKitTo (36));
    EXPECT_EQ (p.modes().lowestKitKey(), 36);
    EXPECT_FALSE (p.modes().moveKitTo (200)) << "the tone would fall off the keys";

    // A deleted sound's row takes an unbound sound on its last key, else falls silent.
    p.editing().removeZone (0);
    // No sound is left on key 36, so the row gets -1 and plays nothing. It still remembers its
    // last key, which is how the snare put on 36 below is found.
    EXPECT_EQ (p.steps().rowKey[0].load(), -1);
    auto kit = p.editing().list().zones();
    kit.push_back (sound (36, 36, "starter:snare"));
    p.editing().setZones (std::move (kit));
    EXPECT_EQ (p.steps().rowKey[0].load(), 36);
    // The id is read from the installed list and not from the sound handed in, since that one was
    // pushed without an id of its own.
    EXPECT_EQ (p.steps().rowSound[0], p.editing().list().zones().back().id);
}

TEST (TembrixStepRows, TheRowsTheStepViewShows)
{
    steps::StepPlayer player;
    std::vector<Zone> zones;
    for (int i = 0; i < 3; ++i)
    {
        auto z = sound (40, 40, i == 0 ? "/s/Kick.wav" : "/s/other.wav");
        z.id = i + 1;
        zones.push_back (z);
    }
    auto rows = rows::stepRowSounds (player, zones);
    // Three sounds share key 40 and make one row. It is named after the first one's file, without
    // folder and ending, plus the number of the others; -1 says that no step row is bound to it.
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].name, "Kick +2");
    EXPECT_EQ (rows[0].stepRow, -1);

    // Binding step row 9 to the second sound makes that sound stand for the key: the row now takes
    // its id and its name.
    player.rowSound[9] = 2;
    rows = rows::stepRowSounds (player, zones);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].zoneId, 2);
    EXPECT_EQ (rows[0].name, "other");
    EXPECT_EQ (rows[0].stepRow, 9);

    std::vector<Zone> many;
    // Forty sounds are put in from key 80 down to 41. The rows come out sorted by key and stop at
    // 32, so 41 to 72 are shown and 73 to 80 are left out.
    for (int k = 80; k > 40; --k)
    {
        auto z = sound (k, k, "starter:hat");
        z.id = k;
        many.push_back (z);
    }
    rows = rows::stepRowSounds (player, many);
    ASSERT_EQ (rows.size(), 32u);
    EXPECT_EQ (rows.front().homeKey, 41);
    EXPECT_EQ (rows.back().homeKey, 72);

    // Two rows whose sounds went, one new sound on their common key: the lower row takes it.
    steps::StepPlayer two;
    // Neither id is in the kit passed to sync, and both rows last played key 50, so they compete
    // for the one new sound there. Rows are served from the lowest: row 3 takes id 5, row 7 keeps
    // its old id and falls silent.
    two.rowSound[3] = 100;
    two.rowSound[7] = 101;
    two.rowKeyCopy[3] = two.rowKeyCopy[7] = 50;
    auto fresh = sound (50, 50);
    fresh.id = 5;
    EXPECT_TRUE (rows::sync (two, { fresh }));
    EXPECT_EQ (two.rowSound[3], 5);
    EXPECT_EQ (two.rowKey[3].load(), 50);
    EXPECT_EQ (two.rowKey[7].load(), -1);
    EXPECT_EQ (two.rowSound[7], 101) << "still waiting for its sound";
}

TEST (TembrixUndo, EachKitEditIsOneStepAndTheLabelHoldsNoKit)
{
    TembrixProcessor p;
    p.setCurrentProgram (1);
    // Clears the steps that choosing the program may have left, so the counting starts from the
    // transpose alone.
    p.history().clear();
    auto labelOf = [&p] { return p.kitState().undoLabel(); };
    const auto before = labelOf();
    juce::StringArray lines;
    lines.addTokens (before, "\n", "");
    // The label has eight lines. The first is the preset's name and the fifth the kit's name; the
    // fourth is the one that must change when the kit does.
    ASSERT_EQ (lines.size(), 8);
    EXPECT_EQ (lines[0], "Starter");
    EXPECT_EQ (lines[1], "0");
    EXPECT_EQ (lines[4], "starter");
    EXPECT_FALSE (before.contains ("<ZONE")) << "a label names the kit, it does not copy it";
    EXPECT_EQ (labelOf(), before) << "an unchanged kit gives the same label";

    const auto kitBefore = p.kitState().kitAsText();
    const auto stepsBefore = p.steps().stateXml();
    ASSERT_TRUE (p.modes().transposeKit (-12));
    // The step is not closed at the moment of the edit but after the history's delay, so messages
    // are handled until it shows up.
    ASSERT_TRUE (qtest::pumpUntil ([&p] { return p.history().canUndo(); }, 20000));
    juce::StringArray after;
    after.addTokens (labelOf(), "\n", "");
    // A move may change the fourth line, but not the names or the other lines listed. The seventh
    // is left out of both checks.
    for (int i : { 0, 1, 2, 4, 5, 7 })
        EXPECT_EQ (after[i], lines[i]) << "line " << i + 1;
    EXPECT_NE (after[3], lines[3]);

    p.history().undo();
    EXPECT_EQ (p.kitState().kitAsText(), kitBefore);
    EXPECT_EQ (p.steps().stateXml(), stepsBefore);
    EXPECT_FALSE (p.history().canUndo()) << "one move, one step";
    p.history().redo();
    // The redo puts the move back: the starter kit's lowest key, 36, less 12 is 24.
    EXPECT_EQ (p.modes().lowestKitKey(), 24);

    // A refused move and a move by 0 leave no step.
    p.history().clear();
    // A move by 0 succeeds and a move by -100 is refused, yet both leave the kit as it was, so
    // neither may add a step.
    EXPECT_TRUE (p.modes().transposeKit (0));
    EXPECT_FALSE (p.modes().transposeKit (-100));
    EXPECT_FALSE (p.history().canUndo());
}

TEST (TembrixUndo, AnOpenEditOfManyKitChangesStillUndoesToItsStart)
{
    // Every look at the history takes a label, and every label of a changed kit names a new
    // version of it; the version the edit began with must outlive them all.
    for (int changes : { 100, 400, 600, 1200 })
    {
        TembrixProcessor p;
        p.setCurrentProgram (1);
        p.history().clear();
        const auto kitBefore = p.kitState().kitAsText();
        {
            // Holds one edit open for the whole loop. It ends with the inner braces, before
            // commit, so all the changes become a single step.
            const undo::EditScope edit (&p.history());
            for (int i = 1; i <= changes; ++i)
            {
                // The tune runs from -24 to 23 and the gain from 0 to 6, so two changes in a row
                // always differ and each one makes a new version of the kit.
                p.editing().editZone (0, [i] (Zone& z) { z.tune = (float) (i % 48) - 24.0f; z.gain = (float) (i % 7); });
                // This question is part of the test, as it makes the history look at the kit on
                // each round. After 1200 rounds the version from the start must still be there for
                // the undo.
                ASSERT_TRUE (p.history().canUndo()) << changes << " changes, at " << i;
            }
        }
        p.history().commit();
        ASSERT_TRUE (p.history().canUndo());
        p.history().undo();
        EXPECT_EQ (p.kitState().kitAsText(), kitBefore) << changes << " changes";
        EXPECT_FALSE (p.kitState().isKitEdited()) << changes << " changes";
        p.history().redo();
        EXPECT_NE (p.kitState().kitAsText(), kitBefore) << changes << " changes";
    }
}

TEST (TembrixUndo, AShortOrDamagedTextRestoresWhatItHas)
{
    TembrixProcessor p;
    p.setCurrentProgram (1);
    const auto kitBase = p.kit().base();
    // Calls the restore directly with texts written by hand, which the history itself would not
    // produce.
    auto restoreHook = [&p] (const juce::String& text) { p.kitState().undoRestore (text); };

    // Five lines: the preset's name, a number, the guard's values, the kit as text and the kit's
    // name. The lines that follow in a full text are absent, and what they would set is left
    // alone.
    restoreHook ("Mine\n0\n0.500000\n" + kits::asText ({ sound (60, 60) }) + "\nshort kit");
    EXPECT_EQ (p.presets().name(), "Mine");
    EXPECT_EQ (p.kit().name(), "short kit");
    EXPECT_EQ (p.editing().list().size(), 1);
    EXPECT_EQ (p.presets().guard().baseline, std::vector<float> { 0.5f });
    EXPECT_EQ (p.kit().base(), kitBase) << "no eighth line: the baseline stays";

    restoreHook ("Other\n0\n\n<KIT><ZONE\n\n\n\nbase\nwith lines");
    EXPECT_EQ (p.editing().list().size(), 1) << "a kit line that is not XML leaves the kit";
    EXPECT_EQ (p.kit().name(), "short kit") << "an empty name line leaves the name";
    // The baseline is the rest of the text from the eighth line on, line breaks included;
    // splitting it like the lines before would lose "with lines".
    EXPECT_EQ (p.kit().base(), "base\nwith lines");
}

TEST (TembrixFolders, UserFoldersAndTheirTestRoots)
{
    // The root is shared by the whole test program, so it is cleared first in case another test
    // has set it, and again at the end so that later tests find the usual folders.
    kitsTestRoot = {};
    EXPECT_EQ (kits::userKitsFolder().getFileName(), "Tembrix Kits");
    EXPECT_EQ (kits::userPresetsFolder().getFileName(), "Tembrix Presets");
    EXPECT_EQ (kits::recordingsFolder().getFileName(), "Tembrix Recordings");
    const auto elsewhere = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kits here");
    kitsTestRoot = elsewhere.getFullPathName();
    // The root replaces the kits folder itself and is not a parent for it. The presets folder does
    // not follow it.
    EXPECT_EQ (kits::userKitsFolder(), elsewhere);
    EXPECT_EQ (kits::userPresetsFolder().getFileName(), "Tembrix Presets");
    kitsTestRoot = {};
}
} // namespace qv::sampler
