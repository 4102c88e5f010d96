/*
 * Carries one HTTP request at a time through libcurl's multi interface, driven by the thread that
 * owns the Connection. The constructor prepares the handles and pumps until the header is in;
 * read() pumps on whenever it has no bytes left, and readAll() and fetch() build on it. curl calls
 * onHeader and onBody from within pump(), so what they store needs no lock. Other threads reach a
 * connection only through Lifeline::end() and cancel(), which set atomic flags and wake the wait.
 */
#include "sampler/store/Fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace qv::sampler::packs
{
void Lifeline::end()
{
    // Cleared before the lock is taken: a connection that registers after the loop finds alive
    // false under the same lock and cancels itself, one that registered before is in the list.
    // Holding the lock through the loop keeps the pointers valid, as a destructor must take it to
    // unregister.
    alive = false;
    const std::lock_guard<std::mutex> guard (lock);
    for (auto* c : connections)
        c->cancel();
}

namespace
{
CURL* easyOf (void* p) { return static_cast<CURL*> (p); }
CURLM* multiOf (void* p) { return static_cast<CURLM*> (p); }

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

// How long one wait for the network lasts at most: the longest a deadline can be overrun.
constexpr int pollMs = 100;
} // namespace

size_t Connection::onBody (char* data, size_t size, size_t count, void* self)
{
    auto& c = *static_cast<Connection*> (self);
    // Bytes wait in pending until read() takes them. curl treats a returned count other than the
    // one it passed as a write error and ends the transfer.
    c.pending.append (data, size * count);
    return size * count;
}

size_t Connection::onHeader (char* data, size_t size, size_t count, void* self)
{
    auto& c = *static_cast<Connection*> (self);
    // Header lines are bytes, not necessarily UTF-8: read as such, only their ASCII matters.
    std::string line (data, size * count);
    // The blank line that closes a header arrives as "\r\n" and must become empty to be recognised
    // below.
    while (! line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    // A zero byte would cut the line short at c_str().
    for (auto& ch : line)
        if ((unsigned char) ch >= 0x80 || ch == 0)
            ch = '?';
    const auto lower = juce::String (line.c_str()).toLowerCase();
    if (lower.startsWith ("http/"))
    {
        // A new answer's header (after an interim "100 Continue"): only the last one counts.
        c.announced = -1;
        c.headerDone = false;
    }
    else if (line.empty())
        c.headerDone = true;
    else if (lower.startsWith ("content-length:"))
    {
        const auto value = lower.fromFirstOccurrenceOf (":", false, false).trim();
        // 18 digits always fit an int64. "1024" gives 1024; "-5" or "12, 12" counts as no
        // announced length.
        c.announced = value.isNotEmpty() && value.containsOnly ("0123456789") && value.length() <= 18 ? value.getLargeIntValue() : -1;
    }
    return size * count;
}

Connection::Connection (const Request& request, std::shared_ptr<Lifeline> line) : lifeline (std::move (line))
{
    startedMs = nowMs();
    // A deadline of 0 means none, which is how pump() reads it.
    deadlineMs = request.deadline.totalMs > 0 ? startedMs + request.deadline.totalMs : 0;
    auto* e = curl_easy_init();
    auto* m = curl_multi_init();
    easy = e;
    multi = m;
    // Registered once the handles exist: cancel() on another thread reads them under the lock.
    {
        const std::lock_guard<std::mutex> guard (lifeline->lock);
        if (! lifeline->alive)
        {
            // Not listed, so no one will cancel it later; the destructor still frees the handles,
            // since the constructor returns normally.
            cancelled = true;
            return;
        }
        lifeline->connections.push_back (this);
    }
    // isConnected stays false, so read() gives 0 and the status is 0.
    if (e == nullptr || m == nullptr)
        return;

    curl_easy_setopt (e, CURLOPT_URL, request.address.toRawUTF8());
    curl_easy_setopt (e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its time-outs, which would disturb a process with several
    // threads.
    curl_easy_setopt (e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (e, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    // At least 1, because curl takes 0 as its own default time-out.
    curl_easy_setopt (e, CURLOPT_CONNECTTIMEOUT_MS, (long) std::max (1, request.timeoutMs));
    // Without a minimum of its own a request still ends when nothing arrives for the connection
    // time-out, as a stalled answer did before.
    const long minRate = std::max (1, request.deadline.minBytesPerSecond);
    // Whole seconds, rounded up: with no minimum rate, a timeoutMs of 1500 ends the request after
    // 2 seconds below 1 byte a second.
    const long slowFor = request.deadline.minBytesPerSecond > 0 ? std::max (1, request.deadline.slowSeconds)
                                                                : std::max (1, (request.timeoutMs + 999) / 1000);
    curl_easy_setopt (e, CURLOPT_LOW_SPEED_LIMIT, minRate);
    curl_easy_setopt (e, CURLOPT_LOW_SPEED_TIME, slowFor);
    curl_easy_setopt (e, CURLOPT_WRITEFUNCTION, &Connection::onBody);
    curl_easy_setopt (e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt (e, CURLOPT_HEADERFUNCTION, &Connection::onHeader);
    curl_easy_setopt (e, CURLOPT_HEADERDATA, this);

    curl_slist* list = curl_slist_append (nullptr, "Connection: close");
    // A header name with nothing after the colon removes curl's own: without "Expect:
    // 100-continue" a larger POST does not wait for an interim answer before sending its body.
    list = curl_slist_append (list, "Expect:");
    for (const auto& h : juce::StringArray::fromLines (request.extraHeaders))
        if (h.trim().isNotEmpty())
            list = curl_slist_append (list, h.trim().toRawUTF8());
    // curl keeps the pointer, not a copy, so the list must live until the easy handle is cleaned
    // up.
    headers = list;
    curl_easy_setopt (e, CURLOPT_HTTPHEADER, list);
    if (request.postBody.isNotEmpty())
    {
        // POSTFIELDS is not copied either: the text has to sit in a member that outlives the
        // transfer.
        postData = request.postBody.toStdString();
        curl_easy_setopt (e, CURLOPT_POSTFIELDS, postData.c_str());
        curl_easy_setopt (e, CURLOPT_POSTFIELDSIZE, (long) postData.size());
    }
    if (curl_multi_add_handle (m, e) != CURLM_OK)
        return;

    // Body bytes that arrive along with the header stay in pending for the first read().
    while (! headerDone && pump())
    {
    }
    long code = 0;
    curl_easy_getinfo (e, CURLINFO_RESPONSE_CODE, &code);
    statusCode = (int) code;
    // Any status counts as connected, a 404 too; callers judge the status themselves. A transfer
    // that already ended with an empty body is connected as well.
    isConnected = headerDone && statusCode > 0 && ! cancelled && lifeline->alive;
}

Connection::~Connection()
{
    {
        // Unregistering comes first: from here on end() cannot reach this connection, so the
        // handles can be freed. The easy handle leaves the multi handle before either is cleaned
        // up, and the header list goes last.
        const std::lock_guard<std::mutex> guard (lifeline->lock);
        auto& c = lifeline->connections;
        c.erase (std::remove (c.begin(), c.end(), this), c.end());
    }
    if (multi != nullptr && easy != nullptr)
        curl_multi_remove_handle (multiOf (multi), easyOf (easy));
    if (easy != nullptr)
        curl_easy_cleanup (easyOf (easy));
    if (multi != nullptr)
        curl_multi_cleanup (multiOf (multi));
    curl_slist_free_all (static_cast<curl_slist*> (headers));
}

void Connection::cancel()
{
    // The flag is set before the wake-up so that the woken pump() sees it on its next step. A
    // wake-up that comes just before the wait makes that wait return at once.
    cancelled = true;
    if (multi != nullptr)
        curl_multi_wakeup (multiOf (multi));
}

void Connection::extendDeadline (int totalMs)
{
    // Counted from the start, not from now: 60000 set 2 seconds in leaves 58 seconds. Zero or less
    // changes nothing.
    if (totalMs > 0)
        deadlineMs = startedMs + totalMs;
}

/** Runs the transfer a step: false once it is over (ended, failed, cancelled or out of time). */
bool Connection::pump()
{
    // Once over, a transfer stays over and its result is kept for failed().
    if (done)
        return false;
    if (easy == nullptr || multi == nullptr || cancelled || ! lifeline->alive)
    {
        done = true;
        result = CURLE_ABORTED_BY_CALLBACK;
        return false;
    }
    if (deadlineMs > 0 && nowMs() > deadlineMs)
    {
        done = tooLate = true;
        result = CURLE_OPERATION_TIMEDOUT;
        return false;
    }
    // curl_multi_perform does not wait for the network. The waiting is done at the end of the
    // step, and only while no unread bytes are at hand.
    int running = 0;
    if (curl_multi_perform (multiOf (multi), &running) != CURLM_OK)
    {
        done = true;
        result = CURLE_FAILED_INIT;
        return false;
    }
    int queued = 0;
    while (auto* message = curl_multi_info_read (multiOf (multi), &queued))
        if (message->msg == CURLMSG_DONE)
        {
            done = true;
            result = (int) message->data.result;
            // curl reports a connection time-out and too low a rate with this same code, so both
            // count as timed out.
            tooLate = result == CURLE_OPERATION_TIMEDOUT;
        }
    if (done || running == 0)
    {
        done = true;
        return false;
    }
    // Woken early by data, by the end of the transfer or by cancel().
    if (pending.getSize() == pendingStart)
        curl_multi_poll (multiOf (multi), nullptr, 0, pollMs, nullptr);
    return true;
}

int Connection::read (void* into, int bytes)
{
    if (! isConnected || bytes <= 0)
        return 0;
    // Bytes already received are handed out before an error shows, except after a cancel. As 0
    // means both end and error, failed() tells them apart.
    while (pending.getSize() == pendingStart && pump())
    {
    }
    if (cancelled || ! lifeline->alive)
        return 0;
    const auto available = pending.getSize() - pendingStart;
    const auto n = std::min (available, (size_t) bytes);
    if (n == 0)
        return 0;
    std::memcpy (into, static_cast<const char*> (pending.getData()) + pendingStart, n);
    // With 20000 bytes pending, a read of 16384 moves the start to 16384; the next one gives the
    // remaining 3616 and empties the block.
    pendingStart += n;
    if (pendingStart == pending.getSize())
    {
        pending.setSize (0);
        pendingStart = 0;
    }
    return (int) n;
}

bool Connection::failed() const
{
    return cancelled || tooLate || (done && result != CURLE_OK) || easy == nullptr;
}

bool Connection::readAll (juce::MemoryBlock& data, size_t maxBytes)
{
    data.reset();
    const auto announcedBytes = announcedLength();
    if (! isConnected)
        return false;
    // Refused on the announcement alone, before any of the body is read.
    if (announcedBytes > (juce::int64) maxBytes)
    {
        ranOver = true;
        return false;
    }
    const auto limit = announcedBytes >= 0 ? (size_t) announcedBytes : maxBytes;
    char buffer[16384];
    for (;;)
    {
        const int n = read (buffer, (int) sizeof (buffer));
        if (n <= 0)
            break;
        data.append (buffer, (size_t) n);
        // A body running past its announced length is refused as soon as it does.
        if (data.getSize() > limit)
        {
            ranOver = true;
            return false;
        }
    }
    // curl was told to ignore the length, so it ends a cut body without an error: 600 bytes of an
    // announced 1000 fail only by this comparison. With no announced length, an end without error
    // is enough.
    return ! failed() && lifeline->alive && (announcedBytes < 0 || (juce::int64) data.getSize() == announcedBytes);
}

Answer fetch (const Request& request, std::shared_ptr<Lifeline> lifeline, size_t maxBytes)
{
    Answer answer;
    Connection connection (request, std::move (lifeline));
    // Taken here for a request that never connected, and again after the body, which can run out
    // of time itself.
    answer.timedOut = connection.timedOut();
    if (! connection.connected())
        return answer;
    answer.status = connection.status();
    // When complete is false, body may still hold the part that arrived.
    answer.complete = connection.readAll (answer.body, maxBytes);
    answer.timedOut = connection.timedOut();
    answer.overran = connection.overran();
    return answer;
}
} // namespace qv::sampler::packs
