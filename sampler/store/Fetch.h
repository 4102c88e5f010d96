#pragma once

// The store's requests to its site: JUCE's web streams with no redirects (a redirect could lead a
// request anywhere, and our own site needs none), a connection time-out that also ends a stalled
// answer, a cap on every body, and a body shorter or longer than the length the server announced
// taken as a failure.
//
// Every connection is registered with its store's Lifeline while it is open, so that the store,
// when it goes, stops every request at once instead of waiting for the network.
//
// Threading: Lifeline is shared by the store (message thread) and its workers; its alive flag is
// an atomic and its list of open streams is guarded by its own mutex. A Connection and what it
// reads belong to the worker that made it.

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace qv::sampler::packs
{
struct Lifeline
{
    std::atomic<bool> alive { true };

    /** Clears alive and cancels every open connection; new ones are cancelled as they open. */
    void end();

    std::mutex lock; // guards streams
    std::vector<juce::WebInputStream*> streams;
};

struct Request
{
    juce::String address;
    juce::String postBody;    // sent as a POST when not empty
    juce::String extraHeaders;
    int timeoutMs = 10000;
};

class Connection
{
public:
    /** Opens the request; check connected() and status() afterwards. */
    Connection (const Request& request, std::shared_ptr<Lifeline> lifeline);
    ~Connection();

    bool connected() const { return isConnected; }
    int status() const { return isConnected ? stream.getStatusCode() : 0; }

    /** The length the server announced, or -1. */
    juce::int64 announcedLength() const { return isConnected ? stream.getTotalLength() : -1; }

    /** The next bytes of the body: 0 at its end or on an error. */
    int read (void* into, int bytes);

    /** Whether the body ended by an error (a cancel, a broken connection). */
    bool failed() const { return stream.isError(); }

    /** Reads the rest of the body into data: true only when it ended without an error, held at
        most maxBytes and exactly the announced length when there was one. */
    bool readAll (juce::MemoryBlock& data, size_t maxBytes);

private:
    mutable juce::WebInputStream stream; // JUCE's getters are not const
    std::shared_ptr<Lifeline> lifeline;
    bool isConnected = false;

    JUCE_DECLARE_NON_COPYABLE (Connection)
};

/** A body received whole: whether it arrived as readAll defines it, with its status. */
struct Answer
{
    int status = 0; // 0 when no connection was made
    bool complete = false;
    juce::MemoryBlock body;
};

/** Opens the request and reads its whole body within maxBytes. */
Answer fetch (const Request& request, std::shared_ptr<Lifeline> lifeline, size_t maxBytes);
} // namespace qv::sampler::packs
