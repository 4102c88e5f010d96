/*
 * Implements the stress checks and the two routines they share. play renders a Feed through the
 * plug-in block by block, judges the output and the realtime counts, and returns an empty string
 * or the first problem; measureLatency correlates what play recorded. A check typically prepares
 * the plug-in, fills in a Feed, calls play and turns the string into a CheckResult with verdict.
 * Checks that need work to overlap processing hold a BackgroundAudio, which repeats play on a
 * thread of its own while the message thread pumps its loop. The table in stressChecks at the end
 * ties the names to the functions.
 */
#include "tools/vst3host/Render.h"
#include "tools/vst3host/State.h"
#include "tools/vst3host/Stress.h"
#include "tools/vst3host/StressSession.h"

#include <cfloat>
#include <thread>

namespace qv::host
{
bool Session::load (juce::String& error)
{
    main = loadAnother (error);
    return main != nullptr;
}

// Gives the caller an instance of the same plug-in that the session doesn't keep; instances uses
// it to get several side by side.
std::unique_ptr<Plugin> Session::loadAnother (juce::String& error) { return Plugin::load (source, error); }

namespace
{
// A small generator for the audio thread: no allocation, no shared state.
struct Noise
{
    // Only the low 32 bits of the seed count. The same seed gives the same noise, so a failing
    // check can be repeated.
    explicit Noise (juce::int64 seed) : state ((std::uint32_t) seed * 2654435761u + 12345u) {}
    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits, scaled to -1 up to just below 1: 0 gives -1, 2^23 gives 0 and 2^24 -
        // 1 gives 1 - 2^-23, which a float still holds exactly.
        return (float) ((double) (state >> 8) / (double) (1u << 23) - 1.0);
    }
    std::uint32_t state;
};

constexpr int notesCycle[] = { 48, 55, 60, 64, 67, 72 };
} // namespace

// Everything that needs memory is set up on the calling thread, then the run lambda does the
// rendering. With onAudioThread false it runs on the calling thread, for callers that already have
// a thread for it. A problem in the output is reported ahead of one in the realtime counts.
juce::String play (Plugin& plugin, const Feed& feed, juce::int64 seed, bool onAudioThread)
{
    const double sr = plugin.sampleRate();
    const auto total = (juce::int64) std::llround (feed.seconds * sr);
    // A negative signalSeconds keeps the chosen signal for the whole feed; otherwise plain noise
    // takes over from this sample on.
    const auto signalEnd = feed.signalSeconds < 0 ? total : (juce::int64) std::llround (feed.signalSeconds * sr);
    const auto judgeFrom = (juce::int64) std::llround (feed.judgeFrom * sr);
    const int maxBlock = plugin.maxBlock();
    const int inputs = plugin.totalInputChannels();
    const int outputs = plugin.totalOutputChannels();
    const bool sendNotes = feed.notes && plugin.isInstrument();
    const auto noteSpacing = (juce::int64) std::llround (0.25 * sr);
    const auto noteLength = (juce::int64) std::llround (0.2 * sr);

    juce::AudioBuffer<float> io (plugin.bufferChannels(), maxBlock);
    juce::MidiBuffer midi;
    // Reserved here so that adding the few notes of a block need not allocate while rendering.
    midi.ensureSize (4096);
    // At least one channel, so that measureLatency and bypass can read channel 0. The recordings
    // are sized for the whole feed up front, since the loop copies into them.
    if (feed.input != nullptr)
        feed.input->setSize (std::max (1, plugin.mainInputChannels()), (int) total);
    if (feed.output != nullptr)
        feed.output->setSize (outputs, (int) total);

    juce::String problem;
    // Taken before rendering, so that allocations or locks counted in an earlier play aren't
    // charged to this one.
    const auto before = plugin.realtimeCounts();

    auto run = [&] {
        Noise noise (seed);
        int blockIndex = 0;
        for (juce::int64 pos = 0; pos < total; ++blockIndex)
        {
            int n = feed.blockSize ? feed.blockSize (blockIndex) : maxBlock;
            // Keeps n between 1 and what is left, then within the prepared maximum, whatever the
            // feed's function returns. A value of 0 or less would otherwise stop pos from
            // advancing. With 48000 samples in blocks of 512, the 94th block has 384.
            n = (int) std::min<juce::int64> (std::max (1, n), total - pos);
            n = std::min (n, maxBlock);

            if (feed.beforeBlock)
                feed.beforeBlock (blockIndex);

            // Refers to the memory of io instead of copying it, with the length of this block. The
            // plug-in thus sees n samples, not maxBlock.
            juce::AudioBuffer<float> block (io.getArrayOfWritePointers(), io.getNumChannels(), n);
            block.clear();
            // With noise, the channels take successive stretches of one sequence, so they differ
            // from each other and a swapped channel doesn't pass for the right one.
            for (int c = 0; c < inputs; ++c)
            {
                auto* x = block.getWritePointer (c);
                for (int i = 0; i < n; ++i)
                {
                    const auto at = pos + i;
                    // Decided per sample, not per block, so the change from the signal to noise
                    // can fall inside a block.
                    const auto s = at < signalEnd ? feed.signal : Signal::noise;
                    switch (s)
                    {
                        case Signal::noise: x[i] = 0.25f * noise.next(); break;
                        case Signal::silence: x[i] = 0.0f; break;
                        case Signal::nan: x[i] = std::numeric_limits<float>::quiet_NaN(); break;
                        // The size lies between FLT_MIN / 8 and FLT_MIN / 4, below the smallest
                        // normal float, and the sign flips with each sample.
                        case Signal::denormal: x[i] = ((at & 1) ? -1.0f : 1.0f) * (FLT_MIN * 0.25f) * (0.5f + 0.5f * std::abs (noise.next())); break;
                        // A factor of 16 over full scale is about 24 dB.
                        case Signal::loud: x[i] = 16.0f * noise.next(); break;
                    }
                }
            }
            // Recorded before processing, because process works in place and overwrites the input
            // with the output.
            if (feed.input != nullptr)
            {
                for (int c = 0; c < feed.input->getNumChannels(); ++c)
                {
                    if (c < inputs)
                        feed.input->copyFrom (c, (int) pos, block, c, 0, n);
                    else
                        feed.input->clear (c, (int) pos, n);
                }
            }

            midi.clear();
            if (sendNotes)
            {
                // Note-ons on a 0.25 s grid, each released 0.2 s later.
                for (juce::int64 k = pos / noteSpacing; k * noteSpacing < pos + n; ++k)
                {
                    const auto on = k * noteSpacing;
                    const int note = notesCycle[k % 6];
                    if (on >= pos)
                        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), (int) (on - pos));
                }
                // Starts at the last note whose release may still lie ahead; the max covers
                // positions before the first release. At 48 kHz a note lasts 9600 samples, so for
                // pos 9216 and n 512 the first note ends at offset 384. The pitch comes from the
                // same k as its note-on.
                for (juce::int64 k = std::max<juce::int64> (0, (pos - noteLength) / noteSpacing); k * noteSpacing + noteLength < pos + n; ++k)
                {
                    const auto off = k * noteSpacing + noteLength;
                    if (off >= pos)
                        midi.addEvent (juce::MidiMessage::noteOff (1, notesCycle[k % 6]), (int) (off - pos));
                }
            }

            plugin.process (block, midi);

            // Only the first problem is kept. Rendering goes on after it, so that the recordings
            // are filled to the end.
            if (problem.isEmpty())
            {
                for (int c = 0; c < outputs && problem.isEmpty(); ++c)
                {
                    const auto* y = block.getReadPointer (c);
                    for (int i = 0; i < n; ++i)
                    {
                        // Output before judgeFrom isn't looked at, which gives the plug-in time to
                        // recover from a bad signal. Allocations and locks in that stretch still
                        // count.
                        if (pos + i < judgeFrom)
                            continue;
                        if (! std::isfinite (y[i]))
                        {
                            problem = juce::String ("non-finite output (") + (std::isnan (y[i]) ? "NaN" : "Inf") + ") at sample "
                                      + juce::String (pos + i) + " of channel " + juce::String (c) + " (block of "
                                      + juce::String (n) + ")";
                            break;
                        }
                        // Zero is excluded because it also lies below FLT_MIN but is a proper
                        // silent output.
                        if (feed.rejectSubnormal && y[i] != 0.0f && std::abs (y[i]) < FLT_MIN)
                        {
                            problem = "subnormal output (" + juce::String (y[i]) + ") at sample " + juce::String (pos + i)
                                      + " of channel " + juce::String (c);
                            break;
                        }
                    }
                }
            }
            if (feed.output != nullptr)
                for (int c = 0; c < outputs; ++c)
                    feed.output->copyFrom (c, (int) pos, block, c, 0, n);
            pos += n;
        }
    };

    // run captures the locals here by reference and problem is read straight after, so
    // runOnAudioThread must not return before run is done.
    if (onAudioThread)
        runOnAudioThread (run);
    else
        run();

    if (problem.isNotEmpty())
        return problem;
    return realtimeProblem (plugin.realtimeCounts().since (before));
}

// Slides the recorded output against the input on channel 0 and takes the lag with the largest sum
// of products. The plug-in's current settings are used, and a plug-in without a main input or
// output gives -1 with no problem set.
int measureLatency (Plugin& plugin, double* correlation, juce::String* problem)
{
    if (correlation != nullptr)
        *correlation = 0;
    if (plugin.mainInputChannels() == 0 || plugin.mainOutputChannels() == 0)
        return -1;

    Feed feed;
    feed.seconds = 1.0;
    // Notes would add sound that isn't in the input and spoil the correlation.
    feed.notes = false;
    juce::AudioBuffer<float> in, out;
    feed.input = &in;
    feed.output = &out;
    const auto why = play (plugin, feed, 7);
    if (problem != nullptr)
        *problem = why;
    if (why.isNotEmpty())
        return -1;

    // Bounds the search and keeps y inside the recording: from + length + maxLag is the number of
    // samples. For one second at 48 kHz that is 12000 + 27808 + 8192 = 48000.
    const int maxLag = std::min (8192, in.getNumSamples() / 3);
    const int from = in.getNumSamples() / 4; // past any start-up transient
    const int length = in.getNumSamples() - from - maxLag;
    const auto* x = in.getReadPointer (0);
    const auto* y = out.getReadPointer (0);
    double ex = 0, ey = 0;
    for (int i = 0; i < length; ++i)
        ex += (double) x[from + i] * x[from + i];

    int best = -1;
    double bestR = 0;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double sum = 0;
        for (int i = 0; i < length; ++i)
            sum += (double) x[from + i] * y[from + i + lag];
        // Magnitudes are compared, so an output with inverted polarity is matched as well. On a
        // tie the smaller lag stays.
        if (std::abs (sum) > std::abs (bestR))
        {
            bestR = sum;
            best = lag;
        }
    }
    // Not one lag gave a sum other than zero, as with a silent output.
    if (best < 0)
        return -1;
    // The output's energy is taken over the window at the best lag, the same samples that went
    // into bestR.
    for (int i = 0; i < length; ++i)
        ey += (double) y[from + i + best] * y[from + i + best];
    // Dividing by both energies makes the result independent of gain: a copy at half level has a
    // sum of 0.5 ex and an energy of 0.25 ex, so r is still 1.
    const double r = (ex > 0 && ey > 0) ? std::abs (bestR) / std::sqrt (ex * ey) : 0.0;
    if (correlation != nullptr)
        *correlation = r;
    return r >= 0.5 ? best : -1;
}

namespace
{
// Plays the feed over and over on its own thread until stopped or a problem shows, so that work
// on the message thread overlaps processing however fast the offline rendering runs.
class BackgroundAudio
{
public:
    // The feed is copied into the thread's lambda, so the caller's may change or go away, but the
    // plug-in and whatever the feed points to must outlive this object.
    BackgroundAudio (Plugin& p, Feed f, juce::int64 seed)
        : thread ([this, &p, f, seed] {
              for (juce::int64 round = 0; ! stop && problem.isEmpty(); ++round)
              {
                  // Plays directly, as this thread already stands in for the audio thread. A new
                  // seed per round varies the noise.
                  problem = play (p, f, seed + round, false);
                  ++rounds;
              }
              endedFlag = true;
          })
    {
    }
    // Joins on early exits too, since destroying a std::thread that is still joinable ends the
    // program.
    ~BackgroundAudio() { finish(); }

    /** Stops after the current feed and returns the first problem. */
    juce::String finish()
    {
        // The flag is looked at between feeds, so the wait can last as long as one feed takes to
        // render.
        stop = true;
        if (thread.joinable())
            thread.join();
        // A plain string is enough here: the thread writes it, and it is read after the join. A
        // second call skips the join and returns the same text.
        return problem;
    }
    int played() const { return rounds.load(); }
    /** True once it has stopped by itself (a problem showed). */
    bool ended() const { return endedFlag.load(); }

private:
    std::atomic<bool> stop { false };
    std::atomic<int> rounds { 0 };
    std::atomic<bool> endedFlag { false };
    juce::String problem;
    // Declared last because members are initialised in this order: the thread starts at once and
    // uses the flags, the counter and problem.
    std::thread thread;
};

// The name stays empty here; runStressCheck fills it in.
CheckResult verdict (const juce::String& problem, const juce::String& context = {})
{
    if (problem.isEmpty())
        return CheckResult::passed ({});
    return CheckResult::failed ({}, context.isNotEmpty() ? context + ": " + problem : problem);
}

CheckResult basic (Session& s)
{
    Feed feed;
    feed.seconds = 1.0;
    return verdict (play (s.plugin(), feed, s.random.nextInt64()));
}

// Prepares at the current sample rate for the given maximum, then plays with sizes giving the
// length by block index. play caps the lengths at the plug-in's maximum, so prepared must be at
// least the largest size that is meant to arrive. The plug-in stays prepared this way afterwards,
// which doesn't matter because runStressCheck gives each check a new Session.
CheckResult blockSizes (Session& s, int prepared, std::function<int (int)> sizes, double seconds, const juce::String& what)
{
    auto& p = s.plugin();
    p.prepare (p.sampleRate(), prepared);
    Feed feed;
    feed.seconds = seconds;
    feed.blockSize = std::move (sizes);
    return verdict (play (p, feed, s.random.nextInt64()), what);
}

CheckResult blocksOdd (Session& s)
{
    // All stay below the 1024 prepared for, and the jumps between neighbours, such as 1023 to 1,
    // matter as much as the lengths.
    static const int sizes[] = { 3, 7, 31, 127, 255, 511, 1023, 1, 5, 63, 129, 17 };
    return blockSizes (s, 1024, [] (int b) { return sizes[b % 12]; }, 0.75, "odd block sizes");
}

CheckResult blocksVarying (Session& s)
{
    juce::Random r (s.random.nextInt64());
    // Drawn beforehand, 1 to 1024 each, so the audio thread just looks sizes up. The lambda holds
    // its own copy of the list, since it outlives this scope once moved into the feed.
    std::vector<int> sizes (4096);
    for (auto& n : sizes)
        n = 1 + r.nextInt (1024);
    return blockSizes (s, 1024, [sizes] (int b) { return sizes[(size_t) b % sizes.size()]; }, 1.0, "random block sizes");
}

CheckResult blocksLarger (Session& s)
{
    // VST3 hosts must not pass more than the prepared maximum, so a host whose buffer grows
    // prepares again (without releasing first, from its side) and then sends the larger blocks.
    auto& p = s.plugin();
    p.prepare (p.sampleRate(), 256);
    Feed feed;
    feed.seconds = 0.2;
    // No block size is set for this first run, so play uses the plug-in's maximum. It makes sure
    // that processing has really happened at 256 before the maximum grows.
    auto why = play (p, feed, s.random.nextInt64());
    for (int larger : { 2048, 8192 })
    {
        if (why.isNotEmpty())
            break;
        p.prepare (p.sampleRate(), larger);
        feed.seconds = 0.5;
        feed.blockSize = [larger] (int) { return larger; };
        why = play (p, feed, s.random.nextInt64());
        if (why.isNotEmpty())
            why = "blocks of " + juce::String (larger) + " after preparing for 256: " + why;
    }
    return verdict (why);
}

CheckResult sampleRates (Session& s)
{
    auto& p = s.plugin();
    // The closing step from 192 back to 44.1 kHz is the largest change and the one downwards. The
    // time is fixed, so the sample count follows the rate: 11025 at 44.1 kHz and 48000 at 192 kHz.
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 44100.0 })
    {
        p.prepare (rate, 512);
        Feed feed;
        feed.seconds = 0.25;
        auto why = play (p, feed, s.random.nextInt64());
        if (why.isNotEmpty())
            return verdict (why, "at " + juce::String (rate / 1000.0, 1) + " kHz");
    }
    return CheckResult::passed ({});
}

CheckResult paramsThread (Session& s)
{
    auto& p = s.plugin();
    p.prepare (48000.0, 512);
    auto params = p.ownParameters();
    if (params.empty())
        return CheckResult::skipped ({}, "the plug-in has no parameters");

    const auto seed = s.random.nextInt64();
    juce::Random sizes (seed + 2);
    // Shared by pointer, so that copies of the feed and its lambda refer to one list instead of
    // duplicating it. It isn't changed after being filled with sizes from 16 to 512.
    auto blockSizesList = std::make_shared<std::vector<int>> (2048);
    for (auto& n : *blockSizesList)
        n = 16 + sizes.nextInt (497);
    Feed feed;
    feed.seconds = 0.25;
    feed.blockSize = [blockSizesList] (int b) { return (*blockSizesList)[(size_t) b % blockSizesList->size()]; };

    // One thread automates, another reads values (as a host's automation and its UI do), while
    // the audio thread plays in blocks of varying size.
    std::atomic<bool> stop { false };
    std::atomic<int> sets { 0 };
    BackgroundAudio audio (p, feed, seed);
    std::thread writer ([&] {
        juce::Random r (seed);
        while (! stop)
        {
            auto* param = params[(size_t) r.nextInt ((int) params.size())];
            // Bypass is left alone, since a bypassed plug-in could hide what the other parameters
            // do to its processing.
            if (param != p.bypassParameter())
                param->setValue (r.nextFloat());
            ++sets;
            std::this_thread::yield();
        }
    });
    std::thread reader ([&] {
        juce::Random r (seed + 1);
        while (! stop)
        {
            juce::ignoreUnused (params[(size_t) r.nextInt ((int) params.size())]->getValue());
            std::this_thread::yield();
        }
    });
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 5000.0;
    // Runs until there were enough changes and at least 8 rounds of audio, a problem showed or 5 s
    // went by. Running out of time is no failure, so a slow machine simply does less. Pumping the
    // loop lets the plug-in's message-thread work go on meanwhile.
    while ((sets < 5000 || audio.played() < 8) && ! audio.ended() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // The writer and the reader are joined before the parameters are used again below, and they
    // must end before the atomics and lambdas they refer to go out of scope.
    stop = true;
    writer.join();
    reader.join();
    const int rounds = audio.played();
    auto why = audio.finish();

    // Texts go through the message thread; every parameter must still answer for its value.
    for (auto* param : params)
        juce::ignoreUnused (param->getText (param->getValue(), 64));
    // One more feed with no other thread at work, at the values the writer left behind, shows
    // whether the plug-in is still in order afterwards.
    if (why.isEmpty())
        why = play (p, feed, seed + 3);
    return verdict (why, "while " + juce::String (sets.load()) + " parameter changes came from another thread during "
                             + juce::String (rounds) + " x 0.25 s of audio");
}

CheckResult paramsExtremes (Session& s)
{
    auto& p = s.plugin();
    auto params = p.ownParameters();
    if (params.empty())
        return CheckResult::skipped ({}, "the plug-in has no parameters");
    std::vector<float> defaults;
    // Read before anything is changed, to put each parameter back after its turn.
    for (auto* param : params)
        defaults.push_back (param->getDefaultValue());

    Feed feed;
    // Comes to 1024 samples at whatever rate is set, which keeps the two runs per parameter short.
    feed.seconds = 2.0 * 512.0 / p.sampleRate();
    for (size_t i = 0; i < params.size(); ++i)
    {
        if (params[i] == p.bypassParameter())
            continue;
        for (float v : { 0.0f, 1.0f })
        {
            params[i]->setValueNotifyingHost (v);
            auto why = play (p, feed, s.random.nextInt64());
            if (why.isNotEmpty())
                return verdict (why, "with " + params[i]->getName (64).quoted() + " at " + params[i]->getText (v, 64).quoted());
        }
        // Back to the default before the next one moves, so that a failure above points to a
        // single parameter.
        params[i]->setValueNotifyingHost (defaults[i]);
    }
    for (float v : { 0.0f, 1.0f })
    {
        for (auto* param : params)
            if (param != p.bypassParameter())
                param->setValueNotifyingHost (v);
        // Longer than the runs for single parameters, as there are just two of these.
        feed.seconds = 0.5;
        auto why = play (p, feed, s.random.nextInt64());
        if (why.isNotEmpty())
            return verdict (why, juce::String ("with every parameter at its ") + (v == 0.0f ? "minimum" : "maximum"));
    }
    return CheckResult::passed ({});
}

CheckResult stateConcurrent (Session& s)
{
    auto& p = s.plugin();
    // Random values make the saved state differ from the defaults, so that a restore which does
    // nothing can show up.
    randomiseParameters (p, s.random);
    Feed warm;
    warm.seconds = 0.05;
    // A short run hands the new values to the plug-in, and settleParameters then brings the host's
    // cached values in line. Only after both do the snapshot and the saved state describe the same
    // thing.
    auto why = play (p, warm, 1);
    settleParameters (p);
    const auto values = snapshot (p);
    const auto saved = p.saveState();

    // The audio thread plays on while the message thread saves and restores.
    Feed feed;
    feed.seconds = 0.25;
    int rounds = 0;
    {
        BackgroundAudio audio (p, feed, 5);
        // Goes on until both sides have done enough: 40 restores and 4 feeds of audio. The cap of
        // 2000 below ends the loop if the audio is very slow.
        while ((rounds < 40 || audio.played() < 4) && ! audio.ended())
        {
            auto state = p.saveState();
            // Even rounds go back to the first state, odd ones restore what was saved a moment
            // ago, so both a fixed and a fresh state are loaded under load.
            p.restoreState ((rounds % 2) == 0 ? saved : state);
            ++rounds;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            if (rounds > 2000)
                break;
        }
        // If the warm-up had already failed, its reason stands and the destructor of audio stops
        // the thread.
        if (why.isEmpty())
            why = audio.finish();
    }
    if (why.isNotEmpty())
        return verdict (why, "while the state was saved and restored " + juce::String (rounds) + " times");

    // The loop may have ended on either kind of restore, so the known state is loaded again with
    // no audio running. The short play lets it take effect before values and then bytes are
    // compared.
    p.restoreState (saved);
    why = play (p, warm, 2);
    if (why.isEmpty())
        why = parameterDifference (p, values, snapshot (p));
    if (why.isEmpty())
        why = stateDifference (pluginStateOf (saved), pluginStateOf (p.saveState()));
    return verdict (why, "after restoring while processing");
}

CheckResult bypass (Session& s)
{
    auto& p = s.plugin();
    auto* bypassParam = p.bypassParameter();
    if (bypassParam == nullptr)
        return CheckResult::skipped ({}, "no bypass parameter");

    Feed feed;
    feed.seconds = 1.0;
    // Switches every third block: blocks 0 to 2 play normally, 3 to 5 are bypassed, 6 to 8 play
    // again. The change is made on the audio thread, just before the block it applies to.
    feed.beforeBlock = [bypassParam] (int block) { bypassParam->setValue ((block / 3) % 2 == 0 ? 0.0f : 1.0f); };
    auto why = play (p, feed, s.random.nextInt64());
    if (why.isNotEmpty())
        return verdict (why, "while toggling bypass");

    if (p.mainOutputChannels() == 0 || p.isInstrument())
    {
        // There is no input to compare with here, so surviving the toggling is the whole test.
        // Bypass is switched off again before returning.
        bypassParam->setValue (0.0f);
        return CheckResult::passed ({});
    }

    // Held in bypass, an effect passes its input through, delayed by the latency it reports so
    // that the host's delay compensation still lines it up.
    const int latency = p.processor().getLatencySamples();
    juce::AudioBuffer<float> in, out;
    Feed held;
    // Leaves at least half a second plus the latency before the last 0.1 s, which is the part
    // compared. A latency of 480 samples at 48 kHz gives 29280 samples, compared from 24480 on, so
    // fades into bypass have passed.
    held.seconds = 0.6 + latency / p.sampleRate();
    held.notes = false;
    held.input = &in;
    held.output = &out;
    held.beforeBlock = [bypassParam] (int) { bypassParam->setValue (1.0f); };
    why = play (p, held, s.random.nextInt64());
    bypassParam->setValue (0.0f);
    if (why.isNotEmpty())
        return verdict (why, "in bypass");

    const int from = out.getNumSamples() - (int) (0.1 * p.sampleRate());
    // Channels that just one side has are not compared.
    const int channels = std::min (p.mainInputChannels(), p.mainOutputChannels());
    for (int c = 0; c < channels; ++c)
    {
        const auto* y = out.getReadPointer (c);
        const auto* x = in.getReadPointer (std::min (c, in.getNumChannels() - 1));
        for (int i = from; i < out.getNumSamples(); ++i)
        {
            const float expected = i - latency >= 0 ? x[i - latency] : 0.0f;
            // Allows for rounding and tiny gain errors: the input noise reaches 0.25, so 0.0001 is
            // far below the signal.
            if (std::abs (y[i] - expected) > 1.0e-4f)
            {
                // Serves the message alone: looks for a delay at which this sample and the one
                // before both match the input. Two neighbours make a chance match unlikely, and l
                // < i keeps the index of the earlier one from going negative.
                const int lag = [&] {
                    for (int l = 0; l <= 8192 && l < i; ++l)
                        if (std::abs (y[i] - x[i - l]) < 1.0e-6f && std::abs (y[i - 1] - x[i - 1 - l]) < 1.0e-6f)
                            return l;
                    return -1;
                }();
                return CheckResult::failed ({}, "bypassed output is not the input delayed by the reported latency ("
                                                    + juce::String (latency) + " samples): sample " + juce::String (i)
                                                    + " of channel " + juce::String (c) + " is " + juce::String (y[i], 6)
                                                    + ", expected " + juce::String (expected, 6)
                                                    + (lag >= 0 ? " (it matches the input delayed by " + juce::String (lag) + ")"
                                                                : juce::String()));
            }
        }
    }
    return CheckResult::passed ({});
}

CheckResult inputSilence (Session& s)
{
    Feed feed;
    feed.seconds = 1.5;
    feed.signal = Signal::silence;
    // Without notes or input, what comes out is the plug-in's own decay and idle state, where
    // subnormal values tend to appear.
    feed.notes = false;
    feed.rejectSubnormal = true;
    return verdict (play (s.plugin(), feed, s.random.nextInt64()), "silence in");
}

CheckResult inputNan (Session& s)
{
    auto& p = s.plugin();
    if (p.totalInputChannels() == 0)
        return CheckResult::skipped ({}, "the plug-in has no audio input");
    // Allowed to pass NaN on while it is in its delay lines and tails, not for ever.
    const double grace = 1.0 + p.processor().getLatencySamples() / p.sampleRate()
                         + std::min (5.0, std::max (0.0, p.processor().getTailLengthSeconds()));
    Feed feed;
    feed.signal = Signal::nan;
    // After these 50 ms play switches to noise, so the plug-in has a proper signal to recover
    // with. The last half second is what gets judged.
    feed.signalSeconds = 0.05;
    feed.judgeFrom = 0.05 + grace;
    feed.seconds = feed.judgeFrom + 0.5;
    return verdict (play (p, feed, s.random.nextInt64()),
                    "after 50 ms of NaN input and " + juce::String (grace, 2) + " s to recover");
}

CheckResult inputDenormal (Session& s)
{
    Feed feed;
    feed.seconds = 0.75;
    // The output may be subnormal here: rejectSubnormal isn't switched on, and the test is for
    // finite output and clean realtime counts.
    feed.signal = Signal::denormal;
    return verdict (play (s.plugin(), feed, s.random.nextInt64()), "subnormal input");
}

CheckResult inputLoud (Session& s)
{
    Feed feed;
    feed.seconds = 0.75;
    feed.signal = Signal::loud;
    return verdict (play (s.plugin(), feed, s.random.nextInt64()), "noise at +24 dBFS in");
}

CheckResult latency (Session& s)
{
    auto& p = s.plugin();
    if (p.mainOutputChannels() == 0 || p.isInstrument())
        return CheckResult::skipped ({}, "not an effect with a main input and output");
    const int reported = p.processor().getLatencySamples();
    double r = 0;
    juce::String problem;
    const int measured = measureLatency (p, &r, &problem);
    // Has to come before the test for a negative result, since measureLatency returns -1 in this
    // case too and a real failure would be passed off as skipped.
    if (problem.isNotEmpty())
        return verdict (problem, "while measuring the latency");
    // An effect that changes the sound strongly, such as a reverb without dry signal, has no
    // single delay to find, so this is skipped and not failed.
    if (measured < 0)
        return CheckResult::skipped ({}, "output is not a delayed copy of the input at the default settings (correlation "
                                             + juce::String (r, 2) + "), latency not measurable");
    // One sample of difference is accepted: a reported 64 passes with 63 to 65 measured and fails
    // with 66.
    if (std::abs (measured - reported) > 1)
        return CheckResult::failed ({}, "reports a latency of " + juce::String (reported) + " samples, measured "
                                            + juce::String (measured) + " (correlation " + juce::String (r, 2) + ")");
    return CheckResult::passed ({});
}

bool haveDisplay()
{
    auto* display = std::getenv ("DISPLAY");
    // DISPLAY is tested first, so JUCE's desktop isn't created when there is no display to ask
    // about.
    return display != nullptr && *display != 0 && juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}

CheckResult stateThreads (Session& s)
{
    // Hosts save a project, and some restore one, on threads of their own: the plug-in's state
    // calls race nothing it shares with the audio thread or the editor on the message thread.
    auto& p = s.plugin();
    auto& proc = p.processor();
    juce::MemoryBlock probe;
    // Doubles as the test for the plug-in's format; the bytes in probe aren't used.
    if (! vst3ComponentState (proc, probe))
        return CheckResult::skipped ({}, "the component state is reached this way for VST3 plug-ins only");

    randomiseParameters (p, s.random);
    Feed warm;
    warm.seconds = 0.05;
    auto why = play (p, warm, 1);
    settleParameters (p);
    const auto values = snapshot (p);
    const auto saved = p.saveState();
    // The second thread works on the component's bytes, not on the host's wrapper around them, so
    // the saved state is needed in that form too.
    const auto savedComponent = pluginStateOf (saved);

    prepareDisplayForHosting();
    const bool windows = haveDisplay();
    // Created on the message thread before the other threads start. Without a display the editor
    // still exists, it just isn't put on the desktop, so its listeners and timers take part all
    // the same.
    std::unique_ptr<juce::AudioProcessorEditor> ed (proc.hasEditor() ? proc.createEditorIfNeeded() : nullptr);
    if (ed != nullptr && windows)
    {
        ed->setVisible (true);
        ed->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
    }

    Feed feed;
    feed.seconds = 0.25;
    std::atomic<int> rounds { 0 };
    std::atomic<bool> stop { false };
    juce::String threadProblem;
    {
        BackgroundAudio audio (p, feed, 13);
        std::thread host ([&] {
            // The limit of 400 rounds keeps a quick plug-in from being hammered while the audio is
            // still completing its feeds.
            while (! stop && rounds < 400)
            {
                juce::MemoryBlock now;
                if (! vst3ComponentState (proc, now))
                {
                    threadProblem = "getState failed on a second thread";
                    break;
                }
                // Alternates between the first state and the one just read, as stateConcurrent
                // does, but from this thread and past the host's own save and restore.
                if (! setVst3ComponentState (proc, (rounds % 2) == 0 ? savedComponent : now))
                {
                    threadProblem = "setState failed on a second thread";
                    break;
                }
                ++rounds;
            }
        });
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 20000.0;
        // Needs 60 rounds and 4 feeds, or stops at a problem or after 20 s. The message loop runs
        // in between so that the editor really paints and handles updates during the restores.
        while ((rounds < 60 || audio.played() < 4) && ! audio.ended() && threadProblem.isEmpty()
               && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        stop = true;
        // host refers to locals of this function and must have ended before they are read or the
        // editor is closed.
        host.join();
        // Lets messages still queued after the last restore be handled while the editor exists.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        if (why.isEmpty())
            why = audio.finish();
    }
    // The editor goes after both threads have stopped, and before the final comparison. The loop
    // is pumped once more for whatever its removal left queued.
    if (ed != nullptr)
    {
        if (windows)
            ed->removeFromDesktop();
        ed.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    if (why.isEmpty())
        why = threadProblem;
    const auto context = "while a second thread saved and restored the state " + juce::String (rounds.load())
                         + " times with the editor open and audio running";
    if (why.isNotEmpty())
        return verdict (why, context);

    // The last restore on that thread was one of the two states; the saved one must come back
    // whole once restored again.
    setVst3ComponentState (proc, savedComponent);
    // Gives updates that the restore queued for the message thread time to arrive before the
    // values are compared.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    why = play (p, warm, 2);
    if (why.isEmpty())
        why = parameterDifference (p, values, snapshot (p));
    if (why.isEmpty())
        why = stateDifference (savedComponent, pluginStateOf (p.saveState()));
    return verdict (why, context + ", then restored once more");
}

CheckResult editor (Session& s)
{
    auto& p = s.plugin();
    auto& proc = p.processor();
    if (! proc.hasEditor())
        return CheckResult::skipped ({}, "the plug-in has no editor");
    prepareDisplayForHosting();
    const bool windows = haveDisplay();

    Feed feed;
    feed.seconds = 0.25;
    BackgroundAudio audio (p, feed, 11);

    juce::String why;
    int opened = 0;
    // Ends early when a problem shows in the editor or in the audio. Windows take longer per
    // round, so there are 3 rounds with them and 5 without.
    for (; opened < (windows ? 3 : 5) && why.isEmpty() && ! audio.ended(); ++opened)
    {
        std::unique_ptr<juce::AudioProcessorEditor> ed (proc.createEditorIfNeeded());
        if (ed == nullptr)
        {
            why = "hasEditor() is true but no editor was created";
            break;
        }
        // The reason is only noted here: this round still runs to its end, so the editor is closed
        // in the usual order, and the loop condition then stops.
        if (ed->getWidth() <= 0 || ed->getHeight() <= 0)
            why = "the editor has no size (" + juce::String (ed->getWidth()) + " x " + juce::String (ed->getHeight()) + ")";
        if (windows)
        {
            ed->setVisible (true);
            ed->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
            // Time for the window to appear and paint while the audio plays.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
            ed->removeFromDesktop();
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        ed.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    const auto audioProblem = audio.finish();
    // A fault found in the editor itself is reported ahead of one in the audio that ran beside it.
    if (why.isEmpty())
        why = audioProblem;
    const juce::String how = windows ? "opened and closed in a window " : "created and destroyed without a window (no display) ";
    return verdict (why, "editor " + how + juce::String (opened) + " times while processing");
}

CheckResult instances (Session& s)
{
    auto& first = s.plugin();
    std::vector<std::unique_ptr<Plugin>> more;
    // Together with the session's own plug-in this makes three instances.
    for (int i = 0; i < 2; ++i)
    {
        juce::String error;
        auto another = s.loadAnother (error);
        if (another == nullptr)
            return CheckResult::failed ({}, "a second instance did not load: " + error);
        more.push_back (std::move (another));
    }

    // Parameters of one instance must not leak into another through shared statics.
    const auto untouched = snapshot (*more[0]);
    randomiseParameters (first, s.random);
    Feed warm;
    warm.seconds = 0.05;
    // The short run delivers the new values, so that a leak which happens during processing, not
    // when a value is set, is seen as well.
    auto why = play (first, warm, 3);
    if (why.isNotEmpty())
        return verdict (why, "the first of 3 instances");
    why = parameterDifference (*more[0], untouched, snapshot (*more[0]));
    if (why.isNotEmpty())
        return verdict (why, "another instance changed when the first one's parameters were set");

    std::vector<Plugin*> all { &first, more[0].get(), more[1].get() };
    // Sized before the threads start: each one writes its own element, and the vector isn't
    // resized meanwhile, so no lock is needed.
    std::vector<juce::String> problems (all.size());
    std::atomic<int> running { (int) all.size() };
    std::vector<std::thread> threads;
    for (size_t i = 0; i < all.size(); ++i)
        threads.emplace_back ([&, i] {
            Feed feed;
            feed.seconds = 0.75;
            // Plays on this thread directly, so that the three instances really process at the
            // same time. The counter goes down after the result is stored.
            problems[i] = play (*all[i], feed, 20 + (juce::int64) i, false);
            --running;
        });
    // Waits with the message loop running rather than in join, so that plug-ins that post to the
    // message thread while processing get their messages handled.
    while (running > 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < problems.size(); ++i)
        if (problems[i].isNotEmpty())
            return verdict (problems[i], "instance " + juce::String ((int) i + 1) + " of 3 processing in parallel");

    // Torn down out of order, as when a user deletes tracks.
    more[0].reset();
    // The first instance must still play after one of the others is gone and while the last one is
    // alive, which shows shared data being freed too early.
    why = play (first, warm, 4);
    more[1].reset();
    return verdict (why, "after another instance was deleted");
}
} // namespace

const std::vector<StressCheck>& stressChecks()
{
    // runStress runs the checks in this order, and the names are what a child process gets on its
    // command line. Names have to be unique, because runStressCheck stops at the first match.
    // blocks.one plays a mere 0.1 s, as that is already 4800 calls at 48 kHz.
    static const std::vector<StressCheck> checks {
        { "process.basic", basic },
        { "blocks.one", [] (Session& s) { return blockSizes (s, 512, [] (int) { return 1; }, 0.1, "blocks of one sample"); } },
        { "blocks.odd", blocksOdd },
        { "blocks.max", [] (Session& s) { return blockSizes (s, 4096, [] (int) { return 4096; }, 1.0, "blocks of 4096"); } },
        { "blocks.varying", blocksVarying },
        { "blocks.larger", blocksLarger },
        { "samplerate.change", sampleRates },
        { "params.thread", paramsThread },
        { "params.extremes", paramsExtremes },
        { "state.concurrent", stateConcurrent },
        { "state.threads", stateThreads },
        { "bypass", bypass },
        { "input.silence", inputSilence },
        { "input.nan", inputNan },
        { "input.denormal", inputDenormal },
        { "input.loud", inputLoud },
        { "latency", latency },
        { "editor", editor },
        { "instances", instances },
    };
    return checks;
}
} // namespace qv::host
