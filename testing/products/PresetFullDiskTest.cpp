// Every product's preset saved on a disk that fills while it is written: over the same preset, the
// old file stays byte for byte, the save answers false and says why, and nothing is left beside
// it; under a new name, no file and no folder is left. The disk fills two ways: the file layer's
// fault (a short write, then no room) and a real kernel's answer in a child process whose files
// cannot grow past half the preset. Saved over itself, a preset keeps its permission bits.
// Razzek and Lumetra keep no preset files.

#include "bass/processor/GruntelProcessor.h"
#include "compressor/processor/SquovalProcessor.h"
#include "ducker/processor/NebbitProcessor.h"
#include "framework/files/SafeWrite.h"
#include "framework/presets/Presets.h"
#include "kick/processor/ThumporaProcessor.h"
#include "sampler/processor/TembrixProcessor.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "testing/FullDisk.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::qtest::products
{
namespace
{
/** One product's processor with its preset service and its own save call. */
struct Rig
{
    std::unique_ptr<juce::AudioProcessor> processor;
    presets::Service* service = nullptr;
    std::function<bool (const juce::String&)> save;
};

template <typename Processor, typename ServiceOf, typename Save>
Rig rigOf (ServiceOf serviceOf, Save save)
{
    auto p = std::make_unique<Processor>();
    auto* raw = p.get();
    return { std::move (p), &serviceOf (*raw), [raw, save] (const juce::String& name) { return save (*raw, name); } };
}

struct Product
{
    const char* name;
    std::function<Rig()> make;
};

void PrintTo (const Product& p, std::ostream* os) { *os << p.name; }

const Product products[] = {
    { "Squoval", [] { return rigOf<compressor::SquovalProcessor> ([] (auto& p) -> auto& { return p.presetService(); },
                                                                 [] (auto& p, auto& n) { return p.savePresetFile (n); }); } },
    { "Nebbit", [] { return rigOf<ducker::NebbitProcessor> ([] (auto& p) -> auto& { return p.presetService(); },
                                                           [] (auto& p, auto& n) { return p.savePresetFile (n); }); } },
    { "Thumpora", [] { return rigOf<kick::ThumporaProcessor> ([] (auto& p) -> auto& { return p.presetService(); },
                                                             [] (auto& p, auto& n) { return p.savePreset (n); }); } },
    { "Gruntel", [] { return rigOf<bass::GruntelProcessor> ([] (auto& p) -> auto& { return p.presetService(); },
                                                           [] (auto& p, auto& n) { return p.savePreset (n); }); } },
    { "Ovlander", [] { return rigOf<styleplayer::OvlanderProcessor> ([] (auto& p) -> auto& { return p.presetService(); },
                                                                    [] (auto& p, auto& n) { return p.savePreset (n); }); } },
    { "Tembrix", [] { return rigOf<sampler::TembrixProcessor> ([] (auto& p) -> auto& { return p.presets(); },
                                                              [] (auto& p, auto& n) { return p.savePreset (n); }); } },
};

/** Moves a few parameters, so that what is saved next differs from the file. */
void editSome (juce::AudioProcessor& p)
{
    int moved = 0;
    for (auto* param : p.getParameters())
        if (param != p.getBypassParameter() && moved < 4)
            param->setValueNotifyingHost (0.31f + 0.13f * (float) moved++);
}

class PresetFullDisk : public ::testing::TestWithParam<Product>
{
protected:
    Rig rig = GetParam().make();
    presets::Store store = presets::Store::forProduct (GetParam().name);
    juce::File file;
    juce::MemoryBlock before;
    juce::StringArray folderBefore;

    void SetUp() override
    {
        ASSERT_TRUE (rig.save ("Same"));
        file = presets::presetFile (store, "Same");
        before = bytesOf (file);
        ASSERT_GT (before.getSize(), 0u);
        folderBefore = namesIn (store.root);
        editSome (*rig.processor);
    }

    /** The product's save of name while the file layer's fault stands. */
    bool saveWithFault (const files::WriteFault& fault, const juce::String& name)
    {
        files::setWriteFault (fault);
        const bool saved = rig.save (name);
        files::clearWriteFault();
        return saved;
    }

    void expectKept (const char* how)
    {
        SCOPED_TRACE (how);
        EXPECT_EQ (bytesOf (file), before) << "the old preset is gone";
        EXPECT_EQ (namesIn (store.root), folderBefore);
    }
};
} // namespace

TEST_P (PresetFullDisk, SavedOverItselfTheOldFileStaysAndTheSaveSaysWhy)
{
    EXPECT_FALSE (saveWithFault ({ 1, ENOSPC, true, 0 }, "Same"));
    EXPECT_EQ (rig.service->saveFailure(), "the disk is full");
    expectKept ("a short write, then no room");

    EXPECT_FALSE (saveWithFault ({ 1, EROFS, false, 0 }, "Same"));
    EXPECT_EQ (rig.service->saveFailure(), "its folder can't be written");
    expectKept ("a read-only disk");

    // The kernel's own answers: what fits of the first write, then EFBIG.
    const auto said = withFileSizeLimit ((rlim_t) before.getSize() / 2, [this]
    {
        const bool saved = rig.save ("Same");
        return std::string (saved ? "true" : "false") + "|" + rig.service->saveFailure().toStdString();
    });
    ASSERT_TRUE (said.has_value());
    EXPECT_EQ (*said, "false|the disk is full");
    expectKept ("past the largest file allowed");

    EXPECT_TRUE (rig.save ("Same")) << "with room again, the save goes through";
    EXPECT_NE (bytesOf (file), before);
    EXPECT_TRUE (rig.service->saveFailure().isEmpty());
}

TEST_P (PresetFullDisk, ANewNameLeavesNoFileAndNoFolder)
{
    EXPECT_FALSE (saveWithFault ({ 1, ENOSPC, true, 0 }, "Fresh/Warm/New"));
    EXPECT_EQ (rig.service->saveFailure(), "the disk is full");
    EXPECT_FALSE (store.root.getChildFile ("Fresh").exists());
    expectKept ("a new name");
}

// The user made the preset private, or read-only for others: saved again, it keeps its bits. A
// name that is a link is never written through, and the save says so.
TEST_P (PresetFullDisk, ASavedPresetKeepsItsPermissionBitsAndALinkIsRefusedWithAReason)
{
    for (const int mode : { 0600, 0640, 0604 })
    {
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        editSome (*rig.processor);
        ASSERT_TRUE (rig.save ("Same"));
        struct stat info;
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
        std::cout << "[ figure ] " << GetParam().name << ": a preset made " << juce::String::formatted ("%04o", mode)
                  << " is " << juce::String::formatted ("%04o", (int) (info.st_mode & 0777)) << " after a save\n";
        EXPECT_EQ ((int) (info.st_mode & 0777), mode);
        EXPECT_EQ (namesIn (store.root), folderBefore) << "nothing left beside it";
    }

    const auto elsewhere = store.root.getSiblingFile ("elsewhere.txt");
    ASSERT_TRUE (elsewhere.replaceWithText ("someone's file"));
    const auto link = store.root.getChildFile ("Linked" + store.extension);
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (rig.save ("Linked"));
    EXPECT_EQ (rig.service->saveFailure(), "a link has that name");
    EXPECT_EQ (elsewhere.loadFileAsString(), "someone's file");
}

INSTANTIATE_TEST_SUITE_P (EveryProduct, PresetFullDisk, ::testing::ValuesIn (products),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace qv::qtest::products
