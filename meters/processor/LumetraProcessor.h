#pragma once

// The meters plug-in's processor: a trim with a bypass crossfade, measured before and after by two
// MeterAnalysers, and every view setting of the panel, kept with the parameters in the host's
// project. Registered in views::Roster for its whole life.
//
// Threading contract:
// - Audio thread: processBlock only. It reads "trim" and "bypass" through the tree's atomic raw
//   values and vuRef (an atomic the panel writes), owns the gain smoother, the bypass fade and the
//   silence gate, feeds the analysers, and takes no lock.
// - View settings (view(): shown ... breaks, markers; vuRef aside): plain values of the message
//   thread, read and written there by the panel. Host state calls may come on any thread: the view
//   settings are the shell's owned part (framework/shell/Processor.h), so a restore from another
//   thread hands them to the message thread, and a save from another thread writes the snapshot
//   the message thread last published. vuRef is atomic and saved and restored on the calling
//   thread. The panel hears of a restore only through the atomic stateLoaded, set once the view
//   settings are in place, which it exchanges back to false.
// - trackName and trackColour: written by the host's updateTrackProperties, read by every
//   instance's panel, always under trackLock.
// - The roster's lock is taken during construction and destruction (Roster.h).

#include "framework/shell/Bypass.h"
#include "framework/shell/Processor.h"
#include "framework/shell/SilenceGate.h"
#include "meters/dsp/MeterAnalyser.h"
#include "meters/processor/Views.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace qv::meters
{
class LumetraProcessor final : public shell::Processor
{
public:
    LumetraProcessor();
    ~LumetraProcessor() override;

    const juce::String getName() const override { return "Lumetra"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    void updateTrackProperties (const TrackProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The "marks" text of the markers: meter|value|colour|name entries joined by ";". */
    juce::String marksText() const;
    /** Replaces every marker list from a "marks" text, dropping malformed entries. */
    void readMarks (const juce::String& text);

    /** The host's track name and colour, read under trackLock. */
    juce::String getTrackName() const;
    juce::uint32 getTrackColour() const;

    /** The analyser a meter reads: analyserOut when the meter's bit of afterTrim is set, else
        analyserIn (message thread, as afterTrim is). */
    meters::MeterAnalyser& analyserFor (int meter) noexcept;
    const meters::MeterAnalyser& analyserFor (int meter) const noexcept;

    /** The trim ramp's length in samples, as prepared. */
    int trimRampLength() const noexcept { return trimRamp; }

    /** What the meters read before and after the trim. */
    meters::MeterAnalyser& analyserIn() noexcept { return inputAnalyser; }
    const meters::MeterAnalyser& analyserIn() const noexcept { return inputAnalyser; }
    meters::MeterAnalyser& analyserOut() noexcept { return outputAnalyser; }
    const meters::MeterAnalyser& analyserOut() const noexcept { return outputAnalyser; }

    /** The panel's view settings (message thread; see the contract above). */
    struct ViewSettings
    {
        int shown = 99;        // bit i: meter i shown (peak, true peak, short term, integrated)
        int afterTrim = -1;    // bit i: meter i reads analyserOut, else analyserIn
        int orientation = 0;   // 0 follow the window, 1 up and down, 2 side to side
        int target = 0;        // index into meters::targetNames
        int width = 252, height = 940;
        bool dark = true;
        std::array<std::vector<meters::Marker>, meters::numMeters> markers;
        int focus = -1;        // -1 automatic, else the meter in focus
        int focusMarker = -1;  // the chosen marker on the focus meter; -2 the target; -1 none
        bool pup = true;
        int barkAt = 2;        // 0 never, 1 coming in, 2 going out, 3 both
        bool board = false;
        bool breaks = true;
    };
    ViewSettings& view() noexcept { return views; }
    const ViewSettings& view() const noexcept { return views; }
    /** dBFS that reads 0 VU; the audio thread reads it. */
    std::atomic<float>& vuRef() noexcept { return vuReference; }
    const std::atomic<float>& vuRef() const noexcept { return vuReference; }
    /** Set once a restore's view settings are in place; the panel exchanges it back to false. */
    std::atomic<bool>& stateLoaded() noexcept { return loaded; }

private:
    void saveShared (juce::ValueTree& state) override;
    void saveOwned (juce::ValueTree& state) override;
    void restoreShared (const juce::ValueTree& restored) override;
    void restoreOwned (const juce::ValueTree& restored) override;

    meters::MeterAnalyser inputAnalyser, outputAnalyser;
    ViewSettings views;
    std::atomic<float> vuReference { -18.0f };
    std::atomic<bool> loaded { false };

    mutable juce::CriticalSection trackLock;
    juce::String trackName;
    juce::uint32 trackColour = 0;

    std::atomic<float>* trimValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    // Moves evenly in dB over trimRamp samples.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> trimGain;
    float trimSeenDb = 0.0f; // the trim (dB) the smoother's target was last set from
    int trimRamp = 0;
    shell::Bypass bypassFade;
    shell::SilenceGate silence;
    // Samples in a row that analyserOut was fed exactly what analyserIn was (unity gain).
    std::uint64_t samplesAlike = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumetraProcessor)
};
} // namespace qv::meters
