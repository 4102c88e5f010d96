// The bass panel's views and layout: resized() hides every managed control and then shows and
// places what the current view and page need, in design units of the 1120 x 690 canvas.

#include "bass/editor/GruntelPanel.h"
#include "bass/editor/MacrosUi.h"

#include "bass/editor/FitView.h"

#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::bass
{
namespace
{
using Row = std::initializer_list<std::pair<const char*, const char*>>;
} // namespace

void GruntelPanel::placeKnob (const juce::String& id, const juce::String& caption, int cx, int cy, int radius)
{
    if (auto* k = knob (id))
    {
        if (caption.isNotEmpty())
            k->setName (caption);
        k->big = false;
        k->slider.getProperties().set ("big", false);
        k->place (cx, cy, radius);
        k->setVisible (true);
    }
}

void GruntelPanel::placeBigKnob (const juce::String& id, const juce::String& caption, int cx)
{
    if (auto* k = knob (id))
    {
        k->setName (caption);
        k->getProperties().set ("big", true);
        k->makeBig();
        k->setBounds (cx - 80, 142, 160, 172);
        k->setVisible (true);
    }
}

void GruntelPanel::placeWideKnobRow (Row row, int y)
{
    const int n = (int) row.size();
    int i = 0;
    for (const auto& [id, caption] : row)
        placeKnob (id, caption, wideKnobX (i++, n), y, 24);
}

void GruntelPanel::placeKnobRow (int x, int y, Row row, int radius)
{
    const int n = (int) row.size();
    const double d = n == 2 ? 108.0 : n == 1 ? 0.0 : std::min (232.0 / n, 80.0);
    int i = 0;
    for (const auto& [id, caption] : row)
    {
        const double cx = (i - (n - 1) / 2.0) * d + x + 128;
        placeKnob (id, caption, juce::roundToInt (cx), y, radius);
        ++i;
    }
}

void GruntelPanel::placeControl (const juce::String& id, int x, int y, int w, int h)
{
    juce::Component* c = pill (id);
    if (c == nullptr)
        c = stepper (id);
    if (c != nullptr)
    {
        c->setBounds (x, y, w, h);
        c->setVisible (true);
    }
}

void GruntelPanel::placeSectionDot (juce::Component& dot, int x, int y)
{
    dot.setBounds (x + 16, y + 19, 14, 14);
    dot.setVisible (true);
}

void GruntelPanel::placeScoopButtons (int x0, int y)
{
    for (int i = 0; i < controlsPart.scoopButtons.size(); ++i)
    {
        controlsPart.scoopButtons[i]->selected = juce::roundToInt (value ("scoopshape")) == i;
        controlsPart.scoopButtons[i]->setBounds (x0 - 68 + i * 35, y, 32, 30);
        controlsPart.scoopButtons[i]->setVisible (true);
    }
}

void GruntelPanel::placeView (const juce::String& name, juce::Rectangle<int> area)
{
    auto it = slots.find (name);
    if (it == slots.end())
        return;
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
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             controlsPart.bandsSeg.get(), &stepsButton, controlsPart.voiceSeg.get(), controlsPart.tightSeg.get(),
             controlsPart.fxSeg.get(), controlsPart.macrosSeg.get(), &controlsPart.clipModeChoice, &meter, &allControlsButton, &allFxButton,
             &simpleViewButton, &backButton, &saveAsButton, &renameButton, &deleteButton, &showInFolderButton,
             &importButton, &fitButton })
        c->setVisible (false);
    centrePart.hideAll();
    for (auto& [name, slot] : slots)
    {
        slot.area = {};
        if (slot.view != nullptr)
            slot.view->setVisible (false);
    }
}

void GruntelPanel::resized()
{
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
    keysButton.setVisible (view != presets);
    keysButton.setBounds (view == allControls ? juce::Rectangle<int> (36, 650, 100, 28)
                                              : juce::Rectangle<int> (984, 650, 100, 28));
    keysButton.toFront (false);
    hintBox = hintArea;
    layoutPresets();
}

void GruntelPanel::setView (int v)
{
    view = juce::jlimit (0, 2, v);
    presetPill.lit = view == presets;
    if (view != presets)
        lastView = view;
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
    static const int widths[] = { 84, 50, 60, 96, 58 };
    fmMode = isFmMode();
    if (fmMode)
    {
        placeBigKnob ("dxminit", "knock", 131);
        placeBigKnob ("dxdec", "length", 989);
    }
    else
    {
        placeBigKnob ("cutoff", "tone", 131);
        placeBigKnob ("drive", "drive", 989);
    }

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
        layoutLayerSection (false);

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

    placeKnob ("volume", "volume", 930, 440, 24);
    placeKnob ("saturate", "clip", 930, 566, 24);
    meter.horizontal = false;
    meter.setBounds (1000, 402, 100, 224);
    meter.setVisible (true);

    const auto xs = simpleTabXs();
    int right = 0;
    for (int i = 0; i < simpleTabs.size(); ++i)
    {
        auto* t = simpleTabs[i];
        t->setBounds (xs[i], 346, widths[i], 36);
        t->on = simpleTabNames[i].toUpperCase() == simplePage;
        t->setVisible (true);
        right = xs[i] + widths[i];
    }

    if (simplePage == "FX")
    {
        controlsPart.fxSeg->setBounds (right + 16, 349, 88, 30);
        controlsPart.fxSeg->setVisible (true);
        allFxButton.setBounds (right + 114, 349, 92, 30);
        allFxButton.setVisible (true);
        placeWideKnobRow ({ { "dsdrive", "growl" }, { "rvmix", "space" }, { "dlmix", "echo" }, { "chmix", "chorus" } }, 440);
        placeWideKnobRow ({ { "lowcut", "thin out" }, { "highcut", "muffle" }, { "tatk", "punch" }, { "tsus", "tail" } }, 566);
    }
    else if (simplePage == "MIX")
    {
        controlsPart.bandsSeg->setBounds (right + 16, 349, 134, 30);
        controlsPart.bandsSeg->setVisible (true);
        placeWideKnobRow ({ { "eqlow", "low" }, { "eqmid", "mid" }, { "eqmidhz", "mid freq" }, { "eqhigh", "high" } }, 440);
        placeWideKnobRow ({ { "thresh1", "low thresh" }, { "thresh2", "mid thresh" }, { "thresh3", "top thresh" }, { "xlow", "split" } }, 566);
    }
    else if (simplePage == "MACROS")
    {
        controlsPart.macrosSeg->setBounds (right + 16, 349, 88, 30);
        controlsPart.macrosSeg->setVisible (true);
        stepsButton.caption = stepsShown ? "knobs" : "steps";
        stepsButton.on = stepsShown;
        stepsButton.setBounds (right + 114, 349, 88, 30);
        stepsButton.setVisible (true);
        for (int k = 0; k < 3; ++k)
        {
            if (stepsShown)
            {
                const int y = 402 + 68 * k;
                stepsPart.stepOnButtons[(size_t) k].setBounds (282, y, 88, 24);
                stepsPart.stepRateButtons[(size_t) k].setBounds (718, y, 58, 24);
                stepsPart.stepGlideButtons[(size_t) k].setBounds (780, y, 64, 24);
                stepsPart.stepLengthButtons[(size_t) k].setBounds (718, y + 30, 126, 24);
                for (auto* arr : { &stepsPart.stepOnButtons, &stepsPart.stepRateButtons, &stepsPart.stepGlideButtons,
                                   &stepsPart.stepLengthButtons })
                    (*arr)[(size_t) k].setVisible (true);
            }
            else
            {
                const juce::String id = "macro" + juce::String (k + 1);
                const auto name = processor.macroName (k);
                placeKnob (id, name.isNotEmpty() ? name : "macro " + juce::String (k + 1), 392 + 168 * k, 470, 32);
                knob (id)->setBounds (310 + 168 * k, 416, 164, 120);
                macrosPart.macroMapButtons[(size_t) k].setBounds (358 + 168 * k, 558, 68, 28);
                macrosPart.macroMapButtons[(size_t) k].setVisible (true);
            }
        }
        if (stepsShown)
        {
            if (stepLanes != nullptr)
                stepLanes->allControls = false;
            placeView ("lanes", { 280, 399, 435, 196 }); // with the summaries left of the lanes
        }
    }
    else if (simplePage == "LFO")
    {
        placeLfoColumns (false);
    }
    else // SOUND
    {
        if (fmMode)
        {
            placeWideKnobRow ({ { "dxcoarse", "ratio" }, { "dxmdec", "time" }, { "dxmsus", "sustain" }, { "dxwave", "waveform" } }, 440);
            placeWideKnobRow ({ { "dxatt", "attack" }, { "dxrel", "release" }, { "dxoct", "octave" }, { "dxsub", "sub" } }, 566);
        }
        else
        {
            placeWideKnobRow ({ { "emphasis", "bite" }, { "fm", "knock" }, { "glide", "glide" }, { "sub", "sub" } }, 440);
            placeWideKnobRow ({ { "l1atk", "attack" }, { "l1dec", "decay" }, { "l1sus", "sustain" }, { "reltime", "release" } }, 566);
        }
        controlsPart.macroDots[3]->setBounds (796, fmMode ? 604 : 478, 14, 14);
        controlsPart.macroDots[3]->setVisible (true);
    }

    hintArea = { 265, 646, 590, 44 };
    placeView ("lfodock", { 870, 650, 106, 28 });
}

void GruntelPanel::placeLfoColumns (bool allControlsPage)
{
    for (int l = 0; l < 3; ++l)
    {
        const auto pre = "lfo" + juce::String (l + 1);
        const auto rateId = modulationPart.isSynced (l) ? pre + "div" : pre + "hz";
        if (allControlsPage)
        {
            const int x = 272 * l;
            placeKnob (rateId, "rate", x + 75, 418, 19);
            placeKnob (pre + "phase", "phase", x + 152, 418, 19);
            placeKnob (pre + "fade", "fade in", x + 229, 418, 19);
            placeControl (pre + "sync", x + 156, 496, 106, 28);
            placeControl (pre + "retrig", x + 156, 534, 106, 28);
        }
        else
        {
            const int x = 300 + 184 * l;
            placeControl (pre + "sync", x + 100, 399, 68, 26);
            placeKnob (rateId, "rate", x + 24, 492, 17);
            placeKnob (pre + "fade", "fade in", x + 84, 492, 17);
        }
    }
    modulationPart.layOut (allControlsPage);
}

void GruntelPanel::layoutLayerSection (bool full)
{
    placeView ("layer", full ? juce::Rectangle<int> (40, 240, 768, 376) : juce::Rectangle<int> (272, 128, 372, 152));
    if (fitView != nullptr)
        fitView->big = full;
    fitButton.setBounds (full ? juce::Rectangle<int> (864, 252, 208, 34) : juce::Rectangle<int> (652, 128, 196, 28));
    fitButton.setVisible (true);
    const int r = full ? 19 : 15;
    placeKnob ("lyunder", "under", full ? 896 : 684, full ? 352 : 196, r);
    placeKnob ("lyalign", "align", full ? 968 : 750, full ? 352 : 196, r);
    placeKnob ("lylevel", "level", full ? 1040 : 816, full ? 352 : 196, r);
    if (full)
    {
        placeControl ("lyon", 864, 440, 100, 30);
        placeControl ("flip", 972, 440, 100, 30);
    }
    else
    {
        placeControl ("lyon", 652, 252, 94, 28);
        placeControl ("flip", 754, 252, 94, 28);
    }
}

void GruntelPanel::layoutAllControls()
{
    fmMode = isFmMode();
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
        sum += w + 2;
    }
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
    placeControl ("tight", 998, 131, 88, 34);

    if (allPage == "OSC")
    {
        for (int n = 1; n <= 3; ++n)
        {
            const int X = 272 * n;
            const juce::String o = "o" + juce::String (n);
            placeControl (o + "on", X - 70, 208, 60, 26);
            placeControl (o + "wave", X - 230, 252, 220, 40);
            placeControl (o + "range", X - 230, 300, 220, 26);
            placeKnob (o + "level", "level", X - 174, 380);
            placeKnob (o + "detune", "detune", X - 66, 380);
            const juce::String l = "l" + juce::String (n);
            placeKnob (l + "atk", "attack", X - 197, 502);
            placeKnob (l + "dec", "decay", X - 197 + 77, 502);
            placeKnob (l + "sus", "sustain", X - 197 + 154, 502);
        }
        placeControl ("o3kbd", 586, 574, 68, 30);
        placeControl ("o3clean", 662, 574, 68, 30);
        placeControl ("o3invert", 738, 574, 68, 30);
        placeKnobRow (840, 288, { { "sub", "sub" }, { "noise", "noise" } });
        placeKnobRow (840, 380, { { "drift", "drift" }, { "reltime", "release" } });
        placeControl ("sublock", 858, 478, 106, 30);
        placeControl ("retrig", 972, 478, 106, 30);
        placeControl ("lock", 858, 518, 106, 30);
        placeControl ("adslink", 972, 518, 106, 30);
    }
    else if (allPage == "SHAPE")
    {
        placeKnobRow (24, 288, { { "cutoff", "cutoff" }, { "emphasis", "emphasis" } });
        placeKnobRow (24, 380, { { "contour", "contour" } });
        placeControl ("keytrack", 54, 442, 196, 24);
        placeKnobRow (24, 548, { { "fatk", "attack" }, { "fdec", "decay" }, { "fsus", "sustain" } });
        placeKnobRow (296, 288, { { "glide", "glide" }, { "scoop", "scoop" }, { "tune", "tune" } });
        placeScoopButtons (424, 344);
        placeKnobRow (296, 440, { { "pdrop", "amount" }, { "ptime", "time" } });
        placeKnob ("fm", "fm", 396, 562);
        placeControl ("fmon", 446, 548, 64, 26);
        placeKnobRow (568, 288, { { "modmix", "mix" }, { "modamt", "amount" } });
        placeControl ("modpitch", 586, 436, 106, 30);
        placeControl ("modfilter", 700, 436, 106, 30);
        placeKnobRow (840, 288, { { "drive", "drive" }, { "volume", "volume" } });
        placeKnobRow (840, 380, { { "saturate", "clip" }, { "cliprel", "clip rel" } });
        controlsPart.clipModeChoice.setBounds (858, 440, 220, 34);
        controlsPart.clipModeChoice.setVisible (true);
        placeControl ("release", 858, 518, 106, 30);
    }
    else if (allPage == "FM")
    {
        placeKnobRow (24, 288, { { "dxatt", "attack" }, { "dxdec", "decay" }, { "dxrel", "release" } });
        placeKnobRow (24, 396, { { "dxoct", "octave" }, { "dxtune", "fine tune" }, { "dxwave", "waveform" } });
        placeKnob ("glide", "glide", 75, 492);
        placeKnob ("scoop", "scoop", 152, 492);
        placeScoopButtons (152, 550);
        placeKnobRow (296, 288, { { "dxcoarse", "ratio" }, { "dxfine", "fine" } });
        placeKnobRow (296, 380, { { "dxminit", "amount" }, { "dxmdec", "time" } });
        placeKnobRow (296, 472, { { "dxmsus", "sustain" }, { "dxmrel", "release" } });
        placeKnobRow (296, 564, { { "dxvel", "velocity" }, { "dxthru", "thru" } });
        placeKnobRow (568, 288, { { "dx2coarse", "ratio" }, { "dx2fine", "fine" } });
        placeKnobRow (568, 380, { { "dx2init", "amount" }, { "dx2dec", "time" } });
        placeKnobRow (568, 472, { { "dx2sus", "sustain" }, { "dx2rel", "release" } });
        placeKnobRow (568, 564, { { "dx2vel", "velocity" } });
        placeKnobRow (840, 288, { { "dxvib", "vibrato" }, { "dxlfo", "rate" } });
        placeKnobRow (840, 380, { { "dxsub", "sub" }, { "dxsubdec", "length" } });
        placeControl ("dxsuboct", 870, 440, 196, 24);
        placeKnobRow (840, 536, { { "volume", "volume" }, { "saturate", "clip" } });
    }
    else if (allPage == "FX")
    {
        placeSectionDot (*controlsPart.fxDots["chon"], 24, 196);
        placeSectionDot (*controlsPart.fxDots["dlon"], 296, 196);
        placeSectionDot (*controlsPart.fxDots["rvon"], 568, 196);
        placeSectionDot (*controlsPart.fxDots["dson"], 840, 196);
        placeSectionDot (*controlsPart.fxDots["cuton"], 840, 346);
        placeSectionDot (*controlsPart.fxDots["trnon"], 840, 496);
        static const char* fx[3][5] = { { "chmix", "chrate", "chdepth", "chlo", "chhi" },
                                        { "dlmix", "dltime", "dlfb", "dllo", "dlhi" },
                                        { "rvmix", "rvsize", "rvdamp", "rvlo", "rvhi" } };
        static const char* captions[3][3] = { { "mix", "rate", "depth" }, { "mix", "time", "feedback" },
                                              { "mix", "size", "damping" } };
        for (int m = 0; m < 3; ++m)
        {
            for (int a = 0; a < 3; ++a)
                placeKnob (fx[m][a], captions[m][a], 75 + 77 * a + 272 * m, 288);
            placeKnob (fx[m][3], "from", 98 + 272 * m, 410);
            placeKnob (fx[m][4], "to", 206 + 272 * m, 410);
        }
        placeKnob ("dlduck", "duck", 424, 568);
        placeKnob ("rvduck", "duck", 696, 568);
        placeKnobRow (840, 268, { { "dsdrive", "drive" }, { "dsmix", "mix" }, { "dslo", "from" }, { "dshi", "to" } }, 15);
        placeControl ("dsstyle", 958, 208, 124, 28);
        placeKnobRow (840, 418, { { "lowcut", "low cut" }, { "highcut", "high cut" } });
        placeKnobRow (840, 568, { { "tatk", "punch" }, { "tsus", "tail" } });
    }
    else if (allPage == "MIX")
    {
        placeKnobRow (24, 274, { { "eqlow", "low" }, { "eqhigh", "high" } });
        placeKnobRow (24, 356, { { "eqmid", "mid" }, { "eqmidhz", "freq" } });
        placeControl ("bands", 42, 480, 220, 28);
        placeKnobRow (24, 570, { { "xlow", "low / mid" }, { "xhigh", "mid / high" } });
        for (int n = 1; n <= 3; ++n)
        {
            const int o = 272 * (n - 1);
            const juce::String d (n);
            placeControl ("band" + d, 474 + o, 208, 60, 26);
            placeKnobRow (296 + o, 284, { { ("thresh" + d).toRawUTF8(), "threshold" }, { ("ratio" + d).toRawUTF8(), "ratio" },
                                          { ("makeup" + d).toRawUTF8(), "makeup" } });
            placeKnob ("attack" + d, "attack", 347 + o, 380);
            placeKnob ("release" + d, "release", 424 + o, 380);
            controlsPart.bandSoloButtons[(size_t) n - 1].setBounds (469 + o, 368, 64, 26);
            controlsPart.bandSoloButtons[(size_t) n - 1].on = juce::roundToInt (value ("bandsolo")) == n;
            controlsPart.bandSoloButtons[(size_t) n - 1].setVisible (true);
        }
        placeView ("bands", { 314, 524, 764, 96 });
    }
    else if (allPage == "MACROS")
    {
        for (int k = 0; k < 3; ++k)
        {
            const int X = 272 * k;
            placeSectionDot (*controlsPart.macroDots[(size_t) k], 24 + X, 196);
            const juce::String id = "macro" + juce::String (k + 1);
            placeKnob (id, {}, X + 152, 314, 34);
            knob (id)->setName ({});
            macrosPart.macroMapButtons[(size_t) k].setBounds (X + 102, 382, 100, 32);
            macrosPart.macroMapButtons[(size_t) k].setVisible (true);
            stepsPart.stepOnButtons[(size_t) k].setBounds (X + 48, 478, 46, 22);
            stepsPart.stepRateButtons[(size_t) k].setBounds (X + 98, 478, 40, 22);
            stepsPart.stepLengthButtons[(size_t) k].setBounds (X + 142, 478, 66, 22);
            stepsPart.stepGlideButtons[(size_t) k].setBounds (X + 212, 478, 44, 22);
            for (auto* arr : { &stepsPart.stepOnButtons, &stepsPart.stepRateButtons, &stepsPart.stepGlideButtons,
                                   &stepsPart.stepLengthButtons })
                (*arr)[(size_t) k].setVisible (true);
        }
        macrosPart.placeRemoveSpots();
        if (stepLanes != nullptr)
            stepLanes->allControls = true;
        placeView ("lanes", { 45, 423, 272 * 2 + 214, 52 });
        macrosPart.saveMacrosButton.setBounds (858, 574, 106, 32);
        macrosPart.loadMacrosButton.setBounds (972, 574, 106, 32);
        macrosPart.saveMacrosButton.setVisible (true);
        macrosPart.loadMacrosButton.setVisible (true);
    }
    else if (allPage == "LFO")
    {
        placeLfoColumns (true);
    }
    else if (allPage == "LAYER")
    {
        layoutLayerSection (true);
    }

    refreshSectionDimming();
    hintArea = { 258, 646, 622, 44 };
    meter.horizontal = true;
    meter.setBounds (900, 652, 196, 34);
    meter.setVisible (true);
    placeView ("lfodock", { 146, 650, 106, 28 });
}
} // namespace qv::bass
