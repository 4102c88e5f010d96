/*
 * Handles the mouse and drawing of the page's small controls and supplies the files and folder for
 * their drags. A QuietChoice keeps no value of its own: clicks, wheel steps and menu picks go
 * through setIndex to the parameter, and painting reads the parameter back, so changes from
 * elsewhere show in the same way. A MidiDragButton asks its dragFile callback for a path once the
 * pull is long enough, then passes that path to dragOutFile. Its dragging flag decides whether the
 * release still counts as a click.
 */
#include "sampler/editor/chords/ChordControls.h"

#include "chords/ui/DragFiles.h"
#include "framework/settings/Settings.h"
#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler::chordspage
{
namespace
{
bool inside (const juce::Component& c, juce::Point<int> p)
{
    // The right and bottom edges are outside: in a control 100 wide, x from 0 to 99 counts and 100
    // does not.
    return p.x >= 0 && p.y >= 0 && p.x < c.getWidth() && p.y < c.getHeight();
}
} // namespace

//==============================================================================
QuietChoice::QuietChoice (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId, const juce::String& name,
                          const juce::String& hint, bool menuForm)
    : menu (menuForm), parameter (tree.getParameter (paramId))
{
    jassert (parameter != nullptr);
    getProperties().set ("paramId", paramId);
    getProperties().set ("hintName", name);
    getProperties().set ("hint", hint);
    // The new value is ignored because paint() and index() read the parameter themselves. The null
    // argument means that changes made through the attachment go to no undo manager.
    attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float) { repaint(); }, nullptr);
    attachment->sendInitialUpdate();
}

QuietChoice::~QuietChoice()
{
    // The attachment stops listening before anything else is torn down, so a late parameter change
    // cannot ask a half-destroyed component to repaint.
    attachment.reset();
}

int QuietChoice::index() const
{
    // The parameter holds 0 to 1; its own range turns that into an index, so 0.5 on a linear range
    // of 0 to 4 gives 2. The clamp keeps the input to the conversion within 0 to 1.
    const float normal = juce::jlimit (0.0f, 1.0f, parameter->getValue());
    return juce::roundToInt (parameter->convertFrom0to1 (normal));
}

int QuietChoice::lastIndex() const
{
    // This is the end of the range and not a count: a range of 0 to 11 gives 11.
    return juce::roundToInt (parameter->getNormalisableRange().end);
}

void QuietChoice::setIndex (int i)
{
    const int first = juce::roundToInt (parameter->getNormalisableRange().start);
    // Stepping past an end stays there instead of wrapping: 12 on a range of 0 to 11 becomes 11.
    // onChange runs below even when the value did not move.
    attachment->setValueAsCompleteGesture ((float) juce::jlimit (first, lastIndex(), i));
    if (onChange)
        onChange();
    repaint();
}

void QuietChoice::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Just the sign counts, so one wheel event moves one step however far it turned, and a purely
    // sideways movement does nothing.
    if (wheel.deltaY < 0.0f)
        setIndex (index() + 1);
    else if (wheel.deltaY > 0.0f)
        setIndex (index() - 1);
}

void QuietChoice::mouseUp (const juce::MouseEvent& e)
{
    // Sliding off the control before letting go cancels the click.
    if (! inside (*this, e.getPosition()))
        return;
    if (! menu)
    {
        // Each half is a target, not just its arrow: at a width of 100, x = 49 steps back and x =
        // 50 steps on.
        setIndex (e.x < getWidth() / 2 ? index() - 1 : index() + 1);
        return;
    }
    juce::PopupMenu m;
    const auto values = parameter->getAllValueStrings();
    const int current = index();
    // Item ids start at 1 because a dismissed menu answers 0; the callback takes the 1 off again.
    // The position in the list serves as the index, so the menu form needs a range that starts at
    // 0.
    for (int i = 0; i < values.size(); ++i)
        m.addItem (i + 1, values[i], true, i == current);
    sui::useLookOf (m, this);
    // The menu answers later, when this control may already be deleted; the safe pointer is null
    // by then.
    juce::Component::SafePointer<QuietChoice> safe (this);
    m.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe] (int r) {
        if (safe != nullptr && r > 0)
            safe->setIndex (r - 1);
    });
}

void QuietChoice::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const float w = (float) getWidth(), h = (float) getHeight();
    // The underline takes up to 1.5 pixels at the bottom, and the text and arrows are centred in
    // the height left over.
    const float u = std::min (h, 1.5f), hh = h - u;
    g.setColour (palette.tint);
    g.fillRect (0.0f, h - u, w, u);
    const auto valueFont = sui::sansFont (16.0f, 0.0f);
    const auto text = parameter->getCurrentValueAsText();
    if (menu)
    {
        // The text stops short of the arrow: at w = 100 it is 76 wide and ends at 78, while the
        // arrow starts at 85. The inner and outer max keep a narrow control from producing a
        // negative width.
        sui::drawText (g, text, { 2.0f, 0.0f, std::max (std::max (w - 22.0f, 0.0f) - 2.0f, 0.0f), hh }, valueFont,
                       palette.text, juce::Justification::centredLeft);
        juce::Path arrow;
        arrow.addTriangle (w - 15.0f, hh / 2.0f - 2.5f, w - 5.0f, hh / 2.0f - 2.5f, w - 10.0f, hh / 2.0f + 3.5f);
        g.setColour (palette.dim);
        g.fillPath (arrow);
        return;
    }
    // drawText centres kerned text itself (it moves it right by the kerning it adds).
    const auto arrows = sui::monoFont (11.0f, 0.0f);
    sui::drawText (g, "<", { 0.0f, 0.0f, 22.0f, hh }, arrows, palette.dim, juce::Justification::centred);
    sui::drawText (g, ">", { w - 22.0f, 0.0f, 22.0f, hh }, arrows, palette.dim, juce::Justification::centred);
    sui::drawText (g, text, { 22.0f, 0.0f, std::max (w - 44.0f, 0.0f), hh }, valueFont, palette.text,
                   juce::Justification::centred);
}

//==============================================================================
void ChordChip::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    // A corner radius of half the height makes the ends round: a chip 24 high has a body 21 high
    // and a radius of 10.5.
    const juce::Rectangle<float> r { 1.5f, 1.5f, std::max ((float) getWidth() - 3.0f, 0.0f),
                                     std::max ((float) getHeight() - 3.0f, 0.0f) };
    g.setColour (lit ? palette.accent : palette.field);
    g.fillRoundedRectangle (r, r.getHeight() / 2.0f);
    sui::drawText (g, label, r, sui::sansFont (16.0f, 0.0f), lit ? kitui::inkOnAccent (palette) : palette.text,
                   juce::Justification::centred);
}

//==============================================================================
void MidiDragButton::mouseDown (const juce::MouseEvent&)
{
    // The flag is cleared on the next press and not on release, because mouseUp still needs it to
    // tell a drag from a click.
    dragging = false;
}

void MidiDragButton::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging && enabled && onClick && inside (*this, e.getPosition()))
        onClick();
}

void MidiDragButton::mouseDrag (const juce::MouseEvent& e)
{
    // A pull of 5 pixels still counts as a click; the drag starts at 6.
    if (dragging || ! enabled || ! dragFile || juce::roundToInt (e.getDistanceFromDragStart()) <= 5)
        return;
    // Set before the file is written, so further moves in the same press neither write nor drag
    // again, even if this attempt yields no path.
    dragging = true;
    const auto path = dragFile();
    if (chords::ui::dragOutFile (path, this, startExternalDrag))
        lastDragged = path;
}

//==============================================================================
void ChordSettings::resized()
{
    if (onLayout)
        onLayout();
}

void ChordSettings::paint (juce::Graphics& g)
{
    if (sui::findPalette (*this) == nullptr)
        return;
    const auto& palette = kitui::paletteOf (this);
    for (const auto& c : captions)
        sui::drawText (g, c.text, c.box.toFloat(), sui::monoFont (8.0f, 0.14f), palette.dim,
                       juce::Justification::centredLeft);
}

//==============================================================================
juce::String midiDragFile (const juce::MidiFile& midi, const juce::String& name, const juce::File& folder)
{
    return chords::ui::writeDragMidi (midi, folder, name, "Tembrix MIDI");
}

juce::File defaultDragFolder()
{
    // With no maker's folder the result stays an empty File, which callers can recognise, instead
    // of a path built on nothing.
    const auto maker = settings::makerFolder();
    return maker == juce::File() ? juce::File() : maker.getChildFile ("Tembrix MIDI");
}
} // namespace qv::sampler::chordspage
