#pragma once

// RazzekProcessor, the clipper plug-in's audio processor: ten parameters, the 4x oversampled clip
// and limit stage (clipper::ClipCore), latency-aligned bypass, 17 factory programs, the host state and
// the values the editor shows live.
//
// Threading contract:
// - Audio thread: processBlock only. Parameters are read through the tree's cached atomic raw
//   values; nothing there allocates, locks or waits (the bypass's dry ring is sized in
//   prepareToPlay, longer blocks run in slices of the prepared size).
// - Published by the audio thread for the panel: published() (see clipper/dsp/Published.h) and
//   the two live-view rings, written only while outputRing().enabled is set by the panel.
// - The link rule (parameterValueChanged on "drive") runs on whichever thread changed the drive.
//   lastDrive and loadDepth are atomics for that reason. Under host automation (any thread but
//   the message thread) the rule stands aside while the host itself has been moving "volume"
//   within the last linkGuardSeconds: then the volume is recorded automation that already holds
//   the link's move, and applying it again would double it (see hostVolumeRecent). The rule's
//   volume goes through linkedEdits (framework/params/DeferredEdits.h): set lock-free at once,
//   told to the host and the listeners by its timer on the message thread, inside a gesture.
// - Programs, state and undo: the shell's contract (framework/shell/Processor.h). Everything the
//   clipper keeps beside its parameters (uiScale, darkMode, the program) is atomic, so all of it
//   is the shell's shared part and any thread may save and restore it.

#include "clipper/dsp/ClipCore.h"
#include "clipper/dsp/Published.h"
#include "framework/audio/Ring.h"
#include "framework/params/DeferredEdits.h"
#include "framework/shell/Bypass.h"
#include "framework/shell/Processor.h"
#include "framework/shell/SilenceGate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace qv::clipper
{
class RazzekProcessor : public shell::Processor, private juce::AudioProcessorParameter::Listener
{
public:
    RazzekProcessor();
    ~RazzekProcessor() override;

    const juce::String getName() const override { return "Razzek"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParam; }
    juce::AudioProcessorEditor* createEditor() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Snaps the plain value to the parameter's range and sets it with host notification. */
    void setParameterValue (const juce::String& id, float plainValue);
    /** A parameter's current plain value (dB, Hz, ms, %, or 0/1 for switches). Any thread. */
    float plainValue (const char* id) const noexcept;

    /** Whether the sound moved off the current program: some parameter a program sets (all but
        link and bypass, which a program change keeps) lies more than 1e-4 of its range away from
        the program's value (its default where the program gives none). Message thread. */
    bool isProgramEdited();

    /** The limiter and both gain ramps at rest on the parameters' current gains. */
    bool isSettled() const noexcept;

    /** The latency the host is told: the oversampler's, in whole samples. */
    int getReportedLatency() const noexcept { return latency; }

    /** The processor's sample rate as prepared (44100 before the first prepareToPlay). */
    double getPreparedSampleRate() const noexcept { return preparedRate.load(); }

    static constexpr float linkGuardSeconds = 0.2f;

    /** What the audio thread publishes for the panel (clipper/dsp/Published.h). */
    clipper::Published& published() noexcept { return publishedValues; }
    /** The live view's rings: the input and the output, written while outputRing().enabled. */
    audio::Ring& inputRing() noexcept { return inputLive; }
    audio::Ring& outputRing() noexcept { return outputLive; }

    // For tests of the stage through the processor (audio thread, or while not processing).
    const clipper::ClipCore& core() const noexcept { return clipCore; }

private:
    // The shell's hooks: programs and state leave "link" and "bypass" alone and keep the link
    // rule out of their moves.
    void saveShared (juce::ValueTree& state) override;
    void restoreShared (const juce::ValueTree& restored) override;
    void parametersRestored() override;
    std::function<void()> programWillChange (int index) override;
    void programChanged (int index) override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void applyLinkRule (float normalisedDrive);
    void noteVolumeChange (float normalisedVolume);

    void processSlice (juce::AudioBuffer<float>& buffer, int start, int length, bool bypass) noexcept;
    void renderWet (juce::AudioBuffer<float>& buffer, int start, int length) noexcept;
    clipper::Settings readSettings() const noexcept;
    /** The drive and volume as gains for this block; the powers are taken again only when the
        dB values move (audio thread). */
    void readGains() noexcept;

    juce::AudioParameterFloat* driveParam = nullptr;
    juce::AudioParameterFloat* volumeParam = nullptr;
    juce::AudioProcessorParameter* bypassParam = nullptr;
    std::atomic<float>* driveRaw = nullptr;
    std::atomic<float>* volumeRaw = nullptr;
    std::atomic<float>* linkRaw = nullptr;
    std::atomic<float>* bandLoRaw = nullptr;
    std::atomic<float>* bandHiRaw = nullptr;
    std::atomic<float>* hardRaw = nullptr;
    std::atomic<float>* limitRaw = nullptr;
    std::atomic<float>* releaseRaw = nullptr;
    std::atomic<float>* densityRaw = nullptr;
    std::atomic<float>* bypassRaw = nullptr;

    std::atomic<double> preparedRate { 44100.0 };
    std::atomic<float> lastDrive { 0.0f };
    std::atomic<int> loadDepth { 0 };
    // Samples of audio during which host changes of "volume" keep the link rule from acting on
    // host changes of "drive"; set by the volume listener, counted down by processBlock.
    std::atomic<int> hostVolumeRecent { 0 };
    std::atomic<int> linkGuardSamples { 8820 };
    params::DeferredEdits linkedEdits;

    clipper::Published publishedValues;
    audio::Ring inputLive, outputLive;

    clipper::ClipCore clipCore;
    int blockSize = 512;
    int numChannels = 2;
    int latency = 0;

    shell::SilenceGate silence;
    shell::Bypass bypassFade;
    bool wasBypassed = false;
    struct Gains
    {
        float driveDb = 0.0f, volumeDb = 0.0f, drive = 1.0f, volume = 1.0f;
        bool known = false;
    } gains; // audio thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RazzekProcessor)
};
} // namespace qv::clipper
