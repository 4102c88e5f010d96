// The About overlay: its card and click regions, hover, tabs, closing, the links it opens through
// the platform layer, and the module-file line for bundles, programs and a loaded plug-in.

#include "uikit/Look.h"
#include "uikit/about/AboutPanel.h"
#include "uikit/about/ModuleFile.h"

#include "platform/Shell.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace qv
{
namespace
{
struct Rig
{
    uikit::Look look;
    uikit::AboutPanel panel { uikit::AboutInfo { "kick", "Thumpora", { "Kick models: our own research" } } };
    int closes = 0;

    explicit Rig (int w = 1120, int h = 690)
    {
        panel.setLookAndFeel (&look);
        panel.setSize (w, h);
        panel.onClose = [this] { ++closes; };
    }
    ~Rig() { panel.setLookAndFeel (nullptr); }

    juce::Image paint() { return uitest::snapshot (panel); }

    juce::Rectangle<float> region (const juce::String& id) const
    {
        for (const auto& r : panel.clickRegions())
            if (r.id == id)
                return r.area;
        return {};
    }

    juce::StringArray ids() const
    {
        juce::StringArray a;
        for (const auto& r : panel.clickRegions())
            a.add (r.id);
        return a;
    }

    void move (juce::Point<float> p) { panel.mouseMove (uitest::leftButtonEvent (panel, p)); }
    void click (juce::Point<float> p) { panel.mouseUp (uitest::leftButtonEvent (panel, p)); }
};
} // namespace

TEST (AboutPanel, CardRegionsAndTabsAfterAPaint)
{
    Rig rig;
    EXPECT_TRUE (rig.panel.clickRegions().empty()); // built by paint
    EXPECT_EQ (rig.panel.tab, "ABOUT");
    rig.paint();
    EXPECT_EQ (rig.panel.cardBounds(), juce::Rectangle<float> (200.0f, 95.0f, 720.0f, 500.0f));
    EXPECT_EQ (rig.ids().joinIntoString (" "), "close tab:ABOUT tab:CREDITS web mail");
    EXPECT_EQ (rig.region ("close"), juce::Rectangle<float> (862.0f, 117.0f, 36.0f, 36.0f));
    const auto about = rig.region ("tab:ABOUT"), credits = rig.region ("tab:CREDITS");
    EXPECT_EQ (about.getX(), 500.0f);
    EXPECT_EQ (about.getY(), 135.0f);
    EXPECT_EQ (about.getHeight(), 34.0f);
    EXPECT_NEAR (credits.getX(), about.getRight() + 6.0f, 1.0e-3f);
    EXPECT_GT (credits.getWidth(), about.getWidth()); // longer word
    // The links sit in the content column, web above mail, as wide as their text.
    const auto web = rig.region ("web"), mail = rig.region ("mail");
    EXPECT_EQ (web.getX(), 240.0f);
    EXPECT_EQ (web.getHeight(), 28.0f);
    EXPECT_LT (web.getBottom(), mail.getY());
    EXPECT_LT (mail.getBottom(), 95.0f + 128.0f + 350.0f);
    EXPECT_GT (mail.getWidth(), web.getWidth());

    rig.click (credits.getCentre());
    EXPECT_EQ (rig.panel.tab, "CREDITS");
    rig.paint();
    EXPECT_EQ (rig.ids().joinIntoString (" "), "close tab:ABOUT tab:CREDITS"); // no links on this page
    EXPECT_EQ (rig.closes, 0);
}

TEST (AboutPanel, OutsideTheCardClosesInsideDoesNot)
{
    Rig rig;
    rig.click ({ 100.0f, 100.0f }); // before any paint: judged by the card alone
    EXPECT_EQ (rig.closes, 1);
    rig.click ({ 500.0f, 500.0f });
    EXPECT_EQ (rig.closes, 1);
    rig.paint();
    rig.click ({ 900.0f, 560.0f }); // empty space inside the card
    rig.click ({ 210.0f, 105.0f }); // just inside the corner of the card's box
    EXPECT_EQ (rig.closes, 1);
    rig.click ({ 1110.0f, 680.0f });
    rig.click (rig.region ("close").getCentre());
    EXPECT_EQ (rig.closes, 3);

    // Without a callback nothing happens.
    rig.panel.onClose = nullptr;
    rig.click ({ 5.0f, 5.0f });
}

TEST (AboutPanel, HoverLightsTheCloseCrossAndPointsTheCursor)
{
    Rig rig;
    auto image = rig.paint();
    const auto close = rig.region ("close");
    // A pixel on the cross's diagonal.
    const auto onCross = (close.getTopLeft() + juce::Point<float> (18.0f, 18.0f)).toInt();
    EXPECT_EQ (image.getPixelAt (onCross.x, onCross.y).getARGB(), rig.look.palette.dim.getARGB());

    rig.move (close.getCentre());
    EXPECT_EQ (rig.panel.hoverId(), "close");
    EXPECT_EQ (rig.panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    image = rig.paint();
    EXPECT_EQ (image.getPixelAt (onCross.x, onCross.y).getARGB(), rig.look.palette.accent.getARGB());

    rig.move ({ 600.0f, 400.0f });
    EXPECT_EQ (rig.panel.hoverId(), "");
    EXPECT_EQ (rig.panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    image = rig.paint();
    EXPECT_EQ (image.getPixelAt (onCross.x, onCross.y).getARGB(), rig.look.palette.dim.getARGB());

    // Hovering a link underlines it.
    const auto web = rig.region ("web");
    const auto under = juce::Point<int> ((int) web.getX() + 6, (int) (web.getY() + 26.5f));
    EXPECT_NE (image.getPixelAt (under.x, under.y).getARGB(), rig.look.palette.accent.getARGB());
    rig.move (web.getCentre());
    image = rig.paint();
    EXPECT_EQ (image.getPixelAt (under.x, under.y).getARGB(), rig.look.palette.accent.getARGB());
}

TEST (AboutPanel, CreditsListTheProductsOwnThenTheFixedLines)
{
    const auto fixed = uikit::AboutPanel::fixedCredits();
    ASSERT_EQ (fixed.size(), 5);
    EXPECT_TRUE (fixed[0].startsWith ("JUCE: "));
    EXPECT_EQ (fixed[1], "Inter Tight: The Inter Project Authors, SIL Open Font License 1.1");
    EXPECT_EQ (fixed[2], "DM Mono: The DM Mono Project Authors, SIL Open Font License 1.1");
    EXPECT_EQ (fixed[3], "VST is a registered trademark of Steinberg Media Technologies GmbH");
    EXPECT_EQ (fixed[4], "Audio Units is a trademark of Apple Inc.");

    // One more row of text with a credit of the product's own: compare where the rows end.
    const auto lastTextRow = [] (const juce::StringArray& own) {
        uikit::Look look;
        uikit::AboutPanel panel ({ "clip", "Razzek", own });
        panel.setLookAndFeel (&look);
        panel.setSize (720, 500);
        panel.tab = "CREDITS";
        const auto image = uitest::snapshot (panel);
        int last = 0;
        for (int y = 128; y < 478; ++y)
            for (int x = 40; x < 680; ++x)
                if (image.getPixelAt (x, y).getARGB() == look.palette.text.getARGB())
                    last = y;
        panel.setLookAndFeel (nullptr);
        return last;
    };
    const int fixedOnly = lastTextRow ({});
    const int withOwn = lastTextRow ({ "Oversampling: our own" });
    EXPECT_GT (fixedOnly, 128 + 26 + 4 * 27);
    EXPECT_NEAR (withOwn - fixedOnly, 27, 2); // one 22-pixel row and its 5-pixel gap
}

TEST (AboutPanel, ASmallOverlayPutsTheCardAtNegativeCoordinatesAndRegionsFollow)
{
    Rig rig (600, 400);
    rig.paint();
    EXPECT_EQ (rig.panel.cardBounds().getPosition(), juce::Point<float> (-60.0f, -50.0f));
    EXPECT_EQ (rig.region ("close"), juce::Rectangle<float> (602.0f, -28.0f, 36.0f, 36.0f));
    EXPECT_EQ (rig.region ("tab:ABOUT").getX(), 240.0f);
}

TEST (AboutPanel, WithoutALookNothingIsDrawnAndNoRegionsExist)
{
    uikit::AboutPanel panel ({ "views", "Lumetra", {} });
    panel.setSize (800, 600);
    const auto image = uitest::snapshot (panel);
    EXPECT_TRUE (panel.clickRegions().empty());
    EXPECT_EQ (image.getPixelAt (400, 300).getAlpha(), 0);
}

TEST (AboutPanel, LinksOpenOnlyOurHttpsAndMailAddressesThroughThePlatform)
{
    // A stand-in opener that records what it was handed, one argument per line.
    const auto folder = qtest::testHome().getChildFile ("opener");
    folder.createDirectory();
    const auto log = folder.getChildFile ("opened.txt");
    const auto script = folder.getChildFile ("opener.sh");
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + log.getFullPathName() + "'\n", false, false, "\n");
    script.setExecutePermission (true);
    platform::setOpenerForTesting (script.getFullPathName());

    Rig rig;
    rig.paint();
    const auto lines = [&log] { return juce::StringArray::fromLines (log.loadFileAsString().trim()).size(); };
    rig.click (rig.region ("web").getCentre());
    ASSERT_TRUE (qtest::pumpUntil ([&] { return log.existsAsFile() && lines() == 1; }, 20000));
    rig.click (rig.region ("mail").getCentre());
    ASSERT_TRUE (qtest::pumpUntil ([&] { return lines() == 2; }, 20000));
    EXPECT_EQ (log.loadFileAsString().trim(), "https://quorvel.audio\nmailto:hello@quorvel.audio");
    EXPECT_EQ (rig.closes, 0);
    platform::setOpenerForTesting ({});
}

TEST (AboutPanelModule, FormatLineNamesTheBundleAndTheBuildTime)
{
    const auto root = qtest::testHome().getChildFile ("modules");
    const juce::Time built (2025, 10, 14, 9, 5, 0); // 14 Nov 2025, 09:05 local time
    const auto stamp = built.formatted ("%d %b %Y, %H:%M").toUpperCase();
    EXPECT_EQ (stamp, "14 NOV 2025, 09:05");

    struct Case { const char* path; const char* word; };
    const Case cases[] = {
        { "Thumpora.vst3/Contents/x86_64-linux/Thumpora.so", "VST3" },
        { "Razzek.component/Contents/MacOS/Razzek", "AU" },
        { "Lumetra.aaxplugin/Contents/x64/Lumetra.aaxplugin", "AAX" },
        { "Gruntel.app/Contents/MacOS/Gruntel", "APP" },
        { "bin/gruntel", "STANDALONE" },
        { "Plain.VST3/Contents/x86_64-linux/Plain.so", "VST3" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto file = root.getChildFile (c.path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        file.setLastModificationTime (built);
        EXPECT_EQ (uikit::AboutPanel::formatLine (file), juce::String (c.word) + "   .   BUILT " + stamp);
    }

    // Installed for all users; a file whose time cannot be read dates from 1970.
    const juce::File shared ("/Library/Audio/Plug-Ins/VST3/Nebbit.vst3/Contents/x86_64-linux/Nebbit.so");
    EXPECT_EQ (uikit::AboutPanel::formatLine (shared),
               "VST3   .   BUILT " + juce::Time().formatted ("%d %b %Y, %H:%M").toUpperCase() + "   .   FOR ALL USERS");
    EXPECT_TRUE (uikit::AboutPanel::formatLine ({}).startsWith ("STANDALONE   .   BUILT "));
}

TEST (AboutPanelModule, TheModuleIsTheOneThatHoldsTheCodeNotTheProgram)
{
    // Linked into a program, our code lives in the program.
    const auto own = uikit::ownModuleFile();
    const juce::File exe = juce::File ("/proc/self/exe").getLinkedTarget();
    EXPECT_EQ (own, exe);
    EXPECT_TRUE (uikit::AboutPanel::formatLine (own).startsWith ("STANDALONE   .   BUILT "));

    // Loaded as a plug-in, an address in it names its library inside the bundle.
    const auto bundles = juce::File (QUORVEL_VST3_DIR);
    const auto plugins = bundles.findChildFiles (juce::File::findDirectories, false, "*.vst3");
    if (plugins.isEmpty())
        GTEST_SKIP() << "no plug-in bundle built in " << bundles.getFullPathName();
    const auto bundle = plugins[0];
    const auto library = bundle.getChildFile ("Contents/x86_64-linux/" + bundle.getFileNameWithoutExtension() + ".so");
    void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();
    void* entry = dlsym (handle, "GetPluginFactory");
    ASSERT_NE (entry, nullptr);
    const auto module = uikit::moduleFileContaining (entry);
    EXPECT_EQ (module, library);
    EXPECT_NE (module, exe);
    EXPECT_TRUE (uikit::AboutPanel::formatLine (module).startsWith ("VST3   .   BUILT "));
    dlclose (handle);

    EXPECT_EQ (uikit::moduleFileContaining (nullptr), juce::File());
}

TEST (AboutPanel, Pictures)
{
    for (auto* page : { "ABOUT", "CREDITS" })
    {
        struct Backdrop : juce::Component
        {
            void paint (juce::Graphics& g) override
            {
                // A stand-in for the panel underneath: stripes that the dimming must show through.
                for (int x = 0; x < getWidth(); x += 40)
                {
                    g.setColour (x % 80 == 0 ? juce::Colour (0xff3d8fd1) : juce::Colour (0xffe4e4e4));
                    g.fillRect (x, 0, 20, getHeight());
                }
            }
        } backdrop;
        uikit::Look look;
        look.setPalette (uikit::makePalette (true, juce::Colour (0xff3d8fd1)));
        backdrop.setLookAndFeel (&look);
        backdrop.setSize (1120, 690);
        uikit::AboutPanel panel ({ "kick", "Thumpora", {} });
        panel.tab = page;
        backdrop.addAndMakeVisible (panel);
        panel.setBounds (backdrop.getLocalBounds());
        const auto image = uitest::save (uitest::snapshot (backdrop), juce::String ("about-") + juce::String (page).toLowerCase());
        // The card is solid, the rest dimmed but not hidden.
        EXPECT_EQ (image.getPixelAt (560, 560).getARGB(), look.palette.back.getARGB());
        EXPECT_NE (image.getPixelAt (10, 10).getARGB(), image.getPixelAt (50, 10).getARGB());
        backdrop.setLookAndFeel (nullptr);
    }
}
} // namespace qv
