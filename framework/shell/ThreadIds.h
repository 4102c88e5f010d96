#pragma once

// Which thread is the message thread and which the audio thread, as a processor last saw them,
// and the checks that hold a method to its thread.
//
// Threading contract:
// - Lock-free on every thread: the ids are atomics, noted with relaxed stores by the thread they
//   name (the audio thread at the start of each block, the message thread from the shell's
//   callbacks) and compared with the caller's id. No message manager lock is taken, so the audio
//   thread may ask too.
// - A check knows only what was noted: before the first block every thread may be the audio
//   thread's, and before the message thread was seen (no message manager, a test's one thread)
//   every thread may be the message thread.
// - The checks are compiled into every build and armed by a failure handler (the test main's, a
//   test's own): while one is set, a failed check calls it, in a release build too, so that the
//   suite CI runs fails on a call from the wrong thread. With no handler set, as in a plug-in a
//   host loaded, a release build asks nothing (one relaxed load of the handler per check), and
//   a debug build still checks every call and asserts where one fails.

#include <juce_core/juce_core.h>

#include <atomic>

namespace qv::shell
{
class ThreadIds
{
public:
    void noteAudioThread() noexcept { audio.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed); }
    void noteMessageThread() noexcept { message.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed); }

    /** The thread that began the last block. */
    bool isAudioThread() const noexcept { return audio.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId(); }
    bool isMessageThread() const noexcept { return message.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId(); }

    /** What a check of a message-thread-only method asks: the message thread, or none seen yet. */
    bool mayBeMessageThread() const noexcept
    {
        const auto id = message.load (std::memory_order_relaxed);
        return id == nullptr || id == juce::Thread::getCurrentThreadId();
    }
    /** What a check of an audio-thread-only method asks: the audio thread, or no block run yet. */
    bool mayBeAudioThread() const noexcept
    {
        const auto id = audio.load (std::memory_order_relaxed);
        return id == nullptr || id == juce::Thread::getCurrentThreadId();
    }

    /** Told of every failed check (file, line, the thread it wanted) before the assertion. */
    using FailureHandler = void (*) (const char* file, int line, const char* wanted);
    /** Sets the handler (nullptr: none) and gives back the one before. */
    static FailureHandler setFailureHandler (FailureHandler handler) noexcept { return handlerSlot().exchange (handler); }
    /** Whether a check asks at all: in a debug build always, else while a handler is set. */
    static bool checking() noexcept
    {
#if JUCE_DEBUG
        return true;
#else
        return handlerSlot().load (std::memory_order_relaxed) != nullptr;
#endif
    }
    static void failed (const char* file, int line, const char* wanted) noexcept
    {
        if (auto* handler = handlerSlot().load())
            handler (file, line, wanted);
    }

private:
    static std::atomic<FailureHandler>& handlerSlot() noexcept
    {
        static std::atomic<FailureHandler> slot { nullptr };
        return slot;
    }

    std::atomic<juce::Thread::ThreadID> audio { nullptr }, message { nullptr };
};
} // namespace qv::shell

/** At the entry of a message-thread-only method: ids is a ThreadIds, or a pointer to one (null:
    not checked). */
#define QV_ASSERT_MESSAGE_THREAD(ids) QV_THREAD_CHECK (ids, mayBeMessageThread, "message thread")
#define QV_ASSERT_AUDIO_THREAD(ids) QV_THREAD_CHECK (ids, mayBeAudioThread, "audio thread")
#define QV_THREAD_CHECK(ids, question, wanted)                                                      \
    JUCE_BLOCK_WITH_FORCED_SEMICOLON (                                                             \
        if (::qv::shell::ThreadIds::checking()) {                                                  \
            if (const auto* qvThreadIds = ::qv::shell::detail::threadIdsOf (ids);                  \
                qvThreadIds != nullptr && ! qvThreadIds->question()) {                             \
                ::qv::shell::ThreadIds::failed (__FILE__, __LINE__, wanted);                       \
                jassertfalse;                                                                      \
            }                                                                                      \
        })
namespace qv::shell::detail
{
inline const ThreadIds* threadIdsOf (const ThreadIds& ids) noexcept { return &ids; }
inline const ThreadIds* threadIdsOf (const ThreadIds* ids) noexcept { return ids; }
} // namespace qv::shell::detail
