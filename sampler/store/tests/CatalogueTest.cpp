#include "sampler/store/Catalogue.h"
#include "sampler/store/Install.h"
#include "sampler/store/Site.h"
#include "sampler/store/tests/StoreServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace qv::sampler::packs::test
{
namespace
{
/** Puts back the site the test process had when it ends. */
struct SiteKept
{
    juce::String before = juce::SystemStats::getEnvironmentVariable ("TEMBRIX_SITE", {});
    ~SiteKept()
    {
        if (before.isNotEmpty())
            setenv ("TEMBRIX_SITE", before.toRawUTF8(), 1);
        else
            unsetenv ("TEMBRIX_SITE");
    }
};
} // namespace

// No test may reach the maker's site: every test process starts pointed at a loopback address
// where nothing listens, so a store any test makes is refused at once.
TEST (StoreSite, EveryTestProcessPointsTheStoreAtADeadLoopbackAddress)
{
    const auto site = siteUrl();
    // Checked before any request is made: a process pointed elsewhere must not ask anyone.
    ASSERT_TRUE (site.startsWith ("http://127.0.0.1:")) << site;
    EXPECT_NE (site, defaultSiteUrl());
    EXPECT_TRUE (isAcceptedSite (site)) << site;

    Recorder told;
    Store store (&told);
    store.fetchCatalogue (false);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return store.status != "loading"; }, 30000));
    EXPECT_EQ (store.status, "error");
    EXPECT_EQ (store.problem, couldNotReachSentence());
}

TEST (StoreSite, TakesOnlyWholeAddressesOnLoopbackOrTheMakersHost)
{
    const SiteKept kept;
    const struct
    {
        const char* value;
        const char* expected; // nullptr: the built-in site
    } cases[] = {
        { "http://127.0.0.1:8080/", "http://127.0.0.1:8080" },
        { "http://localhost:9000//", "http://localhost:9000" },
        { "http://127.0.0.1:8080/store", "http://127.0.0.1:8080/store" },
        { "https://quorvel.audio/", "https://quorvel.audio" },
        { "http://localhost.evil.example", nullptr },
        { "http://127.0.0.1.evil.example/", nullptr },
        { "http://127.0.0.1@evil.example", nullptr },
        { "http://localhost:80@evil.example/", nullptr },
        { "https://evil.example", nullptr },
        { "https://quorvel.audio.evil.example", nullptr },
        { "http://quorvel.audio", nullptr },
        { "ftp://127.0.0.1/", nullptr },
        { "http://127.0.0.1:8080/?x=", nullptr },
        { "http://127.0.0.1:8080/#a", nullptr },
        { "http://127.0.0.1 /", nullptr },
        { "", nullptr },
    };
    for (const auto& c : cases)
    {
        setenv ("TEMBRIX_SITE", c.value, 1);
        EXPECT_EQ (siteUrl(), c.expected != nullptr ? juce::String (c.expected) : defaultSiteUrl()) << c.value;
    }
    unsetenv ("TEMBRIX_SITE");
    EXPECT_EQ (siteUrl(), defaultSiteUrl());
    EXPECT_FALSE (defaultSiteUrl().endsWithChar ('/'));
}

TEST (StoreSite, TheCouldNotReachSentenceNamesTheMakersHostWhereverTheStorePoints)
{
    const SiteKept kept;
    setenv ("TEMBRIX_SITE", "http://127.0.0.1:9", 1);
    EXPECT_EQ (couldNotReachSentence(), "we couldn't reach quorvel.audio. check your internet");
    EXPECT_TRUE (catalogueAddress (false) == "http://127.0.0.1:9/packs.json");
    const auto fresh = catalogueAddress (true);
    EXPECT_TRUE (fresh.startsWith ("http://127.0.0.1:9/packs.json?t="));
    const auto stamp = fresh.fromFirstOccurrenceOf ("?t=", false, false);
    EXPECT_TRUE (stamp.containsOnly ("0123456789"));
    EXPECT_NEAR ((double) stamp.getLargeIntValue(), (double) juce::Time::currentTimeMillis(), 60000.0);
}

TEST (StoreCatalogue, ParsesEveryMemberOfAPack)
{
    const auto packs = parseCatalogue (R"({"other": 1, "packs": [
        {"id": "lo-keys", "name": "Lo Keys", "by": "Quorvel", "about": "Dusty keys", "size": 120,
         "category": "keys", "genres": ["lofi", "jazz"], "tags": ["warm", "warm"], "bpm": 92, "key": "F minor",
         "version": 3},
        {"id": "b2", "name": "Beats", "section": null, "bpm": 0, "version": "2"},
        {"id": "c3", "name": "Cuts", "section": "friends", "version": 2.7, "genres": "not a list"}
    ]})");
    ASSERT_EQ (packs.size(), 3);
    const auto& a = packs.getReference (0);
    EXPECT_EQ (a.id, "lo-keys");
    EXPECT_EQ (a.name, "Lo Keys");
    EXPECT_EQ (a.by, "Quorvel");
    EXPECT_EQ (a.about, "Dusty keys");
    EXPECT_EQ (a.size, "120");
    EXPECT_EQ (a.category, "keys");
    EXPECT_EQ (a.section, "quorvel");
    EXPECT_EQ (a.tags.joinIntoString ("|"), "lofi|jazz|warm|warm|92 bpm|key F minor");
    EXPECT_EQ (a.version, 3);

    EXPECT_EQ (packs[1].section, "");
    EXPECT_EQ (packs[1].tags.joinIntoString ("|"), "0 bpm");
    EXPECT_EQ (packs[1].version, 2);
    EXPECT_EQ (packs[2].section, "friends");
    EXPECT_EQ (packs[2].version, 2);
    EXPECT_TRUE (packs[2].tags.isEmpty());

    // Reading past either end gives a default pack, never an error.
    EXPECT_TRUE (packs[3].id.isEmpty());
    EXPECT_EQ (packs[-1].version, 1);
}

TEST (StoreCatalogue, DropsBadEntriesOneByOneAndBadDocumentsWhole)
{
    const auto packs = parseCatalogue (R"({"packs": [
        {"id": "Upper", "name": "x"}, {"id": "has space", "name": "x"}, {"id": "dot.ted", "name": "x"},
        {"id": "under_score", "name": "x"}, {"id": "", "name": "x"}, {"name": "no id"}, {"id": "no-name"},
        {"id": "../up", "name": "x"}, 7, "text", [1], null,
        {"id": "kept-1", "name": "Kept"}
    ]})");
    ASSERT_EQ (packs.size(), 1);
    EXPECT_EQ (packs[0].id, "kept-1");

    for (const juce::String text : { "", "not json", "[1, 2]", R"({"packs": {"id": "a"}})", R"({"pack": []})" })
        EXPECT_TRUE (parseCatalogue (text).isEmpty()) << text;

    // Nesting far below anything real never reaches the recursive reader.
    EXPECT_TRUE (parseCatalogue ("{\"packs\": [" + juce::String::repeatedString ("[", 100000) + "]}").isEmpty());
}

class InstalledVersions : public StoreFixture
{
};

TEST_F (InstalledVersions, ComeFromTheFirstFolderWithThePacksId)
{
    auto record = [this] (const juce::String& folder, const juce::String& json)
    {
        packs.getChildFile (folder).createDirectory();
        packs.getChildFile (folder).getChildFile ("pack.json").replaceWithText (json);
    };
    EXPECT_EQ (installedVersion (makePack ("lo-keys", "Lo Keys")), 0); // no packs folder at all
    record ("pack 10", R"({"id": "lo-keys", "version": 5})");
    record ("pack 2", R"({"id": "lo-keys", "version": 2})");
    record (".store", R"({"id": "hidden", "version": 9})");
    record ("broken", "{not json");
    EXPECT_EQ (installedVersion (makePack ("lo-keys", "Lo Keys")), 2);
    EXPECT_EQ (installedVersion (makePack ("hidden", "Hidden")), 0);
    EXPECT_EQ (installedVersion (makePack ("other", "Other")), 0);
}
} // namespace qv::sampler::packs::test

#include <atomic>
#include <thread>
#include <vector>

namespace qv::sampler::packs::test
{
TEST_F (InstalledVersions, WorkersCreatingOneFolderAtOnceAllSucceed)
{
    // The cover and clip workers make the packs folder and ".store" below it on first use; under
    // JUCE's own creation the second of two would fail while the first is half way.
    for (int round = 0; round < 40; ++round)
    {
        const auto folder = packs.getChildFile ("round " + juce::String (round)).getChildFile (".store").getChildFile ("deep");
        std::atomic<bool> go { false };
        std::atomic<int> failures { 0 };
        std::vector<std::thread> workers;
        for (int t = 0; t < 6; ++t)
            workers.emplace_back ([&]
                                  {
                                      while (! go)
                                          std::this_thread::yield();
                                      if (! ensureFolder (folder))
                                          ++failures;
                                  });
        go = true;
        for (auto& w : workers)
            w.join();
        ASSERT_EQ (failures.load(), 0) << "round " << round;
    }
    EXPECT_FALSE (ensureFolder (juce::File()));
}
} // namespace qv::sampler::packs::test

namespace qv::sampler::packs::test
{
TEST (StoreCatalogue, ASizeWithAUnitAnnouncesBytesAndCapsThePack)
{
    const struct
    {
        const char* size;
        juce::int64 bytes;
    } cases[] = {
        { "350 MB", 350LL << 20 },
        { "1.5 GB", 3LL << 29 },
        { "800kB", 800LL << 10 },
        { " 12 b ", 12 },
        { "2 GiB", 2LL << 30 },
        { "120", -1 },         // no unit: no size to go by
        { "big", -1 },
        { "1.2.3 MB", -1 },
        { "MB", -1 },
        { "5 parsecs", -1 },
        { "", -1 },
    };
    for (const auto& c : cases)
    {
        auto pack = makePack ("p", "P");
        pack.size = c.size;
        EXPECT_EQ (announcedBytes (pack), c.bytes) << c.size;
        const auto cap = packByteCap (pack);
        EXPECT_EQ (cap, c.bytes < 0 ? maxPackBytes : std::min (maxPackBytes, 2 * c.bytes + (16LL << 20))) << c.size;
    }
    auto huge = makePack ("p", "P");
    huge.size = "900 GB";
    EXPECT_EQ (packByteCap (huge), maxPackBytes);
}

TEST (StoreCatalogue, VersionsBeyondAnIntAreHeldToARange)
{
    const auto packs = parseCatalogue (R"({"packs": [{"id": "a", "name": "A", "version": 1e300},
        {"id": "b", "name": "B", "version": -1e300}, {"id": "c", "name": "C", "version": "99999999999999"}]})");
    ASSERT_EQ (packs.size(), 3);
    EXPECT_EQ (packs[0].version, 1000000000);
    EXPECT_EQ (packs[1].version, -1000000000);
    EXPECT_EQ (packs[2].version, 1000000000);
}

// The real defaults: the catalogue, covers and clips end in seconds whatever arrives; a pack's
// deadline allows for its size at the slowest line it is meant for, and one of no known size
// ends in minutes.
TEST (StoreDeadlines, TheDefaultsEndSmallRequestsInSecondsAndScaleAPackBySize)
{
    const Deadlines defaults;
    for (const auto& d : { defaults.catalogue, defaults.file })
    {
        EXPECT_GT (d.totalMs, 0);
        EXPECT_LE (d.totalMs, 30000);
        EXPECT_GT (d.minBytesPerSecond, 1000) << "a drip of 1 kB/s must end";
        EXPECT_LE (d.slowSeconds, 10);
    }
    EXPECT_EQ (packDeadline (defaults, 0).totalMs, defaults.pack.totalMs);
    EXPECT_EQ (packDeadline (defaults, 100LL << 20).totalMs, defaults.pack.totalMs + (int) ((100LL << 20) * 1000 / defaults.packBytesPerSecond));
    EXPECT_EQ (packDeadline (defaults, 100LL << 20).minBytesPerSecond, defaults.pack.minBytesPerSecond);
    // Beyond the largest pack: the largest pack's deadline, which still fits an int.
    EXPECT_EQ (packDeadline (defaults, maxPackBytes * 4).totalMs, packDeadline (defaults, maxPackBytes).totalMs);
    EXPECT_GT (packDeadline (defaults, maxPackBytes).totalMs, packDeadline (defaults, 1LL << 30).totalMs);
    EXPECT_GT (packDeadline (defaults, maxPackBytes).totalMs, 0);
    // Unknown: allowing for the largest pack would hold an endless answer for a day and a half.
    EXPECT_GE (packDeadline (defaults, -1).totalMs, defaults.pack.totalMs);
    EXPECT_LE (packDeadline (defaults, -1).totalMs, 15 * 60 * 1000);
    EXPECT_EQ (packDeadline (defaults, -1).minBytesPerSecond, defaults.pack.minBytesPerSecond);
}
} // namespace qv::sampler::packs::test
