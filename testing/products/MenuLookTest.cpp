// Every product's pop-up menus on a real display, one row per product: each menu opens drawn in
// its window's own look (a top-level pop-up menu does not take its target's look by itself), with
// a picture of it under the product's picture folder. A new product with menus is one row.

#include "bass/editor/GruntelPanel.h"
#include "clipper/editor/RazzekPanel.h"
#include "clipper/processor/RazzekProcessor.h"
#include "compressor/editor/SquovalPanel.h"
#include "compressor/processor/SquovalProcessor.h"
#include "ducker/editor/NebbitPanel.h"
#include "ducker/processor/NebbitProcessor.h"
#include "kick/editor/ThumporaPanel.h"
#include "kick/processor/ThumporaProcessor.h"
#include "meters/editor/LumetraPanel.h"
#include "meters/processor/LumetraProcessor.h"
#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "sampler/editor/sound/SoundPage.h"
#include "sampler/editor/steps/MoveKitRoom.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/TembrixProcessor.h"
#include "styleplayer/editor/OvlanderPanel.h"

#include "testing/Display.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace qv::qtest::products
{
namespace
{
/** A product's window on its own processor, the look its menus must be drawn in, and how to open
    each of its menus (called with the window on screen and laid out). */
struct Window
{
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::Component> panel;
    juce::LookAndFeel* look = nullptr;
    std::vector<std::pair<juce::String, std::function<void()>>> menus;
};

struct MenuRow
{
    const char* product;
    const char* pictureFolder;
    std::function<Window()> make;
};

void PrintTo (const MenuRow& row, std::ostream* os) { *os << row.product; }

/** A right click released on c at a point of its own, as the mouse gives it to c. */
void rightClickOn (juce::Component& c, juce::Point<float> at)
{
    const auto now = juce::Time::getCurrentTime();
    c.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::rightButtonModifier,
                                 0, 0, 0, 0, 0, &c, &c, now, at, now, 1, false));
}

Window razzek()
{
    Window w;
    auto processor = std::make_unique<clipper::RazzekProcessor>();
    processor->prepareToPlay (48000.0, 512);
    auto panel = std::make_unique<clipper::RazzekPanel> (*processor);
    w.look = &panel->look;
    auto* p = panel.get();
    w.menus = { { "program menu", [p] { p->showProgramMenu(); } } };
    w.processor = std::move (processor);
    w.panel = std::move (panel);
    return w;
}

Window lumetra()
{
    Window w;
    auto processor = std::make_unique<meters::LumetraProcessor>();
    processor->view().shown = 1 + 32; // peak and short term, as bars
    processor->view().pup = true;
    auto panel = std::make_unique<meters::LumetraPanel> (*processor);
    panel->setSize (700, 600);
    w.look = &panel->meterLook();
    auto* p = panel.get();
    w.menus = {
        { "cog menu", [p] { p->showCogMenu(); } },
        { "marker menu", [p]
          {
              ASSERT_FALSE (p->meterStrips().isEmpty());
              auto& strip = *p->meterStrips()[0];
              strip.showMarkerMenu (strip.getLocalBounds().getCentre().toFloat());
          } },
        { "pup menu", [p]
          {
              auto& screen = p->pupPage();
              ASSERT_TRUE (screen.isShowing());
              rightClickOn (screen, screen.getLocalBounds().getCentre().toFloat());
          } },
    };
    w.processor = std::move (processor);
    w.panel = std::move (panel);
    return w;
}

Window thumpora()
{
    Window w;
    auto processor = std::make_unique<kick::ThumporaProcessor>();
    processor->prepareToPlay (48000.0, 512);
    auto panel = std::make_unique<kick::ThumporaPanel> (*processor);
    w.look = &panel->look;
    auto* p = panel.get();
    // The kick's own menu, from either background it is asked on (the knobs' MIDI-learn menu and
    // the preset page's menus are the kit's, the same in every product).
    w.menus = {
        { "stop all sound menu", [p] { rightClickOn (*p, { 20.0f, (float) p->getHeight() - 20.0f }); } },
        { "stop all sound menu over the presets", [p]
          {
              auto& page = p->presetPage();
              page.setOpen (true);
              ASSERT_TRUE (page.isShowing());
              // Right of the folder column, where the page's own background shows.
              rightClickOn (page, page.getLocalBounds().getBottomRight().toFloat() - juce::Point<float> (8.0f, 8.0f));
          } },
    };
    w.processor = std::move (processor);
    w.panel = std::move (panel);
    return w;
}

/** The sampler's window: the menus its frame opens for the controls that ask (TembrixFrame), not
    the menus of the pages' own views. */
Window tembrix()
{
    Window w;
    auto processor = std::make_unique<sampler::TembrixProcessor>();
    processor->prepareToPlay (48000.0, 512);
    // One loop kept to chop from, so that "sources" has something to list.
    sampler::Zone kept;
    kept.id = 1;
    kept.label = "Drum Loop";
    kept.source = true;
    processor->editing().setZones ({ kept });
    auto panel = std::make_unique<sampler::TembrixPanel> (*processor);
    w.look = &panel->look;
    auto* p = panel.get();
    w.menus = {
        { "kit menu", [p]
          {
              auto& cog = dynamic_cast<sampler::BrowseRoom&> (p->room ("browse")).drops.cog;
              ASSERT_TRUE (cog.isShowing());
              cog.onClick();
          } },
        { "kept loops menu", [p]
          {
              p->showPage (sampler::PageId ("CHOP"));
              auto& sources = dynamic_cast<sampler::SoundPage&> (p->room ("sound page")).loops.sourcesButton;
              ASSERT_TRUE (sources.isShowing());
              sources.onClick();
          } },
        { "kit move menu", [p]
          {
              p->showPage (sampler::PageId ("RANGE"));
              auto& move = dynamic_cast<sampler::MoveKitRoom&> (p->room ("move kit")).button;
              ASSERT_TRUE (move.isShowing());
              move.onClick();
          } },
    };
    w.processor = std::move (processor);
    w.panel = std::move (panel);
    return w;
}

Window squoval()
{
    Window w;
    auto processor = std::make_unique<compressor::SquovalProcessor>();
    processor->prepareToPlay (48000.0, 512);
    auto panel = std::make_unique<compressor::SquovalPanel> (*processor);
    panel->showPage ("BANDS");
    w.look = &panel->look;
    auto* p = panel.get();
    w.menus = { { "band ratio menu", [p] { p->showBandRatioMenu (1); } } };
    w.processor = std::move (processor);
    w.panel = std::move (panel);
    return w;
}

Window nebbit()
{
    Window w;
    auto processor = std::make_unique<ducker::NebbitProcessor>();
    processor->prepareToPlay (48000.0, 512);
    auto panel = std::make_unique<ducker::NebbitPanel> (*processor);
    panel->showTab ("profile");
    w.look = &panel->look;
    auto* p = panel.get();
    w.menus = { { "profile menu", [p] { p->showProfileMenu(); } } };
    w.processor = std::move (processor);
    w.panel = std::move (panel);
    return w;
}

Window gruntel()
{
    Window w;
    auto processor = std::make_unique<bass::GruntelProcessor>();
    processor->prepareToPlay (48000.0, 512);
    auto panel = std::make_unique<bass::GruntelPanel> (*processor);
    panel->setView (bass::GruntelPanel::allControls);
    panel->showAllPage ("MACROS");
    w.look = &panel->look;
    auto* p = panel.get();
    w.menus = { { "lane length menu", [p] { p->stepsArea().stepLengthButtons[0].onClick(); } } };
    w.processor = std::move (processor);
    w.panel = std::move (panel);
    return w;
}

Window ovlander()
{
    Window w;
    auto processor = std::make_unique<styleplayer::OvlanderProcessor>();
    processor->darkMode() = false; // the light window, whose controls take a darker look
    processor->prepareToPlay (48000.0, 512);
    auto panel = std::make_unique<styleplayer::OvlanderPanel> (*processor);
    panel->showPage ("PROGRESSIONS");
    w.look = &panel->look;
    auto* p = panel.get();
    w.menus = { { "grid menu", [p] { p->stepRowArea().gridButton.onClick(); } },
                { "step chord menu", [p] { p->stepRowArea().showStepMenu (0); } },
                { "macro sets menu", [p] { p->macrosArea().loadMacrosButton.onClick(); } } };
    w.processor = std::move (processor);
    w.panel = std::move (panel);
    return w;
}

const MenuRow rows[] = {
    { "Razzek", "clipper", razzek },
    { "Lumetra", "meters", lumetra },
    { "Squoval", "squoval", squoval },
    { "Nebbit", "nebbit", nebbit },
    { "Gruntel", "bass", gruntel },
    { "Ovlander", "ovlander", ovlander },
    { "Thumpora", "kick", thumpora },
    { "Tembrix", "tembrix", tembrix },
};

juce::Component* openMenu()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
}

void savePicture (juce::Component& c, const juce::File& file)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

class ProductMenus : public ::testing::TestWithParam<MenuRow>
{
};
} // namespace

TEST_P (ProductMenus, EveryMenuIsDrawnInTheWindowsLook)
{
    if (! qtest::needDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";

    const auto& row = GetParam();
    auto window = row.make();
    ASSERT_NE (window.look, nullptr);
    ASSERT_FALSE (window.menus.empty());
    auto& panel = *window.panel;
    panel.setTopLeftPosition (40, 40);
    panel.addToDesktop (0);
    panel.setVisible (true);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return panel.isShowing(); }, 10000));
    qtest::pumpMessages (100);

    for (const auto& [name, open] : window.menus)
    {
        SCOPED_TRACE (name);
        open();
        ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr; }, 10000)) << "no menu opened";
        auto& menu = *openMenu();
        EXPECT_EQ (&menu.getLookAndFeel(), window.look);
        savePicture (menu, qtest::outputFolder (row.pictureFolder).getChildFile (name.replaceCharacter (' ', '-') + ".png"));

        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() == nullptr; }, 10000)) << "the menu did not close";
    }
    panel.removeFromDesktop();
}

INSTANTIATE_TEST_SUITE_P (Products, ProductMenus, ::testing::ValuesIn (rows),
                          [] (const ::testing::TestParamInfo<MenuRow>& row) { return std::string (row.param.product); });
} // namespace qv::qtest::products
