#pragma once

// RazzekPanel, the clipper's whole face at its design size of 1120 x 690: header (logo, program
// pill, undo and redo, "see it", the pup, power, light/dark), the display band (big drive and
// volume knobs, the clip scope or the live view or the pup in the middle) and the lower band (mode
// switch, release or shape picture, density, the band selector and its knobs, the shaved meter,
// the output meter), with a hint line at the bottom. RazzekEditor scales it to the window.
//
// Threading: message thread only. A 33 ms timer reads what the audio thread publishes (the shaved
// amount and output peaks by exchange with 0, the scope columns by plain atomic loads) and the
// live-view rings, whose `enabled` flags this panel sets while the live view shows and clears
// when it hides it and in its destructor.

#include "clipper/editor/ClipViews.h"
#include "framework/update/UpdateCheck.h"
#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Hint.h"
#include "uikit/InfoButton.h"
#include "uikit/Knob.h"
#include "uikit/Look.h"
#include "uikit/Meter.h"
#include "uikit/ModeSwitch.h"
#include "uikit/Pill.h"
#include "uikit/Power.h"
#include "uikit/PresetPill.h"
#include "uikit/Tag.h"
#include "uikit/UndoButtons.h"
#include "uikit/about/AboutPanel.h"
#include "uikit/live/View.h"
#include "uikit/mascot/View.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <tuple>

namespace qv::clipper
{
class RazzekProcessor;

class RazzekPanel : public juce::Component, public juce::Timer
{
public:
    static constexpr int designWidth = 1120;
    static constexpr int designHeight = 690;
    static constexpr juce::uint32 accent = 0xFFE5484D;

    explicit RazzekPanel (RazzekProcessor& processor);
    ~RazzekPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

    /** 0 soft, 1 hard, 2 limit: the mode switch's getter and setter. */
    int clipMode() const;
    void setClipMode (int mode);

    void showSeeIt (bool on);
    void setPup (bool on);
    void setDarkMode (bool on);

    void refreshProgramPill();
    void showProgramMenu();
    void stepProgram (int delta);

    void showAbout (const juce::String& page);
    void closeAbout();
    void openUpdatePage();

    /** The live view's mode and caption for the control being worked with ("drive", "volume",
        "density", "release", "band", "mode" or empty) in a clip mode. */
    struct LiveChoice
    {
        int mode;
        juce::String caption;
    };
    static LiveChoice liveChoiceFor (const juce::String& control, int clipMode);

    /** The texts the face shows for the current state (also what paint draws). */
    juce::String displayCaption() const;
    juce::String shapeWord() const;
    bool bandIsFullRange() const;

    static juce::Rectangle<int> hintBox() { return { 265, 646, 590, 44 }; }
    static juce::Rectangle<int> shavedArea() { return { 880, 380, 118, 262 }; }

    RazzekProcessor& processor;
    sui::Look look;

    sui::Knob drive, volume, bandLo, bandHi, release, density;
    sui::Pill link;
    sui::Choice modeSwitch;
    clipper::ClipScope scope;
    clipper::ClipBand band;
    see::View liveView;
    sui::Button seeIt { "see it" };
    mascot::View pup;
    mascot::FaceButton pupButton;
    bool pupOn = false;
    float pupEnvelope = 0.0f, sinceHit = 1.0f;
    sui::Button bandCaption { "clip band" };
    sui::PresetPill programPill;
    sui::UndoButtons undoButtons;
    sui::ModeSwitch lightDark;
    sui::Power power;
    sui::InfoButton about;
    sui::Tag updateTag { "update" };
    std::shared_ptr<UpdateCheck> updates;
    sui::Meter outputMeter;
    sui::Hint hint;

    float shavedShown = 0.0f, shavedHeld = 0.0f;
    float lastDriveDensityKey = -1.0f;
    int lastClipMode = -1;
    bool lastFullRange = true;
    std::unique_ptr<sui::AboutPanel> aboutPanel;
    int silentTicks = 0, pupSlowTicks = 0;
    // What the scope and the band selector last painted; a tick repaints them when it moves.
    std::tuple<int, float, bool> scopeKey { -1, 0.0f, false };
    std::tuple<float, float, bool> bandKey { -1.0f, -1.0f, false };
    juce::String lastLiveCaption;
    int lastLiveMode = see::View::Scope;

private:
    float value (const char* id) const;
    void paintShavedMeter (juce::Graphics&);
    void paintShape (juce::Graphics&);
    void updateLiveView();
    void updatePup (float shaved, float left, float right);

    JUCE_DECLARE_WEAK_REFERENCEABLE (RazzekPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RazzekPanel)
};
} // namespace qv::clipper
