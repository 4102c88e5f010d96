/*
 * Shows one parameter as a compact control and lets the mouse change it, either through a popup
 * menu or by arrows and the two halves of the control. The value is not stored here: index() reads
 * it from the parameter whenever it is needed, and the attachment's callback asks for a repaint
 * when it changes. Wheel, click and menu all end in setIndex(), which clamps, sets the parameter,
 * calls onChange and repaints.
 */
#include "sampler/editor/chords/QuietChoice.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler::chordspage
{
QuietChoice::QuietChoice (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId, const juce::String& name,
                          const juce::String& hint, bool menuForm)
    : menu (menuForm), parameter (tree.getParameter (paramId))
{
    jassert (parameter != nullptr);
    getProperties().set ("paramId", paramId);
    getProperties().set ("hintName", name);
    getProperties().set ("hint", hint);
    attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float) { repaint(); }, nullptr);
    attachment->sendInitialUpdate();
}

QuietChoice::~QuietChoice()
{
    // The attachment's callback captures this, so it is ended first.
    attachment.reset();
}

int QuietChoice::index() const
{
    // The parameter holds 0 to 1: with a linear range of 0 to 4, a stored 0.5 comes back as index
    // 2.
    const float normal = juce::jlimit (0.0f, 1.0f, parameter->getValue());
    return juce::roundToInt (parameter->convertFrom0to1 (normal));
}

int QuietChoice::lastIndex() const
{
    return juce::roundToInt (parameter->getNormalisableRange().end);
}

void QuietChoice::setIndex (int i)
{
    const int first = juce::roundToInt (parameter->getNormalisableRange().start);
    // Stepping past either end stays there, with no wrap, so callers may pass index() - 1 or + 1
    // unchecked. onChange runs even when the clamped index is the one already set.
    attachment->setValueAsCompleteGesture ((float) juce::jlimit (first, lastIndex(), i));
    if (onChange)
        onChange();
    repaint();
}

void QuietChoice::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One step for each event, however large its delta; a purely sideways movement has a deltaY of
    // 0 and changes nothing.
    if (wheel.deltaY < 0.0f)
        setIndex (index() + 1);
    else if (wheel.deltaY > 0.0f)
        setIndex (index() - 1);
}

void QuietChoice::mouseUp (const juce::MouseEvent& e)
{
    if (! getLocalBounds().contains (e.getPosition()))
        return;
    if (! menu)
    {
        // The whole half counts, not just the arrow: at a width of 100, x = 49 steps back and x =
        // 50 steps forward.
        setIndex (e.x < getWidth() / 2 ? index() - 1 : index() + 1);
        return;
    }
    juce::PopupMenu m;
    const auto values = parameter->getAllValueStrings();
    const int current = index();
    for (int i = 0; i < values.size(); ++i)
        m.addItem (i + 1, values[i], true, i == current);
    uikit::useLookOf (m, this);
    juce::Component::SafePointer<QuietChoice> safe (this);
    // A result of 0 means the menu was dismissed, which is why item ids are the index plus one.
    // The menu answers later, when this component may be gone, hence the SafePointer.
    m.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe] (int r) {
        if (safe != nullptr && r > 0)
            safe->setIndex (r - 1);
    });
}

void QuietChoice::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const float w = (float) getWidth(), h = (float) getHeight();
    const float u = std::min (h, 1.5f), hh = h - u;
    g.setColour (palette.tint);
    g.fillRect (0.0f, h - u, w, u);
    const auto valueFont = uikit::sansFont (16.0f, 0.0f);
    const auto text = parameter->getCurrentValueAsText();
    if (menu)
    {
        // At a width of 120 the text runs from 2 to 98 and the arrow from 105 to 115; the nested
        // max calls keep a very narrow control from giving a negative width.
        uikit::drawText (g, text, { 2.0f, 0.0f, std::max (std::max (w - 22.0f, 0.0f) - 2.0f, 0.0f), hh }, valueFont,
                       palette.text, juce::Justification::centredLeft);
        juce::Path arrow;
        arrow.addTriangle (w - 15.0f, hh / 2.0f - 2.5f, w - 5.0f, hh / 2.0f - 2.5f, w - 10.0f, hh / 2.0f + 3.5f);
        g.setColour (palette.dim);
        g.fillPath (arrow);
        return;
    }
    // drawText centres kerned text itself (it moves it right by the kerning it adds).
    const auto arrows = uikit::monoFont (11.0f, 0.0f);
    uikit::drawText (g, "<", { 0.0f, 0.0f, 22.0f, hh }, arrows, palette.dim, juce::Justification::centred);
    uikit::drawText (g, ">", { w - 22.0f, 0.0f, 22.0f, hh }, arrows, palette.dim, juce::Justification::centred);
    uikit::drawText (g, text, { 22.0f, 0.0f, std::max (w - 44.0f, 0.0f), hh }, valueFont, palette.text,
                   juce::Justification::centred);
}
} // namespace qv::sampler::chordspage
