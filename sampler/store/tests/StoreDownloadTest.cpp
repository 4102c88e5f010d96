#include "framework/files/tests/ZipFixtures.h"
#include "sampler/store/Install.h"
#include "sampler/store/Site.h"
#include "sampler/store/StoreJobs.h"
#include "sampler/store/tests/StoreServer.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace qv::sampler::packs::test
{
class StoreDownload : public ServedStore
{
protected:
    /** Downloads the pack through a fresh store and waits for its answer. */
    juce::String download (const Pack& pack, Recorder& into)
    {
        Store store (&into);
        store.startDownload (pack);
        EXPECT_TRUE (store.isDownloading (pack.id));
        EXPECT_TRUE (qtest::pumpUntil ([&] { return into.finished.contains (pack.id); }, 60000));
        EXPECT_FALSE (store.isDownloading (pack.id));
        EXPECT_EQ (store.noteOf (pack.id), into.errors[0].isEmpty() ? juce::String (storeMessages::downloaded) : into.errors[0]);
        return into.errors[0];
    }
};

namespace
{
std::vector<Entry> smallPack()
{
    return { { "Lo Keys/kit.tbkit", "<kit/>" }, { "Lo Keys/samples/a.wav", {}, {}, 300000 } };
}

/** Records progress steps too. */
struct ProgressRecorder : Recorder
{
    Store* store = nullptr;
    void packChanged (const juce::String& id) override
    {
        if (store != nullptr && store->progress.count (id) > 0 && store->progress[id] >= 0)
            fractions.push_back (store->progress[id]);
    }
};
} // namespace

TEST_F (StoreDownload, ShowsProgressAndEndsWithThePackInstalled)
{
    server.set ("download", zipAnswer (smallPack()));
    ProgressRecorder progress;
    {
        Store store (&progress);
        progress.store = &store;
        store.setSoundExtensions ({ ".wav" });
        store.startDownload (makePack ("lo-keys", "Lo Keys", 2));
        store.startDownload (makePack ("lo-keys", "Lo Keys", 2)); // already running: no second request
        ASSERT_TRUE (qtest::pumpUntil ([&] { return progress.finished.size() > 0; }, 60000));
        EXPECT_EQ (progress.errors[0], "");
        EXPECT_EQ (store.noteOf ("lo-keys"), "downloaded: in HOME, under PACKS");
        EXPECT_EQ (store.progress["lo-keys"], -1.0f);
        // The listing was made after the install and arrived before the answer.
        EXPECT_EQ (store.installedVersionOf ("lo-keys"), 2);
        ASSERT_EQ (store.installedFiles().size(), 1u);
        EXPECT_EQ (store.installedFiles()[0].sounds.size(), 1);
        EXPECT_EQ (store.installedFiles()[0].kits.size(), 1);
        progress.store = nullptr;
    }
    ASSERT_GE (progress.fractions.size(), 2u);
    EXPECT_EQ (progress.fractions.front(), 0.0f);
    EXPECT_EQ (progress.fractions.back(), 1.0f);
    for (size_t i = 1; i < progress.fractions.size(); ++i)
        EXPECT_LE (progress.fractions[i - 1], progress.fractions[i]);

    const auto folder = packs.getChildFile ("Lo Keys");
    EXPECT_TRUE (folder.getChildFile ("kit.tbkit").existsAsFile());
    EXPECT_EQ (folder.getChildFile ("samples/a.wav").getSize(), 300000);
    EXPECT_EQ (installedVersion (makePack ("lo-keys", "Lo Keys")), 2);
    EXPECT_EQ (topNames().joinIntoString ("|"), "Lo Keys") << "no temporary archive or work folder is left";

    const auto lines = server.requests();
    ASSERT_EQ (lines.size(), 1) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[0], R"(POST /api/packs/download application/json {"id": "lo-keys"})");
}

TEST_F (StoreDownload, WithoutALengthThereIsOnlyTheFinalProgressStep)
{
    server.set ("download", zipAnswer (smallPack(), "nolength"));
    ProgressRecorder progress;
    Store store (&progress);
    progress.store = &store;
    store.startDownload (makePack ("lo-keys", "Lo Keys"));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return progress.finished.size() > 0; }, 60000));
    EXPECT_EQ (progress.errors[0], "");
    const std::vector<float> expected { 0.0f, 1.0f };
    EXPECT_EQ (progress.fractions, expected);
    EXPECT_EQ (installedVersion (makePack ("lo-keys", "Lo Keys")), 1);
    progress.store = nullptr;
}

TEST_F (StoreDownload, FailuresSayWhatWentWrongAndInstallNothing)
{
    auto redirect = answer (302, "");
    redirect.getDynamicObject()->setProperty ("mode", "redirect");
    redirect.getDynamicObject()->setProperty ("location", "http://127.0.0.1:1/api/packs/download");
    const struct
    {
        const char* what;
        juce::var reply;
        juce::String message;
    } cases[] = {
        { "a short body", zipAnswer (smallPack(), "short"), storeMessages::stoppedPartWay },
        { "a refusal with a sentence", answer (403, R"({"error": "sign in to get this pack"})"), "sign in to get this pack" },
        { "a refusal without one", answer (403, ""), storeMessages::didNotWork },
        { "a refusal that is not JSON", answer (500, "<html>oops</html>"), storeMessages::didNotWork },
        { "a redirect", redirect, storeMessages::didNotWork },
        { "no zip", answer (200, "this is no archive"), installMessages::notAPack },
        { "two dots", zipAnswer ({ { "Top/Hat..2.wav", "h" } }), installMessages::damaged },
        { "a parent step", zipAnswer ({ { "Top/a.wav", "a" }, { "Top/../../store-escape.wav", "e" } }), installMessages::damaged },
        { "a body longer than announced", zipAnswer (smallPack(), "long"), storeMessages::tooLarge },
        { "an absolute name", zipAnswer ({ { "/tmp/store-escape.wav", "e" } }), installMessages::damaged },
        { "an entry declaring more than any pack", zipAnswer ({ { "big.wav", {}, {}, 1000 } }, "serve", 0xC0000000LL),
          installMessages::damaged },
    };
    for (const auto& c : cases)
    {
        server.set ("download", c.reply);
        Recorder one;
        EXPECT_EQ (download (makePack ("lo-keys", "Lo Keys"), one), c.message) << c.what;
        EXPECT_TRUE (topNames().isEmpty()) << c.what << ": " << topNames().joinIntoString ("|");
    }
    EXPECT_FALSE (juce::File ("/tmp/store-escape.wav").exists());
    EXPECT_FALSE (packs.getSiblingFile ("store-escape.wav").exists());
}

// A pack whose entries unpack to other bytes than their checksums say is damaged, whether all
// of them or only the last do (the others unpacked already): nothing of it stays. The same
// archive with true checksums installs its four files.
TEST_F (StoreDownload, APackWithAWrongChecksumIsDamagedAndInstallsNothing)
{
    using namespace files::test;
    const auto good = zipBytes ({ { "Crc/kit.tbkit", textBytes ("<KIT/>") }, { "Crc/samples/a.wav", zeros (70000) },
                                  { "Crc/samples/b.wav", zeros (5000) }, { "Crc/about.txt", textBytes ("about") } });
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::String message;
    } cases[] = {
        { "every checksum wrong", withWrongChecksum (good, "Crc/"), installMessages::damaged },
        { "the last entry's checksum wrong", withWrongChecksum (good, "Crc/about.txt"), installMessages::damaged },
        { "a stored sound's checksum wrong", withWrongChecksum (good, "Crc/samples/b.wav"), installMessages::damaged },
        { "true checksums", good, "" },
    };
    for (const auto& c : cases)
    {
        server.set ("download", hexAnswer (c.bytes));
        Recorder one;
        EXPECT_EQ (download (makePack ("crc", "Crc"), one), c.message) << c.what;
        if (c.message.isNotEmpty())
            EXPECT_TRUE (topNames().isEmpty()) << c.what << ": " << topNames().joinIntoString ("|");
    }
    int files = 0;
    for (const auto& e : juce::RangedDirectoryIterator (packs.getChildFile ("Crc"), true, "*", juce::File::findFiles))
        files += e.getFile().getFileName() != "pack.json";
    EXPECT_EQ (files, 4);
}

// The disk's error says why a download or an unpacking failed: a pack id too long for the
// archive's name, an entry whose name or path is too long for the disk, are no full disk.
TEST_F (StoreDownload, ANameTooLongForTheDiskIsSaidSoNotTakenForAFullDisk)
{
    juce::String deep = "Top/";
    while (deep.length() < 5000)
        deep << juce::String::repeatedString ("d", 200) << "/";
    const struct
    {
        const char* what;
        juce::String id;
        juce::var reply;
        juce::String message;
    } cases[] = {
        { "a pack id of 255 characters", juce::String::repeatedString ("a", 255), zipAnswer (smallPack()), storeMessages::nameTooLong },
        { "a pack id of 4,096 characters", juce::String::repeatedString ("b", 4096), zipAnswer (smallPack()), storeMessages::nameTooLong },
        { "an entry named by 256 bytes", "long-name", zipAnswer ({ { "Top/a.wav", "a" }, { "Top/" + juce::String::repeatedString ("n", 256), "n" } }),
          installMessages::nameTooLong },
        { "an entry of a 5,000-byte path", "long-path", zipAnswer ({ { "Top/a.wav", "a" }, { deep + "a.wav", "a" } }), installMessages::nameTooLong },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (isValidPackId (c.id)) << c.what;
        server.set ("download", c.reply);
        Recorder one;
        EXPECT_EQ (download (makePack (c.id, "Long"), one), c.message) << c.what;
        EXPECT_TRUE (topNames().isEmpty()) << c.what << ": " << topNames().joinIntoString ("|");
    }
}

TEST_F (StoreDownload, NoServerMeansTheCouldNotReachSentence)
{
    pointAt ("http://127.0.0.1:1");
    Recorder one;
    EXPECT_EQ (download (makePack ("lo-keys", "Lo Keys"), one), couldNotReachSentence());
    EXPECT_FALSE (packs.exists());
}

TEST_F (StoreDownload, HostileArchivesNeverWriteOutsideThePack)
{
    // A link entry is not made into a link; the rest of the pack installs.
    server.set ("download", zipAnswer ({ { "Top/a.wav", "a" }, { "Top/evil", {}, "/etc/passwd" }, { "Top/b.wav", "b" } }));
    Recorder first;
    EXPECT_EQ (download (makePack ("linked", "Linked"), first), "");
    const auto folder = packs.getChildFile ("Linked");
    EXPECT_TRUE (folder.getChildFile ("a.wav").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("b.wav").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("evil").exists());
    EXPECT_FALSE (folder.getChildFile ("evil").isSymbolicLink());

    // An entry that inflates past the size it declares is never written beyond it.
    server.set ("download", zipAnswer ({ { "bomb.wav", {}, {}, 20 << 20 } }, "serve", 1000));
    Recorder second;
    EXPECT_EQ (download (makePack ("bomb", "Bomb"), second), installMessages::damaged);
    for (const auto& e : juce::RangedDirectoryIterator (packs, true, "*", juce::File::findFiles))
        EXPECT_LE (e.getFile().getSize(), 1000) << e.getFile().getFullPathName();
}

TEST_F (StoreDownload, ClosingMidDownloadDeletesTheArchiveAndLeavesThePacksAsTheyWere)
{
    packs.getChildFile ("Mine").createDirectory();
    packs.getChildFile ("Mine/keep.wav").replaceWithText ("keep");
    server.set ("download", zipAnswer ({ { "Top/a.wav", {}, {}, 2 << 20, true } }, "halfstall"));
    auto store = std::make_unique<Store> (&told);
    store->startDownload (makePack ("lo-keys", "Lo Keys"));
    // The archive is arriving once its temporary file has bytes in it.
    ASSERT_TRUE (qtest::pumpUntil ([this]
                                   {
                                       for (const auto& name : topNames())
                                           if (name.startsWith (".download-lo-keys-") && packs.getChildFile (name).getSize() > 0)
                                               return true;
                                       return false;
                                   },
                                   60000));
    const auto started = juce::Time::getMillisecondCounterHiRes();
    store.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 4000.0) << "the stalled request was not cancelled";
    EXPECT_TRUE (qtest::settle (10000));
    EXPECT_TRUE (told.finished.isEmpty()) << "an answer reached the store after it was gone";
    EXPECT_EQ (topNames().joinIntoString ("|"), "Mine");
    EXPECT_EQ (packs.getChildFile ("Mine/keep.wav").loadFileAsString(), "keep");
}

TEST_F (StoreDownload, TwoInstancesDownloadingOnePackAtOnceEndWithOnePack)
{
    server.set ("download", zipAnswer ({ { "Lo Keys/a.wav", {}, {}, 400000, true } }));
    Recorder a, b;
    Store first (&a), second (&b);
    first.startDownload (makePack ("lo-keys", "Lo Keys"));
    second.startDownload (makePack ("lo-keys", "Lo Keys"));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return a.finished.size() == 1 && b.finished.size() == 1; }, 60000));
    EXPECT_EQ (a.errors[0], "");
    EXPECT_EQ (b.errors[0], "");
    EXPECT_EQ (topNames().joinIntoString ("|"), "Lo Keys");
    EXPECT_EQ (packs.getChildFile ("Lo Keys/a.wav").getSize(), 400000);
}

TEST_F (StoreDownload, AFailedDownloadMayStartAgain)
{
    server.set ("download", answer (403, ""));
    Store store (&told);
    store.startDownload (makePack ("lo-keys", "Lo Keys"));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return told.finished.size() == 1; }, 60000));
    server.set ("download", zipAnswer (smallPack()));
    store.startDownload (makePack ("lo-keys", "Lo Keys"));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return told.finished.size() == 2; }, 60000));
    EXPECT_EQ (told.errors.joinIntoString ("|"), juce::String (storeMessages::didNotWork) + "|");
    EXPECT_EQ (server.requestsFor ("/api/packs/download"), 2);
}
} // namespace qv::sampler::packs::test

namespace qv::sampler::packs::test
{
// Entries that share one deflate stream: a small download the size of one entry that would unpack
// to all of them. Refused before anything is written, whatever the catalogue announces.
TEST_F (StoreDownload, APackWhoseEntriesOverlapInstallsNothing)
{
    juce::StringArray names;
    for (int i = 0; i < 8; ++i)
        names.add ("Top/s" + juce::String (i) + ".wav");
    server.set ("download", overlapAnswer (names, 16 << 20));
    for (const juce::String size : { "", "1 GB" })
    {
        auto pack = makePack ("overlap", "Overlap");
        pack.size = size;
        Recorder one;
        EXPECT_EQ (download (pack, one), installMessages::damaged) << size;
        EXPECT_TRUE (topNames().isEmpty()) << size << ": " << topNames().joinIntoString ("|");
    }
}

// A download without a length that never ends stops at what the catalogue's size allows, or at its
// deadline when it comes slowly, with the sentence for each and no archive left.
TEST_F (StoreDownload, AnEndlessDownloadEndsAtItsCapOrItsDeadline)
{
    auto pack = makePack ("endless", "Endless");
    pack.size = "1 MB";
    {
        server.set ("download", pacedAnswer (answer (200, ""), "endless", 0));
        Recorder one;
        EXPECT_EQ (download (pack, one), storeMessages::tooLarge);
        EXPECT_TRUE (topNames().isEmpty()) << topNames().joinIntoString ("|");
    }
    {
        server.set ("download", pacedAnswer (answer (200, ""), "endless", 20000));
        Recorder one;
        Store store (&one);
        store.deadlines.pack = { 2000, 100, 10 };
        store.deadlines.packBytesPerSecond = (juce::int64) 1 << 40;
        const auto started = juce::Time::getMillisecondCounterHiRes();
        store.startDownload (pack);
        ASSERT_TRUE (qtest::pumpUntil ([&] { return one.finished.size() == 1; }, 60000));
        const auto ms = juce::Time::getMillisecondCounterHiRes() - started;
        EXPECT_EQ (one.errors[0], storeMessages::stoppedPartWay);
        EXPECT_GE (ms, 1900.0);
        EXPECT_LT (ms, 20000.0);
        EXPECT_TRUE (topNames().isEmpty()) << topNames().joinIntoString ("|");
    }
}

TEST_F (StoreDownload, ADownloadSlowerThanTheMinimumRateStops)
{
    server.set ("download", pacedAnswer (zipAnswer ({ { "Top/a.wav", {}, {}, 200000, true } }), "drip", 1000));
    Recorder one;
    Store store (&one);
    store.deadlines.pack = { 600000, 4000, 1 };
    const auto started = juce::Time::getMillisecondCounterHiRes();
    store.startDownload (makePack ("drip", "Drip"));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return one.finished.size() == 1; }, 60000));
    EXPECT_EQ (one.errors[0], storeMessages::stoppedPartWay);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 20000.0);
    EXPECT_TRUE (topNames().isEmpty()) << topNames().joinIntoString ("|");
}
} // namespace qv::sampler::packs::test

namespace qv::sampler::packs::test
{
namespace
{
/** A tenth of a second of a 440 Hz tone as a 16-bit WAV file's bytes. */
juce::MemoryBlock toneWav()
{
    juce::AudioBuffer<float> tone (1, 4800);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) i / 48000.0f));
    juce::MemoryBlock bytes;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (new juce::MemoryOutputStream (bytes, false), 48000.0, 1, 16, {}, 0));
        EXPECT_NE (writer, nullptr);
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }
    return bytes;
}

} // namespace

// A pack naming one file twice, however the names are spelt (a sound, then four bytes of junk
// under its name), is damaged: either copy could be the one installed. Without the junk it installs.
TEST_F (StoreDownload, APackNamingOneFileTwiceInstallsNothing)
{
    using files::test::textBytes;
    using files::test::zipBytes;
    const auto sound = toneWav();
    ASSERT_GT (sound.getSize(), 9000u);
    const auto kit = textBytes ("<KIT name=\"Lo Keys\"><ZONE path=\"kit:a.wav\"/></KIT>");
    const struct
    {
        const char* what;
        juce::String again;
    } cases[] = {
        { "the same name", "Lo Keys/a.wav" },
        { "another case", "lo keys/A.wav" },
        { "a backslash and a doubled separator", "Lo Keys\\/a.wav" },
    };
    for (const auto& c : cases)
    {
        server.set ("download", hexAnswer (zipBytes ({ { "Lo Keys/kit.tbkit", kit }, { "Lo Keys/a.wav", sound }, { c.again, textBytes ("junk") } })));
        Recorder one;
        EXPECT_EQ (download (makePack ("lo-keys", "Lo Keys"), one), installMessages::damaged) << c.what;
        EXPECT_TRUE (topNames().isEmpty()) << c.what << ": " << topNames().joinIntoString ("|");
    }

    server.set ("download", hexAnswer (zipBytes ({ { "Lo Keys/kit.tbkit", kit }, { "Lo Keys/a.wav", sound } })));
    Recorder one;
    ASSERT_EQ (download (makePack ("lo-keys", "Lo Keys"), one), "");
    juce::MemoryBlock installed;
    ASSERT_TRUE (packs.getChildFile ("Lo Keys/a.wav").loadFileAsData (installed));
    EXPECT_EQ (installed, sound);
}
} // namespace qv::sampler::packs::test

namespace qv::sampler::packs::test
{
namespace
{
/** Waits for a download's answer in a store of its own, with what the test sets on it first. */
juce::String downloadWith (const Pack& pack, const std::function<void (Store&)>& setUp)
{
    Recorder one;
    Store store (&one);
    setUp (store);
    store.startDownload (pack);
    EXPECT_TRUE (qtest::pumpUntil ([&] { return one.finished.size() == 1; }, 60000));
    return one.errors.isEmpty() ? juce::String ("(no answer)") : one.errors[0];
}

/** What the server's latest endless answer got out, once it has ended. */
juce::int64 lastSent (const StoreServer& server, int answers)
{
    EXPECT_TRUE (qtest::pumpUntil ([&] { return server.sent().size() >= answers; }, 60000));
    return server.sent().isEmpty() ? -1 : server.sent().getLast();
}

// Far more than a download reads past its cap before it stops: what the loopback's buffers and
// curl's hold besides.
constexpr juce::int64 serverStops = (juce::int64) 256 << 20;
constexpr juce::int64 readPastTheCap = (juce::int64) 64 << 20;
} // namespace

// A pack whose catalogue entry gives no size, answered without a length and without end (in
// chunks, or until the connection closes), or with a length beyond what such a pack may hold:
// refused as too large as soon as it passes the cap, or before a byte is written, never read on to
// the server's end. The server stops after serverStops, so that a download without a cap ends too.
TEST_F (StoreDownload, ADownloadWithNoSizeStopsAtTheCapOfAnUnsizedPack)
{
    const auto unsized = makePack ("endless", "Endless");
    const struct
    {
        const char* what;
        juce::var reply;
        juce::int64 cap; // 0: the store's own
    } cases[] = {
        { "endless in chunks", endlessAnswer ("chunked", -1, serverStops), 4 << 20 },
        { "endless until the connection closes", endlessAnswer ("close", -1, serverStops), 4 << 20 },
        { "a length beyond any pack without a size", endlessAnswer ("close", (juce::int64) 3 << 30, serverStops), 0 },
    };
    int answers = 0;
    for (const auto& c : cases)
    {
        server.set ("download", c.reply);
        EXPECT_EQ (downloadWith (unsized, [&c] (Store& s) { if (c.cap > 0) s.downloadRoom.unsizedPackBytes = c.cap; }),
                   storeMessages::tooLarge)
            << c.what;
        const auto sent = lastSent (server, ++answers);
        EXPECT_GE (sent, 0) << c.what;
        EXPECT_LT (sent, (c.cap > 0 ? c.cap : 0) + readPastTheCap) << c.what << ": read on past the cap";
        EXPECT_TRUE (topNames().isEmpty()) << c.what << ": " << topNames().joinIntoString ("|");
    }
}

// A pack without a size in a catalogue whose largest pack announces 1 MB can be no larger than
// what that pack may hold (packByteCap: 2 MB and the margin), however much the store's own bound
// for packs of no size allows: an endless answer, in chunks or until the connection closes, is
// refused there, the archive on disk never larger than that, and nothing left.
TEST_F (StoreDownload, ADownloadWithNoSizeStopsAtWhatTheCataloguesLargestPackMayHold)
{
    auto sized = makePack ("sized", "Sized");
    sized.size = "1 MB";
    const auto cap = byteCapFor (announcedBytes (sized));
    ASSERT_LT (cap, serverStops - readPastTheCap);
    int answers = 0;
    for (const juce::String framing : { "chunked", "close" })
    {
        server.set ("download", endlessAnswer (framing, -1, serverStops));
        juce::int64 largestOnDisk = 0;
        Recorder one;
        {
            Store store (&one);
            store.catalogue.add (sized);
            store.startDownload (makePack ("endless", "Endless"));
            EXPECT_TRUE (qtest::pumpUntil ([&]
                                           {
                                               for (const auto& e : juce::RangedDirectoryIterator (packs, false, ".download-*", juce::File::findFiles))
                                                   largestOnDisk = std::max (largestOnDisk, e.getFile().getSize());
                                               return one.finished.size() == 1;
                                           },
                                           60000));
        }
        ASSERT_EQ (one.errors.size(), 1) << framing;
        EXPECT_EQ (one.errors[0], storeMessages::tooLarge) << framing;
        EXPECT_LE (largestOnDisk, cap) << framing;
        const auto sent = lastSent (server, ++answers);
        EXPECT_LT (sent, cap + readPastTheCap) << framing << ": read on past the cap";
        std::printf ("  %s: refused after the server sent %lld bytes, at most %lld seen on disk (cap %lld)\n", framing.toRawUTF8(),
                     (long long) sent, (long long) largestOnDisk, (long long) cap);
        EXPECT_TRUE (topNames().isEmpty()) << framing << ": " << topNames().joinIntoString ("|");
    }
}

// Without a size anywhere there is nothing to stretch the deadline by: an endless answer that
// comes fast enough for the minimum rate ends at the deadline of a pack of no size (minutes by
// default, StoreDeadlines), not at the hours the largest pack would take.
TEST_F (StoreDownload, ADownloadWithNoSizeEndsAtTheDeadlineOfAnUnsizedPack)
{
    for (const juce::String framing : { "chunked", "close" })
    {
        server.set ("download", endlessAnswer (framing, -1, 0, 20000));
        const auto started = juce::Time::getMillisecondCounterHiRes();
        EXPECT_EQ (downloadWith (makePack ("endless", "Endless"), [] (Store& s) { s.deadlines.unsizedPackMs = 2000; }),
                   storeMessages::stoppedPartWay)
            << framing;
        const auto ms = juce::Time::getMillisecondCounterHiRes() - started;
        EXPECT_GE (ms, 1900.0) << framing;
        EXPECT_LT (ms, 20000.0) << framing;
        EXPECT_TRUE (topNames().isEmpty()) << framing << ": " << topNames().joinIntoString ("|");
    }
}

// The disk's room is asked for before a byte is written: an answer that announces more than the
// disk can give, keeping its reserve, writes nothing; one that announces nothing stops where the
// room ends.
TEST_F (StoreDownload, ADownloadTheDiskHasNoRoomForWritesNothingOrStopsWhereTheRoomEnds)
{
    packs.createDirectory();
    server.set ("download", zipAnswer (smallPack()));
    EXPECT_EQ (downloadWith (makePack ("lo-keys", "Lo Keys"),
                             [this] (Store& s) { s.downloadRoom.keepFree = packs.getVolumeTotalSize() + 1; }),
               storeMessages::notSaved);
    EXPECT_TRUE (topNames().isEmpty()) << topNames().joinIntoString ("|");

    // Room for 8 MB (give or take what the disk's other writers do meanwhile): an endless answer
    // fills it and stops.
    server.set ("download", endlessAnswer ("close", -1, serverStops));
    EXPECT_EQ (downloadWith (makePack ("endless", "Endless"),
                             [this] (Store& s) { s.downloadRoom.keepFree = packs.getBytesFreeOnVolume() - (8 << 20); }),
               storeMessages::notSaved);
    EXPECT_LT (lastSent (server, 1), serverStops) << "read on to the server's end";
    EXPECT_TRUE (topNames().isEmpty()) << topNames().joinIntoString ("|");
}

} // namespace qv::sampler::packs::test
