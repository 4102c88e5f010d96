/*
 * Processes the summed voices in separate stages, each holding its own state between calls.
 * OutputStage turns one sample at a time into a DC-free, scaled and optionally clipped value,
 * while CutFilters reworks a stereo block in place. TimeFx reads one dry mono signal and adds
 * chorus, echo and reverb to left and right in parallel, so no effect feeds another. Its process
 * first updates the energy meters, then the duck curve that echo and reverb read, then runs the
 * effects whose mix is above 0. Each class needs its prepare first, since coefficients and line
 * lengths follow from the sample rate.
 */
#include "bass/dsp/Chain.h"

#include <algorithm>
#include <cmath>

namespace qv::bass
{
namespace
{
constexpr double pi = 3.141592653589793;

// Reads the ring d samples behind write, interpolating linearly between neighbours. d must lie
// between 0 and the line's length, because the position is wrapped only once. With 8 samples,
// write 2 and d 3.5, the position is -1.5, wrapped to 6.5, and the result is the mean of entries 6
// and 7.
float readLine (const std::vector<float>& line, int write, float d) noexcept
{
    const int size = (int) line.size();
    float pos = (float) write - d;
    if (pos < 0.0f)
        pos += (float) size;
    // Adding the size to a tiny negative position can round up to the size itself, so the index is
    // held to the last entry; the fraction is then 1 and the result is entry 0.
    const int i = std::min ((int) pos, size - 1);
    const float f = pos - (float) i;
    const int next = i + 1 >= size ? 0 : i + 1;
    return line[(size_t) i] + (line[(size_t) next] - line[(size_t) i]) * f;
}
} // namespace

//==============================================================================
void OutputStage::prepare (double sampleRate) noexcept
{
    // Pole of the DC blocker, with its corner near 5 Hz: at 48000 Hz the coefficient is about
    // 0.99935.
    dcCoeff = (float) (1.0 - 31.415928 / sampleRate);
    reset();
}

// Runs DC blocker, gain, peak follower, clipper and level lock in that order. The clipper works on
// the signal divided by its own recent peak, so clipGain rather than loudness decides how deep it
// clips; saturate acts only as a switch here.
float OutputStage::process (float x, const Settings& s) noexcept
{
    const float y = x - prevX + dcCoeff * prevY;
    prevX = x;
    prevY = y;
    const float h = s.gain * y;
    // The peak rises at once and falls by peakDecay per sample, so |h| never exceeds it and h /
    // peak stays within -1..1.
    peak = std::max (peak * s.peakDecay, std::abs (h));

    float o = h;
    if (s.saturate > 0.0f)
    {
        // The floor keeps the division defined in silence.
        const float q = std::max (1e-5f, peak);
        const float z0 = h / q * s.clipGain;
        float z = z0;
        if (s.mode == 0)
        {
            const float a = std::abs (z);
            // Soft knee: straight up to 0.5, then a parabola that meets 1 with zero slope at 1.5,
            // so neither join has a corner. An input of 1 gives 1 - 0.125 = 0.875.
            if (a > 0.5f)
                z = std::copysign (a >= 1.5f ? 1.0f : a - (a - 0.5f) * (a - 0.5f) * 0.5f, z);
        }
        else if (s.mode == 1)
            z = std::clamp (z, -1.0f, 1.0f);
        else
        {
            // The gain that would bring this sample exactly to 1: a z of 2 asks for 0.5.
            const float m = std::abs (z) > 1.0f ? 1.0f / std::abs (z) : 1.0f;
            // A lower gain is taken at once and restarts the hold. When the hold has run out the
            // gain creeps back towards 1, more slowly the closer release is to 1, and the min with
            // m keeps the recovering gain from letting this sample past 1.
            if (m < limiter)
            {
                limiter = m;
                holdLeft = s.hold;
            }
            else if (holdLeft <= 0)
                limiter = std::min (limiter + (1.0f - limiter) * (1.0f - s.release), m);
            else
                --holdLeft;
            z *= limiter;
        }
        o = q * z;
        // Near-silent samples are left out, as their ratio says nothing about clipping. A z0 of 2
        // cut to 1 records 2, and the largest value stays until takeClipRatio collects it.
        if (std::abs (z0) > 0.001f)
            clipRatio = std::max (clipRatio, std::abs (z0) / std::max (1e-6f, std::abs (z)));
    }

    if (s.lock && s.saturate > 0.0f)
    {
        // Mean squares before and after the clipper; the root of their ratio is the gain that
        // restores the level. With pre 0.04 and post 0.16 it is 0.5. While post is practically
        // silent the last compensation is held, which avoids a division by zero.
        pre += (h * h - pre) * s.lockSmoothing;
        post += (o * o - post) * s.lockSmoothing;
        if (post > 1e-10f)
            compensation = std::clamp (std::sqrt (pre / post), 0.25f, 1.4f);
    }
    else
        compensation += (1.0f - compensation) * 0.01f;
    return compensation * o;
}

//==============================================================================
void CutFilters::Stage::run (float v, float g, float k, float& low, float& high) noexcept
{
    // One step of a trapezoidal state-variable filter: g is the prewarped corner, k the damping (1
    // / Q). Both outputs must be computed from the old ic1 and ic2 before these are advanced.
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float band = a1 * ic1 + a1 * g * (v - ic2);
    low = ic2 + g * band;
    high = v - k * band - low;
    ic1 = 2.0f * band - ic1;
    ic2 = 2.0f * low - ic2;
}

void CutFilters::prepare (double sampleRate) noexcept
{
    rate = sampleRate;
    for (auto& channel : st)
        for (auto& s : channel)
            s = {};
    lowLog2 = std::log2 (20.0f);
    highLog2 = std::log2 (20000.0f);
    // A counter at 0 makes the first processed sample compute gLow and gHigh, so they need no
    // values here.
    counter = 0;
    rests = false;
}

// Turns the gliding log2 corners into filter coefficients. The tangent grows without bound at half
// the sample rate, hence the cap at 0.45 of the rate: at 44100 Hz a 20000 Hz corner is held to
// 19845 Hz.
void CutFilters::design() noexcept
{
    gLow = (float) std::tan (std::min ((double) std::exp2 (lowLog2), 0.45 * rate) * pi / rate);
    gHigh = (float) std::tan (std::min ((double) std::exp2 (highLog2), 0.45 * rate) * pi / rate);
}

void CutFilters::wake (const float* left, const float* right) noexcept
{
    // While resting the output was the input. The low cut starts from rest, where its high-pass
    // output is the input; the high cut starts settled on the first sample, where its low-pass
    // output is the input; both then follow the signal as if they had run all along.
    const float* channels[2] = { left, right };
    for (int ch = 0; ch < 2; ++ch)
    {
        // Reads the first sample, so the block must hold at least one; process returns on an empty
        // block before it gets here.
        const float x = channels[ch] != nullptr ? channels[ch][0] : 0.0f;
        st[ch][0] = st[ch][1] = {};
        // With ic1 at 0 and ic2 at x, run finds no band signal for an input of x and returns low =
        // x, the settled state.
        st[ch][2] = st[ch][3] = { 0.0f, x };
    }
    // The corners may have jumped during the rest and the next regular update can be up to 7
    // samples away, so the coefficients are renewed now.
    design();
    rests = false;
}

void CutFilters::process (float* left, float* right, int n, float L, float H) noexcept
{
    // A cut counts as on while its target is off the end stop or its corner is still gliding back.
    // A low cut returned from 100 to 20 Hz therefore keeps filtering until the corner is below
    // 20.6 Hz, instead of dropping out at once.
    const bool lowOn = L > 20.5f || lowLog2 > std::log2 (20.6f);
    const bool highOn = H < 19500.0f || highLog2 < std::log2 (19400.0f);
    const float lowTarget = std::log2 (std::max (L, 20.0f)), highTarget = std::log2 (std::min (H, 20000.0f));
    if (n <= 0)
        return;
    if (! lowOn && ! highOn)
    {
        // Neither cut is applied: the output is the input, and the corners are where they would
        // have glided to.
        lowLog2 = lowTarget;
        highLog2 = highTarget;
        rests = true;
        return;
    }
    if (rests)
        wake (left, right);

    // Glide per update, with one update every 8 samples and a time constant of 20 ms: about 0.0083
    // at 48000 Hz. Gliding in log2 makes the corner move evenly in octaves.
    const float c = (float) (1.0 - std::exp (-8.0 / (rate * 0.02)));
    float* channels[2] = { left, right };
    for (int i = 0; i < n; ++i)
    {
        // The counter runs on across blocks, so the update spacing doesn't depend on the block
        // size.
        if ((counter++ & 7) == 0)
        {
            lowLog2 += (lowTarget - lowLog2) * c;
            highLog2 += (highTarget - highLog2) * c;
            design();
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            if (channels[ch] == nullptr)
                continue;
            float x = channels[ch][i], lo, hi;
            // The two dampings are those of a fourth-order Butterworth filter, 24 dB per octave.
            // run takes its input by value, so hi can be both input and output of the second
            // stage.
            st[ch][0].run (x, gLow, 1.847759f, lo, hi);
            st[ch][1].run (hi, gLow, 0.765367f, lo, hi);
            // The stages run even when their cut is off and only the choice of output changes, so
            // their states already follow the signal when one cut joins the other.
            if (lowOn)
                x = hi;
            st[ch][2].run (x, gHigh, 1.847759f, lo, hi);
            st[ch][3].run (lo, gHigh, 0.765367f, lo, hi);
            channels[ch][i] = highOn ? lo : x;
        }
    }
}

//==============================================================================
void SendFilter::prepare (double sampleRate) noexcept
{
    rate = sampleRate;
    // No real corner lies within 0.01 of -1, so the next set computes both sides afresh.
    lastLow = lastHigh = -1.0f;
    clearStates();
}

void SendFilter::clearStates() noexcept
{
    for (auto* b : { &hp1, &hp2, &lp })
        b->clear();
}

// Meant to be called every block: filters are redesigned only when a corner has moved more than
// 0.01 Hz from the last one used. Corners at the ends of the range (up to 20.5 Hz, from 19500 Hz)
// switch that side off, and filter then passes the signal by it.
void SendFilter::set (float low, float high) noexcept
{
    if (std::abs (low - lastLow) > 0.01f)
    {
        lastLow = low;
        highPassOn = low > 20.5f;
        if (highPassOn)
        {
            fx::butterworth (hp1, rate, low, true);
            fx::butterworth (hp2, rate, low, true);
        }
    }
    if (std::abs (high - lastHigh) > 0.01f)
    {
        lastHigh = high;
        lowPassOn = high < 19500.0f;
        if (lowPassOn)
            fx::butterworth (lp, rate, high, false);
    }
}

float SendFilter::filter (float x) noexcept
{
    if (highPassOn)
        x = hp2.process (hp1.process (x));
    if (lowPassOn)
        x = lp.process (x);
    return x;
}

//==============================================================================
void TimeFx::prepare (double sampleRate, int maxBlock)
{
    rate = sampleRate;
    for (auto* f : { &chorusSend, &echoSend, &reverbSend, &chorusMeter, &echoMeter, &reverbMeter })
        f->prepare (sampleRate);
    e0 = eChorus = eEcho = eReverb = 0.0f;
    // 40 ms holds the longest chorus delay of 20 ms at full depth, and 4.1 s below holds the
    // longest echo of 4 s. The minimum of 4 samples keeps the delay clamps, 1 to size - 2, in
    // order.
    chorusLine.assign ((size_t) std::max (4, (int) (sampleRate * 0.04)), 0.0f);
    const size_t lineLength = (size_t) std::max (4, (int) (sampleRate * 4.1));
    lineA.assign (lineLength, 0.0f);
    lineB.assign (lineLength, 0.0f);
    // At least 16, because the reverb advances by this length and a length of 0 would never get
    // through a block.
    const size_t scratch = (size_t) std::max (16, maxBlock);
    duck.assign (scratch, 0.0f);
    scratchL.assign (scratch, 0.0f);
    scratchR.assign (scratch, 0.0f);
    room.setSampleRate (sampleRate);
    room.reset();
    chorusWrite = writeA = writeB = 0;
    chorusPhase = 0.0f;
    envelope = peak = 0.0f;
    // A negative delay means none is set yet: the echo then starts at its target time instead of
    // gliding there.
    delay = -1.0f;
    chorusWasActive = echoWasActive = reverbWasActive = false;
    lpA = lpB = 0.0f;
}

// Silences the lines, the room and the send filters without allocating. Write positions, chorus
// phase, meters and energies carry on.
void TimeFx::reset() noexcept
{
    std::fill (chorusLine.begin(), chorusLine.end(), 0.0f);
    std::fill (lineA.begin(), lineA.end(), 0.0f);
    std::fill (lineB.begin(), lineB.end(), 0.0f);
    room.reset();
    chorusSend.clearStates();
    echoSend.clearStates();
    reverbSend.clearStates();
    lpA = lpB = envelope = peak = 0.0f;
}

void TimeFx::measure (const TimeFxParams& p, const float* dry, int n) noexcept
{
    // The energies are only read against the effects' mixes: with every mix at 0 the meters rest,
    // and start again from silence, where a wet energy and the dry one rise together.
    if (p.chorusMix <= 0.0f && p.echoMix <= 0.0f && p.reverbMix <= 0.0f)
    {
        if (! metersRest)
        {
            for (auto* meter : { &chorusMeter, &echoMeter, &reverbMeter })
                meter->clearStates();
            e0 = eChorus = eEcho = eReverb = 0.0f;
            metersRest = true;
        }
        return;
    }
    metersRest = false;
    // The meters use the same corners as the sends but their own filters, so measuring doesn't
    // disturb the states of the audible path.
    chorusMeter.set (p.chorusLow, p.chorusHigh);
    echoMeter.set (p.echoLow, p.echoHigh);
    reverbMeter.set (p.reverbLow, p.reverbHigh);
    // Mean squares over about half a second.
    const float h = (float) (1.0 - std::exp (-1.0 / (rate * 0.5)));
    for (int i = 0; i < n; ++i)
    {
        const float x = dry[i];
        const float c = chorusMeter.filter (x), e = echoMeter.filter (x), r = reverbMeter.filter (x);
        e0 += (x * x - e0) * h;
        eChorus += (c * c - eChorus) * h;
        eEcho += (e * e - eEcho) * h;
        eReverb += (r * r - eReverb) * h;
    }
}

// dry must not share memory with left or right: each effect reads it after earlier ones have added
// their output, and a shared buffer would chain them.
void TimeFx::process (const TimeFxParams& p, const float* dry, float* left, float* right, int n) noexcept
{
    measure (p, dry, n);

    // A block longer than prepared is ducked in the part the buffer holds; the rest uses no duck.
    const int duckable = std::min (n, (int) duck.size());
    if (p.echoDuck > 0.0f || p.reverbDuck > 0.0f)
    {
        // The envelope rises in 3 ms and falls in 250 ms, while the peak takes 3 s to fall. Their
        // ratio is the duck: near 1 during a held note at any loudness, 0.25 when the envelope is
        // down to 0.1 after a peak of 0.4.
        const float a = (float) (1.0 - std::exp (-1.0 / (rate * 0.003)));
        const float b = (float) (1.0 - std::exp (-1.0 / (rate * 0.25)));
        const float c = (float) std::exp (-1.0 / (rate * 3.0));
        for (int i = 0; i < duckable; ++i)
        {
            const float x = std::abs (dry[i]);
            envelope += (x - envelope) * (x > envelope ? a : b);
            peak = std::max (peak * c, envelope);
            duck[(size_t) i] = peak > 1e-5f ? std::min (envelope / peak, 1.0f) : 0.0f;
        }
    }
    else
    {
        envelope = peak = 0.0f;
        std::fill (duck.begin(), duck.end(), 0.0f);
    }

    if (p.chorusMix > 0.0f)
        chorus (p, dry, left, right, n);
    if (p.echoMix > 0.0f)
        echo (p, dry, left, right, n);
    else
        delay = -1.0f;
    if (p.reverbMix > 0.0f)
        reverb (p, dry, left, right, n);
    // Set after the effects have run, so that each sees whether it was active in the previous
    // block and clears its old sound when it comes back.
    chorusWasActive = p.chorusMix > 0.0f;
    echoWasActive = p.echoMix > 0.0f;
    reverbWasActive = p.reverbMix > 0.0f;
}

void TimeFx::chorus (const TimeFxParams& p, const float* dry, float* left, float* right, int n) noexcept
{
    if (! chorusWasActive)
    {
        std::fill (chorusLine.begin(), chorusLine.end(), 0.0f);
        chorusSend.clearStates();
    }
    chorusSend.set (p.chorusLow, p.chorusHigh);
    const int size = (int) chorusLine.size();
    const float base = (float) (rate * 0.008);
    // The sine plus 1 spans 0 to 2, hence the half. At 48000 Hz and depth 1 the delay sweeps from
    // 384 to 960 samples, 8 to 20 ms.
    const float swing = (float) (rate * 0.012) * p.chorusDepth * 0.5f;
    const float step = (float) (2.0 * pi * p.chorusRate / rate);
    const float longest = (float) size - 2.0f;
    for (int i = 0; i < n; ++i)
    {
        chorusLine[(size_t) chorusWrite] = chorusSend.filter (dry[i]);
        if (++chorusWrite >= size)
            chorusWrite = 0;
        // The write position has already moved on, so a delay of 1 is the sample just stored;
        // anything shorter would blend in the oldest one. Sine and cosine hold the two sides a
        // quarter cycle apart.
        const float dl = std::clamp ((std::sin (chorusPhase) + 1.0f) * swing + base, 1.0f, longest);
        const float dr = std::clamp ((std::cos (chorusPhase) + 1.0f) * swing + base, 1.0f, longest);
        left[i] += p.chorusMix * readLine (chorusLine, chorusWrite, dl);
        right[i] += p.chorusMix * readLine (chorusLine, chorusWrite, dr);
        chorusPhase += step;
        if (chorusPhase > 6.2831855f)
            chorusPhase -= 6.2831855f;
    }
}

void TimeFx::echo (const TimeFxParams& p, const float* dry, float* left, float* right, int n) noexcept
{
    if (! echoWasActive)
    {
        std::fill (lineA.begin(), lineA.end(), 0.0f);
        std::fill (lineB.begin(), lineB.end(), 0.0f);
        echoSend.clearStates();
        lpA = lpB = 0.0f;
    }
    echoSend.set (p.echoLow, p.echoHigh);
    const float T = (float) rate * std::clamp (p.echoTime, 0.01f, 4.0f);
    if (delay < 0.0f)
        delay = T;
    // One-pole low-pass near 6 kHz in the feedback path only: each pass gets duller, but the first
    // repeat is heard unfiltered.
    const float v = (float) std::exp (-2.0 * pi * std::min (0.45 * rate, 6000.0) / rate);
    const int size = (int) lineA.size();
    const int duckable = std::min (n, (int) duck.size());
    for (int i = 0; i < n; ++i)
    {
        // A changed time is approached over roughly 2000 samples, which bends the pitch of the
        // repeats rather than jumping in the line.
        delay += (T - delay) * 0.0005f;
        const float d = std::clamp (delay, 1.0f, (float) size - 2.0f);
        // Both lines are read before either is written, so each receives the other's output of the
        // same moment.
        const float readA = readLine (lineA, writeA, d), readB = readLine (lineB, writeB, d);
        lpA += (readA - lpA) * (1.0f - v);
        lpB += (readB - lpB) * (1.0f - v);
        lineA[(size_t) writeA] = lpB * p.echoFeedback + echoSend.filter (dry[i]);
        lineB[(size_t) writeB] = lpA * p.echoFeedback;
        if (++writeA >= size)
            writeA = 0;
        if (++writeB >= size)
            writeB = 0;
        const float duckNow = i < duckable ? duck[(size_t) i] : 0.0f;
        // At full duck the echo keeps 6.3 % of its level.
        const float g = (1.0f - p.echoDuck * 0.937f * duckNow) * p.echoMix;
        left[i] += g * readA;
        right[i] += g * readB;
    }
}

void TimeFx::reverb (const TimeFxParams& p, const float* dry, float* left, float* right, int n) noexcept
{
    if (! reverbWasActive)
    {
        room.reset();
        reverbSend.clearStates();
    }
    reverbSend.set (p.reverbLow, p.reverbHigh);
    juce::Reverb::Parameters rp;
    // Maps a size of 0..1 to 0.35..0.95.
    rp.roomSize = p.reverbSize * 0.6f + 0.35f;
    rp.damping = p.reverbDamping;
    rp.wetLevel = 0.25f;
    // The scratch buffers are processed in place and must come back as wet signal alone, since dry
    // is not to be added again.
    rp.dryLevel = 0.0f;
    rp.width = 1.0f;
    rp.freezeMode = 0.0f;
    room.setParameters (rp);

    // In pieces of the scratch length, so a block longer than prepared allocates nothing.
    const int piece = (int) scratchL.size();
    for (int from = 0; from < n; from += piece)
    {
        const int m = std::min (piece, n - from);
        float in = 0.0f, out = 0.0f;
        for (int i = 0; i < m; ++i)
        {
            scratchL[(size_t) i] = scratchR[(size_t) i] = reverbSend.filter (dry[from + i]);
            in = std::max (in, std::abs (scratchL[(size_t) i]));
        }
        room.processStereo (scratchL.data(), scratchR.data(), m);
        for (int i = 0; i < m; ++i)
            out = std::max (out, std::max (std::abs (scratchL[(size_t) i]), std::abs (scratchR[(size_t) i])));
        // JUCE's reverb rounds its comb states through 0.1 to keep them out of denormals, which
        // leaves a tail circling near -110 dB for ever. With no input and the tail under
        // -100 dB the rooms are emptied, so a tail ends in zeros.
        if (in < 1e-9f && out < 1e-5f)
        {
            room.reset();
            std::fill (scratchL.begin(), scratchL.begin() + m, 0.0f);
            std::fill (scratchR.begin(), scratchR.begin() + m, 0.0f);
        }
        for (int i = 0; i < m; ++i)
        {
            // The duck is indexed from the start of the block, the scratch from the start of the
            // piece.
            const int k = from + i;
            const float duckNow = k < (int) duck.size() ? duck[(size_t) k] : 0.0f;
            const float g = (1.0f - p.reverbDuck * 0.937f * duckNow) * p.reverbMix;
            left[k] += g * scratchL[(size_t) i];
            right[k] += g * scratchR[(size_t) i];
        }
    }
}
} // namespace qv::bass
