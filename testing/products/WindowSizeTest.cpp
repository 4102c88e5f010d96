// Every product's window through the host, as a DAW sizes it: each bundle loaded by the headless
// host, its editor in a resizable host window on the private display, then asked for sizes below
// the one it opened at. The family's fixed-shape windows take the largest size of their shape
// that fits (900 x 600 gives the sampler 810 x 600), down to 0.6 of their design width; the
// meters' free window takes what it is given. A new product bundle is one row.

#include "testing/Display.h"
#include "testing/TestSupport.h"
#include "tools/vst3host/Plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace qv::qtest::products
{
/** Until the host has handled everything the display sent it about its windows, and what that
    handling posted (WindowDrain.cpp). */
bool drained();

namespace
{
struct WindowRow
{
    const char* bundle;
    bool keepsShape;
};

void PrintTo (const WindowRow& row, std::ostream* os) { *os << row.bundle; }

const WindowRow rows[] = {
    { "Tembrix", true }, { "Ovlander", true }, { "Gruntel", true }, { "Squoval", true },
    { "Nebbit", true },  { "Thumpora", true }, { "Razzek", true },  { "Lumetra", false },
};

class ProductWindow : public ::testing::TestWithParam<WindowRow>
{
};

} // namespace

TEST_P (ProductWindow, TheHostSizesItBelowItsOpeningSizeAtItsShape)
{
    if (! needDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";
    const auto& row = GetParam();
    juce::String error;
    auto plugin = host::Plugin::loadVst3 (juce::File (QUORVEL_VST3_DIR).getChildFile (juce::String (row.bundle) + ".vst3"), error,
                                          { 48000.0, 512, true });
    ASSERT_NE (plugin, nullptr) << error;
    std::unique_ptr<juce::AudioProcessorEditor> window (plugin->processor().createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    window->setVisible (true);
    window->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
    ASSERT_TRUE (pumpUntil ([&] { return window->isShowing() && window->getWidth() > 100; }, 10000));
    ASSERT_TRUE (settle (10000));
    const auto opened = window->getBounds();
    const double shape = (double) opened.getWidth() / (double) opened.getHeight();

    struct Ask
    {
        int width, height;
    };
    for (const auto& ask : { Ask { 900, 600 }, Ask { 700, 500 }, Ask { 600, 300 } })
    {
        SCOPED_TRACE (juce::String (ask.width) + " x " + juce::String (ask.height));
        // The host's window takes the size, asks the plug-in's view whether it may, and settles
        // on the answer (the view's own sizes, not the host's guesses).
        window->setSize (ask.width, ask.height);
        ASSERT_TRUE (settle (10000));
        const int w = window->getWidth(), h = window->getHeight();
        EXPECT_LE (w, juce::jmax (ask.width, juce::roundToInt (0.6 * opened.getWidth()) + 1));
        EXPECT_LT (h, opened.getHeight()) << "below the size it opened at";
        if (row.keepsShape)
        {
            EXPECT_NEAR ((double) w / (double) h, shape, 2.0 / (double) h) << w << " x " << h << ", opened " << opened.toString();
            EXPECT_GE (w, juce::roundToInt (0.6 * opened.getWidth()) - 1) << "no smaller than 0.6 of its width";
        }
        else
        {
            EXPECT_EQ (w, ask.width);
            EXPECT_EQ (h, ask.height);
        }
    }
    // Nothing is pumped between the drain and the window's end.
    ASSERT_TRUE (drained());
    window.reset();
    EXPECT_TRUE (settle (10000));
}

INSTANTIATE_TEST_SUITE_P (Bundles, ProductWindow, ::testing::ValuesIn (rows),
                          [] (const ::testing::TestParamInfo<WindowRow>& row) { return std::string (row.param.bundle); });
} // namespace qv::qtest::products
