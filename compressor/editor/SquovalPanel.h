#pragma once

// SquovalPanel, the compressor's own face inside the family's window shell (uikit::Shell: the
// header, the lower frame, the hint line, About and the timer): in the header "see it" and the
// pup; the display band (big threshold and mix knobs, the gain-reduction needle or the see-it
// view or the pup); the left column (ratio, soft clip), the three pages TIMING, TONE and BANDS
// behind their tabs, the gain-reduction column, the OUT meter and the output knob. The preset
// page (presetbrowser::PresetPage) covers the panel below the header while it is open; the
// preset pill opens it.
//
// Threading: message thread only. The shell's 33 ms tick reads what the audio thread publishes
// (processor.published(): maxima and sums taken by exchange, auto gain loaded) and the two see
// rings, and nothing else of the audio side. The input ring's `enabled` flag is raised while the
// panel exists (the note detector reads it), the output ring's while "see it" is on; both are
// cleared in the destructor.

#include "compressor/editor/CompBrowser.h"
#include "compressor/editor/CompViews.h"
#include "compressor/editor/SeeView.h"
#include "presetbrowser/PresetPage.h"
#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Knob.h"
#include "uikit/Meter.h"
#include "uikit/Seg.h"
#include "uikit/live/View.h"
#include "uikit/mascot/View.h"
#include "uikit/window/DisplayBand.h"
#include "uikit/window/Shell.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace qv::compressor
{
class SquovalPanel : public uikit::Shell, public juce::FileDragAndDropTarget
{
public:
    static constexpr juce::uint32 accent = 0xffe0589b;
    static constexpr int timingRowY = 433, bandsTopY = 398, bandsKnobRow1Y = 491, bandsKnobRow2Y = 582,
                         toneCaptionY = 505, timingPictureY = 529;

    explicit SquovalPanel (SquovalProcessor& processor);
    ~SquovalPanel() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void tick() override;
    /** A palette change recolours the lit tabs and buttons at once (their light colour is fixed). */
    void lookAndFeelChanged() override { refreshButtonColours(); }
    uikit::Hint shownHint() const override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    void showPage (const juce::String& name);
    void refreshButtonColours();
    void updateDimming();
    /** The panel's menus, in its look: under a target they are the family's toggle menus (a click on
        the target that just closed its menu opens nothing); the result reaches onResult only while
        the panel exists. */
    void showMenu (juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> onResult);
    void showBandRatioMenu (int band);
    void toggleParam (const char* id);
    void pressSolo (int band);
    std::vector<juce::Component*> mainPageControls();

    /** "ALL BANDS", "NO BANDS ON", "LOW + HIGH" ... for a bit set (bit 3: bands on, bits 0-2 the
        bands that compress); empty when bands are off. */
    static juce::String bandsTextFor (int bandSet);
    /** The see view's mode for a control's id: 0 levels, 1 curve, 2 spectra. */
    static int seeModeFor (const juce::String& id);
    /** The left column's word for the ratio. */
    juce::String ratioDescriptor() const;
    /** A parameter's plain value from the cached raw atomics: no look-up that allocates, so the
        tick can ask every time. */
    float value (const char* id) const;

    /** One band's own controls on the BANDS page. */
    struct BandControls
    {
        std::unique_ptr<uikit::Knob> thresh, makeup, attack, release;
        RatioWord ratio;
        uikit::Button solo;
    };

    // The parts the tests look at and work.
    uikit::Knob& thresholdKnob() noexcept { return *threshold; }
    uikit::Knob& mixKnob() noexcept { return *mix; }
    uikit::Knob& attackKnob() noexcept { return *attack; }
    uikit::Knob& releaseKnob() noexcept { return *release; }
    uikit::Knob& makeupKnob() noexcept { return *makeup; }
    uikit::Knob& rangeKnob() noexcept { return *range; }
    uikit::Knob& warmthKnob() noexcept { return *warmth; }
    uikit::Knob& ignoreLowsKnob() noexcept { return *ignoreLows; }
    uikit::Knob& outputKnob() noexcept { return *output; }
    std::array<BandControls, 3>& bandControls() noexcept { return bands; }
    std::array<uikit::Button, 3>& pageTabs() noexcept { return tabs; }
    uikit::Choice& ratioSwitch() noexcept { return ratioChoice; }
    uikit::Seg& softClipSeg() noexcept { return *softClip; }
    uikit::Seg& threeBandsSeg() noexcept { return *threeBands; }
    uikit::Button& autoGainButton() noexcept { return autoButton; }
    uikit::Button& sideChainToggle() noexcept { return sideChainButton; }
    GRNeedle& grNeedle() noexcept { return needle; }
    SeeView& seeDisplay() noexcept { return seeView; }
    live::View& spectrumView() noexcept { return spectrum; }
    uikit::Button& seeIt() noexcept { return seeItButton; }
    mascot::View& pupView() noexcept { return pup; }
    mascot::FaceButton& pupFaceButton() noexcept { return pupFace; }
    uikit::DisplayBand& displayBand() noexcept { return display; }
    BandStrip& bandStrip() noexcept { return strip; }
    juce::Rectangle<int> bandStripArea() const noexcept { return stripArea; }
    presetbrowser::PresetPage& presetPage() noexcept { return presets; }
    /** The page shown ("TIMING", "TONE", "BANDS"). */
    const juce::String& shownPage() const noexcept { return page; }
    /** The reduction the column shows, dB. */
    float shownReductionDb() const noexcept { return shownReduction; }
    /** Whether the side chain's key was heard of late. */
    bool keyIsPresent() const noexcept { return keyPresent; }
    /** The note detector's note goes on the next tick, as if its 700 ms had passed. */
    void letShownNoteExpire() noexcept { noteUntil = 0.0; }

private:
    SquovalProcessor& processor;
    BrowserLibrary library;

    std::unique_ptr<uikit::Knob> threshold, mix, attack, release, makeup, range, warmth, ignoreLows, output;
    std::array<BandControls, 3> bands;
    uikit::Choice ratioChoice;
    std::unique_ptr<uikit::Seg> softClip, threeBands;
    uikit::Button autoButton { "auto" }, sideChainButton { "side chain" };
    std::array<uikit::Button, 3> tabs;
    GRNeedle needle;
    SeeView seeView;
    live::View spectrum;
    uikit::Button seeItButton { "see it" };
    mascot::View pup;
    mascot::FaceButton pupFace;
    uikit::DisplayBand display { seeItButton, pupFace };
    BandStrip strip;
    uikit::Meter outMeter;

    juce::String page { "TIMING" };
    bool spectrumShown = true;
    float shownReduction = 0.0f, autoGainDb = 0.0f;
    std::array<float, 3> bandValues {};
    bool keyPresent = false;

    juce::Rectangle<int> grArea { 890, 380, 100, 270 };
    juce::Rectangle<int> stripArea { 280, 448, 560, 22 };

    // Timer state (see SquovalPanelTimer.cpp).
    int silentTicks = 0, pupSlowTicks = 0, bandSet = -1, averageTicks = 0, keyQuietTicks = 0, pitchTick = 0;
    float pupIdle = 0.0f, pupHitTimer = 1.0f, pupLastPeak = 0.0f;
    float averageIn = 0.0f, averageOut = 0.0f;
    int averageKey = -1000, inKey = -1000, outKey = -1000;
    float pitchLastHz = 0.0f, noteHz = 0.0f;
    juce::String noteName;
    double noteUntil = 0.0;
    int ratioKey = -1, timingKey = -1, seeKey = -1;
    juce::int64 bandsSignature = -1;
    juce::String seeIdShown;
    std::vector<float> pitchSamples, pitchWork;
    int noteMidi = -1;
    std::vector<std::pair<juce::String, std::atomic<float>*>> rawValues;

    presetbrowser::PresetPage presets;

    std::unique_ptr<uikit::Knob> makeKnob (const juce::String& id, const juce::String& label, const juce::String& text);
    void tickPup (float peak, float outPeak);
    /** The note detector's step; true when the note it shows changed (the needle to draw). */
    bool tickPitch();
    void tickSeeIt();
    void paintGrColumn (juce::Graphics&, const uikit::Palette&);
    void paintTimingPage (juce::Graphics&, const uikit::Palette&);
    void paintTonePage (juce::Graphics&, const uikit::Palette&);
    void paintBandsPage (juce::Graphics&, const uikit::Palette&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SquovalPanel)
};
} // namespace qv::compressor
