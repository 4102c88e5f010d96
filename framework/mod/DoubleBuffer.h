#pragma once

// A value handed from one writer to audio-thread readers through two halves and a version
// counter: the writer fills the half the readers are not reading and then switches halves; a
// reader copies the active half between two reads of the counter and keeps its copy only when
// the counter did not move meanwhile.
//
// Threading: one writer at a time (callers serialise publish() on the non-audio side); any number
// of readers, which never wait and never retry more than once. Every word of both halves is an
// atomic, so a reader that overlaps a publish reads stale words, never a data race; the version
// check makes it drop such a copy and keep the one it had, so a reader never sees a torn value
// and never loses the value it last read well.
//
// The version is advanced before the writer touches a half and once more after it has switched
// halves (odd while a publish runs), and every word is stored with release and loaded with
// acquire: a reader that saw any word of a new publish is bound to see the advanced version when
// it reads the counter again. (No standalone fences, so ThreadSanitizer sees every ordering it
// relies on.) A reader that keeps its copy between blocks can ask readChanged to copy only after a
// publish: the copy is several thousand words, and most blocks nothing was published.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qv::mod
{
template <typename T>
class DoubleBuffer
{
    static_assert (std::is_trivially_copyable_v<T>, "the halves are copied word by word");
    static constexpr size_t wordCount = (sizeof (T) + sizeof (std::uint32_t) - 1) / sizeof (std::uint32_t);

public:
    DoubleBuffer()
    {
        T empty {};
        store (0, empty);
        store (1, empty);
    }

    /** Writer side (non-audio thread, serialised by the caller). */
    void publish (const T& value) noexcept
    {
        const int next = 1 - active.load (std::memory_order_relaxed);
        version.fetch_add (1, std::memory_order_acq_rel);
        store (next, value);
        active.store (next, std::memory_order_release);
        version.fetch_add (1, std::memory_order_acq_rel);
    }

    /** What a reader that keeps its copy knows of it: the version it was copied at, when that
        copy was of a finished publish. */
    struct ReadMark
    {
        std::uint32_t version = 0;
        bool current = false;
    };

    /** Reader side: true when `into` now holds a consistent copy of the latest value; false
        leaves `into` as it was (the caller keeps using its previous copy). */
    bool read (T& into) const noexcept
    {
        ReadMark unused;
        return copyActive (into, unused);
    }

    /** As read, for a reader whose `into` still holds what its last call left there: nothing is
        copied while no publish has begun since that copy was taken of a finished one. */
    bool readChanged (T& into, ReadMark& mark) const noexcept
    {
        if (mark.current && version.load (std::memory_order_acquire) == mark.version)
            return true;
        return copyActive (into, mark);
    }

    /** How many publishes there have been (one that is under way counts). */
    std::uint32_t publishCount() const noexcept { return (version.load (std::memory_order_acquire) + 1) / 2; }

private:
    bool copyActive (T& into, ReadMark& mark) const noexcept
    {
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const auto before = version.load (std::memory_order_acquire);
            const int half = active.load (std::memory_order_acquire);

            std::array<std::uint32_t, wordCount> words;
            for (size_t i = 0; i < wordCount; ++i)
                words[i] = halves[(size_t) half][i].load (std::memory_order_acquire);

            if (version.load (std::memory_order_relaxed) == before)
            {
                std::memcpy (static_cast<void*> (&into), words.data(), sizeof (T));
                // Taken while a publish ran, the copy is of the half before it: the next call
                // copies again.
                mark.version = before;
                mark.current = (before & 1u) == 0;
                return true;
            }
        }
        return false;
    }

    void store (int half, const T& value) noexcept
    {
        std::array<std::uint32_t, wordCount> words {};
        std::memcpy (words.data(), &value, sizeof (T));
        for (size_t i = 0; i < wordCount; ++i)
            halves[(size_t) half][i].store (words[i], std::memory_order_release);
    }

    std::array<std::array<std::atomic<std::uint32_t>, wordCount>, 2> halves {};
    std::atomic<int> active { 0 };
    std::atomic<std::uint32_t> version { 0 };
};
} // namespace qv::mod
