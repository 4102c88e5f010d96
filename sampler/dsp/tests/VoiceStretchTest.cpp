// Voice mode with a stretcher: the sample keeps its length while its pitch follows the key; with
// every stretcher busy (or none) the voice resamples, so an octave up plays at half length. Then
// the same through the real stretcher: pitch, start and length measured.

#include "sampler/dsp/StretchAdapter.h"
#include "sampler/dsp/VoiceEngine.h"
#include "sampler/dsp/tests/ClickCount.h"
#include "sampler/dsp/tests/VoiceRig.h"
#include "sampler/dsp/tests/VoiceStretchSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

namespace qv::sampler
{
namespace
{
constexpr double rate = 48000.0;

SamplePtr constantSample (double seconds)
{
    auto s = std::make_shared<Sample>();
    s->audio.setSize (2, (int) (seconds * rate));
    s->audio.clear();
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (s->audio.getWritePointer (c), 0.5f, s->audio.getNumSamples());
    return s;
}

/** Samples until no voice sounds. */
int lifetime (SamplerEngine& engine, const EngineParams& params)
{
    float l[256], r[256];
    int done = 0;
    while (engine.activeVoices() > 0 && done < 10 * (int) rate)
    {
        engine.render (params, l, r, 256, {}, nullptr, nullptr);
        done += 256;
    }
    return done;
}

/** What the left channel gives of a Voice-mode note of the sound at the key, through the voices'
    own stretchers, rendered in blocks of the size given. */
std::vector<float> voiceModeTake (SamplePtr sound, int key, int frames, int block)
{
    voicetest::Rig rig;
    rig.engine.prepareStretchers (rate);
    Zone z = voicetest::zoneOf (std::move (sound), 1);
    z.mode = PlayMode::voice;
    z.trigger = Trigger::toTheEnd;
    z.fadeOut = 0.0f;
    rig.publish ({ z });
    rig.engine.noteOn (rig.params, key, 1.0f);
    std::vector<float> left ((size_t) frames), right (left.size());
    for (int pos = 0; pos < frames; pos += block)
    {
        rig.engine.takeSnapshot (rig.mailbox);
        const int n = std::min (block, frames - pos);
        rig.engine.render (rig.params, left.data() + pos, right.data() + pos, n, {}, nullptr, nullptr);
    }
    return left;
}

/** Clicks counted the way a listener's ear lines them up: the onsets are the output's first
    differences above 40 % of the clicks' median step (each click's step the largest from
    5 ms before it is due to 30 ms after), merged within 1.5 ms; the clicks are expected where the sample holds
    them, after the latency of the first onset. A click is doubled when two onsets lie under
    20 ms apart, lost when no onset lies within 15 ms of its time. */
struct ClickTally
{
    int doubled = 0, lost = 0;
    double worstMs = 0.0; // the furthest a click heard lies from its time
    std::string detail;
};

ClickTally tallyClicks (const std::vector<float>& out, const std::vector<int>& clicks)
{
    const auto stepAt = [&out] (int i) { return std::abs (out[(size_t) i] - out[(size_t) i - 1]); };
    std::vector<float> steps;
    for (int at : clicks)
    {
        float most = 0.0f;
        const int from = std::max (1, at - (int) (0.005 * rate)), to = std::min ((int) out.size(), at + (int) (0.03 * rate));
        for (int i = from; i < to; ++i)
            most = std::max (most, stepAt (i));
        steps.push_back (most);
    }
    std::nth_element (steps.begin(), steps.begin() + (long) steps.size() / 2, steps.end());
    const double threshold = 0.4 * steps[steps.size() / 2];
    auto onsets = clicktest::onsetsOf (out, threshold, 1, (int) (0.0015 * rate));
    // The clicks counted are followed by more of the sound: what lies past them is not counted.
    const int latency = onsets.empty() ? 0 : onsets.front() - clicks.front();
    const int end = clicks.back() + latency + (clicks.back() - clicks.front()) / (2 * ((int) clicks.size() - 1));
    onsets.erase (std::upper_bound (onsets.begin(), onsets.end(), end), onsets.end());

    ClickTally t;
    std::ostringstream faults;
    const auto ms = [] (double frames) { return std::lround (1000.0 * frames / rate); };
    for (size_t k = 1; k < onsets.size(); ++k)
        if (onsets[k] - onsets[k - 1] < (int) (0.02 * rate))
        {
            ++t.doubled;
            faults << " twice: " << ms (onsets[k] - onsets[k - 1]) << " ms after the onset at " << ms (onsets[k - 1])
                   << " ms;";
        }
    for (int at : clicks)
    {
        const int due = at + latency;
        int nearest = (int) out.size();
        for (int o : onsets)
            nearest = std::min (nearest, std::abs (o - due));
        if (nearest <= (int) (0.015 * rate))
            t.worstMs = std::max (t.worstMs, 1000.0 * nearest / rate);
        else
        {
            ++t.lost;
            faults << " lost: the click due at " << ms (due) << " ms;";
        }
    }
    t.detail = faults.str();
    return t;
}
} // namespace

TEST (VoiceStretch, VoiceModeKeepsTheLengthOnlyWhileAStretcherIsFree)
{
    struct Case
    {
        const char* what;
        int stretchers, notes, note;
        double seconds; // how long the last note sounds, with the stretcher's flush
        int inputLatency = 0, outputLatency = 0;
    };
    const Case cases[] = {
        { "an octave up through a stretcher", 1, 1, 72, 1.01 },
        { "an octave down through a stretcher", 1, 1, 48, 1.01 },
        { "no stretcher: an octave up is half as long", 0, 1, 72, 0.5 },
        { "all stretchers busy: the next voice resamples", 2, 3, 72, 0.5 },
        // Priming reads 1000 x 1/2 + 500 = 1000 of the 24000 frames an octave up holds before
        // the first output; the other 23000 give 46000 output frames, then the flush of what
        // the stretcher holds (its input latency, and its output latency stretched by 2) and
        // 10 ms.
        { "a stretcher with latency, primed", 1, 1, 72, (46000.0 + 1000.0 + 2 * 500.0 + 480.0) / rate, 1000, 500 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SamplerEngine engine;
        engine.prepare (rate);
        std::vector<std::unique_ptr<VoiceStretcher>> pool;
        for (int i = 0; i < c.stretchers; ++i)
        {
            auto s = std::make_unique<CountingStretcher>();
            s->inputLatency = c.inputLatency;
            s->outputLatency = c.outputLatency;
            pool.push_back (std::move (s));
        }
        std::vector<CountingStretcher*> seen;
        for (auto& p : pool)
            seen.push_back (static_cast<CountingStretcher*> (p.get()));
        engine.setStretchers (std::move (pool));

        ZoneMailbox mailbox;
        auto snapshot = std::make_unique<ZoneSnapshot>();
        Zone z;
        z.id = 1;
        z.sample = constantSample (1.0);
        z.trigger = Trigger::toTheEnd;
        z.fadeOut = 0.0f;
        snapshot->zones.push_back (z);
        mailbox.publish (std::move (snapshot));
        engine.takeSnapshot (mailbox);

        EngineParams params;
        params.mode = PlayMode::voice;
        params.poly = 8;
        for (int i = 0; i < c.notes; ++i)
            engine.noteOn (params, c.note, 1.0f);
        // The last voice started is the one measured; the earlier ones run alongside.
        int lastIndex = 0;
        for (int i = 0; i < SamplerEngine::numVoices; ++i)
            if (engine.voice (i).active && engine.voice (i).startOrder > engine.voice (lastIndex).startOrder)
                lastIndex = i;
        float l[256], r[256];
        int done = 0;
        while (engine.voice (lastIndex).active && done < 10 * (int) rate)
        {
            engine.render (params, l, r, 256, {}, nullptr, nullptr);
            done += 256;
        }
        EXPECT_NEAR (done / rate, c.seconds, 256.0 / rate);
        for (auto* s : seen)
        {
            EXPECT_EQ (s->transpose, 1.0) << "the pitch comes from resampling";
            EXPECT_EQ (s->seekFrames, c.inputLatency / 2 + c.outputLatency);
            const double ratio = std::exp2 ((c.note - 60) / 12.0);
            EXPECT_NEAR ((double) s->framesIn / (double) s->framesOut, 1.0 / ratio, 0.02);
        }
        lifetime (engine, params);
        engine.letGo (mailbox);
        mailbox.freeRetired();
    }
}

TEST (VoiceStretch, TheRealStretcherGivesVoiceModeItsPitchAtItsLengthFromTheFirstSample)
{
    struct Case
    {
        int note;
        double hz;
    };
    const Case cases[] = { { 72, 440.0 }, { 48, 110.0 }, { 67, 220.0 * std::exp2 (7.0 / 12.0) } };
    // The voices' own pool (our grain stretcher), and the library's finer engine in real time.
    for (const bool ownPool : { true, false })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (ownPool ? "the voices' pool" : "the library's finer engine") + ", key "
                          + std::to_string (c.note));
            voicetest::Rig rig;
            if (ownPool)
            {
                rig.engine.prepareStretchers (rate);
            }
            else
            {
                std::vector<std::unique_ptr<VoiceStretcher>> pool;
                auto s = std::make_unique<StretchAdapter> (StretchAdapter::Mode::realTime, rate, 777);
                s->presetDefault (2);
                pool.push_back (std::move (s));
                rig.engine.setStretchers (std::move (pool));
            }
            // One second of 220 Hz that starts at once and stops at once.
            Zone z = voicetest::zoneOf (voicetest::sine (220.0, 1.0), 1);
            z.mode = PlayMode::voice;
            z.trigger = Trigger::toTheEnd;
            z.fadeOut = 0.0f;
            rig.publish ({ z });
            rig.engine.noteOn (rig.params, c.note, 1.0f);
            const auto take = rig.render ((int) (1.5 * rate));
            int first = -1, last = -1;
            for (int i = 0; i < (int) take.left.size(); ++i)
                if (std::abs (take.left[(size_t) i]) > 0.05f)
                {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            EXPECT_LT (first / rate, 0.004) << "it starts at once";
            EXPECT_NEAR (last / rate, 1.0, 0.01) << "it keeps its length";
            EXPECT_NEAR (voicetest::crossingsHz (take.left, (int) (0.2 * rate), (int) (0.8 * rate)), c.hz, c.hz * 0.002);
        }
}

TEST (VoiceStretch, EachClickOfAVoiceModeSoundComesOutOnceAtEveryKey)
{
    // A click train over a held tone, played in Voice mode from four octaves below its root to
    // four above (as far as Voice mode goes) through the voices' own stretchers: the sound keeps
    // its length, so each click comes out once, where it lies in the sound. The tone is made so
    // that it sounds at 98 Hz at every key (a low tone, whose periods match each other), and the
    // clicks lie far enough apart, and are wide enough, that the resampling neither crowds them
    // into one grain nor smooths them away.
    constexpr int clicks = 12;
    constexpr float clickLevel = 0.6f;
    for (int semitones : { -48, -36, -24, -12, -8, -5, -2, 0, 2, 5, 7, 8, 10, 11, 12, 18, 24, 36, 48 })
    {
        SCOPED_TRACE ("key " + std::to_string (60 + semitones));
        const double ratio = std::exp2 (semitones / 12.0);
        const double every = 0.071 * std::max (1.0, ratio), seconds = every * (clicks + 1);
        const int width = std::max (1, (int) std::lround (2.0 * ratio));
        const double hz = 98.0 / ratio;
        auto sound = voicetest::makeSound (seconds, [hz] (double t)
        {
            double x = 0.0;
            for (int h = 1; h <= 6; ++h)
                x += std::sin (voicetest::twoPi * hz * h * t + 0.7 * h) / h;
            return (float) (0.1 * x);
        });
        std::vector<double> due;
        for (int k = 0; k < clicks; ++k)
        {
            const int at = (int) std::lround (every * (k + 0.5) * rate);
            for (int i = 0; i < width; ++i)
                sound->audio.getWritePointer (0)[at + i] += clickLevel;
            due.push_back (at);
        }
        sound->buildLevels();

        const auto left = voiceModeTake (sound, 60 + semitones, (int) (seconds * rate), 256);

        const int span = std::max (1, (int) std::lround (0.5 / ratio));
        const auto onsets = clicktest::onsetsOf (left, 0.5 * clickLevel, span, (int) (0.0015 * rate));
        const auto c = clicktest::count (onsets, due, 0.02 * rate, rate);
        clicktest::expectEachOnce (c, due.size());
        EXPECT_LT (clicktest::worstOffset (onsets, due) / rate, 0.015);
    }
}

TEST (VoiceStretch, EachClickOfAFixedPitchSampleComesOutOnceAtEveryKey)
{
    // What a user brings: a sample of one pitch, a held harmonic tone with one-sample clicks
    // every 71 ms of it, played at every key an octave either side of its root, through the
    // engine at two block sizes. The stretcher restores the length the resampling took, so each
    // click comes out once, where the sample holds it. The low tones are those whose periods
    // match each other well enough for a grain to sound a click twice a period apart; the high
    // ones are a sung voice's.
    constexpr int clicks = 14;
    constexpr double every = 0.071, firstClick = 0.05;
    constexpr float clickLevel = 0.6f;
    // The low tones, their partials falling 1/k, then a sung voice's, whose partials fall as a
    // voice's do, 1/k^2 (with 1/k, played high, their own steps reach 40 % of a click's once the
    // read has smoothed it, and no count of steps could tell the two apart).
    struct Tones
    {
        std::vector<double> hz;
        double fall;
    };
    const Tones toneSets[] = { { { 73.4, 98.0, 110.0, 146.8 }, 1.0 }, { { 220.0, 311.1, 440.0 }, 2.0 } };
    const int blocks[] = { 512, 128 };
    std::ostringstream table;
    // Samples recorded at the engine's rate and at 44.1 kHz, whose reads fall between frames.
    for (const double sampleRate : { rate, 44100.0 })
    {
        table << "samples at " << sampleRate << " Hz\n"
              << "key\tlow tones: doubled, lost (blocks of 512 / 128)\t\tsung tones: doubled, lost (512 / 128)\n";
        for (int semitones = -12; semitones <= 12; ++semitones)
        {
            table << (semitones > 0 ? "+" : "") << semitones;
            for (const auto& tones : toneSets)
            {
                int doubled[2] {}, lost[2] {};
                double worst = 0.0;
                for (size_t tone = 0; tone < tones.hz.size(); ++tone)
                {
                    const double hz = tones.hz[tone];
                    // Each tone's clicks lie a frame further on, so that between them they fall on
                    // every phase of a voice's read an octave up.
                    const int shift = (int) tone;
                    // The sound goes on past the clicks counted, with more of them.
                    const double seconds = firstClick + every * (clicks + 2);
                    const double scale = rate / sampleRate;
                    auto sound = voicetest::makeSound (seconds, [hz, fall = tones.fall, scale] (double engineTime)
                    {
                        const double t = engineTime * scale;
                        double x = 0.0;
                        for (int k = 1; k <= 6; ++k)
                            x += std::sin (voicetest::twoPi * hz * k * t + 0.7 * k) / std::pow (k, fall);
                        return (float) (0.3 * x * std::min (1.0, t / 0.01));
                    });
                    std::vector<int> at;
                    for (int k = 0; k < clicks + 2; ++k)
                    {
                        const int click = (int) std::lround ((firstClick + every * k) * sampleRate) + shift;
                        sound->audio.getWritePointer (0)[click] += clickLevel;
                        if (k < clicks)
                            at.push_back ((int) std::lround (click * rate / sampleRate));
                    }
                    sound->sampleRate = sampleRate;
                    sound->buildLevels();
                    for (size_t b = 0; b < std::size (blocks); ++b)
                    {
                        SCOPED_TRACE ("a sample at " + std::to_string (sampleRate) + " Hz, key " + std::to_string (semitones)
                                      + " from the root, a tone of " + std::to_string (hz) + " Hz, blocks of "
                                      + std::to_string (blocks[b]));
                        const int frames = (int) ((seconds + 0.1) * rate);
                        const auto t = tallyClicks (voiceModeTake (sound, 60 + semitones, frames, blocks[b]), at);
                        EXPECT_EQ (t.doubled, 0) << t.detail;
                        EXPECT_EQ (t.lost, 0) << t.detail;
                        doubled[b] += t.doubled;
                        lost[b] += t.lost;
                        worst = std::max (worst, t.worstMs);
                    }
                }
                table << "\t" << doubled[0] << " / " << doubled[1] << ", " << lost[0] << " / " << lost[1] << " of "
                      << clicks * (int) tones.hz.size() << ", worst " << juce::String (worst, 1) << " ms\t";
            }
            table << "\n";
        }
    }
    std::cout << table.str();
}
} // namespace qv::sampler
