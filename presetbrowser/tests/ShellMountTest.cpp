// The page mounted in a product's window shell: the pill steps and opens it, opening relays the
// shell out with the page's hint box, the shell's hint line shows the page's status, file drops
// are imported.

#include "BrowserTestSupport.h"

#include "framework/undo/History.h"
#include "testing/TestProcessor.h"
#include "uikit/window/Shell.h"

#include <atomic>

namespace qv
{
namespace
{
// The shell in these tests binds its bypass to the parameter ID "bypass", so this one-parameter
// layout has to declare that same ID.
juce::AudioProcessorValueTreeState::ParameterLayout bypassOnly()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID ("bypass", 1), "Bypass", false));
    return layout;
}

// A processor with the state a shell is built from: the parameter tree of its base, an undo
// history and the dark flag. The history is attached in the constructor body, once the base
// exists, and detached in the destructor body, while the history and the base are both still
// alive.
struct ShellProcessor : qtest::ParamProcessor
{
    ShellProcessor() : qtest::ParamProcessor (bypassOnly()) { history.attach (this, {}); }
    ~ShellProcessor() override { history.attach (nullptr, {}); }

    undo::History history;
    std::atomic<bool> dark { true };
};

// A minimal product window that hosts the page and records what each layout saw. The page is
// mounted before setSize, because setSize calls resized() at once and that first layout already
// goes through the page. It is unmounted in the destructor body, before the page member and then
// the shell base are destroyed.
struct Face : uikit::Shell
{
    Face (ShellProcessor& p, presetbrowser::Library& library)
        : uikit::Shell ({ "test", "Testora", juce::Colour (0xff3d8fd1), {} }, { p.tree, "bypass", p.history, p.dark }),
          page (library, browsertest::testTraits())
    {
        page.mountIn (*this);
        setSize (designWidth, designHeight);
    }
    ~Face() override { page.unmountFrom (*this); }

    void resized() override
    {
        layoutHeader();
        // Keeps layOver's answer, so a test can tell whether the page counted as open during the
        // layout itself and not merely afterwards.
        pageOpenAtLayout = page.layOver (*this);
        ++layouts;
    }
    // The shell's own hint goes in as the one to fall back on. The call is qualified with Shell::
    // because a plain shownHint() would call this override again without end.
    uikit::Hint shownHint() const override { return page.hintOver (Shell::shownHint()); }

    presetbrowser::PresetPage page;
    int layouts = 0;
    bool pageOpenAtLayout = false;
};
} // namespace

TEST (PageInShell, ThePillOpensThePageOverTheShellAndStepsThroughThePresets)
{
    browsertest::FakeLibrary library;
    ShellProcessor p;
    Face face (p, library);
    ASSERT_EQ (face.page.getParentComponent(), &face);
    EXPECT_FALSE (face.page.isVisible());
    EXPECT_EQ (face.hintBox, uikit::Shell::bandHintBox());

    // The constructor's setSize has already run a layout, so the count is compared with this value
    // and not with zero.
    const int before = face.layouts;
    face.presetPill.onMiddle();
    EXPECT_TRUE (face.page.isOpen());
    EXPECT_GT (face.layouts, before) << "opening relays the shell out";
    EXPECT_TRUE (face.pageOpenAtLayout);
    EXPECT_TRUE (face.page.isVisible());
    EXPECT_EQ (face.page.getBounds(), face.getLocalBounds());
    EXPECT_EQ (face.hintBox, presetbrowser::PresetPage::hintBox());

    face.presetPill.onMiddle();
    EXPECT_FALSE (face.page.isOpen());
    // Only resized() writes this flag, and it was true a moment ago, so false here shows that
    // closing laid the shell out again too.
    EXPECT_FALSE (face.pageOpenAtLayout);
    EXPECT_FALSE (face.page.isVisible());
    EXPECT_EQ (face.hintBox, uikit::Shell::bandHintBox());

    const auto first = library.name;
    face.presetPill.onRight();
    EXPECT_NE (library.name, first);
    EXPECT_EQ (library.factoryLoads, 1);
    face.presetPill.onLeft();
    EXPECT_EQ (library.name, first);
}

TEST (PageInShell, TheShellsHintLineShowsThePagesStatusWhileClosedAndThePagesHintWhileOpen)
{
    browsertest::FakeLibrary library;
    ShellProcessor p;
    Face face (p, library);
    EXPECT_EQ (face.shownHint().name, "testora");
    EXPECT_EQ (face.shownHint().text, uikit::Shell::defaultHintText);

    // The page is still closed here: its status reaches the shell's hint line without the page
    // being shown.
    face.page.setStatus ("imported 2 presets", 5000);
    EXPECT_EQ (face.shownHint().name, "presets");
    EXPECT_EQ (face.shownHint().text, "imported 2 presets");

    face.page.setOpen (true);
    EXPECT_EQ (face.shownHint(), face.page.shownHint());
}

TEST (PageInShell, DroppedPresetFilesAreImportedAndOtherFilesAreLeft)
{
    browsertest::FakeLibrary library;
    ShellProcessor p;
    Face face (p, library);
    const auto outside = qtest::testHome().getChildFile ("dropped");
    // A failed ASSERT leaves the test early and skips the clean-up at its end, so a folder left by
    // such a run is cleared first.
    outside.deleteRecursively();
    ASSERT_TRUE (outside.createDirectory().wasOk());
    const auto preset = outside.getChildFile ("Dropped One" + browsertest::testStore().extension);
    juce::XmlElement xml ("PARAMS");
    // A marker value, read back from the imported file below to show that the content arrived and
    // not just the name.
    xml.setAttribute ("sound", "dropped");
    ASSERT_TRUE (xml.writeTo (preset));
    const auto text = outside.getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("not a preset"));

    EXPECT_FALSE (face.page.actions().wantsFiles ({ text.getFullPathName() }));
    // A mixed drop: two paths go in and 1 comes back, as the preset is imported and the text file
    // is passed over.
    EXPECT_EQ (face.page.importDropped ({ preset.getFullPathName(), text.getFullPathName() }), 1);
    const auto imported = presets::presetFile (browsertest::testStore(), "Dropped One");
    EXPECT_EQ (browsertest::soundIn (imported), "dropped");
    // The import wrote into the test store, which other tests use as well, so the copy is removed
    // along with the source folder.
    imported.deleteFile();
    outside.deleteRecursively();
}
} // namespace qv
