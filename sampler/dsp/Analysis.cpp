// The analysis every decoded sound gets once, on the thread that made it, before it is shared:
// overviews for drawing, half-rate copies for high transpositions, zero crossings, pitch, key,
// onsets and tempo. Plain functions over the sample's data: no locks, nothing shared yet.

#include "chords/KeyFinding.h"
#include "sampler/dsp/Sample.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::sampler
{
namespace
{
constexpr int kernelTaps = 127;
constexpr double minimumHitJump = 0.5; // natural log of the energy ratio
constexpr int kernelHalf = 63;

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 30; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

/** Kaiser-windowed sinc at 0.225 of the source rate (below the new Nyquist), unity gain at DC. */
const std::array<float, kernelTaps>& halfRateKernel()
{
    static const auto kernel = []
    {
        std::array<double, kernelTaps> h {};
        double sum = 0.0;
        for (int i = 0; i < kernelTaps; ++i)
        {
            const double c = i - kernelHalf;
            const double sinc = c == 0.0 ? 0.45 : std::sin (0.45 * juce::MathConstants<double>::pi * c)
                                                      / (juce::MathConstants<double>::pi * c);
            const double r = c / kernelHalf;
            const double window = besselI0 (8.0 * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (8.0);
            h[(size_t) i] = sinc * window;
            sum += h[(size_t) i];
        }
        std::array<float, kernelTaps> out {};
        for (int i = 0; i < kernelTaps; ++i)
            out[(size_t) i] = (float) (h[(size_t) i] / sum);
        return out;
    }();
    return kernel;
}

/** False when shouldStop said so part way (asked every 65536 frames of a channel). */
bool halve (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& target,
            const std::function<bool()>& shouldStop)
{
    const auto& h = halfRateKernel();
    const int n = source.getNumSamples();
    const int frames = n / 2;
    target.setSize (source.getNumChannels(), frames);
    for (int ch = 0; ch < source.getNumChannels(); ++ch)
    {
        const float* x = source.getReadPointer (ch);
        float* y = target.getWritePointer (ch);
        for (int k = 0; k < frames; ++k)
        {
            if ((k & 0xffff) == 0 && shouldStop && shouldStop())
                return false;
            const int first = 2 * k - kernelHalf;
            const int lFrom = std::max (0, -first);
            const int lTo = std::min (kernelTaps, n - first);
            float acc = 0.0f;
            for (int l = lFrom; l < lTo; ++l)
                acc += h[(size_t) l] * x[first + l];
            y[k] = acc;
        }
    }
    return true;
}

/** The squared differences of a window of w frames against itself moved by each lag up to
    maxLag: d[t] = sum over j < w of (x[j] - x[j + t])^2. Summed directly that is w products a
    lag, some 2.4 million a window at 48 kHz and 17 million a sound, which cost every sound
    loaded about 20 ms whatever its length (512 short sounds took ten seconds). Expanded as the
    two windows' energies less twice their correlation, the correlation comes from one FFT of the
    window and one of the frames it is moved over, and the energies slide along one frame a lag. */
class LagDifferences
{
public:
    LagDifferences (int windowFrames, int lags)
        : w (windowFrames), maxLag (lags), fft (orderFor (windowFrames + lags)),
          window ((size_t) fft.getSize() * 2), span ((size_t) fft.getSize() * 2)
    {
    }

    /** d[0..maxLag] for the window starting at x, which must hold w + maxLag frames; the window's
        own energy is returned. */
    double compute (const float* x, std::vector<double>& d)
    {
        std::fill (window.begin(), window.end(), 0.0f);
        std::fill (span.begin(), span.end(), 0.0f);
        std::copy (x, x + w, window.begin());
        std::copy (x, x + w + maxLag, span.begin());
        fft.performRealOnlyForwardTransform (window.data(), true);
        fft.performRealOnlyForwardTransform (span.data(), true);
        // The window's spectrum conjugated times the span's: their correlation, with no
        // wrap-around at the lags asked since the transform is at least w + maxLag long.
        for (int k = 0; k <= fft.getSize() / 2; ++k)
        {
            const float ar = window[(size_t) (2 * k)], ai = window[(size_t) (2 * k + 1)];
            const float sr = span[(size_t) (2 * k)], si = span[(size_t) (2 * k + 1)];
            span[(size_t) (2 * k)] = ar * sr + ai * si;
            span[(size_t) (2 * k + 1)] = ar * si - ai * sr;
        }
        fft.performRealOnlyInverseTransform (span.data());

        double energy = 0.0;
        for (int j = 0; j < w; ++j)
            energy += (double) x[j] * x[j];
        double moved = energy;
        d.assign ((size_t) maxLag + 1, 0.0);
        for (int t = 1; t <= maxLag; ++t)
        {
            moved += (double) x[t - 1 + w] * x[t - 1 + w] - (double) x[t - 1] * x[t - 1];
            d[(size_t) t] = std::max (0.0, energy + moved - 2.0 * span[(size_t) t]);
        }
        return energy;
    }

private:
    static int orderFor (int frames)
    {
        int order = 1;
        while ((1 << order) < frames)
            ++order;
        return order;
    }

    const int w, maxLag;
    juce::dsp::FFT fft;
    std::vector<float> window, span;
};

constexpr double majorProfile[12] = { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
constexpr double minorProfile[12] = { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };

/** The mean of the channels at one frame: summed in channel order, then scaled, so that every
    step that reads it sees the same value; scale is one over the channel count (0 without
    channels). */
float monoAt (const juce::AudioBuffer<float>& audio, int frame, float scale) noexcept
{
    float v = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        v += audio.getReadPointer (ch)[frame];
    return v * scale;
}
} // namespace

bool Sample::analyse (const std::function<bool()>& shouldStop)
{
    auto stopped = [&] { return shouldStop && shouldStop(); };
    buildOverviews();
    if (stopped())
        return false;
    buildLevels (shouldStop);
    if (stopped())
        return false;
    analyseTone();
    if (stopped())
        return false;
    findOnsetsAndTempo();
    return true;
}

void Sample::buildOverviews()
{
    buildOverview (overview, 1024);
    buildOverview (fineOverview, juce::jlimit (1024, 16384, getNumFrames() / 4));
}

void Sample::buildOverview (std::vector<float>& out, int columns) const
{
    out.clear();
    const juce::int64 n = getNumFrames();
    const int channels = getNumChannels();
    if (n == 0 || columns <= 0 || channels == 0)
        return;
    out.assign ((size_t) columns * 2, 0.0f);
    const float scale = 1.0f / (float) channels;
    for (int i = 0; i < columns; ++i)
    {
        const juce::int64 a = n * i / columns;
        const juce::int64 b = std::min (std::max (n * (i + 1) / columns, a + 1), n);
        float lo = 0.0f, hi = 0.0f;
        for (juce::int64 f = a; f < b; ++f)
        {
            float v = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                v += audio.getSample (ch, (int) f);
            v *= scale;
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
        out[(size_t) i * 2] = lo;
        out[(size_t) i * 2 + 1] = hi;
    }
}

void Sample::buildLevels (const std::function<bool()>& shouldStop)
{
    levels.clear();
    levels.reserve (4);
    const juce::AudioBuffer<float>* current = &audio;
    while (current->getNumSamples() > 256 && levels.size() < 4)
    {
        levels.emplace_back();
        if (! halve (*current, levels.back(), shouldStop))
        {
            levels.pop_back();
            return;
        }
        current = &levels.back();
    }
}

namespace
{
/** detectPitchNote over the n frames of a mono signal that at(j) reads; span(from, count) gives
    the stretch the period search works on (at most a second and two windows) as one block. */
template <typename At, typename Span>
float pitchNoteOf (int n, double rate, At&& at, Span&& span)
{
    if (! (rate > 0.0))
        return -1.0f;
    const int w = juce::jlimit (512, 4096, (int) (0.04 * rate));
    const int minLag = std::max ((int) (rate / 2000.0), 2);
    const int maxLag = std::min ((int) (rate / 38.0), n / 3);
    if (n < maxLag + w + 8 || maxLag <= minLag + 2)
        return -1.0f;

    // The loudest window, by the energy of every 4th frame.
    int loudest = 0;
    double loudestEnergy = -1.0;
    for (int s = 0;; s += w / 2)
    {
        double energy = 0.0;
        for (int j = s; j < std::min (s + w, n); j += 4)
        {
            const double v = at (j);
            energy += v * v;
        }
        if (energy > loudestEnergy)
        {
            loudestEnergy = energy;
            loudest = s;
        }
        if (n - (s + w) <= w / 2)
            break;
    }

    // Past the attack: one window after the loudest start, for at most a second.
    const int limit = n - w - maxLag - 1;
    const int start = std::max (0, std::min (loudest + w, limit));
    const int end = std::max (start, std::min (start + (int) rate, limit));
    const float* x = span (start, end - start + w + maxLag + 1);

    LagDifferences differences (w, maxLag);
    std::vector<double> d, norm ((size_t) maxLag + 1);
    std::vector<float> estimates;
    for (int i = 0; i <= 6; ++i)
    {
        const int p = start + (int) ((juce::int64) (end - start) * i / 6);
        const double energy = differences.compute (x + (p - start), d);
        if (energy < w * 1e-6)
            continue;

        double running = 0.0;
        norm[0] = 1.0;
        for (int t = 1; t <= maxLag; ++t)
        {
            running += d[(size_t) t];
            norm[(size_t) t] = running > 0.0 ? t * d[(size_t) t] / running : 1.0;
        }

        int t = minLag;
        while (t <= maxLag && norm[(size_t) t] >= 0.12)
            ++t;
        if (t > maxLag)
            continue;
        while (t + 1 <= maxLag && norm[(size_t) t + 1] < norm[(size_t) t])
            ++t;
        double offset = 0.0;
        if (t - 1 >= 1 && t + 1 <= maxLag)
        {
            const double left = norm[(size_t) t - 1], centre = norm[(size_t) t], right = norm[(size_t) t + 1];
            const double denominator = left - 2.0 * centre + right;
            if (std::abs (denominator) > 1e-12)
                offset = (left - right) * 0.5 / denominator;
        }
        estimates.push_back ((float) (69.0 + 12.0 * std::log2 (rate / (t + offset) / 440.0)));
    }

    if (estimates.size() < 4)
        return -1.0f;
    std::sort (estimates.begin(), estimates.end());
    const float median = estimates[estimates.size() / 2];
    const auto agreeing = std::count_if (estimates.begin(), estimates.end(),
                                         [median] (float e) { return std::abs (e - median) < 0.35f; });
    return agreeing > 3 ? median : -1.0f;
}
} // namespace

float detectPitchNote (const std::vector<float>& x, double rate)
{
    return pitchNoteOf ((int) x.size(), rate, [&x] (int j) { return x[(size_t) j]; }, [&x] (int from, int) { return x.data() + from; });
}

double keyProfileCorrelation (const std::vector<double>& chroma, const double profile[12], int root)
{
    // The shared key finder's correlation, over the sound's chroma instead of chord weights.
    return chroma.size() < 12 ? 0.0 : chords::keyProfileCorrelation (chroma.data(), profile, root);
}

namespace
{
/** detectKey over the frames of a mono signal that at(j) reads. */
template <typename At>
void keyOf (size_t frames, double rate, At&& at, int& key, bool& minor)
{
    key = -1;
    minor = false;
    if (! (rate > 0.0))
        return;

    // About 11 kHz is enough for notes up to B6.
    const int q = std::max ((int) (rate / 11025.0), 1);
    const double r = rate / q;
    const size_t count = std::min (frames / (size_t) q, (size_t) (r * 30.0));
    std::vector<float> values (count);
    for (size_t i = 0; i < count; ++i)
    {
        float sum = 0.0f;
        for (int k = 0; k < q; ++k)
            sum += at ((int) (i * (size_t) q + (size_t) k));
        values[i] = sum / (float) q;
    }

    constexpr int frameSize = 4096;
    if (count < (size_t) frameSize)
        return;
    std::vector<float> window (frameSize);
    for (int i = 0; i < frameSize; ++i)
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / 4095.0));

    std::vector<double> coefficients;
    std::vector<int> notes;
    for (int note = 36; note <= 95; ++note)
    {
        const double f = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        if (f > 0.45 * r)
            break;
        coefficients.push_back (2.0 * std::cos (2.0 * juce::MathConstants<double>::pi * f / r));
        notes.push_back (note);
    }

    std::vector<double> chroma (12, 0.0);
    std::vector<float> frame (frameSize);
    const size_t hop = (size_t) std::max ((int) (0.25 * r), frameSize);
    for (size_t s = 0; s + frameSize <= count; s += hop)
    {
        double energy = 0.0;
        for (int i = 0; i < frameSize; i += 8)
            energy += (double) values[s + (size_t) i] * values[s + (size_t) i];
        if (energy < 1e-6)
            continue;
        for (int i = 0; i < frameSize; ++i)
            frame[(size_t) i] = values[s + (size_t) i] * window[(size_t) i];

        double bins[12] = {};
        for (size_t k = 0; k < notes.size(); ++k)
        {
            const double c = coefficients[k];
            double s1 = 0.0, s2 = 0.0;
            for (int i = 0; i < frameSize; ++i)
            {
                const double s0 = frame[(size_t) i] + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
            bins[notes[k] % 12] += std::sqrt (std::max (power, 0.0));
        }
        double total = 0.0;
        for (double b : bins)
            total += b;
        for (int i = 0; i < 12; ++i)
            chroma[(size_t) i] += total > 0.0 ? bins[i] / total : bins[i];
    }

    double scores[24];
    for (int m = 0; m < 2; ++m)
        for (int root = 0; root < 12; ++root)
            scores[12 * m + root] = keyProfileCorrelation (chroma, m == 0 ? majorProfile : minorProfile, root);

    int best = 0;
    for (int i = 1; i < 24; ++i)
        if (scores[i] > scores[best])
            best = i;
    const bool bestMinor = best >= 12;
    const int bestRoot = best % 12;
    // A key and its relative share their notes: only a different key counts as a rival.
    const int relative = bestMinor ? (bestRoot + 3) % 12 : 12 + (bestRoot + 9) % 12;
    double runnerUp = -2.0;
    for (int i = 0; i < 24; ++i)
        if (i != best && i != relative)
            runnerUp = std::max (runnerUp, scores[i]);

    if (scores[best] >= 0.6 && scores[best] - runnerUp >= 0.03)
    {
        key = bestRoot;
        minor = bestMinor;
    }
}
} // namespace

void detectKey (const std::vector<float>& x, double rate, int& key, bool& minor)
{
    keyOf (x.size(), rate, [&x] (int j) { return x[(size_t) j]; }, key, minor);
}

void Sample::analyseTone()
{
    const int n = getNumFrames();
    if (n < 64 || ! (sampleRate > 0.0))
        return;
    // The channels' mean is read where each step needs it, never made whole: for a long sound
    // that copy would add half or all of the sound's own size to what a load holds at once.
    const float scale = getNumChannels() > 0 ? 1.0f / (float) getNumChannels() : 0.0f;
    auto at = [this, scale] (int j) { return monoAt (audio, j, scale); };
    const int b = std::min ((int) (0.2 * sampleRate), n);
    int crossings = 0;
    for (int j = 1; j < b; ++j)
        if ((at (j) < 0.0f) != (at (j - 1) < 0.0f))
            ++crossings;
    zeroCrossHz = (float) (crossings * 0.5 * sampleRate / std::max (b, 1));
    std::vector<float> stretch;
    pitch = pitchNoteOf (n, sampleRate, at, [&] (int from, int count)
    {
        stretch.resize ((size_t) count);
        for (int i = 0; i < count; ++i)
            stretch[(size_t) i] = at (from + i);
        return stretch.data();
    });
    if (n / sampleRate >= 1.5)
        keyOf ((size_t) n, sampleRate, at, key, minor);
}

void Sample::findOnsetsAndTempo()
{
    onsets.clear();
    const int n = getNumFrames();
    const int channels = getNumChannels();
    if (n <= 1023 || channels == 0 || ! (sampleRate > 0.0))
        return;
    const double duration = n / sampleRate;

    const bool makerTempo = hasTempo && bpm > 0.0f;
    if (makerTempo && bars <= 0.0f)
        bars = (float) (duration * bpm / 240.0);

    const int hop = std::max ((int) std::lround (sampleRate / 187.5), 64);
    const int frames = n / hop;
    if (frames < 1)
        return;

    // First-difference energy over two hops, in logs: a hit is a jump against the last three.
    std::vector<double> energy ((size_t) frames);
    for (int i = 0; i < frames; ++i)
    {
        const int to = std::min ((i + 2) * hop, n);
        double sum = 0.0;
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* x = audio.getReadPointer (ch);
            for (int j = i * hop + 1; j < to; ++j)
            {
                const double diff = (double) x[j] - x[j - 1];
                sum += diff * diff;
            }
        }
        energy[(size_t) i] = std::log (sum + 1e-10);
    }
    std::vector<double> novelty ((size_t) frames, 0.0);
    double largest = 0.0;
    for (int i = 3; i < frames; ++i)
    {
        const double before = std::max ({ energy[(size_t) i - 1], energy[(size_t) i - 2], energy[(size_t) i - 3] });
        novelty[(size_t) i] = std::max (energy[(size_t) i] - before, 0.0);
        largest = std::max (largest, novelty[(size_t) i]);
    }
    // A steady sound has no hit, yet its tiny ripples of energy, scaled up to the largest, would
    // pass for hits (and give a sustained pad a tempo): the largest jump must be a real one, about
    // 2 dB of energy.
    if (largest < minimumHitJump)
        return;
    for (auto& v : novelty)
        v /= largest;

    auto peakAt = [&] (int frame)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            peak = std::max (peak, std::abs (audio.getSample (ch, frame)));
        return peak;
    };

    double lastKeptTime = -1.0;
    if (frames > 4)
    {
        for (int i = 3; i <= frames - 2; ++i)
        {
            const double v = novelty[(size_t) i];
            if (v < 0.05 || v < novelty[(size_t) i - 1] || v < novelty[(size_t) i + 1])
                continue;
            const int from = std::max ((i - 2) * hop, 0);
            const int to = std::min ((i + 3) * hop, n - 1);
            float peakLevel = 0.0f, levelBefore = 0.0f;
            for (int f = from; f < to; ++f)
                peakLevel = std::max (peakLevel, peakAt (f));
            for (int f = std::max (0, from - hop); f < from; ++f)
                levelBefore = std::max (levelBefore, peakAt (f));
            const float threshold = levelBefore + 0.3f * (peakLevel - levelBefore);
            int onsetFrame = from;
            for (int f = from; f < to; ++f)
                if (peakAt (f) >= threshold)
                {
                    onsetFrame = f;
                    break;
                }
            const double t = onsetFrame / sampleRate;
            // Hits closer than 45 ms are one hit, at the time of the stronger.
            if (! onsets.empty() && t - lastKeptTime < 0.045)
            {
                if ((float) v > onsets.back().strength)
                    onsets.back() = { (float) t, (float) v };
            }
            else
            {
                onsets.push_back ({ (float) t, (float) v });
                lastKeptTime = t;
            }
        }
    }

    if (makerTempo || duration < 1.0 || onsets.size() < 3)
        return;

    double e = 0.0;
    for (double v : novelty)
        e += v * v;
    std::vector<double> autocorrelation ((size_t) frames, -1.0); // by integer lag, filled on use
    auto correlationAt = [&] (int lag)
    {
        lag = ((lag % frames) + frames) % frames;
        auto& cached = autocorrelation[(size_t) lag];
        if (cached < 0.0)
        {
            double sum = 0.0;
            for (int i = 0; i < frames; ++i)
                sum += novelty[(size_t) i] * novelty[(size_t) ((i + lag) % frames)];
            cached = sum;
        }
        return cached;
    };
    const double framesPerMinute = sampleRate / hop * 60.0;
    auto plainScore = [&] (double tempo)
    {
        const double lag = framesPerMinute / tempo;
        const int below = (int) std::floor (lag);
        const double frac = lag - below;
        return ((1.0 - frac) * correlationAt (below) + frac * correlationAt (below + 1)) / std::max (e, 1e-9);
    };
    auto prior = [] (double tempo)
    {
        const double octaves = 2.0 * std::log2 (tempo / 110.0);
        return std::exp (-0.5 * octaves * octaves);
    };

    double bestScore = -1.0, bestTempo = 0.0, bestBars = 0.0;
    auto consider = [&] (double tempo, double length)
    {
        const double score = plainScore (tempo) * prior (tempo);
        if (score > bestScore)
        {
            bestScore = score;
            bestTempo = tempo;
            bestBars = length;
        }
    };
    for (double length : { 0.5, 1.0, 2.0, 4.0, 8.0, 16.0 })
    {
        const double tempo = length * 240.0 / duration;
        if (tempo >= 60.0 && tempo <= 200.0)
            consider (tempo, length);
    }
    if (bestScore < 0.0)
        for (double tempo = 70.0; tempo <= 180.0; tempo += 0.25)
            consider (tempo, tempo * duration / 240.0);

    if (bestScore >= 0.0 && bestScore / prior (bestTempo) >= 0.25)
    {
        bpm = (float) bestTempo;
        bars = (float) bestBars;
    }
}
} // namespace qv::sampler
