#include "uikit/Look.h"

#include "uikit/Fonts.h"
#include "uikit/Hint.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
namespace
{
// The pill of the text and toggle buttons: filled with the accent while on and outlined in it,
// else outlined in the text colour while hovered and in the line colour at rest.
void drawButtonPill (juce::Graphics& g, const Palette& palette, juce::Rectangle<float> area, bool on,
                     bool highlighted, float thickness)
{
    const auto corner = area.getHeight() / 2.0f;
    if (on)
    {
        g.setColour (palette.accent);
        g.fillRoundedRectangle (area, corner);
    }
    g.setColour (on ? palette.accent : highlighted ? palette.text : palette.line);
    g.drawRoundedRectangle (area, corner, thickness);
}
} // namespace

juce::Colour scaleAlpha (juce::Colour c, float factor)
{
    const auto a = juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * factor));
    return c.withAlpha ((juce::uint8) juce::jmax (0, a));
}

juce::Rectangle<float> outlineBox (const juce::Component& c) { return c.getLocalBounds().toFloat().reduced (1.5f); }

Look* findLook (const juce::Component& c)
{
    return dynamic_cast<Look*> (&c.getLookAndFeel());
}

const Palette* findPalette (const juce::Component& c)
{
    if (auto* look = findLook (c))
        return &look->palette;
    return nullptr;
}

Look::Look()
{
    setPalette (makePalette (true, juce::Colour (0xFFF0913A)));
}

Look::~Look() = default;

void Look::setPalette (const Palette& p)
{
    palette = p;
    setColour (juce::AlertWindow::backgroundColourId, p.back);
    setColour (juce::AlertWindow::textColourId, p.text);
    setColour (juce::AlertWindow::outlineColourId, p.accent);
    setColour (juce::TextEditor::backgroundColourId, p.field);
    setColour (juce::TextEditor::textColourId, p.text);
    setColour (juce::TextEditor::highlightColourId, p.accent.withAlpha ((juce::uint8) 0x66));
    setColour (juce::TextEditor::outlineColourId, p.line);
    setColour (juce::TextEditor::focusedOutlineColourId, p.accent);
    setColour (juce::CaretComponent::caretColourId, p.accent);
    setColour (juce::PopupMenu::backgroundColourId, p.back);
    setColour (juce::PopupMenu::textColourId, p.text);
    setColour (juce::PopupMenu::headerTextColourId, p.dim);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p.accent);
    setColour (juce::PopupMenu::highlightedTextColourId, p.back);
    setColour (juce::Label::textColourId, p.text);
    setColour (juce::ListBox::backgroundColourId, p.back);
    setColour (juce::ListBox::outlineColourId, p.line);
    setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, p.accent);
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, p.text);
    setColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, p.field);
    setColour (juce::FileBrowserComponent::currentPathBoxTextColourId, p.text);
    setColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, p.text);
    setColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, p.field);
    setColour (juce::FileBrowserComponent::filenameBoxTextColourId, p.text);
    setColour (juce::ComboBox::backgroundColourId, p.field);
    setColour (juce::ComboBox::textColourId, p.text);
    setColour (juce::ComboBox::outlineColourId, p.line);
    setColour (juce::ComboBox::arrowColourId, p.text);
    setColour (juce::ScrollBar::thumbColourId, p.line);
    setColour (juce::TextButton::buttonColourId, p.back);
    setColour (juce::TextButton::textColourOffId, p.text);
    setColour (juce::TextButton::textColourOnId, p.back);
    setColour (juce::ResizableWindow::backgroundColourId, p.back);
    setColour (juce::TooltipWindow::backgroundColourId, p.back);
    setColour (juce::TooltipWindow::textColourId, p.text);
}

void Look::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                          int thumbStart, int thumbSize, bool over, bool down)
{
    juce::Rectangle<float> thumb;
    if (vertical)
        thumb = { (float) x + 3.0f, (float) thumbStart + 3.0f, juce::jmax (0.0f, (float) width - 6.0f),
                  juce::jmax (0.0f, (float) thumbSize - 6.0f) };
    else
        thumb = { (float) thumbStart + 3.0f, (float) y + 3.0f, juce::jmax (0.0f, (float) thumbSize - 6.0f),
                  juce::jmax (0.0f, (float) height - 6.0f) };
    g.setColour (over || down ? palette.dim : palette.line);
    g.fillRoundedRectangle (thumb, 3.0f);
}

void Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                 bool down)
{
    drawButtonPill (g, palette, outlineBox (button), down || button.getToggleState(), highlighted, 2.0f);
}

juce::Font Look::getTextButtonFont (juce::TextButton&, int) { return monoFont (11.0f, 0.14f); }

void Look::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    auto colour = down || button.getToggleState() ? palette.back : palette.text;
    if (! button.isEnabled())
        colour = scaleAlpha (colour, 0.4f);
    drawText (g, button.getButtonText().toUpperCase(), button.getLocalBounds().toFloat(), monoFont (10.5f, 0.12f),
              colour, juce::Justification::centred);
}

void Look::drawToggleButton (juce::Graphics& g, juce::ToggleButton& toggle, bool highlighted, bool)
{
    const bool on = toggle.getToggleState();
    const auto area = outlineBox (toggle);
    drawButtonPill (g, palette, area, on, highlighted, 3.0f);

    auto colour = on ? palette.back : palette.dim;
    if (! toggle.isEnabled())
        colour = scaleAlpha (colour, 0.4f);
    drawText (g, toggle.getButtonText().toUpperCase(), area, monoFont (9.5f, 0.08f), colour,
              juce::Justification::centred);
    drawMidiBadge (g, toggle, palette, area);
}

void Look::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (palette.field);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 8.0f);
}

void Look::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.hasKeyboardFocus (true) ? palette.accent : palette.line);
    g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, (float) width - 2.0f),
                            juce::jmax (0.0f, (float) height - 2.0f), 8.0f, 2.0f);
}

juce::Button* Look::createFileBrowserGoUpButton()
{
    auto* button = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);
    juce::Path arrow;
    arrow.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);
    juce::DrawablePath image;
    image.setFill (palette.text);
    image.setPath (arrow);
    button->setImages (&image);
    return button;
}

void Look::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                               const juce::String& filename, juce::Image*, const juce::String&,
                               const juce::String&, bool isDirectory, bool selected, int,
                               juce::DirectoryContentsDisplayComponent&)
{
    const auto w = juce::jmax (0.0f, (float) width - 8.0f);
    const auto h = juce::jmax (0.0f, (float) height - 2.0f);
    juce::Colour colour;
    if (selected)
    {
        g.setColour (palette.accent);
        g.fillRoundedRectangle (4.0f, 1.0f, w, h, 8.0f);
        colour = palette.back;
    }
    else
    {
        colour = isDirectory ? palette.text : palette.dim;
    }
    const auto text = isDirectory ? "/ " + filename : filename;
    drawText (g, text, { 16.0f, 1.0f, juce::jmax (0.0f, w - 12.0f), h }, sansFont (17.0f, 0.03f), colour,
              juce::Justification::centredLeft);
}

juce::Font Look::getAlertWindowTitleFont() { return monoFont (15.0f, 0.16f); }
juce::Font Look::getAlertWindowMessageFont() { return monoFont (11.0f, 0.08f); }
juce::Font Look::getAlertWindowFont() { return monoFont (11.0f, 0.08f); }

void Look::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (palette.back);
    g.setColour (palette.line);
    g.drawRect (0, 0, width, height, 2);
}

void Look::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& areaInt, bool separator, bool active,
                              bool highlighted, bool ticked, bool hasSubMenu, const juce::String& text,
                              const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    const auto area = areaInt.toFloat();
    if (separator)
    {
        g.setColour (palette.tint.withAlpha ((juce::uint8) 0x4C));
        g.fillRect (area.getX() + 10.0f, area.getY() + area.getHeight() / 2.0f,
                    juce::jmax (0.0f, area.getWidth() - 20.0f), 1.0f);
        return;
    }

    const juce::Rectangle<float> r (area.getX() + 4.0f, area.getY() + 1.0f, juce::jmax (0.0f, area.getWidth() - 8.0f),
                                    juce::jmax (0.0f, area.getHeight() - 2.0f));
    juce::Colour colour;
    if (highlighted && active)
    {
        g.setColour (palette.accent);
        g.fillRoundedRectangle (r, 8.0f);
        colour = palette.back;
    }
    else
    {
        colour = active ? palette.text : palette.dim;
    }

    drawText (g, text.toUpperCase(), { r.getX() + 14.0f, r.getY(), juce::jmax (0.0f, r.getWidth() - 34.0f), r.getHeight() },
              monoFont (11.0f, 0.08f), colour, juce::Justification::centredLeft);
    if (ticked)
    {
        g.setColour (colour);
        g.fillEllipse (r.getX() + 3.0f, r.getY() + r.getHeight() / 2.0f - 3.0f, 6.0f, 6.0f);
    }
    if (hasSubMenu)
        drawText (g, ">", { r.getX(), r.getY(), juce::jmax (0.0f, r.getWidth() - 8.0f), r.getHeight() },
                  monoFont (10.0f, 0.0f), colour, juce::Justification::centredRight);
}

juce::Font Look::getPopupMenuFont() { return monoFont (12.0f, 0.1f); }

juce::Font Look::getLabelFont (juce::Label&) { return monoFont (11.0f, 0.1f); }

void Look::drawCornerResizer (juce::Graphics& g, int w, int h, bool over, bool dragging)
{
    const auto s = (float) juce::jmin (w, h) / 16.0f;
    static constexpr int dots[6][2] = { { 12, 4 }, { 12, 8 }, { 8, 8 }, { 12, 12 }, { 8, 12 }, { 4, 12 } };
    g.setColour (over || dragging ? palette.text : palette.accent);
    for (auto& d : dots)
    {
        const auto cx = (float) w - (float) (16 - d[0]) * s;
        const auto cy = (float) h - (float) (16 - d[1]) * s;
        g.fillEllipse (cx - 1.6f, cy - 1.6f, 3.2f, 3.2f);
    }
}

juce::Rectangle<int> Look::getTooltipBounds (const juce::String& tip, juce::Point<int> screenPos,
                                             juce::Rectangle<int> parentArea)
{
    auto width = (int) juce::jmin (textWidth (monoFont (10.0f, 0.06f), tip.toUpperCase()) + 20.0f, 420.0f);
    auto height = 26;
    auto x = juce::jlimit (parentArea.getX(), parentArea.getX() + juce::jmax (0, parentArea.getWidth() - width),
                           screenPos.x + 12);
    auto y = juce::jlimit (parentArea.getY(), parentArea.getY() + juce::jmax (0, parentArea.getHeight() - height),
                           screenPos.y + 16);
    width = juce::jmin (width, parentArea.getWidth());
    height = juce::jmin (height, parentArea.getHeight());
    return { x, y, width, height };
}

void Look::drawTooltip (juce::Graphics& g, const juce::String& tip, int width, int height)
{
    g.fillAll (palette.back);
    g.setColour (palette.accent);
    g.drawRect (0, 0, width, height, 2);
    drawText (g, tip.toUpperCase(), { 8.0f, 4.0f, juce::jmax (0.0f, (float) width - 16.0f), juce::jmax (0.0f, (float) height - 8.0f) },
              monoFont (10.0f, 0.06f), palette.text, juce::Justification::centredLeft);
}

void usePalette (Look& look, juce::Component& root, bool dark, juce::Colour accent)
{
    look.setPalette (makePalette (dark, accent));
    // Children that keep colours of their own (text fields, cached pictures) take them again.
    root.sendLookAndFeelChange();
    if (auto* parent = root.getParentComponent())
        parent->repaint();
    root.repaint();
}
} // namespace qv::uikit
