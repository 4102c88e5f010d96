#include "sampler/dsp/GrainStretcher.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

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

/** A coarse frame whose steps carry this many times the most of the recent ones starts an onset (a
    click or a hit over a held tone), and the next one is looked for no sooner than the gap after.
    The most held falls to a quarter in about 30 ms at 48 kHz: it still holds the peak of a tone's
    last period (a buzzy low tone steps far harder at one point of its period than elsewhere),
    while a hit that follows another by 60 ms or more stands out again. */
constexpr float onsetRise = 4.0f;
constexpr float onsetFloor = 1.0e-8f;
constexpr int onsetGap = 96;
constexpr float onsetHoldFall = 0.996f;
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
    lastMono = stepEnergy = stepHeld = 0.0f;
    onsetCount = 0;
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
    const long long at = written + 1 - decimation;
    if (energy > onsetRise * stepHeld + onsetFloor
        && (onsetCount == 0 || at - onsets[(onsetCount - 1) % onsetSlots] >= onsetGap))
        onsets[onsetCount++ % onsetSlots] = at;
    stepHeld = std::max (energy, stepHeld * onsetHoldFall);
}

bool GrainStretcher::keepOnsetsOnce (long long ref, long long& lo, long long& hi) const noexcept
{
    // A grain from s, after one whose source ran on to ref (the continuation), sounds again what
    // lies between s and ref (s < ref) or leaves it out (s > ref), and sounds twice, a lag apart,
    // what the two share in the crossfade. Over a held tone every period matches as well as the
    // continuation, so a click there would come out twice or not at all; a grain that keeps the
    // onsets once starts past those before ref or ends its first half before those after it.
    // One inside the crossfade leaves only the continuation: false, and the caller takes ref.
    for (int k = std::max (0, onsetCount - onsetSlots); k < onsetCount; ++k)
    {
        const long long first = onsets[k % onsetSlots], last = first + decimation - 1;
        if (last < lo || first >= hi + hop)
            continue;
        if (last < ref)
            lo = std::max (lo, last + 1);
        else if (first >= ref + hop)
            hi = std::min (hi, first - hop);
        else
            return false;
    }
    return lo <= hi;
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
    long long lo = std::max (oldest, nominal - range), hi = std::min (newest, nominal + range);
    if (hi < lo)
        return std::clamp (nominal, oldest, std::max (oldest, newest));

    // The grain should continue the waveform where the previous grain's source would have gone
    // on: its next hop of frames is what the new grain's first half is matched against.
    const long long ref = previous + hop;
    if (ref < oldest || ref + hop > written)
        return std::clamp (nominal, lo, hi);
    const float* l = ringL.data() + (ref & mask);
    const float* r = ringR.data() + (ref & mask);
    float energy = 0.0f;
    for (int n = 0; n < hop; ++n)
    {
        reference[(size_t) n] = l[n] + r[n];
        energy += reference[(size_t) n] * reference[(size_t) n];
    }
    if (energy < 1.0e-10f * (float) hop)
        return std::clamp (nominal, lo, hi); // silence: nothing to match, keep the grain on time

    // The continuation runs at most this far from where the grain belongs while it carries an
    // onset through (a few hops' drift); beyond that the timing wins.
    if (! keepOnsetsOnce (ref, lo, hi))
    {
        if (ref <= newest && std::abs (ref - nominal) <= 2 * range)
            return ref;
        lo = std::max (oldest, nominal - range);
        hi = std::min (newest, nominal + range);
    }

    const long long roughly = coarseSearch (lo, hi, ref, nominal);
    return fineSearch (std::max (lo, roughly - decimation), std::min (hi, roughly + decimation), energy);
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
