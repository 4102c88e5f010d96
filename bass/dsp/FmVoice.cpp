/*
 * Renders a mono FM synthesizer with eight voices, each with two sine modulators and a separate
 * sub sine, one sample per render call. setParams turns the parameters into per-sample
 * coefficients, and noteOn copies envelope and level values into the voice, so changes to these
 * reach later notes only. render advances glide, scoop, modulators and envelopes, retuning moving
 * voices every eighth sample. In mono mode a list of held notes decides which pitch the sounding
 * voice returns to. prepare must come first, since the coefficients depend on the rate.
 */
#include "bass/dsp/FmVoice.h"

#include "bass/dsp/AnalogVoice.h"

#include <algorithm>
#include <cmath>

namespace qv::bass
{
namespace
{
// Level of about -70 dB below which a voice part counts as finished.
constexpr float silent = 0.0003f;
constexpr double twoPi = 6.283185307179586;

float stepSine (float& y1, float& y2, float twoCos) noexcept
{
    float b = y1;
    // Sine recurrence: the next value follows from the last two and twice the cosine of the step.
    // The amplitude is 1, so 1.5 means it has run away; both values then become 0 and the
    // oscillator stays silent until a note starts it again.
    float c = b * twoCos - y2;
    if (std::abs (c) >= 1.5f)
        c = b = 0.0f;
    y2 = b;
    y1 = c;
    return c;
}

void startSine (float& twoCos, float& y1, float& y2, float w) noexcept
{
    twoCos = 2.0f * std::cos (w);
    // The first step gives -sin(w), so the sine starts at zero and heads downward. A step of 0
    // leaves both values at zero and the oscillator silent.
    y1 = 0.0f;
    y2 = std::sin (w);
}
} // namespace

float fmFineRatio (float f) noexcept
{
    // The lower half moves smoothly from 0 to just under 0.05; from 0.5 on the value snaps to
    // simple fractions. For example, 0.7 gives floor(6.23) = 6 and so 0.5.
    if (f < 0.5f)
        return 0.2f * f * f;
    switch ((int) std::floor (8.9f * f))
    {
        case 4: return 0.25f;
        case 5: return 1.0f / 3.0f;
        case 6: return 0.5f;
        case 7: return 2.0f / 3.0f;
        default: return 0.75f;
    }
}

float fmRatio (float coarse, float fine) noexcept
{
    // A sum of 2 matches the carrier, whose phase spans 2 units per cycle: 2 times pi/2 is pi
    // radians per unit of increment. Coarse 0.25 with fine 0 gives floor(2.506) = 2, so exactly
    // that.
    return (std::floor (40.1f * coarse * coarse) + fmFineRatio (fine)) * 1.5707964f;
}

void retuneOscillator (float& y1, float& y2, float& twoCos, float w) noexcept
{
    // Recovers the phase from the two stored values and the old step, then writes the pair for the
    // new step, so pitch changes do not break the waveform. The lower limit on s avoids a division
    // by zero at step 0.
    const float c = twoCos * 0.5f;
    const float s = std::sqrt (std::max (1.0f - c * c, 1e-18f));
    const float phi = std::atan2 ((y2 - y1 * c) / s, y1);
    // Rebuilds the amplitude as 1, which also removes rounding drift, but keeps a silent
    // oscillator silent.
    const float A = (y1 != 0.0f || y2 != 0.0f) ? 1.0f : 0.0f;
    if (! std::isfinite (phi))
        y1 = y2 = 0.0f;
    else
    {
        y1 = A * std::cos (phi);
        y2 = A * std::cos (phi - w);
    }
    // Must come last, because the phase above is read with the old value.
    twoCos = 2.0f * std::cos (w);
}

void FmEngine::prepare (double sampleRate) noexcept
{
    rate = (float) sampleRate;
    declickDecay = std::exp (-1.0f / (0.003f * rate));
    hardReset();
    lfoSin = 0.0f;
    lfoCos = 1.0f;
    pitchMod = 0.0f;
    lfoCountdown = 0;
    // Applies the stored parameters again, because their coefficients were computed for the
    // previous rate.
    setParams (params);
}

void FmEngine::hardReset() noexcept
{
    // Cuts voices off without a release; the LFO phase and the last note for glides survive.
    for (auto& v : voices)
        v = FmVoice {};
    declickPending = false;
    declickOffset = previousOut = 0.0f;
    heldCount = 0;
}

void FmEngine::setParams (const FmParams& p) noexcept
{
    params = p;
    // Multiplying h by a speed per second gives the exponent for one sample. The attack speed runs
    // from exp(8), about 0.3 ms, at att 0 to exp(0), one second, at att 1.
    const float h = -1.0f / rate;
    tuneBase = 8.175798915644f * std::pow (2.0f, (float) (p.oct + 1)) / rate;
    ratio1 = fmRatio (p.coarse, p.fine);
    ratio2 = fmRatio (p.coarse2, p.fine2);
    m1Init = 0.0002f * p.minit * p.minit;
    m1Sus = 0.0002f * p.msus * p.msus;
    m2Init = 0.0002f * p.init2 * p.init2;
    m2Sus = 0.0002f * p.sus2 * p.sus2;
    vibDepth = 0.001f * p.vib * p.vib;
    attackCoeff = 1.0f - std::exp (h * std::exp (8.0f - 8.0f * p.att));
    // Above 0.98 the envelope does not decay and holds until the release.
    decayMul = p.dec > 0.98f ? 1.0f : std::exp (h * std::exp (5.0f - 8.0f * p.dec));
    releaseMul = std::exp (h * std::exp (5.0f - 5.0f * p.rel));
    m1Dec = 1.0f - std::exp (h * std::exp (6.0f - 7.0f * p.mdec));
    m1Rel = 1.0f - std::exp (h * std::exp (5.0f - 8.0f * p.mrel));
    m2Dec = 1.0f - std::exp (h * std::exp (6.0f - 7.0f * p.dec2));
    m2Rel = 1.0f - std::exp (h * std::exp (5.0f - 8.0f * p.rel2));
    // The sub falls to about a quarter, 12 dB, in subDecMs, since exp(-1.3816) is 0.251. From 4990
    // ms on it does not decay.
    subDecay = p.subDecMs >= 4990.0f ? 1.0f : std::exp (-1.3816f / (std::max (p.subDecMs, 5.0f) / 1000.0f * rate));
    subSmoothing = 1.0f - std::exp (-1.0f / (0.002f * rate));
    declickDecay = std::exp (-1.0f / (0.003f * rate));
    waveCoeff = 0.5f - 3.0f * p.wave * p.wave;
    thruCoeff = 0.25f * p.thru * p.thru;
    // 628.3 is 2 pi times the roughly 100 samples between LFO steps in render, so lfo at 1 runs at
    // about 25 Hz.
    lfoStep = 628.3f * 25.0f * p.lfo * p.lfo / rate;
}

void FmEngine::setMono (bool m) noexcept
{
    // The list is kept in mono mode only, so its entries would be stale after a change.
    if (m != mono)
        heldCount = 0;
    mono = m;
}

void FmEngine::setBend (float factor) noexcept
{
    // Sounding voices follow at the next eight-sample tick in render; an unchanged factor costs no
    // retuning.
    if (factor != bendFactor)
        recomputePitch = true;
    bendFactor = factor;
}

bool FmEngine::allSilent (float below) const noexcept
{
    for (auto& v : voices)
        if (v.env > below || v.subLevel > below)
            return false;
    return true;
}

void FmEngine::removeHeld (int note) noexcept
{
    // Closes the gap in place and keeps the order, with the newest note last.
    int w = 0;
    for (int r = 0; r < heldCount; ++r)
        if (held[r] != note)
            held[w++] = held[r];
    heldCount = w;
}

void FmEngine::noteOn (int note, int velocity, float scoop, float scoopLen) noexcept
{
    if (mono)
    {
        const int before = heldCount;
        // Removing first moves a repeated note to the top instead of listing it twice. When 16 are
        // held, a further note still sounds but is not remembered.
        removeHeld (note);
        if (heldCount < 16)
            held[heldCount++] = note;
        // Legato: while a note is held and glide is below 1, the sounding voice only gets a new
        // target. Its envelopes run on, and the new velocity has no effect.
        if (before > 0 && glide < 1.0f)
            for (auto& v : voices)
                if (! v.released && v.note >= 0 && v.env > silent)
                {
                    v.note = note;
                    v.targetPitch = (float) note;
                    lastNote = (float) note;
                    return;
                }
        const float g = std::exp (-1.0f / (0.005f * rate));
        for (auto& v : voices)
            if (v.env > silent || v.subLevel > silent)
            {
                v.attack = 1.0f;
                // Otherwise the sounding voices fade out with a 5 ms time constant, or faster if
                // they were already decaying faster.
                v.multiplier = std::min (g, v.multiplier);
                // With attack at 1 the amplitude follows the envelope directly, so the envelope
                // must first drop to the level reached, or the fade would begin with a jump
                // upward.
                v.env = std::min (v.env, v.amp);
                v.m1Target = v.m2Target = 0.0f;
                v.released = true;
                v.note = -1;
                v.subMul = std::min (g, v.subMul);
            }
    }

    int chosen = 0;
    // Takes the quietest voice by the louder of its two parts; voice 0 is used if none lies below
    // 1.
    float best = 1.0f;
    for (int i = 0; i < 8; ++i)
    {
        const float level = std::max (voices[i].env, voices[i].subLevel);
        if (level < best)
        {
            best = level;
            chosen = i;
        }
    }
    auto& v = voices[chosen];
    // Restarting a voice that still sounds would make a step; render bridges it with an offset.
    if (v.env > silent || v.subLevel > silent || v.amp > silent || v.subAmp > silent)
        declickPending = true;

    v.targetPitch = (float) note;
    // A glide starts from the last note, so this must be read before lastNote changes. A scoop
    // takes precedence over the glide.
    v.currentPitch = (glide < 1.0f && lastNote >= 0.0f && scoop <= 0.0f) ? lastNote : (float) note;
    v.scoopDepth = -scoop;
    // Length in samples; at least 1, because render divides by it.
    v.scoopLength = scoop > 0.0f ? std::max (scoopLen, 1.0f) : 0.0f;
    v.scoopCounter = v.scoopOffset = 0.0f;
    lastNote = (float) note;

    const float l = std::pow (2.0f, (v.currentPitch + 2.0f * params.tune - 1.0f) / 12.0f);
    const float a = l * bendFactor * tuneBase;
    // Modulation depth grows with pitch up to a factor of 50, reached near note 68 at centre
    // tuning.
    const float K = std::min (50.0f, l);
    v.note = note;
    v.released = false;
    v.phase = 0.0f;

    // Velocity 64 is the pivot: at velocity 100 and a sensitivity of 0.5 the factor is 82, and at
    // sensitivity 0 it stays 64.
    const float u = ((float) (velocity - 64) * params.vel + 64.0f) * K;
    const float w = ((float) (velocity - 64) * params.vel2 + 64.0f) * K;
    v.m1Level = u * m1Init;
    v.m1Target = u * m1Sus;
    v.m1Coeff = m1Dec;
    v.m2Level = w * m2Init;
    v.m2Target = w * m2Sus;
    v.m2Coeff = m2Dec;

    startSine (v.m1T, v.m1Y1, v.m1Y2, a * ratio1);
    startSine (v.m2T, v.m2Y1, v.m2Y2, a * ratio2);
    startSine (v.auxT, v.auxY1, v.auxY2, a);
    v.ratio1Zero = ratio1 <= 0.0f;
    v.inc = a;

    v.env = (1.5f - params.wave) * 0.0035f * (float) (velocity + 10);
    v.amp = 0.0f;
    v.attack = attackCoeff;
    v.multiplier = decayMul;

    // Half the increment is the frequency in cycles per sample, since the carrier phase spans 2.
    // The loop below then lifts it by up to three octaves to reach 27.5 Hz.
    double N = a * 0.5 / std::pow (2.0, std::clamp (params.subOctaves, 1, 2)) * std::pow (2.0, std::clamp (params.subOctaveFloor, 0, 3));
    for (int d = 0; N > 0.0 && N * rate < 27.5 && d < 3; ++d)
        N *= 2.0;
    if (params.subLock && N > 0.0)
        N *= std::pow (2.0, std::ceil (std::log2 (32.699925340434 / (rate * N))));
    // Keeps the sub at a fixed interval to the carrier, so a glide or bend cannot make it switch
    // octaves.
    v.subRatio = a > 0.0f ? N / a : 0.0;
    v.subInc = N;
    v.subPhase = 0.0;
    v.subLevel = params.sub > 0.0f ? 0.35f * params.sub * (float) (velocity + 10) / 110.0f : 0.0f;
    v.subAmp = 0.0f;
    v.subMul = subDecay;

    if (v.scoopLength > 0.0f)
    {
        v.scoopOffset = v.scoopDepth;
        // The oscillators were started at the unscooped pitch, so they must move to the scoop's
        // starting point before the first sample.
        retune (v, false);
    }
}

void FmEngine::releaseVoice (FmVoice& v) noexcept
{
    v.multiplier = releaseMul;
    // The release starts at the level actually reached, so a note let go during its attack does
    // not keep rising.
    v.env = v.amp;
    v.attack = 1.0f;
    v.m1Target = 0.0f;
    v.m1Coeff = m1Rel;
    v.m2Target = 0.0f;
    v.m2Coeff = m2Rel;
    v.subMul = std::min (v.subMul, releaseMul);
    v.released = true;
}

void FmEngine::noteOff (int note) noexcept
{
    if (mono)
    {
        // Read before removeHeld changes the list.
        const bool wasTop = heldCount > 0 && held[heldCount - 1] == note;
        removeHeld (note);
        // Letting go of the newest note returns the voice to the one held before it, by glide or,
        // with glide at 1, by a jump with immediate retuning.
        if (wasTop && heldCount > 0)
            for (auto& v : voices)
                if (! v.released && v.note == note)
                {
                    const int top = held[heldCount - 1];
                    v.note = top;
                    v.targetPitch = (float) top;
                    lastNote = (float) top;
                    if (glide >= 1.0f)
                    {
                        v.currentPitch = (float) top;
                        retune (v, false);
                    }
                    return;
                }
    }
    for (auto& v : voices)
        if (v.note == note && v.env > 0.0f && ! v.released)
            releaseVoice (v);
}

void FmEngine::releaseAll() noexcept
{
    heldCount = 0;
    for (auto& v : voices)
        if (v.env > 0.0f && ! v.released)
            releaseVoice (v);
}

void FmEngine::retune (FmVoice& v, bool force) noexcept
{
    const float pitch = v.currentPitch + v.scoopOffset + 2.0f * params.tune - 1.0f;
    const float a = std::pow (2.0f, pitch / 12.0f) * bendFactor * tuneBase;
    // Rebuilding the oscillators is costly, so it is skipped while the increment stays the same.
    if (a != v.inc || force)
    {
        retuneOscillator (v.m1Y1, v.m1Y2, v.m1T, a * ratio1);
        retuneOscillator (v.m2Y1, v.m2Y2, v.m2T, a * ratio2);
        retuneOscillator (v.auxY1, v.auxY2, v.auxT, a);
    }
    v.inc = a;
    v.subInc = a * v.subRatio;
}

float FmEngine::render() noexcept
{
    if (--lfoCountdown < 0)
    {
        lfoCountdown = 100;
        lfoSin += lfoStep * lfoCos;
        // Uses the sine just updated, which keeps the LFO's amplitude bounded over long runs.
        lfoCos -= lfoStep * lfoSin;
        pitchMod = lfoCos * (wheelDepth + vibDepth);
    }
    const bool tick = (++sampleCounter & 7) == 0;
    bool recompute = false;
    if (tick && recomputePitch)
    {
        recompute = true;
        recomputePitch = false;
    }

    float out = 0.0f;
    for (auto& v : voices)
    {
        bool scoopChanged = false;
        if (v.scoopLength > 0.0f)
        {
            v.scoopCounter += 1.0f;
            // Scoop steps fall on ticks, plus the last sample, so the offset ends at exactly 0.
            if (tick || v.scoopCounter >= v.scoopLength)
            {
                const float u = std::min (1.0f, v.scoopCounter / v.scoopLength);
                v.scoopOffset = (1.0f - scoopShape (params.scoopCurve, u)) * v.scoopDepth;
                if (u >= 1.0f)
                    v.scoopLength = v.scoopOffset = 0.0f;
                scoopChanged = true;
            }
        }
        bool landed = false, moving = false;
        if (v.currentPitch != v.targetPitch)
        {
            moving = true;
            v.currentPitch += (v.targetPitch - v.currentPitch) * glide;
            // The glide only approaches its target, so within 0.0005 semitones it is set equal and
            // retuned a last time.
            if (std::abs (v.targetPitch - v.currentPitch) < 0.0005f)
            {
                v.currentPitch = v.targetPitch;
                landed = true;
            }
        }
        if (moving ? (tick || landed || scoopChanged) : (recompute || scoopChanged))
            retune (v, false);

        // The sub has its own level and can sound on after the FM part has ended, so it comes
        // before the early exit below.
        if (v.subLevel > silent)
        {
            v.subAmp += (v.subLevel - v.subAmp) * subSmoothing;
            out += (float) std::sin (twoPi * v.subPhase) * v.subAmp;
            v.subPhase += v.subInc;
            if (v.subPhase >= 1.0)
                v.subPhase -= std::floor (v.subPhase);
            v.subLevel *= v.subMul;
            if (v.subLevel <= silent)
                v.subLevel = v.subAmp = 0.0f;
        }

        if (v.env <= silent)
        {
            v.env = v.amp = 0.0f;
            continue;
        }
        v.amp += (v.env - v.amp) * v.attack;
        v.env *= v.multiplier;

        const float b = v.m1Y1;
        const float c1 = stepSine (v.m1Y1, v.m1Y2, v.m1T);
        v.m1Level += (v.m1Target - v.m1Level) * v.m1Coeff;
        float F = v.m1Level * c1;
        // Modulator 1 is silent at ratio 0, so the auxiliary sine takes over, scaled by how far
        // the level lies above its sustain; it fades as the decay settles.
        if (v.ratio1Zero)
            F += std::max (0.0f, v.m1Level - v.m1Target) * stepSine (v.auxY1, v.auxY2, v.auxT);
        if (v.m2Level > 1e-9f || v.m2Target > 0.0f)
        {
            const float c2 = stepSine (v.m2Y1, v.m2Y2, v.m2T);
            v.m2Level += (v.m2Target - v.m2Level) * v.m2Coeff;
            F += v.m2Level * c2;
        }
        float x = v.inc + v.phase + F + pitchMod;
        if (! std::isfinite (x))
            x = 0.0f;
        // Wraps the phase into -1 to 1: 1.3 becomes -0.7.
        if (std::abs (x) > 1.0f)
            x = std::clamp (x - 2.0f * std::floor ((x + 1.0f) * 0.5f), -1.0f, 1.0f);
        // The modulation is stored with the phase and so accumulates, which shifts the frequency
        // and not only the momentary phase.
        v.phase = x;
        const float w = waveCoeff;
        // The polynomial is 0 at -1, 0 and 1 for any w, so the wrap leaves no step in the
        // waveform.
        out += (x + (w * x * x - 1.0f - w) * x * x * x + b * thruCoeff) * v.amp;
    }

    if (declickPending)
    {
        declickPending = false;
        // Makes the first sample after a voice restart equal the previous output; the difference
        // then dies away with a 3 ms time constant.
        declickOffset = previousOut - out;
    }
    const float result = out + declickOffset;
    declickOffset *= declickDecay;
    if (std::abs (declickOffset) < 1e-6f)
        declickOffset = 0.0f;
    previousOut = result;
    return result;
}
} // namespace qv::bass
