// The bass panel's views and layout: resized() hides every managed control and then shows and
// places what the current view and page need, in design units of the 1120 x 690 canvas.

#include "bass/editor/GruntelPanel.h"

#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::bass
{

// Only slots already in the list can be placed; an unknown name is ignored, so a page can ask for
// a slot that was never set up.
void GruntelPanel::placeView (const juce::String& name, juce::Rectangle<int> area)
{
    auto it = slots.find (name);
    if (it == slots.end())
        return;
    // The area is stored even while the slot holds no view. Only a view that exists is moved, then
    // shown, so it never appears at its old place.
    it->second.area = area;
    if (auto* v = it->second.view.get())
    {
        v->setBounds (area);
        v->setVisible (true);
    }
}

//==============================================================================
void GruntelPanel::hideAllControls()
{
    // Everything goes dark here and the layouts then show only what they place. A control added to
    // the panel has to join one of these groups, or it stays visible on pages that don't place it.
    for (auto& [id, k] : controlsPart.knobs)
        k->setVisible (false);
    for (auto& [id, pl] : controlsPart.pills)
        pl->setVisible (false);
    for (auto& [id, s] : controlsPart.steppers)
        s->setVisible (false);
    for (auto& [id, d] : controlsPart.fxDots)
        d->setVisible (false);
    for (auto& d : controlsPart.macroDots)
        d->setVisible (false);
    for (auto* arr : { &waveButtons, &controlsPart.scoopButtons })
        for (auto* b : *arr)
            b->setVisible (false);
    for (auto* arr : { &simpleTabs, &allTabs })
        for (auto* b : *arr)
            b->setVisible (false);
    modulationPart.hideAll();
    for (auto& b : controlsPart.bandSoloButtons)
        b.setVisible (false);
    macrosPart.hideAll();
    stepsPart.hideAll();
    // These pointers are used without a null check, so the segments have to be built before the
    // first resized().
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             controlsPart.bandsSeg.get(), &stepsButton, controlsPart.voiceSeg.get(), controlsPart.tightSeg.get(),
             controlsPart.fxSeg.get(), controlsPart.macrosSeg.get(), &controlsPart.clipModeChoice, &meter, &allControlsButton, &allFxButton,
             &simpleViewButton, &backButton, &saveAsButton, &renameButton, &deleteButton, &showInFolderButton,
             &importButton, &fitButton })
        c->setVisible (false);
    centrePart.hideAll();
    for (auto& [name, slot] : slots)
    {
        // Clearing the area as well as hiding the view makes an empty area mean that this layout
        // doesn't show the slot. placeView() fills it again.
        slot.area = {};
        if (slot.view != nullptr)
            slot.view->setVisible (false);
    }
}

void GruntelPanel::resized()
{
    // Hiding has to come first, since the layouts below only switch controls on. In the presets
    // view neither layout runs, so what was hidden here stays hidden.
    hideAllControls();

    // The header, the same in every view.
    layoutHeader();
    presetPill.setBounds (340, 30, 440, 60);
    undoButtons.setBounds (232, 56, 64, 32);
    octaveStepper->setBounds (806, 40, 120, 38);
    power.setBounds (952, 40, 38, 38);
    darkSwitch.setBounds (1002, 40, 82, 38);

    if (view == simple)
        layoutSimpleView();
    else if (view == allControls)
        layoutAllControls();

    stepsPart.refreshLaneButtons();
    // The keys button is not in hideAllControls(), so its visibility is settled here. It sits at
    // the lower left in all controls because the horizontal meter takes x 900 to 1096 there.
    keysButton.setVisible (view != presets);
    keysButton.setBounds (view == allControls ? juce::Rectangle<int> (36, 650, 100, 28)
                                              : juce::Rectangle<int> (984, 650, 100, 28));
    keysButton.toFront (false);
    // Read only after the layouts, which each set hintArea for their own view. The presets view
    // sets none and keeps the last one.
    hintBox = hintArea;
    layoutPresets();
}

void GruntelPanel::setView (int v)
{
    // Out-of-range numbers are clamped: 7 becomes presets, -1 becomes simple.
    view = juce::jlimit (0, 2, v);
    presetPill.lit = view == presets;
    // lastView skips the presets view, so it still names the view to go back to once that page
    // closes.
    if (view != presets)
        lastView = view;
    // The view, the lit pill and lastView are set before this call, so whatever setOpen() triggers
    // sees the new state. The comparison leaves a page that already matches alone.
    if (presetsPart.presetPage.isOpen() != (view == presets))
        presetsPart.presetPage.setOpen (view == presets); // its own layout and repaint come back through setView
    resized();
    repaint();
}

void GruntelPanel::showSimplePage (const juce::String& page)
{
    simplePage = page;
    resized();
    repaint();
}

void GruntelPanel::showAllPage (const juce::String& page)
{
    allPage = page;
    resized();
    repaint();
}

//==============================================================================
juce::Array<int> GruntelPanel::simpleTabXs() const
{
    // These five widths with four gaps of 8 make 380. A larger total reserves room to the right of
    // the tabs, and the whole group is centred on x 560, half the canvas. SOUND starts at 560 -
    // 190 = 370; MIX has 484 + 46 = 530 and starts at 295, leaving 150 units after its last tab.
    static const int widths[] = { 84, 50, 60, 96, 58 };
    int total = (simplePage == "SOUND" || simplePage == "LFO") ? 380 : 484;
    if (simplePage == "FX")
        total += 102;
    else if (simplePage == "MACROS")
        total += 98;
    else if (simplePage == "MIX")
        total += 46;
    juce::Array<int> xs;
    int x = 560 - total / 2;
    for (int w : widths)
    {
        xs.add (x);
        x += w + 8;
    }
    return xs;
}

void GruntelPanel::layoutSimpleView()
{
    // The same widths as in simpleTabXs(), in the same order. Both tables have to change together,
    // or the tabs overlap or drift apart.
    static const int widths[] = { 84, 50, 60, 96, 58 };
    fmMode = isFmMode();
    if (fmMode)
    {
        // The two big knobs mirror each other around the centre: 131 + 989 = 1120.
        pages.placeBigKnob ("dxminit", "knock", 131);
        pages.placeBigKnob ("dxdec", "length", 989);
    }
    else
    {
        pages.placeBigKnob ("cutoff", "tone", 131);
        pages.placeBigKnob ("drive", "drive", 989);
    }

    // The shape tiles and the centre view share one place, so exactly one of them is shown.
    const bool centreView = centrePart.showsCentre();
    for (int i = 0; i < waveButtons.size(); ++i)
    {
        waveButtons[i]->setBounds (272 + 118 * i, 162, 104, 104);
        waveButtons[i]->setVisible (! centreView);
    }
    // While the pointer is on something an LFO moves, the display shows that LFO instead.
    const bool lfoInDisplay = centrePart.seeItButton.on && modulationPart.hoverView == "lfo";
    centrePart.layOut (lfoInDisplay);
    if (lfoInDisplay)
        placeView ("lfo", { 272, 128, 576, 152 });
    if (centrePart.layerButton.on)
        pages.layerSection (false);

    controlsPart.voiceSeg->setBounds (43, 418, 176, 44);
    controlsPart.tightSeg->setBounds (43, 544, 176, 44);
    controlsPart.voiceSeg->setVisible (true);
    controlsPart.tightSeg->setVisible (true);

    const bool mix = simplePage == "MIX";
    allControlsButton.caption = mix ? "all mix controls  >" : "all controls  >";
    allControlsButton.hint = mix ? "the 3 bands, live: drag where they split, and every band's own knobs"
                                 : "every setting, on four pages";
    allControlsButton.setBounds (43, 616, 176, 34);
    allControlsButton.setVisible (true);

    pages.placeKnob ("volume", "volume", 930, 440, 24);
    pages.placeKnob ("saturate", "clip", 930, 566, 24);
    meter.horizontal = false;
    meter.setBounds (1000, 402, 100, 224);
    meter.setVisible (true);

    const auto xs = simpleTabXs();
    int right = 0;
    for (int i = 0; i < simpleTabs.size(); ++i)
    {
        auto* t = simpleTabs[i];
        t->setBounds (xs[i], 346, widths[i], 36);
        // Page names are kept in upper case; a page passed in any other case would light no tab.
        t->on = simpleTabNames[i].toUpperCase() == simplePage;
        t->setVisible (true);
        // After the loop this is the right edge of the last tab, from which the section can place
        // its own buttons: 692 + 58 = 750 on SOUND.
        right = xs[i] + widths[i];
    }

    pages.simpleSection (simplePage, right, fmMode, stepsShown);

    hintArea = { 265, 646, 590, 44 };
    placeView ("lfodock", { 870, 650, 106, 28 });
}



void GruntelPanel::layoutAllControls()
{
    fmMode = isFmMode();
    // In FM mode the OSC and SHAPE tabs are left out, so a page without a tab is swapped for one
    // that has it. The choice is overwritten, not remembered: SHAPE becomes FM, and leaving FM
    // mode leads to OSC. Other pages stay as they are.
    if (fmMode && (allPage == "OSC" || allPage == "SHAPE"))
        allPage = "FM";
    if (! fmMode && allPage == "FM")
        allPage = "OSC";

    simpleViewButton.setBounds (36, 131, 142, 34);
    simpleViewButton.setVisible (true);

    // Page tabs: their gap shares what the captions leave of 406 units.
    const auto tabFont = sui::monoFont (12.5f, 0.2f);
    juce::Array<int> shown, widths;
    int sum = 0;
    for (int i = 0; i < allTabs.size(); ++i)
    {
        const auto& name = allTabNames[i];
        if (fmMode ? (name == "osc" || name == "shape") : name == "fm")
            continue;
        const int w = (int) sui::textWidth (tabFont, name.toUpperCase());
        shown.add (i);
        widths.add (w);
        // The 2 is the space between neighbouring tabs, added again when x advances below.
        sum += w + 2;
    }
    // The spare width is split evenly within limits. Six tabs with a sum of 250 get (406 - 250) /
    // 6 = 26 each; five get 31, cut to 28. Unless the lower limit of 12 applies, the row ends by
    // 188 + 406 = 594, just before the shape buttons at 600.
    const int gap = juce::jlimit (12, 28, (406 - sum) / juce::jmax (1, shown.size()));
    int x = 188;
    for (int j = 0; j < shown.size(); ++j)
    {
        auto* t = allTabs[shown[j]];
        t->setBounds (x, 129, widths[j] + gap, 38);
        t->on = allTabNames[shown[j]].toUpperCase() == allPage;
        t->setVisible (true);
        x += widths[j] + gap + 2;
    }

    for (int i = 0; i < waveButtons.size(); ++i)
    {
        waveButtons[i]->setBounds (600 + 50 * i, 129, 46, 38);
        waveButtons[i]->setVisible (true);
    }
    controlsPart.voiceSeg->setBounds (858, 131, 132, 34);
    controlsPart.voiceSeg->setVisible (true);
    pages.placeControl ("tight", 998, 131, 88, 34);

    pages.allControlsPage (allPage);

    refreshSectionDimming();
    // The bottom row is packed from left to right: keys 36 to 136, the LFO dock 146 to 252, the
    // hint 258 to 880, the meter from 900. Widening one means moving its neighbours.
    hintArea = { 258, 646, 622, 44 };
    meter.horizontal = true;
    meter.setBounds (900, 652, 196, 34);
    meter.setVisible (true);
    placeView ("lfodock", { 146, 650, 106, 28 });
}
} // namespace qv::bass
