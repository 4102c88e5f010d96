// A kit save is whole or not at all. The disk fills at every write a save makes in turn (the
// family writer's test fault, and a real file size limit or a small disk in a child process):
// each failed save answers false, says why in the status line, and leaves the kits and presets
// folders byte for byte as they were; a sound is only ever called missing when its file is.

#include "framework/files/SafeWrite.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/tests/KitsTestSupport.h"
#include "sampler/processor/TembrixProcessor.h"
#include "sampler/processor/UserFolders.h"
#include "testing/FullDisk.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace qv::sampler
{
namespace
{
using kitstest::zoneOn;

/** Every file and folder below root, with the bytes of each file. */
std::map<juce::String, juce::String> contentsOf (const juce::File& root)
{
    std::map<juce::String, juce::String> found;
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto f = entry.getFile();
        juce::MemoryBlock bytes;
        if (! entry.isDirectory())
            f.loadFileAsData (bytes);
        found[f.getRelativePathFrom (root)] = entry.isDirectory() ? juce::String ("folder") : juce::String::toHexString (bytes.getData(), (int) bytes.getSize(), 0);
    }
    return found;
}

std::string listed (const std::map<juce::String, juce::String>& contents)
{
    std::string text;
    for (const auto& [path, bytes] : contents)
        text += path.toStdString() + (bytes == "folder" ? "/" : "") + "\n";
    return text;
}

/** How a save is asked for, and what it says when it worked. */
struct Save
{
    const char* what;
    const char* name;
    bool withPreset;
    bool overAnOldKit;
};

void PrintTo (const Save& s, std::ostream* os) { *os << s.what; }

const Save saves[] = {
    { "a kit saved over its old self", "Same", false, true },
    { "a kit and its preset saved over their old selves", "Same p", true, true },
    { "a new kit", "New", false, false },
    { "a new kit with its preset", "Drums/New p", true, false },
};

struct FullDisk : ::testing::TestWithParam<Save>
{
    void SetUp() override
    {
        kitsTestRoot = (home / "Tembrix Kits").getFullPathName();
        presetsTestRoot = (home / "Tembrix Presets").getFullPathName();
        // Larger than one of the writer's 64 KiB writes, so that a copy is cut part way too.
        ASSERT_TRUE (kitstest::writeWav (home / "sounds/Kick.wav", 1.5));
        ASSERT_TRUE (kitstest::writeWav (home / "sounds/Snare.wav", 1.5));
    }
    void TearDown() override
    {
        files::clearWriteFault();
        kitsTestRoot = presetsTestRoot = {};
    }

    /** A fresh processor holding the old kit (saved whole, when the row saves over one) and then
        a second sound from elsewhere, which the save must copy in. */
    std::unique_ptr<TembrixProcessor> withTheKit (const Save& save)
    {
        for (const auto& root : { kits::userKitsFolder(), kits::userPresetsFolder() })
            root.deleteRecursively();
        auto p = std::make_unique<TembrixProcessor>();
        p->editing().setZones ({ zoneOn (36, 36, 0, (home / "sounds/Kick.wav").getFullPathName()) });
        if (save.overAnOldKit)
        {
            const bool saved = save.withPreset ? p->kitFiles().saveKitWithPreset (save.name)
                                               : p->kitFiles().saveKit (kits::userKitsFolder(), save.name, false);
            EXPECT_TRUE (saved) << p->statusText();
        }
        auto zones = p->editing().zones();
        zones.push_back (zoneOn (38, 38, 0, (home / "sounds/Snare.wav").getFullPathName()));
        p->editing().setZones (std::move (zones));
        // Every sound read in before anything is measured, so that no loader is busy meanwhile.
        EXPECT_TRUE (qtest::pumpUntil ([&p]
        {
            for (const auto& z : p->editing().zones())
                if (z.sample == nullptr && ! z.missing)
                    return false;
            return true;
        }, 20000));
        p->setStatus ("loaded the kit Two");
        return p;
    }

    static bool saveIt (TembrixProcessor& p, const Save& save)
    {
        return save.withPreset ? p.kitFiles().saveKitWithPreset (save.name) : p.kitFiles().saveKit (kits::userKitsFolder(), save.name, false);
    }

    std::map<juce::String, juce::String> everything() const
    {
        auto all = contentsOf (home / "Tembrix Kits");
        for (const auto& [path, bytes] : contentsOf (home / "Tembrix Presets"))
            all["presets/" + path] = bytes;
        return all;
    }

    kitstest::Folder home { "full disk" };
};

// The disk fills at the first write of the save, then at the second, and so on until the save
// gets through: every save before that fails whole.
TEST_P (FullDisk, EverySaveTheDiskStopsLeavesEverythingAsItWas)
{
    const auto& save = GetParam();
    for (const bool cutShort : { false, true })
    {
        bool gotThrough = false;
        for (int n = 1; n < 64 && ! gotThrough; ++n)
        {
            SCOPED_TRACE ("the disk full from write " + std::to_string (n) + (cutShort ? ", that one cut short" : ""));
            auto p = withTheKit (save);
            const auto before = everything();
            const auto kitBefore = p->kitState().kitAsText();
            const auto nameBefore = p->kit().name();
            files::setWriteFault ({ n, ENOSPC, cutShort });
            const bool saved = saveIt (*p, save);
            files::clearWriteFault();
            if (saved)
            {
                gotThrough = true;
                EXPECT_GT (n, 2) << "a save writes a copy and its kit file at least";
                EXPECT_EQ (p->statusText(), save.withPreset ? "saved: " + juce::String (save.name).fromLastOccurrenceOf ("/", false, false)
                                                             : "saved the kit " + juce::String (save.name));
                p->editing().setZones ({});
                ASSERT_TRUE (p->kitFiles().loadUserKit (save.name));
                EXPECT_EQ (p->statusText(), "loaded the kit " + juce::String (save.name).fromLastOccurrenceOf ("/", false, false))
                    << "both sounds are in the kit";
                EXPECT_EQ (p->editing().zones().size(), 2u);
                continue;
            }
            EXPECT_EQ (p->statusText(), "couldn't save the kit: the disk is full");
            const auto after = everything();
            EXPECT_TRUE (after == before) << "before:\n" << listed (before) << "after:\n" << listed (after);
            EXPECT_EQ (p->kitState().kitAsText(), kitBefore) << "the live kit still plays from where it did";
            EXPECT_EQ (p->kit().name(), nameBefore);
        }
        EXPECT_TRUE (gotThrough);
    }
}

// A folder that cannot be written fails the same way, with its own reason.
TEST_P (FullDisk, AFolderThatCannotBeWrittenIsSaidSo)
{
    const auto& save = GetParam();
    auto p = withTheKit (save);
    const auto before = everything();
    files::setWriteFault ({ 1, EACCES });
    EXPECT_FALSE (saveIt (*p, save));
    files::clearWriteFault();
    EXPECT_EQ (p->statusText(), "couldn't save the kit: its folder can't be written");
    EXPECT_TRUE (everything() == before);
}

INSTANTIATE_TEST_SUITE_P (Saves, FullDisk, ::testing::ValuesIn (saves),
                          [] (const auto& row) { return juce::String (row.param.what).replaceCharacter (' ', '_').toStdString(); });

struct KitSaveReasons : FullDisk
{
};

// Only a sound whose file is not there is missing: one that cannot be written is a failed save.
TEST_F (KitSaveReasons, OnlyASoundThatIsNotThereIsMissing)
{
    auto p = withTheKit ({ "", "Partly", false, false });
    auto zones = p->editing().zones();
    zones.push_back (zoneOn (40, 40, 0, (home / "sounds/Gone.wav").getFullPathName()));
    p->editing().setZones (std::move (zones));
    files::setWriteFault ({ 2, ENOSPC });
    EXPECT_FALSE (p->kitFiles().saveKit (kits::userKitsFolder(), "Partly", false));
    files::clearWriteFault();
    EXPECT_EQ (p->statusText(), "couldn't save the kit: the disk is full");
    EXPECT_FALSE ((home / "Tembrix Kits/Partly").exists()) << "a new kit leaves no folder";

    ASSERT_TRUE (p->kitFiles().saveKit (kits::userKitsFolder(), "Partly", false));
    EXPECT_EQ (p->statusText(), "saved the kit Partly. 1 missing sounds couldn't be copied");
}

// The same through the disk itself: a process whose files may not grow past 100 KiB (the
// limit a full disk puts on the next file) saves the kit of the figures.
TEST_F (KitSaveReasons, AFileSizeLimitFailsTheSaveWhole)
{
    auto p = withTheKit ({ "", "Same", false, true });
    const auto kitFile = home / "Tembrix Kits/Same/kit.tbkit";
    const auto before = everything();
    const auto answer = qtest::withFileSizeLimit (100 * 1024, [&]
    {
        const bool saved = p->kitFiles().saveKit (kits::userKitsFolder(), "Same", false);
        return std::string (saved ? "true" : "false") + "|" + p->statusText().toStdString();
    });
    ASSERT_TRUE (answer.has_value());
    EXPECT_EQ (*answer, "false|couldn't save the kit: the disk is full");
    EXPECT_TRUE (everything() == before) << listed (everything());
}

// A real small disk (a tmpfs of the child's own, where the machine allows it) with 100 KiB,
// 32 KiB, 4 KiB or nothing left: the kit over its old self, with its preset, and a new kit.
TEST_F (KitSaveReasons, OnARealSmallDiskEverySaveIsWholeOrNothing)
{
    for (const int spareKiB : { 100, 32, 4, 0 })
        for (const auto& save : saves)
        {
            SCOPED_TRACE (std::string (save.what) + " with " + std::to_string (spareKiB) + " KiB free");
            const auto disk = home / ("disk " + juce::String (spareKiB) + " " + save.name).replace ("/", " ");
            ASSERT_TRUE (disk.createDirectory());
            auto p = withTheKit ({ save.what, save.name, save.withPreset, false });
            const auto answer = qtest::onSmallDisk (disk, 4 << 20, [&]
            {
                kitsTestRoot = disk.getChildFile ("kits").getFullPathName();
                presetsTestRoot = disk.getChildFile ("presets").getFullPathName();
                // The old kit as the user had it: one sound.
                auto zones = p->editing().zones();
                if (save.overAnOldKit)
                {
                    p->editing().setZones ({ zones[0] });
                    if (! saveIt (*p, save))
                        return std::string ("the old kit could not be saved");
                    auto now = p->editing().zones();
                    now.push_back (zones[1]);
                    p->editing().setZones (std::move (now));
                }
                p->setStatus ("loaded the kit Two");
                const auto before = contentsOf (disk.getChildFile ("kits"));
                const auto presetsBefore = contentsOf (disk.getChildFile ("presets"));
                if (! qtest::fillDisk (disk, (size_t) spareKiB * 1024))
                    return std::string ("the disk could not be filled");
                const bool saved = saveIt (*p, save);
                disk.getChildFile ("filler").deleteFile();
                const bool same = contentsOf (disk.getChildFile ("kits")) == before && contentsOf (disk.getChildFile ("presets")) == presetsBefore;
                return std::string (saved ? "true" : "false") + "|" + p->statusText().toStdString() + "|"
                       + (saved ? "saved" : same ? "as it was" : "changed:\n" + listed (contentsOf (disk)));
            });
            ASSERT_TRUE (answer.has_value());
            if (*answer == qtest::notAllowedHere)
                GTEST_SKIP() << "this machine does not let a test mount a disk of its own";
            std::cout << "[ figure ] " << save.what << ", " << spareKiB << " KiB free: " << *answer << "\n";
            // Two sounds of 144 KB each never fit in 100 KiB: every save here fails whole.
            EXPECT_EQ (*answer, "false|couldn't save the kit: the disk is full|as it was");
        }
}
} // namespace
} // namespace qv::sampler
