#include "framework/update/UpdateCheck.h"
#include "framework/files/SafeWrite.h"
#include "framework/settings/Settings.h"
#include "framework/xml/SafeJson.h"
#include "framework/xml/SafeXml.h"
#include "platform/Url.h"
#include "platform/Worker.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>

#ifndef QUORVEL_VERSION
 #error "QUORVEL_VERSION is set by the build"
#endif

namespace qv
{
struct UpdateCheck::Fetch
{
    std::mutex lock;
    bool alive = true;
    juce::WebInputStream* stream = nullptr; // the request in flight, if any
};

namespace
{
// Process-wide: the weak reference behind shared(), the clock, and the pool. The pool is the
// last member so that it is stopped first, while the clock its job may read still exists.
struct Service
{
    juce::SpinLock lock;
    std::weak_ptr<UpdateCheck> instance;

    std::mutex clockLock;
    std::function<juce::int64()> clock;

    // Made with the first check and ended while JUCE shuts down (PoolStop).
    std::mutex poolLock;
    std::unique_ptr<platform::JobQueue> pool;
    std::atomic<bool> stopArmed { false };
};

Service& service()
{
    static Service s;
    return s;
}

// JUCE shuts down (the last plug-in instance gone, a test program's end) before the process's
// statics are destroyed, and the network library's own statics go with those, in an order nobody
// controls: a check still inside a request then would lock a mutex already destroyed. So the
// pool's job is ended while JUCE shuts down; the checkers are gone by then and have cancelled it.
// A check that still does not end within the pool's wait is left to end alone, never killed.
struct PoolStop : juce::DeletedAtShutdown
{
    ~PoolStop() override
    {
        auto& s = service();
        std::unique_ptr<platform::JobQueue> ending;
        {
            const std::lock_guard<std::mutex> guard (s.poolLock);
            ending = std::move (s.pool);
        }
        ending.reset();
        s.stopArmed = false; // a later start of JUCE in the same process arms a new one
    }
};

juce::int64 now()
{
    auto& s = service();
    const std::lock_guard<std::mutex> guard (s.clockLock);
    return s.clock != nullptr ? s.clock() : juce::Time::currentTimeMillis() / 1000;
}

/** A JSON object (not an array, which juce::var also counts as an object), or a void var. */
bool isJsonObject (const juce::var& v)
{
    return v.getDynamicObject() != nullptr && ! v.isArray();
}

juce::var parseDocument (const juce::String& text)
{
    // Real documents here are two levels deep.
    const auto parsed = xml::parseJson (text, 32);
    return isJsonObject (parsed) ? parsed : juce::var();
}

juce::var readCache()
{
    const auto file = UpdateCheck::cacheFile();
    if (file == juce::File() || ! file.existsAsFile())
        return {};
    // The cache lies in the user's folder, where anything may have written it: its bytes are
    // checked as UTF-8 before JUCE's string code reads them.
    const auto text = xml::readTextFile (file, { (size_t) UpdateCheck::maxBodyBytes, 64 });
    return text ? parseDocument (*text) : juce::var();
}

void writeCache (const juce::var& answer)
{
    const auto file = UpdateCheck::cacheFile();
    if (file == juce::File() || ! file.getParentDirectory().createDirectory().wasOk())
        return;

    juce::DynamicObject::Ptr record = new juce::DynamicObject();
    record->setProperty ("checked", now());
    record->setProperty ("version", answer.getProperty ("version", {}).toString());
    record->setProperty ("url", answer.getProperty ("url", {}).toString());
    // A cut-off cache would be read as no answer and asked again: nothing is lost, so a failed
    // write is left at that.
    files::writeText (file, juce::JSON::toString (juce::var (record.get())));
}

/** The pool job. It owns the stream and holds the checker only weakly; the shared record lets the
    checker's destructor cancel the stream without waiting for it. */
void runCheck (const juce::String& address, std::shared_ptr<UpdateCheck::Fetch> fetch, std::weak_ptr<UpdateCheck> owner)
{
    juce::WebInputStream stream (juce::URL (address), false);
    // No redirects: a redirect could lead a plain-text fetch anywhere, and our own address needs none.
    stream.withConnectionTimeout (UpdateCheck::connectionTimeoutMs).withNumRedirectsToFollow (0);

    {
        const std::lock_guard<std::mutex> guard (fetch->lock);
        if (! fetch->alive)
            return;
        fetch->stream = &stream;
    }

    juce::MemoryBlock body;
    bool complete = false;
    if (stream.connect (nullptr) && stream.getStatusCode() == 200)
    {
        const auto declared = stream.getTotalLength();
        if (declared <= UpdateCheck::maxBodyBytes)
        {
            char buffer[4096];
            for (;;)
            {
                const int n = stream.read (buffer, (int) sizeof (buffer));
                if (n <= 0)
                    break;
                body.append (buffer, (size_t) n);
                if (body.getSize() > (size_t) UpdateCheck::maxBodyBytes)
                    break;
            }
            complete = body.getSize() <= (size_t) UpdateCheck::maxBodyBytes && ! stream.isError()
                       && (declared < 0 || (juce::int64) body.getSize() == declared);
        }
    }

    {
        const std::lock_guard<std::mutex> guard (fetch->lock);
        fetch->stream = nullptr;
        if (! fetch->alive)
            return;
    }

    if (! complete)
        return;

    // A server's bytes are checked as UTF-8 before JUCE's string code reads them.
    const auto text = xml::checkedText (body.getData(), body.getSize(), { (size_t) UpdateCheck::maxBodyBytes, 64 });
    if (! text)
        return;
    const auto answer = parseDocument (*text);
    if (! isJsonObject (answer))
        return;

    writeCache (answer);
    juce::MessageManager::callAsync ([owner, answer]
                                     {
                                         if (auto self = owner.lock())
                                             self->apply (answer);
                                     });
}
} // namespace

std::shared_ptr<UpdateCheck> UpdateCheck::shared()
{
    auto& s = service();
    const juce::SpinLock::ScopedLockType guard (s.lock);
    if (auto live = s.instance.lock())
        return live;

    std::shared_ptr<UpdateCheck> made (new UpdateCheck());
    s.instance = made;
    made->startIfDue();
    return made;
}

std::shared_ptr<UpdateCheck> UpdateCheck::lockOrCreate() { return shared(); }

UpdateCheck::UpdateCheck() : fetch (std::make_shared<Fetch>())
{
    const auto cached = readCache();
    apply (cached);
    lastChecked = isJsonObject (cached) ? static_cast<juce::int64> (cached.getProperty ("checked", 0)) : 0;
}

UpdateCheck::~UpdateCheck()
{
    const std::lock_guard<std::mutex> guard (fetch->lock);
    fetch->alive = false;
    if (fetch->stream != nullptr)
        fetch->stream->cancel();
}

void UpdateCheck::startIfDue()
{
    const auto t = now();
    // A "checked" time in the future (a clock that was wrong once) would silence checks for as
    // long; take it as no check done.
    if (t - lastChecked < checkIntervalSeconds && lastChecked <= t)
        return;

    auto& s = service();
    if (! s.stopArmed.exchange (true))
        new PoolStop();
    const std::lock_guard<std::mutex> guard (s.poolLock);
    if (s.pool == nullptr)
        s.pool = std::make_unique<platform::JobQueue> ("update check", 1, 10000);
    s.pool->addJob ([address = checkAddress(), f = fetch, w = weak_from_this()] { runCheck (address, f, w); });
}

void UpdateCheck::apply (const juce::var& json)
{
    const auto v = json.getProperty ("version", {}).toString();
    const auto u = json.getProperty ("url", {}).toString();
    {
        const juce::ScopedLock guard (lock);
        version = v;
        url = platform::isHttpsUrlOnHost (u, siteHost()) ? u : siteAddress();
    }
    hasUpdate = v.isNotEmpty() && isNewer (v, currentVersion());
}

juce::String UpdateCheck::getUrl() const
{
    const juce::ScopedLock guard (lock);
    return url;
}

juce::String UpdateCheck::getVersion() const
{
    const juce::ScopedLock guard (lock);
    return version;
}

bool UpdateCheck::isNewer (const juce::String& remote, const juce::String& current)
{
    const auto a = juce::StringArray::fromTokens (remote.trim(), ".", {});
    const auto b = juce::StringArray::fromTokens (current.trim(), ".", {});
    auto number = [] (const juce::StringArray& parts, int i)
    {
        return parts[i].initialSectionContainingOnly ("0123456789").getLargeIntValue();
    };
    for (int i = 0; i < juce::jmax (a.size(), b.size()); ++i)
    {
        const auto x = number (a, i), y = number (b, i);
        if (x != y)
            return x > y;
    }
    return false;
}

juce::String UpdateCheck::currentVersion() { return QUORVEL_VERSION; }

juce::File UpdateCheck::cacheFile()
{
    const auto maker = settings::makerFolder();
    return maker == juce::File() ? juce::File() : maker.getChildFile ("updates.json");
}

juce::String UpdateCheck::builtInAddress() { return "https://quorvel.audio/updates.json"; }
juce::String UpdateCheck::siteAddress() { return "https://quorvel.audio/"; }
juce::String UpdateCheck::siteHost() { return "quorvel.audio"; }

bool UpdateCheck::isAcceptableAddress (const juce::String& address)
{
    return platform::isHttpsUrl (address) || platform::isLoopbackHttpUrl (address);
}

juce::String UpdateCheck::checkAddress()
{
    const auto overridden = juce::SystemStats::getEnvironmentVariable ("QUORVEL_UPDATES_URL", {});
    if (overridden.isNotEmpty() && isAcceptableAddress (overridden))
        return overridden;
    return builtInAddress();
}

void UpdateCheck::setClock (std::function<juce::int64()> secondsSince1970)
{
    auto& s = service();
    const std::lock_guard<std::mutex> guard (s.clockLock);
    s.clock = std::move (secondsSince1970);
}

bool UpdateCheck::waitForIdle (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    const auto jobs = [] {
        auto& s = service();
        const std::lock_guard<std::mutex> guard (s.poolLock);
        return s.pool != nullptr ? s.pool->getNumJobs() : 0;
    };
    while (jobs() > 0)
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}
} // namespace qv
