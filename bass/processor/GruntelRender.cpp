// The bass synthesizer's render on the audio thread: a control period's settings and what is
// worked out from them (the voices' parameters, the time effects' fades, the level lock's
// target), then each piece of a period through the voices, the effects chain and the output.

#include "bass/processor/GruntelProcessor.h"

#include "framework/shell/Maximum.h"

#include <algorithm>
#include <cmath>

namespace qv::bass
{
namespace
{
// Multiplier per sample that leaves exp(-1.466), about 23 %, of the distance after the given time.
// Times under 0.5 ms count as 0.5 ms, so a zero never divides by zero.
float attackCoeff (float ms, double sr) { return (float) std::exp (-1.466 / (std::max (ms / 1000.0, 0.0005) * sr)); }
// The same shape with a faster curve: exp(-4), about 2 %, is left after the given time. Releases
// use it as well.
float decayCoeff (float ms, double sr) { return (float) std::exp (-4.0 / (std::max (ms / 1000.0, 0.0005) * sr)); }
} // namespace

// Two forms are mixed here. A plain exp is the factor kept per sample, while 1 - exp is the share
// of the remaining distance covered per sample. Neither may stand in for the other.
// retriggerFadeStep is a linear step, 1/288 at 48 kHz, and hold is a count, 960 samples at 48 kHz.
void GruntelProcessor::RateConstants::prepare (double sr) noexcept
{
    lockSmoothing = (float) (1.0 - std::exp (-1.0 / (0.1 * sr)));
    voiceFade = (float) std::exp (-4.0 / (0.01 * sr));
    retriggerFadeStep = (float) (1.0 / (0.006 * sr));
    envSmoothing = (float) (1.0 - std::exp (-1.0 / (0.0015 * sr)));
    cleanCoeff = (float) (1.0 - std::exp (-1.0 / (0.01 * sr)));
    peakDecay = (float) std::exp (-1.0 / (0.3 * sr));
    hold = (int) std::floor (0.02 * sr);
    masterCoeff = (float) (1.0 - std::exp (-1.0 / (sr * 0.005)));
    lockCoeff = (float) (1.0 - std::exp (-1.0 / (sr * 0.01)));
}

void GruntelProcessor::startPeriod (int start) noexcept
{
    periodLength = modulationUnit.needsShortPeriods() ? 32 : periodSamples;
    periodLeft = periodLength;
    periodDone = 0;
    // modulationTick works from this offset, so it is set first.
    subBlockOffset = start;
    modulationTick (periodLength);
    renderLength = periodLength;
    // Read after the modulation's step, so the snapshot carries this period's offsets. Everything
    // below works from the snapshot.
    settingsReader.read (current, modulationUnit.offsets());
    readVoiceParams();
    effectsUnit.setSettings (current.effects);

    const auto& t = current.time;
    timeParams = t.fx;
    // Share of the way a fade moves per period, with a 20 ms time constant: 64 samples at 48 kHz
    // give 64 / 960, about 0.067. Short periods halve it, so the fade's speed stays about the
    // same. The cap at 1 prevents overshoot at very low rates.
    const float c = std::min (1.0f, (float) (periodLength / (rate * 0.02)));
    auto fade = [c] (float& f, bool on, float& mix)
    {
        f += ((on ? 1.0f : 0.0f) - f) * c;
        // The approach is exponential and would only creep towards its end, so it is snapped
        // there. An effect that is off then has a mix of exactly 0.
        if (! on && f < 0.002f)
            f = 0.0f;
        if (on && f > 0.998f)
            f = 1.0f;
        // The mix was copied afresh from the settings above, so the factor does not pile up from
        // period to period.
        mix *= f;
    };
    fade (chorusFade, t.chorusOn, timeParams.chorusMix);
    fade (echoFade, t.echoOn, timeParams.echoMix);
    fade (reverbFade, t.reverbOn, timeParams.reverbMix);
    // Once the master fade has run out, the mixes and the fade become exactly 0. render compares
    // masterFade with 0 to skip its fade loop.
    if (! current.effects.fxon && masterFade < 1e-4f)
    {
        timeParams.chorusMix = timeParams.echoMix = timeParams.reverbMix = 0.0f;
        masterFade = 0.0f;
    }
    static constexpr float echoBeats[] = { 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 4.0f };
    const int echoIndex = juce::jlimit (0, 6, t.echoDivision);
    // Beats to seconds: division 2 is 0.75 beats, which at 120 beats per minute gives 0.375 s.
    timeParams.echoTime = (float) (echoBeats[echoIndex] * 60.0 / hostTempo (120.0, 30.0, 300.0));

    // The level lock follows the time effects' energies as the last period left them.
    lockTarget = 1.0f;
    // Without a measurable dry energy the ratios below mean nothing and could divide by zero, so
    // the target stays 1.
    if (vp.lock && current.effects.fxon && timeFx.e0 >= 1e-9f)
    {
        const auto& tp = timeParams;
        // The cap keeps 1 - m * m at 0.19 or more for feedback from 0 up. That divisor sums the
        // energy of the echo's repeats, 1 + m² + m⁴ and so on.
        const float m = std::min (tp.echoFeedback, 0.9f);
        const float x = tp.echoMix * tp.echoMix * 0.85f / (1.0f - m * m) * (timeFx.eEcho / timeFx.e0)
                        + tp.chorusMix * tp.chorusMix * (timeFx.eChorus / timeFx.e0)
                        + tp.reverbMix * tp.reverbMix * 0.36f * (timeFx.eReverb / timeFx.e0);
        // Never above 1, so this lock only turns down. With echo mix 0.5, feedback 0.5, equal echo
        // and dry energies and the other mixes at 0, x is about 0.283 and the target about 0.88.
        lockTarget = 1.0f / std::sqrt (1.0f + std::max (0.0f, x));
    }
}

void GruntelProcessor::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int start, int n)
{
    const int outChannels = std::min (buffer.getNumChannels(), std::max (1, getTotalNumOutputChannels()));
    effectsUnit.takeSideChain (buffer, start, n);

    // Voices, split at the events of this piece; events past the block's end play at its end.
    const bool lastPiece = start + n >= buffer.getNumSamples();
    int p = 0;
    for (const auto meta : midi)
    {
        const int t = meta.samplePosition - start;
        // Each piece walks the whole MIDI buffer and takes only its own events. With pieces
        // starting at 0 and 64, an event at sample 100 is skipped by the first and falls at 36 in
        // the second.
        if (t < 0 || (t >= n && ! lastPiece))
            continue;
        const int at = juce::jlimit (0, n, t);
        if (at > p)
        {
            renderVoices (p, at - p);
            p = at;
        }
        // Handled after the samples before it are rendered, so the event takes effect at its own
        // sample.
        handleMidiEvent (meta.getMessage());
    }
    if (p < n)
        renderVoices (p, n - p);

    const bool fxon = current.effects.fxon;
    const bool cutOn = current.time.cutOn;

    // Shaped before the time effects, which therefore hear the shaped signal.
    effectsUnit.shapeDry (dryBuffer.data(), n);

    float* left = buffer.getWritePointer (0, start);
    // From here until the dry signal is added, left and right hold only the wet signal. A mono
    // output keeps its right half in a scratch buffer.
    float* right = outChannels >= 2 ? buffer.getWritePointer (1, start) : scratchRight.data();
    std::fill (left, left + n, 0.0f);
    std::fill (right, right + n, 0.0f);
    timeFx.process (timeParams, dryBuffer.data(), left, right, n);

    // Off and faded out, the wet pair is silence already (every mix is 0).
    const bool periodEnds = periodLeft == n;
    if (! (fxon && masterFade >= 1.0f) && ! (! fxon && masterFade == 0.0f))
    {
        const float coeff = constants.masterCoeff;
        const float target = fxon ? 1.0f : 0.0f;
        for (int i = 0; i < n; ++i)
        {
            masterFade += (target - masterFade) * coeff;
            left[i] *= masterFade;
            right[i] *= masterFade;
        }
        if (fxon && masterFade > 0.9999f && periodEnds)
            masterFade = 1.0f;
    }

    // The master fade touched the wet signal alone; the dry joins at full level. In mono the wet
    // pair is averaged first.
    if (outChannels >= 2)
        for (int i = 0; i < n; ++i)
        {
            left[i] += dryBuffer[(size_t) i];
            right[i] += dryBuffer[(size_t) i];
        }
    else
        for (int i = 0; i < n; ++i)
            left[i] = (left[i] + right[i]) * 0.5f + dryBuffer[(size_t) i];

    cuts.process (left, outChannels >= 2 ? right : nullptr, n, cutOn ? current.time.lowCutHz : 20.0f,
                  cutOn ? current.time.highCutHz : 20000.0f);

    effectsUnit.fit (left, outChannels >= 2 ? right : nullptr, n);

    // The stages below take a pair. In mono the second channel is a copy of the first, and its
    // result is not sent out.
    float* second = right;
    if (outChannels < 2)
    {
        std::copy (left, left + n, scratchCopy.data());
        second = scratchCopy.data();
    }
    float* pair[2] = { left, second };
    if (renderJoin.takeChanged() && n > 0)
        renderDeclick.arm (n);
    renderDeclick.process (pair, 2, n);

    effectsUnit.tone (left, second, n);

    const float lockCoeff = constants.lockCoeff;
    float pl = 0.0f, pr = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        lockGain += (lockTarget - lockGain) * lockCoeff;
        // The clip comes after the lock's gain, so it bounds what actually leaves, and the peaks
        // are measured behind it.
        left[i] = safetyClip (left[i] * lockGain);
        pl = std::max (pl, std::abs (left[i]));
        if (outChannels >= 2)
        {
            right[i] = safetyClip (right[i] * lockGain);
            pr = std::max (pr, std::abs (right[i]));
        }
    }
    if (outChannels < 2)
        pr = pl;
    shell::raiseMax (share.peakLeft, pl);
    shell::raiseMax (share.peakRight, pr);
    shell::raiseMax (share.clipAmount, outputStage.takeClipRatio());
    for (int ch = 2; ch < outChannels; ++ch)
        buffer.copyFrom (ch, start, left, n);
}

//==============================================================================
void GruntelProcessor::readVoiceParams() noexcept
{
    const double sr = rate;
    const auto& in = current.voice;
    static constexpr int footage[] = { -24, -12, 0, 12, 24 };
    // The third oscillator has one extra, lowest position, so its indices sit one above the
    // others': 0 semitones is index 3 here and 2 above.
    static constexpr int footageLo[] = { -84, -24, -12, 0, 12, 24 };
    vp.sampleRate = sr;
    vp.range[0] = footage[juce::jlimit (0, 4, in.range[0])];
    vp.range[1] = footage[juce::jlimit (0, 4, in.range[1])];
    vp.range[2] = footageLo[juce::jlimit (0, 5, in.range[2])];
    vp.osc3Lo = in.range[2] == 0;
    for (int o = 0; o < 3; ++o)
        vp.wave[o] = in.wave[o];
    vp.tight = in.tight;
    vp.osc3Kbd = in.osc3Kbd;
    vp.osc3Clean = in.osc3Clean;
    vp.osc3Invert = in.osc3Invert;
    vp.detune[0] = vp.tight ? 0.0f : in.detune[0];
    vp.detune[1] = vp.tight ? 0.0f : in.detune[1];
    // Tight removes the third oscillator's detune only while it follows the keyboard; free of it,
    // the detune still sets its pitch.
    vp.detune[2] = (vp.tight && vp.osc3Kbd) ? 0.0f : in.detune[2];
    for (int o = 0; o < 3; ++o)
    {
        vp.on[o] = in.on[o];
        // An oscillator that is off counts as level 0, which envInUse and the loudness sum below
        // rely on.
        vp.level[o] = vp.on[o] ? in.level[o] : 0.0f;
    }
    vp.retrigger = vp.tight || in.retrigger;
    vp.lock = in.lock;
    vp.lockSmoothing = constants.lockSmoothing;
    vp.noise = in.noise;
    vp.sub = in.sub;
    if (in.drive != vp.drive)
        vp.setDrive (in.drive);
    vp.log2Cutoff = coefficients.log2Cutoff (in.cutoff, [] (float hz) { return std::log2 (hz); });
    vp.emphasis = in.emphasis;
    vp.contour = in.contour;
    static constexpr float tracking[] = { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f };
    vp.keyTracking = tracking[juce::jlimit (0, 3, in.keyTracking)];
    // Each coefficient costs an exp: worked out again only when its time moved.
    const auto attack = [sr] (float ms) { return attackCoeff (ms, sr); };
    const auto decay = [sr] (float ms) { return decayCoeff (ms, sr); };
    // The remembered coefficients are given the time but not the rate, which sits inside the
    // lambda. After a rate change they must be forgotten, or the old rate's values stay.
    vp.fAtk = coefficients.filterAttack (in.filterAttackMs, attack);
    vp.fDec = coefficients.filterDecay (in.filterDecayMs, decay);
    vp.fSus = in.filterSustain;
    const float release = coefficients.release (in.releaseMs, decay);
    vp.fRel = in.releaseIsDecay ? vp.fDec : release;
    for (int i = 0; i < 3; ++i)
    {
        vp.lAtk[i] = coefficients.attack[i] (in.attackMs[i], attack);
        vp.lDec[i] = coefficients.decay[i] (in.decayMs[i], decay);
        vp.lSus[i] = in.sustain[i];
        vp.lRel[i] = in.releaseIsDecay ? vp.lDec[i] : release;
    }
    // The first envelope also serves the sub and the noise, so it stays in use when only they
    // sound. With every source at 0 it is kept as well, so one is always in use.
    vp.envInUse[0] = vp.level[0] > 0.0f || vp.sub > 0.0f || vp.noise > 0.0f;
    vp.envInUse[1] = vp.level[1] > 0.0f;
    vp.envInUse[2] = vp.level[2] > 0.0f;
    if (! (vp.envInUse[0] || vp.envInUse[1] || vp.envInUse[2]))
        vp.envInUse[0] = true;
    vp.voiceFade = constants.voiceFade;
    vp.retriggerFadeStep = constants.retriggerFadeStep;
    const float glideMs = in.glideMs;
    // Under 0.5 ms the pitch jumps at once. Otherwise about 95 % of the glide is covered in the
    // set time.
    vp.glideCoeff = glideMs < 0.5f ? 1.0f : coefficients.glide (glideMs, [sr] (float ms) {
        return (float) (1.0 - std::exp (-3.0 / (std::max (ms / 1000.0, 0.0005) * sr)));
    });
    vp.modMix = in.modMix;
    vp.modAmount = std::min (1.0f, in.modAmount + modWheel);
    vp.modPitch = in.modPitch;
    vp.modFilter = in.modFilter;
    vp.drift = vp.tight ? 0.0f : in.drift;
    vp.tune = in.tuneCents * 0.01f;
    vp.bend = bend * 2.0f;
    vp.fmAmount = in.fmOn ? in.fm : 0.0f;
    vp.subLock = in.subLock;
    // Only downward octaves count: -2 gives 2, while +1 gives 0.
    vp.subOctaveFloor = std::max (0, -(int) std::lround (in.octave));
    vp.dropDepth = in.dropDepth;
    vp.dropMultiplier = coefficients.drop (in.dropMs, [sr] (float ms) { return (float) std::exp (-24.0 / (ms / 1000.0 * sr)); });
    vp.scoopCurve = juce::jlimit (0, 3, in.scoopShape);
    vp.envSmoothing = constants.envSmoothing;
    vp.cleanCoeff = constants.cleanCoeff;

    vp.lockTarget = 1.0f;
    if (vp.lock)
    {
        float E = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            const float a = waveLoudness (vp.wave[i]) * vp.level[i];
            E += a * a;
        }
        E += (0.577f * vp.noise) * (0.577f * vp.noise);
        // Levels add as energies, so a louder mix gets a lower target: noise alone at level 1
        // gives about 1.13. A nearly silent mix keeps 1 rather than dividing by almost nothing.
        if (E > 1e-8f)
            vp.lockTarget = juce::jlimit (0.25f, 4.0f, 0.653f / std::sqrt (E));
    }

    const float scoop = in.scoop;
    scoopDepthSt = scoop;
    // The longer of the scoop's own time and the glide: scoop 1 gives 85 ms, but a 100 ms glide
    // stretches it to 4800 samples at 48 kHz.
    scoopLengthSamples = (float) (std::max (40.0f + 45.0f * scoop, glideMs >= 0.5f ? glideMs : 0.0f) / 1000.0 * sr);

    const bool mono = in.mono;
    if (mono != lastMono)
    {
        allNotesOff (true);
        lastMono = mono;
    }
    const bool fmMode = in.fmMode;
    if (fmMode != lastFmMode)
    {
        // Notes are ended before lastFmMode changes, because renderVoices picks the engine by that
        // flag and would leave the other engine's notes hanging.
        allNotesOff (true);
        lastFmMode = fmMode;
    }

    if (fmMode)
    {
        auto& f = fmParams;
        // This overwrites the whole struct, so the fields shared with the analogue voices must be
        // set after it.
        f = current.fm;
        f.subOctaveFloor = vp.subOctaveFloor;
        f.subLock = vp.subLock;
        f.scoopCurve = vp.scoopCurve;
        fm.setParams (f);
        fm.setMono (mono);
        fm.setGlide (vp.glideCoeff);
        updateBend();
    }

    const auto& o = current.output;
    const float volumeGain
        = coefficients.volume (o.volumeDb, [] (float db) { return db <= -59.9f ? 0.0f : std::pow (10.0f, db / 20.0f); });
    const float modeScale = fmMode ? 2.0f : (mono ? 1.0f : 0.5f);
    auto& s = stageSettings;
    s.gain = volumeGain * modeScale;
    if (modulationUnit.movesVolume())
    {
        // Each ramp starts where the last one ended, so the gain has no step between periods. The
        // first period of a moving volume starts at its own gain, and -1 switches the ramp off.
        rampStartGain = rampEndGain >= 0.0f ? rampEndGain : s.gain;
        rampEndGain = s.gain;
    }
    else
        rampStartGain = rampEndGain = -1.0f;
    s.saturate = o.saturate;
    s.clipGain = coefficients.clipGain (o.saturate, [] (float amount) {
        return 18.0f * amount <= -100.0f ? 0.0f : std::pow (10.0f, 18.0f * amount / 20.0f);
    });
    s.mode = juce::jlimit (0, 2, o.clipMode);
    s.release = coefficients.clipRelease (o.clipReleaseMs, [sr] (float ms) { return (float) std::exp (-1.0 / (ms / 1000.0 * sr)); });
    s.peakDecay = constants.peakDecay;
    s.hold = constants.hold;
    s.lock = vp.lock;
    s.lockSmoothing = vp.lockSmoothing;
}

// Applies the wheels from the current snapshot without waiting for a new period. The formulas must
// match those in readVoiceParams. A tune of 50 cents with bend 0.5 is 1.5 semitones, a frequency
// ratio of about 1.09.
void GruntelProcessor::updateBend() noexcept
{
    vp.modAmount = std::min (1.0f, current.voice.modAmount + modWheel);
    vp.bend = 2.0f * bend;
    fm.setBend (std::pow (2.0f, (current.voice.tuneCents * 0.01f + 2.0f * bend) / 12.0f));
}

void GruntelProcessor::renderVoices (int start, int count) noexcept
{
    effectsUnit.markNotes (start, count);
    const bool fmMode = lastFmMode, routesVoices = modulationUnit.routesVoices();
    for (int i = start; i < start + count; ++i)
    {
        vp.lockGain += (vp.lockTarget - vp.lockGain) * 0.002f;
        float x = 0.0f;
        if (fmMode)
            x = fm.render();
        else
        {
            // Control updates come every eighth sample. The counter runs on across pieces and
            // periods, so splits at events do not shift them.
            const bool control = (sampleCounter & 7) == 0;
            for (size_t k = 0; k < voices.size(); ++k)
            {
                auto& v = voices[k];
                if (! v.active)
                    continue;
                if (! routesVoices)
                {
                    if (control)
                        v.controlUpdate (vp);
                    x += v.render (vp);
                    continue;
                }
                // With routes to the voices, each voice renders from its own parameters, refreshed
                // at control steps. The lock gain moves every sample, so it is copied in
                // separately.
                if (control)
                    v.controlUpdate (modulationUnit.voiceControl ((int) k, periodDone + i, vp));
                auto& own = modulationUnit.voiceParams ((int) k);
                own.lockGain = vp.lockGain;
                x += v.render (own);
            }
        }
        ++sampleCounter;
        // i counts from the piece's start and periodDone adds the samples before it, so the ramp
        // runs on across pieces. The + 1 makes the period's last sample land exactly on
        // rampEndGain.
        if (rampEndGain >= 0.0f)
            stageSettings.gain
                = rampStartGain + (rampEndGain - rampStartGain) * (float) (periodDone + i + 1) / (float) renderLength;
        dryBuffer[(size_t) i] = outputStage.process (x, stageSettings);
    }
    samplesSinceNoteOn += count;
}
} // namespace qv::bass
