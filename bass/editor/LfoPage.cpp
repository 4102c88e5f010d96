/*
 * Draws the LFOs, provides the dots that are dragged from them and gives the positions of their
 * page's controls. LfoView looks up its parameter values once; tick compares them and the LFO's
 * output with what was last shown and asks for a repaint, and paint then reads the live values
 * again. The dock owns its three handles and passes index and hint on as component properties.
 * Indexes run from 0 to 2 here, while parameter ids and displayed names count from 1.
 */
#include "bass/editor/LfoPage.h"

#include "bass/editor/ModulationUi.h"
#include "framework/fx/LfoWave.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::bass::bassui
{
//==============================================================================
LfoView::LfoView (GruntelProcessor& processor, int lfoIndex) : proc (processor), lfo (juce::jlimit (0, 2, lfoIndex))
{
    for (int i = 0; i < 3; ++i)
    {
        const juce::String id ("lfo" + juce::String (i + 1));
        // The lookup gives null for an unknown id, so each reader checks the pointer and falls
        // back to 0. Index 0 reads "lfo1shape".
        shapes[(size_t) i] = proc.parameters().getRawParameterValue (id + "shape");
        phases[(size_t) i] = proc.parameters().getRawParameterValue (id + "phase");
    }
    getProperties().set ("lfoIndex", lfo);
}

LfoView::~LfoView() = default;

void LfoView::setLfo (int lfoIndex)
{
    // The index is clamped because it addresses the three-element arrays directly. The property is
    // a second copy of it and has to change along with it.
    lfo = juce::jlimit (0, 2, lfoIndex);
    getProperties().set ("lfoIndex", lfo);
    repaint();
}

void LfoView::tick()
{
    const float level = proc.lfoValue (lfo);
    const float shape = shapes[(size_t) lfo] != nullptr ? shapes[(size_t) lfo]->load() : 0.0f;
    const float phase = phases[(size_t) lfo] != nullptr ? phases[(size_t) lfo]->load() : 0.0f;
    // The level is compared with the one last shown, not the one last read, so slow movement adds
    // up: after 0.500, a level of 0.506 is skipped and 0.512 repaints. Shape and phase start at
    // -1, which makes the first tick repaint for any usual setting.
    if (std::abs (level - shownLevel) > 0.01f || shape != shownShape || phase != shownPhase)
    {
        shownLevel = level;
        shownShape = shape;
        shownPhase = phase;
        repaint();
    }
}

void LfoView::paint (juce::Graphics& g)
{
    const auto* pal = uikit::findPalette (*this);
    if (pal == nullptr)
        return;
    const float margin = detailed ? 10.0f : 5.0f;
    auto area = getLocalBounds().toFloat();
    g.setColour (pal->field.withAlpha (0.5f));
    g.fillRoundedRectangle (area, 6.0f);
    area = area.reduced (margin);
    if (detailed)
    {
        const auto line = area.removeFromTop (14.0f);
        uikit::drawText (g, ("lfo " + juce::String (lfo + 1) + "  " + lfoShapeName (proc, lfo) + " . " + lfoRateText (proc, lfo)).toUpperCase(),
                       line, uikit::monoFont (9.0f, 0.1f), pal->dim, juce::Justification::centredLeft);
        area.removeFromTop (4.0f);
    }
    // Margins and the detailed form's title line may have used up the space; the background is
    // painted by then, but no wave is drawn.
    if (area.getWidth() < 4.0f || area.getHeight() < 4.0f)
        return;
    const auto colour = lfoColour (lfo);
    g.setColour (pal->tint);
    g.fillRect (juce::Rectangle<float> (area.getX(), area.getCentreY(), area.getWidth(), 1.0f));

    const int shape = juce::jlimit (0, 6, (int) (shapes[(size_t) lfo] != nullptr ? shapes[(size_t) lfo]->load() : 0.0f));
    const double start = phases[(size_t) lfo] != nullptr ? phases[(size_t) lfo]->load() : 0.0;
    juce::Path wave;
    // About one segment per pixel and at least two. The loop includes both ends, so a width of 200
    // gives 201 points with t from 0 to 1.
    const int points = std::max (2, (int) area.getWidth());
    for (int i = 0; i <= points; ++i)
    {
        const double t = (double) i / points;
        // The random shapes are drawn as a fixed example of held and gliding values.
        const int step = (int) (t * 4.0);
        // Four steps cross the view: t = 0.3 falls in step 1. The value called next is the held
        // value of the following step, so a gliding shape joins up from step to step, and the
        // fixed formula gives the same picture at every paint.
        const float held = std::sin ((float) step * 2.3f + 0.7f), next = std::sin ((float) (step + 1) * 2.3f + 0.7f);
        // Shapes 5 and 6 run through four steps and ignore the start phase. The others cover one
        // cycle from it, so a start of 0.75 runs to 1.75.
        const float v = fx::lfoWave (shape, shape >= 5 ? t * 4.0 : start + t, held, next);
        // Screen y grows downwards, hence the minus. The factor 0.45 leaves a twentieth of the
        // height free at each end when v is 1 or -1.
        const juce::Point<float> p (area.getX() + (float) t * area.getWidth(), area.getCentreY() - v * area.getHeight() * 0.45f);
        if (i == 0)
            wave.startNewSubPath (p);
        else
            wave.lineTo (p);
    }
    g.setColour (colour);
    g.strokePath (wave, juce::PathStrokeType (detailed ? 2.0f : 1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The dot uses the wave's vertical scale but stays at the right edge: it shows the output's
    // level, not the position within the cycle. Its centre lies half its width inside the edge so
    // that it is not cut off.
    const float y = area.getCentreY() - juce::jlimit (-1.0f, 1.0f, proc.lfoValue (lfo)) * area.getHeight() * 0.45f;
    g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ area.getRight() - 3.5f, y }));
}

//==============================================================================
LfoHandle::LfoHandle (int lfoIndex) : uikit::SourceDot (juce::jlimit (0, 2, lfoIndex), lfoColour (lfoIndex), 1.0f), lfo (source)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    getProperties().set ("lfoIndex", lfo);
}

LfoHandle::~LfoHandle() = default;

//==============================================================================
LfoDock::LfoDock()
{
    for (int i = 0; i < 3; ++i)
    {
        handles[(size_t) i] = std::make_unique<LfoHandle> (i);
        handles[(size_t) i]->getProperties().set ("hintName", "lfo " + juce::String (i + 1));
        addAndMakeVisible (*handles[(size_t) i]);
    }
}

LfoDock::~LfoDock() = default;

void LfoDock::resized()
{
    // Dots 22 wide at steps of 23 begin at 36, 59 and 82, right of the 34 units that paint gives
    // to the word "LFO".
    for (int i = 0; i < 3; ++i)
        handles[(size_t) i]->setBounds (36 + 23 * i, (getHeight() - 22) / 2, 22, 22);
}

void LfoDock::paint (juce::Graphics& g)
{
    if (const auto* pal = uikit::findPalette (*this))
        uikit::drawText (g, "LFO", { 0.0f, 0.0f, 34.0f, (float) getHeight() }, uikit::monoFont (10.0f, 0.12f), pal->dim,
                       juce::Justification::centredLeft);
}

juce::String LfoDock::hintFor (const juce::String& shape, const juce::String& rate)
{
    return shape + ", " + rate + ". Drag onto a knob, or right-click any knob";
}

bool LfoDock::setHint (int lfo, const juce::String& hint)
{
    if (lfo < 0 || lfo > 2)
        return false;
    auto& props = handles[(size_t) lfo]->getProperties();
    // A missing property also reads as an empty string. The contains test makes sure that an empty
    // hint is still stored the first time.
    if (props["hint"].toString() == hint && props.contains ("hint"))
        return false;
    props.set ("hint", hint);
    return true;
}

//==============================================================================
LfoDepthKnob::LfoDepthKnob (const juce::String& caption, const juce::String& hintText) : uikit::DepthKnob (caption, hintText)
{
    valueText = [] (double v) { return bassui::depthText ((float) v); };
    refreshHint();
}

LfoDepthKnob::~LfoDepthKnob() = default;

//==============================================================================
LfoColumn lfoColumn (int lfo, bool wide)
{
    LfoColumn c;
    if (wide)
    {
        // Wide columns are 272 apart, so the dot of LFO index 2 begins at 544 + 42 = 586. The
        // index is not clamped here.
        const int x = 272 * lfo;
        c.dot = { x + 42, 246, 36, 36 };
        c.shapeButton = { x + 86, 250, 176, 28 };
        c.shapeView = { x + 42, 290, 220, 54 };
        c.rate = { x + 75, 418 };
        c.phase = { x + 152, 418 };
        c.fade = { x + 229, 418 };
        c.knobRadius = 19;
        c.depthRadius = 19;
        c.depthBounds = { x + 44, 489, 100, 94 };
        c.syncPill = { x + 156, 496, 106, 28 };
        c.retrigPill = { x + 156, 534, 106, 28 };
        c.targetButton = { x + 42, 590, 220, 28 };
    }
    else
    {
        // Compact columns are 194 apart and begin at 280, 474 and 668. Phase and fade keep their
        // default points, so hasPhaseAndFade must be checked before those are used.
        const int x = 194 * lfo;
        c.dot = { x + 280, 394, 32, 32 };
        c.shapeButton = { x + 318, 396, 140, 28 };
        c.shapeView = { x + 280, 434, 178, 34 };
        c.rate = { x + 323, 514 };
        c.hasPhaseAndFade = false;
        c.knobRadius = 16;
        c.depthRadius = 16;
        c.depthBounds = { x + 365, 476, 100, 88 };
        c.syncPill = { x + 280, 566, 86, 26 };
        c.retrigPill = { x + 372, 566, 86, 26 };
        c.targetButton = { x + 280, 600, 178, 26 };
    }
    return c;
}

//==============================================================================
bool SpringLoader::update (juce::Component* hit, bool isOn, juce::uint32 nowMs)
{
    // Moving to another tab, or off the tabs, restarts the wait; resting time is not carried over
    // from one tab to the next.
    if (hit != springButton)
    {
        springButton = hit;
        springSince = nowMs;
        return false;
    }
    // A tab first seen at 1000 gives false at 1399 and fires at 1400. The unsigned subtraction
    // also holds when the millisecond counter wraps.
    if (hit == nullptr || nowMs - springSince < 400)
        return false;
    // Forgetting the tab keeps the click from repeating at every update: the next call with the
    // same tab starts a new wait. A tab that is already selected goes through the same reset but
    // reports false.
    springButton = nullptr;
    return ! isOn;
}
} // namespace qv::bass::bassui
