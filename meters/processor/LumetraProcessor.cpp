#include "meters/processor/LumetraProcessor.h"

#include "framework/params/Parameters.h"
#include "meters/roster/Roster.h"

#include <cmath>
#include <limits>

namespace qv::meters
{
namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    // No short names of our own: both names already fit every host.
    params::setShortNames (std::vector<std::pair<juce::String, juce::String>> {});

    params::Layout layout;
    params::addFloat (layout, "trim", "Trim", juce::NormalisableRange<float> (-24.0f, 24.0f, 0.1f), 0.0f,
                  [] (float v) { return meters::dbText (v); });
    params::addBool (layout, "bypass", "Bypass", false);
    return params::groupParameters (std::move (layout), { { "main", "Views", { "trim", "bypass" } } });
}
} // namespace

LumetraProcessor::LumetraProcessor()
    : shell::Processor (BusesProperties()
                            .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                            .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                        createLayout(), {})
{
    trimValue = parameters().getRawParameterValue ("trim");
    bypassValue = parameters().getRawParameterValue ("bypass");
    views::Roster::get().add (this);
    shellReady();
}

LumetraProcessor::~LumetraProcessor()
{
    shellClosing();
    views::Roster::get().remove (this);
}

meters::MeterAnalyser& LumetraProcessor::analyserFor (int meter) noexcept
{
    return ((views.afterTrim >> juce::jlimit (0, meters::numMeters - 1, meter)) & 1) != 0 ? outputAnalyser : inputAnalyser;
}

const meters::MeterAnalyser& LumetraProcessor::analyserFor (int meter) const noexcept
{
    return const_cast<LumetraProcessor&> (*this).analyserFor (meter);
}

juce::AudioProcessorParameter* LumetraProcessor::getBypassParameter() const
{
    return parameters().getParameter ("bypass");
}

bool LumetraProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void LumetraProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    bypassFade.prepare (sampleRate, 2, samplesPerBlock, 0);
    for (auto* a : { &inputAnalyser, &outputAnalyser })
    {
        a->prepare (sampleRate, samplesPerBlock);
        a->vuRef.store (vuReference.load());
    }
    trimRamp = (int) std::floor (sampleRate * 0.03);
    trimGain.reset (trimRamp);
    trimSeenDb = trimValue->load();
    trimGain.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (trimSeenDb));
    // The loudness windows reach 3 s back: past them and a block, silence leaves nothing to show.
    silence.prepare ((std::uint64_t) samplesPerBlock + (std::uint64_t) (3.5 * sampleRate));
    samplesAlike = std::numeric_limits<std::uint64_t>::max() / 2; // both analysers start empty
}

void LumetraProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numInputs = getTotalNumInputChannels();
    for (int c = numInputs; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    const int n = buffer.getNumSamples();
    const int channels = juce::jmin (2, buffer.getNumChannels(), juce::jmax (numInputs, 1));
    if (n <= 0 || channels <= 0)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;

    const float ref = vuReference.load (std::memory_order_relaxed);
    inputAnalyser.vuRef.store (ref, std::memory_order_relaxed);
    outputAnalyser.vuRef.store (ref, std::memory_order_relaxed);

    const bool bypassed = bypassValue->load (std::memory_order_relaxed) > 0.5f;
    // The trim's gain is worked out again only when the knob has moved.
    if (const float trimDb = trimValue->load (std::memory_order_relaxed); trimDb != trimSeenDb)
    {
        trimSeenDb = trimDb;
        const float gain = juce::Decibels::decibelsToGain (trimDb);
        if (! juce::approximatelyEqual (gain, trimGain.getTargetValue())) // relative FLT_EPSILON, absolute FLT_MIN
            trimGain.setTargetValue (gain);
    }

    float peak = juce::FloatVectorOperations::findMaximum (left, n);
    peak = juce::jmax (peak, -juce::FloatVectorOperations::findMinimum (left, n));
    if (right != nullptr)
    {
        peak = juce::jmax (peak, juce::FloatVectorOperations::findMaximum (right, n));
        peak = juce::jmax (peak, -juce::FloatVectorOperations::findMinimum (right, n));
    }
    // NaN fails the test, so a block with NaN in it counts as sound.
    silence.noteInput (peak, n);

    const bool mixAtRest = bypassFade.isAtRest (bypassed);
    if (silence.canSkip (! trimGain.isSmoothing() && mixAtRest))
    {
        inputAnalyser.serviceResetRequest();
        outputAnalyser.serviceResetRequest();
        const float u = trimGain.getNextValue();
        const float g = u + bypassFade.mixValue() * (1.0f - u);
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), g, n);
        return;
    }
    silence.noteOutput (peak);

    inputAnalyser.process (left, right, n);

    bool alike = false;
    if (! trimGain.isSmoothing() && mixAtRest)
    {
        const float u = trimGain.getNextValue();
        const float g = u + bypassFade.mixValue() * (1.0f - u);
        alike = g == 1.0f;
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), g, n);
    }
    else
    {
        // The trim is the wet signal and the input the dry one; with no latency the fade mixes
        // the two gains.
        for (int i = 0; i < n; ++i)
        {
            const float m = bypassFade.advance (bypassed);
            const float u = trimGain.getNextValue();
            const float g = u + m * (1.0f - u);
            left[i] *= g;
            if (right != nullptr)
                right[i] *= g;
        }
    }

    // At unity gain (the trim at 0 dB, or bypassed) the output is the input, sample for sample:
    // once the two analysers have been fed alike for longer than the true peak remembers, the
    // output's true peak is the input's and is not up-sampled a second time.
    const bool follow = alike && samplesAlike >= (std::uint64_t) outputAnalyser.truePeakMemory();
    samplesAlike = alike ? samplesAlike + (std::uint64_t) n : 0;
    outputAnalyser.process (left, right, n, follow ? &inputAnalyser : nullptr);
}

void LumetraProcessor::updateTrackProperties (const TrackProperties& properties)
{
    const juce::ScopedLock sl (trackLock);
    trackName = properties.name;
    trackColour = properties.colour.getARGB();
}

juce::String LumetraProcessor::getTrackName() const
{
    const juce::ScopedLock sl (trackLock);
    return trackName;
}

juce::uint32 LumetraProcessor::getTrackColour() const
{
    const juce::ScopedLock sl (trackLock);
    return trackColour;
}
} // namespace qv::meters
