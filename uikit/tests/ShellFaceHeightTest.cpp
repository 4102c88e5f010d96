// A face taller than the family's: its design height is the face's own, and the window's shape,
// its limits and the frame's foot follow it; a face may open smaller than it can be dragged.

#include "UiTestSupport.h"

#include "testing/Pictures.h"
#include "uikit/window/ShellEditor.h"

#include <atomic>
#include <limits>

namespace qv
{
namespace
{
constexpr juce::uint32 accent = 0xFF42C87A;

struct TallProcessor : uitest::TestProcessor
{
    TallProcessor() { history.attach (this, {}); }
    ~TallProcessor() override { history.attach (nullptr, {}); }

    undo::History history;
    std::atomic<bool> dark { true };
    std::atomic<float> scale { 1.0f };
};

struct TallFace : uikit::Shell
{
    explicit TallFace (TallProcessor& p)
        : uikit::Shell ({ "test", "Testora", juce::Colour (accent), {}, 830, 106 }, { p.tree, "bypass", p.history, p.dark })
    {
    }
    void paint (juce::Graphics& g) override
    {
        paintHeader (g);
        paintFrame (g);
    }
};

struct TallWindow : uikit::ShellEditor
{
    TallWindow (TallProcessor& p, float smallest) : uikit::ShellEditor (p, p.scale, std::make_unique<TallFace> (p), smallest) {}
};
} // namespace

TEST (ShellFaceHeight, TheWindowAndTheFrameFollowTheFacesHeight)
{
    TallProcessor p;
    TallWindow window (p, uikit::ShellEditor::minScale);
    auto& face = window.shellAs<TallFace>();
    EXPECT_EQ (face.getHeight(), 830);
    EXPECT_EQ (window.getHeight(), 830);
    auto* limits = window.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumHeight(), 498);
    EXPECT_EQ (limits->getMaximumHeight(), 1660);
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1120.0 / 830.0);

    // The header's rule where the face says, and the frame's sides down to its own foot.
    const auto image = face.createComponentSnapshot (face.getLocalBounds());
    const auto ink = juce::Colour (accent);
    EXPECT_LT (qtest::colourDistance (image.getPixelAt (600, 107), ink), 8);
    EXPECT_LT (qtest::colourDistance (image.getPixelAt (600, 118), face.look.palette.back), 8) << "no rule at the family's 117";
    EXPECT_LT (qtest::colourDistance (image.getPixelAt (263, 825), ink), 8) << "the frame's side reaches the face's foot";
}

TEST (ShellFaceHeight, AFaceMayOpenSmallerThanItCanBeDragged)
{
    struct Case
    {
        float stored, smallest;
        int width;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& c : { Case { 0.5f, 0.6f, 672 }, Case { 0.5f, 0.5f, 560 }, Case { 0.1f, 0.5f, 560 }, Case { nan, 0.6f, 1120 } })
    {
        TallProcessor p;
        p.scale = c.stored;
        TallWindow window (p, c.smallest);
        EXPECT_EQ (window.getWidth(), c.width) << c.stored << " / " << c.smallest;
        EXPECT_FLOAT_EQ (p.scale.load(), (float) c.width / 1120.0f) << c.stored << " / " << c.smallest;
        EXPECT_EQ (window.getConstrainer()->getMinimumWidth(), 672) << "dragging stays within the limits";
    }
}
} // namespace qv
