#include "sampler/kits/Bundles.h"

#include "framework/files/SafeWrite.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/tests/KitsTestSupport.h"

#include "framework/files/tests/ZipFixtures.h"
#include "framework/xml/SafeXml.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

namespace qv::sampler::kits
{
namespace
{
using kitstest::zoneOn;

/** One machine's user folders. */
struct Machine
{
    explicit Machine (const kitstest::Folder& home, const juce::String& name)
        : presets (home / (name + "/Tembrix Presets")), kits (home / (name + "/Tembrix Kits"))
    {
        presets.createDirectory();
        kits.createDirectory();
    }
    void preset (const juce::String& rel, const juce::String& kit) const
    {
        juce::XmlElement root ("PARAMS");
        root.setAttribute ("full", 1);
        if (kit.isNotEmpty())
            root.setAttribute ("kit", kit);
        root.createNewChildElement ("PARAM")->setAttribute ("id", "volume");
        const auto f = presets.getChildFile (rel + ".tbpreset");
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (root.writeTo (f));
    }
    juce::File presets, kits;
};

juce::StringArray entryNames (const juce::File& zip)
{
    juce::ZipFile z (zip);
    juce::StringArray names;
    for (int i = 0; i < z.getNumEntries(); ++i)
        names.add (z.getEntry (i)->filename);
    return names;
}

/** Every file below a folder, as paths relative to it. */
juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        names.add (f.getRelativePathFrom (folder));
    names.sort (false);
    return names;
}

struct Bundles : ::testing::Test
{
    kitstest::Folder home { "bundles" };
    Machine here { home, "here" }, there { home, "there" };

    void SetUp() override
    {
        const auto kick = home / "sounds/Kick.wav";
        ASSERT_TRUE (kitstest::writeWav (kick));
        ASSERT_TRUE (saveKitFolder (here.kits, "Dusty", { zoneOn (36, 36, 1, kick.getFullPathName()) }, 0, {}).written);
        ASSERT_TRUE (here.kits.getChildFile ("Dusty/cover.jpg").replaceWithText ("jpeg"));
        ASSERT_TRUE (here.kits.getChildFile ("Dusty/.hidden").replaceWithText ("mine"));
        here.preset ("Drums/Tight", "Dusty");
        here.preset ("Loose", "Dusty");
        here.preset ("Lonely", "Gone");
    }

    juce::File bundle (const juce::String& name = "Set.tembrix") const { return home / name; }

    /** A ZIP written entry by entry from texts. */
    juce::File zipOf (const std::vector<std::pair<juce::String, juce::String>>& entries, const juce::String& name = "made.tembrix")
    {
        juce::ZipFile::Builder builder;
        for (const auto& [path, text] : entries)
            builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 0, path, juce::Time());
        const auto f = bundle (name);
        f.deleteFile();
        juce::FileOutputStream out (f);
        EXPECT_TRUE (builder.writeToStream (out, nullptr));
        return f;
    }
};

const juce::String presetText = "<PARAMS full=\"1\" kit=\"Dusty\"><PARAM id=\"volume\" value=\"0\"/></PARAMS>";
const juce::String kitText = "<KIT name=\"Dusty\"><ZONE path=\"kit:samples/Kick.wav\"/></KIT>";

TEST_F (Bundles, AnExportCarriesEachNamedKitOnceWithoutItsHiddenFiles)
{
    ASSERT_TRUE (exportBundle ({ "Drums/Tight", "Missing", "Loose", "Lonely" }, bundle(), here.presets, here.kits));
    EXPECT_EQ (entryNames (bundle()), juce::StringArray ({ "presets/Drums/Tight.tbpreset", "kits/Dusty/cover.jpg", "kits/Dusty/kit.tbkit",
                                                           "kits/Dusty/samples/Kick.wav", "presets/Loose.tbpreset",
                                                           "presets/Lonely.tbpreset" }));
    EXPECT_FALSE (bundle().getSiblingFile ("Set.tembrix.part").exists());

    EXPECT_FALSE (exportBundle ({ "Missing" }, bundle ("none.tembrix"), here.presets, here.kits));
    EXPECT_FALSE (bundle ("none.tembrix").exists()) << "nothing to export writes nothing";
}

TEST_F (Bundles, AFailedExportLeavesTheTargetAsItWas)
{
    ASSERT_TRUE (bundle().replaceWithText ("the bundle before"));
    // The disk fills part way through the bundle's bytes.
    files::setWriteFault ({ 1, ENOSPC, true });
    EXPECT_FALSE (exportBundle ({ "Loose" }, bundle(), here.presets, here.kits));
    files::clearWriteFault();
    EXPECT_EQ (bundle().loadFileAsString(), "the bundle before");
    EXPECT_EQ (bundle().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";

    ASSERT_TRUE (exportBundle ({ "Loose" }, bundle(), here.presets, here.kits));
    EXPECT_EQ (entryNames (bundle()).size(), 4);
}

TEST_F (Bundles, InstallingTwiceNeverWritesOverAndKeepsPresetsWithTheirKits)
{
    ASSERT_TRUE (exportBundle ({ "Drums/Tight", "Lonely" }, bundle(), here.presets, here.kits));
    EXPECT_EQ (installBundle (bundle(), there.presets, there.kits), juce::StringArray ({ "Drums/Tight", "Lonely" }));
    EXPECT_EQ (installBundle (bundle(), there.presets, there.kits), juce::StringArray ({ "Drums/Tight 2", "Lonely 2" }));

    EXPECT_EQ (filesBelow (there.kits.getChildFile ("Dusty 2")), juce::StringArray ({ "cover.jpg", "kit.tbkit", "samples/Kick.wav" }));
    const auto kit = xml::parseFile (there.kits.getChildFile ("Dusty 2/kit.tbkit"));
    ASSERT_NE (kit, nullptr);
    EXPECT_EQ (kit->getStringAttribute ("name"), "Dusty 2") << "named as installed";
    const auto second = xml::parseFile (there.presets.getChildFile ("Drums/Tight 2.tbpreset"));
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getStringAttribute ("kit"), "Dusty 2");
    const auto lonely = xml::parseFile (there.presets.getChildFile ("Lonely.tbpreset"));
    ASSERT_NE (lonely, nullptr);
    EXPECT_FALSE (lonely->hasAttribute ("kit")) << "its kit was not in the bundle";
    EXPECT_TRUE (juce::File (readKitTree (there.kits.getChildFile ("Dusty 2")).getChild (0)["path"].toString()).existsAsFile());
}

// The disk fills at each write an install makes in turn: every install it stops takes back the
// kits and presets it made, says why, and leaves what was there before as it was.
TEST_F (Bundles, AnInstallTheDiskStopsLeavesNothingOfItsOwn)
{
    ASSERT_TRUE (exportBundle ({ "Drums/Tight", "Lonely" }, bundle(), here.presets, here.kits));
    there.preset ("Lonely", {});
    const auto before = filesBelow (home / "there");
    bool gotThrough = false;
    for (int n = 1; n < 32 && ! gotThrough; ++n)
    {
        SCOPED_TRACE ("the disk full from write " + std::to_string (n));
        juce::String problem;
        files::setWriteFault ({ n, ENOSPC });
        const auto installed = installBundle (bundle(), there.presets, there.kits, &problem);
        files::clearWriteFault();
        if (problem.isEmpty())
        {
            gotThrough = true;
            EXPECT_EQ (installed, juce::StringArray ({ "Drums/Tight", "Lonely 2" }));
            EXPECT_GT (n, 4) << "two presets, a kit file and its sound at least";
            continue;
        }
        EXPECT_EQ (problem, "the bundle couldn't be installed: the disk is full.");
        EXPECT_TRUE (installed.isEmpty());
        EXPECT_EQ (filesBelow (home / "there"), before);
        EXPECT_FALSE (there.kits.getChildFile ("Dusty").exists()) << "no empty kit folder is left";
    }
    EXPECT_TRUE (gotThrough);
}

TEST_F (Bundles, AKitInAGroupFolderTravelsWithItsGroupAndTakesAFreeNameThere)
{
    ASSERT_TRUE (here.kits.getChildFile ("Drums").createDirectory());
    ASSERT_TRUE (here.kits.getChildFile ("Dusty").moveFileTo (here.kits.getChildFile ("Drums/Dusty")));
    here.preset ("Grouped", "Drums/Dusty");
    ASSERT_TRUE (exportBundle ({ "Grouped" }, bundle(), here.presets, here.kits));
    EXPECT_TRUE (entryNames (bundle()).contains ("kits/Drums/Dusty/kit.tbkit"));

    ASSERT_TRUE (there.kits.getChildFile ("Drums/Dusty").createDirectory()); // taken, though no kit
    EXPECT_EQ (installBundle (bundle(), there.presets, there.kits), juce::StringArray ({ "Grouped" }));
    EXPECT_TRUE (there.kits.getChildFile ("Drums/Dusty 2/kit.tbkit").existsAsFile());
    const auto preset = xml::parseFile (there.presets.getChildFile ("Grouped.tbpreset"));
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getStringAttribute ("kit"), "Drums/Dusty 2");
    EXPECT_TRUE (isUserKit (there.kits, "Drums/Dusty 2"));
}

TEST_F (Bundles, HostileEntryNamesAreNeverWritten)
{
    const juce::StringArray hostile {
        "kits/Dusty/../../escaped.wav",      "kits/Dusty/samples/..\\..\\..\\escaped.wav", "kits\\Dusty\\..\\escaped.wav",
        "/kits/Dusty/rooted.wav",            "kits/Dusty//etc/rooted.wav",                 "C:\\kits\\Dusty\\drive.wav",
        "\\\\host\\share\\kits\\Dusty\\unc.wav", "\\\\.\\kits\\Dusty\\device.wav",          "kits/Dusty/a..b.wav",
        "presets/../../escaped.tbpreset",    "presets\\..\\escaped.tbpreset",              "kits/../kit.tbkit",
    };
    std::vector<std::pair<juce::String, juce::String>> entries { { "kits/Dusty/kit.tbkit", kitText },
                                                                 { "kits\\Dusty\\samples\\Fine.wav", "fine" },
                                                                 { "presets/Tight.tbpreset", presetText } };
    for (const auto& name : hostile)
        entries.emplace_back (name, name.endsWith (".tbpreset") ? presetText : juce::String ("bad"));
    const auto zip = zipOf (entries);

    EXPECT_EQ (installBundle (zip, there.presets, there.kits), juce::StringArray ({ "Tight" }));
    EXPECT_EQ (filesBelow (there.kits), juce::StringArray ({ "Dusty/kit.tbkit", "Dusty/samples/Fine.wav" }));
    EXPECT_EQ (filesBelow (there.presets), juce::StringArray ({ "Tight.tbpreset" }));
    EXPECT_EQ (filesBelow (home.dir.getChildFile ("there")).size(), 3) << "nothing beside the two folders";
    EXPECT_FALSE (home.dir.getChildFile ("escaped.wav").exists());
}

TEST_F (Bundles, NothingIsWrittenThroughALinkOutOfTheKitsFolder)
{
    // A group folder of the kits that is a link to elsewhere: a kit planned below it is never
    // unpacked there.
    const auto outside = home / "outside";
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (outside.createSymbolicLink (there.kits.getChildFile ("Group"), true));
    const auto zip = zipOf ({ { "kits/Group/Kit/kit.tbkit", kitText }, { "kits/Group/Kit/samples/x.wav", "x" },
                              { "presets/Tight.tbpreset", presetText } });
    EXPECT_EQ (installBundle (zip, there.presets, there.kits), juce::StringArray ({ "Tight" }));
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    const auto preset = xml::parseFile (there.presets.getChildFile ("Tight.tbpreset"));
    ASSERT_NE (preset, nullptr);
    EXPECT_FALSE (preset->hasAttribute ("kit")) << "its kit was not installed";
}

// Installed again, the outer kit takes a free name and the inner one goes with it: the preset
// that names the inner kit names it where it went, and so does its kit file.
TEST_F (Bundles, NestedKitsInstallBelowTheFirstKitThatHoldsThem)
{
    const juce::String inner = "<PARAMS full=\"1\" kit=\"A/B\"/>";
    const auto zip = zipOf ({ { "kits/A/kit.tbkit", kitText }, { "kits/A/B/kit.tbkit", kitText }, { "kits/A/B/samples/s.wav", "s" },
                              { "presets/Inner.tbpreset", inner } });
    installBundle (zip, there.presets, there.kits);
    EXPECT_EQ (filesBelow (there.kits), juce::StringArray ({ "A/B/kit.tbkit", "A/B/samples/s.wav", "A/kit.tbkit" }));

    EXPECT_EQ (installBundle (zip, there.presets, there.kits), juce::StringArray ({ "Inner 2" }));
    EXPECT_TRUE (there.kits.getChildFile ("A 2/B/samples/s.wav").existsAsFile());
    const auto preset = xml::parseFile (there.presets.getChildFile ("Inner 2.tbpreset"));
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getStringAttribute ("kit"), "A 2/B");
    const auto kit = xml::parseFile (there.kits.getChildFile ("A 2/B/kit.tbkit"));
    ASSERT_NE (kit, nullptr);
    EXPECT_EQ (kit->getStringAttribute ("name"), "A 2/B");
}

/** The bytes of a file with one change made to them. */
void patchZip (const juce::File& zip, const std::function<void (juce::MemoryBlock&)>& change)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (zip.loadFileAsData (data));
    change (data);
    ASSERT_TRUE (zip.replaceWithData (data.getData(), data.getSize()));
}

/** Offset of the central directory header of the entry whose name begins with prefix. */
size_t centralHeaderOf (const juce::MemoryBlock& data, const char* prefix)
{
    const auto* b = static_cast<const uint8_t*> (data.getData());
    for (size_t i = 0; i + 46 < data.getSize(); ++i)
        if (b[i] == 'P' && b[i + 1] == 'K' && b[i + 2] == 1 && b[i + 3] == 2
            && std::memcmp (b + i + 46, prefix, std::strlen (prefix)) == 0)
            return i;
    ADD_FAILURE() << "no entry " << prefix;
    return 0;
}

TEST_F (Bundles, SizesNamesAndCountsFromTheArchiveAreCapped)
{
    // An entry holding more than it declares is a damaged bundle: none of it is written.
    {
        const auto zip = zipOf ({ { "kits/Dusty/kit.tbkit", kitText }, { "kits/Dusty/samples/Liar.wav", juce::String::repeatedString ("x", 5000) } });
        patchZip (zip, [] (juce::MemoryBlock& d)
        {
            const auto at = centralHeaderOf (d, "kits/Dusty/samples/Liar");
            auto* b = static_cast<uint8_t*> (d.getData());
            b[at + 24] = 10; b[at + 25] = 0; b[at + 26] = 0; b[at + 27] = 0;
        });
        juce::String problem;
        installBundle (zip, there.presets, there.kits, &problem);
        EXPECT_EQ (problem, "the bundle is damaged: a file in it is not the size it says.");
        EXPECT_EQ (filesBelow (there.kits), juce::StringArray());
    }
    // A name that is not UTF-8 refuses the whole archive, before JUCE's reader makes text of it.
    {
        const auto zip = zipOf ({ { "kits/Dusty/kit.tbkit", kitText }, { "presets/Tight.tbpreset", presetText }, { "kits/Dusty/bad-name.wav", "b" } });
        patchZip (zip, [] (juce::MemoryBlock& d)
        {
            const auto at = centralHeaderOf (d, "kits/Dusty/bad-name");
            static_cast<uint8_t*> (d.getData())[at + 46 + 11] = 0xc3;
        });
        EXPECT_FALSE (zipNamesAreSafe (zip));
        EXPECT_TRUE (installBundle (zip, there.presets, there.kits).isEmpty());
        EXPECT_TRUE (filesBelow (there.kits).isEmpty());
    }
    // More entries than any bundle of ours holds.
    {
        std::vector<std::pair<juce::String, juce::String>> many { { "presets/Tight.tbpreset", presetText } };
        for (int i = 0; i < maxBundleEntries; ++i)
            many.emplace_back ("kits/Dusty/samples/" + juce::String (i) + ".wav", juce::String());
        const auto zip = zipOf (many, "many.tembrix");
        EXPECT_FALSE (zipNamesAreSafe (zip));
        EXPECT_TRUE (installBundle (zip, there.presets, there.kits).isEmpty());
    }
    // Not a ZIP at all, or an empty one.
    ASSERT_TRUE (bundle ("text.tembrix").replaceWithText ("PK but nothing else"));
    EXPECT_TRUE (installBundle (bundle ("text.tembrix"), there.presets, there.kits).isEmpty());
    EXPECT_TRUE (installBundle (zipOf ({}, "empty.tembrix"), there.presets, there.kits).isEmpty());
    EXPECT_TRUE (installBundle (bundle ("absent.tembrix"), there.presets, there.kits).isEmpty());
}

/** A name that cleans to base: base with i spelled in characters no file name keeps. */
juce::String cleansTo (const juce::String& base, int i)
{
    const char illegal[] = "\"#@,;:<>*^|?";
    juce::String name = base;
    for (int digit = 0; digit < 4; ++digit, i /= 12)
        name += juce::String::charToString ((juce::juce_wchar) illegal[i % 12]);
    return name;
}

// Bundles too big to keep, made here: over a cap they are refused whole, in a moment, with a
// sentence, writing nothing. Below the caps, many names alike install inside the budget, every
// name numbered on from the one before instead of searched for from the start (the writing
// itself is the file system's, which a loaded machine slows, so these stay a fraction of the caps).
TEST_F (Bundles, BundlesOverTheCapsAreRefusedWholeAndBundlesAtThemInstallInsideTheBudget)
{
    struct Case
    {
        const char* name;
        std::function<juce::String (int)> entry;
        int entries;
        bool refused;
    };
    const std::vector<Case> cases {
        { "4000 kits", [] (int i) { return "kits/Kit " + juce::String (i) + "/kit.tbkit"; }, 4000, true },
        { "4000 kits whose names clean alike", [] (int i) { return "kits/" + cleansTo ("Kit", i) + "/kit.tbkit"; }, 4000, true },
        { "9999 presets of one name", [] (int i) { return "presets/" + cleansTo ("Tight", i) + ".tbpreset"; }, 9999, true },
        { "one kit over the cap", [] (int i) { return "kits/Kit " + juce::String (i) + "/kit.tbkit"; }, maxBundleKits + 1, true },
        { "one preset over the cap", [] (int i) { return "presets/P" + juce::String (i) + ".tbpreset"; }, maxBundlePresets + 1, true },
        { "kits whose names clean alike", [] (int i) { return "kits/" + cleansTo ("Kit", i) + "/kit.tbkit"; }, maxBundleKits / 2, false },
        { "presets of one name", [] (int i) { return "presets/" + cleansTo ("Tight", i) + ".tbpreset"; }, maxBundlePresets / 4, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        there.kits.deleteRecursively();
        there.presets.deleteRecursively();
        there.kits.createDirectory();
        there.presets.createDirectory();
        there.preset ("Tight", {});
        const auto kept = there.presets.getChildFile ("Tight.tbpreset").loadFileAsString();

        std::vector<std::pair<juce::String, juce::String>> entries;
        for (int i = 0; i < c.entries; ++i)
        {
            const auto name = c.entry (i);
            entries.emplace_back (name, name.startsWith ("kits/") ? kitText : presetText);
        }
        const auto zip = zipOf (entries, "hostile.tembrix");

        juce::StringArray installed;
        juce::String problem;
        const auto cost = qtest::costOf ([&] { installed = installBundle (zip, there.presets, there.kits, &problem); });
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;

        // The preset that was there before stays as it was, whatever came.
        EXPECT_EQ (there.presets.getChildFile ("Tight.tbpreset").loadFileAsString(), kept);
        if (c.refused)
        {
            EXPECT_TRUE (installed.isEmpty());
            EXPECT_TRUE (problem.isNotEmpty() && problem == problem.toLowerCase() && problem.endsWithChar ('.')) << problem;
            EXPECT_EQ (filesBelow (there.kits), juce::StringArray());
            EXPECT_EQ (filesBelow (there.presets), juce::StringArray ({ "Tight.tbpreset" }));
            continue;
        }
        EXPECT_EQ (problem, "");
        if (c.entry (0).startsWith ("kits/"))
        {
            EXPECT_EQ (filesBelow (there.kits).size(), c.entries);
            for (const auto& name : { juce::String ("Kit"), juce::String ("Kit 2"), "Kit " + juce::String (c.entries) })
                EXPECT_TRUE (there.kits.getChildFile (name).getChildFile (kitFileName).existsAsFile()) << name;
        }
        else
        {
            ASSERT_EQ (installed.size(), c.entries);
            EXPECT_EQ (installed[0], "Tight 2");
            EXPECT_EQ (installed[c.entries - 1], "Tight " + juce::String (c.entries + 1));
        }
    }
}

// A small bundle that would unpack to many times its size: entries that share one deflate stream,
// or declared sizes far beyond what the bundle could hold. Refused whole with its own sentence
// before anything is written.
TEST_F (Bundles, ABundleWhoseEntriesOverlapOrOutgrowItsSizeInstallsNothing)
{
    using namespace files::test;
    const auto kit = textBytes (kitText), preset = textBytes (presetText);
    juce::StringArray sharing;
    for (int i = 1; i < 7; ++i)
        sharing.add ("kits/Dusty/samples/" + juce::String (i) + ".wav");
    const auto overlapping = withSharedEntries (zipBytes ({ { "presets/Tight.tbpreset", preset }, { "kits/Dusty/kit.tbkit", kit },
                                                            { "kits/Dusty/samples/0.wav", zeros (8 << 20) } }), 2, sharing);
    // Honest sizes, but a deflated stream of zeros unpacks to a thousand times its size.
    const auto zeroes = zipBytes ({ { "presets/Tight.tbpreset", preset }, { "kits/Dusty/kit.tbkit", kit },
                                    { "kits/Dusty/samples/0.wav", zeros (64 << 20) } });
    const auto declared = withDeclaredSize (zipBytes ({ { "presets/Tight.tbpreset", preset }, { "kits/Dusty/kit.tbkit", kit },
                                                        { "kits/Dusty/samples/0.wav", zeros (5000) } }), "kits/Dusty/samples/", 0x7fffffffu);
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* problem;
    } cases[] = {
        { "entries sharing one stream", overlapping, "the bundle is damaged: its files overlap." },
        { "a stream of zeros", zeroes, "the bundle unpacks to more than any bundle of ours." },
        { "a declared size beyond the bundle", declared, "the bundle unpacks to more than any bundle of ours." },
    };
    for (const auto& c : cases)
    {
        const auto file = saved (bundle ("hostile.tembrix"), c.bytes);
        EXPECT_LT (file.getSize(), 1 << 20) << c.what;
        juce::String problem;
        EXPECT_TRUE (installBundle (file, there.presets, there.kits, &problem).isEmpty()) << c.what;
        EXPECT_EQ (problem, c.problem) << c.what;
        EXPECT_EQ (filesBelow (there.kits), juce::StringArray()) << c.what;
        EXPECT_EQ (filesBelow (there.presets), juce::StringArray()) << c.what;
    }

    // The same bundle without the shared entries installs: the rule refuses only the bomb.
    const auto fine = saved (bundle ("fine.tembrix"), zipBytes ({ { "presets/Tight.tbpreset", preset }, { "kits/Dusty/kit.tbkit", kit },
                                                                  { "kits/Dusty/samples/0.wav", zeros (5000) } }));
    juce::String problem;
    EXPECT_EQ (installBundle (fine, there.presets, there.kits, &problem), juce::StringArray ({ "Tight" }));
    EXPECT_EQ (problem, "");
    EXPECT_EQ (there.kits.getChildFile ("Dusty/samples/0.wav").getSize(), 5000);
}

// A bundle whose kit file, sound or preset unpacks to other bytes than its checksum says is
// damaged: it installs nothing at all, not even its sound files; the same bundle with true
// checksums installs.
TEST_F (Bundles, ABundleWithAWrongChecksumInstallsNothing)
{
    using namespace files::test;
    const auto good = zipBytes ({ { "kits/Dusty/kit.tbkit", textBytes (kitText) }, { "kits/Dusty/samples/Kick.wav", zeros (5000) },
                                  { "presets/Tight.tbpreset", textBytes (presetText) } });
    for (const char* wrong : { "kits/Dusty/kit.tbkit", "kits/Dusty/samples/Kick.wav", "presets/Tight.tbpreset" })
    {
        SCOPED_TRACE (wrong);
        juce::String problem;
        EXPECT_TRUE (installBundle (saved (bundle ("crc.tembrix"), withWrongChecksum (good, wrong)), there.presets, there.kits, &problem).isEmpty());
        EXPECT_EQ (problem, "the bundle is damaged: a file in it fails its checksum.");
        EXPECT_EQ (filesBelow (there.kits), juce::StringArray());
        EXPECT_EQ (filesBelow (there.presets), juce::StringArray());
    }
    juce::String problem;
    EXPECT_EQ (installBundle (saved (bundle ("crc.tembrix"), good), there.presets, there.kits, &problem), juce::StringArray ({ "Tight" }));
    EXPECT_EQ (problem, "");
}

// A bundle whose directory states a wrong uncompressed size for one entry (none, 100 bytes too
// few or too many; its checksum right; deflated or stored) is damaged, whichever entry it is:
// JUCE's reader takes the size only as a length to report and reads the data to its real end, so
// an entry stated as empty reads whole. Refused with its sentence, writing nothing; the same
// bundle with true sizes installs.
TEST_F (Bundles, AnEntryThatStatesAWrongSizeMakesTheBundleDamaged)
{
    using namespace files::test;
    juce::String kit = "<KIT name=\"Dusty\">";
    for (int i = 0; i < 24; ++i)
        kit << "<ZONE path=\"kit:samples/Kick.wav\" lo=\"" << (36 + i) << "\"/>";
    kit << "</KIT>";
    const juce::String preset = "<PARAMS full=\"1\" kit=\"Dusty\">" + juce::String::repeatedString ("<PARAM id=\"volume\" value=\"0\"/>", 12)
                                + "</PARAMS>";
    const auto bytesOf = [&] (int level)
    {
        return zipBytes ({ { "presets/Tight.tbpreset", textBytes (preset) }, { "kits/Dusty/kit.tbkit", textBytes (kit) },
                           { "kits/Dusty/samples/Kick.wav", zeros (5000) } }, level);
    };
    const auto sizeOf = [] (const juce::MemoryBlock& zip, const char* name)
    {
        juce::MemoryInputStream in (zip, false);
        juce::ZipFile z (in);
        return (uint32_t) z.getEntry (name)->uncompressedSize;
    };
    for (const int level : { 9, 0 })
        for (const char* entry : { "kits/Dusty/kit.tbkit", "kits/Dusty/samples/Kick.wav", "presets/Tight.tbpreset" })
            for (const int off : { 0, -100, 100 })
            {
                const auto honest = bytesOf (level);
                const auto real = sizeOf (honest, entry);
                ASSERT_GT (real, 100u);
                const auto stated = off == 0 ? 0u : (uint32_t) ((int) real + off);
                const auto what = juce::String (entry) + " stating " + juce::String (stated) + " of " + juce::String (real)
                                  + (level == 0 ? ", stored" : ", deflated");
                SCOPED_TRACE (what);
                juce::String problem;
                const auto installed = installBundle (saved (bundle ("sized.tembrix"), withDeclaredSize (honest, entry, stated)),
                                                      there.presets, there.kits, &problem);
                std::cout << "[ figure ] a bundle whose " << what << ": installed " << installed.size() << ", \"" << problem
                          << "\", files left " << (filesBelow (there.kits).size() + filesBelow (there.presets).size()) << "\n";
                EXPECT_TRUE (installed.isEmpty());
                EXPECT_EQ (problem, "the bundle is damaged: a file in it is not the size it says.");
                EXPECT_EQ (filesBelow (there.kits), juce::StringArray());
                EXPECT_EQ (filesBelow (there.presets), juce::StringArray());
                there.kits.deleteRecursively();
                there.presets.deleteRecursively();
                there.kits.createDirectory();
                there.presets.createDirectory();
            }
    for (const int level : { 9, 0 })
    {
        juce::String problem;
        EXPECT_EQ (installBundle (saved (bundle ("sized.tembrix"), bytesOf (level)), there.presets, there.kits, &problem),
                   juce::StringArray ({ "Tight" }));
        EXPECT_EQ (problem, "");
        EXPECT_EQ (readKitSources (there.kits.getChildFile ("Dusty")).size(), 24u);
        there.kits.deleteRecursively();
        there.presets.deleteRecursively();
        there.kits.createDirectory();
        there.presets.createDirectory();
    }
}

// A bundle naming one file twice (a kit, then one under its name whose sound is a device) is
// refused whole: the installer would take the last, and a reader of the bundle the first.
TEST_F (Bundles, ABundleNamingOneFileTwiceInstallsNothing)
{
    const juce::String preset = "<PARAMS full=\"1\" kit=\"B\"><PARAM id=\"volume\" value=\"0\"/></PARAMS>";
    const juce::String device = "<KIT name=\"B\"><ZONE path=\"/dev/zero\"/></KIT>";
    for (const juce::String again : { "kits/B/kit.tbkit", "kits\\B\\kit.tbkit", "kits/b/KIT.tbkit" })
    {
        const auto zip = zipOf ({ { "presets/Tight.tbpreset", preset }, { "kits/B/kit.tbkit", kitText }, { again, device } });
        juce::String problem;
        EXPECT_TRUE (installBundle (zip, there.presets, there.kits, &problem).isEmpty()) << again;
        EXPECT_EQ (problem, "the bundle is damaged: it holds a file twice.") << again;
        EXPECT_EQ (filesBelow (there.kits), juce::StringArray()) << again;
        EXPECT_EQ (filesBelow (there.presets), juce::StringArray()) << again;
    }
}

TEST_F (Bundles, UnreadablePresetsAreSkippedAndTheOthersInstall)
{
    const auto zip = zipOf ({ { "presets/Broken.tbpreset", "plain words, no element at all" }, { "presets/ .tbpreset", presetText },
                              { "presets/Good.tbpreset", presetText } });
    EXPECT_EQ (installBundle (zip, there.presets, there.kits), juce::StringArray ({ "Good" }));
}
} // namespace
// Something renamed over a bundle between the look at it and its open: a pipe would hold the
// message thread until a writer came, /dev/zero never ends, a file past the cap is no bundle. The
// bundle is checked and unpacked from the one stream it was judged on, so each is not there.
TEST_F (Bundles, ABundleSwappedAfterItIsLookedAtIsNotThereAndNeverWaitedOn)
{
    const auto pipe = home / "pipe";
    ASSERT_TRUE (qtest::makePipe (pipe));
    const auto cases = qtest::swappedInKinds (pipe);
    const qtest::PipeWatch watch ({ pipe, bundle() });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (exportBundle ({ "Drums/Tight" }, bundle(), here.presets, here.kits));
        const auto swapIn = home / "swap-in";
        ASSERT_TRUE (c.make (swapIn));
        const qtest::SwapAtOpen swap (bundle(), swapIn);
        juce::StringArray installed;
        juce::String problem;
        const auto cost = qtest::costOf ([&] { installed = installBundle (bundle(), there.presets, there.kits, &problem); });
        EXPECT_TRUE (swap.swapped());
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_TRUE (installed.isEmpty());
        EXPECT_EQ (problem, "the bundle is not there.");
        EXPECT_TRUE (filesBelow (there.kits).isEmpty()) << filesBelow (there.kits).joinIntoString (", ");
        bundle().deleteFile();
    }
    EXPECT_FALSE (watch.released()) << "a pipe was opened and waited on";
}
} // namespace qv::sampler::kits
