#pragma once

// The meters plug-in's processor: a trim with a bypass crossfade, measured before and after by two
// MeterAnalysers, and every view setting of the panel, kept with the parameters in the host's
// project. Registered in views::Roster for its whole life.
//
// Threading contract:
// - Audio thread: processBlock only. It reads "trim" and "bypass" through the tree's atomic raw
//   values and vuRef (an atomic the panel writes), owns the gain smoother, the bypass mix and the
//   silence counters, feeds the analysers, and takes no lock.
// - View settings (shown ... breaks, markers; vuRef aside): plain members of the message thread. The host's
//   state calls read and write them too; VST3 makes those calls on the UI thread, which is the
//   message thread, so the panel and the state never race. The panel hears of a restore only
//   through the atomic stateLoaded, which it exchanges back to false.
// - trackName and trackColour: written by the host's updateTrackProperties, read by every
//   instance's panel, always under trackLock.
// - The roster's lock is taken during construction and destruction (Roster.h).

#include "framework/undo/History.h"
#include "meters/dsp/MeterAnalyser.h"
#include "meters/processor/Views.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace qv::meters
{
class LumetraProcessor final : public juce::AudioProcessor
{
public:
    LumetraProcessor();
    ~LumetraProcessor() override;

    const juce::String getName() const override { return "Lumetra"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& dest) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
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

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;
    undo::History history;
    meters::MeterAnalyser analyserIn, analyserOut;

    // View settings (message thread; see the contract above).
    int shown = 99;        // bit i: meter i shown (peak, true peak, short term, integrated)
    int afterTrim = -1;    // bit i: meter i reads analyserOut, else analyserIn
    int orientation = 0;   // 0 follow the window, 1 up and down, 2 side to side
    int target = 0;        // index into meters::targetNames
    std::atomic<float> vuRef { -18.0f }; // dBFS that reads 0 VU; the audio thread reads it
    int width = 252, height = 940;
    bool dark = true;
    std::array<std::vector<meters::Marker>, meters::numMeters> markers;
    int focus = -1;        // -1 automatic, else the meter in focus
    int focusMarker = -1;  // the chosen marker on the focus meter; -2 the target; -1 none
    bool pup = true;
    int barkAt = 2;        // 0 never, 1 coming in, 2 going out, 3 both
    bool board = false;
    bool breaks = true;

    std::atomic<bool> stateLoaded { false };

    mutable juce::CriticalSection trackLock;
    juce::String trackName;
    juce::uint32 trackColour = 0;

private:
    std::atomic<float>* trimValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    // Moves evenly in dB over trimRamp samples.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> trimGain;
    int trimRamp = 0;
    float bypassMix = 0.0f;
    double preparedRate = 48000.0;
    juce::int64 silentSamples = 0;
    juce::int64 silenceLimit = (juce::int64) 1 << 30;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumetraProcessor)
};
} // namespace qv::meters
