#pragma once

// The loopback store of store_server.py for the store's tests: started as a child process with an
// argument list on a free port of 127.0.0.1 and killed when the fixture ends; TEMBRIX_SITE points
// the store at it and the packs folder is a fresh folder of the test's home.

#include "sampler/kits/AtomicFile.h"
#include "sampler/packs/InstalledPacks.h"
#include "sampler/store/Store.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qv::sampler::packs::test
{
struct StoreServer
{
    juce::File dir = qtest::testHome().getChildFile ("store-server");
    juce::File config = dir.getChildFile ("config.json");
    juce::File portFile = dir.getChildFile ("port");
    juce::File log = dir.getChildFile ("requests.log");
    juce::File sentLog = dir.getChildFile ("requests.log.sent");
    juce::ChildProcess process;
    juce::DynamicObject::Ptr answers = new juce::DynamicObject();
    int port = 0;

    StoreServer()
    {
        dir.deleteRecursively();
        dir.createDirectory();
        write();
        const juce::String script = juce::String (QUORVEL_SOURCE_DIR) + "/sampler/store/tests/store_server.py";
        if (! process.start (juce::StringArray { "python3", script, config.getFullPathName(), portFile.getFullPathName(),
                                                 log.getFullPathName() },
                             0))
            return;
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (! portFile.existsAsFile() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (10);
        port = portFile.loadFileAsString().getIntValue();
    }

    ~StoreServer() { process.kill(); }

    juce::String site() const { return "http://127.0.0.1:" + juce::String (port); }

    /** Renamed into place whole: the server reads the file at every request, and JUCE's own
        replacement leaves a moment without one. */
    void write()
    {
        const auto text = juce::JSON::toString (juce::var (answers.get()));
        kits::replaceAtomically (config, [&text] (juce::OutputStream& out) { return out.writeText (text, false, false, nullptr); });
    }

    /** Sets the answer of a route: "catalogue", "download", or a file name below "/packs/". */
    void set (const juce::String& route, const juce::var& answer)
    {
        if (route == "catalogue" || route == "download")
            answers->setProperty (route, answer);
        else
        {
            auto files = answers->getProperty ("files");
            if (files.getDynamicObject() == nullptr)
                files = new juce::DynamicObject();
            files.getDynamicObject()->setProperty (route, answer);
            answers->setProperty ("files", files);
        }
        write();
    }

    /** The logged requests, one line each: method, path, content type, body. */
    juce::StringArray requests() const
    {
        auto lines = juce::StringArray::fromLines (log.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    /** The bytes each endless answer got out before it ended, in the order they ended. */
    juce::Array<juce::int64> sent() const
    {
        juce::Array<juce::int64> counts;
        for (const auto& line : juce::StringArray::fromLines (sentLog.loadFileAsString()))
            if (line.isNotEmpty())
                counts.add (line.fromLastOccurrenceOf (" ", false, false).getLargeIntValue());
        return counts;
    }

    int requestsFor (const juce::String& path) const
    {
        int n = 0;
        for (const auto& line : requests())
            if (line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false) == path)
                ++n;
        return n;
    }
};

/** An answer object for StoreServer::set. */
inline juce::var answer (int status, const juce::String& body, const juce::String& mode = "serve")
{
    juce::DynamicObject::Ptr a = new juce::DynamicObject();
    a->setProperty ("status", status);
    a->setProperty ("body", body);
    a->setProperty ("mode", mode);
    return a.get();
}

inline juce::var bytesAnswer (int status, int size, const juce::String& mode = "serve")
{
    juce::DynamicObject::Ptr a = new juce::DynamicObject();
    a->setProperty ("status", status);
    a->setProperty ("size", size);
    a->setProperty ("mode", mode);
    return a.get();
}

/** An answer of these bytes (a picture, say). */
inline juce::var hexAnswer (const juce::MemoryBlock& bytes)
{
    juce::DynamicObject::Ptr a = new juce::DynamicObject();
    a->setProperty ("status", 200);
    a->setProperty ("bodyhex", juce::String::toHexString (bytes.getData(), (int) bytes.getSize(), 0));
    a->setProperty ("mode", "serve");
    return a.get();
}

/** An answer sent at rate bytes a second ("drip") or without end in chunks ("endless"; rate 0:
    as fast as it goes). */
inline juce::var pacedAnswer (juce::var answer, const juce::String& mode, int rate)
{
    answer.getDynamicObject()->setProperty ("mode", mode);
    answer.getDynamicObject()->setProperty ("rate", rate);
    return answer;
}

/** An endless answer of zeros, as fast as it goes, framed in chunks ("chunked") or ended only by
    the connection ("close"); claiming announce bytes as its length when that is not negative, and
    cut off after limit bytes when that is positive (StoreServer::sent tells what it got out). */
inline juce::var endlessAnswer (const juce::String& framing, juce::int64 announce = -1, juce::int64 limit = 0, int rate = 0)
{
    auto a = pacedAnswer (answer (200, ""), "endless", rate);
    auto* o = a.getDynamicObject();
    o->setProperty ("framing", framing);
    if (announce >= 0)
        o->setProperty ("announce", announce);
    if (limit > 0)
        o->setProperty ("limit", limit);
    return a;
}

/** A ZIP whose central directory names every one of names at one deflated entry of size zeros. */
inline juce::var overlapAnswer (const juce::StringArray& names, juce::int64 size)
{
    juce::DynamicObject::Ptr spec = new juce::DynamicObject();
    spec->setProperty ("size", size);
    juce::Array<juce::var> list;
    for (const auto& n : names)
        list.add (n);
    spec->setProperty ("names", list);
    juce::DynamicObject::Ptr a = new juce::DynamicObject();
    a->setProperty ("status", 200);
    a->setProperty ("overlap", spec.get());
    a->setProperty ("mode", "serve");
    return a.get();
}

/** A ZIP answer from entries: {name, text | size | link}. */
struct Entry
{
    juce::String name, text, link;
    int size = -1;
    bool noise = false; // size random bytes rather than zeros
};

inline juce::var zipAnswer (const std::vector<Entry>& entries, const juce::String& mode = "serve", juce::int64 declared = -1)
{
    juce::Array<juce::var> list;
    for (const auto& e : entries)
    {
        juce::DynamicObject::Ptr o = new juce::DynamicObject();
        o->setProperty ("name", e.name);
        if (e.link.isNotEmpty())
            o->setProperty ("link", e.link);
        else if (e.size >= 0)
            o->setProperty (e.noise ? "noise" : "size", e.size);
        else
            o->setProperty ("text", e.text);
        list.add (o.get());
    }
    juce::DynamicObject::Ptr a = new juce::DynamicObject();
    a->setProperty ("status", 200);
    a->setProperty ("zip", list);
    a->setProperty ("mode", mode);
    if (declared >= 0)
        a->setProperty ("declared", declared);
    return a.get();
}

/** What a store told its listener, in order. */
struct Recorder : Store::Listener
{
    int catalogueCalls = 0;
    juce::StringArray covers, listens, finished;
    std::vector<float> fractions;
    juce::StringArray errors;

    void catalogueChanged() override { ++catalogueCalls; }
    void coverArrived (const juce::String& id, const juce::File&) override { covers.add (id); }
    void listenReady (const juce::String& id, const juce::File&) override { listens.add (id); }
    void packChanged (const juce::String&) override {}
    void downloadFinished (const juce::String& id, const juce::String& error) override
    {
        finished.add (id);
        errors.add (error);
    }
};

/** A fresh packs folder and TEMBRIX_SITE for every test; the site the process had (the test main
    points it at a dead loopback address) comes back afterwards. */
class StoreFixture : public ::testing::Test
{
protected:
    juce::File packs = qtest::testHome().getChildFile ("Tembrix Packs");
    juce::String siteBefore = juce::SystemStats::getEnvironmentVariable ("TEMBRIX_SITE", {});

    void SetUp() override
    {
        packs.deleteRecursively();
        packsTestRoot = packs.getFullPathName();
    }

    void TearDown() override
    {
        packsTestRoot = {};
        if (siteBefore.isNotEmpty())
            setenv ("TEMBRIX_SITE", siteBefore.toRawUTF8(), 1);
        else
            unsetenv ("TEMBRIX_SITE");
    }

    static void pointAt (const juce::String& site) { setenv ("TEMBRIX_SITE", site.toRawUTF8(), 1); }

    /** The names in the packs folder, sorted (work folders and temporary archives included). */
    juce::StringArray topNames() const
    {
        juce::StringArray names;
        for (const auto& e : juce::RangedDirectoryIterator (packs, false, "*", juce::File::findFilesAndDirectories))
            names.add (e.getFile().getFileName());
        names.sort (false);
        return names;
    }

    /** Pumps messages until the store has no job and every posted answer has been applied. */
    static bool settle (Store& store, int timeoutMs = 30000)
    {
        return qtest::pumpUntil ([&store] { return store.jobsInFlight() == 0; }, timeoutMs) && qtest::settle (timeoutMs);
    }
};

/** A store pointed at a fresh loopback store. */
class ServedStore : public StoreFixture
{
protected:
    StoreServer server;
    Recorder told;

    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_GT (server.port, 0) << "the test store did not start";
        pointAt (server.site());
    }
};

inline Pack makePack (const juce::String& id, const juce::String& name, int version = 1)
{
    Pack p;
    p.id = id;
    p.name = name;
    p.version = version;
    return p;
}
} // namespace qv::sampler::packs::test
