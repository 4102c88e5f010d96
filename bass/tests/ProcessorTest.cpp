// GruntelProcessor on rendered audio: buses and layouts, pitch, mono legato and glide, poly
// steals, bypass, the output's peak, the echo at 120 bpm, the polarity flip, the envelope link
// and a restore that never plays the defaults.

#include "GruntelTestSupport.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace qv::bass
{
using namespace gtest;

TEST (GruntelProcessor, HostFacingBasics)
{
    GruntelProcessor p;
    EXPECT_EQ (p.getName(), "Gruntel");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 4.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Init");
    EXPECT_FALSE (p.getPluginHasMainInput());
    // This check is fatal because the next line dereferences the bus pointer, which is null when
    // there is no such bus. The one input bus goes with the false main-input answer above: it is
    // there to listen to.
    ASSERT_EQ (p.getBusCount (true), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Listen (your bass)");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
}

TEST (GruntelProcessor, BusLayouts)
{
    GruntelProcessor p;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set out, in;
        bool ok;
    };
    const Case cases[] = {
        { Set::mono(), Set::disabled(), true },   { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), true },     { Set::mono(), Set::stereo(), true },
        { Set::create5point1(), Set::stereo(), false }, { Set::stereo(), Set::create5point1(), false },
    };
    for (const auto& c : cases)
    {
        // JUCE refuses a layout whose number of buses differs from the processor's before it looks
        // at the channel sets. Each case therefore fills in one output and one input, and an
        // unused input is written as a disabled set, not left out.
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.out);
        layout.inputBuses.add (c.in);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.ok) << c.out.getDescription() << " / " << c.in.getDescription();
    }
}

TEST (GruntelProcessor, NotePlaysItsPitchAndTuneMovesIt)
{
    struct Case
    {
        float cents;
        int note;
        double hz;
    };
    // Equal temperament gives the targets: 100 cents above 440 Hz is 440 x 2^(1/12) = 466.16 Hz,
    // and note 45, 24 semitones below 69, is 440 / 4 = 110 Hz.
    for (const Case c : { Case { 0.0f, 69, 440.0 }, Case { 100.0f, 69, 466.16 }, Case { 0.0f, 45, 110.0 } })
    {
        auto p = sineSynth();
        set (*p, "tune", c.cents);
        const auto out = play (*p, 0.6, { on (0.0, c.note) });
        // Counting starts at 0.2 s, past the start of the note. The 0.2 % margin is about 3.5
        // cents, or 0.88 Hz at 440 Hz, far less than the semitone the second case moves by.
        EXPECT_NEAR (qtest::zeroCrossingHz (out.left, rate, (int) (0.2 * rate)), c.hz, c.hz * 0.002) << c.cents;
    }
}

TEST (GruntelProcessor, MonoLegatoGlidesWithoutNewEnvelopes)
{
    auto p = sineSynth();
    set (*p, "glide", 100.0f);
    set (*p, "l1dec", 10.0f); // decays quickly to a sustain that a new attack would leave
    set (*p, "l1sus", 0.5f);
    // Key 45 stays down throughout. Key 57 overlaps it from 0.5 s to 1.0 s, and its release leaves
    // 45 the only key held; the windows below follow these three stretches.
    const auto out = play (*p, 1.6, { on (0.0, 45), on (0.5, 57), off (1.0, 57) });
    const auto hz = [&] (double from, double to)
    { return qtest::zeroCrossingHz (out.left, rate, (int) (from * rate), (int) (to * rate)); };
    EXPECT_NEAR (hz (0.3, 0.5), 110.0, 0.5);
    // The early window opens 10 ms after the second key and lasts 50 ms. A jump would read about
    // 220 Hz there and a voice that had not moved 110 Hz, so the bounds of 115 and 200 rule out
    // both.
    const double early = hz (0.51, 0.56), late = hz (0.85, 1.0);
    EXPECT_GT (early, 115.0);
    EXPECT_LT (early, 200.0); // on its way: a glide, not a jump
    EXPECT_NEAR (late, 220.0, 1.0);
    EXPECT_NEAR (hz (1.4, 1.6), 110.0, 1.0) << "releasing the top key returns to the held one";
    // No new attack: the level right after the second key stays at the sustain's.
    const double before = qtest::peak (out.left, (int) (0.4 * rate), (int) (0.5 * rate));
    // Both windows are 0.1 s long and meet at the second key. With the sustain at 0.5, a new
    // attack would climb well above the earlier level and take the ratio out of the allowed 0.9 to
    // 1.1.
    const double after = qtest::peak (out.left, (int) (0.5 * rate), (int) (0.6 * rate));
    EXPECT_NEAR (after / before, 1.0, 0.1);
}

// One voice in mono: the second key takes the voice over at its own pitch, and the first key's
// tone is gone. The zero-crossing rate alone would also pass a chord of a note and its octave,
// so the test measures the tone of each key; a second voice left sounding an octave below, and
// a voice that glided or stayed, both fail.
TEST (GruntelProcessor, MonoWithoutGlideJumps)
{
    auto p = sineSynth();
    const auto out = play (*p, 0.8, { on (0.0, 45), on (0.4, 57) });
    // The window opens 50 ms after the second key, which keeps the handover out of it. The one for
    // the first key alone has the same length, 0.35 s, so the amplitudes compare like with like.
    const int from = (int) (0.45 * rate), to = (int) (0.8 * rate);
    const double low = qtest::toneAmplitude (out.left, 110.0, rate, from, to);
    const double high = qtest::toneAmplitude (out.left, 220.0, rate, from, to);
    const double before = qtest::toneAmplitude (out.left, 110.0, rate, (int) (0.05 * rate), (int) (0.4 * rate));
    EXPECT_GT (before, 0.1) << "the first key sounds at its own pitch";
    EXPECT_GT (high, 0.1) << "the second key sounds at its own pitch";
    // The limit is a hundredth of the second key's tone, while the two-voice render below must
    // show more than a tenth. That factor of ten separates a passing result from the fault.
    EXPECT_LT (low, high * 0.01) << "the first key's voice is no longer heard";
    EXPECT_NEAR (qtest::zeroCrossingHz (out.left, rate, from, to), 220.0, 0.5);

    // The fault the tone check is for: a second voice sounding the first key's pitch under it.
    auto chord = sineSynth();
    set (*chord, "mono", 0.0f);
    const auto both = play (*chord, 0.8, { on (0.0, 45), on (0.4, 57) });
    EXPECT_GT (qtest::toneAmplitude (both.left, 110.0, rate, from, to), high * 0.1)
        << "the measure tells two voices from one";
}

TEST (GruntelProcessor, PolyStealsWithoutAClick)
{
    for (bool fm : { false, true })
    {
        SCOPED_TRACE (fm ? "FM" : "analogue");
        auto p = sineSynth();
        set (*p, "mono", 0.0f);
        set (*p, "dxmode", fm ? 1.0f : 0.0f);
        set (*p, "dxdec", 1.0f);
        std::vector<Event> events;
        // Ten keys, 40 to 49, start 0.1 s apart and none is released. The first eight begin before
        // 0.8 s; the ones at 0.8 s and 0.9 s are those the test treats as steals.
        for (int k = 0; k < 10; ++k)
            events.push_back (on (0.1 * k, 40 + k));
        const auto out = play (*p, 1.1, events);
        double steady = 0.0, atSteal = 0.0;
        for (int i = 1; i < (int) out.left.size(); ++i)
        {
            // A click shows as a jump between neighbouring samples that is larger than the
            // waveform's own steepest movement, so the difference of two samples is the measure.
            const double step = std::abs (out.left[(size_t) i] - out.left[(size_t) i - 1]);
            const int inNote = i % (int) (0.1 * rate);
            // Steps before 0.8 s set the yardstick, note starts included. After that only the
            // first four samples of each tenth of a second count: at 48 kHz, say, a tenth is 4800
            // samples, so 38400 to 38403 belong to the ninth key.
            if (i < (int) (0.8 * rate))
                steady = std::max (steady, step);
            else if (inNote < 4)
                atSteal = std::max (atSteal, step);
        }
        // A silent render would have both maxima at zero and pass the comparison below, so the
        // yardstick must be positive.
        EXPECT_GT (steady, 0.0);
        EXPECT_LE (atSteal, steady);
    }
}

TEST (GruntelProcessor, BypassIsSilentWithinTenMilliseconds)
{
    auto p = sineSynth (64);
    // The output is dropped on purpose: the call leaves key 69 sounding in the processor, so the
    // next render begins in the middle of a held note.
    play (*p, 0.3, { on (0.0, 69) }, 64);
    set (*p, "bypass", 1.0f);
    const auto out = play (*p, 0.1, {}, 64);
    EXPECT_GT (qtest::peak (out.left, 0, 64), 0.01) << "the fade starts from the sound";
    // Silence means samples of exactly zero, not just a low level. The window opens 0.1 ms after
    // the ten are over, which leaves room for rounding to whole samples.
    EXPECT_EQ (qtest::peak (out.left, (int) (0.0101 * rate)), 0.0);
    EXPECT_EQ (qtest::peak (out.right, (int) (0.0101 * rate)), 0.0);
    set (*p, "bypass", 0.0f);
    // A new key is played, so the check does not depend on what became of the note held when
    // bypass came on.
    const auto back = play (*p, 0.2, { on (0.0, 45) }, 64);
    EXPECT_GT (qtest::peak (back.left, (int) (0.05 * rate)), 0.01) << "the sound comes back after bypass";
}

TEST (GruntelProcessor, OutputPeakStaysAtOrBelowOne)
{
    auto p = std::make_unique<GruntelProcessor>();
    p->prepareToPlay (rate, 256);
    set (*p, "volume", 6.0f);
    set (*p, "mono", 0.0f);
    set (*p, "noise", 1.0f);
    set (*p, "o3level", 1.0f);
    set (*p, "drive", 1.0f);
    set (*p, "emphasis", 1.0f);
    set (*p, "dlmix", 1.0f);
    std::vector<Event> chord;
    // Eight keys, 30 to 65 in steps of 5, start on the same sample at velocity 127, so their
    // attacks add up.
    for (int k = 0; k < 8; ++k)
        chord.push_back (on (0.0, 30 + 5 * k, 127));
    const auto out = play (*p, 1.0, chord);
    // This lower bound gives the limit its meaning: a quiet sound would stay under 1.0 with
    // nothing holding it back.
    EXPECT_GT (qtest::peak (out.left), 0.9) << "driven hard enough to reach the clip";
    EXPECT_LE (qtest::peak (out.left), 1.0);
    EXPECT_LE (qtest::peak (out.right), 1.0);
}

TEST (GruntelProcessor, EchoOfADottedEighthAt120BpmLandsLeftThenRight)
{
    auto p = sineSynth();
    set (*p, "dlmix", 1.0f);
    set (*p, "dllo", 20.0f);
    set (*p, "reltime", 10.0f);
    // At 120 bpm a quarter lasts 0.5 s, an eighth 0.25 s and a dotted eighth 0.375 s, so the
    // repeats are due at 0.375 s on the left and 0.75 s on the right. The key is down for 20 ms
    // only, so the dry note ends long before them.
    const auto out = play (*p, 1.0, { on (0.0, 57), off (0.02, 57) });
    const auto level = [] (const std::vector<float>& x, double from, double to)
    { return qtest::peak (x, (int) (from * rate), (int) (to * rate)); };
    const double dry = level (out.left, 0.0, 0.03);
    EXPECT_LT (level (out.left, 0.2, 0.36), dry * 0.01) << "the dry note is over";
    EXPECT_GT (level (out.left, 0.375, 0.41), dry * 0.2);
    EXPECT_LT (level (out.right, 0.2, 0.72), dry * 0.01);
    EXPECT_GT (level (out.right, 0.75, 0.79), dry * 0.1);
    // The search starts at 0.2 s to pass over the dry note. Its threshold of 5 % lies between the
    // 1 % allowed as residue and the 20 % the echo has to reach.
    const int leftStart = qtest::firstAbove (out.left, dry * 0.05, (int) (0.2 * rate));
    EXPECT_NEAR (leftStart / rate, 0.375, 0.004);
}

TEST (GruntelProcessor, FlipInvertsThePolarity)
{
    auto a = sineSynth();
    auto b = sineSynth();
    set (*b, "flip", 1.0f);
    const auto x = play (*a, 0.3, { on (0.0, 45) });
    const auto y = play (*b, 0.3, { on (0.0, 45) });
    // Two silent renders would also add up to zero, so the sound is proved first.
    ASSERT_GT (qtest::peak (x.left), 0.05);
    double worst = 0.0;
    // A flipped sample cancels its partner: 0.25 and -0.25 add up to 0. Both instances are fresh
    // and play the same note, so whatever remains in the sum is a difference other than polarity.
    for (size_t i = 0; i < x.left.size(); ++i)
        worst = std::max (worst, (double) std::abs (x.left[i] + y.left[i]));
    EXPECT_LT (worst, 1e-6);
}

TEST (GruntelProcessor, EnvelopeLinkMovesTheSameStageOfTheOthers)
{
    GruntelProcessor p;
    auto* l1 = p.parameters().getParameter ("l1atk");
    auto* l2 = p.parameters().getParameter ("l2atk");
    auto* l3dec = p.parameters().getParameter ("l3dec");
    const float before2 = l2->getValue(), decBefore = l3dec->getValue();
    // The link passes on the difference in normalised position, not the position itself: were
    // l2atk at 0.3, it would go to 0.4 wherever l1atk stood.
    l1->setValueNotifyingHost (l1->getValue() + 0.1f);
    EXPECT_NEAR (l2->getValue(), before2 + 0.1f, 1e-5f);
    EXPECT_EQ (l3dec->getValue(), decBefore);
}

TEST (GruntelProcessor, RestoreNeverPassesThroughTheDefaults)
{
    GruntelProcessor source;
    source.setPlain ("cutoff", 150.0f);
    source.setPlain ("volume", -20.0f);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    GruntelProcessor target;
    target.setPlain ("cutoff", 150.0f);
    target.setPlain ("volume", -20.0f);
    // Counts the calls that carry the default, comparing normalised values on both sides. Source
    // and target hold the same cutoff, so a call with the default can only be a stop on the way to
    // the restored value.
    struct Watch : juce::AudioProcessorParameter::Listener
    {
        std::atomic<int> atDefault { 0 };
        float defaultValue = 0.0f;
        void parameterValueChanged (int, float v) override { atDefault += std::abs (v - defaultValue) < 1e-6f; }
        void parameterGestureChanged (int, bool) override {}
    } watch;
    auto* cutoff = target.parameters().getParameter ("cutoff");
    watch.defaultValue = cutoff->getDefaultValue();
    cutoff->addListener (&watch);
    target.setStateInformation (state.getData(), (int) state.getSize());
    // The listener is taken off by hand because watch is destroyed before target, which would
    // otherwise keep a pointer to it.
    cutoff->removeListener (&watch);
    EXPECT_EQ (watch.atDefault.load(), 0);
    EXPECT_NEAR (target.parameters().getParameter ("cutoff")->convertFrom0to1 (cutoff->getValue()), 150.0f, 0.5f);
}
} // namespace qv::bass

namespace qv::bass
{
using namespace gtest;

TEST (GruntelProcessor, MonoOutputPlaysOnItsOneChannel)
{
    auto p = sineSynth();
    const auto out = play (*p, 0.3, { on (0.0, 57) }, 256, 1);
    EXPECT_GT (qtest::peak (out.left), 0.05);
    EXPECT_NEAR (qtest::zeroCrossingHz (out.left, rate, (int) (0.1 * rate)), 220.0, 0.5);
}

TEST (GruntelProcessor, SleepsAfterSilenceAndWakesOnANote)
{
    auto p = sineSynth (512);
    // The key is up at 0.1 s. From 5 s on the samples must be exactly zero, which a tail that
    // merely keeps shrinking would not give.
    const auto quiet = play (*p, 6.0, { on (0.0, 57), off (0.1, 57) }, 512);
    EXPECT_EQ (qtest::peak (quiet.left, (int) (5.0 * rate)), 0.0);
    const auto woken = play (*p, 0.1, { on (0.0, 57) }, 512);
    // The note lies at time 0 and blocks are 512 samples long, so these samples are the block that
    // carries the key; waking one block late would leave them silent.
    EXPECT_GT (qtest::peak (woken.left, 0, 512), 0.01) << "a note wakes it in the same block";
}

TEST (GruntelProcessor, StopAllSoundFadesOverThreeMilliseconds)
{
    auto p = sineSynth (512);
    play (*p, 0.2, { on (0.0, 69) }, 512);
    p->window().stopAllRequest.store (true);
    const auto out = play (*p, 0.1, {}, 512);
    // At 48 kHz, for instance, the ramp is 144 samples and ends inside the first block of 512. Its
    // first half must still sound, which rules out a hard cut, and after it comes exact silence
    // although key 69 was never released.
    const int ramp = (int) (0.003 * rate);
    EXPECT_GT (qtest::peak (out.left, 0, ramp / 2), 0.01);
    EXPECT_EQ (qtest::peak (out.left, ramp), 0.0);
    EXPECT_FALSE (p->voice (0).active) << "the engine was reset after the ramp";
}
} // namespace qv::bass

namespace qv::bass
{
TEST (GruntelProcessor, EnvelopeLinkFromAnotherThreadActsAtOnceAndTellsListenersLater)
{
    juce::ScopedJuceInitialiser_GUI gui;
    GruntelProcessor p;
    auto* l1 = p.parameters().getParameter ("l1atk");
    auto* l3 = p.parameters().getParameter ("l3atk");
    const float before = l3->getValue();
    // The fields are atomic because a call could arrive on the automation thread. onMessageThread
    // starts true and only a call from elsewhere clears it, so the test also demands at least one
    // call at the end.
    struct Heard : juce::AudioProcessorParameter::Listener
    {
        std::atomic<int> calls { 0 };
        std::atomic<bool> onMessageThread { true };
        void parameterValueChanged (int, float) override
        {
            ++calls;
            if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
                onMessageThread = false;
        }
        void parameterGestureChanged (int, bool) override {}
    } heard;
    l3->addListener (&heard);
    // The join makes the change complete before the reads below. No messages have been dispatched
    // by then, so the new value cannot depend on the message thread having run.
    std::thread automation ([&] { l1->setValueNotifyingHost (l1->getValue() + 0.2f); });
    automation.join();
    EXPECT_NEAR (l3->getValue(), before + 0.2f, 1e-5f);
    EXPECT_NEAR (*p.parameters().getRawParameterValue ("l3atk"), l3->convertFrom0to1 (before + 0.2f), 1e-3f)
        << "the engine's raw value moves at once";
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    // Queued messages are delivered only while this thread dispatches them. The loop does so in
    // slices of 5 ms and gives up after 10 s, so a call that never comes fails the test and does
    // not hang it.
    while (heard.calls.load() == 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    l3->removeListener (&heard);
    EXPECT_GT (heard.calls.load(), 0);
    EXPECT_TRUE (heard.onMessageThread.load());
}

// A linked stage is set inside the moved one's listener call, under that parameter's listener
// lock: were its own listeners told there, moving either stage of a pair would take the two
// locks in opposite orders. Each direction moves the other at once and tells its listeners only
// after the call, on the message thread.
TEST (GruntelProcessor, EnvelopeLinkTellsTheLinkedStagesListenersAfterTheCall)
{
    juce::ScopedJuceInitialiser_GUI gui;
    GruntelProcessor p;
    auto* mm = juce::MessageManager::getInstance();
    ASSERT_TRUE (mm->isThisTheMessageThread());
    struct Heard : juce::AudioProcessorParameter::Listener
    {
        // Each call dereferences this pointer, so it must be set before the listener is added.
        const std::atomic<bool>* insideCall = nullptr;
        std::atomic<int> calls { 0 }, duringCall { 0 };
        // Normalised values lie between 0 and 1, so -1 cannot be mistaken for a value that was
        // heard.
        std::atomic<float> last { -1.0f };
        void parameterValueChanged (int, float v) override
        {
            ++calls;
            duringCall += insideCall->load() ? 1 : 0;
            last = v;
        }
        void parameterGestureChanged (int, bool) override {}
    };
    std::atomic<bool> inside { false };
    struct Direction { const char* moved; const char* linked; float step; };
    // One processor goes through all three directions, so the expected value is worked out afresh
    // each time: l2dec rises by 0.1 as the linked stage, then falls by 0.05 as the moved one.
    for (const auto& d : { Direction { "l1dec", "l2dec", 0.1f }, Direction { "l2dec", "l1dec", -0.05f },
                           Direction { "l3sus", "l1sus", -0.2f } })
    {
        auto* moved = p.parameters().getParameter (d.moved);
        auto* linked = p.parameters().getParameter (d.linked);
        const float expected = linked->getValue() + d.step;
        Heard heard;
        heard.insideCall = &inside;
        linked->addListener (&heard);
        // The flag is up only while the call runs. A listener told inside it counts in duringCall;
        // one told later by the dispatch loop finds the flag down.
        inside = true;
        moved->setValueNotifyingHost (moved->getValue() + d.step);
        inside = false;
        EXPECT_NEAR (linked->getValue(), expected, 1e-5f) << d.moved << " moves " << d.linked << " at once";
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (heard.calls.load() == 0 && juce::Time::getMillisecondCounter() < deadline)
            mm->runDispatchLoopUntil (5);
        linked->removeListener (&heard);
        EXPECT_EQ (heard.duringCall.load(), 0) << d.linked << "'s listeners were told inside " << d.moved << "'s call";
        EXPECT_EQ (heard.calls.load(), 1) << d.linked;
        EXPECT_NEAR (heard.last.load(), expected, 1e-5f) << d.linked;
    }
}
} // namespace qv::bass
