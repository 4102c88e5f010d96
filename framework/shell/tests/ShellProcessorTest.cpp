// The shell's programs and its threading contract for host state calls, over the small test
// product: programs as one undo step with the kept parameters left alone, a host's re-selection
// of the restored program, and state calls from a thread that is not the message thread.

#include "framework/shell/tests/ShellTestProcessor.h"
#include "testing/RealtimeChecks.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

namespace
{
using qv::shelltest::Processor;

juce::MemoryBlock save (Processor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

void restore (Processor& p, const juce::MemoryBlock& m) { p.setStateInformation (m.getData(), (int) m.getSize()); }

template <typename Fn>
void onAnotherThread (Fn&& fn)
{
    std::thread t (std::forward<Fn> (fn));
    t.join();
}

juce::String ownedNoteIn (const juce::MemoryBlock& blob)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    return xml != nullptr ? xml->getStringAttribute ("note", "<missing>") : "<no state>";
}
} // namespace

TEST (ShellPrograms, AProgramIsOneUndoStepAndLeavesTheKeptParametersAlone)
{
    Processor p;
    p.setPlain ("keep", 0.0f);
    p.setPlain ("tone", -6.0f);
    p.history().clear();

    p.setCurrentProgram (1);
    EXPECT_EQ (p.getCurrentProgram(), 1);
    EXPECT_NEAR (p.plain ("gain"), 6.0f, 1e-4f);
    EXPECT_NEAR (p.plain ("tone"), 3.0f, 1e-4f);
    EXPECT_EQ (p.plain ("keep"), 0.0f) << "a kept parameter stays, even where the program names it";
    EXPECT_EQ (p.plain ("mode"), 1.0f) << "a parameter the program does not name takes its default";

    p.history().commit();
    ASSERT_EQ (p.history().undoSteps().size(), 1u);
    p.history().undo();
    EXPECT_NEAR (p.plain ("tone"), -6.0f, 1e-4f);
    EXPECT_NEAR (p.plain ("gain"), 1.0f, 1e-4f);

    EXPECT_EQ (p.getNumPrograms(), 3);
    EXPECT_EQ (p.getProgramName (2), "Soft");
    EXPECT_EQ (p.getProgramName (3), "");
    p.setCurrentProgram (7);
    EXPECT_EQ (p.getCurrentProgram(), 1) << "an index out of range changes nothing";
}

// A host loading a project restores the state and selects the saved program again.
TEST (ShellPrograms, AHostSelectingTheRestoredProgramAgainKeepsTheRestoredSound)
{
    Processor a;
    a.setCurrentProgram (1);
    a.setPlain ("gain", 2.0f);
    a.setPlain ("tone", -1.0f);
    const auto saved = save (a);

    struct Case
    {
        const char* what;
        std::function<void (Processor&)> between; // after the restore, before the host selects 1
        bool tweaksSurvive;
    };
    const Case cases[] = {
        { "straight after the restore", [] (Processor&) {}, true },
        { "selected twice", [] (Processor& p) { p.setCurrentProgram (1); }, true },
        { "after another program", [] (Processor& p) { p.setCurrentProgram (2); }, false },
        { "after the user touched a control",
          [] (Processor& p)
          {
              auto* tone = p.parameters().getParameter ("tone");
              tone->beginChangeGesture();
              tone->endChangeGesture();
          },
          false },
        { "after the panel picked it", [] (Processor& p) { p.selectProgram (1); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Processor b;
        restore (b, saved);
        EXPECT_EQ (b.getCurrentProgram(), 1);
        c.between (b);
        b.setCurrentProgram (1);
        EXPECT_EQ (b.getCurrentProgram(), 1);
        EXPECT_NEAR (b.plain ("gain"), c.tweaksSurvive ? 2.0f : 6.0f, 1e-4f);
        EXPECT_NEAR (b.plain ("tone"), c.tweaksSurvive ? -1.0f : 3.0f, 1e-4f);
    }
}

// Hosts save state from threads of their own; the owned part stays on the message thread.
TEST (ShellThreads, ARestoreFromAnotherThreadHandsTheOwnedPartToTheMessageThread)
{
    Processor a;
    a.note = "from a";
    a.colour = 7;
    a.setPlain ("tone", 4.0f);
    const auto saved = save (a);

    Processor b;
    juce::MemoryBlock resaved;
    onAnotherThread ([&]
    {
        restore (b, saved);
        resaved = save (b);
    });
    // Parameters and the shared part at once; the owned part as restored, until the message
    // thread has taken it.
    EXPECT_NEAR (b.plain ("tone"), 4.0f, 1e-4f);
    EXPECT_EQ (b.colour.load(), 7);
    EXPECT_EQ (resaved, saved);
    EXPECT_EQ (b.note, "none") << "not touched off the message thread";

    ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return b.note == "from a"; }, 10000));
    EXPECT_EQ (b.ownedStepsOffMessageThread.load(), 0);
    EXPECT_EQ (save (b), saved);
}

TEST (ShellThreads, ASaveFromAnotherThreadWritesWhatTheMessageThreadPublished)
{
    Processor p;
    p.note = "edited";
    // The panel's edit reaches the snapshot with the shell's next publication on the message
    // thread (its timer, or any save or restore made there).
    ASSERT_TRUE (qv::qtest::pumpUntil ([&]
    {
        juce::MemoryBlock m;
        onAnotherThread ([&] { m = save (p); });
        return ownedNoteIn (m) == "edited";
    }, 10000));
    EXPECT_EQ (p.ownedStepsOffMessageThread.load(), 0);

    // A restore from another thread, then a save there before the message thread took it.
    Processor other;
    other.note = "restored";
    const auto blob = save (other);
    juce::MemoryBlock m;
    onAnotherThread ([&]
    {
        restore (p, blob);
        m = save (p);
    });
    EXPECT_EQ (ownedNoteIn (m), "restored");
    ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return p.note == "restored"; }, 10000));
}

TEST (ShellThreads, SavesAndRestoresRacingTheMessageThreadEndOnTheLastRestore)
{
    Processor a, b;
    a.note = "first";
    b.note = "second";
    b.setPlain ("gain", 5.0f);
    const auto one = save (a), two = save (b);

    Processor p;
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 300; ++i)
        {
            restore (p, (i % 2) == 0 ? one : two);
            juce::ignoreUnused (save (p));
        }
        restore (p, two);
        done = true;
    });
    // The message thread keeps publishing and applying meanwhile.
    while (! done)
        qv::qtest::pumpMessages (2);
    host.join();
    ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return p.note == "second"; }, 10000));
    EXPECT_EQ (save (p), two);
}

// A host reopening a project may select the saved program on its own thread and then restore the
// state: the state wins, and the host is told the restored values after the restore, so that
// what the program set never reaches it last.
namespace
{
// What a host hears of parameter changes, and on which thread.
struct Host : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::lock_guard<std::mutex> hold (lock);
        last[index] = value;
        offMessageThread = ! juce::MessageManager::getInstance()->isThisTheMessageThread();
        if (! offMessageThread)
        {
            onMessageThread[index] = value;
            ++tellsOnMessageThread[index];
        }
    }
    int tellsOn (int index)
    {
        const std::lock_guard<std::mutex> hold (lock);
        return tellsOnMessageThread.count (index) > 0 ? tellsOnMessageThread[index] : 0;
    }
    bool toldOnMessageThread (int index, float value)
    {
        const std::lock_guard<std::mutex> hold (lock);
        return onMessageThread.count (index) > 0 && std::abs (onMessageThread[index] - value) < 1e-6f;
    }
    bool toldOnMessageThread (int index)
    {
        const std::lock_guard<std::mutex> hold (lock);
        return onMessageThread.count (index) > 0;
    }
    bool anythingOnMessageThread()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return ! onMessageThread.empty();
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    float lastFor (int index)
    {
        const std::lock_guard<std::mutex> hold (lock);
        return last.count (index) > 0 ? last[index] : -1.0f;
    }
    bool toldOffMessageThread()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return offMessageThread;
    }
    std::mutex lock;
    std::map<int, float> last, onMessageThread;
    std::map<int, int> tellsOnMessageThread;
    bool offMessageThread = false;
};
} // namespace

TEST (ShellThreads, AfterARestoreOffTheMessageThreadTheHostIsToldTheRestoredValues)
{
    Processor a;
    a.setCurrentProgram (1);
    a.setPlain ("gain", 2.0f);
    const auto saved = save (a);
    const float restoredGain = a.parameters().getParameter ("gain")->getValue();

    Host host;
    Processor b;
    b.addListener (&host);
    const int gain = b.parameters().getParameter ("gain")->getParameterIndex();
    // The message thread is held here while the host's thread works: the program it selects
    // stays queued (the call gives up waiting for it), and the restore after it wins.
    onAnotherThread ([&]
    {
        b.setCurrentProgram (2);
        EXPECT_EQ (b.getCurrentProgram(), 2) << "the host reads back the program it queued";
        restore (b, saved);
    });
    EXPECT_NEAR (b.plain ("gain"), 2.0f, 1e-4f);
    EXPECT_TRUE (qv::qtest::pumpUntil ([&] { return std::abs (host.lastFor (gain) - restoredGain) < 1e-6f; }, 10000))
        << "the host still holds " << host.lastFor (gain);
    EXPECT_TRUE (host.toldOffMessageThread()) << "told off the message thread, where the wrapper queues it for the host";
    EXPECT_EQ (b.getCurrentProgram(), 1);
    EXPECT_EQ (b.plain ("mode"), 1.0f) << "the program queued before the restore never lands";
    b.removeListener (&host);
    EXPECT_EQ (save (b), saved);
}

// A host's own thread (not the message thread): the program holds when the call returns, and
// the values it set are told again from the message thread, where JUCE's VST3 wrapper keeps its
// controller's values; a value the host set since, and one the program keeps, are not: the host
// takes what it hears there as an edit.
TEST (ShellThreads, AProgramFromAHostThreadIsToldAgainFromTheMessageThread)
{
    Host host;
    Processor p;
    p.addListener (&host);
    const auto* gain = p.parameters().getParameter ("gain");
    const auto* tone = p.parameters().getParameter ("tone");
    float gainWhenReturned = 0.0f;
    onAnotherThread ([&]
    {
        p.setCurrentProgram (1);
        gainWhenReturned = p.plain ("gain");
        p.setPlain ("tone", -4.0f); // the host's own value, after the program
    });
    EXPECT_NEAR (gainWhenReturned, 6.0f, 1e-4f);
    EXPECT_TRUE (qv::qtest::pumpUntil ([&] { return host.toldOnMessageThread (gain->getParameterIndex(), gain->getValue()); }, 10000));
    // Told in the same pass as the gain, had they been told at all.
    EXPECT_FALSE (host.toldOnMessageThread (tone->getParameterIndex())) << "set after the program";
    const auto* keep = p.parameters().getParameter ("keep");
    EXPECT_FALSE (host.toldOnMessageThread (keep->getParameterIndex())) << "kept by the program";
    EXPECT_NEAR (p.plain ("tone"), -4.0f, 1e-4f);
    p.removeListener (&host);
}

// A message thread busy past both moments a host thread's program is told again (a window
// building its pages, a kit going in) still tells it twice once it is free: a host that
// refreshes its controls from that thread after the first tell hears the second.
TEST (ShellThreads, AProgramFromAHostThreadIsToldTwiceThoughTheMessageThreadWasBusyPastBoth)
{
    Host host;
    Processor p;
    p.addListener (&host);
    const int gain = p.parameters().getParameter ("gain")->getParameterIndex();
    onAnotherThread ([&] { p.setCurrentProgram (1); });
    // Busy here: nothing this thread would handle runs meanwhile.
    juce::Thread::sleep (1000);
    EXPECT_TRUE (qv::qtest::pumpUntil ([&] { return host.tellsOn (gain) >= 2; }, 10000))
        << "told " << host.tellsOn (gain) << " times from the message thread";
    p.removeListener (&host);
}

// On the audio thread the call only queues; a value the host sets before the message thread
// applies the program is the host's, and the rest is the program's.
TEST (ShellThreads, AProgramFromTheAudioThreadIsQueuedWithoutAllocatingAndKeepsTheHostsLaterValues)
{
    Processor p;
    qv::host::rt::Call call;
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 16);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi); // marks this thread as the audio thread
        call = qv::host::rt::watch (nullptr, false, [&] { p.setCurrentProgram (1); });
        p.setPlain ("tone", -4.0f); // a host's automation, before the message thread runs
    });
    audio.join();
    EXPECT_EQ (p.getCurrentProgram(), 1);
    EXPECT_NEAR (p.plain ("gain"), 1.0f, 1e-4f) << "not applied on the audio thread";
    qv::qtest::expectNoAllocationsOrLocks (call.counts);

    EXPECT_TRUE (qv::qtest::pumpUntil ([&] { return std::abs (p.plain ("gain") - 6.0f) < 1e-4f; }, 10000));
    EXPECT_NEAR (p.plain ("tone"), -4.0f, 1e-4f) << "the host's later value stays";
    EXPECT_EQ (p.plain ("mode"), 1.0f);
}

// A host may make and let go of a processor on a thread of its own while the message thread runs
// on. A product that takes its time to build and to tear down, as a big one does on a busy
// machine, must meet none of the shell's callbacks on the message thread before its constructor
// has called shellReady, nor once its destructor has called shellClosing.
namespace
{
struct Tally
{
    std::atomic<int> inLife { 0 }, outOfLife { 0 };
};

/** Counts the message thread's timer ticks (started and read on the message thread's side). */
struct Ticks : juce::Timer
{
    void timerCallback() override { ++count; }
    std::atomic<int> count { 0 };
};

struct Unhurried : qv::qtest::Silent<qv::shell::Processor>
{
    Unhurried (Tally& t, const std::function<void()>& meanwhile)
        : Silent (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()),
                                qv::shelltest::layout(), { &qv::shelltest::programs(), { "keep" } }),
          tally (t), wait (meanwhile)
    {
        // A program chosen while building: its owned step is queued for the message thread.
        setCurrentProgram (1);
        wait();
        built = true;
        shellReady();
    }
    ~Unhurried() override
    {
        shellClosing();
        gone = true;
        wait();
    }

    const juce::String getName() const override { return "unhurried"; }
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    void saveOwned (juce::ValueTree&) override { count(); }
    void restoreOwned (const juce::ValueTree&) override { count(); }
    std::function<void()> programWillChange (int) override { return [this] { count(); }; }
    void count() { ++(built.load() && ! gone.load() ? tally.inLife : tally.outOfLife); }

    Tally& tally;
    std::function<void()> wait;
    std::atomic<bool> built { false }, gone { false };
};
} // namespace

TEST (ShellThreads, AProductBuiltAndLetGoOnAHostThreadMeetsNoCallbackOutsideItsLife)
{
    Ticks ticks;
    ticks.startTimer (25);
    // Long enough for the shell's 100 ms timer and any queued step to come in between.
    const auto messageThreadRunsAWhile = [&ticks]
    {
        const int from = ticks.count.load();
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (ticks.count.load() < from + 8 && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (1);
    };

    Tally tally;
    std::atomic<bool> done { false }, published { false };
    std::thread host ([&]
    {
        {
            Unhurried p (tally, messageThreadRunsAWhile);
            // The queued program step and the first snapshot come on the message thread.
            const auto end = juce::Time::getMillisecondCounter() + 20000;
            while (tally.inLife.load() < 2 && juce::Time::getMillisecondCounter() < end)
                juce::Thread::sleep (1);
            published = tally.inLife.load() >= 2;
        }
        done = true;
    });
    while (! done)
        qv::qtest::pumpMessages (2);
    host.join();
    ticks.stopTimer();

    EXPECT_TRUE (published.load()) << "the owned steps ran once the product was ready";
    EXPECT_EQ (tally.outOfLife.load(), 0) << "a callback reached the product while it was built or torn down";
}
