#include "compressor/processor/SquovalProcessor.h"

#include "compressor/processor/FactoryPresets.h"
#include "compressor/processor/SquovalParameters.h"
#include "framework/editguard/ValueLists.h"
#include "framework/shell/Maximum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qv::compressor
{
namespace
{
int choiceIndex (const std::atomic<float>* value) noexcept
{
    return std::max (0, (int) value->load (std::memory_order_relaxed));
}

bool isOn (const std::atomic<float>* value) noexcept { return value->load (std::memory_order_relaxed) > 0.5f; }

float sumOfSquares (const juce::AudioBuffer<float>& buffer, int start, int n, int channels) noexcept
{
    double sum = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        const float* x = buffer.getReadPointer (c, start);
        float part = 0.0f;
        for (int i = 0; i < n; ++i)
            part += x[i] * x[i];
        sum += part;
    }
    return (float) (sum / std::max (1, channels));
}
} // namespace

SquovalProcessor::SquovalProcessor()
    : shell::Processor (BusesProperties()
                            .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                            .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                            .withInput ("Side Chain", juce::AudioChannelSet::stereo(), false),
                        createParameterLayout(),
                        // A program sets the sound; the side chain switch, the solo, the output
                        // and the bypass belong to the session and stay.
                        { &factoryTable().programs(), { "extkey", "bandsolo", "output", "bypass" }, "Init", true }),
      guard (performanceIds())
{
    const auto cache = [this] (const juce::String& id)
    {
        auto* p = parameters().getRawParameterValue (id);
        jassert (p != nullptr);
        return p;
    };
    raw.thresh = cache ("thresh");
    raw.ratio = cache ("ratio");
    raw.attack = cache ("attack");
    raw.release = cache ("release");
    raw.makeup = cache ("makeup");
    raw.range = cache ("range");
    raw.mix = cache ("mix");
    raw.hpf = cache ("hpf");
    raw.warmth = cache ("warmth");
    raw.autogain = cache ("autogain");
    raw.softclip = cache ("softclip");
    raw.bands = cache ("bands");
    raw.xlow = cache ("xlow");
    raw.xhigh = cache ("xhigh");
    for (int b = 0; b < 3; ++b)
    {
        raw.band[b] = cache (bandId ("band", b));
        raw.bandThresh[b] = cache (bandId ("thresh", b));
        raw.bandRatio[b] = cache (bandId ("ratio", b));
        raw.bandAttack[b] = cache (bandId ("attack", b));
        raw.bandRelease[b] = cache (bandId ("release", b));
        raw.bandMakeup[b] = cache (bandId ("makeup", b));
    }
    // Looked up once here as well: a look-up by id is a map search, which the audio thread
    // never makes.
    raw.extkey = cache ("extkey");
    raw.bandsolo = cache ("bandsolo");
    raw.output = cache ("output");
    raw.bypass = cache ("bypass");
    bypassParam = parameters().getParameter ("bypass");

    history().attach (this, { [this] { return undoLabel(); }, [this] (const juce::String& l) { restoreUndoLabel (l); }, {} });
    guard.setBaseline (*this);

    // Ready before the host prepares, so the latency it may ask for first is already the real one.
    prepareToPlay (44100.0, 512);
    shellReady();
}

SquovalProcessor::~SquovalProcessor() { shellClosing(); }

// createEditor is defined beside the editor (compressor/editor/SquovalEditor.cpp).

Settings SquovalProcessor::readSettings() const noexcept
{
    Settings s;
    s.threshDb = raw.thresh->load (std::memory_order_relaxed);
    s.ratio = choiceIndex (raw.ratio);
    s.attack = choiceIndex (raw.attack);
    s.release = choiceIndex (raw.release);
    s.makeupDb = raw.makeup->load (std::memory_order_relaxed);
    s.rangeDb = raw.range->load (std::memory_order_relaxed);
    s.mixPercent = raw.mix->load (std::memory_order_relaxed);
    s.hpfHz = raw.hpf->load (std::memory_order_relaxed);
    s.warmthPercent = raw.warmth->load (std::memory_order_relaxed);
    s.autoGain = isOn (raw.autogain);
    s.softClip = isOn (raw.softclip);
    s.bands = isOn (raw.bands);
    s.xlowHz = raw.xlow->load (std::memory_order_relaxed);
    s.xhighHz = raw.xhigh->load (std::memory_order_relaxed);
    for (int b = 0; b < 3; ++b)
    {
        auto& band = s.band[b];
        band.on = isOn (raw.band[b]);
        band.threshDb = raw.bandThresh[b]->load (std::memory_order_relaxed);
        band.ratio = choiceIndex (raw.bandRatio[b]);
        band.attack = choiceIndex (raw.bandAttack[b]);
        band.release = choiceIndex (raw.bandRelease[b]);
        band.makeupDb = raw.bandMakeup[b]->load (std::memory_order_relaxed);
    }
    s.solo = choiceIndex (raw.bandsolo);
    s.outputDb = raw.output->load (std::memory_order_relaxed);
    return s;
}

//==============================================================================
void SquovalProcessor::prepareToPlay (double newRate, int maximumBlockSize)
{
    sampleRate = newRate > 0.0 ? newRate : 44100.0;
    blockSize = std::max (1, maximumBlockSize);
    const int channels = std::max (1, getTotalNumOutputChannels());

    core.prepare (sampleRate, blockSize, channels, readSettings());
    latency = core.getLatency();
    if (latency != getLatencySamples())
        setLatencySamples (latency);

    bypassFade.prepare (sampleRate, core.getChannels(), blockSize, latency);
    // After the input falls silent: the delay, a block, and a tenth of a second for the
    // envelopes; the engine's own rest test covers the rest.
    silence.prepare ((std::uint64_t) latency + (std::uint64_t) blockSize + (std::uint64_t) (0.1 * sampleRate));
}

bool SquovalProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    if (layouts.inputBuses.size() > 1)
    {
        const auto key = layouts.getChannelSet (true, 1);
        if (! key.isDisabled() && key != juce::AudioChannelSet::mono() && key != juce::AudioChannelSet::stereo())
            return false;
    }
    return layouts.getMainInputChannelSet() == out;
}

bool SquovalProcessor::isSettled() const noexcept { return core.isSettled (readSettings()); }

//==============================================================================
void SquovalProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;

    const Settings s = readSettings();
    const bool bypassOn = isOn (raw.bypass);
    const int outChannels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;
    const int mainChannels = std::min ({ buffer.getNumChannels(), std::max (1, outChannels), core.getChannels() });

    // One bad sample must not reach the detector, the filters or the oversamplers. A sample is
    // not finite when its exponent's bits are all set; tested on the bits, the loop has no
    // branch and runs in vector registers (a test and a branch per sample cost as much as the
    // rest of the block's own work).
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        float* x = buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, x + i, sizeof bits);
            bits &= (bits & 0x7f800000u) == 0x7f800000u ? 0u : 0xffffffffu;
            std::memcpy (x + i, &bits, sizeof bits);
        }
    }

    Key key;
    float keyPeakBlock = 0.0f;
    if (getBusCount (true) > 1 && getBus (true, 1)->isEnabled())
    {
        const int first = getChannelCountOfBus (true, 0);
        const int count = std::min ({ 2, getChannelCountOfBus (true, 1), buffer.getNumChannels() - first });
        for (int c = 0; c < count; ++c)
        {
            key.channels[c] = buffer.getReadPointer (first + c);
            keyPeakBlock = std::max (keyPeakBlock, buffer.getMagnitude (first + c, 0, n));
        }
        if (count > 0)
        {
            shell::raiseMax (publishedValues.keyPeak, keyPeakBlock);
            if (isOn (raw.extkey))
                key.count = count;
        }
    }

    const int metered = std::min (mainChannels, 2);
    addTo (publishedValues.inEnergy, sumOfSquares (buffer, 0, n, metered));
    const float* left = buffer.getReadPointer (0);
    const float* right = mainChannels > 1 ? buffer.getReadPointer (1) : left;
    // The two scopes advance together, so that one ring position is one moment in both: while
    // any view reads either, both are filled. A view that opens later then finds the output
    // beside the input it came from (the input alone runs for the note detector).
    const bool scoped = inputLive.enabled.load (std::memory_order_relaxed) || outputLive.enabled.load (std::memory_order_relaxed);
    if (scoped)
        inputLive.write (left, right, n);

    float peak = keyPeakBlock;
    for (int c = 0; c < mainChannels; ++c)
        peak = std::max (peak, buffer.getMagnitude (c, 0, n));
    silence.noteInput (peak, n);

    // Once every trace of sound has left the engine and nothing is moving, silence costs nothing.
    skipped = ! bypassOn && bypassFade.isAtRest (false) && silence.canSkip (core.canSkipSilence (s));
    if (skipped)
    {
        core.skipSilence (n, s, publishedValues);
        for (int c = 0; c < mainChannels; ++c)
            buffer.clear (c, 0, n);
        if (scoped)
            outputLive.write (nullptr, nullptr, n);
        publishedValues.meterSamples.fetch_add (n, std::memory_order_relaxed);
        return;
    }

    // A block longer than prepared runs in slices, so nothing needs to grow here.
    for (int start = 0; start < n; start += blockSize)
        processSlice (buffer, start, std::min (blockSize, n - start), mainChannels, bypassOn, s, key);

    if (scoped)
        outputLive.write (buffer.getReadPointer (0), mainChannels > 1 ? buffer.getReadPointer (1) : buffer.getReadPointer (0), n);
    addTo (publishedValues.outEnergy, sumOfSquares (buffer, 0, n, metered));
    publishedValues.meterSamples.fetch_add (n, std::memory_order_relaxed);
    const float p0 = buffer.getMagnitude (0, 0, n);
    const float p1 = buffer.getMagnitude (std::min (1, mainChannels - 1), 0, n);
    shell::raiseMax (publishedValues.outPeak[0], p0);
    shell::raiseMax (publishedValues.outPeak[1], p1);
    silence.noteOutput (std::max (p0, p1));
}

void SquovalProcessor::processSlice (juce::AudioBuffer<float>& buffer, int start, int n, int mainChannels, bool bypassOn,
                                     const Settings& s, const Key& sliceKey) noexcept
{
    bypassFade.delayDry (buffer, start, n, mainChannels);
    if (bypassFade.isHeld (bypassOn))
    {
        bypassFade.copyDry (buffer, start, n, mainChannels);
        return;
    }

    float* io[Engine::maxChannels] {};
    for (int c = 0; c < mainChannels; ++c)
        io[c] = buffer.getWritePointer (c, start);
    Key key = sliceKey;
    for (int c = 0; c < key.count; ++c)
        key.channels[c] += start;
    core.process (io, mainChannels, n, s, key, publishedValues);
    bypassFade.crossfade (buffer, start, n, mainChannels, bypassOn);
}

//==============================================================================
void SquovalProcessor::setParameterValue (const juce::String& id, float plain) { setPlain (id, plain); }

float SquovalProcessor::plainValue (const juce::String& id) const noexcept
{
    if (auto* value = parameters().getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

juce::String SquovalProcessor::getPresetName() const { return presetFiles.name(); }

bool SquovalProcessor::isPresetUser() const { return presetFiles.isUser(); }

void SquovalProcessor::setPresetIdentity (const juce::String& name, bool user) { presetFiles.setIdentity (name, user); }

juce::String SquovalProcessor::undoLabel() const
{
    return getPresetName() + "\n" + (isPresetUser() ? "1" : "0") + "\n" + editguard::valuesToText (guard.baseline);
}

void SquovalProcessor::restoreUndoLabel (const juce::String& label)
{
    juce::StringArray lines;
    lines.addLines (label);
    setPresetIdentity (lines.isEmpty() ? juce::String() : lines[0], lines.size() > 1 && lines[1] == "1");
    guard.baseline = lines.size() > 2 ? editguard::valuesFromText (lines[2]) : std::vector<float> {};
}
} // namespace qv::compressor
