// The bass panel's pages: where each page of the all-controls view and each section of the
// simple view puts its controls, in design units of the 1120 x 690 canvas.

#include "bass/editor/PageLayout.h"

#include "bass/editor/FitView.h"
#include "bass/editor/PanelGrid.h"

namespace qv::bass::bassui
{
// The processor is kept by reference, so it must outlive the layout. The parts and the reader are
// moved in; the reader is called with a parameter id each time a button's lit state is set during
// a layout.
PageLayout::PageLayout (GruntelProcessor& p, Parts ps, ParamReader reader)
    : processor (p), parts (std::move (ps)), value (std::move (reader))
{
}

// Puts the knob of this id at a centre point and shows it; an id without a knob is skipped. The
// same knob objects serve several pages, so size, name and position are written again on every
// placement. Nothing in the placing functions hides a control, so whatever the previous page
// showed has to be hidden before a new page is laid out.
void PageLayout::placeKnob (const juce::String& id, const juce::String& caption, int cx, int cy, int radius)
{
    if (auto* k = parts.controls.knob (id))
    {
        // An empty caption means "keep the present name", not "clear it". Names differ between
        // views: dsdrive is "growl" in the simple view and "drive" on the FX page, so a caller
        // that leaves the caption out gets the name of the last placement.
        if (caption.isNotEmpty())
            k->setName (caption);
        k->big = false;
        k->slider.getProperties().set ("big", false);
        k->place (cx, cy, radius);
        k->setVisible (true);
    }
}

// The big version is always 160 wide at a fixed height on the canvas, so the caller picks just the
// centre: cx 400 gives x 320 to 480.
void PageLayout::placeBigKnob (const juce::String& id, const juce::String& caption, int cx)
{
    if (auto* k = parts.controls.knob (id))
    {
        k->setName (caption);
        k->getProperties().set ("big", true);
        k->makeBig();
        k->setBounds (cx - 80, 142, 160, 172);
        k->setVisible (true);
    }
}

// Spreads the row over the simple view's width. wideKnobX turns index and count into a centre, so
// adding an entry to a row moves its other knobs too.
void PageLayout::placeWideKnobRow (Row row, int y)
{
    const int n = (int) row.size();
    int i = 0;
    for (const auto& [id, caption] : row)
        placeKnob (id, caption, wideKnobX (i++, n), y, 24);
}

// Centres a row of knobs in a card whose left edge is x; the card's middle is x + 128.
void PageLayout::placeKnobRow (int x, int y, Row row, int radius)
{
    const int n = (int) row.size();
    // Two knobs stand 108 apart; larger rows share 232 units, capped at 80 per knob. Three knobs
    // get 77.33 and four get 58. A single knob has no offset, so its spacing is irrelevant.
    const double d = n == 2 ? 108.0 : n == 1 ? 0.0 : std::min (232.0 / n, 80.0);
    int i = 0;
    for (const auto& [id, caption] : row)
    {
        // Offsets are symmetric about the middle. With x 24 and three knobs the centres are 74.67,
        // 152 and 229.33, rounded to 75, 152 and 229. Hand-placed knobs on other pages use these
        // same numbers to line up with such rows.
        const double cx = (i - (n - 1) / 2.0) * d + x + 128;
        placeKnob (id, caption, juce::roundToInt (cx), y, radius);
        ++i;
    }
}

void PageLayout::placeControl (const juce::String& id, int x, int y, int w, int h)
{
    // Pills and steppers share this entry point. A pill wins if the id is found as one, and an id
    // that is neither is skipped.
    juce::Component* c = parts.controls.pill (id);
    if (c == nullptr)
        c = parts.controls.stepper (id);
    if (c != nullptr)
    {
        c->setBounds (x, y, w, h);
        c->setVisible (true);
    }
}

// x and y are the card's top left corner, not the dot's: a card at 24, 196 gets its dot at 40,
// 215.
void PageLayout::placeSectionDot (juce::Component& dot, int x, int y)
{
    dot.setBounds (x + 16, y + 19, 14, 14);
    dot.setVisible (true);
}

// x0 is the middle of the button row, normally the centre of the scoop knob above it. Four buttons
// at a pitch of 35 and a width of 32 would span 137 units, from x0 - 68 to x0 + 69.
void PageLayout::placeScoopButtons (int x0, int y)
{
    for (int i = 0; i < parts.controls.scoopButtons.size(); ++i)
    {
        // The parameter holds the index of the chosen shape, so rounding it selects at most one
        // button.
        parts.controls.scoopButtons[i]->selected = juce::roundToInt (value ("scoopshape")) == i;
        parts.controls.scoopButtons[i]->setBounds (x0 - 68 + i * 35, y, 32, 30);
        parts.controls.scoopButtons[i]->setVisible (true);
    }
}

//==============================================================================
void PageLayout::simpleSection (const juce::String& page, int right, bool fm, bool stepsShown)
{
    // fm matters to the SOUND section alone and stepsShown to MACROS alone. A page name that
    // matches none of the tests falls through to SOUND.
    if (page == "FX")
    {
        parts.controls.fxSeg->setBounds (right + 16, 349, 88, 30);
        parts.controls.fxSeg->setVisible (true);
        parts.allFxButton.setBounds (right + 114, 349, 92, 30);
        parts.allFxButton.setVisible (true);
        placeWideKnobRow ({ { "dsdrive", "growl" }, { "rvmix", "space" }, { "dlmix", "echo" }, { "chmix", "chorus" } }, 440);
        placeWideKnobRow ({ { "lowcut", "thin out" }, { "highcut", "muffle" }, { "tatk", "punch" }, { "tsus", "tail" } }, 566);
    }
    else if (page == "MIX")
    {
        parts.controls.bandsSeg->setBounds (right + 16, 349, 134, 30);
        parts.controls.bandsSeg->setVisible (true);
        placeWideKnobRow ({ { "eqlow", "low" }, { "eqmid", "mid" }, { "eqmidhz", "mid freq" }, { "eqhigh", "high" } }, 440);
        placeWideKnobRow ({ { "thresh1", "low thresh" }, { "thresh2", "mid thresh" }, { "thresh3", "top thresh" }, { "xlow", "split" } }, 566);
    }
    else if (page == "MACROS")
    {
        parts.controls.macrosSeg->setBounds (right + 16, 349, 88, 30);
        parts.controls.macrosSeg->setVisible (true);
        // The caption names the view a click leads to, while the lit state tells that the steps
        // are showing now.
        parts.stepsButton.caption = stepsShown ? "knobs" : "steps";
        parts.stepsButton.on = stepsShown;
        parts.stepsButton.setBounds (right + 114, 349, 88, 30);
        parts.stepsButton.setVisible (true);
        for (int k = 0; k < 3; ++k)
        {
            if (stepsShown)
            {
                // Rows start at 402, 470 and 538. Rate and glide share the first line, and the
                // length button below is as wide as both with their gap: 58 + 4 + 64 = 126.
                const int y = 402 + 68 * k;
                parts.steps.stepOnButtons[(size_t) k].setBounds (282, y, 88, 24);
                parts.steps.stepRateButtons[(size_t) k].setBounds (718, y, 58, 24);
                parts.steps.stepGlideButtons[(size_t) k].setBounds (780, y, 64, 24);
                parts.steps.stepLengthButtons[(size_t) k].setBounds (718, y + 30, 126, 24);
                for (auto* arr : { &parts.steps.stepOnButtons, &parts.steps.stepRateButtons, &parts.steps.stepGlideButtons,
                                   &parts.steps.stepLengthButtons })
                    (*arr)[(size_t) k].setVisible (true);
            }
            else
            {
                // Ids count from 1 while the processor's names count from 0, so k = 0 pairs
                // "macro1" with macroName (0). An unnamed macro shows "macro 1".
                const juce::String id = "macro" + juce::String (k + 1);
                const auto name = processor.macroName (k);
                placeKnob (id, name.isNotEmpty() ? name : "macro " + juce::String (k + 1), 392 + 168 * k, 470, 32);
                // Replaces the bounds from placeKnob with a wider box on the same centre (310 + 82
                // = 392), so it has to come after that call. Unlike placeKnob it needs the knob to
                // exist.
                parts.controls.knob (id)->setBounds (310 + 168 * k, 416, 164, 120);
                parts.macros.macroMapButtons[(size_t) k].setBounds (358 + 168 * k, 558, 68, 28);
                parts.macros.macroMapButtons[(size_t) k].setVisible (true);
            }
        }
        if (stepsShown)
        {
            // The lanes view is shared with the all-controls MACROS page, which sets this flag to
            // true. Each side must write it, or the view would keep the other page's mode.
            if (stepLanes != nullptr)
                stepLanes->allControls = false;
            parts.placeView ("lanes", { 280, 399, 435, 196 }); // with the summaries left of the lanes
        }
    }
    else if (page == "LFO")
    {
        lfoColumns (false);
    }
    else // SOUND
    {
        if (fm)
        {
            placeWideKnobRow ({ { "dxcoarse", "ratio" }, { "dxmdec", "time" }, { "dxmsus", "sustain" }, { "dxwave", "waveform" } }, 440);
            placeWideKnobRow ({ { "dxatt", "attack" }, { "dxrel", "release" }, { "dxoct", "octave" }, { "dxsub", "sub" } }, 566);
        }
        else
        {
            placeWideKnobRow ({ { "emphasis", "bite" }, { "fm", "knock" }, { "glide", "glide" }, { "sub", "sub" } }, 440);
            placeWideKnobRow ({ { "l1atk", "attack" }, { "l1dec", "decay" }, { "l1sus", "sustain" }, { "reltime", "release" } }, 566);
        }
        // The dot follows the sub knob, which ends the second row in FM mode and the first row
        // otherwise. Both heights are the row's y plus 38: 566 + 38 = 604 and 440 + 38 = 478.
        parts.controls.macroDots[3]->setBounds (796, fm ? 604 : 478, 14, 14);
        parts.controls.macroDots[3]->setVisible (true);
    }

}

// Lays out the three LFOs side by side for either view, at a pitch of 272 on the full page and 184
// in the simple section. Phase and retrigger get a place on the full page only.
void PageLayout::lfoColumns (bool allControlsPage)
{
    for (int l = 0; l < 3; ++l)
    {
        const auto pre = "lfo" + juce::String (l + 1);
        // Two knobs stand for one rate: a synced LFO 1 shows "lfo1div", a free one "lfo1hz". Just
        // the one in use is placed, so a change of sync needs a new layout, with the other knob
        // hidden first.
        const auto rateId = parts.modulation.isSynced (l) ? pre + "div" : pre + "hz";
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
    parts.modulation.layOut (allControlsPage);
}

// Places the same layer controls in two sizes. The fit button spans the pair of pills in both: 100
// + 8 + 100 = 208 when full, 94 + 8 + 94 = 196 when small, and the align knob sits on its centre
// (968 or 750).
void PageLayout::layerSection (bool full)
{
    parts.placeView ("layer", full ? juce::Rectangle<int> (40, 240, 768, 376) : juce::Rectangle<int> (272, 128, 372, 152));
    // The view is shared by both sizes, so the flag is written on every layout; the view may be
    // absent.
    if (fitView != nullptr)
        fitView->big = full;
    parts.fitButton.setBounds (full ? juce::Rectangle<int> (864, 252, 208, 34) : juce::Rectangle<int> (652, 128, 196, 28));
    parts.fitButton.setVisible (true);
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

//==============================================================================
void PageLayout::allControlsPage (const juce::String& page)
{
    // The cards stand in four columns with left edges at 24, 296, 568 and 840, a pitch of 272.
    // Unlike simpleSection, a page name that matches none of the tests places nothing.
    if (page == "OSC")
    {
        for (int n = 1; n <= 3; ++n)
        {
            // X lies 248 right of the card's left edge, so the offsets below count back from it.
            // For n = 2, X is 544: "o2level" lands at 370 and "l2atk" at 347, the spots
            // placeKnobRow would give rows of two and three in the card at 296.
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
        // Extra switches of the third oscillator. Three widths of 68 with gaps of 8 fill the same
        // 220 units as its wave control above, from 586 to 806.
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
    else if (page == "SHAPE")
    {
        placeKnobRow (24, 288, { { "cutoff", "cutoff" }, { "emphasis", "emphasis" } });
        placeKnobRow (24, 380, { { "contour", "contour" } });
        placeControl ("keytrack", 54, 442, 196, 24);
        placeKnobRow (24, 548, { { "fatk", "attack" }, { "fdec", "decay" }, { "fsus", "sustain" } });
        placeKnobRow (296, 288, { { "glide", "glide" }, { "scoop", "scoop" }, { "tune", "tune" } });
        // 424 is the centre of this card and thus of the scoop knob, the middle one of three;
        // moving scoop within the row would part it from its buttons.
        placeScoopButtons (424, 344);
        placeKnobRow (296, 440, { { "pdrop", "amount" }, { "ptime", "time" } });
        placeKnob ("fm", "fm", 396, 562);
        placeControl ("fmon", 446, 548, 64, 26);
        placeKnobRow (568, 288, { { "modmix", "mix" }, { "modamt", "amount" } });
        placeControl ("modpitch", 586, 436, 106, 30);
        placeControl ("modfilter", 700, 436, 106, 30);
        placeKnobRow (840, 288, { { "drive", "drive" }, { "volume", "volume" } });
        placeKnobRow (840, 380, { { "saturate", "clip" }, { "cliprel", "clip rel" } });
        parts.controls.clipModeChoice.setBounds (858, 440, 220, 34);
        parts.controls.clipModeChoice.setVisible (true);
        placeControl ("release", 858, 518, 106, 30);
    }
    else if (page == "FM")
    {
        placeKnobRow (24, 288, { { "dxatt", "attack" }, { "dxdec", "decay" }, { "dxrel", "release" } });
        placeKnobRow (24, 396, { { "dxoct", "octave" }, { "dxtune", "fine tune" }, { "dxwave", "waveform" } });
        // Placed by hand on the first two spots of a three-knob row. A row of two would put them
        // at 98 and 206, moving scoop off the centre of its buttons at 152.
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
    else if (page == "FX")
    {
        placeSectionDot (*parts.controls.fxDots["chon"], 24, 196);
        placeSectionDot (*parts.controls.fxDots["dlon"], 296, 196);
        placeSectionDot (*parts.controls.fxDots["rvon"], 568, 196);
        placeSectionDot (*parts.controls.fxDots["dson"], 840, 196);
        placeSectionDot (*parts.controls.fxDots["cuton"], 840, 346);
        placeSectionDot (*parts.controls.fxDots["trnon"], 840, 496);
        // One row per effect in card order: three main knobs, then the low and high ends of its
        // range. The captions table must keep the same row order; it has no entries for the range
        // because those are always "from" and "to".
        static const char* fx[3][5] = { { "chmix", "chrate", "chdepth", "chlo", "chhi" },
                                        { "dlmix", "dltime", "dlfb", "dllo", "dlhi" },
                                        { "rvmix", "rvsize", "rvdamp", "rvlo", "rvhi" } };
        static const char* captions[3][3] = { { "mix", "rate", "depth" }, { "mix", "time", "feedback" },
                                              { "mix", "size", "damping" } };
        for (int m = 0; m < 3; ++m)
        {
            // For the delay (m = 1) the main knobs fall at 347, 424 and 501, and the range pair at
            // 370 and 478.
            for (int a = 0; a < 3; ++a)
                placeKnob (fx[m][a], captions[m][a], 75 + 77 * a + 272 * m, 288);
            placeKnob (fx[m][3], "from", 98 + 272 * m, 410);
            placeKnob (fx[m][4], "to", 206 + 272 * m, 410);
        }
        // Delay and reverb alone have a duck knob, each centred in its card.
        placeKnob ("dlduck", "duck", 424, 568);
        placeKnob ("rvduck", "duck", 696, 568);
        // Four knobs are just 58 apart, hence the smaller radius of 15, which leaves 28 units
        // between neighbours.
        placeKnobRow (840, 268, { { "dsdrive", "drive" }, { "dsmix", "mix" }, { "dslo", "from" }, { "dshi", "to" } }, 15);
        placeControl ("dsstyle", 958, 208, 124, 28);
        placeKnobRow (840, 418, { { "lowcut", "low cut" }, { "highcut", "high cut" } });
        placeKnobRow (840, 568, { { "tatk", "punch" }, { "tsus", "tail" } });
    }
    else if (page == "MIX")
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
            // The raw pointers belong to temporary strings that live until the end of this
            // statement. The row may be read during the call but must not be stored.
            placeKnobRow (296 + o, 284, { { ("thresh" + d).toRawUTF8(), "threshold" }, { ("ratio" + d).toRawUTF8(), "ratio" },
                                          { ("makeup" + d).toRawUTF8(), "makeup" } });
            // Attack and release take the first two spots of a three-knob row; the solo button
            // fills the third, centred on 501 + o.
            placeKnob ("attack" + d, "attack", 347 + o, 380);
            placeKnob ("release" + d, "release", 424 + o, 380);
            parts.controls.bandSoloButtons[(size_t) n - 1].setBounds (469 + o, 368, 64, 26);
            // One parameter holds the soloed band's number, so at most one button is lit, and a
            // value of 0 lights none.
            parts.controls.bandSoloButtons[(size_t) n - 1].on = juce::roundToInt (value ("bandsolo")) == n;
            parts.controls.bandSoloButtons[(size_t) n - 1].setVisible (true);
        }
        // A single view runs under all three band cards, from 314 to 1078.
        parts.placeView ("bands", { 314, 524, 764, 96 });
    }
    else if (page == "MACROS")
    {
        for (int k = 0; k < 3; ++k)
        {
            const int X = 272 * k;
            placeSectionDot (*parts.controls.macroDots[(size_t) k], 24 + X, 196);
            const juce::String id = "macro" + juce::String (k + 1);
            placeKnob (id, {}, X + 152, 314, 34);
            // placeKnob treats the empty caption above as "keep", so the name the simple view may
            // have given this knob has to be cleared here. The knob must exist.
            parts.controls.knob (id)->setName ({});
            parts.macros.macroMapButtons[(size_t) k].setBounds (X + 102, 382, 100, 32);
            parts.macros.macroMapButtons[(size_t) k].setVisible (true);
            // The four step buttons share one line with gaps of 4, from X + 48 to X + 256, so
            // widening one means moving those after it.
            parts.steps.stepOnButtons[(size_t) k].setBounds (X + 48, 478, 46, 22);
            parts.steps.stepRateButtons[(size_t) k].setBounds (X + 98, 478, 40, 22);
            parts.steps.stepLengthButtons[(size_t) k].setBounds (X + 142, 478, 66, 22);
            parts.steps.stepGlideButtons[(size_t) k].setBounds (X + 212, 478, 44, 22);
            for (auto* arr : { &parts.steps.stepOnButtons, &parts.steps.stepRateButtons, &parts.steps.stepGlideButtons,
                                   &parts.steps.stepLengthButtons })
                (*arr)[(size_t) k].setVisible (true);
        }
        parts.macros.placeRemoveSpots();
        if (stepLanes != nullptr)
            stepLanes->allControls = true;
        // One view covers the lanes of all three cards: two column pitches of 272 plus a last
        // width of 214 make 758, ending at 803. A change of the card pitch must be made here as
        // well.
        parts.placeView ("lanes", { 45, 423, 272 * 2 + 214, 52 });
        parts.macros.saveMacrosButton.setBounds (858, 574, 106, 32);
        parts.macros.loadMacrosButton.setBounds (972, 574, 106, 32);
        parts.macros.saveMacrosButton.setVisible (true);
        parts.macros.loadMacrosButton.setVisible (true);
    }
    else if (page == "LFO")
    {
        lfoColumns (true);
    }
    else if (page == "LAYER")
    {
        layerSection (true);
    }

}
} // namespace qv::bass::bassui
