#include "styleplayer/processor/OvlanderProcessor.h"

#include "framework/editguard/ValueLists.h"
#include "framework/mod/MacroFiles.h"
#include "styleplayer/processor/OvlanderMoves.h"
#include "styleplayer/processor/OvlanderParameters.h"
#include "styleplayer/processor/OvlanderPresets.h"

#include <algorithm>
#include <cmath>

namespace qv::styleplayer
{
namespace
{
juce::StringArray keptIdList()
{
    juce::StringArray ids;
    for (const auto& id : keptParameterIds())
        ids.add (id);
    return ids;
}

// The host's programs are the factory presets. A program resets every sound parameter to its
// declared default, then applies the preset's list; so each program lists the declared defaults
// first and its preset after them (the shell applies a list in order, the later entry winning).
const std::vector<shell::Program>& programs()
{
    static const std::vector<shell::Program> list = []
    {
        std::vector<std::pair<const char*, float>> reset;
        for (const auto& id : parameterIds())
            if (! isKeptParameter (id))
                reset.emplace_back (id.toRawUTF8(), declaredDefault (id));

        std::vector<shell::Program> made;
        for (const auto& preset : factoryPresets())
        {
            shell::Program p { preset.name, reset };
            p.values.insert (p.values.end(), preset.values.begin(), preset.values.end());
            made.push_back (std::move (p));
        }
        return made;
    }();
    return list;
}

mod::Policy macroPolicy()
{
    mod::Policy p;
    p.macrosOnId = "macroson";
    p.unlinkablePrefixes = { "macro" };
    p.unlinkableIds = { "bypass", "volume", "mpe" };
    p.laneOffsetLimit = 64;
    p.macroFolder = [] { return mod::MacroFiles::documentsFolder ("Ovlander Macros"); };
    p.macroExtension = ".ovmacros";
    p.moves = &moveTable();
    return p;
}

constexpr double bypassFadeSeconds = 0.005;
} // namespace

OvlanderProcessor::OvlanderProcessor() : OvlanderProcessor (std::make_shared<const std::atomic<float>*> (nullptr)) {}

OvlanderProcessor::OvlanderProcessor (VerbTypeLink verbType)
    : shell::Processor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                        createParameterLayout (verbType), { &programs(), keptIdList(), "Slow Jam Keys", false }),
      editGuard (keptIdList()),
      verbTypeValue (std::move (verbType)),
      paramIndex (*this, parameters)
{
    // The reverb-time text of "size" reads the reverb type from now on.
    *verbTypeValue = parameters.getRawParameterValue ("verbtype");

    for (int s = 0; s < styleCount; ++s)
    {
        const auto e = styleEnvelope (s);
        settings.layerEnvelope[(size_t) s] = { e.attackMs, e.decayMs, e.sustain, e.releaseMs };
    }

    midiOut.ensureSize (12296);
    scratchLeft.assign ((size_t) maxSlice, 0.0f);
    scratchRight.assign ((size_t) maxSlice, 0.0f);

    model = std::make_unique<mod::Model> (*this, parameters, macroPolicy());
    paramJoin.attachToAll();

    // The first program is loaded before the history listens, so it is not an undo step.
    setCurrentProgram (0);
    history.attach (this, { [this] { return undoLabel(); },
                            [this] (const juce::String& label) { restoreUndoLabel (label); },
                            {} });
    shellReady();
}

OvlanderProcessor::~OvlanderProcessor()
{
    paramJoin.detachFromAll();
    model.reset();
}

juce::AudioProcessorParameter* OvlanderProcessor::getBypassParameter() const { return parameters.getParameter ("bypass"); }

juce::AudioProcessorEditor* OvlanderProcessor::createEditor()
{
    // The product's own panel comes with the editor; until then the host gets the parameter list.
    return new juce::GenericAudioProcessorEditor (*this);
}

bool OvlanderProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    for (const auto& in : layouts.inputBuses)
        if (! in.isDisabled())
            return false;
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

double OvlanderProcessor::getTailLengthSeconds() const { return ringOutSeconds(); }

double OvlanderProcessor::ringOutSeconds() const noexcept
{
    const auto* echoTime = parameters.getRawParameterValue ("echotime");
    const double beats = echoTimeBeats (echoTime != nullptr ? (int) echoTime->load() : 2);
    return std::max (4.5, 2.0 * beats * 60.0 / std::max (tempoBpm.load (std::memory_order_relaxed), 20.0) + 1.0);
}

//==============================================================================
float OvlanderProcessor::paramValue (const char* id) noexcept
{
    const int index = paramIndex.indexOf (id);
    const float raw = paramIndex.raw (index);
    if (laneOffsets.empty())
        return raw;
    return laneOffsets.apply (paramIndex.parameter (index), raw);
}

std::vector<float> OvlanderProcessor::keptValues() const
{
    std::vector<float> values;
    for (const auto& id : keptParameterIds())
        if (auto* p = parameters.getParameter (id))
            values.push_back (p->getValue());
    return values;
}

void OvlanderProcessor::restoreKeptValues (const std::vector<float>& values)
{
    const auto& ids = keptParameterIds();
    for (size_t i = 0; i < ids.size() && i < values.size(); ++i)
        if (auto* p = parameters.getParameter (ids[i]))
            if (std::abs (p->getValue() - values[i]) > 1.0e-6f)
                p->setValueNotifyingHost (values[i]);
}

//==============================================================================
juce::String OvlanderProcessor::getPresetName() const
{
    const juce::SpinLock::ScopedLockType hold (presetNameLock);
    return presetName;
}

void OvlanderProcessor::setPresetName (const juce::String& name)
{
    juce::String fresh (name);
    const juce::SpinLock::ScopedLockType hold (presetNameLock);
    presetName.swapWith (fresh);
}

juce::String OvlanderProcessor::undoLabel() const { return getPresetName() + "\n" + hw::valuesToText (editGuard.baseline); }

void OvlanderProcessor::restoreUndoLabel (const juce::String& label)
{
    setPresetName (label.upToFirstOccurrenceOf ("\n", false, false));
    editGuard.setBaselineFromText (label.fromFirstOccurrenceOf ("\n", false, false));
}

std::function<void()> OvlanderProcessor::programWillChange (int)
{
    // The macros only mirror the values while the program sets them.
    model->beginLoad();

    // The sound as it was, taken here (any thread); the edit guard hears of it on the message
    // thread, judged on the values from before the change.
    const auto name = getPresetName();
    const bool user = ! factoryPresetNames().contains (name);
    auto before = parameters.copyState();
    auto valuesBefore = editGuard.currentValues (*this);
    return [this, name, user, before, valuesBefore]
    {
        editGuard.rememberIfEdited (*this, valuesBefore, before, name, user);
        editGuard.setBaseline (*this);
    };
}

void OvlanderProcessor::programChanged (int index)
{
    model->clearLinksAndNames();
    model->mirrorParamValues();
    model->endLoad();
    setPresetName (factoryPresets()[(size_t) index].name);
}

void OvlanderProcessor::saveShared (juce::ValueTree& state)
{
    state.setProperty ("presetName", getPresetName(), nullptr);
    // The program the host was told last, so that a host selecting it again after restoring the
    // state leaves the restored sound alone (see the shell).
    state.setProperty ("program", currentProgram.load(), nullptr);
}

void OvlanderProcessor::restoreShared (const juce::ValueTree& restored)
{
    model->beginLoad();
    setPresetName (restored.getProperty ("presetName", factoryPresetNames()[0]).toString());
    const int named = factoryPresetNames().indexOf (getPresetName());
    if (restored.hasProperty ("program"))
        currentProgram = juce::jlimit (0, getNumPrograms() - 1, (int) restored.getProperty ("program"));
    else if (named >= 0)
        currentProgram = named;
}

void OvlanderProcessor::parametersRestored()
{
    model->mirrorParamValues();
    model->endLoad();
}

//==============================================================================
void OvlanderProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    maxSlice = std::max (512, maximumBlockSize);
    scratchLeft.assign ((size_t) maxSlice, 0.0f);
    scratchRight.assign ((size_t) maxSlice, 0.0f);
    settings.sampleRate = rate;
    engine.prepare (rate);
    effects.prepare (rate, maxSlice);
    output.prepare (rate);
    if (midiOut.data.size() < 8192)
        midiOut.ensureSize (12296);
    sentCount.fill (0);
    midiOut.clear();
    bypassMix = paramIndex.raw ("bypass") > 0.5f ? 1.0f : 0.0f;
    bypassSettled = bypassMix >= 1.0f;
    ownBeats = 0.0;
}

void OvlanderProcessor::readTempo() noexcept
{
    hostPlaying = false;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
        {
            if (const auto bpm = position->getBpm(); bpm.hasValue() && *bpm >= 20.0 && *bpm <= 400.0)
                tempoBpm.store (*bpm, std::memory_order_relaxed);
            hostPlaying = position->getIsPlaying();
            if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && hostPlaying)
                ownBeats = *ppq;
        }
}

void OvlanderProcessor::readStyleSettings() noexcept
{
    auto& s = settings;
    s.sampleRate = rate;
    s.style = juce::jlimit (0, 7, (int) paramValue ("style"));
    s.front = juce::jlimit (0, 3, (int) paramValue ("front"));
    s.filter = juce::jlimit (0, 3, (int) paramValue ("filter"));
    s.octave = juce::jlimit (-2, 2, (int) paramValue ("octave") - 2);
    s.frontlvl = paramValue ("frontlvl");
    s.frontlen = paramValue ("frontlen");
    s.bright = paramValue ("bright");
    s.bite = paramValue ("bite");
    s.sweep = paramValue ("sweep");
    s.colour = paramValue ("colour");
    s.width = paramValue ("width");
    s.attack = paramValue ("attack");
    s.decay = paramValue ("decay");
    s.sustain = paramValue ("sustain");
    s.release = paramValue ("release");
    s.velsens = paramValue ("velsens");
    s.vibrato = paramValue ("vibrato");
    s.glide = paramValue ("glide");
    s.scoop = paramValue ("scoop");
    s.mono = paramValue ("mono") > 0.5f;
    s.scoopshape = juce::jlimit (0, 3, (int) paramValue ("scoopshape"));
    s.glideshape = juce::jlimit (0, 3, (int) paramValue ("glideshape"));

    // Id literals per layer, so that each read goes through the cache.
    static constexpr const char* level[] = { "lkeys", "lpad", "lbell", "lstrings", "lbrass", "lorgan", "llead", "lpluck" };
    static constexpr const char* octave[] = { "lkeysoct", "lpadoct", "lbelloct", "lstringsoct",
                                              "lbrassoct", "lorganoct", "lleadoct", "lpluckoct" };
    static constexpr const char* pan[] = { "lkeyspan", "lpadpan", "lbellpan", "lstringspan",
                                           "lbrasspan", "lorganpan", "lleadpan", "lpluckpan" };
    static constexpr const char* tone[] = { "lkeystone", "lpadtone", "lbelltone", "lstringstone",
                                            "lbrasstone", "lorgantone", "lleadtone", "lplucktone" };
    const bool layersOff = paramValue ("layersbypass") > 0.5f;
    for (size_t i = 0; i < (size_t) styleCount; ++i)
    {
        s.layerLevel[i] = layersOff ? 0.0f : paramValue (level[i]);
        s.layerOctave[i] = juce::jlimit (-2, 2, (int) paramValue (octave[i]) - 2);
        s.layerPan[i] = paramValue (pan[i]);
        s.layerTone[i] = paramValue (tone[i]);
    }
}

//==============================================================================
void OvlanderProcessor::sendNoteOn (int note, float velocity, int time) noexcept
{
    engine.noteOn (settings, note, velocity, 0);
    if (sentCount[(size_t) note]++ == 0)
        midiOut.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) juce::jlimit (0, 127, juce::roundToInt (velocity * 127.0f))),
                          time);
}

void OvlanderProcessor::sendNoteOff (int note, int time) noexcept
{
    auto& count = sentCount[(size_t) note];
    if (count <= 0)
        return;
    if (--count == 0)
    {
        engine.noteOff (note, 0);
        midiOut.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), time);
    }
}

void OvlanderProcessor::releaseAllNotes (bool sendMidi, int time) noexcept
{
    for (int note = 0; note < 128; ++note)
        if (sentCount[(size_t) note] > 0)
        {
            if (sendMidi)
                midiOut.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), time);
            engine.noteOff (note, 0);
        }
    sentCount.fill (0);
}

void OvlanderProcessor::handleMidi (const juce::MidiMessage& m, int time) noexcept
{
    if (m.isNoteOn())
    {
        sendNoteOn (m.getNoteNumber(), m.getFloatVelocity(), time);
        return;
    }
    if (m.isNoteOff())
    {
        sendNoteOff (m.getNoteNumber(), time);
        return;
    }

    // Everything that is not a note goes out as it came in.
    midiOut.addEvent (m, time);
    if (m.isPitchWheel())
        engine.setPitchBend ((float) (m.getPitchWheelValue() - 8192) / 8192.0f * 2.0f);
    else if (m.isControllerOfType (1))
        engine.setModWheel ((float) m.getControllerValue() / 127.0f);
    else if (m.isControllerOfType (64))
        engine.setSustainPedal (m.getControllerValue() >= 64);
    else if (m.isControllerOfType (120))
    {
        engine.allSoundOff();
        sentCount.fill (0);
    }
    else if (m.isControllerOfType (123))
    {
        engine.allNotesOff();
        sentCount.fill (0);
    }
    else if (m.isControllerOfType (121))
        engine.resetControllers();
}

void OvlanderProcessor::renderSlice (float* left, float* right, int n, const juce::MidiBuffer& midi, int from,
                                     int total) noexcept
{
    std::fill (left, left + n, 0.0f);
    std::fill (right, right + n, 0.0f);
    int done = 0;
    for (const auto event : midi)
    {
        // A host's event before the block or at its end or later still counts, at its edge.
        const int at = juce::jlimit (0, std::max (0, total - 1), event.samplePosition) - from;
        if (at >= n)
            break;
        if (at < 0)
            continue;
        if (at > done)
        {
            engine.render (settings, left + done, right + done, at - done);
            done = at;
        }
        handleMidi (event.getMessage(), from + at);
    }
    if (done < n)
        engine.render (settings, left + done, right + done, n - done);
}

void OvlanderProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int total = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    midiOut.clear();

    readTempo();
    const double tempo = tempoBpm.load (std::memory_order_relaxed);
    const double beatsPerSample = tempo / 60.0 / rate;
    model->runLanes (ownBeats, laneOffsets);
    readStyleSettings();

    const bool bypassed = paramIndex.raw ("bypass") > 0.5f;
    if (bypassed && bypassSettled)
    {
        // Bypassed and faded out: silence, and notes played now stay silent.
        buffer.clear();
        for (const auto event : midi)
        {
            const auto m = event.getMessage();
            if (! m.isNoteOnOrOff())
                midiOut.addEvent (m, event.samplePosition);
        }
        midi.swapWith (midiOut);
        peakLeft.store (0.0f);
        peakRight.store (0.0f);
        soundingNotes.store (0);
        ownBeats += total * beatsPerSample;
        return;
    }
    if (! bypassed && bypassSettled)
    {
        // Back from bypass: a fresh start.
        engine.reset();
        effects.reset();
        output.reset();
        bypassSettled = false;
    }

    const auto fx = readFxSettings ([this] (const char* id) { return paramValue (id); }, tempo,
                                    hostPlaying || engine.isActive());
    const float volume = paramValue ("volume");
    const float fadeStep = (float) (1.0 / (bypassFadeSeconds * rate));
    float peakL = 0.0f, peakR = 0.0f;

    for (int from = 0; from < total; from += maxSlice)
    {
        const int n = std::min (maxSlice, total - from);
        float* left = scratchLeft.data();
        float* right = scratchRight.data();
        renderSlice (left, right, n, midi, from, total);
        effects.process (left, right, n, fx);
        output.process (left, right, n, volume);

        for (int i = 0; i < n; ++i)
        {
            bypassMix = bypassed ? std::min (1.0f, bypassMix + fadeStep) : std::max (0.0f, bypassMix - fadeStep);
            const float g = 1.0f - bypassMix;
            left[i] *= g;
            right[i] *= g;
            peakL = std::max (peakL, std::abs (left[i]));
            peakR = std::max (peakR, std::abs (right[i]));
        }

        if (channels >= 2)
        {
            buffer.copyFrom (0, from, left, n);
            buffer.copyFrom (1, from, right, n);
            for (int c = 2; c < channels; ++c)
                buffer.clear (c, from, n);
        }
        else if (channels == 1)
        {
            auto* out = buffer.getWritePointer (0, from);
            for (int i = 0; i < n; ++i)
                out[i] = 0.5f * (left[i] + right[i]);
        }
    }

    if (total == 0)
        for (const auto event : midi)
            handleMidi (event.getMessage(), 0);

    if (bypassed && bypassMix >= 1.0f)
    {
        // The fade is over: every note released (and told), every voice and tail silenced.
        releaseAllNotes (true, std::max (0, total - 1));
        engine.reset();
        effects.reset();
        output.reset();
        bypassSettled = true;
    }

    peakLeft.store (peakL);
    peakRight.store (peakR);
    soundingNotes.store (engine.soundingNoteCount());
    ownBeats += total * beatsPerSample;
    midi.swapWith (midiOut);
}
} // namespace qv::styleplayer
