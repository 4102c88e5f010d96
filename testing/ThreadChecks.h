#pragma once

// A test's view of the thread checks (framework/shell/ThreadIds.h): while a CaughtChecks lives,
// a failed check is counted here instead of failing the test, so a test can show that a check
// fires. onOtherThread runs a call on a thread of its own and waits for it to end.

#include "framework/shell/ThreadIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace qv::qtest
{
class CaughtChecks
{
public:
    CaughtChecks() : previous (shell::ThreadIds::setFailureHandler (&record)) { reset(); }
    ~CaughtChecks() { shell::ThreadIds::setFailureHandler (previous); }

    int count() const noexcept { return failures().load(); }
    /** The thread the last failed check wanted ("message thread", "audio thread"). */
    std::string lastWanted() const { return wantedSlot().load(); }
    /** The source file of the first failed check since the last reset ("" when none failed):
        which member's own check fired, before any of those it calls. */
    std::string firstFile() const { return fileSlot().load(); }
    void reset() noexcept
    {
        failures() = 0;
        wantedSlot() = "";
        fileSlot() = "";
    }

private:
    static void record (const char* file, int, const char* wanted)
    {
        if (failures()++ == 0)
            fileSlot() = file;
        wantedSlot() = wanted;
    }
    static std::atomic<int>& failures()
    {
        static std::atomic<int> n { 0 };
        return n;
    }
    static std::atomic<const char*>& wantedSlot()
    {
        static std::atomic<const char*> w { "" };
        return w;
    }
    static std::atomic<const char*>& fileSlot()
    {
        static std::atomic<const char*> f { "" };
        return f;
    }

    shell::ThreadIds::FailureHandler previous;
};

inline void onOtherThread (const std::function<void()>& call)
{
    std::thread other (call);
    other.join();
}
/** The call passes its check on this thread, the message thread, and fails it on another, which
    it wants to be the message thread; what names the call in a failure. The first failed check's
    file stays in caught for the caller to ask. */
inline void expectMessageThreadOnly (CaughtChecks& caught, const std::string& what, const std::function<void()>& call)
{
    caught.reset();
    call();
    EXPECT_EQ (caught.count(), 0) << what << " on the message thread";
    onOtherThread (call);
    EXPECT_GE (caught.count(), 1) << what << " on another thread";
    EXPECT_EQ (caught.lastWanted(), "message thread") << what;
}
/** As expectMessageThreadOnly, and the first check to fail is in a source file whose path holds
    ownFile: the member's own check at its entry, not one of a member it goes on to call. */
inline void expectOwnMessageThreadCheck (CaughtChecks& caught, const std::string& what, const std::string& ownFile,
                                         const std::function<void()>& call)
{
    expectMessageThreadOnly (caught, what, call);
    EXPECT_NE (caught.firstFile().find (ownFile), std::string::npos) << what << ": " << caught.firstFile();
}
} // namespace qv::qtest
