// A plug-in that does nothing with its block: hosted beside a product in the same loop, its cost
// is what the host and the plug-in wrapper spend per block, so a hosted row can report the
// product's own cost net of them. Built as an effect (stereo in and out), with
// QV_BENCH_NULL_KEYED as an effect with a stereo side-chain input too (the host then moves four
// channels a block, as it does for the keyed dynamics products), and with QV_BENCH_NULL_SYNTH as
// an instrument (MIDI in, stereo out).

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
class NullPlugin : public juce::AudioProcessor
{
public:
    NullPlugin()
#if QV_BENCH_NULL_SYNTH
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo()))
#elif QV_BENCH_NULL_KEYED
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo())
                                    .withOutput ("Output", juce::AudioChannelSet::stereo())
                                    .withInput ("Side Chain", juce::AudioChannelSet::stereo(), true))
#else
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo())
                                    .withOutput ("Output", juce::AudioChannelSet::stereo()))
#endif
    {
        addParameter (level = new juce::AudioParameterFloat (juce::ParameterID ("level", 1), "Level",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f));
    }

    const juce::String getName() const override { return JucePlugin_Name; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return QV_BENCH_NULL_SYNTH != 0; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& dest) override { dest.setSize (0); }
    void setStateInformation (const void*, int) override {}

private:
    juce::AudioParameterFloat* level = nullptr;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new NullPlugin(); }
