/*
 * Offers undo and redo by click and by shortcut, both ending in the same two calls on the history.
 * The history's change message triggers a repaint, and paint asks the history directly what is
 * available, so no such state is stored here. The key listener follows the control from one editor
 * to another, and keySource remembers where it is registered so that it can be taken off again.
 */
#include "uikit/UndoButtons.h"

#include "uikit/Look.h"

namespace qv::uikit
{
UndoButtons::UndoButtons (undo::History& h) : history (h)
{
    getProperties().set ("hintName", "undo / redo");
    getProperties().set ("hint", "step back or forward through your changes");
    history.addChangeListener (this);
}

UndoButtons::~UndoButtons()
{
    // Both lists hold plain pointers to this control, so it has to leave them before it goes.
    history.removeChangeListener (this);
    if (keySource != nullptr)
        keySource->removeKeyListener (this);
}

void UndoButtons::parentHierarchyChanged()
{
    // This is null once the control is taken out of an editor; the old listener is then removed
    // and no new one added.
    juce::Component* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    // Other changes in the hierarchy leave the editor the same, and the registration stays as it
    // is.
    if (editor == keySource.getComponent())
        return;
    if (keySource != nullptr)
        keySource->removeKeyListener (this);
    keySource = editor;
    if (editor != nullptr)
        editor->addKeyListener (this);
}

void UndoButtons::changeListenerCallback (juce::ChangeBroadcaster*) { repaint(); }

bool UndoButtons::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto code = key.getKeyCode();
    if ((code != 'Z' && code != 'z') || ! key.getModifiers().isCommandDown())
        return false;
    if (key.getModifiers().isShiftDown())
        history.redo();
    else
        history.undo();
    // The key counts as used even when the history has nothing to undo or redo.
    return true;
}

void UndoButtons::mouseUp (const juce::MouseEvent& e)
{
    if (! getLocalBounds().contains (e.getPosition()))
        return;
    if (e.x < getWidth() / 2)
        history.undo();
    else
        history.redo();
}

void UndoButtons::mouseMove (const juce::MouseEvent& e)
{
    // paint depends on hoverX alone, so purely vertical moves need no repaint.
    if (hoverX != e.x)
    {
        hoverX = e.x;
        repaint();
    }
}

void UndoButtons::mouseExit (const juce::MouseEvent&)
{
    hoverX = -1;
    repaint();
}

void UndoButtons::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    const auto width = (float) getWidth();
    // Leaves 4 pixels of margin on each side of a half; the clamps keep tiny sizes from going
    // negative.
    const auto gw = juce::jmax (0.0f, width / 2.0f - 8.0f);
    const auto hh = juce::jmax (0.0f, (float) getHeight() - 8.0f);
    const auto l = 0.82f * juce::jmin (gw, hh);
    const auto m = 0.28f * l;
    const juce::PathStrokeType stroke (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    for (int half = 0; half < 2; ++half)
    {
        const bool redo = half == 1;
        const bool available = redo ? history.canRedo() : history.canUndo();
        // At width 100 and hoverX 10 the comparison is true, which differs from redo (false) for
        // the first half and equals it for the second, so just the undo arrow lights up.
        const bool inHalf = hoverX >= 0 && (hoverX < getWidth() / 2) != redo;
        const auto colour = available && inHalf ? palette->accent
                            : available        ? palette->text
                                               : palette->dim.withAlpha ((juce::uint8) 115);

        // The centre of the half: at width 100, gw is 42 and o is 25 for undo, 75 for redo.
        const auto o = (redo ? width / 2.0f : 0.0f) + 4.0f + gw / 2.0f;
        const auto u = o - l / 2.0f;
        const auto t = hh / 2.0f + 4.0f - m;
        const auto x1 = u + l - m;
        // Redo is the undo arrow mirrored about the half's centre.
        const auto X = [&] (float x) { return redo ? 2.0f * o - x : x; };

        juce::Path body;
        body.startNewSubPath (X (u), t);
        body.lineTo (X (x1), t);
        // Control points 4/3 of m out make the curve close to a half circle of radius m, joining
        // the two horizontal strokes 2m apart.
        body.cubicTo (X (x1 + 1.33f * m), t, X (x1 + 1.33f * m), t + 2.0f * m, X (x1), t + 2.0f * m);
        body.lineTo (X (u + 0.35f * l), t + 2.0f * m);

        juce::Path head;
        // The head's tip is the point where the body starts, so the two strokes meet.
        head.startNewSubPath (X (u + 0.26f * l), t - 0.24f * l);
        head.lineTo (X (u), t);
        head.lineTo (X (u + 0.26f * l), t + 0.24f * l);

        g.setColour (colour);
        g.strokePath (body, stroke);
        g.strokePath (head, stroke);
    }
}
} // namespace qv::uikit
