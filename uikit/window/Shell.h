#pragma once

// uikit::Shell, the frame and header every fixed-size product face shares, so that a product's
// panel holds only what is its own. In its design space of 1120 x 690, or the taller height a face
// gives itself (ShellEditor scales it to the window): the logo with the "i" button and the update notice beside it, the undo and redo
// arrows, the preset pill, the power button (the product's bypass parameter), the dark/light
// switch, the accent rule under the header, the frame of the lower band and the hint line at the
// bottom; the About overlay over everything; and the panel's 33 ms timer.
//
// A product derives its panel from Shell, lays its own controls out after layoutHeader(), paints
// its face between paintHeader() (and, where it has one, paintFrame()) and paintHint(), sets the
// preset pill's callbacks, and does its own part of every tick in tick(). The display band's
// choice between the product's own view, the live view and the pup is a uikit::DisplayBand
// (DisplayBand.h); a product with presets mounts the shared preset page in its shell, which then
// sets the pill's callbacks (presetbrowser::PresetPage::mountIn).
//
// Threading contract: message thread only. Of the processor the shell touches only atomics and
// message-thread objects: the stored palette choice (darkMode, an atomic written here and read
// when the host saves the state), the bypass parameter through its attachment, and the undo
// history (a message-thread object that announces its changes by change messages). Its tick reads
// the update check's atomic hasUpdate flag and walks the components under the pointer (as its
// PointerWatch last saw it) for the hint;
// a product's tick() reads only atomics and lock-free rings the audio thread publishes, and never
// waits on the audio thread.

#include "framework/undo/History.h"
#include "framework/update/UpdateCheck.h"
#include "uikit/Hint.h"
#include "uikit/InfoButton.h"
#include "uikit/Look.h"
#include "uikit/ModeSwitch.h"
#include "uikit/Power.h"
#include "uikit/PresetPill.h"
#include "uikit/Tag.h"
#include "uikit/UndoButtons.h"
#include "uikit/window/AboutHost.h"
#include "uikit/window/PointerWatch.h"
#include "uikit/window/StepClock.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace qv::uikit
{
/** The design height of the family's faces. */
inline constexpr int familyFaceHeight = 690;

/** What a product's face is. */
struct ShellFace
{
    juce::String id;      // the product's lower-case key: the logo's title and the About card's
    juce::String name;    // the product name ("Razzek")
    juce::Colour accent;  // the product's accent, in both palettes
    juce::StringArray credits; // the About card's own credit lines
    int height = familyFaceHeight; // the face's design height: the window's shape and the frame's foot
    int headerRule = 117;          // the top of the accent rule under the header
};

/** The processor's parts the shell works on. They outlive the panel. */
struct ShellBinding
{
    juce::AudioProcessorValueTreeState& parameters;
    juce::String bypassId;
    undo::History& history;
    std::atomic<bool>& darkMode;
};

class Shell : public juce::Component, public juce::Timer
{
public:
    static constexpr int designWidth = 1120, designHeight = familyFaceHeight;
    static constexpr int tickMs = panelTickMs;
    static constexpr const char* defaultHintText = "hover any control to see what it does";

    Shell (ShellFace face, ShellBinding binding);
    ~Shell() override;

    /** The shell's part of a tick (the update notice, the hint under the mouse), then tick(). */
    void timerCallback() final;
    /** The product's part of every tick. */
    virtual void tick() {}

    /** The header's controls at their places; a product's resized() calls it first. */
    void layoutHeader();
    /** The background, the logo and the accent rule under the header. */
    void paintHeader (juce::Graphics&);
    /** The rule over the lower band and the frame of its middle. */
    void paintFrame (juce::Graphics&);
    /** The hint line in hintBox: shownHint(). */
    void paintHint (juce::Graphics&);

    /** What the hint line shows now: the hint under the mouse, else the product's name and the
        invitation to hover. A product with more to say (a status message) overrides it. */
    virtual Hint shownHint() const;

    /** Stores the choice in the processor, sets the palette and repaints the window. */
    void setDarkMode (bool dark);
    void showAbout (const juce::String& tab);
    void closeAbout();
    /** Opens the update check's download address (always https on the maker's host) through the
        platform's opener, which takes it as one argument and never through a shell. */
    void openUpdatePage();

    const ShellFace face;
    Look look;

    PresetPill presetPill;
    UndoButtons undoButtons;
    ModeSwitch darkSwitch;
    Power power;
    InfoButton aboutButton;
    Tag updateTag { "update" };
    std::shared_ptr<UpdateCheck> updates;
    AboutHost about;

    /** The hint line's place under the lower band (a page over the whole panel has its own). */
    static juce::Rectangle<int> bandHintBox() { return { 265, 646, 590, 44 }; }

    /** Where the pointer is over the panel, from its mouse events: what a tick asks instead of
        the window system. */
    PointerWatch pointer { *this };
    Hint hint;
    juce::Rectangle<int> hintBox = bandHintBox();

protected:
    std::atomic<bool>& darkMode;

private:
    void placeUpdateTag();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Shell)
};
} // namespace qv::uikit
