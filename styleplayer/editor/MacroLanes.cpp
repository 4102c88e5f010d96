// The macro step lanes: their buttons, steps, split menu, fill patterns and picture.

#include "styleplayer/editor/MacroLanes.h"

#include "framework/mod/Model.h"
#include "framework/params/Parameters.h"
#include "styleplayer/editor/PanelHints.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"
#include "uikit/mod/StepFills.h"

namespace qv::styleplayer
{
// Edits and draws three sixteen-step lanes straight from the macro model, keeping only the lane
// under the mouse and the step last seen playing in each lane. A press picks a row and remembers
// it, and drags then keep writing to that row through setLaneStepAt until release. The buttons and
// the length menu store into a lane's atomics, publish the lanes and refresh the captions. The
// same geometry, rows 70 apart from y 396 and steps 21 apart from x 376, is written out in layout,
// paint, tick, press and setLaneStepAt, so a change to it must be made in all of them.
MacroLanes::MacroLanes (PanelFrame& f, OvlanderProcessor& p) : frame (f), processor (p) {}

void MacroLanes::addButtons (juce::Component& host, int m)
{
    laneOnButtons[(size_t) m].colour = uikit::macroColour (m);
    const std::pair<uikit::Button*, std::pair<const char*, const char*>> lanes[] = {
        { &laneOnButtons[(size_t) m], { "steps on", "this macro's steps on or off. Right-click a step to split it" } },
        { &laneRateButtons[(size_t) m], { "step", "how long each step lasts, in time with the song" } },
        { &laneGlideButtons[(size_t) m], { "glide", "on: slides from step to step. Off: jumps (choppy, gated)" } },
        { &laneLengthButtons[(size_t) m], { "length", "how many steps before it goes round: odd ones for rhythms across the bar" } },
    };
    for (const auto& [b, h] : lanes)
    {
        b->fontHeight = 9.0f;
        setHint (*b, h.first, h.second);
        // Added hidden: layout is what makes the buttons visible, and hideButtons takes them away
        // again.
        host.addChildComponent (*b);
    }
}

void MacroLanes::wireActions()
{
    for (int m = 0; m < 3; ++m)
    {
        // The click handlers below keep this reference, so the model's lanes must stay at the same
        // address for as long as the buttons can be clicked.
        auto& lane = processor.macros().lanes()[(size_t) m];
        laneOnButtons[(size_t) m].onClick = [this, &lane] {
            lane.on.store (! lane.on.load());
            processor.macros().publishLanes();
            refresh();
            // On and off also changes how strongly paint draws the bars, so the picture is
            // repainted here; step length and glide show only on their buttons, which refresh
            // covers.
            frame.frameComponent().repaint();
        };
        laneRateButtons[(size_t) m].onClick = [this, &lane] {
            // Clamped before stepping on, so a stored value out of range still lands on one of the
            // four rates: 3 goes round to 0, and a stray 7 counts as 3 and also gives 0.
            lane.rate.store ((juce::jlimit (0, 3, lane.rate.load()) + 1) % 4);
            processor.macros().publishLanes();
            refresh();
        };
        laneGlideButtons[(size_t) m].onClick = [this, &lane] {
            lane.glide.store (! lane.glide.load());
            processor.macros().publishLanes();
            refresh();
        };
        laneLengthButtons[(size_t) m].onClick = [this, m] { showLaneLengthMenu (m); };
    }
}

void MacroLanes::hideButtons()
{
    for (int m = 0; m < 3; ++m)
        for (auto* b : { &laneOnButtons[(size_t) m], &laneRateButtons[(size_t) m], &laneLengthButtons[(size_t) m],
                         &laneGlideButtons[(size_t) m] })
            b->setVisible (false);
}

void MacroLanes::layout()
{
    for (int r = 0; r < 3; ++r)
    {
        // Rows start at y 396, 466 and 536. Sixteen steps of 21 from x 376 end at 712, which
        // leaves a small gap before the buttons at 718.
        const int y = 396 + 70 * r;
        laneOnButtons[(size_t) r].setBounds (296, y, 76, 24);
        laneRateButtons[(size_t) r].setBounds (718, y, 50, 24);
        laneGlideButtons[(size_t) r].setBounds (772, y, 64, 24);
        laneLengthButtons[(size_t) r].setBounds (718, y + 30, 118, 24);
        for (auto* b : { &laneOnButtons[(size_t) r], &laneRateButtons[(size_t) r], &laneGlideButtons[(size_t) r],
                         &laneLengthButtons[(size_t) r] })
            b->setVisible (true);
    }
}

void MacroLanes::paint (juce::Graphics& g, const uikit::Palette& palette, const std::vector<mod::MacroLink>& links) const
{
    auto& model = processor.macros();
    for (int r = 0; r < 3; ++r)
    {
        const auto& lane = model.lanes()[(size_t) r];
        const int y = 396 + 70 * r, cur = model.laneStep (r), length = lane.length.load();
        const auto colour = uikit::macroColour (r);
        for (int l = 0; l < 16; ++l)
        {
            const float x = 376.0f + 21.0f * (float) l;
            // Steps past the lane's length are drawn faint rather than left out: they keep their
            // values, can still be edited, and come back when the length grows.
            const float a = l < length ? 1.0f : 0.25f;
            // Bit 4 of the index shades the steps in fours: 0 to 3 and 8 to 11 in one colour, 4 to
            // 7 and 12 to 15 in the other.
            g.setColour ((l & 4) != 0 ? palette.field.withAlpha (0.55f * a) : palette.tint.withMultipliedAlpha (a));
            g.fillRoundedRectangle (x, (float) y, 19.0f, 56.0f, 3.0f);
            const int n = juce::jlimit (1, 4, lane.parts[(size_t) l].load());
            // The parts share the 19 pixels left after one pixel between neighbours: 4 parts give
            // (19 - 3) / 4 = 4 pixels each, and 4 * 4 + 3 fills 19 again.
            const float pw = (19.0f - (float) (n - 1)) / (float) n;
            for (int q = 0; q < n; ++q)
            {
                const float px = x + (float) q * (pw + 1.0f);
                const float v = lane.value (l, q);
                if (n > 1)
                {
                    g.setColour (palette.back.withAlpha ((juce::uint8) 0x59));
                    g.fillRect (px, (float) y + 54.0f, pw, 2.0f);
                }
                if (v > 0.001f)
                {
                    // Bars grow up from the bottom of the 56 pixel step, 0.5 being 28 high. A
                    // small value such as 0.01 would be about half a pixel, so it is raised to 2
                    // to stay visible; values up to 0.001 draw no bar.
                    const float hb = std::max (56.0f * v, 2.0f);
                    g.setColour (colour.withAlpha (std::min (1.0f, a * (lane.on.load() ? 1.0f : 0.45f))));
                    g.fillRoundedRectangle (px, (float) y + 56.0f - hb, pw, hb, n == 1 ? 3.0f : 1.5f);
                }
            }
            if (l == cur)
            {
                g.setColour (palette.text);
                g.drawRoundedRectangle (x + 0.5f, (float) y + 0.5f, 18.0f, 55.0f, 3.0f, 1.5f);
            }
        }
        int c = 0;
        for (const auto& link : links)
            if (link.macro == r)
                ++c;
        const auto* p = processor.parameters().getParameter (params::macroId (r));
        const int pct = p != nullptr ? juce::roundToInt (p->getValue() * 100.0f) : 0;
        uikit::drawText (g, c > 0 ? juce::String (c) + " MAPPED . " + juce::String (pct) + " %" : juce::String ("NOTHING MAPPED"),
                       { 300.0f, (float) y + 30.0f, 72.0f, 24.0f }, uikit::monoFont (6.5f, 0.04f), palette.dim,
                       juce::Justification::centredLeft);
    }
}

void MacroLanes::tick()
{
    for (int j = 0; j < 3; ++j)
        {
            const int step = processor.macros().laneStep (j);
            // Repaints only on a change, since this runs repeatedly while the lanes show. The
            // whole lane is redrawn, with 3 pixels round it, because the mark must vanish from the
            // old step as well as appear on the new one.
            if (step != shownLaneStep[j])
            {
                shownLaneStep[j] = step;
                frame.frameComponent().repaint (373, 393 + 70 * j, 342, 62);
            }
        }
}

bool MacroLanes::press (const juce::MouseEvent& e, juce::Point<int> p)
{
    for (int r = 0; r < 3; ++r)
        if (juce::Rectangle<int> (376, 396 + 70 * r, 21 * 16, 56).contains (p))
        {
            // A right click opens the menu without setting draggingLane, so moving the mouse
            // afterwards writes no steps.
            if (e.mods.isPopupMenu())
                showLaneStepMenu (r, std::min ((p.x - 376) / 21, 15));
            else
            {
                draggingLane = r;
                setLaneStepAt (r, p);
            }
            return true;
        }
    return false;
}

bool MacroLanes::drag (juce::Point<int> p)
{
    if (draggingLane < 0)
        return false;
    // The row stays the one that was pressed, even when the mouse strays over another lane;
    // setLaneStepAt clamps the point, so leaving the lane writes to its edge steps or to full or
    // zero.
    setLaneStepAt (draggingLane, p);
    return true;
}

bool MacroLanes::release()
{
    if (draggingLane < 0)
        return false;
    draggingLane = -1;
    return true;
}

//==============================================================================
void MacroLanes::refresh()
{
    static const char* const rates[] = { "1/4", "1/8", "1/16", "1/32" };
    const auto set = [] (uikit::Button& b, const juce::String& caption, juce::Colour colour) {
        // Clears on, filled and framed too, so these buttons show their state by caption and
        // colour alone.
        if (b.caption != caption || b.colour != colour || b.on || b.filled || b.framed)
        {
            b.caption = caption;
            b.colour = colour;
            b.on = b.filled = b.framed = false;
        }
        b.repaint();
    };
    for (int m = 0; m < 3; ++m)
    {
        const auto& lane = processor.macros().lanes()[(size_t) m];
        set (laneOnButtons[(size_t) m], processor.macros().macroName (m), lane.on.load() ? uikit::macroColour (m) : frame.framePalette().dim);
        set (laneRateButtons[(size_t) m], rates[juce::jlimit (0, 3, lane.rate.load())], frame.framePalette().text);
        set (laneGlideButtons[(size_t) m], "glide", lane.glide.load() ? frame.litColour() : juce::Colour());
        set (laneLengthButtons[(size_t) m], juce::String (lane.length.load()) + " steps", frame.framePalette().text);
    }
}

void MacroLanes::setLaneStepAt (int m, juce::Point<int> p)
{
    auto& model = processor.macros();
    auto& lane = model.lanes()[(size_t) m];
    const int step = juce::jlimit (0, 15, (p.x - 376) / 21);
    // 452 is the bottom of lane 0 (396 + 56) and each lane sits 70 lower. For lane 1 at y 494 this
    // is (70 - 494 + 452) / 56 = 0.5. The snaps below make exact zero and exact full easy to hit.
    float v = juce::jlimit (0.0f, 1.0f, (float) (70 * m - p.y + 452) / 56.0f);
    if (v < 0.06f)
        v = 0.0f;
    if (v > 0.94f)
        v = 1.0f;
    const int n = juce::jlimit (1, 4, lane.parts[(size_t) step].load());
    // Finds the part under the mouse. With 2 parts, 12 pixels into a step gives 24 / 19 = 1, the
    // second part. The 2 pixel gap after a step can give a number too high, such as 4 * 20 / 19 =
    // 4, which is held to the last part; a point left of the lane can go negative and falls back
    // to part 0 below.
    int part = n * (p.x - 21 * step - 376) / 19;
    if (part >= 0)
        part = std::min (part, n - 1);
    lane.setValue (step, part >= 1 && part <= 3 ? part : 0, v);
    model.publishLanes();
    frame.frameComponent().repaint (juce::Rectangle<int> (374, 394 + 70 * m, 340, 60).getIntersection (frame.frameComponent().getLocalBounds()));
}

// Results 101 to 104 mean one to four parts, and applyLaneStepChoice takes 1 to 100 as fill
// patterns, so pattern ids must stay at or below 100. The note lengths follow the lane's rate: at
// 1/8, halves read 1/16 and quarters 1/32.
juce::PopupMenu MacroLanes::buildLaneStepMenu (int m, int step) const
{
    const auto& lane = processor.macros().lanes()[(size_t) m];
    const int r = juce::jlimit (0, 3, lane.rate.load());
    const int n = juce::jlimit (1, 4, lane.parts[(size_t) juce::jlimit (0, 15, step)].load());
    static const char* const halves[] = { "1/8", "1/16", "1/32", "1/64" };
    static const char* const quarters[] = { "1/16", "1/32", "1/64", "1/128" };
    juce::PopupMenu menu;
    menu.addSectionHeader ("step " + juce::String (step + 1));
    menu.addItem (101, "whole step", true, n == 1);
    menu.addItem (102, juce::String ("split in 2 (") + halves[r] + " each)", true, n == 2);
    menu.addItem (103, "split in 3 (triplets)", true, n == 3);
    menu.addItem (104, juce::String ("split in 4 (") + quarters[r] + " each)", true, n == 4);
    menu.addSeparator();
    juce::PopupMenu fill;
    uikit::addFillPatternItems (fill);
    menu.addSubMenu ("the whole lane", fill);
    return menu;
}

void MacroLanes::showLaneStepMenu (int m, int step)
{
    auto menu = buildLaneStepMenu (m, step);
    // The choice arrives later, when the editor may be gone. The component is checked first, and
    // the plain area pointer is used only if it still exists.
    juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
    auto* area = this;
    frame.showMenuAt (menu, nullptr, {}, [safe, area, m, step] (int r) {
        if (safe != nullptr)
            area->applyLaneStepChoice (m, step, r);
    });
}

void MacroLanes::applyLaneStepChoice (int m, int step, int r)
{
    // Zero means the menu was closed without a choice. Above 100 the part count is the rest of the
    // id, so 103 splits the step in 3.
    if (r <= 0)
        return;
    if (r <= 100)
    {
        fillStepLane (m, r);
        return;
    }
    processor.macros().splitStep (m, step, r - 100);
    frame.frameComponent().repaint (juce::Rectangle<int> (373, 393 + 70 * m, 342, 62).getIntersection (frame.frameComponent().getLocalBounds()));
}

void MacroLanes::fillStepLane (int m, int pattern)
{
    auto& model = processor.macros();
    auto& lane = model.lanes()[(size_t) m];
    juce::Random random;
    // Seeded afresh on each call, so a pattern that draws on the generator need not come out the
    // same twice.
    random.setSeedRandomly();
    uikit::fillStepLane (lane, pattern, random);
    model.publishLanes();
    frame.frameComponent().repaint();
}

void MacroLanes::showLaneLengthMenu (int m)
{
    auto& lane = processor.macros().lanes()[(size_t) m];
    juce::PopupMenu menu;
    // The menu ids are the lengths themselves, so the result is stored as it comes; the range
    // check in the callback also drops the 0 of a closed menu.
    for (int n = 2; n <= 16; ++n)
        menu.addItem (n, juce::String (n) + " steps", true, n == lane.length.load());
    frame.showPopupMenu (menu, &laneLengthButtons[(size_t) m], [this, &lane] (int r) {
        if (r < 2 || r > 16)
            return;
        lane.length.store (r);
        processor.macros().publishLanes();
        refresh();
        frame.frameComponent().repaint();
    });
}

} // namespace qv::styleplayer
