#pragma once

// uikit::Look, the one look-and-feel of every product's window, and the rule by which the kit's
// own widgets find their colours: the look-and-feel in effect for a component (its own or the
// nearest parent's) is used when it is a uikit::Look; otherwise the widget draws nothing.
//
// Threading: message thread only, like all painting. A panel owns its looks and replaces a look's
// palette whole with setPalette, then repaints.

#include "uikit/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
class Look : public juce::LookAndFeel_V4
{
public:
    /** Starts on the dark set with the accent 0xFFF0913A. */
    Look();
    ~Look() override;

    /** Stores a copy of the palette and sets the standard widgets' colour ids from it. */
    void setPalette (const Palette& newPalette);

    // ScrollBar
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                        int thumbStart, int thumbSize, bool over, bool down) override;
    // Button
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& colour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    // TextEditor
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    // FileBrowserComponent
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon, const juce::String& size,
                             const juce::String& time, bool isDirectory, bool selected, int index,
                             juce::DirectoryContentsDisplayComponent& list) override;
    /** The "up" arrow in the palette's text colour: JUCE's own takes its colour from the default
        look, since the button has no parent yet when it is made (white on the light palette). */
    juce::Button* createFileBrowserGoUpButton() override;
    // AlertWindow
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    // PopupMenu
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool separator, bool active,
                            bool highlighted, bool ticked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcut, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    // Label
    juce::Font getLabelFont (juce::Label&) override;
    // Slider (the knob: KnobDrawing.cpp)
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float pos, float startAngle,
                           float endAngle, juce::Slider&) override;
    // ResizableWindow
    void drawCornerResizer (juce::Graphics&, int w, int h, bool over, bool dragging) override;
    // TooltipWindow
    juce::Rectangle<int> getTooltipBounds (const juce::String& tip, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& tip, int width, int height) override;

    /** The stored palette; every custom view of the kit reads it from the nearest Look above it. */
    Palette palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Look)
};

/** Sets the palette of a window's look (the dark or the light set around the accent), has every
    component below root read it again and repaints root and its parent. */
void usePalette (Look& look, juce::Component& root, bool dark, juce::Colour accent);

/** The Look in effect for c (its own look-and-feel or the nearest parent's), or null when that
    look-and-feel is not a uikit::Look. */
Look* findLook (const juce::Component& c);

/** The palette of findLook (c), or null. */
const Palette* findPalette (const juce::Component& c);

/** c's bounds inset by 1.5 pixels: the box the kit's widgets outline, so that their strokes (up
    to 3 pixels wide) stay inside the component. */
juce::Rectangle<float> outlineBox (const juce::Component& c);

/** A colour with its alpha multiplied by factor (rounded, at most 255). */
juce::Colour scaleAlpha (juce::Colour c, float factor);
} // namespace qv::uikit
