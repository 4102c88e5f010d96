// The sampler's audio road in-process, measured from what it renders: the bypass's 10 ms fade
// and the silence after it, the stop request's 3 ms fade, the sleep that waits for every tail,
// the output's soft ceiling, macro lanes that move a parameter on the host's beat, LFO routes
// that move it at their rate, and the macros and routes in the host state.

#include "sampler/tests/TembrixTestSupport.h"
#include "testing/Measure.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <cmath>

namespace qv::sampler
{
using namespace gtest;

namespace
{
/** Plays blocks of `block` samples with the transport moving on; `before` runs ahead of each block. */
Output playWith (TembrixProcessor& p, Transport& t, double seconds, const std::vector<Event>& events, int block = 256,
                 const std::function<void (int)>& before = {})
{
    qtest::PlayOptions options;
    options.block = block;
    if (before)
        options.before = [&] (int, int start) { before (start); };
    options.after = [&] (int, const juce::AudioBuffer<float>& io, const juce::MidiBuffer&) { t.samples += io.getNumSamples(); };
    p.setPlayHead (&t);
    auto out = qtest::play (p, (int) (seconds * rate), events, options);
    p.setPlayHead (nullptr);
    return out;
}

/** The starter kit's looped tone (program 1) on middle C, prepared at 48 kHz. */
std::unique_ptr<TembrixProcessor> toneKit()
{
    auto p = prepared();
    p->setCurrentProgram (1);
    return p;
}

double rmsOf (const std::vector<float>& x, int from, int to) { return qtest::rms (x, from, to); }
} // namespace

TEST (TembrixRoad, BypassFadesOutOverTenMillisecondsThenStopsTheVoices)
{
    auto p = toneKit(), reference = toneKit();
    Transport t, u;
    const int switchAt = 188 * 256;
    const auto heard = playWith (*p, t, 1.5, { on (0.0, 60) }, 256,
                                 [&] (int pos) { if (pos == switchAt) p->setPlain ("bypass", 1.0f); });
    const auto plain = playWith (*reference, u, 1.5, { on (0.0, 60) });

    // Each sample of the fade is the unbypassed one times a line falling over 480 samples (the
    // click guard, armed by the switch, may round off the fade's first step by a hair).
    for (int i = 0; i < 480; ++i)
        ASSERT_NEAR (heard.left[(size_t) (switchAt + i)], plain.left[(size_t) (switchAt + i)] * (1.0f - (i + 1) / 480.0f), 1e-3f)
            << "at " << i;
    // From the block after the fade on, the short-cut gives silence itself.
    for (int i = switchAt + 480; i < switchAt + 512; ++i)
        ASSERT_LT (std::abs (heard.left[(size_t) i]), 1e-3f) << "at " << i;
    for (int i = switchAt + 512; i < (int) heard.left.size(); ++i)
        ASSERT_EQ (heard.left[(size_t) i], 0.0f) << "at " << i;
    EXPECT_EQ (p->live().soundingVoices(), 0) << "once faded, the bypass stops the voices";

    // Off again: a new note renders at once and fades in over 10 ms.
    p->setPlain ("bypass", 0.0f);
    const auto back = playWith (*p, t, 0.5, { on (0.0, 60) });
    EXPECT_LT (std::abs (back.left[0]), 0.01f);
    EXPECT_GT (rmsOf (back.left, 960, 4800), 0.05);
}

TEST (TembrixRoad, AStopFadesTheNextBlockOutInThreeMillisecondsAndSilencesEverything)
{
    auto p = toneKit();
    Transport t;
    const int stopAt = 24064;
    const auto out = playWith (*p, t, 1.0, { on (0.0, 60), on (0.0, 64) }, 512,
                               [&] (int pos) { if (pos == stopAt) p->stopAllSound(); });
    EXPECT_GT (rmsOf (out.left, stopAt - 2000, stopAt), 0.05);
    const int fade = (int) (0.003 * rate);
    EXPECT_LT (std::abs (out.left[(size_t) (stopAt + fade - 2)]), 0.02f);
    for (int i = stopAt + fade; i < (int) out.left.size(); ++i)
        ASSERT_EQ (out.left[(size_t) i], 0.0f) << "at " << i;
    EXPECT_EQ (p->live().soundingVoices(), 0);
}

TEST (TembrixRoad, AStopFadesOverThreeMillisecondsWhateverTheHostsBlocks)
{
    // Blocks shorter than the fade carry it on into the next ones, so that a host's short
    // blocks never turn it into a click; the voices end once it is over.
    const int fade = (int) (rate * 0.003);
    for (const int block : { 512, 128, 100, 63, 16, 1 })
    {
        SCOPED_TRACE (block);
        const int stopAt = (24000 + block - 1) / block * block;
        auto p = toneKit(), reference = toneKit();
        Transport t, u;
        const auto heard = playWith (*p, t, 0.6, { on (0.0, 60) }, block,
                                     [&] (int pos) { if (pos == stopAt) p->stopAllSound(); });
        // The stop also ends the keys held on the keyboard, the host's among them: the reference
        // lets go of its note there.
        const auto plain = playWith (*reference, u, 0.6, { on (0.0, 60), { stopAt, juce::MidiMessage::noteOff (1, 60) } }, block);
        ASSERT_GT (rmsOf (plain.left, stopAt, stopAt + fade), 0.05);

        for (int i = 0; i < stopAt; ++i)
            ASSERT_EQ (heard.left[(size_t) i], plain.left[(size_t) i]) << "at " << i;
        for (int k = 0; k < fade; ++k)
            ASSERT_NEAR (heard.left[(size_t) (stopAt + k)], plain.left[(size_t) (stopAt + k)] * (float) (fade - k - 1) / (float) fade, 1e-6f)
                << "fade sample " << k;
        for (int i = stopAt + fade; i < (int) heard.left.size(); ++i)
            ASSERT_EQ (heard.left[(size_t) i], 0.0f) << "at " << i;
        EXPECT_EQ (p->live().soundingVoices(), 0);
    }
}

TEST (TembrixRoad, TheSamplerSleepsOnlyOnceTheEchoTailHasDiedAndWakesForANote)
{
    // The kick of the starter kit, once with no echo and once with one repeat two beats later.
    std::array<double, 2> lastHeard {};
    for (const bool withEcho : { false, true })
    {
        SCOPED_TRACE (withEcho ? "echo" : "no echo");
        auto p = prepared (256);
        p->setCurrentProgram (1);
        p->setPlain ("echotime", 7.0f); // 1/2: two beats
        p->setPlain ("echo", withEcho ? 0.8f : 0.0f);
        p->setPlain ("echofb", 0.0f);
        Transport t; // 120 bpm

        std::vector<bool> asleep, busy;
        const auto out = playWith (*p, t, 6.0, { on (0.01, 36), off (0.1, 36) }, 256,
                                   [&] (int pos)
                                   {
                                       if (pos == 0)
                                           return;
                                       asleep.push_back (p->isAsleep());
                                       busy.push_back (p->live().soundingVoices() > 0);
                                   });
        asleep.push_back (p->isAsleep());
        busy.push_back (p->live().soundingVoices() > 0);

        int lastBusy = 0, lastLoud = 0, firstAsleep = -1;
        for (int b = 0; b < (int) asleep.size(); ++b)
        {
            float m = 0.0f;
            for (int i = b * 256; i < (b + 1) * 256; ++i)
                m = std::max ({ m, std::abs (out.left[(size_t) i]), std::abs (out.right[(size_t) i]) });
            if (m >= 1.0e-5f)
                lastLoud = b;
            // A block is busy when it sounds or a voice played into it.
            if (m >= 1.0e-5f || busy[(size_t) b] || (b > 0 && busy[(size_t) b - 1]))
                lastBusy = b;
            if (asleep[(size_t) b] && firstAsleep < 0)
                firstAsleep = b;
            if (firstAsleep >= 0)
            {
                ASSERT_TRUE (asleep[(size_t) b]) << "woke without a note in block " << b;
            }
        }
        ASSERT_GT (firstAsleep, 0) << "never slept";
        // 1.25 echo times and half a second of silence: (2 x 1.25 x 0.5 + 0.5) s at 120 bpm.
        EXPECT_NEAR ((firstAsleep - lastBusy - 1) * 256 / rate, 1.75, 256 / rate + 1e-9);
        lastHeard[withEcho ? 1 : 0] = lastLoud * 256 / rate;

        // A note wakes it in the block it arrives in.
        const auto woken = playWith (*p, t, 0.1, { on (0.0, 36) });
        EXPECT_FALSE (p->isAsleep());
        EXPECT_GT (qtest::peak (woken.left), 0.05f);
    }
    // The repeat comes a second after the hit and is heard out before the sleep.
    EXPECT_LT (lastHeard[0], 0.8);
    EXPECT_GT (lastHeard[1], 1.2);
}

TEST (TembrixRoad, ANoteStartsOnTheSampleItArrivesOnWithOrWithoutModulationPasses)
{
    for (const bool routed : { false, true })
        for (const int at : { 0, 37, 300, 504 })
        {
            SCOPED_TRACE ((routed ? "64-sample passes, note at " : "one pass, note at ") + juce::String (at));
            auto p = toneKit();
            if (routed)
            {
                ASSERT_TRUE (p->modulation().model().addLfoRoute (2, "cutoff", 0.2f));
            }
            juce::AudioBuffer<float> buffer (2, 512);
            buffer.clear();
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), at);
            p->processBlock (buffer, midi);
            for (int i = 0; i < at; ++i)
                ASSERT_EQ (buffer.getSample (0, i), 0.0f) << "sound before the note, at " << i;
            float first = 0.0f;
            for (int i = at; i < std::min (512, at + 8); ++i)
                first = std::max (first, std::abs (buffer.getSample (0, i)));
            EXPECT_GT (first, 0.0f) << "no sound from the note's own sample on";
        }
}

TEST (TembrixRoad, TheLayoutsItTakes)
{
    TembrixProcessor p;
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo(),
               off = juce::AudioChannelSet::disabled(), quad = juce::AudioChannelSet::quadraphonic();
    struct Case
    {
        juce::AudioChannelSet main, extra, input;
        bool taken;
    };
    for (const auto& c : { Case { stereo, off, off, true }, Case { mono, off, off, true }, Case { stereo, stereo, stereo, true },
                           Case { stereo, off, mono, true }, Case { quad, off, off, false }, Case { stereo, mono, off, false },
                           Case { stereo, quad, off, false }, Case { stereo, off, quad, false } })
    {
        auto layout = p.getBusesLayout();
        layout.outputBuses.getReference (0) = c.main;
        for (int b = 1; b < layout.outputBuses.size(); ++b)
            layout.outputBuses.getReference (b) = b == 3 ? c.extra : off;
        layout.inputBuses.getReference (0) = c.input;
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.taken)
            << c.main.getDescription() << " / " << c.extra.getDescription() << " / " << c.input.getDescription();
    }
}

TEST (TembrixRoad, ASoundOnAnExtraOutputSkipsTheEffectsAndFallsBackToTheMainOneWhenOff)
{
    for (const bool busOn : { true, false })
    {
        SCOPED_TRACE (busOn ? "output 3 on" : "output 3 off");
        auto p = std::make_unique<TembrixProcessor>();
        auto layout = p->getBusesLayout();
        layout.outputBuses.getReference (2) = busOn ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
        ASSERT_TRUE (p->setBusesLayout (layout));
        p->setRateAndBufferSizeDetails (rate, 256);
        p->prepareToPlay (rate, 256);
        p->setCurrentProgram (1);
        auto zones = p->editing().zones();
        zones[0].outputBus = 2; // the tone
        p->editing().setZones (std::move (zones));
        p->setPlain ("srate", 0.0f); // the main mix is held at 495 Hz: plain to tell apart

        const int channels = std::max (p->getTotalNumOutputChannels(), p->getTotalNumInputChannels());
        juce::AudioBuffer<float> buffer (channels, 256);
        std::vector<float> main, extra;
        for (int block = 0; block < 120; ++block)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100), 0);
            p->processBlock (buffer, midi);
            for (int i = 0; i < 256; ++i)
            {
                main.push_back (buffer.getSample (0, i));
                extra.push_back (busOn ? buffer.getSample (2, i) : 0.0f);
            }
        }
        if (busOn)
        {
            EXPECT_EQ (qtest::peak (main), 0.0f) << "the main output hears nothing of it";
            EXPECT_NEAR (spectrumPeakHz (extra, 4096, 14), 523.25, 3.0) << "untouched by the main chain's reducer";
        }
        else
        {
            EXPECT_GT (qtest::peak (main), 0.02f) << "a sound whose output is off plays on the main one";
            EXPECT_LT (spectrumPeakHz (main, 4096, 14), 300.0) << "through the main chain";
        }
    }
}

TEST (TembrixRoad, AMonoOutputTakesTheMeanOfBothSides)
{
    auto p = std::make_unique<TembrixProcessor>();
    auto layout = p->getBusesLayout();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (p->setBusesLayout (layout));
    p->setRateAndBufferSizeDetails (rate, 256);
    p->prepareToPlay (rate, 256);
    p->setCurrentProgram (1);
    p->setPlain ("trem", 1.0f); // auto-pan: the two sides differ
    p->setPlain ("trempan", 1.0f);
    auto stereo = toneKit();
    stereo->setPlain ("trem", 1.0f);
    stereo->setPlain ("trempan", 1.0f);

    juce::AudioBuffer<float> mono (1, 256), both (2, 256);
    double worst = 0.0, level = 0.0;
    for (int block = 0; block < 100; ++block)
    {
        juce::MidiBuffer a, b;
        if (block == 0)
        {
            a.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            b.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        }
        mono.clear();
        both.clear();
        p->processBlock (mono, a);
        stereo->processBlock (both, b);
        for (int i = 0; i < 256; ++i)
        {
            const float mean = 0.5f * (both.getSample (0, i) + both.getSample (1, i));
            worst = std::max (worst, (double) std::abs (mono.getSample (0, i) - mean));
            level = std::max (level, (double) std::abs (mean));
        }
    }
    EXPECT_GT (level, 0.05);
    EXPECT_LT (worst, 1e-5);
    EXPECT_EQ (p->live().takePeakLeft(), p->live().takePeakRight());
}

TEST (TembrixRoad, TheTimedEffectsFollowTheHostsTempo)
{
    // A synced tremolo at 1/16 and 120 bpm wobbles eight times a second.
    {
        auto p = toneKit();
        p->setPlain ("trem", 1.0f);
        p->setPlain ("tremsync", 1.0f);
        p->setPlain ("tremdiv", 13.0f);
        Transport t;
        t.bpm = 120.0;
        t.playing = true;
        const auto out = playWith (*p, t, 3.0, { on (0.0, 60) });
        std::vector<float> level;
        for (int i = 0; i + 480 <= (int) out.left.size(); i += 480)
            level.push_back ((float) rmsOf (out.left, i, i + 480));
        juce::dsp::FFT fft (8);
        std::vector<float> data (512, 0.0f);
        for (int i = 0; i < 256; ++i)
            data[(size_t) i] = level[(size_t) (20 + i)] - level[20];
        fft.performFrequencyOnlyForwardTransform (data.data());
        int best = 2;
        for (int k = 3; k < 128; ++k)
            if (data[(size_t) k] > data[(size_t) best])
                best = k;
        EXPECT_NEAR (best * 100.0 / 256, 8.0, 0.4);
    }
    // An echo at 1/8 dotted and 90 bpm repeats a hit half a second later.
    {
        auto p = prepared();
        p->setCurrentProgram (1);
        p->setPlain ("echo", 1.0f);
        p->setPlain ("echotime", 3.0f);
        p->setPlain ("echofb", 0.0f);
        Transport t;
        t.bpm = 90.0;
        const auto out = playWith (*p, t, 1.5, { on (0.1, 36), off (0.2, 36) });
        auto energy = [&] (double from, double to)
        {
            return rmsOf (out.left, (int) (from * rate), (int) (to * rate)) + rmsOf (out.right, (int) (from * rate), (int) (to * rate));
        };
        // The kick is gone well before the repeat arrives; the repeat starts on time.
        EXPECT_GT (energy (0.6, 0.65), 20.0 * energy (0.55, 0.595));
    }
}

TEST (TembrixRoad, TheOutputStageBendsLoudSamplesUnderTheCeiling)
{
    // A steady sound through the voices at unity output gain: its level below the knee tells the
    // voices' own gain, so a sound can be made to reach the output stage at any level.
    auto steadyAt = [] (float level)
    {
        auto sample = std::make_shared<Sample>();
        sample->sampleRate = rate;
        sample->audio.setSize (1, (int) rate);
        sample->audio.clear();
        for (int i = 0; i < sample->audio.getNumSamples(); ++i)
            sample->audio.setSample (0, i, level);
        sample->buildLevels();
        auto p = prepared();
        Zone z;
        z.sample = sample;
        z.root = 60;
        z.loop = true;
        z.loopStart = 0.1f;
        z.loopEnd = 0.9f;
        p->editing().setZones ({ z });
        p->setPlain ("volume", 0.0f);
        p->setPlain ("velsens", 0.0f);
        p->setPlain ("drive", 0.0f);
        const auto out = play (*p, 0.6, { on (0.0, 60) });
        return out.left[(size_t) (0.5 * rate)];
    };
    const float gain = steadyAt (0.1f) / 0.1f;
    ASSERT_GT (gain, 0.1f);
    struct Case
    {
        float in, out, within;
    };
    for (const auto& c : { Case { 0.5f, 0.5f, 1e-4f }, Case { 0.9f, 0.9f, 1e-4f }, Case { 0.95f, 0.94621f, 1e-4f },
                           Case { 3.0f, 1.0f, 0.0f } })
        EXPECT_NEAR (steadyAt (c.in / gain), c.out, c.within) << "a mix of " << c.in;
}

TEST (TembrixRoad, AHotMixMeetsTheSoftCeiling)
{
    auto p = toneKit();
    p->setPlain ("volume", p->parameters().getParameter ("volume")->getNormalisableRange().end);
    p->setPlain ("drive", 0.0f);
    Transport t;
    const auto out = playWith (*p, t, 1.0, { on (0.0, 48), on (0.0, 55), on (0.0, 60), on (0.0, 64), on (0.0, 67) });
    const float loudest = qtest::peak (out.left);
    EXPECT_LE (loudest, 1.0f);
    EXPECT_GT (loudest, 0.9f) << "the chord should reach the knee";
}

TEST (TembrixRoad, AMacroLaneMovesItsLinksOnTheHostsSixteenths)
{
    for (const bool macrosOn : { true, false })
    {
        SCOPED_TRACE (macrosOn ? "macros on" : "macros off");
        auto p = toneKit();
        // A link of macro 1 to the output level: level 1 at the macro's 0, 0.5 at its 1.
        ASSERT_TRUE (p->modulation().model().toggleMacroLink (0, "level"));
        p->setPlain ("macro1", 1.0f);
        p->setPlain ("macroson", macrosOn ? 1.0f : 0.0f);
        auto& lane = p->modulation().model().lanes()[0]; // 1, 0, 1, 0 ... a sixteenth each
        lane.on = true;
        p->modulation().model().publishLanes();

        Transport t;
        t.playing = true;
        const auto out = playWith (*p, t, 2.0, { on (0.0, 60) });
        const int step = (int) (rate * 0.25 * 60.0 / t.bpm); // 6000 samples

        // Steps with the lane at 1 leave the macro where it is (level 0.5); at 0 the lane takes
        // the macro's whole reach away (level 1). Each change lands within one 64-sample pass.
        for (int s = 2; s < 7; ++s)
        {
            const double here = rmsOf (out.left, s * step + 64, (s + 1) * step - 64);
            const double next = rmsOf (out.left, (s + 1) * step + 64, (s + 2) * step - 64);
            const double ratio = s % 2 == 0 ? next / here : here / next;
            if (macrosOn)
                EXPECT_NEAR (ratio, 2.0, 0.1) << "step " << s;
            else
                EXPECT_NEAR (here / next, 1.0, 0.05) << "step " << s;
        }
        // The last pass of the last block starts 64 samples before the end: its step is published.
        EXPECT_EQ (p->modulation().laneStep (0), macrosOn ? ((int) (2.0 * rate) - 64) / step % 16 : -1);
    }
}

TEST (TembrixRoad, TheGateMoveCutsTheSoundEverySixteenth)
{
    auto p = toneKit();
    auto& model = p->modulation().model();
    ASSERT_EQ (model.moveCount(), 5);
    EXPECT_EQ (model.moveName (0), "Filter Sweep");
    EXPECT_EQ (model.moveName (4), "Reverse Swell");
    ASSERT_TRUE (model.applyMove (1));
    EXPECT_EQ (model.macroName (0), "GATE");
    EXPECT_TRUE (model.hasLink (0, "level"));

    Transport t;
    t.playing = true;
    const auto out = playWith (*p, t, 1.5, { on (0.0, 60) });
    const int step = (int) (rate * 0.25 * 60.0 / t.bpm);
    for (int s = 2; s < 10; ++s)
    {
        const double level = rmsOf (out.left, s * step + 200, (s + 1) * step - 64);
        if (s % 2 == 0)
            EXPECT_GT (level, 0.02) << "step " << s << " sounds";
        else
            EXPECT_LT (level, 1e-4) << "step " << s << " is cut";
    }
}

TEST (TembrixRoad, AnLfoRouteMovesItsTargetAtTheLfosRate)
{
    // The same route acts on the whole output (free LFO) or per voice (retriggered LFO).
    for (const bool retrigger : { false, true })
    {
        SCOPED_TRACE (retrigger ? "per voice" : "global");
        auto p = toneKit();
        p->setPlain ("lfo1sync", 0.0f);
        p->setPlain ("lfo1hz", 4.0f);
        p->setPlain ("lfo1shape", 0.0f);
        p->setPlain ("lfo1retrig", retrigger ? 1.0f : 0.0f);
        ASSERT_TRUE (p->modulation().model().addLfoRoute (0, "volume", 0.5f));

        Transport t;
        const auto out = playWith (*p, t, 3.0, { on (0.0, 60) });
        // The level over each 10 ms, wobbling at the LFO's rate.
        std::vector<float> level;
        for (int i = 0; i + 480 <= (int) out.left.size(); i += 480)
            level.push_back ((float) rmsOf (out.left, i, i + 480));
        const int from = 20, count = 256; // 0.2 s on, 2.56 s long
        juce::dsp::FFT fft (8);
        std::vector<float> data (512, 0.0f);
        double mean = 0.0;
        for (int i = 0; i < count; ++i)
            mean += level[(size_t) (from + i)] / count;
        for (int i = 0; i < count; ++i)
            data[(size_t) i] = level[(size_t) (from + i)] - (float) mean;
        fft.performFrequencyOnlyForwardTransform (data.data());
        int best = 1;
        for (int k = 2; k < count / 2; ++k)
            if (data[(size_t) k] > data[(size_t) best])
                best = k;
        EXPECT_NEAR (best * 100.0 / count, 4.0, 0.4);
        const auto range = std::minmax_element (level.begin() + from, level.begin() + from + count);
        EXPECT_GT (*range.second / std::max (1e-6f, *range.first), 1.5f) << "the route moves the level";
    }
}

TEST (TembrixRoad, StepNotesPlayOnTheHostsBeatAndLeaveTheSelectedSoundAlone)
{
    for (const bool catching : { false, true })
    {
        SCOPED_TRACE (catching ? "catching keys" : "playing");
        auto p = toneKit();
        // The kick on every other beat: sixteenths 0 and 8 of the first pattern.
        p->steps().setRowKey (0, 36);
        for (int step : { 0, 8 })
            p->steps().setStep (0, 0, step, { 110 });
        p->steps().refreshAnySteps();

        // A live note picks the tone as the selected sound; the steps must leave it so.
        Transport stopped;
        playWith (*p, stopped, 1.5, { on (0.0, 60), off (0.01, 60) });
        const int selected = p->voiceEngine().lastZoneId;
        p->live().setKeyCatch (catching);

        Transport t;
        t.playing = true;
        const auto out = playWith (*p, t, 1.5, {});
        auto level = [&] (double from, double to) { return rmsOf (out.left, (int) (from * rate), (int) (to * rate)); };
        if (catching)
            EXPECT_LT (level (0.0, 1.5), 1e-4) << "caught keys leave the step notes out";
        else
        {
            EXPECT_GT (level (0.0, 0.05), 0.02) << "the first step";
            EXPECT_LT (level (0.97, 0.999), 0.2 * level (1.0, 1.03)) << "the second step lands on beat 2";
            EXPECT_GT (level (1.0, 1.03), 0.02);
        }
        EXPECT_EQ (p->voiceEngine().lastZoneId, selected);
        EXPECT_EQ (p->live().caughtNote(), -1);
    }
}

TEST (TembrixRoad, OneKeyPlaysAChordUnlessMpeTakesTheHostsNotesAsTheyCome)
{
    struct Case
    {
        float chordMode, mpe;
        bool chord;
    };
    for (const auto& c : { Case { 0.0f, 0.0f, false }, Case { 1.0f, 0.0f, true }, Case { 1.0f, 1.0f, false } })
    {
        SCOPED_TRACE ("chord mode " + juce::String (c.chordMode) + ", mpe " + juce::String (c.mpe));
        auto p = toneKit();
        p->setPlain ("chordmode", c.chordMode);
        p->setPlain ("mpe", c.mpe);
        Transport t;
        playWith (*p, t, 0.2, { on (0.0, 60) });
        if (c.chord)
            EXPECT_GE (p->live().soundingVoices(), 3);
        else
            EXPECT_EQ (p->live().soundingVoices(), 1);
    }
}

TEST (TembrixRoad, RepeatRisingThroughAHalfStrikesTheHeldKeysAgainOnce)
{
    auto p = toneKit();
    Transport t;
    std::vector<Event> keys;
    for (int k = 0; k < 20; ++k)
        keys.push_back (on (0.0, 50 + k));
    playWith (*p, t, 0.1, keys);

    struct Voices
    {
        int sounding = 0, fading = 0;
        std::int64_t newest = -1;
    };
    auto look = [&p]
    {
        Voices v;
        for (int i = 0; i < SamplerEngine::numVoices; ++i)
        {
            const auto& voice = p->voiceEngine().voice (i);
            if (! voice.active)
                continue;
            (voice.fading() ? v.fading : v.sounding)++;
            v.newest = std::max (v.newest, voice.startOrder);
        }
        return v;
    };
    const auto held = look();
    ASSERT_EQ (held.sounding, 20);

    // Up through a half: every held voice fades (over 240 samples), sixteen keys start again.
    p->setPlain ("repeat", 0.8f);
    playWith (*p, t, 64 / rate, {});
    const auto struck = look();
    EXPECT_EQ (struck.sounding, 16);
    EXPECT_EQ (struck.fading, 20);
    EXPECT_GT (struck.newest, held.newest);

    // Held up, it does not fire again; the faded voices end.
    playWith (*p, t, 0.2, {});
    const auto stillUp = look();
    EXPECT_EQ (stillUp.sounding, 16);
    EXPECT_EQ (stillUp.fading, 0);
    EXPECT_EQ (stillUp.newest, struck.newest);

    // Down to a half and up again: it fires once more.
    p->setPlain ("repeat", 0.5f);
    playWith (*p, t, 0.05, {});
    EXPECT_EQ (look().newest, struck.newest);
    p->setPlain ("repeat", 0.51f);
    playWith (*p, t, 256 / rate, {});
    const auto again = look();
    EXPECT_EQ (again.sounding, 16);
    EXPECT_GT (again.newest, struck.newest);
}

TEST (TembrixRoad, AProgramsValuesWinOverTheLinksOfTheSoundBeforeIt)
{
    TembrixProcessor p;
    p.setCurrentProgram (1);
    ASSERT_TRUE (p.modulation().model().toggleMacroLink (0, "cutoff"));
    ASSERT_TRUE (p.modulation().model().addLfoRoute (0, "cutoff", 0.5f));
    p.setPlain ("macro1", 1.0f); // the link moves the cutoff away from where the program put it
    p.setCurrentProgram (3);     // "Pluck": cutoff 1400 Hz, the macros back at 0
    auto* cutoff = p.parameters().getParameter ("cutoff");
    EXPECT_NEAR (cutoff->convertFrom0to1 (cutoff->getValue()), 1400.0f, 1.0f);
    EXPECT_FALSE (p.modulation().model().hasLink (0, "cutoff"));
    EXPECT_EQ (p.modulation().model().lfoRoutesToText(), "") << "a program brings no LFO routes either";
}

TEST (TembrixRoad, ProgramsAndFreshStartsLeaveNoModulationOfTheSoundBefore)
{
    struct Case
    {
        const char* what;
        std::function<void (TembrixProcessor&)> change;
    };
    const Case cases[] = {
        { "a program with a kit", [] (TembrixProcessor& p) { p.setCurrentProgram (3); } },
        { "the empty program", [] (TembrixProcessor& p) { p.setCurrentProgram (0); } },
        { "a fresh start keeping the sounds", [] (TembrixProcessor& p) { p.kitState().startFresh (true); } },
        { "a fresh start without sounds", [] (TembrixProcessor& p) { p.kitState().startFresh (false); } },
    };
    for (const auto& c : cases)
    {
        auto p = prepared();
        p->setCurrentProgram (1);
        ASSERT_TRUE (p->modulation().model().toggleMacroLink (1, "reso"));
        ASSERT_TRUE (p->modulation().model().addLfoRoute (0, "cutoff", 0.5f));
        ASSERT_TRUE (p->modulation().model().addLfoRoute (2, "tune", -0.25f));
        c.change (*p);
        EXPECT_FALSE (p->modulation().model().hasLink (1, "reso")) << c.what;
        EXPECT_TRUE (p->modulation().model().copyLfoRoutes().empty()) << c.what;

        mod::RouteTable published;
        published.count = -1;
        ASSERT_TRUE (p->modulation().model().copyRoutes (published)) << c.what;
        EXPECT_EQ (published.count, 0) << "the audio thread is told too: " << c.what;
    }
}

TEST (TembrixRoad, ARouteMadeInOneEditIsOneUndoStep)
{
    TembrixProcessor p;
    p.history().clear();
    {
        const undo::EditScope edit (&p.history());
        ASSERT_TRUE (p.modulation().model().addLfoRoute (0, "cutoff", 0.5f));
    }
    ASSERT_TRUE (qtest::pumpUntil ([&p] { return p.history().canUndo(); }, 20000));
    p.history().undo();
    EXPECT_EQ (p.modulation().model().lfoRoutesToText(), "");
    EXPECT_FALSE (p.history().canUndo());
    p.history().redo();
    EXPECT_EQ (p.modulation().model().lfoRoutesToText(), "0|cutoff|0.5000");
}

TEST (TembrixRoad, MacrosAndRoutesTravelInTheHostState)
{
    TembrixProcessor p;
    ASSERT_TRUE (p.modulation().model().toggleMacroLink (1, "cutoff"));
    p.modulation().model().setMacroName (1, "dark");
    p.modulation().model().lanes()[2].on = true;
    p.modulation().model().lanes()[2].length = 8;
    p.modulation().model().publishLanes();
    ASSERT_TRUE (p.modulation().model().addLfoRoute (2, "tune", -0.25f));
    ASSERT_TRUE (p.modulation().model().addLfoRoute (4, "zgain@3", 0.5f));
    juce::MemoryBlock state;
    p.getStateInformation (state);

    TembrixProcessor q;
    q.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (q.modulation().model().hasLink (1, "cutoff"));
    EXPECT_EQ (q.modulation().model().macroName (1), "dark");
    EXPECT_TRUE (q.modulation().model().lanes()[2].on.load());
    EXPECT_EQ (q.modulation().model().lanes()[2].length.load(), 8);
    EXPECT_EQ (q.modulation().model().lfoRoutesToText(), "2|tune|-0.2500;4|zgain@3|0.5000");

    // A program or a fresh start brings no macros of its own: those of the sound before go.
    for (const bool program : { true, false })
    {
        q.setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_TRUE (q.modulation().model().hasLink (1, "cutoff"));
        if (program)
            q.setCurrentProgram (3);
        else
            q.kitState().startFresh (false);
        EXPECT_FALSE (q.modulation().model().hasLink (1, "cutoff")) << (program ? "program" : "fresh start");
        EXPECT_EQ (q.modulation().model().macroName (1), "macro 2");
        EXPECT_FALSE (q.modulation().model().lanes()[2].on.load());
    }

    // A state from before the macros were kept leaves none behind.
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    for (const char* tag : { "MACROS", "LFOS" })
        xml->removeChildElement (xml->getChildByName (tag), true);
    juce::MemoryBlock older;
    juce::AudioProcessor::copyXmlToBinary (*xml, older);
    q.setStateInformation (older.getData(), (int) older.getSize());
    EXPECT_FALSE (q.modulation().model().hasLink (1, "cutoff"));
    EXPECT_EQ (q.modulation().model().lfoRoutesToText(), "");
}
} // namespace qv::sampler
