/*
 * Turns a voice's zone, the block's settings and the voice's own modulation into the plain numbers
 * that rendering reads from v.call. Once a block the settings are compared with the last ones
 * seen, and a difference raises the epoch. Before each render call setUpCall refreshes buffers,
 * region and loop, then redoes the costly coefficients only when the epoch, the sub or an
 * unfinished EQ fade asks for it. Pitch and speed go through semitoneOffset and speedOf into both
 * the read increment and the sub's frequency, so the two stay in tune. The tempo ratios read what
 * setUpTempo stored in the voice, so that has to run first.
 */
#include "sampler/dsp/VoiceSetup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::sampler
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// The knob ranges modulation moves through: cutoff 20..20000 Hz with 1 kHz in the middle, speed
// 0.25..4 with 1 in the middle (JUCE's skewed NormalisableRange, written out).
constexpr double cutoffSkew = -0.69314718055994531 / -3.0154015606;   // ln 0.5 / ln (980 / 19980)
constexpr double speedSkew = -0.69314718055994531 / -1.6094379124341003; // ln 0.5 / ln 0.2

// Needs hz of at least 20: a negative base under a fractional power gives NaN, so callers clamp
// first.
double cutoffTo0to1 (double hz) noexcept { return std::pow ((hz - 20.0) / 19980.0, cutoffSkew); }
double cutoffFrom0to1 (double p) noexcept { return 20.0 + 19980.0 * (p <= 0.0 ? 0.0 : std::exp (std::log (p) / cutoffSkew)); }
double speedTo0to1 (double s) noexcept { return std::pow ((s - 0.25) / 3.75, speedSkew); }
double speedFrom0to1 (double p) noexcept { return 0.25 + 3.75 * (p <= 0.0 ? 0.0 : std::exp (std::log (p) / speedSkew)); }

// The share of the remaining distance a smoother covers per sample, reaching about 63% after ms.
// For 1 ms at 48 kHz that is 1 - exp(-1/48), about 0.021.
float onePole (double ms, double rate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (ms * 0.001 * rate)));
}
} // namespace

// Compares raw bytes, and only those of the members declared before lfo. A setting placed from lfo
// onward never raises the epoch here, so it has to reach the voices another way.
void VoiceSetup::settingsMayHaveChanged (const EngineParams& params) noexcept
{
    // The LFOs and the routes after them move every block; a voice takes them through its
    // routes, which work its coefficients out again themselves.
    if (std::memcmp (&params, seen.data(), seen.size()) != 0)
    {
        std::memcpy (seen.data(), &params, seen.size());
        ++epoch;
    }
}

void VoiceSetup::setUpTempo (SamplerVoice& v, const ZoneSnapshot& current) const noexcept
{
    // The voice keeps what it needs of the sound that holds the tempo: the list it points into
    // may be replaced while it plays.
    const Zone* owner = v.zone;
    // A parent of 0 means the zone stands for itself; it also does so when the parent's id is not
    // in the list.
    if (v.zone->parent != 0)
        for (const auto& z : current.zones)
            if (z.id == v.zone->parent)
            {
                owner = &z;
                break;
            }
    v.tempoOwner = TempoOwner::of (*owner);
    const auto* decoded = v.zone->sample.get();
    v.sourceSeconds = decoded != nullptr ? decoded->getLengthSeconds() : v.sample->getLengthSeconds();
    const double played = v.sample->getLengthSeconds();
    // How much longer the copy being played is than the zone's own sample: a 5 s copy of a 4 s
    // recording gives 1.25. stretchTimeRatio divides by it so that this part is not stretched
    // twice.
    v.renderedRatio = v.sample != decoded && v.sourceSeconds > 0.0 ? (float) (played / v.sourceSeconds) : 1.0f;
}

// If the tempo wants 1.5 times the length and the copy already has 1.25, 1.2 is left; with a pitch
// ratio of 2 the result is 2.4. A remainder within 0.2% of 1 counts as exactly 1.
double VoiceSetup::stretchTimeRatio (const EngineParams& params, const SamplerVoice& v, double pitchRatio) noexcept
{
    const double wanted = v.isAudition ? 1.0 : tempoLengthRatio (v.tempoOwner, v.sourceSeconds, params.tempo, params.follow);
    const double residual = wanted / std::max (1.0e-3, (double) v.renderedRatio);
    return juce::jlimit (1.0 / 16.0, 16.0, pitchRatio * (std::abs (residual - 1.0) <= 0.002 ? 1.0 : residual));
}

// A pitch ratio of 1 leaves only the tempo's part in the test, so outside Voice mode a sound that
// already has its length needs no stretcher.
bool VoiceSetup::wantsStretcher (const EngineParams& params, const SamplerVoice& v) noexcept
{
    return v.mode == PlayMode::voice || std::abs (stretchTimeRatio (params, v, 1.0) - 1.0) > 0.002;
}

double tempoLengthRatio (const TempoOwner& owner, double lengthSeconds, double tempo, bool follow) noexcept
{
    const auto sync = owner.sync == TempoSync::followKit ? (follow ? TempoSync::fitToBars : TempoSync::asRecorded) : owner.sync;
    double ratio = 1.0;
    if (sync == TempoSync::fitToBars && owner.bpm > 0.0f && lengthSeconds > 0.0)
    {
        const double bars = owner.syncBars > 0.0f ? owner.syncBars : owner.bars;
        // A bar is taken as four beats, hence 240 / tempo seconds. Two bars at 120 last 4 s, so a
        // 5 s recording gets 0.8.
        ratio = bars * 240.0 / juce::jlimit (20.0, 999.0, tempo) / lengthSeconds;
    }
    else if (sync == TempoSync::byRatio)
        ratio = owner.ratio;
    // Written as a negated comparison so that NaN also falls back to 1, along with zero and
    // negative ratios.
    if (! (ratio > 0.0) || std::abs (ratio - 1.0) <= 0.002)
        return 1.0;
    return juce::jlimit (0.25, 4.0, std::round (ratio * 10000.0) / 10000.0);
}

double VoiceSetup::semitoneOffset (const EngineParams& params, const SamplerVoice& v) const noexcept
{
    const auto& z = *v.zone;
    // Under MPE the kit's bend moves only the notes on the manager channel; member channels bend
    // their own notes.
    const double bend = params.mpe && v.channel != params.mpeManagerChannel ? 0.0 : params.bend;
    return z.cents * 0.01 + z.tune + params.tune + bend + v.modPitch + v.bend;
}

double VoiceSetup::speedOf (const EngineParams& params, const SamplerVoice& v) const noexcept
{
    if (v.mode != PlayMode::classic)
        return 1.0;
    double h = params.speed;
    // Modulation is added in knob position, not in speed, so equal amounts move the knob equally
    // far. Speed 1 sits at 0.5; adding 0.25 gives 0.75, which is a speed of about 2.17.
    if (v.modSpeed != 0.0f)
        h = speedFrom0to1 (juce::jlimit (0.0, 1.0, speedTo0to1 (juce::jlimit (0.25, 4.0, h)) + v.modSpeed));
    return juce::jlimit (0.25, 4.0, h);
}

double VoiceSetup::incrementFor (const EngineParams& params, const SamplerVoice& v, bool forStretch) const noexcept
{
    const double m = semitoneOffset (params, v);
    // In Beats mode the key does not transpose. Elsewhere, pitch 72 on a root of 60 adds 12
    // semitones, so a 44.1 kHz sample at 48 kHz advances 0.91875 * 2 = 1.8375 frames per output
    // sample.
    const double keyOffset = v.mode != PlayMode::beats ? (double) v.pitch - v.zone->root : 0.0;
    const double base = v.sample->sampleRate / sampleRate;
    // Worked out on every render call, and in short blocks a held note's pitch stands still
    // from call to call: the power of two is taken only when it moved.
    const double semitones = keyOffset + m;
    auto& k = v.call;
    if (! (semitones == k.ratioSemitones))
    {
        k.ratioSemitones = semitones;
        k.ratio = std::exp2 (semitones / 12.0);
    }
    // renderStretched divides the base out again to get the pitch ratio, so the limits here are
    // also the limits of what it hands to stretchTimeRatio.
    if (forStretch)
        return base * juce::jlimit (1.0 / 16.0, 16.0, k.ratio);
    return base * speedOf (params, v) * k.ratio;
}

void VoiceSetup::setUpCall (const EngineParams& params, SamplerVoice& v, float* left, float* right, const Sends& sends,
                            float* sub, const Auditions& auditions) noexcept
{
    auto& k = v.call;
    const auto& z = *v.zone;
    const auto& s = *v.sample;
    k.rate = sampleRate;
    k.frames = s.getNumFrames();
    k.playheadScale = 1.0 / std::max (1, k.frames);
    k.level0[0] = s.audio.getReadPointer (0);
    // A mono sample gives channel 0 for both sides, so the readers can always take two.
    k.level0[1] = s.audio.getReadPointer (std::min (1, s.getNumChannels() - 1));
    k.left = left;
    k.right = right;
    k.sub = sub;
    k.sends = sends;

    const double N = k.frames;
    double start, end;
    if (v.isAudition)
    {
        start = auditions.start();
        end = auditions.end();
    }
    else
    {
        start = std::max (0.0, v.startOffset + z.start);
        // The start stays at least 1% of the sample before the end: with an end of 0.5, a start
        // pushed to 0.6 becomes 0.49.
        start = std::min (start, (double) z.end - 0.01);
        end = z.end;
    }
    // Fractions become frames: 0.25 to 0.5 of 48000 frames is 12000 to 24000. The region is at
    // least 8 frames long, which keeps length above zero for the divisions and loops that build on
    // it.
    k.regionStart = N * start < 0.0 ? 0.0 : std::min (N - 8.0, N * start);
    k.regionEnd = k.regionStart + 8.0 > N * end ? k.regionStart + 8.0 : std::min (N, N * end);
    k.length = k.regionEnd - k.regionStart;
    k.reverse = z.reversed && ! v.isAudition;
    k.freezes = z.freeze && ! v.isAudition;

    // Freeze and one-shot both rule out the zone's loop; an audition follows its own flag alone.
    k.loops = v.isAudition ? v.auditionLoop : ! z.freeze && ! v.oneShot && z.loop;
    k.loopStart = 0.0;
    k.loopEnd = k.length;
    k.crossfade = 0.0;
    if (v.isAudition)
    {
        if (k.loops)
            k.crossfade = std::min (0.008 * s.sampleRate, k.length / 4.0);
    }
    else if (k.loops)
    {
        double ls = juce::jlimit (k.regionStart, k.regionEnd, N * z.loopStart);
        double le = juce::jlimit (k.regionStart, k.regionEnd, N * z.loopEnd);
        // A loop shorter than 16 frames, or one whose ends are swapped, is replaced by the whole
        // region.
        if (le - ls < 16.0)
        {
            ls = k.regionStart;
            le = k.regionEnd;
        }
        // Loop points count from where playing begins, so a reversed voice needs them mirrored. In
        // a region of 1000 to 9000, a loop of 2000 to 4000 becomes 1000 to 3000 forwards and 5000
        // to 7000 in reverse.
        if (k.reverse)
        {
            k.loopStart = k.regionEnd - le;
            k.loopEnd = k.regionEnd - ls;
        }
        else
        {
            k.loopStart = ls - k.regionStart;
            k.loopEnd = le - k.regionStart;
        }
        // Limited to half the loop and to what lies before it, so a loop that begins at the
        // region's start gets no crossfade. It is counted in the sample's own frames, unlike the
        // fades and the grain below, which use the engine's rate.
        k.crossfade = std::max (0.0, std::min ({ z.loopCrossfade * 0.001 * s.sampleRate, (k.loopEnd - k.loopStart) * 0.5, k.loopStart }));
    }
    k.loopLength = k.loopEnd - k.loopStart;
    k.fadeIn = z.fadeIn * 0.001 * sampleRate;
    k.fadeOut = z.fadeOut * 0.001 * sampleRate;
    k.freezePoint = juce::jlimit (0.0, 1.0, (double) z.freezeAt) * k.length;
    k.grain = std::max (10.0, (double) z.freezeGrain) * 0.001 * sampleRate;

    // The rest costs transcendental calls, and in short blocks it would be worked out again and
    // again from the same values: only after a change.
    const bool hasSub = sub != nullptr;
    // Pitch matters here only to the sub's frequency, so a glide without a sub stays cheap.
    // Modulation, timbre and pressure are not compared: whoever changes them must see that the
    // epochs differ, or the voice keeps its old values.
    if (v.setupEpoch == epoch && v.setupHasSub == hasSub && ! k.eqSettling && (! hasSub || v.setupPitch == v.pitch))
        return;
    v.setupEpoch = epoch;
    v.setupHasSub = hasSub;
    v.setupPitch = v.pitch;

    const double ms = 0.001 * sampleRate;
    const float attackMs = z.isOwn (OwnSetting::attack) ? z.ownValue (OwnSetting::attack) * params.attackScale : params.attack;
    // The attack is a straight line: 10 ms at 48 kHz adds 1/480 per sample. Below 0.05 ms the
    // first sample is already at full level.
    k.attackStep = attackMs < 0.05f ? 1.0f : (float) (1.0 / (attackMs * ms));
    const float decayMs = z.isOwn (OwnSetting::decay) ? z.ownValue (OwnSetting::decay) * params.decayScale : params.decay;
    // exp(-6.9) is about 0.001, so after the decay time a thousandth of the distance to the
    // sustain level is left.
    k.decayCoef = (float) std::exp (-6.9 / (std::max (decayMs, 1.0f) * ms));
    k.sustain = juce::jlimit (0.0f, 1.0f, z.isOwn (OwnSetting::sustain) ? z.ownValue (OwnSetting::sustain) * params.sustain : params.sustain);
    float releaseMs = z.isOwn (OwnSetting::release) ? z.ownValue (OwnSetting::release) * params.releaseScale : params.release;
    // Beats: a hit always lets go in 30 ms, whatever the release knob says.
    releaseMs = v.mode == PlayMode::beats ? 30.0f : std::max (releaseMs, 5.0f);
    // exp(-9.21) is about 0.0001, the level at which shapeFrame ends a released voice, so a
    // release from full level lasts about its set time.
    k.releaseCoef = (float) std::exp (-9.21 / (releaseMs * ms));
    const float filterDecayMs = z.isOwn (OwnSetting::filterDecay) ? z.ownValue (OwnSetting::filterDecay) * params.filterDecayScale : params.filterDecay;
    k.filterDecayCoef = (float) std::exp (-6.9 / (std::max (filterDecayMs, 5.0f) * ms));

    k.filterType = z.isOwn (OwnSetting::filterType) ? juce::jlimit (0, 2, (int) z.ownValue (OwnSetting::filterType)) : params.filterType;
    // A sound's own cutoff is relative to the kit's: 10 kHz under a 10 kHz kit cutoff is 5 kHz.
    k.cutoff = z.isOwn (OwnSetting::cutoff) ? juce::jlimit (20.0f, 20000.0f, z.ownValue (OwnSetting::cutoff) * params.cutoff / 20000.0f) : params.cutoff;
    const float resonance = z.ownOr (OwnSetting::resonance, 0.0f) + params.resonance;
    k.filterEnvAmount = z.isOwn (OwnSetting::filterEnv) ? juce::jlimit (-1.0f, 1.0f, z.ownValue (OwnSetting::filterEnv) + params.filterEnv) : params.filterEnv;
    k.drive = z.isOwn (OwnSetting::drive) ? juce::jlimit (0.0f, 1.0f, z.ownValue (OwnSetting::drive)) : 0.0f;
    k.driveAmount = k.drive > 0.001f ? 1.0f + 8.0f * k.drive : 0.0f;
    k.driveNorm = k.drive > 0.001f ? 1.0f / std::sqrt (k.driveAmount) : 1.0f;
    // MPE's timbre (controller 74) opens or closes the filter around its middle.
    const float timbreShift = params.mpe ? (v.timbre - 0.5f) * 0.6f : 0.0f;
    // The sum is made in knob position, and the cutoff is clamped first to keep cutoffTo0to1 in
    // its range. With a cutoff of 1 kHz (0.5), a timbre of 1 adds 0.3 and opens the filter to
    // about 7.6 kHz.
    if (v.modCutoff + timbreShift != 0.0f)
        k.cutoff = (float) cutoffFrom0to1 (juce::jlimit (0.0, 1.0, cutoffTo0to1 (juce::jlimit (20.0f, 20000.0f, k.cutoff)) + v.modCutoff + timbreShift));
    // An open low-pass without envelope is skipped; types 1 and 2 always run.
    k.filterOn = ! (k.filterType == 0 && k.cutoff >= 19500.0f && std::abs (k.filterEnvAmount) < 0.001f);
    // This is 1/Q: Q goes from 0.7071 with no resonance (damping 1.414) to about 14 at full
    // resonance (damping 0.07).
    k.damping = (float) (1.0 / (0.7071 * std::pow (20.0, juce::jlimit (0.0f, 1.0f, resonance + v.modResonance))));

    const float zoneGain = z.gain <= -100.0f ? 0.0f : std::pow (10.0f, z.gain / 20.0f);
    const float mpeGain = params.mpe ? 0.6f + 0.8f * v.pressure : 1.0f;
    k.gain = zoneGain * v.velocityGain * v.modVolume * v.crossfadeGain * mpeGain;
    const float p = juce::jlimit (-1.0f, 1.0f, z.pan + v.modPan);
    // Pan only turns down the far side: at 0.25 the left gets 0.75 of the gain and the right all
    // of it.
    k.gainLeft = k.gain * (p > 0.0f ? 1.0f - p : 1.0f);
    k.gainRight = k.gain * (p < 0.0f ? 1.0f + p : 1.0f);

    const float lofi = v.mode == PlayMode::classic ? juce::jlimit (0.0f, 1.0f, params.lofi + v.modLofi) : 0.0f;
    k.lofiOn = lofi > 0.001f;
    // At full lo-fi the step is 0.17, so a value is held for about six frames, and the levels drop
    // from 32768 to 32.
    k.lofiStep = 1.0 - 0.83 * lofi;
    k.lofiLevels = std::exp2 (15.0f - 10.0f * lofi);

    k.echoSend = z.echoSend * v.modEcho;
    k.roomSend = z.roomSend * v.modRoom;

    k.eqTarget[0] = juce::jlimit (-18.0f, 18.0f, z.ownOr (OwnSetting::eqLow, 0.0f) + v.modEq[0]);
    k.eqTarget[1] = juce::jlimit (-18.0f, 18.0f, z.ownOr (OwnSetting::eqMid, 0.0f) + v.modEq[1]);
    k.eqTarget[2] = juce::jlimit (-18.0f, 18.0f, z.ownOr (OwnSetting::eqHigh, 0.0f) + v.modEq[2]);
    k.eqMidTarget = juce::jlimit (40.0f, 5000.0f, z.ownOr (OwnSetting::eqMidHz, 400.0f));
    // The 16 is the number of frames between two updateEq calls, so it has to change together with
    // eqCountdown's reload.
    k.eqSmooth = (float) (1.0 - std::exp (-16.0 / (sampleRate * 0.02)));
    auto audible = [] (float dB) { return std::abs (dB) > 0.01f; };
    auto settling = [] (float dB) { return std::abs (dB) >= 0.01f; };
    const bool targeted = audible (k.eqTarget[0]) || audible (k.eqTarget[1]) || audible (k.eqTarget[2]);
    // With the targets back at zero the EQ runs on until its smoothed gains have faded out, since
    // cutting it off at once would be heard as a jump. eqSettling keeps this part running on each
    // call so that the end is noticed.
    k.eqOn = targeted || (! v.stages.eqFirst && (settling (v.stages.eqGain[0]) || settling (v.stages.eqGain[1]) || settling (v.stages.eqGain[2])));
    k.eqSettling = k.eqOn && ! targeted;

    k.trAttack = juce::jlimit (-1.0f, 1.0f, z.ownOr (OwnSetting::trAttack, 0.0f) + v.modAttack);
    k.trSustain = juce::jlimit (-1.0f, 1.0f, z.ownOr (OwnSetting::trSustain, 0.0f) + v.modSustain);
    k.trOn = k.trAttack != 0.0f || k.trSustain != 0.0f;
    // renderResampled chooses between shapeBlock and the full frame loop by this flag.
    k.extras = v.stages.touchLow || v.stages.touchBright || k.trOn || k.eqOn;
    if (k.trOn)
    {
        k.aFastRise = onePole (0.5, sampleRate);
        k.aFall = onePole (30.0, sampleRate);
        k.aSlowRise = onePole (25.0, sampleRate);
        k.aBodyFall = onePole (400.0, sampleRate);
        k.aGain = onePole (1.0, sampleRate);
    }

    k.subFrequency = 0.0;
    if (sub != nullptr)
    {
        const double m = semitoneOffset (params, v);
        const double D = v.mode == PlayMode::classic ? 12.0 * std::log2 (speedOf (params, v)) : 0.0;
        double f;
        if (v.mode == PlayMode::beats)
            f = juce::jlimit (20.0, 200.0, (double) params.subTune);
        else
        {
            const double note = 440.0 * std::exp2 ((m + v.pitch + D - 69.0) / 12.0);
            // Moves the note by whole octaves to between 32.7 and 65.4 Hz: 220 Hz becomes 55 Hz.
            // The octave comes from the key, not from the gliding pitch, so it does not flip
            // during a glide.
            if (params.subSolid)
                f = note * std::exp2 (std::ceil (std::log2 (32.699925340434 / (440.0 * std::exp2 ((v.note + m + D - 69.0) / 12.0)))));
            else
                f = note / (params.subOctave == 2 ? 4.0 : 2.0);
        }
        // Stored in cycles per sample, ready to be added to the phase, and kept below half the
        // sample rate.
        k.subFrequency = std::min (f, 0.45 * sampleRate) / sampleRate;
        k.subCoef = onePole (1.5, sampleRate);
        k.subB = (float) (1.0 - std::exp (-2.0 * pi * 150.0 / sampleRate));
        k.subRise = onePole (2.0, sampleRate);
        k.subFall = onePole (60.0, sampleRate);
    }
}
} // namespace qv::sampler
