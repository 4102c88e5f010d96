// The voice pool of OvlanderEngine: note-on and note-off, allocation, stealing and the 16-note
// limit, the mono note stack with legato glide, the glide and scoop between chords, the per-slice
// smoothing of the settings and the resets. The sound of a voice is in StyleVoice.cpp.

#include "styleplayer/dsp/OvlanderEngine.h"

#include <algorithm>
#include <cmath>

namespace qv::styleplayer
{
// Note events change only flags and records in the fixed array of voices, and render then advances
// whatever is active in slices of up to 16 samples. A note is one main voice plus a voice per
// audible layer, tied together by a serial, so limiting and stealing by note act on the whole
// group. In mono mode a stack of held keys decides whether a note event glides the sounding voices
// or starts new ones. Stopping has two forms: releasing runs the envelope's release, while killed
// asks for the short fade. The chord timing in noteOn depends on the sample count that
// updateCoefficients keeps, so it moves only while render runs.
float StyleSettings::layerBalance() const noexcept
{
    float sum = 0.0f;
    for (int i = 0; i < numStyles; ++i)
        if (i != style)
            sum += layerLevel[(size_t) i] * layerLevel[(size_t) i];
    // Layers are summed by power, so the level stays roughly even as they are added: two layers at
    // 1.0 give 1 / sqrt (3), about 0.58, and no layers give exactly 1.
    return 1.0f / std::sqrt (1.0f + sum);
}

// Turns times into per-sample steps. The attack is linear (10 ms at 48 kHz adds 1/480 per sample);
// decay and release are multipliers that reach about 1 % (exp -4.6) and 0.1 % (exp -6.9) after the
// given time. The lower limits keep a time of 0 from dividing by zero.
void OvlanderEngine::EnvelopeCoefficients::set (float attackMs, float decayMs, float releaseMs, double r) noexcept
{
    attackStep = (float) (1.0 / (std::max (attackMs, 1.5f) * 0.001 * r));
    decayFactor = (float) std::exp (-4.6 / (std::max (decayMs, 20.0f) * 0.001 * r));
    releaseFactor = (float) std::exp (-6.9 / (std::max (releaseMs, 10.0f) * 0.001 * r));
}

OvlanderEngine::OvlanderEngine()
{
    // No real envelope time is negative, so the first updateCoefficients finds every entry changed
    // and computes it.
    for (auto& e : layerCoefficientsFrom)
        e = { -1.0f, -1.0f, -1.0f, -1.0f };
}

void OvlanderEngine::prepare (double sampleRate) noexcept
{
    rate = sampleRate;
    pedal = false;
    numHeld = 0;
    monoNote = monoChannel = -1;
    // Sounding voices are marked to fade, not cleared, unlike in reset.
    for (auto& v : voices)
        if (v.active)
            v.killed = true;
    // Makes the next slice take the settings as they are instead of gliding from old values.
    firstSlice = true;
    resetChannelExpression (-1);
}

void OvlanderEngine::reset() noexcept
{
    for (auto& v : voices)
        v = OvlanderVoice();
    pedal = false;
    numHeld = 0;
    monoNote = monoChannel = -1;
    chordCount = previousCount = 0;
    // Far beyond the 30 ms chord window, so the next note opens a new chord; with chordCount at 0
    // it finds no previous chord to glide from.
    samplesSinceNoteOn = 1.0e9;
}

// A negative channel resets every entry; 0 or anything above 16 changes nothing.
void OvlanderEngine::resetChannelExpression (int channel) noexcept
{
    if (channel < 0)
    {
        for (auto& e : expression)
            e = ChannelExpression();
        return;
    }
    if (channel >= 1 && channel <= 16)
        expression[(size_t) channel] = ChannelExpression();
}

ChannelExpression& OvlanderEngine::channelExpression (int channel) noexcept
{
    // Any channel outside 1..16 shares entry 0, which keeps the index in range; startVoice does
    // not read that entry.
    return expression[(size_t) (channel >= 1 && channel <= 16 ? channel : 0)];
}

void OvlanderEngine::releaseVoice (OvlanderVoice& v) noexcept
{
    v.held = false;
    v.pedalHeld = false;
    v.releasing = true;
}

void OvlanderEngine::setSustainPedal (bool down) noexcept
{
    pedal = down;
    // Only voices whose key has already gone up carry pedalHeld, so keys still down keep sounding.
    if (! down)
        for (auto& v : voices)
            if (v.active && v.pedalHeld)
                releaseVoice (v);
}

void OvlanderEngine::allNotesOff() noexcept
{
    pedal = false;
    numHeld = 0;
    monoNote = monoChannel = -1;
    for (auto& v : voices)
        if (v.active)
            releaseVoice (v);
}

// Differs from allNotesOff in that voices skip their release and take the kill fade.
void OvlanderEngine::allSoundOff() noexcept
{
    pedal = false;
    numHeld = 0;
    monoNote = monoChannel = -1;
    for (auto& v : voices)
        if (v.active)
        {
            v.held = v.pedalHeld = false;
            v.killed = true;
        }
}

void OvlanderEngine::resetControllers() noexcept
{
    // Only the targets jump; the bend and modulation in use glide there in updateCoefficients.
    bendTarget = modTarget = 0.0f;
    setSustainPedal (false);
}

int OvlanderEngine::soundingNoteCount() const noexcept
{
    // Collects distinct serials, so a main voice with three layers counts as one note. Releasing
    // and fading voices count too, for as long as they are active.
    int serials[maxVoices];
    int count = 0;
    for (const auto& v : voices)
        if (v.active && std::find (serials, serials + count, v.serial) == serials + count)
            serials[count++] = v.serial;
    return count;
}

bool OvlanderEngine::isActive() const noexcept
{
    // A key on the mono stack counts even with no voice left, since a later noteOff can bring that
    // key back.
    if (numHeld > 0)
        return true;
    for (const auto& v : voices)
        if (v.active)
            return true;
    return false;
}

// Compacts the stack in place and keeps its order, on which noteOff relies: the last entry is the
// newest key.
void OvlanderEngine::removeHeld (int note, int channel) noexcept
{
    int kept = 0;
    for (int i = 0; i < numHeld; ++i)
        if (held[(size_t) i].note != note || held[(size_t) i].channel != channel)
            held[(size_t) kept++] = held[(size_t) i];
    numHeld = kept;
}

// Moves the voices of the current mono note, layers included, to a new key without restarting
// their envelopes. Returns false if none qualifies, and the caller then starts the note afresh.
bool OvlanderEngine::glideHeldVoices (const StyleSettings& s, int newNote, int channel) noexcept
{
    bool moved = false;
    for (auto& v : voices)
    {
        if (! v.active || v.killed || v.releasing || v.note != monoNote || v.channel != monoChannel)
            continue;
        // What is left of a glide still under way is carried over, so the pitch does not jump.
        // Example with the straight curve: 60 to 64 sets the offset to -4; halfway, -2 remains and
        // the pitch heard is 62. A move to 67 then gives -2 - 3 = -5, and 67 - 5 is again 62.
        float remaining = 0.0f;
        if (v.glideTime > 0.0f)
        {
            const float x = (float) std::min ((v.time - v.glideStart) / (double) v.glideTime, 1.0);
            remaining = (1.0f - shapeCurve (s.glideshape, x)) * v.glideOffset;
        }
        const int delta = newNote - v.note;
        v.note = newNote;
        v.held = true;
        v.glideStart = v.time;
        v.glideOffset = remaining - (float) delta;
        v.pitch += (float) delta;
        v.channel = channel;
        v.glideTime = s.glide * 0.001f;
        moved = true;
    }
    if (moved)
    {
        // Must wait until the loop is done, because the loop finds its voices by the old note and
        // channel.
        monoNote = newNote;
        monoChannel = channel;
    }
    return moved;
}

void OvlanderEngine::noteOn (const StyleSettings& s, int note, float velocity, int channel) noexcept
{
    mono = s.mono;
    lastSettings = s;

    if (mono)
    {
        // A repeated key moves to the top of the stack instead of appearing twice.
        removeHeld (note, channel);
        if (numHeld == maxHeldNotes) // keeps the newest keys; a stack this deep is a stuck source
        {
            std::move (held.begin() + 1, held.end(), held.begin());
            --numHeld;
        }
        held[(size_t) numHeld++] = { note, velocity, channel };
        // Two or more keys on the stack mean legato. The early return skips the new attack, the
        // stealing and the chord record below.
        if (s.glide > 0.5f && monoNote >= 0 && numHeld >= 2 && glideHeldVoices (s, note, channel))
            return;
        for (auto& v : voices)
            if (v.active && ! v.killed)
                v.killed = true;
        monoNote = note;
        monoChannel = channel;
    }

    // A repeated key fades its old voice and starts a new one: one key never sounds twice.
    for (auto& v : voices)
        if (v.active && ! v.killed && v.note == note && v.channel == channel)
        {
            v.killed = true;
            v.held = false;
        }

    int sounding = 0;
    // Only main voices count, so layers do not use up the note limit, and neither do notes already
    // releasing.
    for (const auto& v : voices)
        sounding += v.active && ! v.killed && ! v.releasing && ! v.layer;
    if (sounding >= noteLimit)
    {
        // The oldest releasing note goes first, and failing that the oldest note of all. Age comes
        // from a rising counter, so the smallest value is the oldest.
        const OvlanderVoice* victim = nullptr;
        for (const auto& v : voices)
            if (v.active && ! v.killed && ! v.layer && v.releasing && (victim == nullptr || v.age < victim->age))
                victim = &v;
        if (victim == nullptr)
            for (const auto& v : voices)
                if (v.active && ! v.killed && ! v.layer && (victim == nullptr || v.age < victim->age))
                    victim = &v;
        if (victim != nullptr)
        {
            const int serial = victim->serial;
            for (auto& v : voices)
                if (v.active && v.serial == serial)
                    v.killed = true;
        }
    }

    const int serial = ++serialCounter;

    // Notes that follow one another within 30 ms (1440 samples at 48 kHz) form one chord. The gap
    // is measured from the latest note, not the first. previousQuiet is decided once, at the first
    // note, so the chord's own voices cannot change it for the notes that follow.
    if (samplesSinceNoteOn > 0.03 * rate)
    {
        previousChord = chord;
        previousCount = chordCount;
        chordCount = 0;
        bool sounds = false;
        for (const auto& v : voices)
            if (v.active && ! v.killed && v.env * v.killGain > 0.001f)
                sounds = true;
        previousQuiet = s.glide <= 0.5f || previousCount == 0 || ! sounds;
    }
    samplesSinceNoteOn = 0.0;
    if (chordCount < noteLimit)
        chord[(size_t) chordCount++] = note;

    nextIsScoop = previousQuiet && s.scoop > 0.05f;
    // A scoop takes precedence over a glide. It starts s.scoop semitones low and lasts longer the
    // deeper it is: a scoop of 2 takes 130 ms, or the glide time if that is longer.
    if (nextIsScoop)
    {
        nextOffset = -s.scoop;
        scoopTime = std::max (45.0f * s.scoop + 40.0f, s.glide) * 0.001f;
    }
    else if (s.glide > 0.5f && previousCount > 0)
    {
        // Each note glides from the closest note of the previous chord: after 60, 64, 67, a new 65
        // starts from 64, an offset of -1. A tie keeps the note played earlier, and the offset is
        // held within two octaves.
        int nearest = previousChord[0];
        for (int i = 1; i < previousCount; ++i)
            if (std::abs (previousChord[(size_t) i] - note) < std::abs (nearest - note))
                nearest = previousChord[(size_t) i];
        nextOffset = (float) std::clamp (nearest - note, -24, 24);
    }
    else
    {
        nextOffset = 0.0f;
    }

    startVoice (s, std::clamp (s.style, 0, numStyles - 1), false, note, velocity, serial, channel);
    // Layers are chosen at the start of a note, so one turned up from zero is first heard on the
    // next note. Levels up to 0.005 take no voice.
    for (int i = 0; i < numStyles; ++i)
        if (i != s.style && s.layerLevel[(size_t) i] > 0.005f)
            startVoice (s, i, true, note, velocity, serial, channel);
}

void OvlanderEngine::startVoice (const StyleSettings& s, int style, bool layer, int note, float velocity,
                                 int serial, int channel) noexcept
{
    OvlanderVoice* slot = nullptr;
    for (auto& v : voices)
        if (! v.active)
        {
            slot = &v;
            break;
        }
    if (slot == nullptr)
    {
        // Every slot sounds: the quietest one goes, whatever its age. The voices this note has
        // just started are not candidates: silent at their start, they would be taken by their
        // own layers.
        float quietest = 0.0f;
        for (auto& v : voices)
        {
            if (v.active && v.serial == serial)
                continue;
            // The level counts the kill fade too, so a voice that has nearly faded out is
            // preferred. The chosen record is overwritten at once.
            const float level = v.active ? v.env * v.killGain : 0.0f;
            if (slot == nullptr || level < quietest)
            {
                slot = &v;
                quietest = level;
            }
        }
    }

    auto& v = *slot;
    v = OvlanderVoice();
    v.style = style;
    v.active = v.held = true;
    v.note = note;
    v.front = std::clamp (s.front, 0, 3);
    v.serial = serial;
    v.layer = layer;
    v.channel = channel;
    // Notes without an MPE channel keep the record's neutral expression.
    if (channel >= 1 && channel <= 16)
    {
        const auto& e = expression[(size_t) channel];
        v.bend = e.bend;
        v.pressure = e.pressure;
        v.timbre = e.timbre;
    }
    v.velocity = std::clamp (velocity, 0.0f, 1.0f);
    // Octave shifts go into pitch alone; note stays as played so that noteOff can match it.
    v.pitch = (float) note + 12.0f * (float) (s.octave + (layer ? s.layerOctave[(size_t) style] : 0));

    v.age = ++voiceCounter;
    // Seeding from the counter gives successive voices different phases and detune, yet the same
    // sequence after the same count.
    v.random = (std::uint32_t) voiceCounter * 7919u + 1234567u;

    if (style == padStyle || style == stringsStyle || style == brassStyle || style == pluckStyle)
    {
        float draws[8];
        // Maps the generator's 0..2 to a phase of 0..1.
        for (auto& d : draws)
            d = (v.nextRandom() - 1.0f) * 0.5f + 0.5f;
        std::copy (draws, draws + 6, v.phase.begin());
        v.frontPhase[0] = draws[6];
        v.frontPhase[1] = draws[7];
        if (style == pluckStyle)
        {
            v.phase[1] = v.phase[0] + 0.5f - std::floor (v.phase[0] + 0.5f);
            v.phase[3] = v.phase[2] + 0.5f - std::floor (v.phase[2] + 0.5f);
            v.phase[4] = 0.0f;
        }
    }
    // Uniform within +-1.5 cents.
    v.detune = (v.nextRandom() - 1.0f) * 1.5f;

    if (nextIsScoop)
    {
        v.scoopOffset = nextOffset;
        v.scoopTime = scoopTime;
        v.glideOffset = 0.0f;
    }
    else
    {
        v.glideOffset = nextOffset;
        // A time of 0 marks that there is no glide, and glideHeldVoices tests for it before
        // dividing by the time.
        v.glideTime = nextOffset != 0.0f ? s.glide * 0.001f : 0.0f;
    }

    if (style == leadStyle || style == pluckStyle)
    {
        // Both pulse pairs start half a cycle apart, at the wave's zero crossing.
        v.phase[0] = 0.5f;
        v.phase[1] = 0.0f;
        v.phase[2] = 0.5f;
        v.phase[3] = 0.0f;
        v.phase[4] = 0.0f;
    }
}

void OvlanderEngine::noteOff (int note, int channel) noexcept
{
    if (mono)
    {
        removeHeld (note, channel);
        // Letting go of a key that is not the one sounding only takes it off the stack.
        if (note != monoNote || channel != monoChannel)
            return;
        if (numHeld > 0)
        {
            // The newest key still down takes over, by gliding if possible and otherwise as a new
            // note with its original velocity. The sustain pedal plays no part on this path.
            const HeldNote back = held[(size_t) (numHeld - 1)];
            if (lastSettings.glide > 0.5f && glideHeldVoices (lastSettings, back.note, back.channel))
                return;
            // noteOn pushes the key again, so the entry is taken off first.
            --numHeld;
            // A copy, because noteOn writes lastSettings while it reads the settings through its
            // reference.
            const StyleSettings s = lastSettings;
            noteOn (s, back.note, back.velocity, back.channel);
            return;
        }
        monoNote = monoChannel = -1;
    }

    for (auto& v : voices)
        if (v.active && v.held && v.note == note && v.channel == channel)
        {
            v.held = false;
            // With the pedal down the voice sounds on until setSustainPedal (false) releases it.
            if (pedal)
                v.pedalHeld = true;
            else
                v.releasing = true;
        }
}

void OvlanderEngine::updateCoefficients (const StyleSettings& s, int n) noexcept
{
    // The smoothing factors depend on the slice length, so a short last slice glides at the same
    // speed as full ones. For 16 samples at 48 kHz, slow is 1 - exp (-16/720), about 0.022. They
    // are kept until the length or the rate changes.
    if (n != coefficientsFor || rate != coefficientsRate)
    {
        slow = (float) (1.0 - std::exp (-n / (0.015 * rate)));
        fast = (float) (1.0 - std::exp (-n / (0.005 * rate)));
        coefficientsFor = n;
        coefficientsRate = rate;
    }

    const int filter = std::clamp (s.filter, 0, 3);
    if (firstSlice)
    {
        bright = s.bright;
        bite = s.bite;
        sweep = s.sweep;
        colour = s.colour;
        width = s.width;
        frontlvl = s.frontlvl;
        sustain = s.sustain;
        for (int i = 0; i < 4; ++i)
            filterWeight[(size_t) i] = i == filter ? 1.0f : 0.0f;
        layerLevel = s.layerLevel;
        layerPan = s.layerPan;
        layerTone = s.layerTone;
        layerBalance = s.layerBalance();
        firstSlice = false;
    }

    auto glide = [] (float& v, float target, float c) { v += (target - v) * c; };
    glide (bright, s.bright, slow);
    glide (bite, s.bite, slow);
    glide (sweep, s.sweep, slow);
    glide (colour, s.colour, slow);
    glide (width, s.width, slow);
    glide (frontlvl, s.frontlvl, slow);
    glide (sustain, s.sustain, slow);
    for (size_t i = 0; i < (size_t) numStyles; ++i)
    {
        glide (layerLevel[i], s.layerLevel[i], slow);
        glide (layerPan[i], s.layerPan[i], slow);
        glide (layerTone[i], s.layerTone[i], slow);
    }
    // This is the clock noteOn uses to tell chords apart.
    samplesSinceNoteOn += n;

    for (size_t i = 0; i < (size_t) numStyles; ++i)
    {
        const auto& e = s.layerEnvelope[i];
        auto& from = layerCoefficientsFrom[i];
        if (e.attack != from.attack || e.decay != from.decay || e.release != from.release
            || rate != layerCoefficientsRate)
        {
            layerCoefficients[i].set (e.attack, e.decay, e.release, rate);
            from = e;
        }
    }
    // Updated after the loop, so a change of rate reaches every style and not just the first.
    layerCoefficientsRate = rate;

    glide (layerBalance, s.layerBalance(), slow);

    // Changing the filter type crossfades the four weights. An outgoing weight would only approach
    // 0, so below 0.0001 it is set to exactly 0, about 140 ms after the change.
    for (int i = 0; i < 4; ++i)
    {
        auto& w = filterWeight[(size_t) i];
        glide (w, i == filter ? 1.0f : 0.0f, slow);
        if (w < 1.0e-4f)
            w = 0.0f;
    }

    glide (bend, bendTarget, slow);
    glide (modWheel, modTarget, slow);
    vibratoPhase += n * 5.5 / rate;
    // Keeps the phase within one cycle, so the conversion to float loses no precision however long
    // the engine runs.
    vibratoPhase -= std::floor (vibratoPhase);
    modVibrato = sinCycles ((float) vibratoPhase) * modWheel * 30.0f;

    mainEnvelope.set (s.attack, s.decay, s.release, rate);

    spread = 0.5f + 0.5f * width;
    detuneCents = 14.0f * width;
    // Cents become frequency ratios: at width 1, 14 cents up is a factor of about 1.0081, and down
    // is its reciprocal.
    detuneDown = std::exp2 (-detuneCents / 1200.0f);
    detuneUp = std::exp2 (detuneCents / 1200.0f);

    const float Lf = std::clamp (s.frontlen, 0.25f, 4.0f);
    if (rate != decaysRate || Lf != decaysFrontLength)
        updateDecayFactors (Lf);
}

// Splits the block into slices, so 100 samples become six of 16 and one of 4. The shared values
// are updated once per slice before any voice is rendered, so all voices in a slice see the same
// settings. A rate of 0 in the settings keeps the current one.
void OvlanderEngine::render (const StyleSettings& s, float* left, float* right, int n) noexcept
{
    rate = s.sampleRate > 0.0 ? s.sampleRate : rate;
    for (int from = 0; from < n; from += 16)
    {
        const int len = std::min (16, n - from);
        updateCoefficients (s, len);
        for (auto& v : voices)
            if (v.active)
                renderVoice (s, v, left + from, right + from, len);
    }
}
} // namespace qv::styleplayer
