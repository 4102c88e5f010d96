#include "bass/editor/LfoPage.h"

#include "bass/editor/ModulationUi.h"
#include "framework/mod/LfoWave.h"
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
        shapes[(size_t) i] = proc.parameters.getRawParameterValue (id + "shape");
        phases[(size_t) i] = proc.parameters.getRawParameterValue (id + "phase");
    }
    getProperties().set ("lfoIndex", lfo);
}

LfoView::~LfoView() = default;

void LfoView::setLfo (int lfoIndex)
{
    lfo = juce::jlimit (0, 2, lfoIndex);
    getProperties().set ("lfoIndex", lfo);
    repaint();
}

void LfoView::tick()
{
    const float level = proc.lfoValue (lfo);
    const float shape = shapes[(size_t) lfo] != nullptr ? shapes[(size_t) lfo]->load() : 0.0f;
    const float phase = phases[(size_t) lfo] != nullptr ? phases[(size_t) lfo]->load() : 0.0f;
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
    const auto* pal = sui::findPalette (*this);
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
        sui::drawText (g, ("lfo " + juce::String (lfo + 1) + "  " + lfoShapeName (proc, lfo) + " . " + lfoRateText (proc, lfo)).toUpperCase(),
                       line, sui::monoFont (9.0f, 0.1f), pal->dim, juce::Justification::centredLeft);
        area.removeFromTop (4.0f);
    }
    if (area.getWidth() < 4.0f || area.getHeight() < 4.0f)
        return;
    const auto colour = lfoColour (lfo);
    g.setColour (pal->tint);
    g.fillRect (juce::Rectangle<float> (area.getX(), area.getCentreY(), area.getWidth(), 1.0f));

    const int shape = juce::jlimit (0, 6, (int) (shapes[(size_t) lfo] != nullptr ? shapes[(size_t) lfo]->load() : 0.0f));
    const double start = phases[(size_t) lfo] != nullptr ? phases[(size_t) lfo]->load() : 0.0;
    juce::Path wave;
    const int points = std::max (2, (int) area.getWidth());
    for (int i = 0; i <= points; ++i)
    {
        const double t = (double) i / points;
        // The random shapes are drawn as a fixed example of held and gliding values.
        const int step = (int) (t * 4.0);
        const float held = std::sin ((float) step * 2.3f + 0.7f), next = std::sin ((float) (step + 1) * 2.3f + 0.7f);
        const float v = mod::lfoWave (shape, shape >= 5 ? t * 4.0 : start + t, held, next);
        const juce::Point<float> p (area.getX() + (float) t * area.getWidth(), area.getCentreY() - v * area.getHeight() * 0.45f);
        if (i == 0)
            wave.startNewSubPath (p);
        else
            wave.lineTo (p);
    }
    g.setColour (colour);
    g.strokePath (wave, juce::PathStrokeType (detailed ? 2.0f : 1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float y = area.getCentreY() - juce::jlimit (-1.0f, 1.0f, proc.lfoValue (lfo)) * area.getHeight() * 0.45f;
    g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ area.getRight() - 3.5f, y }));
}

//==============================================================================
LfoHandle::LfoHandle (int lfoIndex) : lfo (juce::jlimit (0, 2, lfoIndex))
{
    getProperties().set ("lfoIndex", lfo);
}

LfoHandle::~LfoHandle() = default;

juce::String LfoHandle::dragDescription (int index)
{
    return "lfo:" + juce::String (index);
}

int LfoHandle::lfoOfDrag (const juce::var& description)
{
    const auto text = description.toString();
    if (! text.startsWith ("lfo:"))
        return -1;
    const auto rest = text.substring (4);
    if (rest.length() != 1 || ! juce::CharacterFunctions::isDigit (rest[0]))
        return -1;
    const int index = rest.getIntValue();
    return index >= 0 && index <= 2 ? index : -1;
}

void LfoHandle::paint (juce::Graphics& g)
{
    const auto colour = lfoColour (lfo);
    const auto outer = getLocalBounds().toFloat().reduced (2.0f);
    g.setColour (colour.withAlpha (0.25f));
    g.fillEllipse (outer);
    g.setColour (colour);
    g.drawEllipse (outer.reduced (1.0f), 1.0f);
    const float level = valueSource != nullptr ? juce::jlimit (-1.0f, 1.0f, valueSource()) : 0.0f;
    const float d = 2.0f * (0.22f + 0.08f * level) * ((float) getWidth() - 4.0f);
    g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (getLocalBounds().toFloat().getCentre()));
}

void LfoHandle::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

void LfoHandle::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || juce::roundToInt (e.getDistanceFromDragStart()) < 4)
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr || container->isDragAndDropActive())
        return;
    dragStarted = true;
    juce::Image image (juce::Image::ARGB, 28, 28, true);
    {
        juce::Graphics g (image);
        g.setColour (lfoColour (lfo));
        g.fillEllipse (2.0f, 2.0f, 24.0f, 24.0f);
    }
    container->startDragging (dragDescription (lfo), this, juce::ScaledImage (image));
}

void LfoHandle::mouseUp (const juce::MouseEvent& e)
{
    const bool wasDrag = dragStarted;
    dragStarted = false;
    if (! wasDrag && ! e.mods.isPopupMenu() && click != nullptr)
        click();
}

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
    for (int i = 0; i < 3; ++i)
        handles[(size_t) i]->setBounds (36 + 23 * i, (getHeight() - 22) / 2, 22, 22);
}

void LfoDock::paint (juce::Graphics& g)
{
    if (const auto* pal = sui::findPalette (*this))
        sui::drawText (g, "LFO", { 0.0f, 0.0f, 34.0f, (float) getHeight() }, sui::monoFont (10.0f, 0.12f), pal->dim,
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
    if (props["hint"].toString() == hint && props.contains ("hint"))
        return false;
    props.set ("hint", hint);
    return true;
}

//==============================================================================
LfoDepthKnob::LfoDepthKnob (const juce::String& caption, const juce::String& hintText) : hint (hintText)
{
    setName (caption);
    dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    dial.setRange (-1.0, 1.0);
    dial.setDoubleClickReturnValue (true, 0.5);
    dial.setValue (0.0, juce::dontSendNotification);
    dial.onDragStart = [this]
    {
        if (onGesture != nullptr)
            onGesture (true);
        repaint();
    };
    dial.onDragEnd = [this]
    {
        if (onGesture != nullptr)
            onGesture (false);
        repaint();
    };
    dial.onValueChange = [this]
    {
        refreshHint();
        if (onChange != nullptr)
            onChange (dial.getValue());
        repaint();
    };
    addAndMakeVisible (dial);
    refreshHint();
}

LfoDepthKnob::~LfoDepthKnob() = default;

void LfoDepthKnob::place (int cx, int cy, int r)
{
    radius = r;
    setBounds (cx - 50, cy - r - 22, 100, 2 * r + 56);
    resized();
}

void LfoDepthKnob::resized()
{
    dial.setBounds (getWidth() / 2 - radius - 22, 0, 2 * radius + 44, 2 * radius + 44);
}

void LfoDepthKnob::setValue (double v)
{
    if (dial.isMouseButtonDown() || std::abs (dial.getValue() - v) < 1e-9)
        return;
    dial.setValue (v, juce::dontSendNotification);
    refreshHint();
    repaint();
}

juce::String LfoDepthKnob::depthText() const
{
    return bassui::depthText ((float) dial.getValue());
}

void LfoDepthKnob::refreshHint()
{
    for (auto* c : { static_cast<juce::Component*> (this), static_cast<juce::Component*> (&dial) })
    {
        auto& props = c->getProperties();
        props.set ("hint", hint);
        props.set ("hintName", getName());
        props.set ("hintValue", depthText());
    }
}

void LfoDepthKnob::paint (juce::Graphics& g)
{
    const auto* pal = sui::findPalette (*this);
    if (pal == nullptr)
        return;
    const float y = (float) radius + 12.0f + (float) dial.getHeight() / 2.0f;
    if (dial.isMouseButtonDown())
    {
        const auto font = sui::sansFont (20.0f, 0.03f);
        const float k = sui::kerningWidth (font);
        sui::drawText (g, depthText(), { k, y - 4.0f, std::max (0.0f, (float) getWidth() - k), 22.0f }, font, pal->back,
                       juce::Justification::centred);
    }
    else
    {
        const auto font = sui::monoFont (10.5f, 0.12f);
        const float k = sui::kerningWidth (font);
        sui::drawText (g, getName().toUpperCase(), { k, y, std::max (0.0f, (float) getWidth() - k), 22.0f }, font, pal->dim,
                       juce::Justification::centred);
    }
}

//==============================================================================
LfoColumn lfoColumn (int lfo, bool wide)
{
    LfoColumn c;
    if (wide)
    {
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
    if (hit != springButton)
    {
        springButton = hit;
        springSince = nowMs;
        return false;
    }
    if (hit == nullptr || nowMs - springSince < 400)
        return false;
    springButton = nullptr;
    return ! isOn;
}
} // namespace qv::bass::bassui
