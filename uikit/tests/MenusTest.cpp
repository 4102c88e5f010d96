// Path menus, the toggle menu's open/close/swallow behaviour and the folder picker.
// The toggle tests show real pop-up menus on a private virtual display (UiTestSupport.h).

#include "uikit/Look.h"
#include "uikit/menus/FolderPicker.h"
#include "uikit/menus/Menus.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace qv
{
namespace
{
// The menu as text: items "text=id" (with "*" when ticked), sub-menus "name:[...]", separators "-".
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            parts.add ("-");
        else if (item.subMenu != nullptr)
            parts.add (item.text + ":[" + describe (*item.subMenu) + "]");
        else
            parts.add (item.text + "=" + juce::String (item.itemID) + (item.isTicked ? "*" : "")
                       + (item.isEnabled ? "" : "(off)"));
    }
    return parts.joinIntoString (",");
}

juce::StringArray list (std::initializer_list<const char*> items)
{
    juce::StringArray a;
    for (auto* s : items)
        a.add (s);
    return a;
}
} // namespace

TEST (PathMenus, FoldersFirstThenEntriesWithIdsFromTheListIndex)
{
    struct Case { juce::StringArray paths; const char* expected; };
    const Case cases[] = {
        { list ({ "a/x", "b", "a/c/y" }), "a:[c:[y=1002],x=1000],b=1001" },
        { list ({ "a/x", "b", "a/y" }), "a:[x=1000,y=1002],b=1001" },
        { list ({ "Kicks/Deep/One", "Kicks/Two", "Snares/Tight", "Loose" }),
          "Kicks:[Deep:[One=1000],Two=1001],Snares:[Tight=1002],Loose=1003" },
        { list ({ "A/x", "a/y" }), "A:[x=1000],a:[y=1001]" }, // case-sensitive folders
        { list ({ "solo" }), "solo=1000" },
        { {}, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.paths.joinIntoString (" | "));
        juce::PopupMenu menu;
        uikit::addPathItems (menu, c.paths);
        EXPECT_EQ (describe (menu), c.expected);
    }

    // A level below a prefix, on its own.
    juce::PopupMenu sub;
    uikit::addPathLevel (sub, list ({ "a/x", "b", "a/c/y" }), "a/");
    EXPECT_EQ (describe (sub), "c:[y=1002],x=1000");
}

TEST (FolderPicker, MenuListsFoldersIndentedAndChoosingOneGivesItsPaths)
{
    uikit::FolderPicker picker (list ({ "A", "A/B", "C" }), "");
    EXPECT_EQ (picker.getComponentID(), "folder picker");
    EXPECT_EQ (picker.getWidth(), 380);
    EXPECT_EQ (picker.getHeight(), 34);
    EXPECT_EQ (picker.pickButton.caption, "yours (top level)");
    EXPECT_EQ (describe (picker.buildMenu()), "yours (top level)=1*,A=10,    B=11,C=12,-,+ new folder...=2");

    picker.menuItemChosen (11);
    EXPECT_EQ (picker.pickButton.caption, "A / B");
    EXPECT_EQ (picker.pathFor ("x"), "A/B/x");
    EXPECT_EQ (picker.pathFor ("  x  "), "A/B/x");
    EXPECT_EQ (describe (picker.buildMenu()), "yours (top level)=1,A=10,    B=11*,C=12,-,+ new folder...=2");

    // Ids that name nothing are ignored.
    for (int id : { 0, 3, 9, 13, 9001 })
        picker.menuItemChosen (id);
    EXPECT_EQ (picker.getFolder(), "A/B");

    picker.menuItemChosen (1);
    EXPECT_EQ (picker.pathFor ("x"), "x");
}

TEST (FolderPicker, NewFolderModeUsesTheTrimmedTypedNameAndCancelGoesToTheTop)
{
    uikit::FolderPicker picker (list ({ "A", "C" }), "C");
    EXPECT_EQ (picker.getFolder(), "C");
    picker.menuItemChosen (uikit::FolderPicker::newFolderItem);
    EXPECT_TRUE (picker.isInNewFolderMode());
    EXPECT_FALSE (picker.pickButton.isVisible());
    EXPECT_TRUE (picker.nameEditor.isVisible());
    EXPECT_TRUE (picker.cancelButton.isVisible());
    EXPECT_EQ (picker.cancelButton.caption, "x");
    EXPECT_EQ (describe (picker.buildMenu()), "yours (top level)=1,A=10,C=11,-,+ new folder...=2"); // nothing ticked

    picker.nameEditor.setText ("  New  ");
    EXPECT_EQ (picker.pathFor ("x"), "New/x");
    picker.nameEditor.setText ("    ");
    EXPECT_EQ (picker.pathFor (" x"), "x"); // a blank name falls back to the top level

    ASSERT_TRUE (picker.cancelButton.onClick != nullptr);
    picker.cancelButton.onClick();
    EXPECT_FALSE (picker.isInNewFolderMode());
    EXPECT_TRUE (picker.pickButton.isVisible());
    EXPECT_FALSE (picker.nameEditor.isVisible());
    EXPECT_EQ (picker.pickButton.caption, "yours (top level)"); // not back to C
    EXPECT_EQ (picker.getFolder(), "");
}

TEST (FolderPicker, InitialFolderMustMatchExactly)
{
    struct Case { const char* initial; const char* folder; };
    const Case cases[] = { { "Drums/Kicks", "Drums/Kicks" }, { "drums", "" }, { "Nope", "" }, { "", "" } };
    for (const auto& c : cases)
    {
        uikit::FolderPicker picker (list ({ "Drums", "Drums/Kicks" }), c.initial);
        EXPECT_EQ (picker.getFolder(), c.folder) << c.initial;
    }
}

TEST (FolderPicker, LayoutWideAndNarrow)
{
    uikit::FolderPicker picker ({}, {});
    picker.setSize (380, 34);
    EXPECT_EQ (picker.pickButton.getBounds(), juce::Rectangle<int> (84, 0, 296, 34));
    EXPECT_EQ (picker.cancelButton.getBounds(), juce::Rectangle<int> (346, 0, 34, 34));
    EXPECT_EQ (picker.nameEditor.getBounds(), juce::Rectangle<int> (84, 0, 256, 34));
    picker.setSize (100, 30);
    EXPECT_EQ (picker.cancelButton.getBounds(), juce::Rectangle<int> (84, 0, 16, 30));
    picker.setSize (84, 30);
    for (auto* c : { (juce::Component*) &picker.pickButton, (juce::Component*) &picker.cancelButton,
                     (juce::Component*) &picker.nameEditor })
        EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (84, 0, 0, 30));

    uikit::Look look;
    picker.setSize (380, 34);
    picker.setLookAndFeel (&look);
    picker.menuItemChosen (uikit::FolderPicker::newFolderItem);
    uitest::save (uitest::snapshot (picker, 2.0f), "folder-picker-new");
    picker.setFolder ("Drums/Kicks");
    uitest::save (uitest::snapshot (picker, 2.0f), "folder-picker");
    picker.setLookAndFeel (nullptr);
}

TEST (FolderPicker, AttachedToADialogItDiesWithIt)
{
    if (! uitest::haveDisplay())
        GTEST_SKIP() << "an alert window lays itself out on a display: Xvfb (package xvfb) is missing";
    auto window = std::make_unique<juce::AlertWindow> ("save preset", "name it", juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("name", "Deep Kick");
    EXPECT_EQ (uikit::findFolderPicker (*window), nullptr);
    auto* picker = uikit::attachFolderPicker (*window, list ({ "Drums" }), "Drums");
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (uikit::FolderPicker::findIn (*window), picker);
    EXPECT_TRUE (picker->isVisible());
    EXPECT_EQ (picker->pathFor (window->getTextEditorContents ("name")), "Drums/Deep Kick");

    juce::Component::SafePointer<uikit::FolderPicker> watch (picker);
    window.reset();
    EXPECT_EQ (watch.getComponent(), nullptr);
}

namespace
{
using FakeInput = qtest::FakeInput;

// Generous: the suite runs with every core busy, and a menu opens and closes on the message loop.
constexpr int waitMs = 10000;

// A control that opens its menu on mouse-up, as the kit's controls do.
struct MenuControl : juce::Component
{
    std::vector<int>* results = nullptr;
    int opens = 0;

    void mouseUp (const juce::MouseEvent&) override { open(); }

    void open()
    {
        ++opens;
        juce::PopupMenu menu;
        menu.addItem (1, "one");
        menu.addItem (2, "two");
        uikit::showToggleMenu (menu, this, [r = results] (int result) { r->push_back (result); });
    }
};

struct MenuRig
{
    MenuControl a, b;
    juce::Component elsewhere;
    std::vector<int> results;
    FakeInput input;

    MenuRig()
    {
        int x = 100;
        for (auto* c : { (juce::Component*) &a, (juce::Component*) &b, &elsewhere })
        {
            c->setBounds (x, 100, 80, 30);
            c->addToDesktop (0);
            c->setVisible (true);
            x += 200;
        }
        a.results = b.results = &results;
        qtest::pumpUntil ([this] { return a.isShowing() && b.isShowing() && elsewhere.isShowing(); }, waitMs);
    }

    ~MenuRig()
    {
        // The closed menu's callback writes into this rig: it must have run before the rig goes.
        juce::PopupMenu::dismissAllActiveMenus();
        qtest::pumpUntil ([this] { return ! menuShowing() && ! anyOpen(); }, waitMs);
    }

    bool anyOpen() const { return uikit::isToggleMenuOpenFor (&a) || uikit::isToggleMenuOpenFor (&b); }
    static bool menuShowing() { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }
    static juce::Point<int> centreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }

    /** Until the menu of c is open (its toggle state says so and the menu window is up). */
    static bool waitOpen (juce::Component& c)
    {
        return qtest::pumpUntil ([&c] { return uikit::isToggleMenuOpenFor (&c) && menuShowing(); }, waitMs);
    }
    /** Until every menu is closed and the closed menus' callbacks have run. */
    bool waitClosed()
    {
        return qtest::pumpUntil ([this] { return ! menuShowing() && ! anyOpen(); }, waitMs);
    }
};
} // namespace

TEST (ToggleMenu, SecondCallOnTheSameControlClosesItsMenu)
{
    if (! uitest::haveDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";
    MenuRig rig;
    rig.a.open();
    ASSERT_TRUE (MenuRig::waitOpen (rig.a));

    rig.a.open(); // reaches the control while its menu is open: closes it, does not reopen
    ASSERT_TRUE (rig.waitClosed());
    EXPECT_EQ (rig.results, std::vector<int> ({ 0 })); // the closed menu's callback, with 0
    EXPECT_EQ (rig.a.opens, 2);
}

TEST (ToggleMenu, ClickingTheControlAgainClosesTheMenuAndTheNextClickOpensIt)
{
    if (! uitest::haveDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";
    MenuRig rig;
    ASSERT_TRUE (rig.input.ok()) << "the X test extension is missing (libxtst6)";
    ASSERT_TRUE (rig.input.clickAt (MenuRig::centreOf (rig.a)));
    ASSERT_TRUE (MenuRig::waitOpen (rig.a));
    EXPECT_EQ (rig.a.opens, 1);

    // The press closes the menu (a press on the control a menu hangs from closes it a moment
    // later, from the message loop); the release then reaches the control and is swallowed.
    ASSERT_TRUE (rig.input.moveTo (MenuRig::centreOf (rig.a)));
    ASSERT_TRUE (rig.input.press (true));
    ASSERT_TRUE (rig.waitClosed());
    EXPECT_EQ (rig.results, std::vector<int> ({ 0 }));
    ASSERT_TRUE (rig.input.press (false));
    EXPECT_EQ (rig.a.opens, 2);
    EXPECT_FALSE (MenuRig::menuShowing());
    EXPECT_EQ (rig.results, std::vector<int> ({ 0 })); // no callback for the swallowed click

    ASSERT_TRUE (rig.input.clickAt (MenuRig::centreOf (rig.a))); // the next click opens at once
    EXPECT_TRUE (MenuRig::waitOpen (rig.a));
    EXPECT_EQ (rig.a.opens, 3);
}

TEST (ToggleMenu, DismissedElsewhereOrLongAgoOpensAtOnce)
{
    if (! uitest::haveDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";
    {
        // Dismissed by a click somewhere else: the next click on the control opens its menu.
        MenuRig rig;
        ASSERT_TRUE (rig.input.ok());
        ASSERT_TRUE (rig.input.clickAt (MenuRig::centreOf (rig.a)));
        ASSERT_TRUE (MenuRig::waitOpen (rig.a));
        ASSERT_TRUE (rig.input.clickAt (MenuRig::centreOf (rig.elsewhere)));
        ASSERT_TRUE (rig.waitClosed());
        EXPECT_EQ (rig.results, std::vector<int> ({ 0 }));
        ASSERT_TRUE (rig.input.clickAt (MenuRig::centreOf (rig.a)));
        EXPECT_TRUE (MenuRig::waitOpen (rig.a));
    }
    {
        // Dismissed over the control, then released there after the swallowing time is over.
        MenuRig rig;
        ASSERT_TRUE (rig.input.clickAt (MenuRig::centreOf (rig.a)));
        ASSERT_TRUE (MenuRig::waitOpen (rig.a));
        ASSERT_TRUE (rig.input.moveTo (MenuRig::centreOf (rig.a)));
        ASSERT_TRUE (rig.input.press (true)); // closes the menu
        ASSERT_TRUE (rig.waitClosed());
        const auto closed = juce::Time::getMillisecondCounter();
        qtest::pumpUntil ([closed] { return juce::Time::getMillisecondCounter() - closed > uikit::toggleSwallowMs + 200; },
                          waitMs);
        ASSERT_TRUE (rig.input.press (false));
        EXPECT_TRUE (MenuRig::waitOpen (rig.a));
    }
    {
        // Swallowing is per control: the press over a closes the menu, a click on b opens b's.
        MenuRig rig;
        ASSERT_TRUE (rig.input.clickAt (MenuRig::centreOf (rig.a)));
        ASSERT_TRUE (MenuRig::waitOpen (rig.a));
        ASSERT_TRUE (rig.input.moveTo (MenuRig::centreOf (rig.a)));
        ASSERT_TRUE (rig.input.press (true));
        ASSERT_TRUE (rig.waitClosed());
        rig.b.open();
        EXPECT_TRUE (MenuRig::waitOpen (rig.b));
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (rig.waitClosed());
        ASSERT_TRUE (rig.input.press (false));
    }
}

TEST (ToggleMenu, ResultStillReachesTheCallerAfterTheControlIsGone)
{
    if (! uitest::haveDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";
    std::vector<int> results;
    {
        auto target = std::make_unique<juce::Component>();
        target->setBounds (100, 100, 80, 30);
        target->addToDesktop (0);
        target->setVisible (true);
        target->toFront (true);
        juce::PopupMenu menu;
        menu.addItem (1, "one");
        uikit::showToggleMenu (menu, target.get(), [&results] (int r) { results.push_back (r); });
        ASSERT_TRUE (qtest::pumpUntil ([] { return MenuRig::menuShowing(); }, waitMs));
        target.reset();
    }
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (qtest::pumpUntil ([&results] { return ! results.empty(); }, waitMs));
    EXPECT_EQ (results, std::vector<int> ({ 0 }));
    ASSERT_TRUE (qtest::pumpUntil ([] { return ! MenuRig::menuShowing(); }, waitMs));

    // And the folder picker drops a result that arrives after it was deleted.
    uikit::Look look;
    auto picker = std::make_unique<uikit::FolderPicker> (list ({ "Drums", "Drums/Kicks", "Drums/Snares", "Keys" }),
                                                       "Drums/Kicks");
    picker->setLookAndFeel (&look);
    picker->setBounds (100, 200, 380, 34);
    picker->addToDesktop (0);
    picker->setVisible (true);
    // A menu closes itself when no window of ours has the focus (there is no window manager here
    // to give it one).
    picker->toFront (true);
    picker->showMenu();
    ASSERT_TRUE (qtest::pumpUntil ([] { return MenuRig::menuShowing(); }, waitMs));
    auto* menu = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    ASSERT_NE (menu, nullptr);
    const auto shot = uitest::save (uitest::snapshot (*menu, 2.0f), "folder-picker-menu");
    // Drawn by the picker's look: its background is the palette's.
    EXPECT_EQ (shot.getPixelAt (shot.getWidth() / 2, shot.getHeight() - 8).getARGB(), look.palette.back.getARGB());
    picker->setLookAndFeel (nullptr);
    picker.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    // The closed menu's answer is posted; a message posted after it runs once it has been dropped.
    ASSERT_TRUE (qtest::settle (waitMs));
    EXPECT_FALSE (MenuRig::menuShowing());
}

TEST (ToggleMenu, APanelsOwnShowerGetsTheMenuOnlyWhenTheToggleLetsItOpen)
{
    // No window: the shower stands for a panel's way of showing its menus (or a test's).
    juce::Component a, b;
    int shows = 0;
    std::function<void (int)> settle;
    const uikit::MenuShower shower = [&] (juce::PopupMenu& menu, juce::Component*, std::function<void (int)> callback) {
        EXPECT_EQ (describe (menu), "one=1");
        ++shows;
        settle = std::move (callback);
    };
    std::vector<int> results;
    const auto open = [&] (juce::Component& target) {
        juce::PopupMenu menu;
        menu.addItem (1, "one");
        uikit::showToggleMenu (menu, &target, [&results] (int r) { results.push_back (r); }, shower);
    };

    open (a);
    EXPECT_EQ (shows, 1);
    EXPECT_TRUE (uikit::isToggleMenuOpenFor (&a));
    open (a); // its menu is open: this call closes it and shows nothing
    EXPECT_EQ (shows, 1);
    settle (1);
    EXPECT_EQ (results, std::vector<int> ({ 1 }));
    EXPECT_FALSE (uikit::isToggleMenuOpenFor (&a));
    open (b);
    EXPECT_EQ (shows, 2);
    EXPECT_FALSE (uikit::isToggleMenuOpenFor (&a));
    settle (0);

    // A control deleted while its menu is open leaves nothing open behind: the control made
    // next (the allocator tends to hand out the same address) opens its menu at the first call.
    auto gone = std::make_unique<juce::Component>();
    open (*gone);
    EXPECT_EQ (shows, 3);
    gone.reset();
    auto next = std::make_unique<juce::Component>();
    EXPECT_FALSE (uikit::isToggleMenuOpenFor (next.get()));
    open (*next);
    EXPECT_EQ (shows, 4);
    settle (0);
    EXPECT_EQ (results, std::vector<int> ({ 1, 0, 0 })) << "the deleted control's menu never answered";
}
} // namespace qv
