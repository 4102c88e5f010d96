/*
 * Runs the ducking engine on the host's audio and gives the panel its view of it. processAudio
 * reads the parameters, skips settled silence, and otherwise sends the block in slices through the
 * dry delay, the engine and the bypass fade. Requests and measurements pass between panel and
 * engine as atomics, while the engine's own changes to trim and depth return through
 * forwardEngineEdits. The profile name and the tab are strings, so textLock guards them.
 * Processing relies on prepareToPlay, which the constructor therefore calls itself.
 */
#include "ducker/processor/NebbitProcessor.h"

#include "ducker/processor/NebbitParameters.h"
#include "ducker/processor/Profiles.h"
#include "framework/editguard/ValueLists.h"

#include <algorithm>
#include <cmath>

namespace qv::ducker
{
namespace
{
// A count of 0 gives a peak of 0, which is how a missing sidechain passes through.
float magnitude (const juce::AudioBuffer<float>& buffer, int first, int count, int start, int n) noexcept
{
    float peak = 0.0f;
    for (int c = first; c < first + count; ++c)
        peak = std::max (peak, buffer.getMagnitude (c, start, n));
    return peak;
}
} // namespace

NebbitProcessor::NebbitProcessor()
    : shell::Processor (BusesProperties()
                            .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                            .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                            .withInput ("Sidechain (kick)", juce::AudioChannelSet::stereo(), true),
                        createParameterLayout(), { &factoryTable().programs(), { ids::trim, ids::bypass }, "Init", false })
{
    // The pointers are looked up once, so the audio code reads values without searching by id.
    // They must be set before prepareToPlay below, which already reads through them.
    bypassParam = parameters().getParameter (ids::bypass);
    trimRaw = parameters().getRawParameterValue (ids::trim);
    delayRaw = parameters().getRawParameterValue (ids::delay);
    depthRaw = parameters().getRawParameterValue (ids::depth);
    lengthRaw = parameters().getRawParameterValue (ids::length);
    lowsRaw = parameters().getRawParameterValue (ids::lowsonly);
    splitRaw = parameters().getRawParameterValue (ids::split);
    gapRaw = parameters().getRawParameterValue (ids::gaptarget);
    dipRaw = parameters().getRawParameterValue (ids::diptarget);
    bypassRaw = parameters().getRawParameterValue (ids::bypass);
    jassert (bypassParam != nullptr && trimRaw != nullptr && bypassRaw != nullptr);

    // Ready before the host prepares: the latency it may ask for first is already the real one
    // and a block that arrives early is processed rather than dropped.
    prepareToPlay (48000.0, 512);

    // Every undo step carries the preset it belongs to, so undo puts the name back with the sound.
    history().attach (this, { [this]
                            {
                                // Three lines in a fixed order: preset name, "1" for a user preset
                                // or "0", then the guard's baseline. The function below reads them
                                // back by position.
                                return getPresetName() + "\n" + (presetIsUser().load() ? "1" : "0") + "\n"
                                       + editguard::valuesToText (guard.baseline);
                            },
                            [this] (const juce::String& label)
                            {
                                juce::StringArray lines;
                                lines.addLines (label);
                                // A short or empty label is padded, so missing parts read as an
                                // empty name, a factory preset and an empty baseline.
                                while (lines.size() < 3)
                                    lines.add ({});
                                setPresetName (lines[0]);
                                presetIsUser().store (lines[1] == "1");
                                guard.setBaselineFromText (lines[2]);
                            },
                            {} });

    // forwardEngineEdits addresses these two parameters by index, so no search by id happens
    // during processing.
    trimIndex = parameters().getParameter (ids::trim)->getParameterIndex();
    depthIndex = parameters().getParameter (ids::depth)->getParameterIndex();
    edits.attach (*this, &parameters());
    edits.startTicking();
    shellReady();
}

NebbitProcessor::~NebbitProcessor()
{
    shellClosing();
    edits.stopTicking();
}

//==============================================================================
EngineParams NebbitProcessor::readParams() const noexcept
{
    // Each load is atomic, but the set is not: a change made midway can show in some values and
    // reach the others at the next read.
    EngineParams p;
    p.trimDb = trimRaw->load();
    p.delayMs = delayRaw->load();
    p.depthDb = depthRaw->load();
    p.lengthMs = lengthRaw->load();
    p.lowsOnly = lowsRaw->load() > 0.5f;
    p.splitHz = splitRaw->load();
    p.gapTarget = gapRaw->load();
    p.dipTarget = dipRaw->load();
    return p;
}

// Whatever the host does not supply keeps Transport's default. The play head is only good during a
// processing call, so this belongs in processAudio and nowhere else.
Transport NebbitProcessor::readTransport() noexcept
{
    Transport t;
    auto* head = getPlayHead();
    if (head == nullptr)
        return t;
    const auto pos = head->getPosition();
    if (! pos.hasValue())
        return t;
    if (const auto bpm = pos->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
        t.bpm = juce::jlimit (20.0, 400.0, *bpm);
    // Counts the bar in quarter notes: 6/8 gives 4.0 * 6 / 8 = 3. Starting with 4.0 keeps the
    // division out of integers, where 7/8 would lose its half beat.
    if (const auto sig = pos->getTimeSignature(); sig.hasValue() && sig->numerator >= 1 && sig->denominator >= 1)
        t.beatsPerBar = 4.0 * sig->numerator / sig->denominator;
    // A stopped transport can still report a position, so musical time also requires that it is
    // playing.
    if (const auto ppq = pos->getPpqPosition(); pos->getIsPlaying() && ppq.hasValue() && std::isfinite (*ppq))
    {
        t.musical = true;
        t.ppq = *ppq;
    }
    return t;
}

void NebbitProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Some callers pass no usable rate; the fallback is the rate the constructor prepares with.
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    blockSize = std::max (1, samplesPerBlock);

    duck.prepare (rate, duck.withPendingEdits (readParams()));
    const int latency = duck.latency();
    if (getLatencySamples() != latency)
        setLatencySamples (latency);

    // The dry path gets the engine's latency, so that the crossfade joins two signals that line up
    // in time. The value is therefore read after duck.prepare.
    bypassFade.prepare (rate, 2, blockSize, latency);
    // Past the band split and the 1.5 s peak memory with its open cell nothing can remain that
    // sound coming back would meet (the duck's own release is the engine's rest test), so idle
    // comes within 2 s of the last audible output.
    silence.prepare ((std::uint64_t) latency + (std::uint64_t) (1.6 * rate) + 4096u);
}

bool NebbitProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto out = layouts.getMainOutputChannelSet();
    if (out != mono && out != stereo)
        return false;
    // The main bus is processed in place, so input and output need the same channels.
    if (layouts.getMainInputChannelSet() != out)
        return false;
    if (layouts.inputBuses.size() > 1)
    {
        const auto side = layouts.getChannelSet (true, 1);
        // The sidechain may be off, mono or stereo, whatever the main bus is.
        if (! side.isDisabled() && side != mono && side != stereo)
            return false;
    }
    return true;
}

//==============================================================================
void NebbitProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;

    edits.repairEchoes();
    const bool bypass = bypassRaw->load() > 0.5f;
    const int bufferChannels = buffer.getNumChannels();
    const int mainIn = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;
    // Limited by the buffer as well as the bus, so no channel is addressed that the host did not
    // pass.
    const int m = std::min ({ mainIn, 2, bufferChannels });
    int sideFirst = 0, sideChannels = 0;
    if (getBusCount (true) > 1 && getBus (true, 1)->isEnabled())
    {
        sideFirst = getChannelIndexInProcessBlockBuffer (true, 1, 0);
        // Sidechain channels follow the main input's in the same buffer: with a stereo main input
        // they start at 2. If the buffer holds only two channels, 2 - 2 leaves none and the outer
        // max keeps the count from going negative.
        sideChannels = std::max (0, std::min ({ getChannelCountOfBus (true, 1), 2, bufferChannels - sideFirst }));
    }

    // The sidechain counts as input too, so a kick without bass keeps the engine running. This has
    // to be measured now, before the output overwrites the buffer.
    const float inPeak = std::max (magnitude (buffer, 0, m, 0, n), magnitude (buffer, sideFirst, sideChannels, 0, n));
    silence.noteInput (inPeak, n);

    // The engine can hold trim or depth edits that the parameters do not show yet, so it gets to
    // add them before the values are used.
    const auto params = duck.withPendingEdits (readParams());
    const bool watched = bassInLive.enabled.load (std::memory_order_relaxed);
    const int outChannels = std::min (bufferChannels, getTotalNumOutputChannels());

    // Nothing in, nothing moving, nothing left to ring out: silence costs nothing.
    skipped = ! bypass && bypassFade.isAtRest (false) && silence.canSkip (duck.atRest (params));
    if (skipped)
    {
        // The buffer still holds the input, and possibly sidechain samples, so the outputs are
        // cleared explicitly.
        for (int c = 0; c < outChannels; ++c)
            buffer.clear (c, 0, n);
        // The engine and the watched taps are still told that n samples have passed, although
        // nothing is processed.
        duck.idle (n);
        if (watched)
        {
            bassInLive.write (nullptr, nullptr, n);
            bassOutLive.write (nullptr, nullptr, n);
            kickLive.write (nullptr, nullptr, n);
        }
        return;
    }

    const auto transport = readTransport();
    const int slice = bypassFade.maxSlice();
    // Slices are as long as the bypass fade can take: 1000 samples with a limit of 512 run as 512
    // and 488. The first uses the parameters tested above; later ones read them again, because
    // each slice may forward an engine edit. The transport stays that of the block's start, and
    // the engine receives the offset with it.
    for (int start = 0; start < n; start += slice)
        processSlice (buffer, start, std::min (slice, n - start), m, sideFirst, sideChannels, bypass,
                      start == 0 ? params : duck.withPendingEdits (readParams()), transport);

    silence.noteOutput (magnitude (buffer, 0, outChannels, 0, n));
}

void NebbitProcessor::processSlice (juce::AudioBuffer<float>& buffer, int start, int length, int m, int sideFirst,
                                    int sideChannels, bool bypass, const EngineParams& params,
                                    const Transport& transport) noexcept
{
    const bool watched = bassInLive.enabled.load (std::memory_order_relaxed);

    // Must come before duck.process, which writes over the same channels; afterwards the untouched
    // input would be gone.
    bypassFade.delayDry (buffer, start, length, m);
    const float* dryLeft = m > 0 ? bypassFade.dry (0) : nullptr;
    // A mono signal feeds both sides of the tap.
    const float* dryRight = m > 1 ? bypassFade.dry (1) : dryLeft;
    if (watched)
    {
        bassInLive.write (dryLeft, dryRight, length);
        if (sideChannels > 0)
        {
            const float* l = buffer.getReadPointer (sideFirst, start);
            kickLive.write (l, sideChannels > 1 ? buffer.getReadPointer (sideFirst + 1, start) : l, length);
        }
        else
        {
            kickLive.write (nullptr, nullptr, length);
        }
    }

    // The engine runs while bypassed too: its delay lines and envelopes stay current, so the fade
    // back from bypass meets the bass as it is now, not what was in the lines when bypass began.
    float* mainPtrs[2] = { nullptr, nullptr };
    const float* sidePtrs[2] = { nullptr, nullptr };
    for (int c = 0; c < m; ++c)
        mainPtrs[c] = buffer.getWritePointer (c, start);
    for (int c = 0; c < sideChannels; ++c)
        sidePtrs[c] = buffer.getReadPointer (sideFirst + c, start);
    duck.process (mainPtrs, m, sidePtrs, sideChannels, length, params, transport, start);
    // Done after every slice, so that the next slice's parameter read can include the edit.
    forwardEngineEdits();

    if (bypassFade.isHeld (bypass))
    {
        // The engine keeps running under bypass, so its meter would show ducking that nobody
        // hears.
        duck.duckMeter.store (0.0f);
        bypassFade.copyDry (buffer, start, length, m);
    }
    else
    {
        bypassFade.crossfade (buffer, start, length, m, bypass);
    }

    if (watched)
    {
        // Taken after the bypass step, so this tap shows what actually leaves the plugin.
        const float* l = m > 0 ? buffer.getReadPointer (0, start) : nullptr;
        bassOutLive.write (l, m > 1 ? buffer.getReadPointer (1, start) : l, length);
    }
}

//==============================================================================
void NebbitProcessor::setParameterValue (const juce::String& id, float plain) { setPlain (id, plain); }

// An unknown id reads as 0, the same as a parameter that stands at zero.
float NebbitProcessor::plainValue (const char* id) const noexcept
{
    if (auto* raw = parameters().getRawParameterValue (id))
        return raw->load();
    return 0.0f;
}

juce::String NebbitProcessor::getPresetName() const { return presetFiles.name(); }

void NebbitProcessor::setPresetName (const juce::String& name) { presetFiles.setName (name); }

juce::String NebbitProcessor::getProfileName() const
{
    // The copy is made under the lock, so a caller on another thread never sees a name half
    // replaced.
    const juce::ScopedLock sl (textLock);
    return profileName;
}

void NebbitProcessor::setProfileName (const juce::String& name)
{
    const juce::ScopedLock sl (textLock);
    profileName = name;
}

juce::String NebbitProcessor::getUiTab() const
{
    const juce::ScopedLock sl (textLock);
    return uiTab;
}

void NebbitProcessor::setUiTab (const juce::String& tab)
{
    const juce::ScopedLock sl (textLock);
    uiTab = tab;
}

//==============================================================================
void NebbitProcessor::applyProfile (const Profile& profile)
{
    // Only the two targets and the length are set: the duck depth stays as it is, and the
    // profile's kickHz and bassHz have no parameter to go to.
    setParameterValue (ids::gaptarget, profile.gap);
    setParameterValue (ids::diptarget, profile.dip);
    setParameterValue (ids::length, profile.length);
    setProfileName (profile.name);
}

Profile NebbitProcessor::profileFromTargets (const juce::String& name) const
{
    // The frequencies are not filled in, so they keep the defaults of Profile.
    Profile p;
    p.name = name;
    p.gap = plainValue (ids::gaptarget);
    p.dip = plainValue (ids::diptarget);
    p.length = plainValue (ids::length);
    return p;
}

LiveBalance NebbitProcessor::liveBalance() const
{
    LiveBalance b;
    b.kickHeard = duck.kickSeen.load();
    b.bassHeard = duck.bassSeen.load();
    // gap and dip below are passed on even when this is false, so a reader has to check it before
    // trusting them.
    b.balanceKnown = duck.measuresValid.load() && b.kickHeard && b.bassHeard;
    b.gap = duck.measuredGap.load();
    b.dip = duck.measuredDip.load();
    b.gapTarget = plainValue (ids::gaptarget);
    b.dipTarget = plainValue (ids::diptarget);
    // 0 stands for "not heard", which keeps an old estimate from being shown after the kick has
    // gone.
    b.kickHz = b.kickHeard ? duck.kickHzEstimate.load() : 0.0f;
    b.bassHz = b.bassHeard ? duck.bassHzEstimate.load() : 0.0f;
    b.duckNow = duck.duckMeter.load();
    return b;
}

//==============================================================================
void NebbitProcessor::requestLearn()
{
    // Cleared before the request goes out, so that an earlier result cannot be taken for the one
    // now being learned.
    duck.referenceReady.store (false);
    duck.startRequest.store (1);
}

void NebbitProcessor::requestMatch() { duck.startRequest.store (2); }

void NebbitProcessor::requestStop() { duck.stopRequest.store (1); }

ListenReport NebbitProcessor::listenReport() const
{
    return listenReport (ListenReport {}); // an empty report's text is that of no status
}

ListenReport NebbitProcessor::listenReport (const ListenReport& shown) const
{
    ListenReport r;
    const int kind = duck.listenKind.load();
    // Any other kind is reported as 0, so callers only have to handle 1 and 2.
    r.kind = kind == 1 || kind == 2 ? kind : 0;
    r.state = duck.listenState.load();
    r.progress = duck.listenProgress.load();
    r.seconds = duck.listenSeconds.load();
    r.status = duck.statusCode.load();
    r.statusGap = duck.statusGap.load();
    r.statusDip = duck.statusDip.load();
    // Exact comparison is right here: equal numbers give the same text, and the panel's regular
    // refresh then makes no new string. The shown report must be an earlier result or an empty
    // one, since its text is trusted to match its numbers.
    if (r.status == shown.status && r.statusGap == shown.statusGap && r.statusDip == shown.statusDip)
        r.text = shown.text;
    else
        r.text = statusText ((ListenStatus) r.status, r.statusGap, r.statusDip);
    return r;
}

Profile NebbitProcessor::learnedReference() const
{
    Profile p;
    p.gap = duck.learnedGap.load();
    p.dip = duck.learnedDip.load();
    p.length = duck.learnedLength.load();
    p.kickHz = duck.learnedKickHz.load();
    p.bassHz = duck.learnedBassHz.load();
    return p;
}

bool NebbitProcessor::takeLearnedReference (Profile& result)
{
    // Testing and clearing the flag is one step, so each finished reference is handed out once.
    // When nothing is ready, result is left untouched.
    if (! duck.referenceReady.exchange (false))
        return false;
    result = learnedReference();
    return true;
}

// With a name, the reference is saved first and then applied even if saving failed; the returned
// text is empty unless it did. A blank name skips the save and applies it under a placeholder.
juce::String NebbitProcessor::useLearnedReference (Profile reference, const juce::String& name)
{
    juce::String problem;
    reference.name = name.trim();
    if (reference.name.isEmpty())
        reference.name = "reference (not saved)";
    else if (! saveUserProfile (reference))
        problem = "couldn't save the profile, so it is used but not kept.";
    applyProfile (reference);
    return problem;
}

void NebbitProcessor::forwardEngineEdits() noexcept
{
    const auto forward = [this] (DeferredEdit& edit, int index)
    {
        float value = 0.0f;
        juce::uint32 serial = 0;
        // False means that no edit is waiting for this parameter.
        if (! edit.take (value, serial))
            return;
        // The engine works in plain units, while edits.set takes 0 to 1. The value is snapped to
        // the parameter's step first: a trim of 3.14 becomes 3.1 and then (3.1 + 24) / 48 = 0.565.
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (edits.getParameter (index)))
            edits.set (index, p->convertTo0to1 (p->getNormalisableRange().snapToLegalValue (value)));
        // The serial names the edit that was taken, so the engine is told exactly which one has
        // been dealt with.
        edit.done (serial);
    };
    forward (duck.trimEdit, trimIndex);
    forward (duck.depthEdit, depthIndex);
}

//==============================================================================
std::function<void()> NebbitProcessor::programWillChange (int)
{
    // Made while the old program's sound is still in place, and handed back for the caller to run.
    auto step = presetFiles.programWillChange();
    edits.forget();
    return step;
}

void NebbitProcessor::programChanged (int index)
{
    edits.forget();
    presetFiles.programChanged (index);
    // The index must be a valid row, as it is not clamped here the way factoryPresetValues does
    // it.
    setProfileName (factoryPresets()[(size_t) index].profile);
}
} // namespace qv::ducker
