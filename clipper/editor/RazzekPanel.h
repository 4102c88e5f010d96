#pragma once

// RazzekPanel, the clipper's own face inside the family's window shell (uikit::Shell: the header,
// the lower frame, the hint line, About and the timer): in the header "see it" and the pup; the
// display band (big drive and volume knobs, the clip scope or the live view or the pup in the
// middle) and the lower band (mode switch, release or shape picture, density, the band selector
// and its knobs, the shaved meter, the output meter). The preset pill steps and lists the factory
// programs. RazzekEditor scales it to the window.
//
// Threading: message thread only. The shell's 33 ms tick reads what the audio thread publishes
// (the shaved amount and output peaks by exchange with 0, the scope columns by plain atomic loads)
// and the live-view rings, whose `enabled` flags this panel sets while the live view shows and
// clears when it hides it and in its destructor.

#include "clipper/editor/ClipViews.h"
#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Knob.h"
#include "uikit/Meter.h"
#include "uikit/Pill.h"
#include "uikit/live/View.h"
#include "uikit/mascot/View.h"
#include "uikit/window/DisplayBand.h"
#include "uikit/window/Shell.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <tuple>

namespace qv::clipper
{
class RazzekProcessor;

class RazzekPanel : public uikit::Shell
{
public:
    static constexpr juce::uint32 accent = 0xFFE5484D;

    explicit RazzekPanel (RazzekProcessor& processor);
    ~RazzekPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    void tick() override;

    /** 0 soft, 1 hard, 2 limit: the mode switch's getter and setter. */
    int clipMode() const;
    void setClipMode (int mode);

    void refreshProgramPill();
    void showProgramMenu();
    void stepProgram (int delta);

    /** The live view's mode and caption for the control being worked with ("drive", "volume",
        "density", "release", "band", "mode" or empty) in a clip mode. */
    struct LiveChoice
    {
        int mode;
        const char* caption; // a literal: asked for on every tick, so no string is made
    };
    static LiveChoice liveChoiceFor (juce::StringRef control, int clipMode);

    /** The texts the face shows for the current state (also what paint draws). */
    juce::String displayCaption() const;
    juce::String shapeWord() const;
    bool bandIsFullRange() const;

    static juce::Rectangle<int> shavedArea() { return { 880, 380, 118, 262 }; }

    // The parts the tests look at and work.
    /** The shaved meter's reading as shown (falling after a peak) and held (until clicked), dB. */
    float shavedShownDb() const noexcept { return shavedShown; }
    float shavedHeldDb() const noexcept { return shavedHeld; }
    const uikit::Meter& outputLevel() const noexcept { return outputMeter; }
    clipper::ClipScope& clipScope() noexcept { return scope; }
    uikit::DisplayBand& displayBand() noexcept { return display; }
    uikit::Knob& releaseKnob() noexcept { return release; }
    live::View& live() noexcept { return liveView; }
    uikit::Button& seeItButton() noexcept { return seeIt; }
    mascot::View& pupView() noexcept { return pup; }
    mascot::FaceButton& pupFaceButton() noexcept { return pupButton; }

private:
    RazzekProcessor& processor;

    uikit::Knob drive, volume, bandLo, bandHi, release, density;
    uikit::Pill link;
    uikit::Choice modeSwitch;
    clipper::ClipScope scope;
    clipper::ClipBand band;
    live::View liveView;
    uikit::Button seeIt { "see it" };
    mascot::View pup;
    mascot::FaceButton pupButton;
    uikit::DisplayBand display { seeIt, pupButton };
    float pupEnvelope = 0.0f, sinceHit = 1.0f;
    uikit::Button bandCaption { "clip band" };
    uikit::Meter outputMeter;

    float shavedShown = 0.0f, shavedHeld = 0.0f;
    float lastDriveDensityKey = -1.0f;
    bool shownEdited = false; // the pill's edit mark as last shown
    int lastClipMode = -1;
    bool lastFullRange = true;
    int silentTicks = 0, pupSlowTicks = 0;
    // What the scope and the band selector last painted; a tick repaints them when it moves.
    std::tuple<int, float, bool> scopeKey { -1, 0.0f, false };
    std::tuple<float, float, bool> bandKey { -1.0f, -1.0f, false };
    juce::String lastLiveCaption;
    int lastLiveMode = live::View::Scope;

    float value (const char* id) const;
    void paintShavedMeter (juce::Graphics&);
    void paintShape (juce::Graphics&);
    void updateLiveView();
    void updatePup (float shaved, float left, float right);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RazzekPanel)
};
} // namespace qv::clipper
