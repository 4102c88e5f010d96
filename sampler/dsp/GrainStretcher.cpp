#include "sampler/dsp/GrainStretcher.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv::sampler
{
namespace
{
constexpr double minRatio = 1.0 / 16.0, maxRatio = 16.0;

/** A hop of 8 ms (grains of 16 ms) keeps two periods of a 120 Hz tone in a grain while an onset
    smears over little more than a hop; a search of +- 10 ms finds a matching phase for tones down
    to 50 Hz (a voice played two octaves below its sound's root lands there). */
int hopFor (double rate) { return std::max (32, (int) std::lround (0.008 * rate / 4.0) * 4); }
int rangeFor (double rate) { return std::max (8, (int) std::lround (0.010 * rate)); }

int capacityFor (int hop, int range, int step)
{
    // History back to a grain's source at the smallest ratio (16 hops apart), the frames fed
    // ahead (the largest priming), one step's input at the smallest ratio, a grain and the search.
    const int need = 16 * hop + (4 * hop + hop + range + 16) + 16 * step + 2 * hop + 4 * range + 64;
    return juce::nextPowerOfTwo (need);
}

/** A grain's search penalises lags by up to this fraction of the score at the range's edge, so
    that among equally good matches (a steady tone repeats every period) the nearest wins and
    onsets keep their place. */
constexpr float distancePenalty = 0.01f;

/** How far from its time the grain that sounds an onset may lie (7 ms at 48 kHz): over a held
    tone whose period is longer than twice this the seam gives up some of its match, so that
    onsets never drift apart by more than twice it (a listener hears 15 ms between clicks that
    should be even). A tone of higher pitch always has a match nearer. */
int timingReachOf (int range) { return 7 * range / 10; }

/** A coarse frame whose steps carry this many times the most of the recent ones starts an onset (a
    click or a hit over a held tone), and the next one is looked for no sooner than the gap after.
    The most held falls to a quarter in about 30 ms at 48 kHz: it still holds the peak of a tone's
    last period (a buzzy low tone steps far harder at one point of its period than elsewhere),
    while a hit that follows another by 60 ms or more stands out again. */
constexpr float onsetRise = 4.0f;
constexpr float onsetFloor = 1.0e-8f;
constexpr int onsetGap = 96;
constexpr float onsetHoldFall = 0.996f;

/** A grain goes back before an onset that has sounded (where little is fed past it) only when
    its source matches this well (normalised correlation), and this much better than past it. */
constexpr float backMatch = 0.9f, backMargin = 0.1f;
} // namespace

GrainStretcher::GrainStretcher (double sampleRate)
    : hop (hopFor (sampleRate > 0.0 ? sampleRate : 48000.0)),
      range (rangeFor (sampleRate > 0.0 ? sampleRate : 48000.0)),
      capacity (capacityFor (hop, range, step)),
      mask (capacity - 1),
      coarseCapacity (capacity / decimation),
      coarseMask (coarseCapacity - 1),
      origin ((hop + range + guard + decimation - 1) / decimation * decimation)
{
    const int grain = 2 * hop;
    window.resize ((size_t) grain);
    // The periodic Hann window: two of them a hop apart sum to exactly 1.
    for (int n = 0; n < grain; ++n)
        window[(size_t) n] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * n / grain));
    ringL.assign ((size_t) (2 * capacity), 0.0f);
    ringR.assign ((size_t) (2 * capacity), 0.0f);
    coarse.assign ((size_t) (2 * coarseCapacity), 0.0f);
    for (int c = 0; c < 2; ++c)
    {
        overlap[c].assign ((size_t) grain, 0.0f);
        ready[c].assign ((size_t) hop, 0.0f);
    }
    reference.assign ((size_t) hop, 0.0f);
    playing.assign ((size_t) hop, 0.0f);
}

void GrainStretcher::setTimeRatio (double r) noexcept
{
    if (! (r > 0.0))
        return;
    ratioTold = true;
    ratio = std::clamp (r, minRatio, maxRatio);
}

void GrainStretcher::reset() noexcept
{
    started = false;
    written = lead = emitted = 0;
    readyCount = readyAt = toDrop = 0;
    coarseSum = 0.0f;
    coarseFill = 0;
    lastMono = stepEnergy = stepHeld = priorEnergy = 0.0f;
    priorFound = false;
    onsetCount = sounded = 0;
    match = 1.0f;
    crossLength = crossDone = 0;
    for (auto& o : overlap)
        std::fill (o.begin(), o.end(), 0.0f);
}

void GrainStretcher::start() noexcept
{
    reset();
    started = true;
    writeSilence ((int) origin);
    // The first grain is centred on the sound's first frame; its first half, over the silence in
    // front, is dropped, so the output starts at the window's peak.
    grainOut = -hop;
    toDrop = hop;
    previous = origin - 2 * hop;
}

void GrainStretcher::pushFrame (float left, float right) noexcept
{
    const auto i = (size_t) (written & mask);
    ringL[i] = ringL[i + (size_t) capacity] = left;
    ringR[i] = ringR[i + (size_t) capacity] = right;
    const float mono = left + right;
    coarseSum += mono;
    stepEnergy += (mono - lastMono) * (mono - lastMono);
    lastMono = mono;
    if (++coarseFill == decimation)
    {
        const auto j = (size_t) ((written / decimation) & coarseMask);
        coarse[j] = coarse[j + (size_t) coarseCapacity] = coarseSum;
        noteOnset (stepEnergy);
        coarseSum = stepEnergy = 0.0f;
        coarseFill = 0;
    }
    ++written;
}

void GrainStretcher::write (const float* const* input, int frames, int offset) noexcept
{
    // More than a quarter of the ring in one step would overwrite what the grains still read.
    frames = std::min (frames, capacity / 4);
    const float* l = input[0] + offset;
    const float* r = input[1] + offset;
    for (int i = 0; i < frames; ++i)
        pushFrame (l[i], r[i]);
}

void GrainStretcher::writeSilence (int frames) noexcept
{
    for (int i = 0; i < frames; ++i)
        pushFrame (0.0f, 0.0f);
}

void GrainStretcher::outputSeek (const float* const* input, int frames) noexcept
{
    start();
    frames = std::clamp (frames, 0, capacity / 4);
    write (input, frames, 0);
    lead = frames;
}

void GrainStretcher::noteOnset (float energy) noexcept
{
    // Steps rather than levels, so a held low tone reads as little and a click over it as much.
    // A click read between the sample's frames (a voice played away from its root) spreads its
    // step over a few frames and may fall across two coarse frames, so two together are weighed;
    // the energy held is the most of those before them, so the first half of a click never
    // hides its second.
    const long long at = written + 1 - decimation;
    const float pair = energy + priorEnergy;
    const bool found = pair > onsetRise * stepHeld + onsetFloor
                       && (onsetCount == 0 || at - onsets[(onsetCount - 1) % onsetSlots] >= onsetGap);
    if (found)
    {
        // Where the click started: in the frame before when that held the most of its steps.
        const long long from = priorEnergy > energy && onsetCount > 0 ? at - decimation : at;
        onsets[onsetCount++ % onsetSlots] = from;
    }
    // An onset's own steps are held only at the level that another as strong would still stand
    // out over: clicks closer together than the hold takes to fall (a sound with clicks 71 ms
    // apart played an octave up feeds them 35 ms apart) each stand out over the tone, while what
    // follows a hit starts none of its own unless it is as strong as the hit.
    stepHeld = std::max (priorFound ? priorEnergy / onsetRise : priorEnergy, stepHeld * onsetHoldFall);
    if (found)
        stepHeld = std::max (stepHeld, pair / onsetRise);
    priorEnergy = energy;
    priorFound = found;
}

GrainStretcher::Place GrainStretcher::placeForOnsets (long long ref, long long nominal, long long oldest,
                                                     long long newest) const noexcept
{
    // A grain from s, after one whose source ran on to ref (the continuation), sounds again what
    // lies between s and ref (s < ref) or leaves it out (s > ref), and sounds twice, a lag apart,
    // what the two share in the crossfade. Over a held tone every period matches as well as the
    // continuation, so a click there would come out twice or not at all. An onset sounds once,
    // at its level, only from the second half of a grain that the next one continues, and that
    // grain's place sets when it sounds. So, for each onset:
    // - inside the crossfade (the last grain's second half): the continuation alone;
    // - sounded: grains lie past it (and where the feed holds too little past it to match, far
    //   up where grains repeat what little comes in, a span wholly before it is searched too);
    // - due within this grain's reach: grains lie within the timing's reach of the place that
    //   sounds it on time, never with it in their first half, so that over this grain and the
    //   next the search spans a whole period of a low tone, in a grain that ends before it (the
    //   next one carries it) or one that carries it; overdue (the feed held it out of reach),
    //   as soon as it can;
    // - further off: grains end before it.
    // The continuation keeps every onset once, so the limits always leave something to choose.
    long long lo = oldest, hi = newest, centre = nominal;
    std::pair<long long, long long> before { 0, -1 };
    bool timed = false;
    for (int k = std::max (0, onsetCount - onsetSlots); k < onsetCount; ++k)
    {
        const long long first = onsets[k % onsetSlots], last = first + decimation - 1;
        if (last >= ref && first < ref + hop)
        {
            if (ref <= newest)
                return { true, ref, ref, ref };
            continue; // not fed far enough to continue: the timing decides
        }
        if (k < sounded)
        {
            lo = std::max (lo, last + 1);
            if (k == sounded - 1 && hi - lo < 2 * range && ! (ref >= lo && ref <= hi))
            {
                before = { std::max (oldest, first - 2 * hop - 2 * range), first - 2 * hop };
                if (k > std::max (0, onsetCount - onsetSlots))
                    before.first = std::max (before.first, onsets[(k - 1) % onsetSlots] + decimation);
            }
            continue;
        }
        // Output frames from this grain's start to where the onset is due, and the grain's
        // place that sounds it then (its second half runs from hop to 2 hop).
        const double due = (double) anchorOut + ((double) (first - origin) - anchorIn) * ratio - (double) grainOut;
        const long long carryHi = first - hop;
        long long from = lo, to = std::min (hi, first - 2 * hop), at = centre;
        const int reach = timingReachOf (range);
        bool carries = due < 2.0 * hop + reach;
        if (carries)
        {
            at = due < hop ? carryHi : first - (long long) std::floor (due);
            from = std::max (lo, due < hop ? first - 2 * hop + 1 : at - reach);
            to = std::min ({ hi, carryHi, at + reach });
            if (from > newest)
            {
                carries = false; // not fed yet: the next grain sounds it
                from = lo;
                to = std::min (hi, first - 2 * hop);
            }
        }
        if (from > to)
            continue; // onsets closer than a grain tells apart: the earlier ones hold
        lo = from;
        hi = to;
        if (carries && ! timed)
        {
            centre = at;
            timed = true;
        }
    }
    if (hi < lo)
        return ref <= newest ? Place { true, ref, ref, ref } : Place { false, newest, newest, newest };
    if (timed)
        return { false, lo, hi, std::clamp (centre, lo, hi) };

    // The timing's window where the onsets leave it room; where they cut it, slid along what
    // they allow so that it stays as wide (a whole period of a low tone to match).
    Place p { false, std::max (lo, nominal - range), std::min (hi, nominal + range), nominal };
    if (p.hi < p.lo || p.hi - p.lo < 2 * range)
    {
        if (hi < nominal + range)
            p = { false, std::max (lo, hi - 2 * range), hi, nominal };
        else
            p = { false, lo, std::min (hi, lo + 2 * range), nominal };
    }
    p.centre = std::clamp (p.centre, p.lo, p.hi);
    p.beforeLo = before.first;
    p.beforeHi = std::min (before.second, hi);
    return p;
}

void GrainStretcher::noteSounded (long long at) noexcept
{
    // A grain that reaches an onset holds it in its second half, the next one continuing it.
    sounded = std::max (sounded, onsetCount - onsetSlots);
    while (sounded < onsetCount && onsets[sounded % onsetSlots] < at + 2 * hop)
        ++sounded;
}

long long GrainStretcher::coarseSearch (long long lo, long long hi, long long ref, long long nominal) const noexcept
{
    const int length = hop / decimation;
    const long long jLo = (lo + decimation - 1) / decimation, jHi = hi / decimation;
    if (jHi < jLo)
        return lo;
    // Rounded down, so that every coarse frame it reads is complete; the fine search mends it.
    const float* r = coarse.data() + ((ref / decimation) & coarseMask);
    const double centre = (double) nominal / decimation;
    const double reach = std::max (1.0, (double) range / decimation);
    long long best = jLo;
    float bestScore = -1.0e30f;
    for (long long j = jLo; j <= jHi; ++j)
    {
        const float* x = coarse.data() + (j & coarseMask);
        float dot = 0.0f, energy = 1.0e-12f;
        for (int m = 0; m < length; ++m)
        {
            dot += r[m] * x[m];
            energy += x[m] * x[m];
        }
        float score = dot / std::sqrt (energy);
        score -= std::abs (score) * distancePenalty * (float) (std::abs ((double) j - centre) / reach);
        if (score > bestScore)
        {
            bestScore = score;
            best = j;
        }
    }
    return best * decimation;
}

long long GrainStretcher::fineSearch (long long lo, long long hi, float referenceEnergy) noexcept
{
    long long best = lo;
    float bestScore = -1.0e30f;
    for (long long s = lo; s <= hi; ++s)
    {
        const float* l = ringL.data() + (s & mask);
        const float* r = ringR.data() + (s & mask);
        float dot = 0.0f, energy = 1.0e-12f;
        for (int n = 0; n < hop; ++n)
        {
            const float x = l[n] + r[n];
            dot += reference[(size_t) n] * x;
            energy += x * x;
        }
        const float score = dot / std::sqrt (energy);
        if (score > bestScore)
        {
            bestScore = score;
            best = s;
        }
    }
    match = std::clamp (bestScore / std::sqrt (referenceEnergy), 0.0f, 1.0f);
    return best;
}

long long GrainStretcher::chooseStart (long long nominal) noexcept
{
    match = 1.0f;
    const int grain = 2 * hop;
    const long long newest = written - grain;
    const long long oldest = std::max (0LL, written - capacity + grain);
    if (newest < oldest)
        return oldest;

    // The grain should continue the waveform where the previous grain's source would have gone
    // on: its next hop of frames is what the new grain's first half is matched against.
    const long long ref = previous + hop;
    const Place p = placeForOnsets (ref, nominal, oldest, newest);
    if (p.continuation)
        return ref;
    if (ref < oldest || ref + hop > written)
        return p.centre;
    const float* l = ringL.data() + (ref & mask);
    const float* r = ringR.data() + (ref & mask);
    float energy = 0.0f;
    for (int n = 0; n < hop; ++n)
    {
        reference[(size_t) n] = l[n] + r[n];
        energy += reference[(size_t) n] * reference[(size_t) n];
    }
    if (energy < 1.0e-10f * (float) hop)
        return p.centre; // silence: nothing to match, keep the grain on time

    const long long roughly = coarseSearch (p.lo, p.hi, ref, p.centre);
    const long long start = fineSearch (std::max (p.lo, roughly - decimation), std::min (p.hi, roughly + decimation), energy);
    if (p.beforeHi < p.beforeLo)
        return start;
    // Back before the onset only where that continues the sound clearly better: a held tone
    // under a click, not a hit whose sound starts there.
    const float past = match;
    const long long back = coarseSearch (p.beforeLo, p.beforeHi, ref, p.beforeHi);
    const long long other = fineSearch (std::max (p.beforeLo, back - decimation), std::min (p.beforeHi, back + decimation), energy);
    if (match >= backMatch && match > past + backMargin)
        return other;
    match = past;
    return start;
}

void GrainStretcher::levelSeam() noexcept
{
    // Two windows that sum to 1 keep the level only where the two grains agree: across a seam
    // between sources that correlate by rho the power falls to w^2 + p^2 + 2 rho w p (w and p the
    // windows, w + p = 1), 3 dB at the middle for unrelated ones (a chord with no common period).
    // Dividing by its root holds the level there.
    const float rho = match;
    for (int n = 0; n < hop; ++n)
    {
        const float w = window[(size_t) n], p = 1.0f - w;
        const float g = 1.0f / std::sqrt (w * w + p * p + 2.0f * rho * w * p);
        overlap[0][(size_t) n] *= g;
        overlap[1][(size_t) n] *= g;
    }
}

void GrainStretcher::makeGrain() noexcept
{
    const int grain = 2 * hop;
    long long at = origin - hop;
    if (grainOut != -hop)
    {
        // Where the grain's centre falls in the input, from what has been fed: the frames fed
        // ahead stay ahead whatever the ratio did before.
        const double centre = anchorIn + (double) (grainOut + hop - anchorOut) / ratio;
        at = chooseStart (origin + (long long) std::llround (centre) - hop);
    }
    const int have = (int) std::clamp (written - at, 0LL, (long long) grain);
    const float* w = window.data();
    const float* src[2] { ringL.data() + (at & mask), ringR.data() + (at & mask) };
    for (int c = 0; c < 2; ++c)
    {
        float* o = overlap[c].data();
        const float* x = src[c];
        for (int n = 0; n < have; ++n)
            o[n] += w[n] * x[n];
    }

    if (match < 0.999f)
        levelSeam();
    const int from = std::min (hop, toDrop);
    toDrop -= from;
    for (int c = 0; c < 2; ++c)
    {
        auto& o = overlap[c];
        std::copy (o.begin() + from, o.begin() + hop, ready[c].begin());
        std::copy (o.begin() + hop, o.end(), o.begin());
        std::fill (o.begin() + hop, o.end(), 0.0f);
    }
    readyCount = hop - from;
    readyAt = 0;
    noteSounded (at);
    previous = at;
    grainOut += hop;
}

const float* GrainStretcher::nowPlaying (int frames) noexcept
{
    // The next output frame lies in the last grain's first half; its source runs on from there.
    if (! started || grainOut == -hop || frames < 1 || frames > hop)
        return nullptr;
    const long long from = previous + (emitted - (grainOut - hop));
    if (from < written - capacity || from + frames > written)
        return nullptr;
    const float* l = ringL.data() + (from & mask);
    const float* r = ringR.data() + (from & mask);
    for (int n = 0; n < frames; ++n)
        playing[(size_t) n] = l[n] + r[n];
    return playing.data();
}

void GrainStretcher::crossingOut (float rho, int frames) noexcept
{
    crossRho = std::clamp (rho, 0.0f, 1.0f);
    crossLength = crossRho < 0.999f ? std::max (0, frames) : 0;
    crossDone = 0;
}

void GrainStretcher::levelCrossing (float* const* output, int offset, int frames) noexcept
{
    // This sound at p = 1 - w (the fade out) and the copy at w cross with the power
    // p^2 g^2 + w^2 + 2 rho p w g; the gain g on this side that makes it 1 is the root of that
    // quadratic. p g never passes 1: this side never sounds louder than before the crossing.
    const float rho = crossRho;
    for (int i = 0; i < frames && crossDone < crossLength; ++i, ++crossDone)
    {
        const float w = (float) crossDone / (float) crossLength, p = 1.0f - w;
        const float root = std::sqrt (std::max (0.0f, 1.0f - w * w * (1.0f - rho * rho)));
        const float g = p > 1.0e-3f ? std::clamp ((root - rho * w) / p, 1.0f, 1.0f / p) : 1.0f;
        output[0][offset + i] *= g;
        output[1][offset + i] *= g;
    }
}

void GrainStretcher::processStep (const float* const* input, int inFrames, float* const* output, int outFrames,
                                  int inOffset, int outOffset) noexcept
{
    write (input, inFrames, inOffset);
    anchorOut = emitted + outFrames;
    anchorIn = (double) (written - origin - lead);
    for (int done = 0; done < outFrames;)
    {
        if (readyCount == 0)
            makeGrain();
        const int n = std::min (readyCount, outFrames - done);
        for (int c = 0; c < 2; ++c)
            std::copy (ready[c].begin() + readyAt, ready[c].begin() + readyAt + n, output[c] + outOffset + done);
        readyAt += n;
        readyCount -= n;
        done += n;
    }
    if (crossDone < crossLength)
        levelCrossing (output, outOffset, outFrames);
    emitted += outFrames;
}

void GrainStretcher::process (const float* const* input, int inFrames, float* const* output, int outFrames) noexcept
{
    if (outFrames <= 0)
        return;
    inFrames = std::max (0, inFrames);
    // A ratio told ahead is the voice's own; without one the counts of each call say it.
    if (! ratioTold && inFrames > 0)
        ratio = std::clamp ((double) outFrames / (double) inFrames, minRatio, maxRatio);
    if (! started)
        start();
    // Steps of at most `step` output frames, the input shared out in proportion, so that one
    // call of any size keeps the ring within what it holds.
    for (int outDone = 0, inDone = 0; outDone < outFrames;)
    {
        const int outCount = std::min (step, outFrames - outDone);
        const int inEnd = (int) ((long long) inFrames * (outDone + outCount) / outFrames);
        processStep (input, inEnd - inDone, output, outCount, inDone, outDone);
        outDone += outCount;
        inDone = inEnd;
    }
}
} // namespace qv::sampler
