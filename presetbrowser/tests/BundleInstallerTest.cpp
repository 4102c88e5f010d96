// The bundles' thread: batches installed one after another off the message thread, each answered
// once on the message thread, and an installer going away stops the install in hand without
// waiting for it to finish and without an answer coming later.

#include "presetbrowser/BundleInstaller.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace qv
{
using presetbrowser::BundleInstaller;

TEST (BundleInstaller, BatchesGoOneAfterAnotherOffTheMessageThreadAndAreAnsweredOnIt)
{
    std::atomic<int> inside { 0 }, mostInside { 0 }, onMessageThread { 0 };
    BundleInstaller installer ([&] (const juce::File& bundle, juce::String& problem, const std::atomic<bool>&)
    {
        mostInside = std::max (mostInside.load(), ++inside);
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++onMessageThread;
        juce::Thread::sleep (20); // long enough for a second install to overlap, were there one
        --inside;
        if (bundle.getFileName() == "bad.tembrix")
            problem = "the bundle is damaged.";
        return juce::StringArray ("from " + bundle.getFileNameWithoutExtension());
    });

    const juce::File root ("/nowhere");
    juce::StringArray answers;
    for (const auto& batch : { juce::Array<juce::File> { root.getChildFile ("a.tembrix"), root.getChildFile ("bad.tembrix") },
                               juce::Array<juce::File> { root.getChildFile ("c.tembrix") } })
        installer.install (batch, [&] (const juce::StringArray& installed, const juce::String& problem)
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            answers.add (installed.joinIntoString (",") + (problem.isNotEmpty() ? " / " + problem : juce::String()));
        });
    EXPECT_TRUE (installer.isBusy());
    ASSERT_TRUE (qtest::pumpUntil ([&] { return answers.size() == 2; }, 30000));
    EXPECT_EQ (answers, juce::StringArray ({ "from a,from bad / the bundle is damaged.", "from c" }));
    EXPECT_EQ (mostInside.load(), 1) << "two installs at once could both take one free name";
    EXPECT_EQ (onMessageThread.load(), 0);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! installer.isBusy(); }, 10000));

    // A batch after the thread has gone through the queue starts it again.
    installer.install ({ root.getChildFile ("d.tembrix") }, [&] (const juce::StringArray& installed, const juce::String&)
                       { answers.add (installed.joinIntoString (",")); });
    ASSERT_TRUE (qtest::pumpUntil ([&] { return answers.size() == 3; }, 30000));
    EXPECT_EQ (answers[2], "from d");
    EXPECT_TRUE (qtest::pumpUntil ([&] { return ! installer.isBusy(); }, 10000));
}

TEST (BundleInstaller, GoingAwayStopsTheInstallInHandAndNoAnswerComesAfter)
{
    juce::WaitableEvent started;
    std::atomic<bool> sawStop { false };
    bool answered = false;
    auto installer = std::make_unique<BundleInstaller> ([&] (const juce::File&, juce::String&, const std::atomic<bool>& stop)
    {
        started.signal();
        // A long install that looks at its stop flag between files, as the real one does.
        for (int file = 0; file < 100000 && ! stop; ++file)
            juce::Thread::sleep (1);
        sawStop = stop.load();
        return juce::StringArray ("half");
    });
    installer->install ({ juce::File ("/nowhere/big.tembrix") }, [&] (const juce::StringArray&, const juce::String&) { answered = true; });
    ASSERT_TRUE (started.wait (30000));
    const auto before = juce::Time::getMillisecondCounterHiRes();
    installer.reset();
    const auto goneAfterMs = juce::Time::getMillisecondCounterHiRes() - before;
    EXPECT_TRUE (sawStop.load());
    EXPECT_LT (goneAfterMs, BundleInstaller::stopWaitMs);
    EXPECT_TRUE (qtest::settle (10000));
    EXPECT_FALSE (answered) << "an answer for an installer that has gone";
}
} // namespace qv
