// Every product's window through the host, as a DAW sizes it: each bundle loaded by the headless
// host, its editor in a resizable host window on the private display, then asked for sizes below
// the one it opened at. The family's fixed-shape windows take the largest size of their shape
// that fits (900 x 600 gives the sampler 810 x 600), down to 0.6 of their design width; the
// meters' free window takes what it is given. A new product bundle is one row.

#include "testing/Display.h"
#include "testing/TestSupport.h"
#include "testing/products/WindowSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <ostream>

namespace qv::qtest::products
{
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
    auto plugin = loadProduct (row.bundle, error);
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

// With nothing on the display to ask, the window system forks a desktop-settings tool for the
// theme and the scale from the test process, and under a sanitizer such a child can hang before
// its exec and outlive the suite. The private display's settings manager answers both, as
// JUCE reads them: the owner of the screen's settings selection and the settings it publishes.
TEST (PrivateDisplay, ASettingsManagerAnswersTheThemeAndTheScale)
{
    if (! needDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";
    if (! juce::File ("/usr/bin/xsettingsd").existsAsFile())
        GTEST_SKIP() << "no settings manager: xsettingsd (package xsettingsd) is missing";
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    ASSERT_NE (x11, nullptr);
    using GetProperty = int (*) (void*, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long*, int*,
                                 unsigned long*, unsigned long*, unsigned char**);
    auto open = reinterpret_cast<void* (*) (const char*)> (dlsym (x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<int (*) (void*)> (dlsym (x11, "XCloseDisplay"));
    auto intern = reinterpret_cast<unsigned long (*) (void*, const char*, int)> (dlsym (x11, "XInternAtom"));
    auto owner = reinterpret_cast<unsigned long (*) (void*, unsigned long)> (dlsym (x11, "XGetSelectionOwner"));
    auto property = reinterpret_cast<GetProperty> (dlsym (x11, "XGetWindowProperty"));
    auto release = reinterpret_cast<int (*) (void*)> (dlsym (x11, "XFree"));
    ASSERT_TRUE (open && closeDisplay && intern && owner && property && release);
    void* display = open (std::getenv ("DISPLAY"));
    ASSERT_NE (display, nullptr);

    const auto window = owner (display, intern (display, "_XSETTINGS_S0", 0));
    ASSERT_NE (window, 0u) << "nobody owns the screen's settings";
    const auto settingsAtom = intern (display, "_XSETTINGS_SETTINGS", 0);
    unsigned long type = 0, items = 0, after = 0;
    int format = 0;
    unsigned char* data = nullptr;
    property (display, window, settingsAtom, 0, 1 << 16, 0, settingsAtom, &type, &format, &items, &after, &data);
    ASSERT_NE (data, nullptr);
    const juce::MemoryBlock bytes (data, items);
    release (data);
    closeDisplay (display);

    // The published form: byte order, serial, count, then per setting its type, name and value,
    // each part padded to four bytes.
    const auto* b = static_cast<const unsigned char*> (bytes.getData());
    const size_t size = bytes.getSize();
    ASSERT_GE (size, 12u);
    ASSERT_EQ (b[0], 0) << "a little-endian manager";
    const auto word = [&] (size_t at) { return at + 4 <= size ? (juce::uint32) juce::ByteOrder::littleEndianInt (b + at) : 0u; };
    const auto pad = [] (size_t n) { return (n + 3) & ~(size_t) 3; };
    juce::String theme;
    int scale = 0;
    size_t at = 12;
    for (juce::uint32 i = 0, n = word (8); i < n && at + 8 <= size; ++i)
    {
        const int kind = b[at];
        const size_t nameLength = (size_t) juce::ByteOrder::littleEndianShort (b + at + 2);
        const juce::String name (juce::CharPointer_UTF8 ((const char*) b + at + 4), juce::CharPointer_UTF8 ((const char*) b + at + 4 + nameLength));
        at += 4 + pad (nameLength) + 4;
        if (kind == 0)
        {
            if (name == "Gdk/WindowScalingFactor")
                scale = (int) word (at);
            at += 4;
        }
        else if (kind == 1)
        {
            const size_t length = word (at);
            if (name == "Net/ThemeName" && at + 4 + length <= size)
                theme = juce::String (juce::CharPointer_UTF8 ((const char*) b + at + 4), juce::CharPointer_UTF8 ((const char*) b + at + 4 + length));
            at += 4 + pad (length);
        }
        else
            at += 8; // a colour
    }
    // The light theme at scale 1, as the desktop-settings tool answers on this machine, so that
    // windows and pictures stay as they were.
    EXPECT_EQ (theme, "Adwaita");
    EXPECT_EQ (scale, 1);
    EXPECT_FALSE (juce::Desktop::getInstance().isDarkModeActive());
    EXPECT_EQ (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Bundles, ProductWindow, ::testing::ValuesIn (rows),
                          [] (const ::testing::TestParamInfo<WindowRow>& row) { return std::string (row.param.bundle); });
} // namespace qv::qtest::products
