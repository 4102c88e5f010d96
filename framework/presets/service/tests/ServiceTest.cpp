// The preset service over a small product on the shell: a gain and a mode that make the sound, a
// level that belongs to the session, three factory presets (the last with a property its files
// carry), and hooks that mark what they did, so that each path shows what it hands a product.

#include "framework/params/Parameters.h"
#include "framework/presets/service/Service.h"
#include "framework/shell/Processor.h"
#include "testing/TestProcessor.h"
#include "testing/TestSupport.h"
#include "testing/ThreadChecks.h"
#include "framework/xml/SafeXml.h"

#include <gtest/gtest.h>

namespace qv::presets
{
namespace
{
// The tests lean on these defaults and ranges: gain starts at 1 and reaches 10, mode is stored as
// the index 0 to 2, level starts at 0 and goes down to -24.
juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    params::Layout l;
    params::addFloat (l, "gain", "Gain", { 0.0f, 10.0f, 0.01f }, 1.0f, {});
    params::addChoice (l, "mode", "Mode", { "soft", "hard", "limit" }, 0);
    params::addFloat (l, "level", "Level", { -24.0f, 0.0f, 0.1f }, 0.0f, {});
    return params::groupParameters (std::move (l), { { "main", "Main", { "gain", "mode", "level" } } });
}

// Each Service keeps a reference to this table, so it is a function static that outlives them.
// Init and Loud hold no properties; the third row has one, and a slash in its name that must not
// become a folder.
const FactoryTable& table()
{
    static const FactoryTable rows { {
        { "Init", "init", { { "gain", 1.0f } } },
        { "Loud", "hot", { { "gain", 8.0f }, { "mode", 1.0f } } },
        { "Crushed / Hard", "hot", { { "gain", 6.0f }, { "mode", 2.0f } }, { { "flavour", "crushed" } } },
    } };
    return rows;
}

/** What a test changes in the product's settings and hooks before the service is made. */
struct Tweaks
{
    // Runs on settings that are already filled in, so a test changes just what it needs. An empty
    // function leaves them alone.
    std::function<void (Service::Settings&)> settings;
    std::function<void (Service::Hooks&)> hooks;
};

// A minimal processor that owns its guard and service and counts what the hooks do. The guard is
// declared before the service because the service is given a reference to it. The hooks capture
// this object, so it must stay where it was built.
struct Product : qtest::Silent<shell::Processor>
{
    explicit Product (const juce::File& root, const Tweaks& tweaks = {})
        : Silent (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()), layout(),
                            { &table().programs(), { "level" } }),
          guard ({ "level" }),
          service (*this, guard, table(), tweaked (settings (root), tweaks.settings), tweaked (hooks(), tweaks.hooks))
    {
        history().attach (this, {});
        // The starting values become the baseline, so a new product counts as not edited.
        guard.setBaseline (*this);
        shellReady();
    }
    // Called in the destructor's body, while the guard and the service still exist; both are
    // destroyed only after it.
    ~Product() override { shellClosing(); }

    template <typename Part>
    static Part tweaked (Part part, const std::function<void (Part&)>& change)
    {
        // A default Tweaks holds empty functions, and calling an empty std::function would throw.
        if (change)
            change (part);
        return part;
    }

    Service::Settings settings (const juce::File& root)
    {
        Service::Settings s;
        // The service writes straight into the shell's own program number, which is what program()
        // reads.
        s.program = &currentProgram;
        s.store = { root, ".tspreset" };
        // Level is named as the session's here and in the lists given to the shell and the guard,
        // so a changed level alone should not make the sound count as edited.
        s.sessionIds = { "level" };
        s.factoryKeptIds = { "level" };
        return s;
    }

    Service::Hooks hooks()
    {
        Service::Hooks h;
        h.saveExtras = [] (juce::ValueTree& file) { file.setProperty ("full", true, nullptr); };
        h.install = [this] (juce::ValueTree file, const juce::XmlElement&)
        {
            // Checked before anything is touched, since load takes false to mean that nothing has
            // changed. A refused file is not counted in installs either.
            if (file.hasProperty ("refuse"))
                return false;
            // The flag belongs to the file, where saveExtras put it, and is taken out before the
            // tree becomes the live state.
            file.removeProperty ("full", nullptr);
            parameters().replaceState (file);
            // True only when exactly one run of the around hook is open at this moment.
            installedInScope = scopeDepth == 1;
            ++installs;
            return true;
        };
        h.apply = [this] (const juce::ValueTree& tree)
        {
            // replaceState takes the tree over as the live state, so without the copy later edits
            // would write into the tree that was handed in.
            parameters().replaceState (tree.createCopy());
            appliedInScope = scopeDepth == 1;
        };
        h.replaced = [this]
        {
            // This is the shell's method of that name, by which it forgets its restored program,
            // not the service's private one.
            soundReplaced();
            ++replacements;
        };
        h.around = [this] (const std::function<bool()>& body)
        {
            // What a product's own scope would see: the body runs once, wholly inside it.
            ++scopeDepth;
            const bool done = body();
            --scopeDepth;
            // One entry for each run in the order they end, so a test can read off which calls
            // entered the scope and what they answered.
            arounds.push_back (done);
            return done;
        };
        return h;
    }

    std::function<void()> programWillChange (int) override { return service.programWillChange(); }
    void programChanged (int index) override { service.programChanged (index); }

    const juce::String getName() const override { return "servicetest"; }
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    // The raw value is the plain one, gain 4.5 and not 0.45. The id must exist, as the pointer is
    // not checked.
    float plain (const char* id) { return parameters().getRawParameterValue (id)->load(); }
    void set (const char* id, float value) { setPlain (id, value); }
    int program() const { return currentProgram.load(); }

    EditGuard guard;
    Service service;
    int installs = 0, replacements = 0;
    int scopeDepth = 0;
    bool installedInScope = false, appliedInScope = false;
    std::vector<bool> arounds;
};

class PresetService : public ::testing::Test
{
protected:
    // Below the test's own home, which the test main makes fresh for every test.
    juce::File root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Service Presets");
    // Built from root, so root has to stay declared above it, and the service reference below it.
    Product product { root };
    Service& service = product.service;

    juce::File fileOf (const juce::String& rel) const { return root.getChildFile (rel + ".tspreset"); }
    std::unique_ptr<juce::XmlElement> xmlOf (const juce::String& rel) const { return xml::parseFile (fileOf (rel)); }
    static float valueIn (const juce::XmlElement& xml, const juce::String& id)
    {
        for (auto* e : xml.getChildWithTagNameIterator ("PARAM"))
            if (e->getStringAttribute ("id") == id)
                return (float) e->getDoubleAttribute ("value");
        // Outside the range of all three parameters, so a missing entry can't be taken for a
        // stored value.
        return -1000.0f;
    }
};

TEST_F (PresetService, SavedPresetLoadsBackAndTheSessionLevelStays)
{
    product.set ("gain", 4.5f);
    product.set ("mode", 2.0f);
    // The spaces around each piece go and the slash stays, so the file is "Warm" in the folder
    // "Mine".
    ASSERT_TRUE (service.save ("  Mine / Warm  "));
    EXPECT_EQ (service.name(), "Mine/Warm");
    EXPECT_TRUE (service.isUser());
    // The edits are now the saved preset's own values, since save makes them the new baseline.
    EXPECT_FALSE (product.guard.isEdited (product));
    const auto xml = xmlOf ("Mine/Warm");
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->getBoolAttribute ("full"));

    // Sets gain to 8 and mode to 1, so that 4.5 and 2 can only come back from the file.
    product.selectProgram (1);
    product.set ("level", -6.0f);
    ASSERT_TRUE (service.load ("Mine/Warm"));
    EXPECT_NEAR (product.plain ("gain"), 4.5f, 1.0e-4f);
    EXPECT_EQ (product.plain ("mode"), 2.0f);
    // The file was saved with level at 0; the session's -6 is put back over it after the install.
    EXPECT_NEAR (product.plain ("level"), -6.0f, 1.0e-4f);
    EXPECT_EQ (service.name(), "Mine/Warm");
    EXPECT_TRUE (service.isUser());
    EXPECT_FALSE (product.guard.isEdited (product));
    // Only the load calls the replaced hook. Neither the save nor the program change goes through
    // it.
    EXPECT_EQ (product.replacements, 1);
}

TEST_F (PresetService, RefusedFilesChangeNothing)
{
    ASSERT_TRUE (root.createDirectory().wasOk());
    // The bad files fail at different steps: this one at the root's tag, the next in the parser,
    // and the third in the product's own install hook.
    fileOf ("Wrong Root").replaceWithText ("<OTHER><PARAM id=\"gain\" value=\"9\"/></OTHER>");
    fileOf ("Not Xml").replaceWithText ("<PARAMS><PARAM id=");
    fileOf ("Refused").replaceWithText ("<PARAMS refuse=\"1\"><PARAM id=\"gain\" value=\"9\"/></PARAMS>");
    // A preset that would load if it were reached, placed beside the folder, so only the check of
    // the name keeps "../Outside" out.
    root.getSiblingFile ("Outside.tspreset").replaceWithText ("<PARAMS><PARAM id=\"gain\" value=\"9\"/></PARAMS>");

    product.selectProgram (1);
    product.set ("gain", 7.0f);
    for (const auto* name : { "Missing", "Wrong Root", "Not Xml", "Refused", "../Outside", "" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (service.load (name));
        EXPECT_NEAR (product.plain ("gain"), 7.0f, 1.0e-4f);
        EXPECT_EQ (service.name(), "Loud");
        EXPECT_FALSE (service.isUser());
        // Gain 7 against Loud's 8 is an edit, so a load that remembered the sound before the file
        // was accepted would show here.
        EXPECT_FALSE (product.guard.hasKept());
    }
    EXPECT_EQ (product.installs, 0);
    // A typed name is cleaned into the folder: the file beside it is never written.
    const auto outside = root.getSiblingFile ("Outside.tspreset");
    // Load refuses "../Outside" as it stands, while save cleans it to "Outside". Comparing the
    // text shows that the file beside the folder was not written.
    const auto before = outside.loadFileAsString();
    EXPECT_TRUE (service.save ("../Outside"));
    EXPECT_TRUE (fileOf ("Outside").existsAsFile());
    EXPECT_EQ (outside.loadFileAsString(), before);
    // No piece is left after cleaning, so there is no name to save under.
    EXPECT_FALSE (service.save (" / .. / "));
    outside.deleteFile();
}

TEST_F (PresetService, TheSwapGoesBackAndForthBetweenTheEditAndTheProgram)
{
    product.selectProgram (1);
    product.set ("gain", 3.0f);
    product.set ("level", -3.0f);
    // Loud was edited from 8 to 3, so leaving it for the third program keeps that sound under the
    // name "Loud".
    product.selectProgram (2);
    ASSERT_TRUE (product.guard.hasKept());
    EXPECT_EQ (product.guard.keptName, "Loud");

    product.set ("mode", 0.0f); // the program edited too: the swap keeps it in turn
    product.set ("level", -12.0f);
    ASSERT_TRUE (service.swap());
    EXPECT_NEAR (product.plain ("gain"), 3.0f, 1.0e-4f);
    EXPECT_NEAR (product.plain ("level"), -12.0f, 1.0e-4f); // the session's, not the edit's
    EXPECT_EQ (service.name(), "Loud");
    EXPECT_FALSE (service.isUser());
    EXPECT_EQ (product.program(), 1);
    // The swap brings an edit back as an edit: gain is 3 where Loud has 8. So the program left
    // behind can be swapped to again.
    EXPECT_TRUE (product.guard.isEdited (product));

    ASSERT_TRUE (service.swap());
    // Gain 6 is the third program's own value and mode 0 the edit made to it above, so the edited
    // program came back and not the factory one.
    EXPECT_NEAR (product.plain ("gain"), 6.0f, 1.0e-4f);
    EXPECT_EQ (product.plain ("mode"), 0.0f);
    EXPECT_EQ (service.name(), "Crushed / Hard");
    EXPECT_EQ (product.program(), 2);
    EXPECT_EQ (product.guard.keptName, "Loud");

    // The program chosen again keeps its edited sound in place of the other; from the program's
    // own sound, which is not edited, the swap goes to it and finds nothing to come back to.
    product.selectProgram (2);
    // Choosing the program afresh returns mode from the edited 0 to the factory's 2, and the
    // edited sound becomes the kept one.
    EXPECT_EQ (product.plain ("mode"), 2.0f);
    EXPECT_EQ (product.guard.keptName, "Crushed / Hard");
    ASSERT_TRUE (service.swap());
    EXPECT_EQ (product.plain ("mode"), 0.0f);
    EXPECT_FALSE (service.swap());
    EXPECT_EQ (product.plain ("mode"), 0.0f);
}

// Counts runs of the around hook and checks its depth at install and apply, to show that the whole
// work happens inside one scope.
TEST_F (PresetService, LoadsAndSwapsRunWhollyInsideTheProductsScope)
{
    product.selectProgram (1);
    product.set ("gain", 2.0f);
    ASSERT_TRUE (service.save ("Mine"));
    ASSERT_TRUE (root.createDirectory().wasOk());
    fileOf ("Refused").replaceWithText ("<PARAMS refuse=\"1\"/>");

    EXPECT_FALSE (service.load ("Refused"));
    // The save made gain 2 the baseline, so 5 is an edit that the next load keeps. Without it the
    // swap would have nothing to go to.
    product.set ("gain", 5.0f);
    ASSERT_TRUE (service.load ("Mine"));
    EXPECT_TRUE (product.installedInScope);
    ASSERT_TRUE (service.swap());
    EXPECT_TRUE (product.appliedInScope);
    EXPECT_NEAR (product.plain ("gain"), 5.0f, 1.0e-4f);
    // Saving takes no scope; the scope answers what the work answered.
    EXPECT_EQ (product.arounds, (std::vector<bool> { false, true, true }));
    // Each run closed its scope, the refused load's included.
    EXPECT_EQ (product.scopeDepth, 0);
}

TEST_F (PresetService, FactoryPresetsWrittenOutTakeFreeNamesAndTheirOwnValues)
{
    // The current gain must not reach the file, where the row's 6 replaces it. The level does
    // reach it, because factoryKeptIds names it.
    product.set ("gain", 9.5f);
    product.set ("level", -5.0f);
    const auto first = service.copyToFolder (2, {}, "Keep", false);
    const auto second = service.copyToFolder (2, {}, "Keep", false);
    // The slash of the factory name is no folder: the name is made a legal file name.
    EXPECT_EQ (first, "Keep/Crushed  Hard");
    // The first copy has taken the name, so the second gets a number and the first file is not
    // overwritten.
    EXPECT_EQ (second, "Keep/Crushed  Hard 2");

    const auto xml = xmlOf (first);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (valueIn (*xml, "gain"), 6.0f);
    EXPECT_EQ (valueIn (*xml, "mode"), 2.0f);
    EXPECT_NEAR (valueIn (*xml, "level"), -5.0f, 1.0e-4f); // kept, not the default
    EXPECT_EQ (xml->getStringAttribute ("flavour"), "crushed");
    // The saveExtras hook, which sets this flag, runs for saved presets only, and factoryFilesFull
    // is off by default.
    EXPECT_FALSE (xml->hasAttribute ("full"));

    // Index 3 is one past the last row. The table would answer it with the third row, so the
    // refusal has to come from copyToFolder.
    EXPECT_EQ (service.copyToFolder (3, {}, "Keep", false), juce::String());
    EXPECT_EQ (service.copyToFolder (0, {}, "../..", false), "Init"); // the folder cleans to the top
}

TEST_F (PresetService, UserPresetsMoveAndRenameWithTheLoadedNameFollowing)
{
    ASSERT_TRUE (service.save ("A/One"));
    ASSERT_TRUE (service.save ("B/One"));
    // The last save makes "A/Two" the loaded preset, whose name the move and the rename below must
    // carry along.
    ASSERT_TRUE (service.save ("A/Two"));

    EXPECT_EQ (service.copyToFolder (-1, "A/Two", "A", true), "A/Two"); // already there
    // "B/One" exists from the second save, so the copy is numbered. A copy leaves both the
    // original and the loaded name alone.
    EXPECT_EQ (service.copyToFolder (-1, "A/One", "B", false), "B/One 2");
    EXPECT_TRUE (fileOf ("A/One").existsAsFile());

    EXPECT_EQ (service.copyToFolder (-1, "A/Two", "B", true), "B/Two");
    EXPECT_FALSE (fileOf ("A/Two").exists());
    EXPECT_EQ (service.name(), "B/Two");

    struct Case
    {
        const char* from;
        const char* to;
        bool renamed;
    };
    // The order counts: the case that succeeds takes "B/Two" away, so it has to come last.
    const Case cases[] = {
        { "B/Two", "B/One", false },      // taken
        { "B/Two", "B/Two", false },      // the same
        { "B/Missing", "B/Other", false },
        { "B/Two", "", false },
        { "B/Two", "../../Away", true },  // cleaned to "Away", inside the folder
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " -> " + c.to);
        EXPECT_EQ (service.rename (c.from, c.to), c.renamed);
    }
    EXPECT_TRUE (fileOf ("Away").existsAsFile());
    EXPECT_EQ (service.name(), "Away");
    // Taken literally, "../../Away" would leave the folder; nothing was written beside it.
    EXPECT_FALSE (root.getSiblingFile ("Away.tspreset").exists());
}

TEST_F (PresetService, TheGuardReadBackCleansTheKeptNameAndMakesTheTreeTheProductsOwn)
{
    product.selectProgram (1);
    product.set ("gain", 2.0f);
    // Leaving the edited Loud is what gives the guard a kept sound, and with it the "Kept" child
    // that is changed below.
    product.selectProgram (0);
    juce::ValueTree state ("PARAMS");
    // With this property the state counts as one with grouped parameters, so no remapping takes
    // place and the id lists can be empty.
    state.setProperty ("paramLayout", 2, nullptr);
    auto guardTree = product.guard.toTree();
    // Stands for a name from outside that would leave the preset folder if a file operation used
    // it as it is.
    guardTree.getChildWithName ("Kept").setProperty ("name", "../../Escaped", nullptr);
    state.appendChild (guardTree, nullptr);

    int kept = 0;
    EXPECT_TRUE (service.restoreGuard (state, {}, {}, [&kept] (const juce::ValueTree& t) { ++kept; return t.createCopy(); }));
    // keep runs once for the one kept tree. It is not called at all when nothing is kept.
    EXPECT_EQ (kept, 1);
    ASSERT_TRUE (product.guard.hasKept());
    EXPECT_EQ (product.guard.keptName, "Escaped");

    // A state without a guard opens as not edited.
    product.set ("gain", 5.0f);
    // This state has neither the layout property nor a guard. Remapping finds nothing to do, the
    // earlier kept sound is dropped, and the values as they stand, gain 5 included, become the
    // baseline.
    EXPECT_FALSE (service.restoreGuard (juce::ValueTree ("PARAMS"), {}, {}, [] (const juce::ValueTree& t) { return t; }));
    EXPECT_FALSE (product.guard.hasKept());
    EXPECT_FALSE (product.guard.isEdited (product));
}

TEST_F (PresetService, FileOperationsTheSwapAndTheGuardReadBackFailTheirOwnCheckOffTheMessageThread)
{
    ASSERT_TRUE (service.save ("Mine"));
    // A file of its own for the trash case, because the rename before it is aimed at "Mine".
    ASSERT_TRUE (service.save ("Spare"));
    juce::ValueTree state ("PARAMS");
    state.setProperty ("paramLayout", 2, nullptr);
    // Prepared here on the message thread, so that the calls under test are the ones made from the
    // other thread.
    state.appendChild (product.guard.toTree(), nullptr);

    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        { "load", [&] { (void) service.load ("Mine"); } },
        { "save", [&] { (void) service.save ("Mine"); } },
        { "copy into a folder", [&] { (void) service.copyToFolder (1, {}, "Kept", false); } },
        { "rename", [&] { (void) service.rename ("Mine", "Ours"); } },
        { "swap", [&] { (void) service.swap(); } },
        { "guard read back", [&] { (void) service.restoreGuard (state, {}, {}, [] (const juce::ValueTree& t) { return t; }); } },
        { "trash", [&] { (void) service.trash ("Spare"); } },
    };
    qtest::CaughtChecks caught;
    for (const auto& c : cases)
        qtest::expectOwnMessageThreadCheck (caught, c.what, "presets/service/Service.cpp", c.call);

    // The shell's history is checked against the same ids.
    qtest::expectMessageThreadOnly (caught, "the processor's history", [&] { (void) product.history().canUndo(); });
}

// The counterpart of the test above: the calls that the service leaves open to other threads must
// raise no check there.
TEST_F (PresetService, TheIdentityAndTheHostsProgramStepsRaiseNoCheckOnAnotherThread)
{
    qtest::CaughtChecks caught;
    qtest::onOtherThread ([&]
    {
        service.setIdentity ("Mine", true);
        service.setName ("Ours");
        (void) service.name();
        (void) service.isUser();
        // A host selecting a program on its own thread reaches programWillChange and
        // programChanged there.
        product.selectProgram (1);
    });
    // Read before the message thread has run anything, so it covers the calls on the other thread
    // alone.
    EXPECT_EQ (caught.count(), 0) << caught.firstFile();
    // The program's own step then runs here, on the message thread.
    EXPECT_TRUE (qtest::settle (10000));
    // Counted again, because the step that programWillChange returned has now touched the guard
    // and its baseline.
    EXPECT_EQ (caught.count(), 0) << caught.firstFile();
    // The program change came after setName, so its factory name has replaced "Ours".
    EXPECT_EQ (service.name(), "Loud");
}

TEST_F (PresetService, AFolderAskedForAtEachUseFollowsItsMoves)
{
    // The storeOf function captures this variable by reference, so assigning to it moves the
    // product's folder. It must be declared before the product and outlive it.
    auto folder = root.getChildFile ("first");
    Product moving (root.getChildFile ("unused"),
                    { [&folder] (Service::Settings& s) { s.storeOf = [&folder] { return Store { folder, ".tspreset" }; }; }, {} });
    auto& presets = moving.service;
    moving.set ("gain", 2.0f);
    ASSERT_TRUE (presets.save ("A"));
    EXPECT_TRUE (folder.getChildFile ("A.tspreset").existsAsFile());

    folder = root.getChildFile ("second");
    ASSERT_TRUE (presets.save ("B"));
    EXPECT_TRUE (folder.getChildFile ("B.tspreset").existsAsFile());
    // Just "B", as "A" stayed in the first folder: moving the store doesn't move its files.
    EXPECT_EQ (presets.listUserPresets(), juce::StringArray ({ "B" }));
    EXPECT_EQ (presets.store().root, folder);
    EXPECT_FALSE (presets.load ("A")) << "the first folder's preset is not in the second";
    EXPECT_EQ (presets.copyToFolder (1, {}, "Copies", false), "Copies/Loud");
    EXPECT_TRUE (folder.getChildFile ("Copies/Loud.tspreset").existsAsFile());
    ASSERT_TRUE (presets.rename ("B", "C"));
    EXPECT_TRUE (folder.getChildFile ("C.tspreset").existsAsFile());
    // A save through the fixed store would have made this folder.
    EXPECT_FALSE (root.getChildFile ("unused").exists()) << "the fixed store is never used";
}

TEST_F (PresetService, FilesCarryTheirOwnNameOnlyWhenAsked)
{
    // Has a folder beside the fixture's, so that both products can use the same preset names
    // without meeting.
    Product named (root.getSiblingFile ("Named Presets"),
                   { [] (Service::Settings& s) { s.filesCarryName = true; }, {} });
    const auto nameIn = [] (const juce::File& file)
    {
        const auto xml = xml::parseFile (file);
        // Two different answers, so that a file which is missing or broken can't pass for one that
        // merely carries no name.
        return xml == nullptr ? juce::String ("unread") : xml->getStringAttribute ("presetName", "none");
    };
    const auto fileIn = [] (Product& p, const juce::String& rel) { return presetFile (p.service.store(), rel); };

    ASSERT_TRUE (named.service.save ("A/One"));
    EXPECT_EQ (nameIn (fileIn (named, "A/One")), "A/One");
    const auto copied = named.service.copyToFolder (1, {}, "F", false);
    ASSERT_EQ (copied, "F/Loud");
    EXPECT_EQ (nameIn (fileIn (named, copied)), "F/Loud");
    EXPECT_EQ (named.service.copyToFolder (1, {}, "F", false), "F/Loud 2");
    // The name inside is the one finally chosen, number included, and not the factory row's plain
    // "Loud".
    EXPECT_EQ (nameIn (fileIn (named, "F/Loud 2")), "F/Loud 2");
    ASSERT_TRUE (named.service.rename ("A/One", "B/Two"));
    // The moved file still said "A/One" inside until rename wrote it anew.
    EXPECT_EQ (nameIn (fileIn (named, "B/Two")), "B/Two");
    EXPECT_EQ (named.service.name(), "B/Two");

    // Unasked, no file names itself, and a rename only moves the file.
    ASSERT_TRUE (service.save ("A/One"));
    ASSERT_FALSE (service.copyToFolder (1, {}, "F", false).isEmpty());
    ASSERT_TRUE (service.rename ("A/One", "B/Two"));
    EXPECT_EQ (nameIn (fileOf ("F/Loud")), "none");
    EXPECT_EQ (nameIn (fileOf ("B/Two")), "none");
}

TEST_F (PresetService, AFactoryFileStartsFromTheTreeTheProductGives)
{
    Product based (root.getSiblingFile ("Based Presets"),
                   { {}, [] (Service::Hooks& h)
                     {
                         // Shows which hook was used: a file made from this tree would have the
                         // wrong root tag.
                         h.sound = [] { return juce::ValueTree ("UNUSED"); };
                         h.factorySound = []
                         {
                             juce::ValueTree tree ("PARAMS");
                             tree.setProperty ("from", "base", nullptr);
                             for (const auto* id : { "gain", "mode" })
                             {
                                 juce::ValueTree entry ("PARAM");
                                 entry.setProperty ("id", id, nullptr);
                                 // A value that neither the defaults nor the row hold. Both
                                 // entries go from 5 to their defaults, 1 and 0, and then to the
                                 // row's 6 and 2.
                                 entry.setProperty ("value", 5.0f, nullptr);
                                 tree.appendChild (entry, nullptr);
                             }
                             return tree;
                         };
                     } });
    const auto rel = based.service.copyToFolder (2, {}, {}, false);
    const auto xml = xml::parseFile (presetFile (based.service.store(), rel));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    // Properties of the base tree's root stay unless the row or the service sets the same one.
    EXPECT_EQ (xml->getStringAttribute ("from"), "base");
    EXPECT_EQ (valueIn (*xml, "gain"), 6.0f);
    EXPECT_EQ (valueIn (*xml, "mode"), 2.0f);
    EXPECT_EQ (valueIn (*xml, "level"), -1000.0f) << "only the base tree's entries are written";
    EXPECT_EQ (xml->getStringAttribute ("flavour"), "crushed");
}

// Walks one product through its operations in order. Each step builds on the ones before, and the
// expected count is a running total, not the step's own share.
TEST_F (PresetService, TheProductHearsEachNewBaselineAndNoFailure)
{
    // Starts at 0 although the product has a baseline already, because its constructor sets that
    // on the guard directly and not through the service.
    int rebasings = 0;
    Product rebasing (root.getSiblingFile ("Rebased Presets"),
                      { {}, [&rebasings] (Service::Hooks& h) { h.rebased = [&rebasings] { ++rebasings; }; } });
    auto& s = rebasing.service;

    struct Step
    {
        const char* what;
        std::function<bool()> run;
        bool answer;
        int rebasings;
    };
    // The program step also edits gain to 3, so that the load has a sound to keep and the swap one
    // to return to. Renaming and copying change files but not the sound, so the total stays at 4.
    const Step steps[] = {
        { "a save", [&] { return s.save ("One"); }, true, 1 },
        { "a refused save", [&] { return s.save (" / "); }, false, 1 },
        { "a program", [&] { rebasing.selectProgram (1); rebasing.set ("gain", 3.0f); return true; }, true, 2 },
        { "a load", [&] { return s.load ("One"); }, true, 3 },
        { "a missing load", [&] { return s.load ("None"); }, false, 3 },
        { "a swap", [&] { return s.swap(); }, true, 4 },
        { "a rename", [&] { return s.rename ("One", "Two"); }, true, 4 },
        { "a copy", [&] { return s.copyToFolder (0, {}, "F", false).isNotEmpty(); }, true, 4 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // The step runs before the count is read, so the total below includes it.
        EXPECT_EQ (step.run(), step.answer);
        EXPECT_EQ (rebasings, step.rebasings);
    }
}

TEST (PresetServiceNames, TheUserFlagFollowsTheNameInTheCaseAsked)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    Product anyCase (home.getChildFile ("Any"), { [] (Service::Settings& s) { s.userFromName = true; }, {} });
    Product exact (home.getChildFile ("Exact"), { [] (Service::Settings& s)
                                                  {
                                                      s.userFromName = true;
                                                      s.userNameExactCase = true;
                                                  },
                                                  {} });
    struct Case
    {
        const char* name;
        bool userAnyCase, userExact;
    };
    // "loud" shows the difference: ignoring case it is the factory's Loud, in exact case it is no
    // factory name and so the user's. "Mine/Loud" is compared whole, and an empty name matches no
    // row.
    const Case cases[] = {
        { "Loud", false, false },
        { "loud", false, true },
        { "LOUD", false, true },
        { "Crushed / Hard", false, false },
        { "Mine/Loud", true, true },
        { "", true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The flag passed is false each time, yet some answers are true: with userFromName the
        // stored flag is not consulted.
        anyCase.service.setIdentity (c.name, false);
        exact.service.setIdentity (c.name, false);
        EXPECT_EQ (anyCase.service.isUser(), c.userAnyCase);
        EXPECT_EQ (exact.service.isUser(), c.userExact);
    }

    // An edit kept under a factory name in other letters: the swap back sets the program only
    // where that name is the factory's.
    for (auto* p : { &anyCase, &exact })
    {
        p->selectProgram (1);
        p->set ("gain", 2.0f);
        // Changes only the name. The program number stays 1 and the edited gain stays 2.
        p->service.setName ("loud");
        // Moves the program number to 2 and keeps the edit under "loud", so the swap back has to
        // decide whether that name has a program.
        p->selectProgram (2);
        ASSERT_EQ (p->guard.keptName, "loud");
        ASSERT_TRUE (p->service.swap());
    }
    // Found as row 1 when case is ignored, so the swap sets the host's program back from 2 to 1.
    EXPECT_EQ (anyCase.program(), 1);
    EXPECT_FALSE (anyCase.service.isUser());
    // No row matches "loud" exactly, so the sound counts as the user's and the program number is
    // left at 2.
    EXPECT_EQ (exact.program(), 2);
    EXPECT_TRUE (exact.service.isUser());
}

TEST (PresetFactoryTable, NamesCategoriesAndPrograms)
{
    EXPECT_EQ (table().names(), juce::StringArray ({ "Init", "Loud", "Crushed / Hard" }));
    // Two rows share "hot", which is listed once, at the place where it first appears.
    EXPECT_EQ (table().categories(), juce::StringArray ({ "init", "hot" }));
    EXPECT_EQ (table().categoryOf ("Loud"), "hot");
    // Names are matched in exact case here, and a name that isn't found answers the first row's
    // category instead of an empty string.
    EXPECT_EQ (table().categoryOf ("loud"), "init");
    EXPECT_EQ (table().indexOf ("Crushed / Hard"), 2);
    // An index past the end gives the last row, which is why callers that must refuse one check
    // the size themselves.
    EXPECT_EQ (table()[99].name, "Crushed / Hard");
    ASSERT_EQ (table().programs().size(), 3u);
    // The host's program list keeps each row's values in the order they were written, so Loud's
    // second entry is its mode.
    EXPECT_STREQ (table().programs()[1].values[1].first, "mode");
    EXPECT_EQ (table().programs()[1].values[1].second, 1.0f);
}
} // namespace
} // namespace qv::presets
