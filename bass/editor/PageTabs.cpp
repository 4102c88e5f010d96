// The bass panel's page tabs.

#include "bass/editor/PageTabs.h"

#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::bass::bassui
{
// Makes both rows of tab buttons as hidden children of the frame, then places, lights and shows
// one row per layout. Buttons, names and widths are matched by index, so a change to one list has
// to be made in the others. Clicks send the name in capitals and the layout compares it in
// capitals, so page names must arrive that way. The build has to come before any layout, and the
// rows are expected to be hidden before each one, because a tab left out of the row is skipped,
// not hidden.
const juce::StringArray PageTabs::simpleTabNames { "sound", "fx", "mix", "macros", "lfo" };
const juce::StringArray PageTabs::allTabNames { "osc", "shape", "fm", "fx", "mix", "macros", "lfo", "layer" };

namespace
{
// In the order of simpleTabNames. They add up to 348, and four gaps of 8 make the 380 used as the
// bare row width below.
const int simpleWidths[] = { 84, 50, 60, 96, 58 };
}

PageTabs::PageTabs (juce::Component& f, Links l) : frame (f), links (std::move (l)) {}

void PageTabs::build()
{
    for (const auto& name : simpleTabNames)
    {
        auto* t = simpleTabs.add (new uikit::Button (name));
        t->fontHeight = 13.0f;
        t->framed = false;
        t->onClick = [this, name] { links.showSimplePage (name.toUpperCase()); };
        frame.addChildComponent (t);
    }
    for (const auto& name : allTabNames)
    {
        auto* t = allTabs.add (new uikit::Button (name));
        t->fontHeight = 12.5f;
        t->framed = false;
        t->onClick = [this, name] { links.showAllPage (name.toUpperCase()); };
        frame.addChildComponent (t);
    }
    // Index 4 of the short row and 6 of the long one are both lfo; a name inserted before it moves
    // the hint to another tab.
    for (auto* tabs : { &simpleTabs, &allTabs })
        (*tabs)[4 + (tabs == &allTabs ? 2 : 0)]->hint = "three lfos: drag a dot onto any knob, or right-click a knob";
}

void PageTabs::hideAll()
{
    for (auto* arr : { &simpleTabs, &allTabs })
        for (auto* b : *arr)
            b->setVisible (false);
}

juce::Array<int> PageTabs::simpleTabXs (const juce::String& page)
{
    // Anything above 380 is room kept free to the right of the tabs, so the row starts further
    // left. FX: 484 + 102 = 586, so x starts at 560 - 293 = 267, against 370 for SOUND.
    int total = (page == "SOUND" || page == "LFO") ? 380 : 484;
    if (page == "FX")
        total += 102;
    else if (page == "MACROS")
        total += 98;
    else if (page == "MIX")
        total += 46;
    juce::Array<int> xs;
    int x = 560 - total / 2;
    for (int w : simpleWidths)
    {
        xs.add (x);
        x += w + 8;
    }
    return xs;
}

int PageTabs::layOutSimple (const juce::String& page)
{
    const auto xs = simpleTabXs (page);
    int right = 0;
    for (int i = 0; i < simpleTabs.size(); ++i)
    {
        auto* t = simpleTabs[i];
        t->setBounds (xs[i], 346, simpleWidths[i], 36);
        t->on = simpleTabNames[i].toUpperCase() == page;
        t->setVisible (true);
        right = xs[i] + simpleWidths[i];
    }
    return right;
}

void PageTabs::layOutAll (const juce::String& page, bool fm)
{
    // Page tabs: their gap shares what the captions leave of 406 units.
    const auto tabFont = uikit::monoFont (12.5f, 0.2f);
    juce::Array<int> shown, widths;
    int sum = 0;
    for (int i = 0; i < allTabs.size(); ++i)
    {
        const auto& name = allTabNames[i];
        if (fm ? (name == "osc" || name == "shape") : name == "fm")
            continue;
        const int w = (int) uikit::textWidth (tabFont, name.toUpperCase());
        shown.add (i);
        widths.add (w);
        sum += w + 2;
    }
    // The gap is part of each button's width, so it can be clicked too. Seven captions with a sum
    // of 300 get 106 / 7 = 15. The floor of 12 wins over the 406 units, so long captions can run
    // past them.
    const int gap = juce::jlimit (12, 28, (406 - sum) / juce::jmax (1, shown.size()));
    int x = 188;
    for (int j = 0; j < shown.size(); ++j)
    {
        auto* t = allTabs[shown[j]];
        t->setBounds (x, 129, widths[j] + gap, 38);
        t->on = allTabNames[shown[j]].toUpperCase() == page;
        t->setVisible (true);
        x += widths[j] + gap + 2;
    }
}

uikit::Button* PageTabs::tabAt (bool allControlsView, juce::Point<int> p) const
{
    uikit::Button* hit = nullptr;
    // Hidden tabs keep their old bounds, hence the visibility test.
    for (auto* t : allControlsView ? allTabs : simpleTabs)
        if (t->isVisible() && t->getBounds().contains (p))
            hit = t;
    return hit;
}
} // namespace qv::bass::bassui
