#pragma once

// ThumporaPanel, the kick's own face inside the family's window shell (uikit::Shell: the header,
// the lower frame, the hint line, About and the timer): in the header "see it" and the pup; the
// display band (the big tune and decay knobs, the model tiles or the live view or the pup); the
// lower band (mode switch, mono pill, hit pad, keys button; five sections and their knobs in the
// display frame with their small drawings; volume, clip and the output meter). The preset page
// (presetbrowser::PresetPage) is a child covering the panel below the header while it is open,
// and the preset pill opens it.
//
// Threading: message thread only. What the shell's tick reads from the processor is atomic or
// message-thread state: outputPeak and compReductionDb are taken by exchange, parameters are
// read as atomic raw values or through their attachments, the ring's write index is atomic;
// hitRequested and resetRequested are raised by exchange and consumed by the audio thread; the
// on-screen keys go through the keyboard state's wait-free queue. The panel never waits on the
// audio thread.

#include "kick/editor/HitButton.h"
#include "kick/editor/KickBrowser.h"
#include "kick/processor/ThumporaProcessor.h"
#include "presetbrowser/PresetPage.h"
#include "uikit/Button.h"
#include "uikit/Knob.h"
#include "uikit/Meter.h"
#include "uikit/Pill.h"
#include "uikit/Seg.h"
#include "uikit/ShapeButton.h"
#include "uikit/learn/MidiLearnUI.h"
#include "uikit/live/View.h"
#include "uikit/mascot/View.h"
#include "uikit/window/DisplayBand.h"
#include "uikit/window/Shell.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <memory>

namespace qv::kick
{
class ThumporaPanel : public uikit::Shell, public juce::FileDragAndDropTarget
{
public:
    static constexpr juce::uint32 accent = 0xff3d8fd1;

    explicit ThumporaPanel (ThumporaProcessor& processor);
    ~ThumporaPanel() override;

    /** Set by the editor: the "keys" button opens or closes the drawer. */
    std::function<void()> onToggleKeys;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void tick() override;
    /** A right click on the panel's own background: the "stop all sound" menu. */
    void mouseUp (const juce::MouseEvent&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    uikit::Knob& addKnob (const juce::String& id, const juce::String& label, const juce::String& hint);
    void placeKnob (const juce::String& id, int cx, int cy);
    void placeBigKnob (const juce::String& id, int cx);
    void placeKnobRow (const juce::StringArray& ids);
    static int knobColumnX (int i) { return 340 + 110 * i; }
    uikit::Knob* knob (const juce::String& id) const;

    void pickSection (const juce::String& name);
    void pickModel (int index);
    void setParamValue (const juce::String& id, float plainValue);
    void revealPresets();
    void stopAllSound();
    void hit();

    /** The hint box as it is drawn now (status message, hint under the mouse, or the default). */
    uikit::Hint shownHint() const override;
    /** The section display's checksum for the current section (-1 for sections without one). */
    double sectionChecksum() const;
    /** The live view's mode and title while the mouse is on the knob of that parameter. */
    struct LiveMode
    {
        int mode;
        const char* title; // a literal: asked for on every tick under the pointer, so no string is made
    };
    static LiveMode liveModeFor (const juce::String& knobId);
    /** The pup's caption for a shown peak. */
    static juce::String pupText (float shownPeak);

    //==============================================================================
    static const juce::StringArray sectionNames;

    // The parts the tests look at and work.
    const std::map<juce::String, std::unique_ptr<uikit::Knob>>& allKnobs() const noexcept { return knobs; }
    const std::array<std::unique_ptr<uikit::ShapeButton>, 5>& modelTiles() const noexcept { return tiles; }
    std::array<uikit::Button, 5>& sectionButtons() noexcept { return sections; }
    /** The section shown ("SOUND", "EQ", ...). */
    const juce::String& shownSection() const noexcept { return section; }
    uikit::Seg& modeSeg() noexcept { return *modeSwitch; }
    uikit::Pill& bodyMutePill() noexcept { return *bodyMute; }
    uikit::Pill& topMutePill() noexcept { return *topMute; }
    uikit::Pill& tightSwitch() noexcept { return *tightPill; }
    kick::HitButton& hitPadButton() noexcept { return hitPad; }
    uikit::Button& keysToggle() noexcept { return keysButton; }
    kick::BrowserLibrary& presetLibrary() noexcept { return library; }
    presetbrowser::PresetPage& presetPage() noexcept { return page; }
    uikit::DisplayBand& displayBand() noexcept { return display; }
    live::View& live() noexcept { return liveView; }
    uikit::Button& seeItButton() noexcept { return seeIt; }
    mascot::View& pupView() noexcept { return pup; }
    mascot::FaceButton& pupFaceButton() noexcept { return pupFace; }
    uikit::Meter& outputMeter() noexcept { return meter; }
    /** Seconds since the pup last saw a hit. */
    float pupLastHitSeconds() const noexcept { return pupLastHit; }
    /** The squeeze meter's reading, dB. */
    float squeezeShownDb() const noexcept { return squeezeShown; }

private:
    ThumporaProcessor& processor;
    kick::BrowserLibrary library;

    uikit::Button keysButton { "keys" };
    const juce::Rectangle<int> tileArea { 264, 130, 592, 182 };

    int silenceTicks = 0;
    int lastLiveMode = -1;
    double lastChecksum = -1.0;
    bool meterShownLast = false, liveShownLast = false, pupShownLast = false;
    juce::String lastLiveTitle;

    std::map<juce::String, std::unique_ptr<uikit::Knob>> knobs;
    std::array<std::unique_ptr<uikit::ShapeButton>, 5> tiles;
    std::array<uikit::Button, 5> sections;

    std::unique_ptr<uikit::Seg> modeSwitch;
    std::unique_ptr<uikit::Pill> bodyMute, topMute, tightPill;
    kick::HitButton hitPad;

    live::View liveView;
    uikit::Button seeIt { "see it" };

    mascot::View pup;
    mascot::FaceButton pupFace;
    /** The tiles, the live view or the pup; after a model pick the live view follows the mouse:
        the tiles stay while the mouse is on them. */
    uikit::DisplayBand display { seeIt, pupFace };
    float pupLastHit = 10.0f, pupPreviousPeak = 0.0f, pupHitLevel = 0.0f;

    uikit::Meter meter;

    juce::String section { "SOUND" };
    float squeezeShown = 0.0f;
    int lastModeValue = -1;

    presetbrowser::PresetPage page;

    std::unique_ptr<uikit::MidiLearnUI> midiLearn;

    void buildKnobs();
    void buildTiles();
    void buildSections();
    void paintSection (juce::Graphics&, const uikit::Palette&);
    void tickLiveView();
    void tickPup (float peak);
    void tickDimming();
    /** A parameter's plain value (the processor's lock-free look-up: pass string literals). */
    float value (const char* id) const { return processor.param (id); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumporaPanel)
};
} // namespace qv::kick
