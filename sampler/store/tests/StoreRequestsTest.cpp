/*
 * Runs a Store's catalogue, cover and listen-clip requests against a loopback server in a child
 * process and checks what the store shows, caches and tells its listener. A test typically sets a
 * route's answer, starts a fetch, which returns before the answer is in, and then pumps messages
 * with settle or pumpUntil; results read before that would still be the old ones. The fixture's
 * Recorder collects the callbacks, while the server's log shows which requests really went out, so
 * that refused, cached and repeated ones can be told apart by counting.
 */
#include "sampler/store/Site.h"
#include "sampler/store/StoreJobs.h"
#include "sampler/store/tests/StoreServer.h"

#include <gtest/gtest.h>

namespace qv::sampler::packs::test
{
namespace
{
const char* const twoPacks = R"({"packs": [{"id": "lo-keys", "name": "Lo Keys"}, {"id": "beats", "name": "Beats", "version": 2}]})";
} // namespace

class StoreRequests : public ServedStore
{
protected:
    void SetUp() override
    {
        // The base must come first: it checks that the server has a port and points the store's
        // site at it. The catalogue set below is only a default, since the server reads its
        // answers anew at every request and a test can replace it at any time.
        ServedStore::SetUp();
        server.set ("catalogue", answer (200, twoPacks));
    }
};

TEST_F (StoreRequests, TheFirstFetchHasNoQueryARefreshHasATimeStampAndOnlyOneRunsAtATime)
{
    // The store is given the fixture's recorder, which outlives it: a local of the test body is
    // destroyed before the fixture's members.
    Store store (&told);
    EXPECT_EQ (store.status, "loading");
    store.fetchCatalogue (false);
    EXPECT_FALSE (store.canRefresh());
    store.fetchCatalogue (true); // refused while the first is unanswered
    ASSERT_TRUE (settle (store));
    EXPECT_EQ (store.status, "ready");
    EXPECT_TRUE (store.canRefresh());
    ASSERT_EQ (store.catalogue.size(), 2);
    EXPECT_EQ (store.catalogue[1].version, 2);

    store.fetchCatalogue (true);
    ASSERT_TRUE (settle (store));
    const auto lines = server.requests();
    // Two lines for three calls: the refused refresh must leave no trace in the log. The dash
    // checked next is the column after the path, so a query on the first request would break that
    // match.
    ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[0].startsWith ("GET /packs.json -")) << lines[0];
    EXPECT_TRUE (lines[1].startsWith ("GET /packs.json?t=")) << lines[1];
}

TEST_F (StoreRequests, AFailedCatalogueKeepsThePacksAndALaterSuccessClearsTheProblem)
{
    Store store (&told);
    // A good catalogue is loaded first, so that the failures below have two packs to lose.
    store.fetchCatalogue (false);
    ASSERT_TRUE (settle (store));
    ASSERT_EQ (store.catalogue.size(), 2);

    // The redirect leads back to this same server with a marker in the query, so following it
    // would leave a line in the request log.
    const juce::String elsewhere = server.site() + "/packs.json?redirected";
    const juce::String unreachable = couldNotReachSentence(), damaged = storeMessages::damagedList;
    juce::MemoryBlock notUtf8;
    notUtf8.append (R"({"packs": [{"id": "a", "name": ")", 32);
    notUtf8.append ("\xff\xfe\"}]}", 5);
    juce::String manyPacks ("{\"packs\": [");
    // The last object has no comma after it, which keeps the JSON well formed: 1,000,001 empty
    // objects in 4,000,015 bytes.
    manyPacks << juce::String::repeatedString ("{}, ", 1000000) << "{}]}";
    // The expected sentence depends on the kind of failure: an error status, a redirect or a body
    // cut short counts as not reaching the store, while an answer that arrived but is too big or
    // unusable counts as a damaged list.
    const struct
    {
        const char* what;
        juce::var reply;
        juce::String problem;
    } failures[] = {
        { "a server error", answer (500, twoPacks), unreachable },
        { "not JSON", answer (200, "<html>down</html>"), damaged },
        { "a plain JSON value", answer (200, "42"), damaged },
        { "a short body", answer (200, twoPacks, "short"), unreachable },
        { "a body longer than announced", answer (200, twoPacks, "long"), damaged },
        { "an oversized body", bytesAnswer (200, (int) maxCatalogueBytes + 10), damaged },
        { "an oversized body without a length", bytesAnswer (200, (int) maxCatalogueBytes + 10, "nolength"), damaged },
        { "bytes that are not UTF-8", hexAnswer (notUtf8), damaged },
        { "a million packs", answer (200, manyPacks), damaged },
        { "a redirect", [&] { auto a = answer (302, ""); a.getDynamicObject()->setProperty ("mode", "redirect");
                              a.getDynamicObject()->setProperty ("location", elsewhere); return a; }(), unreachable },
    };
    // One store goes through all the cases, so each fetch also shows that the failure before it
    // left the store able to ask again.
    for (const auto& f : failures)
    {
        server.set ("catalogue", f.reply);
        store.fetchCatalogue (true);
        ASSERT_TRUE (settle (store)) << f.what;
        EXPECT_EQ (store.status, "error") << f.what;
        EXPECT_EQ (store.problem, f.problem) << f.what;
        EXPECT_EQ (store.catalogue.size(), 2) << f.what;
    }
    for (const auto& line : server.requests())
        EXPECT_FALSE (line.contains ("redirected")) << "the redirect was followed";

    // An empty list is a valid answer and does replace the two packs, unlike the failures above.
    // It is sent without a length, which is no error in itself.
    server.set ("catalogue", answer (200, R"({"packs": []})", "nolength"));
    store.fetchCatalogue (true);
    ASSERT_TRUE (settle (store));
    EXPECT_EQ (store.status, "ready");
    EXPECT_TRUE (store.problem.isEmpty());
    EXPECT_TRUE (store.catalogue.isEmpty());
}

TEST_F (StoreRequests, NoServerMeansTheCouldNotReachSentence)
{
    // Replaces the address set in SetUp; TearDown puts back the one the process had.
    pointAt ("http://127.0.0.1:1");
    Store store (&told);
    store.fetchCatalogue (false);
    ASSERT_TRUE (settle (store));
    EXPECT_EQ (store.status, "error");
    EXPECT_EQ (store.problem, couldNotReachSentence());
}

TEST_F (StoreRequests, AStalledServerEndsInAnErrorAndNeverHoldsTheStoreOpen)
{
    // Both routes share this one answer object, because copying a juce::var that holds an object
    // copies only the reference.
    auto stall = answer (200, "");
    stall.getDynamicObject()->setProperty ("mode", "stall");
    server.set ("catalogue", stall);
    server.set ("slow.jpg", stall);
    {
        Store store (&told);
        store.fetchCatalogue (false);
        // The catalogue's time-out ends a request that never answers.
        ASSERT_TRUE (qtest::pumpUntil ([&] { return store.status == "error"; }, 60000));
        EXPECT_TRUE (store.canRefresh());
    }
    // Held by pointer so that the destruction itself can be timed below.
    auto store = std::make_unique<Store> (&told);
    store->fetchCover (makePack ("slow", "Slow"));
    // The store may only be destroyed once the server has logged the request; otherwise the test
    // could pass without a stalled transfer to cancel.
    ASSERT_TRUE (qtest::pumpUntil ([this] { return server.requestsFor ("/packs/slow.jpg") == 1; }, 60000));
    const auto started = juce::Time::getMillisecondCounterHiRes();
    store.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 4000.0) << "the stalled request was not cancelled";
    // Delivers whatever was still posted when the store went; a late answer would show up in the
    // recorder.
    EXPECT_TRUE (qtest::settle (10000));
    EXPECT_TRUE (told.covers.isEmpty());
}

TEST_F (StoreRequests, CoversAreCachedFromWholeAnswersOfAtLeastAHundredBytes)
{
    // The sizes sit on the limits: 100 bytes are kept and 99 are not, and one byte over
    // maxCoverBytes is refused. The 403 and 404 bodies have 500 bytes, so only their status can
    // rule them out.
    const struct
    {
        const char* id;
        juce::var reply;
        bool cached;
    } cases[] = {
        { "exact", bytesAnswer (200, 100), true },
        { "unannounced", bytesAnswer (200, 300, "nolength"), true },
        { "small", bytesAnswer (200, 99), false },
        { "missing", bytesAnswer (404, 500), false },
        { "refused", bytesAnswer (403, 500), false },
        { "short", bytesAnswer (200, 500, "short"), false },
        { "long", bytesAnswer (200, 600, "long"), false },
        { "huge", bytesAnswer (200, (int) Store::Jobs::maxCoverBytes + 1), false },
    };
    Store store (&told);
    for (const auto& c : cases)
    {
        server.set (juce::String (c.id) + ".jpg", c.reply);
        EXPECT_EQ (store.fetchCover (makePack (c.id, "P")), juce::File()) << c.id << ": nothing cached yet";
    }
    ASSERT_TRUE (settle (store));
    // The file on disk and the listener's callback must agree: a cover is announced exactly when
    // it was cached.
    for (const auto& c : cases)
    {
        EXPECT_EQ (coverCacheFile (makePack (c.id, "P")).existsAsFile(), c.cached) << c.id;
        EXPECT_EQ (told.covers.contains (c.id), c.cached) << c.id;
    }
    EXPECT_EQ (coverCacheFile (makePack ("exact", "P")).getSize(), 100);

    // Asked once a store's life; a new store finds the cache and makes no request.
    EXPECT_EQ (store.fetchCover (makePack ("small", "P")), juce::File());
    ASSERT_TRUE (settle (store));
    // Still one request although the first brought nothing usable: a failed cover is not asked for
    // again by the same store.
    EXPECT_EQ (server.requestsFor ("/packs/small.jpg"), 1);
    // This store has asked for nothing yet, so only the file on disk can spare it the request.
    Store next (&told);
    EXPECT_EQ (next.fetchCover (makePack ("exact", "P")), coverCacheFile (makePack ("exact", "P")));
    ASSERT_TRUE (settle (next));
    EXPECT_EQ (server.requestsFor ("/packs/exact.jpg"), 1);

    // A new version is a new name: fetched again, the old one kept.
    EXPECT_EQ (next.fetchCover (makePack ("unannounced", "P", 2)), juce::File());
    ASSERT_TRUE (settle (next));
    EXPECT_TRUE (coverCacheFile (makePack ("unannounced", "P", 2)).existsAsFile());
    EXPECT_TRUE (coverCacheFile (makePack ("unannounced", "P", 1)).existsAsFile());
}

TEST_F (StoreRequests, AListenClipMustBeLongerThanAThousandBytesAndIsFetchedUntilCached)
{
    // The limit is exclusive here: 1000 bytes are refused and 1001 are kept.
    server.set ("short.mp3", bytesAnswer (200, 1000));
    server.set ("long.mp3", bytesAnswer (200, 1001));
    Store store (&told);
    EXPECT_EQ (store.playListen (makePack ("short", "S")), juce::File());
    EXPECT_EQ (store.noteOf ("short"), storeMessages::gettingListen);
    EXPECT_EQ (store.playListen (makePack ("long", "L")), juce::File());
    ASSERT_TRUE (settle (store));
    EXPECT_EQ (store.noteOf ("short"), storeMessages::noListen);
    EXPECT_EQ (store.noteOf ("long"), "");
    EXPECT_EQ (told.listens.joinIntoString ("|"), "long");
    EXPECT_FALSE (listenCacheFile (makePack ("short", "S")).exists());

    // Cached: played at once, no request, the note left alone.
    store.notes["long"] = "kept";
    EXPECT_EQ (store.playListen (makePack ("long", "L")), listenCacheFile (makePack ("long", "L")));
    EXPECT_EQ (store.noteOf ("long"), "kept");

    // Not cached: asked again every time.
    EXPECT_EQ (store.playListen (makePack ("short", "S")), juce::File());
    ASSERT_TRUE (settle (store));
    // A failed clip is requested again by the same store, unlike a failed cover.
    EXPECT_EQ (server.requestsFor ("/packs/short.mp3"), 2);
    EXPECT_EQ (server.requestsFor ("/packs/long.mp3"), 1);
}
// A store whose answers trickle in ends each request within its deadline, and the store is free
// for the next request at once. The deadlines are shortened here; their defaults' arithmetic is
// StoreDeadlines'.
TEST_F (StoreRequests, ADrippedAnswerEndsWithinItsDeadline)
{
    // Fast enough for any minimum, too slow for the overall deadline: 100 kB at 2 kB/s.
    juce::String padded (twoPacks);
    // Spaces after the JSON are legal, so the list stays valid and only its slowness can make it
    // fail. At 2000 bytes a second, the 100,000 spaces alone take 50 s.
    padded << juce::String::repeatedString (" ", 100000);
    server.set ("catalogue", pacedAnswer (answer (200, padded), "drip", 2000));
    // Faster than nothing, slower than the minimum rate.
    server.set ("slow.jpg", pacedAnswer (bytesAnswer (200, 20000), "drip", 500));
    // At 500 bytes a second this clip would take 80 s and the cover above 40 s. The cover would
    // thus fit into the 60 s total set below, so it can end early only through the minimum rate.
    server.set ("slow.mp3", pacedAnswer (bytesAnswer (200, 40000), "drip", 500));

    Store store (&told);
    store.deadlines.catalogue = { 2000, 100, 10 };
    store.deadlines.file = { 60000, 2000, 1 };
    const auto started = juce::Time::getMillisecondCounterHiRes();
    store.fetchCatalogue (false);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return store.status != "loading"; }, 60000));
    const auto catalogueMs = juce::Time::getMillisecondCounterHiRes() - started;
    EXPECT_EQ (store.status, "error");
    EXPECT_EQ (store.problem, couldNotReachSentence());
    EXPECT_TRUE (store.canRefresh());
    // The lower bound shows that the 2000 ms deadline ended the request and not an immediate
    // refusal; 100 ms are left for timer tolerance.
    EXPECT_GE (catalogueMs, 1900.0);
    EXPECT_LT (catalogueMs, 20000.0) << "the drip took as long as it liked";

    const auto filesStarted = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (store.fetchCover (makePack ("slow", "S")), juce::File());
    EXPECT_EQ (store.playListen (makePack ("slow", "S")), juce::File());
    // The note tells only of the clip, so the job count is needed to wait for the cover as well.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return store.noteOf ("slow") == storeMessages::noListen && store.jobsInFlight() == 0; }, 60000));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - filesStarted, 20000.0) << "a drip below the minimum rate went on";
    ASSERT_TRUE (settle (store));
    EXPECT_TRUE (told.covers.isEmpty());
    EXPECT_FALSE (coverCacheFile (makePack ("slow", "S")).exists());
    EXPECT_FALSE (listenCacheFile (makePack ("slow", "S")).exists());

    // The next request finds the store free and the server whole again.
    server.set ("catalogue", answer (200, twoPacks));
    store.fetchCatalogue (true);
    ASSERT_TRUE (settle (store));
    EXPECT_EQ (store.status, "ready");
    EXPECT_EQ (store.catalogue.size(), 2);
}
// With the store's own deadlines: a catalogue of 4 MB dripped at 1 kB/s would take an hour.
TEST_F (StoreRequests, TheDefaultDeadlinesEndACatalogueDrippedAtAKilobyteASecond)
{
    juce::String padded (twoPacks);
    // The JSON has 97 bytes, so the body ends 103 bytes below the limit and cannot be refused for
    // its size.
    padded << juce::String::repeatedString (" ", (int) maxCatalogueBytes - 200);
    server.set ("catalogue", pacedAnswer (answer (200, padded), "drip", 1000));
    Store store (&told);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    store.fetchCatalogue (false);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return store.status != "loading"; }, 120000));
    const auto ms = juce::Time::getMillisecondCounterHiRes() - started;
    EXPECT_EQ (store.problem, couldNotReachSentence());
    // The bound is read from a default Deadlines, so it follows a change there, with 5 s to spare
    // for a busy machine. It is only an upper bound, as the request may end sooner.
    EXPECT_LE (ms, (double) Deadlines().catalogue.totalMs + 5000.0);
    EXPECT_TRUE (store.canRefresh());
}
} // namespace qv::sampler::packs::test
