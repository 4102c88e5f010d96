#pragma once

// What another program may do to a path at the moment the file layer opens it, through its test
// hook (platform::setOpenHook): rename something else over the path after it was checked
// (SwapAtOpen), or hold the open as a stalled network folder holds a read (StallAtOpen). Each
// takes the hook for its life; the hook keeps its own state, so a thread still inside it when the
// test object goes finds that state alive.
//
// Threading: construction and destruction on the test's thread; the hook runs on whichever thread
// opens the file. Linux and macOS only (rename over a path, named pipes, links).

#include "platform/PlainFiles.h"
#include "testing/HostileFiles.h"
#include "testing/TestSupport.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

namespace qv::qtest
{
/** The folder of that name in the test's home, made empty. */
inline juce::File freshFolder (const juce::String& name)
{
    auto dir = testHome().getChildFile (name);
    dir.deleteRecursively();
    dir.createDirectory();
    return dir;
}

/** A link at `at` to target (any old entry there removed); false when the system refused. */
inline bool makeLink (const juce::File& at, const juce::String& target)
{
    at.deleteFile();
    return ::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0;
}

/** A sparse file of `bytes` at `at`: it takes no room on the disk. */
inline bool makeSparseFile (const juce::File& at, juce::int64 bytes)
{
    at.deleteFile();
    return at.create().wasOk() && ::truncate (at.getFullPathName().toRawUTF8(), (off_t) bytes) == 0;
}

/** A thing another program can rename over a checked path, and how to make it at a path. */
struct SwappedIn
{
    const char* what;
    std::function<bool (const juce::File&)> make;
};

/** What a hostile program renames over a path between its check and its open: a named pipe, a
    link to the named pipe `pipe`, a link to /dev/zero and a file past the file layer's cap. */
inline std::vector<SwappedIn> swappedInKinds (const juce::File& pipe)
{
    return {
        { "a named pipe", [] (const juce::File& f) { return makePipe (f); } },
        { "a link to a named pipe", [pipe] (const juce::File& f) { return makeLink (f, pipe.getFullPathName()); } },
        { "a link to /dev/zero", [] (const juce::File& f) { return makeLink (f, "/dev/zero"); } },
        { "a file past the cap", [] (const juce::File& f) { return makeSparseFile (f, platform::maxPlainFileBytes + 1); } },
    };
}

/** While alive, the first open of `path` through the file layer finds `replacement` renamed over
    it just before: what another program can do between a check of the path and its open. */
class SwapAtOpen
{
public:
    SwapAtOpen (const juce::File& path, const juce::File& replacement) : state (std::make_shared<State>())
    {
        platform::setOpenHook ([s = state, path, replacement] (const juce::File& opened)
        {
            if (opened == path && ! s->swapped.exchange (true))
                s->renamed = std::rename (replacement.getFullPathName().toRawUTF8(), path.getFullPathName().toRawUTF8()) == 0;
        });
    }
    ~SwapAtOpen() { platform::setOpenHook ({}); }

    /** Whether the swap was made (the path was opened, and the rename worked). */
    bool swapped() const { return state->swapped.load() && state->renamed.load(); }

private:
    struct State
    {
        std::atomic<bool> swapped { false }, renamed { false };
    };
    std::shared_ptr<State> state;
};

/** While alive, every open of `path` through the file layer is held until release() (or the end
    of this object): a file on a stalled network folder. */
class StallAtOpen
{
public:
    explicit StallAtOpen (const juce::File& path) : state (std::make_shared<State>())
    {
        platform::setOpenHook ([s = state, path] (const juce::File& opened)
        {
            if (opened != path)
                return;
            ++s->held;
            s->reached.signal();
            s->go.wait (-1);
            --s->held;
        });
    }
    ~StallAtOpen()
    {
        release();
        platform::setOpenHook ({});
    }

    /** Waits (generously) until some thread is held at the open. */
    bool waitUntilHeld (int timeoutMs = 20000) { return state->reached.wait (timeoutMs); }
    /** Lets every held open, and every later one, go on. */
    void release() { state->go.signal(); }
    /** Threads held at the open now. */
    int held() const { return state->held.load(); }

private:
    struct State
    {
        juce::WaitableEvent reached { true }, go { true };
        std::atomic<int> held { 0 };
    };
    std::shared_ptr<State> state;
};
} // namespace qv::qtest
