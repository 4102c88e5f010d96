/*
 * Wraps a rotary slider with a caption, hint texts and the dot. A value reaches the dial in two
 * ways: setValue pushes one in silently, and a turn by the user goes out through onGesture and
 * onChange. Both ways renew the hint properties and repaint. place() sets the radius that the
 * layout and the painting work from.
 */
#include "sampler/editor/sound/ZoneKnob.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
ZoneKnob::ZoneKnob (const juce::String& captionText, const juce::String& hint, double minimum, double maximum,
                    double startValue, double centre, double step, std::function<juce::String (double)> text)
    : caption (captionText), hintText (hint), start (startValue), textOf (std::move (text))
{
    dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Angles run clockwise from twelve o'clock: the sweep is 1.5 pi, or 270 degrees, from lower
    // left to lower right. The last argument stops the dial at its ends.
    dial.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    dial.setMouseDragSensitivity (220);
    dial.setVelocityBasedMode (false);
    // Set before the value, which a slider holds within its range. For 0 to 100 centred on 10 the
    // skew below is ln 0.5 / ln 0.1 = 0.301, and 0.1 to that power is 0.5, half the travel. A
    // centre on or beyond an end would give no usable logarithm, so the scale stays linear.
    dial.setRange (minimum, maximum, step);
    // The centre sits in the middle of the travel, so a wide range keeps its useful part in reach.
    if (minimum < centre && centre < maximum)
        dial.setSkewFactor (std::log (0.5) / std::log ((centre - minimum) / (maximum - minimum)));
    // A double click returns to the start value, and so does a single click with Alt held.
    dial.setDoubleClickReturnValue (true, startValue, juce::ModifierKeys::altModifier);
    if (minimum < 0.0 && maximum > 0.0 && std::abs (minimum + maximum) < 1.0e-6)
        dial.getProperties().set ("bipolar", true);
    dial.setValue (startValue, juce::dontSendNotification);
    addAndMakeVisible (dial);
    // The knob itself lets clicks through and only the dial takes them, so the caption's area
    // doesn't block a neighbour it overlaps.
    setInterceptsMouseClicks (false, true);

    dial.onDragStart = [this] {
        if (onGesture)
            onGesture (true);
        repaint();
    };
    dial.onDragEnd = [this] {
        if (onGesture)
            onGesture (false);
        repaint();
    };
    dial.onValueChange = [this] {
        updateHint();
        if (onChange)
            onChange (dial.getValue());
        repaint();
    };
    getProperties().set ("hintName", caption);
    updateHint();
}

ZoneKnob::~ZoneKnob() = default;

juce::String ZoneKnob::valueText() const
{
    return textOf ? textOf (dial.getValue()) : juce::String (juce::roundToInt (dial.getValue()));
}

void ZoneKnob::setValue (double v)
{
    // The value first: asking the mouse sources about a held button costs more than a tick may.
    if (std::abs (v - lastPushed) < 1.0e-9 || dial.isMouseButtonDown())
        return;
    // Noted only once a push is accepted. One that came while the dial was held is not remembered,
    // so the same value is taken on the next refresh after the release. The NaN it starts from
    // compares false, which lets the first push through.
    lastPushed = v;
    if (std::abs (v - dial.getValue()) < 1.0e-9)
        return;
    dial.setValue (v, juce::dontSendNotification);
    updateHint();
    repaint();
}

void ZoneKnob::updateHint()
{
    const auto text = valueText();
    auto& mine = getProperties();
    mine.set ("hint", hintText);
    mine.set ("hintValue", text);
    auto& its = dial.getProperties();
    // The pointer lands on the dial and not on the knob around it, so the dial carries the same
    // hint.
    its.set ("hintName", caption);
    its.set ("hintValue", text);
    its.set ("hint", hintText);
}

void ZoneKnob::setOwn (bool isOwnValue)
{
    if (own == isOwnValue)
        return;
    own = isOwnValue;
    getProperties().set ("own", own);
    repaint();
}

void ZoneKnob::place (int cx, int cy, int newRadius)
{
    // Stored before setBounds, which can call resized(), and that reads it. The dial's centre lies
    // radius + 22 below the knob's top and 50 from its left, hence the offsets: radius 19 gives a
    // knob 94 high with a dial 82 square.
    radius = newRadius;
    // Narrower than a kit knob's 120: the sound's rows stand 72 to 84 apart.
    setBounds (cx - 50, cy - radius - 22, 100, 2 * radius + 56);
    resized();
}

void ZoneKnob::resized()
{
    const int half = getWidth() / 2;
    dial.setBounds (half - radius - 22, 0, 2 * radius + 44, 2 * radius + 44);
}

void ZoneKnob::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const auto w = (float) getWidth();
    // Works out as 2 * radius + 34, so the 22 high caption box ends at the knob's bottom edge: 72
    // to 94 for radius 19.
    const auto y0 = (float) (radius + dial.getHeight() / 2 + 12);
    if (dial.isMouseButtonDown())
    {
        g.setColour (palette.accent);
        g.setFont (uikit::sansFont (18.0f, 0.03f));
        g.drawText (valueText(), juce::Rectangle<float> (0.0f, y0 - 4.0f, w, 22.0f), juce::Justification::centred, false);
    }
    else
    {
        g.setColour (palette.text);
        g.setFont (uikit::monoFont (10.5f, caption.length() < 8 ? 0.12f : 0.06f));
        g.drawText (caption.toUpperCase(), juce::Rectangle<float> (0.0f, y0, w, 22.0f), juce::Justification::centred, false);
    }
    if (own)
    {
        const auto d = dial.getBounds().toFloat();
        g.setColour (palette.accent);
        // The 3.5 is half the dot's size, so the other numbers give its centre: up and to the
        // right of the dial.
        g.fillEllipse (d.getCentreX() + (float) radius + 6.0f - 3.5f, d.getCentreY() - (float) radius - 10.0f - 3.5f, 7.0f, 7.0f);
    }
}
} // namespace qv::sampler
