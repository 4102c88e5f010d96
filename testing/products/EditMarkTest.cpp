// Every product with a program pill marks it "EDITED" once the sound moves off the program or
// preset it shows, and drops the mark once the program is chosen again: one row per product, each
// with a parameter its sound holds. The mark is the pill's second line ("  .  edited" after what
// it says of the program), shown upper case.

#include "bass/processor/GruntelProcessor.h"
#include "clipper/processor/RazzekProcessor.h"
#include "compressor/processor/SquovalProcessor.h"
#include "ducker/processor/NebbitProcessor.h"
#include "kick/processor/ThumporaProcessor.h"
#include "sampler/processor/TembrixProcessor.h"
#include "styleplayer/processor/OvlanderProcessor.h"

#include "testing/TestSupport.h"
#include "uikit/window/Shell.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace qv::qtest::products
{
namespace
{
struct MarkRow
{
    const char* product;
    std::function<std::unique_ptr<shell::Processor>()> make;
    const char* soundParameter; // one the product's sound holds (not volume, bypass or a performance setting)
};

void PrintTo (const MarkRow& row, std::ostream* os) { *os << row.product; }

template <typename Processor>
std::unique_ptr<shell::Processor> make()
{
    return std::make_unique<Processor>();
}

const MarkRow rows[] = {
    { "Razzek", make<clipper::RazzekProcessor>, "drive" },      { "Thumpora", make<kick::ThumporaProcessor>, "decay" },
    { "Squoval", make<compressor::SquovalProcessor>, "thresh" }, { "Nebbit", make<ducker::NebbitProcessor>, "depth" },
    { "Gruntel", make<bass::GruntelProcessor>, "cutoff" },      { "Ovlander", make<styleplayer::OvlanderProcessor>, "drive" },
    { "Tembrix", make<sampler::TembrixProcessor>, "cutoff" },
};

uikit::Shell* shellIn (juce::Component& c)
{
    if (auto* shell = dynamic_cast<uikit::Shell*> (&c))
        return shell;
    for (auto* child : c.getChildren())
        if (auto* shell = shellIn (*child))
            return shell;
    return nullptr;
}

bool marked (const uikit::PresetPill& pill) { return pill.subtitle.toUpperCase().contains ("EDITED"); }

class ProductEditMark : public ::testing::TestWithParam<MarkRow>
{
};
} // namespace

TEST_P (ProductEditMark, AChangedSoundMarksThePillAndChoosingTheProgramAgainClearsIt)
{
    const auto& row = GetParam();
    auto p = row.make();
    p->prepareToPlay (48000.0, 512);
    const int program = juce::jmin (1, p->getNumPrograms() - 1);
    p->selectProgram (program);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditor());
    ASSERT_NE (editor, nullptr);
    auto* shell = shellIn (*editor);
    ASSERT_NE (shell, nullptr);
    const auto& pill = shell->presetPill;

    // Once the window has told what it opened on.
    ASSERT_TRUE (pumpUntil ([&] { return pill.title.isNotEmpty(); }, 10000));
    ASSERT_TRUE (settle (10000));
    shell->timerCallback();
    EXPECT_FALSE (marked (pill)) << "as the program left it: " << pill.subtitle;
    const auto unmarked = pill.subtitle;

    auto* parameter = p->parameters().getParameter (row.soundParameter);
    ASSERT_NE (parameter, nullptr) << row.soundParameter;
    const float v = parameter->getValue();
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (v < 0.5f ? v + 0.3f : v - 0.3f);
    parameter->endChangeGesture();
    EXPECT_TRUE (pumpUntil ([&] { return marked (pill); }, 10000)) << "after a change of " << row.soundParameter << ": " << pill.subtitle;
    EXPECT_TRUE (pill.subtitle.startsWith (unmarked)) << "the mark follows what the pill said: " << pill.subtitle;

    p->selectProgram (program);
    EXPECT_TRUE (pumpUntil ([&] { return ! marked (pill); }, 10000)) << "the program chosen again: " << pill.subtitle;
    editor.reset();
    p->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Products, ProductEditMark, ::testing::ValuesIn (rows),
                          [] (const ::testing::TestParamInfo<MarkRow>& row) { return std::string (row.param.product); });
} // namespace qv::qtest::products
