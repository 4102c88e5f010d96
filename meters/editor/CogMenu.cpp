// The cog menu: every view setting of the meters window.

#include "meters/editor/LumetraPanel.h"
#include "meters/processor/LumetraProcessor.h"
#include "uikit/menus/Menus.h"

#include <cmath>

namespace qv::meters
{
// The item ids are the contract with cogMenuChosen, which turns each one back into a setting by
// subtracting the base of its range, so a new item needs its id in both methods and outside the
// ranges in use. The per-meter ranges there take nine ids each (100 to 108, 810 to 818 and so on);
// an id past the end of its range matches no branch and changes no setting.
juce::PopupMenu LumetraPanel::buildCogMenu()
{
    auto& p = processor;
    const auto& names = meters::meterNames();

    juce::PopupMenu focusMenu;
    focusMenu.addItem (800, "all of them", true, p.view().focus < 0);
    for (int i = 0; i < meters::numMeters; ++i)
        focusMenu.addItem (810 + i, names[i], true, p.view().focus == i);

    juce::PopupMenu barkMenu;
    const char* const barkNames[] = { "never", "coming in (before the trim)", "going out (after the trim)", "both" };
    for (int i = 0; i < 4; ++i)
        barkMenu.addItem (860 + i, barkNames[i], true, p.view().barkAt == i);

    juce::PopupMenu metersMenu;
    for (int i = 0; i < meters::numMeters; ++i)
        metersMenu.addItem (100 + i, names[i], true, (p.view().shown & (1 << i)) != 0);

    juce::PopupMenu sidesMenu;
    for (int i = 0; i < meters::numMeters; ++i)
    {
        // One bit of afterTrim holds the side, so exactly one of the two items is ticked. The
        // submenu is greyed out while the meter's bit in shown is clear.
        juce::PopupMenu side;
        const bool after = (p.view().afterTrim & (1 << i)) != 0;
        side.addItem (200 + i, "before the trim", true, ! after);
        side.addItem (300 + i, "after the trim", true, after);
        sidesMenu.addSubMenu (names[i], side, (p.view().shown & (1 << i)) != 0);
    }

    juce::PopupMenu wayMenu;
    const char* const wayNames[] = { "follow the window's shape", "up and down", "side to side" };
    for (int i = 0; i < 3; ++i)
        wayMenu.addItem (400 + i, wayNames[i], true, p.view().orientation == i);

    juce::PopupMenu targetMenu;
    for (int i = 0; i < meters::targetNames().size(); ++i)
        targetMenu.addItem (500 + i, meters::targetNames()[i], true, p.view().target == i);

    juce::PopupMenu vuMenu;
    // The negative level is folded into a positive id: -18 becomes 618, and cogMenuChosen gets it
    // back as 600 - 618 = -18. The tick compares floats with a tolerance of 0.1, so a reference
    // between the listed values ticks nothing.
    for (const int v : { -12, -14, -16, -18, -20, -24 })
        vuMenu.addItem (600 - v, juce::String (v) + " dbfs", true, std::abs (p.vuRef().load() - (float) v) < 0.1f);

    juce::PopupMenu menu;
    menu.addSectionHeader ("lumetra");
    menu.addSubMenu ("focus on one meter", focusMenu);
    menu.addItem (870, "all tracks (" + juce::String (views::Roster::get().size()) + " open)", true, p.view().board);
    menu.addItem (850, "the pup", true, p.view().pup);
    // The third argument enables the item and the fourth ticks it: the reminders keep their tick
    // while the pup is hidden but can't be changed then.
    menu.addItem (880, "the pup asks for food and water (break reminders)", p.view().pup, p.view().breaks);
    menu.addSubMenu ("the pup barks at clipping", barkMenu, p.view().pup);
    menu.addSubMenu ("meters", metersMenu);
    menu.addSubMenu ("before or after the trim", sidesMenu);
    menu.addSubMenu ("the way round", wayMenu);
    menu.addSubMenu ("loudness target", targetMenu);
    menu.addSubMenu ("0 vu at", vuMenu);
    menu.addSeparator();
    menu.addItem (700, "clear the holds and loudness");
    menu.addItem (701, p.view().dark ? "light colours" : "dark colours");
    menu.addItem (702, "about");
    return menu;
}

void LumetraPanel::showCogMenu()
{
    // The menu is asynchronous, so the panel can be deleted while it is still open. The safe
    // pointer then reads null and the choice is dropped.
    juce::Component::SafePointer<LumetraPanel> safe (this);
    auto menu = buildCogMenu();
    uikit::useLookOf (menu, &cog);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&cog), [safe] (int id)
    {
        if (safe != nullptr)
            safe->cogMenuChosen (id);
    });
}

// Applies one choice to the processor's view. Settings that decide which strips exist call
// rebuild(), those that only move things call resized(), and plain values rely on the repaint at
// the end.
void LumetraPanel::cogMenuChosen (int id)
{
    // JUCE reports 0 when the menu is dismissed without a choice.
    if (id <= 0)
        return;
    auto& p = processor;

    if (id >= 100 && id <= 108)
    {
        // Flips one bit and leaves the other meters alone: id 103 toggles bit 3.
        p.view().shown ^= 1 << (id - 100);
        rebuild();
    }
    else if (id >= 200 && id <= 208)
        p.view().afterTrim &= ~(1 << (id - 200));
    else if (id >= 300 && id <= 308)
        p.view().afterTrim |= 1 << (id - 300);
    else if (id >= 400 && id <= 402)
    {
        p.view().orientation = id - 400;
        resized();
    }
    else if (id >= 500 && id < 500 + meters::numTargets)
        p.view().target = id - 500;
    else if (id >= 601 && id <= 699)
        p.vuRef().store ((float) (600 - id));
    else if (id == 700)
    {
        // The request is or-ed in, so a reset that is already pending isn't lost. The strips keep
        // holds of their own, which are cleared separately below.
        p.analyserIn().resetRequest.fetch_or (meters::MeterAnalyser::resetAll);
        p.analyserOut().resetRequest.fetch_or (meters::MeterAnalyser::resetAll);
        for (auto* s : strips)
            s->clearHolds();
    }
    else if (id == 701)
        setDark (! p.view().dark);
    else if (id == 702)
        openAbout();
    else if (id == 800)
    {
        p.view().focus = -1;
        rebuild();
    }
    else if (id >= 810 && id <= 818)
    {
        p.view().focus = id - 810;
        rebuild();
    }
    else if (id == 850)
    {
        p.view().pup = ! p.view().pup;
        resized();
        repaint();
    }
    else if (id >= 860 && id <= 863)
        p.view().barkAt = id - 860;
    else if (id == 870)
    {
        p.view().board = ! p.view().board;
        rebuild();
    }
    else if (id == 880)
    {
        const bool wasOn = p.view().breaks;
        p.view().breaks = ! p.view().breaks;
        // Switching the reminders off also withdraws a request the pup is already making, because
        // breakReminders returns early from then on and never clears one itself.
        if (wasOn)
            pupScreen.pup.need = mascot::Pup::noNeed;
    }
    repaint();
}
} // namespace qv::meters
