// Every product's window can be dragged smaller or larger by its corner: the resize corner the
// window has lies over everything else there, a drawer of on-screen keys slid open included.
// One row per product.

#include "bass/processor/GruntelProcessor.h"
#include "clipper/processor/RazzekProcessor.h"
#include "compressor/processor/SquovalProcessor.h"
#include "ducker/processor/NebbitProcessor.h"
#include "kick/processor/ThumporaProcessor.h"
#include "meters/processor/LumetraProcessor.h"
#include "sampler/processor/TembrixProcessor.h"
#include "styleplayer/processor/OvlanderProcessor.h"

#include "testing/TestSupport.h"
#include "uikit/window/DrawerEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace qv::qtest::products
{
namespace
{
struct CornerRow
{
    const char* product;
    std::function<std::unique_ptr<juce::AudioProcessor>()> make;
};

void PrintTo (const CornerRow& row, std::ostream* os) { *os << row.product; }

template <typename Processor>
std::unique_ptr<juce::AudioProcessor> make()
{
    return std::make_unique<Processor>();
}

const CornerRow rows[] = {
    { "Razzek", make<clipper::RazzekProcessor> },    { "Thumpora", make<kick::ThumporaProcessor> },
    { "Squoval", make<compressor::SquovalProcessor> }, { "Nebbit", make<ducker::NebbitProcessor> },
    { "Gruntel", make<bass::GruntelProcessor> },     { "Ovlander", make<styleplayer::OvlanderProcessor> },
    { "Tembrix", make<sampler::TembrixProcessor> },  { "Lumetra", make<meters::LumetraProcessor> },
};

juce::ResizableCornerComponent* cornerOf (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            return corner;
    return nullptr;
}

/** The component a press at the corner's middle reaches. */
juce::Component* underCorner (juce::Component& editor, juce::Component& corner)
{
    return editor.getComponentAt (corner.getBounds().getCentre());
}

class ProductCorner : public ::testing::TestWithParam<CornerRow>
{
};
} // namespace

TEST_P (ProductCorner, TheResizeCornerIsOnTopOpenOrClosed)
{
    auto p = GetParam().make();
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditor());
    ASSERT_NE (editor, nullptr);
    editor->setVisible (true);
    const juce::Component::SafePointer<juce::ResizableCornerComponent> opened (cornerOf (*editor));
    ASSERT_NE (opened, nullptr) << "the window has a resize corner";
    EXPECT_EQ (underCorner (*editor, *opened), opened.getComponent()) << "as it opened";

    if (auto* drawer = dynamic_cast<uikit::DrawerEditor*> (editor.get()))
    {
        for (const bool open : { ! drawer->isDrawerOpen(), drawer->isDrawerOpen() })
        {
            SCOPED_TRACE (open ? "the keys slid open" : "the keys slid shut");
            drawer->setDrawerOpen (open);
            for (int step = 0; step < 200 && drawer->isTimerRunning(); ++step)
                drawer->timerCallback();
            ASSERT_FALSE (drawer->isTimerRunning());
            // Looked up again rather than kept (a corner replaced during the slide would be gone),
            // and still the one the window opened with, so that a drag on it lives through a slide.
            auto* corner = cornerOf (*editor);
            ASSERT_NE (corner, nullptr);
            EXPECT_EQ (corner->getBottom(), editor->getHeight());
            EXPECT_EQ (underCorner (*editor, *corner), corner);
            EXPECT_EQ (corner, opened.getComponent()) << "the corner a drag may hold is the one it opened with";
        }
    }
    editor.reset();
    EXPECT_TRUE (settle (10000));
}

INSTANTIATE_TEST_SUITE_P (Products, ProductCorner, ::testing::ValuesIn (rows),
                          [] (const ::testing::TestParamInfo<CornerRow>& row) { return std::string (row.param.product); });
} // namespace qv::qtest::products
