/*
 * Exercises the update check from the outside: plain cases for version comparison and address
 * filtering, and whole checks against a local HTTP server run as a child process. A network test
 * writes the server's configuration, prepares the cache file, calls shared(), waits for the pool
 * and the message queue, then looks at the checker, the cache file and the server's request log.
 * The environment variable, the clock, the pool and the cache file belong to the whole process, so
 * the fixture sets them up and puts them back. A checker must be released before shared() makes a
 * new one that reads the cache again.
 */
#include "framework/update/UpdateCheck.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace qv
{
namespace
{
// Versions relative to the running one, so that a release bump leaves every case meaning what it
// meant: the same version, or one step newer in a chosen part (0 major, 1 minor, 2 patch).
juce::String thisVersion() { return UpdateCheck::currentVersion(); }

// Raises one part and sets the parts after it to 0. From "1.0.8", part 2 gives "1.0.9", part 1
// gives "1.1.0" and part 0 gives "2.0.0"; isNewer() finds each of them newer than the running
// version.
juce::String newerVersion (int part = 2)
{
    auto parts = juce::StringArray::fromTokens (thisVersion(), ".", "");
    // Without three parts, set() beyond the end would append in the wrong place: "1" with part 2
    // would become "1.1", a minor step instead of a patch step.
    while (parts.size() < 3)
        parts.add ("0");
    parts.set (part, juce::String (parts[part].getIntValue() + 1));
    for (int i = part + 1; i < parts.size(); ++i)
        parts.set (i, "0");
    return parts.joinIntoString (".");
}

// Joins the text with no JSON escaping, so neither argument may hold a quote or a backslash.
juce::String versionReply (const juce::String& version, const juce::String& url)
{
    return "{\"version\": \"" + version + "\", \"url\": \"" + url + "\"}";
}

// The loopback server of update_server.py, started as a child process with an argument list.
struct TestServer
{
    // The paths below are built from dir, so it has to stay declared before them.
    juce::File dir = qtest::testHome().getChildFile ("server");
    juce::File config = dir.getChildFile ("config.json");
    juce::File portFile = dir.getChildFile ("port");
    juce::File log = dir.getChildFile ("requests.log");
    juce::ChildProcess process;
    // Stays 0 when the process did not start or wrote no port file in time; SetUp() turns that
    // into a failure.
    int port = 0;

    TestServer()
    {
        // Clears what an earlier test's server left: an old port file would end the wait below at
        // once with a dead port, and an old log would add to requests().
        dir.deleteRecursively();
        dir.createDirectory();
        // Written before the process starts, so the server has an answer from its first request
        // on. It names the running version, so a test that sets nothing else sees no update.
        answer (200, versionReply (thisVersion(), "https://quorvel.audio/"));
        const juce::String script = juce::String (QUORVEL_SOURCE_DIR) + "/framework/update/tests/update_server.py";
        // The final 0 asks for no pipes on the child's output, which nobody here would read.
        if (! process.start (juce::StringArray { "python3", script, config.getFullPathName(), portFile.getFullPathName(),
                                                 log.getFullPathName() },
                             0))
            return;
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (! portFile.existsAsFile() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (10);
        port = portFile.loadFileAsString().getIntValue();
    }

    // The fixture's members are destroyed after TearDown(), so the server still runs while
    // TearDown() waits for the last check.
    ~TestServer() { process.kill(); }

    juce::String address() const { return "http://127.0.0.1:" + juce::String (port) + "/updates.json"; }

    // Takes effect on the running server: tests change the answer between requests without a
    // restart. replaceWithText() goes through a temporary file, so a half-written configuration is
    // not seen.
    void set (const juce::var& c) { config.replaceWithText (juce::JSON::toString (c)); }

    void answer (int status, const juce::String& body, const juce::String& mode = "serve")
    {
        juce::DynamicObject::Ptr c = new juce::DynamicObject();
        c->setProperty ("mode", mode);
        c->setProperty ("status", status);
        c->setProperty ("body", body);
        set (c.get());
    }

    // The request still reaches the log in this mode, which is how the tests know that a check is
    // in flight.
    void stall()
    {
        juce::DynamicObject::Ptr c = new juce::DynamicObject();
        c->setProperty ("mode", "stall");
        set (c.get());
    }

    // Counts the log's lines, one per request. A missing log reads as empty text and gives 0;
    // dropping empty strings keeps a final line end from counting as one more.
    int requests() const
    {
        auto lines = juce::StringArray::fromLines (log.loadFileAsString());
        lines.removeEmptyStrings();
        return lines.size();
    }
};

class UpdateCheckNet : public ::testing::Test
{
protected:
    TestServer server;
    // Held still so that ages such as 71999 and 72000 seconds are exact. The pool thread reads it
    // too when it writes the cache, so change it only while no check is running.
    juce::int64 clock = 2000000000;

    void SetUp() override
    {
        // A fatal failure here skips the test body, though TearDown() still runs.
        ASSERT_GT (server.port, 0) << "the test server did not start";
        // Must be set before shared(), which reads the address while it queues the check.
        setenv ("QUORVEL_UPDATES_URL", server.address().toRawUTF8(), 1);
        UpdateCheck::setClock ([this] { return clock; });
        // With no cache the last check counts as time 0, so the first shared() finds a check due.
        UpdateCheck::cacheFile().deleteFile();
    }

    void TearDown() override
    {
        // Waiting comes first: a job still running could otherwise write its cache into the next
        // test, stamped with the system's time. The clock must then be reset, because its function
        // holds a pointer to this fixture.
        UpdateCheck::waitForIdle (10000);
        UpdateCheck::setClock (nullptr);
        unsetenv ("QUORVEL_UPDATES_URL");
    }

    void writeCache (juce::int64 checked, const juce::String& version, const juce::String& url)
    {
        juce::DynamicObject::Ptr o = new juce::DynamicObject();
        o->setProperty ("checked", checked);
        o->setProperty ("version", version);
        o->setProperty ("url", url);
        // The folder may not exist yet, and replaceWithText() does not create it.
        UpdateCheck::cacheFile().getParentDirectory().createDirectory();
        UpdateCheck::cacheFile().replaceWithText (juce::JSON::toString (o.get()));
    }

    /** Lets a started check finish and its answer reach the message thread. */
    static void settle()
    {
        EXPECT_TRUE (UpdateCheck::waitForIdle (10000));
        EXPECT_TRUE (qtest::settle (10000)); // the answer was posted before the pool went idle
    }
};
} // namespace

TEST (UpdateCheck, ComparesDottedVersions)
{
    struct Case
    {
        const char* remote;
        const char* current;
        bool newer;
    };
    const Case cases[] = {
        { "1.0.10", "1.0.8", true }, { "1.0.8", "1.0.8", false }, { "1.1", "1.0.8", true },
        { "1.0", "1.0.8", false },   { "2", "1.9.9", true },      { "", "1.0.8", false },
        { "", "", false },           { " 1.0.9 ", "1.0.8", true }, { "1.0.9-beta", "1.0.8", true },
        { "1.0.8.0", "1.0.8", false }, { "0.9.99", "1.0.8", false }, { "10.0.0", "9.99.99", true },
        { "1.0.x", "1.0.8", false },
    };
    for (auto& c : cases)
        EXPECT_EQ (UpdateCheck::isNewer (c.remote, c.current), c.newer) << c.remote << " vs " << c.current;
    EXPECT_EQ (UpdateCheck::currentVersion(), QUORVEL_VERSION);
}

TEST (UpdateCheck, CacheLivesInTheMakersFolderOfApplicationData)
{
    // The tests that write or delete the cache rely on this path lying below the test home, away
    // from the user's own files.
    EXPECT_EQ (UpdateCheck::cacheFile(), qtest::testHome().getChildFile (".config/Quorvel Audio/updates.json"));
}

TEST (UpdateCheck, OffersOnlyAddressesOnTheMakersHost)
{
    // No cache and nothing listening: nothing is known, and the site address is offered.
    UpdateCheck::cacheFile().deleteFile();
    // Plain http on loopback is acceptable, so the override holds and the request fails locally; a
    // refused override would send the check to the built-in address instead.
    setenv ("QUORVEL_UPDATES_URL", "http://127.0.0.1:1/updates.json", 1);
    auto check = UpdateCheck::shared();
    EXPECT_TRUE (UpdateCheck::waitForIdle (10000));
    EXPECT_TRUE (qtest::settle (10000));
    unsetenv ("QUORVEL_UPDATES_URL");
    EXPECT_EQ (check->getUrl(), UpdateCheck::siteAddress());
    EXPECT_FALSE (check->hasUpdate.load());
    EXPECT_EQ (check->getVersion(), "");

    // The whole host has to match. A host that merely begins with the maker's, the maker's address
    // inside a path, and the maker's name as user info before an @ all lead to another host.
    const std::pair<const char*, bool> cases[] = {
        { "https://quorvel.audio/download/1.0.9", true },
        { "https://quorvel.audio.evil.net/download", false },
        { "https://evil.net/https://quorvel.audio/", false },
        { "https://quorvel.audio@evil.net/", false },
        { "http://quorvel.audio/download", false },
        { "javascript:alert(1)", false },
        { "", false },
    };
    for (auto& [url, kept] : cases)
    {
        juce::DynamicObject::Ptr o = new juce::DynamicObject();
        o->setProperty ("version", newerVersion());
        o->setProperty ("url", url);
        check->apply (o.get());
        EXPECT_EQ (check->getUrl(), kept ? juce::String (url) : UpdateCheck::siteAddress()) << url;
        // A refused address changes only the address: the version was newer, so the flag is raised
        // in every case.
        EXPECT_TRUE (check->hasUpdate.load());
    }
}

TEST (UpdateCheck, AddressOverrideIsHttpsOrLoopbackOnly)
{
    const std::pair<const char*, bool> cases[] = {
        { "https://updates.example.org/u.json", true },
        { "http://127.0.0.1:8000/u.json", true },
        { "http://localhost:8000/u.json", true },
        { "http://[::1]:8000/u.json", true },
        { "http://example.org/u.json", false },
        { "http://127.0.0.1.example.org/u.json", false },
        { "http://localhost@example.org/u.json", false },
        { "file:///etc/passwd", false },
        { "ftp://127.0.0.1/u.json", false },
    };
    for (auto& [address, accepted] : cases)
    {
        EXPECT_EQ (UpdateCheck::isAcceptableAddress (address), accepted) << address;
        setenv ("QUORVEL_UPDATES_URL", address, 1);
        // An override that is not acceptable is passed over without an error, and the built-in
        // address is used.
        EXPECT_EQ (UpdateCheck::checkAddress(), accepted ? juce::String (address) : UpdateCheck::builtInAddress()) << address;
    }
    // A variable that is set but empty counts as not set.
    setenv ("QUORVEL_UPDATES_URL", "", 1);
    EXPECT_EQ (UpdateCheck::checkAddress(), UpdateCheck::builtInAddress());
    unsetenv ("QUORVEL_UPDATES_URL");
}

TEST_F (UpdateCheckNet, ChecksOnlyOnceTwentyHoursHavePassed)
{
    // One second short of the interval: 71999 < 72000, so startIfDue() returns before it queues
    // anything.
    writeCache (clock - 71999, thisVersion(), "https://quorvel.audio/");
    {
        auto check = UpdateCheck::shared();
        settle();
        // Gives a request that should not have been sent time to show up in the log.
        qtest::pumpMessages (300);
        EXPECT_EQ (server.requests(), 0);
    }

    server.answer (200, versionReply (newerVersion(), "https://quorvel.audio/get"));
    // Exactly at the interval: 72000 < 72000 is false, so the check is due. The cached version is
    // the running one, so the raised flag below can come only from the server's answer.
    writeCache (clock - 72000, thisVersion(), "https://quorvel.audio/");
    auto check = UpdateCheck::shared();
    settle();
    EXPECT_EQ (server.requests(), 1);
    EXPECT_TRUE (check->hasUpdate.load());
    EXPECT_EQ (check->getUrl(), "https://quorvel.audio/get");

    // The cache records the answer and when it came: keys in order, CR LF line ends.
    const auto text = UpdateCheck::cacheFile().loadFileAsString();
    EXPECT_LT (text.indexOf ("\"checked\""), text.indexOf ("\"version\""));
    EXPECT_LT (text.indexOf ("\"version\""), text.indexOf ("\"url\""));
    EXPECT_TRUE (text.contains ("\r\n"));
    // With the CR LF pairs removed, a line feed that remains would be a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto cached = juce::JSON::parse (text);
    EXPECT_EQ (static_cast<juce::int64> (cached["checked"]), clock);
    EXPECT_EQ (cached["version"].toString(), newerVersion());
    EXPECT_EQ (cached["url"].toString(), "https://quorvel.audio/get");

    // A later instance within the interval answers from the cache alone.
    check.reset();
    // The cache was stamped with the old clock, so its age is now 3600 seconds and no check is
    // due; flag and address come from the constructor's apply() of the cache.
    clock += 3600;
    auto again = UpdateCheck::shared();
    settle();
    EXPECT_EQ (server.requests(), 1);
    EXPECT_TRUE (again->hasUpdate.load());
    EXPECT_EQ (again->getUrl(), "https://quorvel.audio/get");
}

TEST_F (UpdateCheckNet, FailedAnswersLeaveTheCacheAlone)
{
    // Older than the interval, so a check is due. Since a failed answer does not renew "checked",
    // it is due again in every round, and the request count rises by one each time.
    writeCache (clock - 100000, newerVersion(), "https://quorvel.audio/old");
    const auto before = UpdateCheck::cacheFile().loadFileAsString();

    struct Case
    {
        int status;
        const char* body;
        const char* mode;
    };
    // The first two stop at the status code, the others at parsing, all before writeCache(). The
    // last body arrives in full but ends inside a string, so its readable version is not used
    // either.
    const Case cases[] = {
        { 404, R"({"version": "9.9.9", "url": "https://quorvel.audio/x"})", "serve" },
        { 500, "", "serve" },
        { 200, "this is not json", "serve" },
        { 200, R"(["an", "array"])", "serve" },
        { 200, R"({"version": "9.9.9", "url": "https://quor)", "serve" }, // cut short
    };
    int expectedRequests = 0;
    for (auto& c : cases)
    {
        server.answer (c.status, c.body, c.mode);
        auto check = UpdateCheck::shared();
        settle();
        EXPECT_EQ (server.requests(), ++expectedRequests) << c.status << " " << c.body;
        EXPECT_EQ (UpdateCheck::cacheFile().loadFileAsString(), before) << c.status << " " << c.body;
        // The cached answer stays in force.
        EXPECT_TRUE (check->hasUpdate.load());
        EXPECT_EQ (check->getUrl(), "https://quorvel.audio/old");
        EXPECT_EQ (check->getVersion(), newerVersion());
    }
}

TEST_F (UpdateCheckNet, NewerVersionsRaiseTheFlagAndForeignAddressesAreReplaced)
{
    struct Case
    {
        juce::String version;
        const char* url;
        bool flag;
        const char* offered; // nullptr: the site address
    };
    // Version and address are judged apart: a newer version raises the flag even when its address
    // is replaced, and an acceptable address is kept even when the version is not newer.
    const Case cases[] = {
        { newerVersion (2), "https://quorvel.audio/download", true, "https://quorvel.audio/download" },
        { newerVersion (1), "https://quorvel.audio.evil.net/download", true, nullptr },
        { newerVersion (0), "http://quorvel.audio/download", true, nullptr },
        { thisVersion(), "https://quorvel.audio/download", false, "https://quorvel.audio/download" },
        { "0.0.1", "https://evil.net/", false, nullptr },
    };
    for (auto& c : cases)
    {
        // The round before stored its answer with the current clock; left in place, it would make
        // the next check not due.
        UpdateCheck::cacheFile().deleteFile();
        juce::DynamicObject::Ptr doc = new juce::DynamicObject();
        doc->setProperty ("version", c.version);
        doc->setProperty ("url", c.url);
        server.answer (200, juce::JSON::toString (doc.get()));

        auto check = UpdateCheck::shared();
        settle();
        EXPECT_EQ (check->getVersion(), c.version);
        EXPECT_EQ (check->hasUpdate.load(), c.flag) << c.version;
        EXPECT_EQ (check->getUrl(), c.offered ? juce::String (c.offered) : UpdateCheck::siteAddress()) << c.url;
    }
}

TEST_F (UpdateCheckNet, UsersInOneProcessShareOneInstanceAndOneRequest)
{
    server.answer (200, versionReply (newerVersion(), "https://quorvel.audio/"));
    // The first call creates the checker and queues the request; the next two find it through the
    // weak reference, which works only while somebody holds it.
    auto first = UpdateCheck::shared();
    auto second = UpdateCheck::lockOrCreate();
    auto third = UpdateCheck::shared();
    EXPECT_EQ (first.get(), second.get());
    EXPECT_EQ (first.get(), third.get());
    settle();
    qtest::pumpMessages (300);
    EXPECT_EQ (server.requests(), 1);
    EXPECT_TRUE (second->hasUpdate.load());
}

TEST_F (UpdateCheckNet, AStalledServerDelaysNeitherStartNorTearDown)
{
    server.stall();

    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    auto check = UpdateCheck::shared();
    const auto started = juce::Time::getMillisecondCounterHiRes() - t0;
    // Bounds far below the 4 s connection time-out a waiting implementation would show, with room
    // for a machine whose every core is busy.
    EXPECT_LT (started, 1500.0);

    // Waits until the request has reached the server. Released earlier, the checker could be gone
    // before the job registers its stream, and the cancelling would not be tested.
    ASSERT_TRUE (qtest::pumpUntil ([this] { return server.requests() == 1; }, 5000));
    qtest::pumpMessages (100);

    const auto t1 = juce::Time::getMillisecondCounterHiRes();
    // Drops the last reference, since the job holds only a weak one. The destructor clears the
    // alive flag, cancels the stream and returns.
    check.reset();
    const auto destroyed = juce::Time::getMillisecondCounterHiRes() - t1;
    EXPECT_LT (destroyed, 1500.0);

    // The cancelled request ends on its own, well before the server's stall or the read timeout.
    const auto t2 = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE (UpdateCheck::waitForIdle (3000));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - t2, 2500.0);
    // The job sees the cleared alive flag after its read and returns before writeCache().
    EXPECT_FALSE (UpdateCheck::cacheFile().exists());
}

// At the end of a process the network library's statics go in no order we control, so a check
// still inside a request when JUCE shuts down must have ended by the time the shutdown returns.
TEST_F (UpdateCheckNet, ACheckOnItsWayHasEndedWhenJuceShutsDown)
{
    server.stall();
    auto check = UpdateCheck::shared();
    ASSERT_TRUE (qtest::pumpUntil ([this] { return server.requests() == 1; }, 10000));
    check.reset(); // as the last panel closes: the request is cancelled, not waited for
    // Deletes PoolStop, which takes the pool and ends it. It also clears stopArmed, so the next
    // check in this process arms a new PoolStop and makes a new pool; the tests after this one
    // need that.
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_TRUE (UpdateCheck::waitForIdle (0)) << "the request was still running after JUCE shut down";
    EXPECT_FALSE (UpdateCheck::cacheFile().exists());
}

TEST_F (UpdateCheckNet, OversizedBodiesAndRedirectsAreRefused)
{
    // Spaces after the object leave it valid JSON, so size alone is the ground for refusal: the
    // padding fills the 65536 bytes and the document goes beyond them.
    const auto padding = juce::String::repeatedString (" ", UpdateCheck::maxBodyBytes);
    const juce::String big = R"({"version": "9.9.9", "url": "https://quorvel.audio/"})" + padding;
    const juce::String small = R"({"version": "9.9.9", "url": "https://quorvel.audio/"})";

    // A declared length above the cap is refused before any of the body is read. Without one the
    // length is negative and passes that test, so the reading loop has to stop once the body
    // exceeds the cap.
    for (auto* mode : { "serve", "nolength" })
    {
        server.answer (200, big, mode);
        auto check = UpdateCheck::shared();
        settle();
        EXPECT_FALSE (check->hasUpdate.load()) << mode;
        EXPECT_FALSE (UpdateCheck::cacheFile().exists()) << mode;
    }

    // The same document within the cap is taken, also without a declared length.
    server.answer (200, small, "nolength");
    {
        auto check = UpdateCheck::shared();
        settle();
        EXPECT_TRUE (check->hasUpdate.load());
    }
    // The accepted answer was just cached: it would make the next check not due and raise the flag
    // by itself.
    UpdateCheck::cacheFile().deleteFile();

    // A redirect is not followed, wherever it points.
    const int before = server.requests();
    juce::DynamicObject::Ptr c = new juce::DynamicObject();
    c->setProperty ("mode", "redirect");
    // Points back at the same server, so a redirect that was followed would appear in the log as a
    // second request.
    c->setProperty ("location", server.address() + "?again");
    server.set (c.get());
    auto check = UpdateCheck::shared();
    settle();
    EXPECT_EQ (server.requests(), before + 1);
    EXPECT_FALSE (check->hasUpdate.load());
    EXPECT_FALSE (UpdateCheck::cacheFile().exists());
}

TEST_F (UpdateCheckNet, DeeplyNestedDocumentsAreRefusedWithoutParsing)
{
    // 30000 bytes are well within the size cap, so the nesting limit has to catch this; a parser
    // that recursed at every bracket would go 30000 calls deep.
    server.answer (200, juce::String::repeatedString ("[", 30000));
    auto check = UpdateCheck::shared();
    settle();
    EXPECT_EQ (server.requests(), 1);
    EXPECT_FALSE (check->hasUpdate.load());
    EXPECT_FALSE (UpdateCheck::cacheFile().exists());
}
TEST_F (UpdateCheckNet, AnswersAndCachesThatAreNotUtf8AreRefused)
{
    // A valid answer but for one byte: a lone lead byte inside the version string (JUCE's string
    // code would step over the bytes after it), and a truncated sequence at the very end.
    const juce::String valid = R"({"version": "9.9.9", "url": "https://quorvel.audio/"})";
    // Hex digits without spaces carry the damaged bytes through the JSON configuration, which as
    // text could not hold them.
    const auto hexOf = [] (const juce::String& text) { return juce::String::toHexString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8(), 0); };
    const juce::String damaged[] = { hexOf (R"({"version": "9.9)") + "c3" + hexOf (R"(9", "url": "https://quorvel.audio/"})"),
                                     hexOf (valid) + "e2" };
    for (const auto& bodyhex : damaged)
    {
        juce::DynamicObject::Ptr c = new juce::DynamicObject();
        c->setProperty ("mode", "serve");
        c->setProperty ("bodyhex", bodyhex);
        server.set (c.get());
        auto check = UpdateCheck::shared();
        settle();
        EXPECT_FALSE (check->hasUpdate.load()) << bodyhex;
        EXPECT_FALSE (UpdateCheck::cacheFile().exists()) << bodyhex;
    }

    // A cache of this hour with the same damage is not taken as an answer: the check asks the
    // server, whose valid answer then replaces it.
    server.answer (200, valid);
    // Each round overwrites the good cache that the round before fetched, whose fresh time would
    // otherwise keep the check from running.
    for (const auto& bodyhex : damaged)
    {
        juce::MemoryBlock bytes;
        bytes.loadFromHexString (bodyhex);
        UpdateCheck::cacheFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (UpdateCheck::cacheFile().replaceWithData (bytes.getData(), bytes.getSize()));
        const int before = server.requests();
        auto check = UpdateCheck::shared();
        settle();
        EXPECT_EQ (server.requests(), before + 1) << bodyhex;
        EXPECT_TRUE (check->hasUpdate.load()) << bodyhex;
    }
}
} // namespace qv
