#pragma once

// The store's requests to its site, made with libcurl (which JUCE's web streams use here too):
// JUCE's streams can neither bound a whole request in time nor see a body that runs past the
// length its server announced, because curl stops reading there and calls the answer whole. So:
// no redirects (a redirect could lead a request anywhere, and our own site needs none), http and
// https only, a connection time-out, an overall deadline and a minimum rate (both end a dripped
// answer as they end a stalled one), a cap on every body, and a body shorter or longer than the
// length the server announced taken as a failure. The announced length is read from the answer's
// header while curl is told to ignore it, and "Connection: close" is asked for, so the body ends
// where the server ends it.
//
// Every connection is registered with its store's Lifeline while it is open, so that the store,
// when it goes, stops every request at once instead of waiting for the network.
//
// Threading: Lifeline is shared by the store (message thread) and its workers; its alive flag is
// an atomic and its list of open connections is guarded by its own mutex; a connection's cancel
// flag is an atomic and curl's wake-up call is made for other threads. A Connection and what it
// reads belong to the worker that made it.

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace qv::sampler::packs
{
class Connection;

struct Lifeline
{
    std::atomic<bool> alive { true };

    /** Clears alive and cancels every open connection; new ones are cancelled as they open. */
    void end();

    std::mutex lock; // guards connections
    std::vector<Connection*> connections;
};

/** How long a request may take and how slowly its answer may arrive. */
struct Deadline
{
    int totalMs = 0;            // from the start of the request to the end of its body; 0: none
    int minBytesPerSecond = 0;  // 0: any rate
    int slowSeconds = 10;       // how long the rate may stay below that before the request ends
};

struct Request
{
    juce::String address;
    juce::String postBody;    // sent as a POST when not empty
    juce::String extraHeaders;
    int timeoutMs = 10000;    // to make the connection
    Deadline deadline;
};

class Connection
{
public:
    /** Opens the request and waits for its header; check connected() and status() afterwards. */
    Connection (const Request& request, std::shared_ptr<Lifeline> lifeline);
    ~Connection();

    bool connected() const { return isConnected; }
    int status() const { return isConnected ? statusCode : 0; }

    /** The length the server announced, or -1. */
    juce::int64 announcedLength() const { return isConnected ? announced : -1; }

    /** Moves the overall deadline to totalMs after the request started (a download learns its
        size only from the header). */
    void extendDeadline (int totalMs);

    /** The next bytes of the body (as many as have arrived, at most bytes): 0 at its end or on an
        error. */
    int read (void* into, int bytes);

    /** Whether the body ended by an error (a cancel, a broken connection, a deadline). */
    bool failed() const;

    /** Whether the request ended because its deadline passed or its answer came too slowly. */
    bool timedOut() const { return tooLate; }

    /** Reads the rest of the body into data: true only when it ended without an error, held at
        most maxBytes and exactly the announced length when there was one. */
    bool readAll (juce::MemoryBlock& data, size_t maxBytes);

    /** Whether readAll stopped because the body ran past its announced length or maxBytes. */
    bool overran() const { return ranOver; }

    /** Stops the request from any thread; its reads then end. */
    void cancel();

private:
    bool pump();
    static size_t onBody (char*, size_t, size_t, void*);
    static size_t onHeader (char*, size_t, size_t, void*);

    std::shared_ptr<Lifeline> lifeline;
    void* easy = nullptr;  // CURL*
    void* multi = nullptr; // CURLM*
    void* headers = nullptr; // curl_slist*
    std::string postData;
    juce::MemoryBlock pending;
    size_t pendingStart = 0;
    double startedMs = 0, deadlineMs = 0;
    juce::int64 announced = -1;
    int statusCode = 0, result = 0;
    bool headerDone = false, done = false, isConnected = false, tooLate = false, ranOver = false;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE (Connection)
};

/** A body received whole: whether it arrived as readAll defines it, with its status. */
struct Answer
{
    int status = 0; // 0 when no connection was made
    bool complete = false;
    bool timedOut = false;
    bool overran = false; // longer than announced, or than maxBytes
    juce::MemoryBlock body;
};

/** Opens the request and reads its whole body within maxBytes. */
Answer fetch (const Request& request, std::shared_ptr<Lifeline> lifeline, size_t maxBytes);
} // namespace qv::sampler::packs
