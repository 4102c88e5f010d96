// What a product's traits change on the shared page: a taller panel's page gives the extra room
// to the folder column and the list, and a product with bundles installs them from a drop while
// every other product leaves such files alone.

#include "BrowserTestSupport.h"

namespace qv
{
using browsertest::FakeLibrary;
using browsertest::Host;

TEST (PresetPageTraits, ATallerPageGivesItsRoomToTheFolderColumnAndTheList)
{
    // Eight folders: the last row lies at 720, under the family page's column, inside the taller.
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE (presets::createFolder (browsertest::testStore(), "F" + juce::String (i)));
    struct Case
    {
        int height, boxesBottom;
        juce::Rectangle<int> list, column;
        const char* folderAt725;
    };
    for (const auto& c : { Case { 690, 632, { 276, 246, 528, 372 }, { 24, 236, 220, 392 }, "" },
                           Case { 830, 742, { 276, 246, 528, 482 }, { 24, 236, 220, 502 }, "F8" } })
    {
        FakeLibrary lib;
        auto traits = browsertest::testTraits();
        traits.layout.height = c.height;
        traits.layout.boxesBottom = c.boxesBottom;
        Host host (lib, traits);
        host.setSize (1120, c.height);
        host.page.setBounds (host.getLocalBounds());
        host.page.setOpen (true);
        EXPECT_EQ (host.page.list.getBounds(), c.list) << c.height;
        EXPECT_EQ (host.page.traits.layout.folderColumn(), c.column) << c.height;
        // A folder row at the column's foot takes a drop only on a page that reaches there.
        EXPECT_EQ (host.page.folderAtPoint ({ 100, 725 }), c.folderAt725) << c.height;
    }
    EXPECT_EQ (presetbrowser::PresetPage::folderColumn(), juce::Rectangle<int> (24, 236, 220, 392)) << "the family's page";
}

TEST (PresetPageTraits, BundlesInADroppedFolderAreInstalledOnlyByAProductThatHasThem)
{
    const auto dropped = qtest::testHome().getChildFile ("Dropped");
    ASSERT_TRUE (dropped.getChildFile ("deep").createDirectory());
    ASSERT_TRUE (dropped.getChildFile ("deep/set.BNDL").replaceWithText ("bundle"));
    browsertest::writePreset ("Source");
    ASSERT_TRUE (presets::presetFile (browsertest::testStore(), "Source").copyFileTo (dropped.getChildFile ("One.tstpreset")));

    for (const bool withBundles : { false, true })
    {
        FakeLibrary lib;
        auto traits = browsertest::testTraits();
        juce::Array<juce::File> installed;
        if (withBundles)
        {
            traits.bundles.extension = ".bndl";
            traits.bundles.write = [] (const juce::StringArray&, const juce::File&) { return false; };
            traits.bundles.install = [&installed] (const juce::File& f, juce::String&, const std::atomic<bool>&) {
                installed.add (f); // on the page's bundle thread; read once the page's report is in
                return juce::StringArray { "From Bundle/A", "From Bundle/B" };
            };
        }
        Host host (lib, traits);
        EXPECT_EQ (host.page.actions().importPresets ({ dropped }), 1) << "the preset file at once";
        EXPECT_TRUE (qtest::pumpUntil ([&] { return ! host.page.statusText.startsWith ("installing"); }, 30000));
        EXPECT_EQ (host.page.statusText, withBundles ? "3 presets imported, into yours" : "1 preset imported, into yours") << withBundles;
        EXPECT_EQ (installed.size(), withBundles ? 1 : 0);
        if (withBundles)
            EXPECT_EQ (installed[0], dropped.getChildFile ("deep/set.BNDL"));
        EXPECT_EQ (host.page.actions().wantsFiles ({ dropped.getChildFile ("deep/set.BNDL").getFullPathName() }), withBundles);
    }
}

TEST (PresetPageTraits, AUserLabelReplacesTheFolderOnlyWhereItSaysSomething)
{
    auto traits = browsertest::testTraits();
    traits.userLabel = [] (const juce::String& rel) { return rel.endsWith ("Bare") ? juce::String ("settings only") : juce::String(); };
    const auto rows = presetbrowser::collectPresetRows (traits, { "Bare", "Pads/Bare", "Pads/Full", "Full" });
    juce::StringArray labels;
    for (const auto& r : rows)
        if (r.isUser())
            labels.add (r.label);
    EXPECT_EQ (labels, juce::StringArray ({ "settings only", "settings only", "Pads", "yours" }));
}
} // namespace qv
