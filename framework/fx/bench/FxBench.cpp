// Cost of each effect unit per second of stereo audio at 48 kHz in 256-sample blocks, next to
// JUCE's nearest built-in unit set up for comparable work. The "rt" counter is the fraction of
// one core (0.01 = 1 %).

#include "bench/BenchSupport.h"
#include "framework/fx/Effects.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace qv
{
namespace
{
constexpr double rate = 48000.0;
// Also the maximum block size announced to the JUCE units, so run must not pass longer blocks.
constexpr int block = 256;
// Sets the length of the signal and the audio time reported by run, which keeps the two in step.
constexpr int seconds = 1;

struct Signal
{
    std::vector<float> l, r;
    Signal()
    {
        // A fixed seed gives the units the same input on every run.
        juce::Random random (7);
        const int n = (int) rate * seconds;
        l.resize ((size_t) n);
        r.resize ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            // Music-like: a chord of sines plus some noise, around -12 dBFS.
            const double t = i / rate;
            // The three amplitudes add up to a peak of at most 0.24, about -12.4 dBFS.
            const float v = (float) (0.1 * std::sin (2 * juce::MathConstants<double>::pi * 220.0 * t)
                                     + 0.08 * std::sin (2 * juce::MathConstants<double>::pi * 277.2 * t)
                                     + 0.06 * std::sin (2 * juce::MathConstants<double>::pi * 329.6 * t));
            // Separate noise for each side, within 0.01 of zero, keeps the channels from being
            // identical.
            l[(size_t) i] = v + 0.02f * (random.nextFloat() - 0.5f);
            r[(size_t) i] = v + 0.02f * (random.nextFloat() - 0.5f);
        }
    }
};

// Built once on first use; run first calls it ahead of its timing loop, so the sine calls aren't
// measured.
const Signal& signal()
{
    static const Signal s;
    return s;
}

// Runs `process (left, right, n)` over one second, block by block, on a fresh copy each time.
template <typename F>
void run (benchmark::State& state, F&& process)
{
    std::vector<float> l (signal().l), r (signal().r);
    // Covers the JUCE units as well, so slow denormal arithmetic in decaying tails doesn't distort
    // the comparison.
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        // The units work in place, so without a fresh copy the second iteration would process the
        // output of the first. The copy is part of the time measured for both sides.
        std::copy (signal().l.begin(), signal().l.end(), l.begin());
        std::copy (signal().r.begin(), signal().r.end(), r.begin());
        // 48000 samples make 187 full blocks and a last one of 128, so units have to accept a
        // short block.
        for (int start = 0; start < (int) l.size(); start += block)
            process (l.data() + start, r.data() + start, std::min (block, (int) l.size() - start));
        benchmark::DoNotOptimize (l.data());
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, (double) seconds);
}

// One channel for the JUCE biquads, which are mono; two for the units that keep their own state
// per channel.
juce::dsp::ProcessSpec processSetup (juce::uint32 channels = 2) { return { rate, (juce::uint32) block, channels }; }

// ---- Chorus ----------------------------------------------------------------------------------

void BM_fx_Chorus (benchmark::State& state)
{
    fx::Chorus chorus;
    chorus.prepare (rate);
    const int type = (int) state.range (0), pairs = (int) state.range (1);
    // Two blocks per side: the first half serves the second pair and the second half the third.
    // They start at zero and aren't refilled from the signal.
    std::vector<float> sendL ((size_t) block * 2), sendR ((size_t) block * 2);
    run (state, [&] (float* l, float* r, int n)
    {
        // A null pointer stands for an absent pair, so one call covers one to three pairs.
        float* ls[3] = { l, pairs > 1 ? sendL.data() : nullptr, pairs > 2 ? sendL.data() + block : nullptr };
        float* rs[3] = { r, pairs > 1 ? sendR.data() : nullptr, pairs > 2 ? sendR.data() + block : nullptr };
        chorus.process (ls, rs, n, 0.6f, 0.8f, type);
    });
    state.SetLabel (juce::String (pairs).toStdString() + " pair(s)");
}
// Three types with one pair, then type 0 with three pairs, which shows what the extra pairs cost.
BENCHMARK (BM_fx_Chorus)->ArgNames ({ "type", "pairs" })->Args ({ 0, 1 })->Args ({ 1, 1 })->Args ({ 2, 1 })->Args ({ 0, 3 });

void BM_juce_Chorus (benchmark::State& state)
{
    juce::dsp::Chorus<float> chorus;
    chorus.prepare (processSetup());
    // Rate and depth repeat the 0.8 and 0.6 passed to fx::Chorus above.
    chorus.setRate (0.8f);
    chorus.setDepth (0.6f);
    chorus.setCentreDelay (7.0f);
    chorus.setFeedback (0.0f);
    chorus.setMix (0.5f);
    run (state, [&] (float* l, float* r, int n)
    {
        float* chans[2] = { l, r };
        // Wraps the two pointers without copying, so the replacing context writes straight into
        // the run's buffers.
        juce::dsp::AudioBlock<float> b (chans, 2, (size_t) n);
        chorus.process (juce::dsp::ProcessContextReplacing<float> (b));
    });
}
BENCHMARK (BM_juce_Chorus);

// ---- Tremolo ---------------------------------------------------------------------------------

void BM_fx_Tremolo (benchmark::State& state)
{
    fx::Tremolo trem;
    trem.prepare (rate);
    // Lives outside the lambda so that the LFO continues from block to block; Tremolo keeps no
    // phase of its own.
    double phase = 0.0;
    // 5 Hz, in cycles per sample: a block of 256 advances the phase by about 0.027.
    const double inc = 5.0 / rate;
    run (state, [&] (float* l, float* r, int n)
    {
        float* ls[3] = { l, nullptr, nullptr };
        float* rs[3] = { r, nullptr, nullptr };
        // Sine with pan on takes the rotor path with a different gain for each side.
        trem.process (ls, rs, n, 0.7f, phase, inc, fx::Tremolo::sine, true);
        phase += n * inc;
        // Wrapping keeps the phase small, so it doesn't lose precision over many iterations.
        phase -= std::floor (phase);
    });
}
BENCHMARK (BM_fx_Tremolo);

// ---- Echo ------------------------------------------------------------------------------------

void BM_fx_Echo (benchmark::State& state)
{
    fx::Echo echo;
    echo.prepare (rate);
    // Initialised by position, so the order has to follow the struct's fields. The 0.375, 250 and
    // 6000 return in the JUCE echo below.
    const fx::EchoSettings s { 0.6f, 0.375f, 0.5f, 250.0f, 6000.0f, 0.5f, (int) state.range (0), true };
    run (state, [&] (float* l, float* r, int n) { echo.process (l, r, n, s); });
}
BENCHMARK (BM_fx_Echo)->ArgName ("type")->DenseRange (0, 2);

// JUCE's nearest: its delay line with third-order Lagrange reads and its state-variable filters
// (high-pass and low-pass) in each channel's feedback loop.
void BM_juce_DelayLineEcho (benchmark::State& state)
{
    // Room for 124800 samples; the delay used is 0.375 x 48000 = 18000.
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> line ((int) (2.6 * rate));
    juce::dsp::StateVariableTPTFilter<float> hp, lp;
    line.prepare (processSetup());
    hp.prepare (processSetup());
    lp.prepare (processSetup());
    hp.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    lp.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    hp.setCutoffFrequency (250.0f);
    lp.setCutoffFrequency (6000.0f);
    const float delay = (float) (0.375 * rate);
    run (state, [&] (float* l, float* r, int n)
    {
        float* chans[2] = { l, r };
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                // Read before the push, so the feedback uses earlier samples only. JUCE's line
                // moves its read and write positions separately, so each channel needs exactly one
                // pop and one push per sample.
                const float wet = line.popSample (c, delay);
                // The filters sit inside the loop, so each repeat is filtered once more. The dry
                // input is read here, before the next statement overwrites it.
                line.pushSample (c, lp.processSample (c, hp.processSample (c, chans[c][i] + 0.5f * wet)));
                chans[c][i] += 0.48f * wet;
            }
    });
}
BENCHMARK (BM_juce_DelayLineEcho);

// ---- Room ------------------------------------------------------------------------------------

void BM_fx_Room (benchmark::State& state)
{
    fx::Room room;
    room.prepare (rate);
    // The low-pass at 12000 Hz is below Room's 19900 Hz limit, so its cost is included. With fixed
    // settings, the coefficient design soon stops running and the sample loop dominates.
    const fx::RoomSettings s { 0.5f, 0.6f, 18.0f, 160.0f, 12000.0f, 0.5f, (int) state.range (0), true };
    run (state, [&] (float* l, float* r, int n) { room.process (l, r, n, s); });
}
// The four types run the same network with other lengths and coefficients, so their costs should
// lie close together.
BENCHMARK (BM_fx_Room)->ArgName ("type")->DenseRange (0, 3);

void BM_juce_Reverb (benchmark::State& state)
{
    juce::Reverb reverb;
    reverb.setSampleRate (rate);
    juce::Reverb::Parameters p;
    p.roomSize = 0.8f;
    p.damping = 0.4f;
    // Full dry level plus some wet resembles the send setting used for fx::Room.
    p.wetLevel = 0.3f;
    p.dryLevel = 1.0f;
    reverb.setParameters (p);
    run (state, [&] (float* l, float* r, int n) { reverb.processStereo (l, r, n); });
}
BENCHMARK (BM_juce_Reverb);

// ---- Drive -----------------------------------------------------------------------------------

void BM_fx_Drive (benchmark::State& state)
{
    fx::Drive drive;
    drive.prepare (rate);
    // The amount is set once, outside the timing, so the loop measures a constant drive.
    drive.setAmount (0.6f);
    const int type = (int) state.range (0);
    run (state, [&] (float* l, float* r, int n) { drive.process (0, type, l, r, n); });
}
BENCHMARK (BM_fx_Drive)->ArgName ("type")->DenseRange (0, 6);

// JUCE's oversampler with the same stages (4x, half-band polyphase IIR, maximum quality) around
// a tanh at the oversampled rate: the work of one oversampled drive type.
void BM_juce_OversamplingTanh (benchmark::State& state)
{
    // The 2 after the channel count is an exponent: two stages of 2x make 4x.
    juce::dsp::Oversampling<float> os (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    os.initProcessing ((size_t) block);
    run (state, [&] (float* l, float* r, int n)
    {
        float* chans[2] = { l, r };
        juce::dsp::AudioBlock<float> b (chans, 2, (size_t) n);
        // Refers to the oversampler's own buffer, with four times as many samples. Changing it in
        // place is what lets processSamplesDown pick up the shaped signal.
        auto up = os.processSamplesUp (b);
        for (size_t c = 0; c < 2; ++c)
        {
            float* x = up.getChannelPointer (c);
            for (size_t i = 0; i < up.getNumSamples(); ++i)
                x[i] = std::tanh (5.8f * x[i]) * 0.4f;
        }
        os.processSamplesDown (b);
    });
}
BENCHMARK (BM_juce_OversamplingTanh);

// ---- Cuts, EQ, crossover ---------------------------------------------------------------------

void BM_fx_Cuts (benchmark::State& state)
{
    fx::Cuts cuts;
    cuts.prepare (rate);
    // The same 8000 Hz and 80 Hz as the JUCE version below.
    run (state, [&] (float* l, float* r, int n) { cuts.process (l, r, n, 8000.0f, 80.0f); });
}
BENCHMARK (BM_fx_Cuts);

// Fourth-order Butterworth high cut and low cut per channel as JUCE biquads (2 + 2 sections).
void BM_juce_IIRCuts (benchmark::State& state)
{
    using Filter = juce::dsp::IIR::Filter<float>;
    using Coefs = juce::dsp::IIR::Coefficients<float>;
    // Four per channel: c x 4 + 0 and 1 are the low-pass, + 2 and 3 the high-pass. The right
    // channel's last section is 7.
    std::vector<Filter> filters (8);
    // The Q values of a fourth-order Butterworth split into two second-order sections, 1 / (2 cos
    // (pi / 8)) and 1 / (2 cos (3 pi / 8)). Both are needed for a flat passband.
    const float q[2] = { 0.5411961f, 1.3065630f };
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 2; ++s)
        {
            filters[(size_t) (c * 4 + s)].coefficients = Coefs::makeLowPass (rate, 8000.0f, q[s]);
            filters[(size_t) (c * 4 + 2 + s)].coefficients = Coefs::makeHighPass (rate, 80.0f, q[s]);
        }
    // Prepared after the coefficients are in place, because JUCE sizes the filter state by their
    // order; this way it happens outside the timing.
    for (auto& f : filters)
        f.prepare (processSetup (1));
    run (state, [&] (float* l, float* r, int n)
    {
        float* chans[2] = { l, r };
        for (int c = 0; c < 2; ++c)
        {
            juce::dsp::AudioBlock<float> b (&chans[c], 1, (size_t) n);
            for (int s = 0; s < 4; ++s)
                filters[(size_t) (c * 4 + s)].process (juce::dsp::ProcessContextReplacing<float> (b));
        }
    });
}
BENCHMARK (BM_juce_IIRCuts);

void BM_fx_Eq3 (benchmark::State& state)
{
    fx::Eq3 eq;
    eq.prepare (rate);
    fx::Eq3Params p;
    // The same gains as in the JUCE version: 4, -3 and 2 dB.
    p.lowDb = 4.0f;
    p.midDb = -3.0f;
    p.highDb = 2.0f;
    // Settled settings: the case that runs most of the time.
    run (state, [&] (float* l, float* r, int n) { eq.process (l, r, n, p); });
}
BENCHMARK (BM_fx_Eq3);

// The EQ while its settings move: coefficients recomputed every 16 samples.
void BM_fx_Eq3Gliding (benchmark::State& state)
{
    fx::Eq3 eq;
    eq.prepare (rate);
    fx::Eq3Params p;
    p.lowDb = 4.0f;
    p.highDb = 2.0f;
    int k = 0;
    run (state, [&] (float* l, float* r, int n)
    {
        // k rises between the two tests, so the blocks run +3 dB at 1100 Hz, -3 at 900, +3 at 900,
        // -3 at 1100, then repeat. At least the gain changes in every block, so the glides keep
        // getting new targets.
        p.midDb = (k++ & 1) ? -3.0f : 3.0f;
        p.midHz = (k & 2) ? 900.0f : 1100.0f;
        eq.process (l, r, n, p);
    });
}
BENCHMARK (BM_fx_Eq3Gliding);

// Low shelf, peak and high shelf per channel as JUCE biquads.
void BM_juce_IIREq3 (benchmark::State& state)
{
    using Coefs = juce::dsp::IIR::Coefficients<float>;
    // Three per channel, in the order low shelf, peak, high shelf.
    std::vector<juce::dsp::IIR::Filter<float>> filters (6);
    for (int c = 0; c < 2; ++c)
    {
        // JUCE takes the gain as a linear factor, hence the conversion: 4 dB is about 1.585.
        filters[(size_t) (c * 3)].coefficients = Coefs::makeLowShelf (rate, 100.0f, 0.707f, juce::Decibels::decibelsToGain (4.0f));
        filters[(size_t) (c * 3 + 1)].coefficients = Coefs::makePeakFilter (rate, 1000.0f, 0.9f, juce::Decibels::decibelsToGain (-3.0f));
        filters[(size_t) (c * 3 + 2)].coefficients = Coefs::makeHighShelf (rate, 5000.0f, 0.707f, juce::Decibels::decibelsToGain (2.0f));
    }
    for (auto& f : filters)
        f.prepare (processSetup (1));
    run (state, [&] (float* l, float* r, int n)
    {
        float* chans[2] = { l, r };
        for (int c = 0; c < 2; ++c)
        {
            juce::dsp::AudioBlock<float> b (&chans[c], 1, (size_t) n);
            for (int s = 0; s < 3; ++s)
                filters[(size_t) (c * 3 + s)].process (juce::dsp::ProcessContextReplacing<float> (b));
        }
    });
}
BENCHMARK (BM_juce_IIREq3);

void BM_fx_BandSplit (benchmark::State& state)
{
    // One object per channel, since each holds the filter states of a single signal.
    fx::BandSplit split[2];
    split[0].design (rate, 120.0, 1500.0);
    split[1].design (rate, 120.0, 1500.0);
    run (state, [&] (float* l, float* r, int n)
    {
        float* chans[2] = { l, r };
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                float lo, mid, hi;
                split[c].process (chans[c][i], lo, mid, hi);
                // Uses all three bands, so no part of the split can be dropped as unused.
                chans[c][i] = lo - mid + hi;
            }
    });
}
BENCHMARK (BM_fx_BandSplit);

// Both channels' splits stepped together, four sections per instruction (what the band
// compressor runs).
void BM_fx_StereoSplit (benchmark::State& state)
{
    fx::StereoSplit split;
    // The same cutoffs and recombination as BM_fx_BandSplit, so the difference in time is that of
    // stepping the channels together.
    split.design (rate, 120.0, 1500.0);
    run (state, [&] (float* l, float* r, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            float bl[3], br[3];
            split.process (l[i], r[i], bl, br);
            l[i] = bl[0] - bl[1] + bl[2];
            r[i] = br[0] - br[1] + br[2];
        }
    });
}
BENCHMARK (BM_fx_StereoSplit);

// JUCE's Linkwitz-Riley filters as the same phase-matched three-way split: low/high at the low
// split, the upper part split again, the low part through the all-pass of the high split.
struct JuceThreeWay
{
    // Each filter keeps separate states for the two channels, chosen by the channel index.
    juce::dsp::LinkwitzRileyFilter<float> lowSplit, highSplit, lowAllpass;
    JuceThreeWay()
    {
        // Prepared first, so that the cutoffs set below are computed for the right sample rate.
        for (auto* f : { &lowSplit, &highSplit, &lowAllpass })
            f->prepare (processSetup());
        lowSplit.setCutoffFrequency (120.0f);
        highSplit.setCutoffFrequency (1500.0f);
        // Has to equal the cutoff of highSplit: the low band then gets the same phase shift as mid
        // plus high, and the three add up without dips.
        lowAllpass.setCutoffFrequency (1500.0f);
        lowAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    }
    void process (int c, float x, float& lo, float& mid, float& hi) noexcept
    {
        float up;
        lowSplit.processSample (c, x, lo, up);
        lo = lowAllpass.processSample (c, lo);
        highSplit.processSample (c, up, mid, hi);
    }
};

void BM_juce_LinkwitzRileyThreeWay (benchmark::State& state)
{
    JuceThreeWay split;
    run (state, [&] (float* l, float* r, int n)
    {
        float* chans[2] = { l, r };
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                float lo, mid, hi;
                split.process (c, chans[c][i], lo, mid, hi);
                chans[c][i] = lo - mid + hi;
            }
    });
}
BENCHMARK (BM_juce_LinkwitzRileyThreeWay);

void BM_fx_BandComp (benchmark::State& state)
{
    fx::BandComp comp;
    comp.prepare (rate);
    fx::BandCompParams p;
    p.on = true;
    // The same -24 dB threshold as the JUCE compressors below.
    p.threshold[0] = p.threshold[1] = p.threshold[2] = -24.0f;
    run (state, [&] (float* l, float* r, int n) { comp.process (l, r, n, p); });
}
BENCHMARK (BM_fx_BandComp);

// JUCE's three-way Linkwitz-Riley split with one juce::dsp::Compressor per band.
void BM_juce_ThreeBandCompressor (benchmark::State& state)
{
    JuceThreeWay split;
    juce::dsp::Compressor<float> comps[3];
    // One compressor per band, prepared for two channels; the channels follow their own levels and
    // aren't linked.
    for (auto& c : comps)
    {
        c.prepare (processSetup());
        // The chord lies between the 120 and 1500 Hz splits and peaks near -12 dBFS, so the middle
        // band is really compressed, while the outer bands hold mainly quiet noise.
        c.setThreshold (-24.0f);
        c.setRatio (4.0f);
        c.setAttack (10.0f);
        c.setRelease (200.0f);
    }
    run (state, [&] (float* l, float* r, int n)
    {
        float* chans[2] = { l, r };
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                float b[3];
                split.process (c, chans[c][i], b[0], b[1], b[2]);
                // The bands are summed after compression, in place of the input sample, which has
                // already been split.
                chans[c][i] = comps[0].processSample (c, b[0]) + comps[1].processSample (c, b[1]) + comps[2].processSample (c, b[2]);
            }
    });
}
BENCHMARK (BM_juce_ThreeBandCompressor);

// ---- Sample-rate reduction -------------------------------------------------------------------

void BM_fx_Downsample (benchmark::State& state)
{
    fx::Downsample reducer;
    reducer.prepare (rate);
    // A constant setting, so this measures the steady state.
    run (state, [&] (float* l, float* r, int n) { reducer.process (l, r, n, 0.5f); });
}
BENCHMARK (BM_fx_Downsample);
} // namespace
} // namespace qv
