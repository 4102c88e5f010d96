// Instruments as musicians bring them, dropped onto the sampler's window: an SFZ kit laid out in
// program, module and mapping folders, a pad whose loops live in its FLAC files, and a compressed
// SoundFont as the common tool writes it. Each becomes what its maker meant, or says why not.

#include "sampler/tests/EditorTestSupport.h"
#include "framework/files/SafeWrite.h"
#include "sampler/import/tests/ImportFiles.h"
#include "sampler/import/tests/SoundFontBuilder.h"
#include "sampler/import/tests/ZipWriter.h"
#include "sampler/processor/UserFolders.h"

#include <cmath>
#include <map>

namespace qv::sampler
{
namespace
{
using importfiles::Folder;

/** The import the drop started has ended and every sound it made holds its sample. */
bool importedAndLoaded (TembrixProcessor& p)
{
    return qtest::pumpUntil ([&p] {
        if (p.imports().isImporting() || ! (p.statusText().startsWith ("imported") || p.statusText().startsWith ("couldn't")))
            return false;
        const auto& zones = p.editing().zones();
        return std::all_of (zones.begin(), zones.end(), [] (const Zone& z) { return z.sample != nullptr || z.missing; });
    }, 60000);
}
} // namespace

TEST (TembrixInstrumentDrops, AKitLaidOutInModuleAndMappingFoldersComesInWhole)
{
    Folder folder;
    const importfiles::PublishedKit kit (folder);
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    rig.panel().filesDropped ({ kit.main.getFullPathName() }, 4, 4);
    ASSERT_TRUE (importedAndLoaded (p)) << p.statusText();
    EXPECT_TRUE (p.statusText().startsWith ("imported")) << p.statusText();
    EXPECT_EQ (p.kit().name(), "Little Kit");
    const auto& zones = p.editing().zones();
    ASSERT_EQ ((int) zones.size(), importfiles::PublishedKit::regions) << p.statusText();
    // Each piece's key, its two velocity layers, and three takes in turn in each layer.
    std::map<int, std::vector<const Zone*>> sets;
    for (const auto& z : zones)
    {
        EXPECT_FALSE (z.missing) << z.path;
        EXPECT_NE (z.roundRobin, 0) << z.path;
        sets[z.roundRobin].push_back (&z);
    }
    ASSERT_EQ (sets.size(), 6u);
    std::map<int, int> layersOnKey;
    for (const auto& [set, members] : sets)
    {
        ASSERT_EQ (members.size(), 3u);
        for (const auto* z : members)
        {
            EXPECT_EQ (z->keyLow, members[0]->keyLow);
            EXPECT_EQ (z->keyHigh, members[0]->keyLow);
            EXPECT_EQ (z->velocityLow, members[0]->velocityLow);
            EXPECT_EQ (z->velocityHigh, members[0]->velocityHigh);
        }
        ++layersOnKey[members[0]->keyLow];
    }
    EXPECT_EQ (layersOnKey, (std::map<int, int> { { 36, 2 }, { 38, 2 }, { 40, 2 } }));
}

TEST (TembrixInstrumentDrops, APadWhoseLoopsLiveInItsFlacFilesSustainsAHeldNote)
{
    Folder folder;
    const auto sfz = importfiles::loopedFlacSfz (folder);
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    rig.panel().filesDropped ({ sfz.getFullPathName() }, 4, 4);
    ASSERT_TRUE (importedAndLoaded (p)) << p.statusText();
    ASSERT_EQ (p.editing().zones().size(), 1u) << p.statusText();
    const auto& z = p.editing().zones()[0];
    EXPECT_EQ (z.root, 57);
    EXPECT_TRUE (z.loop);
    EXPECT_FLOAT_EQ (z.loopStart, 0.25f);
    EXPECT_FLOAT_EQ (z.loopEnd, 0.75f);
    ASSERT_NE (z.sample, nullptr);
    EXPECT_EQ (z.sample->rootFromFile, 57);
    EXPECT_EQ (z.sample->loopStartFromFile, 6000.0);
    EXPECT_EQ (z.sample->loopEndFromFile, 18000.0);

    // Key 64 plays the half-second tone 1.5 times as fast: without its loop it ends by 0.34 s.
    const auto out = gtest::play (p, 1.6, { gtest::on (0.0, 64) });
    const auto range = juce::FloatVectorOperations::findMinAndMax (out.left.data() + (int) (0.9 * gtest::rate), (int) (0.5 * gtest::rate));
    EXPECT_GT (juce::jmax (-range.getStart(), range.getEnd()), 0.05f);
    EXPECT_NEAR (gtest::spectrumPeakHz (out.left, (int) (0.9 * gtest::rate), 14), 220.0 * std::pow (2.0, 7.0 / 12.0), 2.0);
}

TEST (TembrixInstrumentDrops, ACompressedSoundFontAsTheCommonToolWritesItIsRefusedForWhatItIs)
{
    Folder folder;
    sfbuild::Builder b;
    b.samples.push_back ({ "Tone", sfbuild::sineFrames (440.0, 4800), 48000, 69 });
    b.instruments.push_back ({ "Tone", { { sfbuild::range (43, 40, 100), { 53, 0 } } } });
    b.presets.push_back ({ "Tone", 0, 0, { { { 41, 0 } } } });
    const auto data = sfbuild::compressedWithoutPad (b).build();
    const auto file = folder.file ("Tone.sf3");
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    rig.panel().filesDropped ({ file.getFullPathName() }, 4, 4);
    ASSERT_TRUE (importedAndLoaded (p)) << p.statusText();
    const juce::String refusal = "couldn't read Tone.sf3: SF3 (compressed) SoundFonts aren't read yet: use the SF2";
    EXPECT_EQ (p.statusText(), refusal);
    EXPECT_TRUE (qtest::pumpUntil ([&] { return rig.panel().statusLine().text() == refusal; }, 30000)) << rig.panel().statusLine().text();
    EXPECT_TRUE (p.editing().zones().empty());
}

// An instrument whose samples must be written out (a multisample's) dropped while the disk is
// full or the folder cannot be written: the import says so, installs nothing and leaves nothing
// behind, rather than blaming the file (a SoundFont's written samples: SoundFontTest).
TEST (TembrixInstrumentDrops, AnImportThatCannotWriteItsSamplesSaysWhy)
{
    Folder folder;
    juce::MemoryBlock tone;
    importfiles::tone (folder, "t.wav", 220.0, 60, 0.5).loadFileAsData (tone);
    const auto zip = zipwriter::build ({ { "multisample.xml", zipwriter::textBlock ("<multisample name=\"Two\"><sample file=\"a.wav\"/>"
                                                                                     "<sample file=\"b.wav\"/></multisample>") },
                                         { "a.wav", tone }, { "b.wav", tone } });
    const auto multisample = folder.file ("two.multisample");
    ASSERT_TRUE (multisample.replaceWithData (zip.getData(), zip.getSize()));

    struct Case
    {
        juce::File file;
        files::WriteFault fault;
        juce::String said;
    };
    const Case cases[] = {
        { multisample, { 1, ENOSPC }, "couldn't import two.multisample: the disk is full" },
        { multisample, { 2, ENOSPC }, "couldn't import two.multisample: the disk is full" },
        { multisample, { 1, EACCES }, "couldn't import two.multisample: its folder can't be written" },
    };
    kitsTestRoot = folder.file ("kits").getFullPathName();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.said.toStdString() + " from write " + std::to_string (c.fault.nthWrite));
        folder.file ("kits").deleteRecursively();
        TembrixProcessor p;
        p.editing().setZones ({});
        files::setWriteFault (c.fault);
        ASSERT_TRUE (p.drops().addDroppedFiles ({ c.file.getFullPathName() }, -1));
        const bool done = importedAndLoaded (p);
        files::clearWriteFault();
        ASSERT_TRUE (done) << p.statusText();
        EXPECT_EQ (p.statusText(), c.said);
        EXPECT_TRUE (p.editing().zones().empty());
        juce::StringArray left;
        for (const auto& entry : juce::RangedDirectoryIterator (folder.file ("kits"), true, "*", juce::File::findFiles))
            left.add (entry.getFile().getFullPathName());
        EXPECT_TRUE (left.isEmpty()) << left.joinIntoString ("\n");
    }
    kitsTestRoot = {};
}
} // namespace qv::sampler
