#include "sampler/store/Fetch.h"

#include <algorithm>

namespace qv::sampler::packs
{
void Lifeline::end()
{
    alive = false;
    const std::lock_guard<std::mutex> guard (lock);
    for (auto* s : streams)
        s->cancel();
}

namespace
{
juce::URL urlOf (const Request& request)
{
    juce::URL url (request.address);
    return request.postBody.isNotEmpty() ? url.withPOSTData (request.postBody) : url;
}
} // namespace

Connection::Connection (const Request& request, std::shared_ptr<Lifeline> line)
    : stream (urlOf (request), request.postBody.isNotEmpty()), lifeline (std::move (line))
{
    stream.withConnectionTimeout (request.timeoutMs).withNumRedirectsToFollow (0);
    if (request.extraHeaders.isNotEmpty())
        stream.withExtraHeaders (request.extraHeaders);
    {
        const std::lock_guard<std::mutex> guard (lifeline->lock);
        if (! lifeline->alive)
            return;
        lifeline->streams.push_back (&stream);
    }
    isConnected = stream.connect (nullptr) && lifeline->alive;
}

Connection::~Connection()
{
    const std::lock_guard<std::mutex> guard (lifeline->lock);
    auto& s = lifeline->streams;
    s.erase (std::remove (s.begin(), s.end(), &stream), s.end());
}

int Connection::read (void* into, int bytes)
{
    if (! isConnected || ! lifeline->alive)
        return 0;
    return std::max (0, stream.read (into, bytes));
}

bool Connection::readAll (juce::MemoryBlock& data, size_t maxBytes)
{
    data.reset();
    const auto announced = announcedLength();
    if (! isConnected || announced > (juce::int64) maxBytes)
        return false;
    char buffer[16384];
    for (;;)
    {
        const int n = read (buffer, (int) sizeof (buffer));
        if (n <= 0)
            break;
        data.append (buffer, (size_t) n);
        if (data.getSize() > maxBytes)
            return false;
    }
    return ! failed() && lifeline->alive && (announced < 0 || (juce::int64) data.getSize() == announced);
}

Answer fetch (const Request& request, std::shared_ptr<Lifeline> lifeline, size_t maxBytes)
{
    Answer answer;
    Connection connection (request, std::move (lifeline));
    if (! connection.connected())
        return answer;
    answer.status = connection.status();
    answer.complete = connection.readAll (answer.body, maxBytes);
    return answer;
}
} // namespace qv::sampler::packs
