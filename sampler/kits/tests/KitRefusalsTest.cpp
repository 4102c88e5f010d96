// A kit the processor refuses to load says why in the status line, in one short sentence after
// "couldn't load that kit: ", and leaves the live kit as it was: damaged text, the XML attacks,
// and kit folders and kit files that lead to what is no kit file at all.

#include "sampler/kits/KitFiles.h"
#include "sampler/kits/tests/KitsTestSupport.h"
#include "sampler/processor/TembrixProcessor.h"
#include "sampler/processor/UserFolders.h"

#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
std::string repeat (const std::string& s, int times)
{
    std::string out;
    // Sized up front, so the loop appends without reallocating. The cast keeps the product in
    // size_t: "&a;" taken 50000 times reserves 150000 bytes. A count of zero gives an empty
    // string.
    out.reserve (s.size() * (size_t) times);
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

/** One large entity used many times over: no nesting, the same blow-up. */
std::string quadraticBlowup()
{
    // The file itself stays near 200 KB, 50000 letters in the entity and 150000 in the references,
    // but expanding it would give 50000 x 50000, or 2.5 billion characters. A refusal therefore
    // has to come before the value is expanded, or the row's cost check has something to catch.
    return "<!DOCTYPE KIT [<!ENTITY a \"" + repeat ("a", 50000) + "\">]><KIT name=\"" + repeat ("&a;", 50000) + "\"/>";
}

// One row of the table: how to put a kit on disk, and the refusal it must bring. A false from make
// means the files could not be set up, which ends the test there and is not taken for a refusal.
struct Shape
{
    const char* what;
    std::function<bool (const juce::File& kitsRoot)> make; // makes the kit "Bad" below the root
    // The whole status line, prefix included, compared for equality, so a reworded reason needs
    // its row changed too.
    const char* said;
};
} // namespace

// Gives each test a processor whose kits and presets folders lie inside a folder of the test's
// own. The two roots are globals shared with the rest of the program, so TearDown clears them for
// the tests that follow.
struct KitRefusals : ::testing::Test
{
    void SetUp() override
    {
        kitsTestRoot = (home / "Tembrix Kits").getFullPathName();
        presetsTestRoot = (home / "Tembrix Presets").getFullPathName();
        // Built after both roots are set, because a sampler that starts already clears leftovers
        // out of those folders.
        p = std::make_unique<TembrixProcessor>();
    }
    void TearDown() override
    {
        // The processor goes first, so that it is not still alive when the roots change under it.
        p.reset();
        kitsTestRoot = presetsTestRoot = {};
    }

    static juce::File kitFile (const juce::File& root) { return root.getChildFile ("Bad").getChildFile (kits::kitFileName); }
    // Writes the bytes exactly as given, without passing them through a juce::String, so the lone
    // 0xC3 of the first row reaches the loader still broken.
    static bool writeKit (const juce::File& root, const std::string& text)
    {
        const auto f = kitFile (root);
        return f.getParentDirectory().createDirectory().wasOk() && f.replaceWithData (text.data(), text.size());
    }
    // Here the kit folder is a real one and the file alone is a link, so a refusal has to come
    // from looking at the file. The /proc/self row links the folder itself instead.
    static bool linkKitFile (const juce::File& root, const juce::String& target)
    {
        return kitFile (root).getParentDirectory().createDirectory().wasOk() && qtest::makeLink (kitFile (root), target);
    }

    kitstest::Folder home { "refusals" };
    std::unique_ptr<TembrixProcessor> p;
};

TEST_F (KitRefusals, EveryRefusedKitSaysWhyAndLeavesTheLiveKitAsItWas)
{
    const std::vector<Shape> shapes {
        { "a sound named with invalid utf-8",
          [] (const juce::File& r) { return writeKit (r, "<KIT name=\"Bad\"><ZONE path=\"/sounds/Caf\xc3.wav\" lo=\"36\" hi=\"36\"/></KIT>"); },
          "couldn't load that kit: the kit file is not valid utf-8 text" },
        { "one entity used many times over (quadratic blow-up)", [] (const juce::File& r) { return writeKit (r, quadraticBlowup()); },
          "couldn't load that kit: the kit file's values hold too many escapes" },
        { "a document type declared inside the kit",
          [] (const juce::File& r) { return writeKit (r, "<KIT name=\"Bad\"><!DOCTYPE KIT [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><ZONE path=\"&x;\"/></KIT>"); },
          "couldn't load that kit: the kit file is not xml we can read" },
        { "nesting past the parser's stack",
          [] (const juce::File& r) { return writeKit (r, "<KIT>" + repeat ("<ZONE>", 200000) + repeat ("</ZONE>", 200000) + "</KIT>"); },
          "couldn't load that kit: the kit file's elements nest too deep" },
        { "an instruction inside the kit, which JUCE's parser never leaves",
          [] (const juce::File& r) { return writeKit (r, "<KIT name=\"Bad\"><?pi x?>text</KIT>"); },
          "couldn't load that kit: the kit file is not xml we can read" },
        { "a character reference that is no character",
          [] (const juce::File& r) { return writeKit (r, "<KIT name=\"&#xD800;\"/>"); },
          "couldn't load that kit: the kit file holds a character reference that is no character" },
        { "more attributes on one element than any of ours",
          [] (const juce::File& r)
          {
              std::string zone = "<ZONE";
              // Numbered names, a0 to a599, keep the attributes distinct. A repeated name would be
              // malformed XML and could be refused for that instead of for the count.
              for (int i = 0; i < 600; ++i)
                  zone += " a" + std::to_string (i) + "=\"1\"";
              return writeKit (r, "<KIT name=\"Bad\">" + zone + "/></KIT>");
          },
          "couldn't load that kit: an element holds more attributes than any of ours" },
        { "a '<' inside a value", [] (const juce::File& r) { return writeKit (r, "<KIT name=\"a<?pi?>\"/>"); },
          "couldn't load that kit: the kit file is not xml we can read" },
        { "an exponent JUCE's number reader overflows on",
          [] (const juce::File& r) { return writeKit (r, "<KIT name=\"Bad\"><ZONE path=\"/a.wav\" gain=\"1e99999999999\"/></KIT>"); },
          "couldn't load that kit: the kit file holds a number with an overlong exponent" },
        { "a kit folder linked to /proc/self",
          [] (const juce::File& r) { return r.createDirectory().wasOk() && qtest::makeLink (r.getChildFile ("Bad"), "/proc/self"); },
          "couldn't load that kit: its folder is not inside the kits folder" },
        { "kit.tbkit linked to /proc/self/environ", [] (const juce::File& r) { return linkKitFile (r, "/proc/self/environ"); },
          "couldn't load that kit: the kit file is empty" },
        { "kit.tbkit linked to /dev/urandom", [] (const juce::File& r) { return linkKitFile (r, "/dev/urandom"); },
          "couldn't load that kit: the kit file is not a regular file" },
        // Beyond those: a device that reads as nothing but zeros, and a named pipe.
        { "kit.tbkit linked to /dev/zero", [] (const juce::File& r) { return linkKitFile (r, "/dev/zero"); },
          "couldn't load that kit: the kit file is not a regular file" },
        { "kit.tbkit a named pipe",
          [] (const juce::File& r) { return kitFile (r).getParentDirectory().createDirectory().wasOk() && qtest::makePipe (kitFile (r)); },
          "couldn't load that kit: the kit file is not a regular file" },
        { "kit.tbkit missing",
          [] (const juce::File& r) { return r.getChildFile ("Bad").createDirectory().wasOk(); },
          "couldn't load that kit: the kit file is not there" },
        { "another file's root", [] (const juce::File& r) { return writeKit (r, "<PRESET name=\"Bad\"/>"); },
          "couldn't load that kit: the kit file is not a kit file" },
    };

    const auto root = kits::userKitsFolder();
    const auto kick = home / "sounds/Kick.wav";
    ASSERT_TRUE (kitstest::writeWav (kick));
    // The live kit is a single sound on key 36, which is what the checks after each refusal look
    // for.
    p->editing().setZones ({ kitstest::zoneOn (36, 36, 0, kick.getFullPathName()) });
    ASSERT_TRUE (p->kitFiles().saveKit (root, "Good", false));

    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (shape.what);
        // The checks below are mostly EXPECTs, so the loop goes on after a row that failed.
        // Loading "Good" again keeps a kit wrongly loaded by one row from failing the next.
        if (p->kit().name() != "Good")
            ASSERT_TRUE (p->kitFiles().loadUserKit ("Good"));
        // A link left by the last shape goes as a link: never through it into what it leads to.
        if (const auto bad = root.getChildFile ("Bad"); bad.isSymbolicLink())
            bad.deleteFile();
        else
            bad.deleteRecursively();
        ASSERT_TRUE (shape.make (root));
        // Neighbouring rows can expect the same words, as /dev/urandom, /dev/zero and the pipe do.
        // Without this, a load that said nothing would pass on the message of the row before.
        p->setStatus ({});

        // Starts as true, so the check below passes only if the load ran and answered false.
        bool loaded = true;
        // Set up before the load, since opening a named pipe to read normally blocks until a
        // writer opens it too. Every row is watched, though one alone makes a pipe.
        const qtest::PipeWatch watch ({ kitFile (root) });
        const auto cost = qtest::costOf ([&] { loaded = p->kitFiles().loadUserKit ("Bad"); }, (juce::int64) 1 << 30);
        juce::String spent;
        // keeps() runs before the message is streamed, so spent is already filled in when a
        // failure prints it.
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_FALSE (watch.released()) << "it waited on the pipe";
        EXPECT_FALSE (loaded);
        EXPECT_EQ (p->statusText(), juce::String (shape.said));
        EXPECT_EQ (p->kitFiles().lastRefusal(), juce::String (shape.said));
        EXPECT_EQ (p->kit().name(), "Good");
        // An ASSERT, because the next line reads the first zone and there must be one to read.
        ASSERT_EQ (p->editing().zones().size(), 1u);
        EXPECT_EQ (p->editing().zones()[0].keyLow, 36);
    }

    // Loaded even though "Good" is already live: after the last refusal, a load that works must
    // replace the status line and empty lastRefusal().
    ASSERT_TRUE (p->kitFiles().loadUserKit ("Good"));
    EXPECT_EQ (p->statusText(), "loaded the kit Good");
    EXPECT_EQ (p->kitFiles().lastRefusal(), "") << "a load that worked has no refusal left";
}
} // namespace qv::sampler
