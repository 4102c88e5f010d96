#include "sampler/store/StoreJobs.h"

#include "framework/xml/SafeJson.h"
#include "sampler/kits/AtomicFile.h"
#include "sampler/packs/InstalledPacks.h"
#include "sampler/store/Install.h"
#include "sampler/store/Site.h"

#include <algorithm>
#include <cerrno>

namespace qv::sampler::packs
{
namespace
{
/** Writes the bytes to the cache file through a temporary file beside it. */
bool writeCache (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (! ensureFolder (file.getParentDirectory()))
        return false;
    return kits::replaceAtomically (file, [&bytes] (juce::OutputStream& out) { return out.write (bytes.getData(), bytes.getSize()); });
}

/** A cover or clip: a status-200 answer read whole, of at least minBytes. */
bool fetchFile (const juce::String& address, const Store::Jobs::Context& job, size_t minBytes, size_t maxBytes,
                juce::MemoryBlock& into)
{
    Request request;
    request.address = address;
    request.timeoutMs = Store::Jobs::fileTimeoutMs;
    request.deadline = job.deadlines.file;
    auto answer = fetch (request, job.lifeline, maxBytes);
    if (answer.status != 200 || ! answer.complete || answer.body.getSize() < minBytes)
        return false;
    into = std::move (answer.body);
    return true;
}

/** The server's own sentence from a refused download, on one line; empty when it gave none. */
juce::String errorSentence (const juce::MemoryBlock& body)
{
    const auto json = xml::parseJson (body.getData(), body.getSize(), { Store::Jobs::maxErrorBytes, 8 });
    if (json.getDynamicObject() == nullptr || json.isArray())
        return {};
    const auto text = json.getProperty ("error", {});
    if (! text.isString())
        return {};
    return text.toString().replaceCharacters ("\r\n\t", "   ").trim().substring (0, 200);
}

/** Why the catalogue answer cannot be used (empty when it can, with its packs in packs): a request
    that found no answer, was refused or ended short could not reach the store; a body that came
    whole but is no catalogue, or ran past its announced length or the largest catalogue, is
    damaged. */
juce::String catalogueRefusal (const Answer& answer, juce::Array<Pack>& packs)
{
    if (answer.status != 200 || answer.timedOut)
        return couldNotReachSentence();
    if (! answer.complete)
        return answer.overran ? storeMessages::damagedList : couldNotReachSentence();
    const auto text = xml::checkedText (answer.body.getData(), answer.body.getSize(), { maxCatalogueBytes, 8 });
    if (! text)
        return storeMessages::damagedList;
    const auto root = xml::parseJson (*text, 8);
    if (! root.isObject() && ! root.isArray())
        return storeMessages::damagedList;
    if (const auto* list = root.getProperty ("packs", {}).getArray(); list != nullptr && list->size() > maxCataloguePacks)
        return storeMessages::damagedList;
    packs = parseCatalogue (*text);
    return {};
}

/** The most a download of the pack may write: what its catalogue size allows for, or for a pack
    that gives none what the catalogue's largest pack may hold, under the fixed bound. */
juce::int64 downloadCap (const Pack& pack, const DownloadRoom& room)
{
    if (announcedBytes (pack) >= 0)
        return packByteCap (pack);
    const auto cap = std::min (room.unsizedPackBytes, maxPackBytes);
    return room.largestAnnouncedBytes >= 0 ? std::min (cap, byteCapFor (room.largestAnnouncedBytes)) : cap;
}

/** The download's sentence for an archive that could not be made or written, from the errno of
    the failure: a name too long for the disk is no full disk. */
juce::String saveFailure (int error)
{
    switch (writeFaultOf (error))
    {
        case WriteFault::nameTooLong: return storeMessages::nameTooLong;
        case WriteFault::notWritable: return storeMessages::notWritable;
        case WriteFault::full:
        case WriteFault::other: break;
    }
    return storeMessages::notSaved;
}

/** Streams the answer into archive, posting progress; the result text, or empty when the archive
    arrived whole. stopped is set when the store went away meanwhile. */
juce::String receive (Connection& connection, const juce::File& archive, const Store::Jobs::Context& job,
                      const Pack& pack, const DownloadRoom& room, bool& stopped)
{
    const auto& id = pack.id;
    const auto total = connection.announcedLength();
    const auto cap = downloadCap (pack, room);
    if (total > cap)
        return storeMessages::tooLarge;
    // The disk's room is asked for once, before a byte is written: what the answer announces (or
    // else the catalogue) must fit, and an answer announcing nothing stops where the room ends.
    const auto roomLeft = archive.getParentDirectory().getBytesFreeOnVolume() - room.keepFree;
    const auto expected = total >= 0 ? total : announcedBytes (pack);
    if (roomLeft <= 0 || expected > roomLeft)
        return storeMessages::notSaved;
    if (total >= 0)
        connection.extendDeadline (packDeadline (job.deadlines, total).totalMs);

    juce::int64 received = 0, nextRoomCheck = room.checkFreeEvery;
    bool writeFailed = false, overflow = false, full = false;
    int writeError = 0;
    {
        juce::FileOutputStream out (archive, 16384);
        // Read at once: JUCE's stream made its message of the open's errno and nothing since.
        if (! out.openedOk())
            return saveFailure (errno);
        juce::HeapBlock<char> buffer (65536);
        int lastPercent = -1;
        while (job.lifeline->alive)
        {
            const int n = connection.read (buffer.get(), 65536);
            if (n <= 0)
                break;
            received += n;
            if (received > cap || (total >= 0 && received > total))
            {
                overflow = true;
                break;
            }
            if (received > roomLeft)
            {
                full = true;
                break;
            }
            // The disk is shared: what its other writers took meanwhile is not there to fill.
            if (received >= nextRoomCheck)
            {
                nextRoomCheck = received + room.checkFreeEvery;
                if (archive.getParentDirectory().getBytesFreeOnVolume() - room.keepFree <= 0)
                {
                    full = true;
                    break;
                }
            }
            if (! writeFailed && ! out.write (buffer.get(), (size_t) n))
            {
                writeFailed = true;
                writeError = errno;
            }
            if (total > 0)
            {
                const auto percent = (int) (received * 100 / total);
                if (percent != lastPercent)
                {
                    lastPercent = percent;
                    Store::Jobs::postProgress (job, id, (float) percent / 100.0f);
                }
            }
        }
        out.flush();
        if (! writeFailed && out.getStatus().failed())
        {
            writeFailed = true;
            writeError = errno;
        }
    }

    stopped = ! job.lifeline->alive;
    if (stopped)
        return {};
    if (overflow)
        return storeMessages::tooLarge;
    if (full)
        return storeMessages::notSaved;
    if (connection.timedOut() && received == 0)
        return couldNotReachSentence();
    if ((total > 0 && received < total) || connection.failed())
        return storeMessages::stoppedPartWay;
    if (writeFailed)
        return saveFailure (writeError);
    return {};
}
} // namespace

void Store::Jobs::catalogue (const Context& job, const juce::String& address)
{
    Request request;
    request.address = address;
    request.timeoutMs = catalogueTimeoutMs;
    request.deadline = job.deadlines.catalogue;
    const auto answer = fetch (request, job.lifeline, maxCatalogueBytes);
    juce::Array<Pack> packs;
    const auto refusal = catalogueRefusal (answer, packs);
    post (job, [refusal, packs] (Store& s) { s.catalogueAnswer (refusal, packs); });
}

void Store::Jobs::cover (const Context& job, const juce::File& file, const juce::String& id)
{
    juce::MemoryBlock bytes;
    if (! fetchFile (siteUrl() + "/packs/" + id + ".jpg", job, minCoverBytes, maxCoverBytes, bytes))
        return;
    if (! job.lifeline->alive || ! writeCache (file, bytes))
        return;
    post (job, [file, id] (Store& s) { s.coverAnswer (id, file); });
}

void Store::Jobs::listen (const Context& job, const juce::File& file, const juce::String& id)
{
    juce::MemoryBlock bytes;
    // A clip that arrived whole is kept even when the store has gone meanwhile.
    const bool found = fetchFile (siteUrl() + "/packs/" + id + ".mp3", job, minListenBytes, maxListenBytes, bytes)
                       && writeCache (file, bytes);
    post (job, [file, id, found] (Store& s) { s.listenAnswer (id, file, found); });
}

void Store::Jobs::listing (const Context& job, const juce::StringArray& extensions)
{
    // The store lists when it starts: the moment to clear what a crash left behind.
    removeStaleWork();
    postListing (job, extensions, true);
}

void Store::Jobs::download (const Context& job, const Pack& pack, const juce::String& body, const juce::StringArray& extensions,
                           const DownloadRoom& room)
{
    Request request;
    request.address = siteUrl() + "/api/packs/download";
    request.postBody = body;
    request.extraHeaders = "Content-Type: application/json";
    request.timeoutMs = downloadTimeoutMs;
    // Until the answer announces its length, the catalogue's size is all there is to go by.
    request.deadline = packDeadline (job.deadlines, announcedBytes (pack));

    juce::String result;
    {
        Connection connection (request, job.lifeline);
        if (! job.lifeline->alive)
            return;
        if (! connection.connected() || connection.status() == 0)
            result = couldNotReachSentence();
        else if (connection.status() == 200)
        {
            const auto root = packsFolder();
            int error = 0;
            if (root == juce::File() || ! ensureFolder (root, &error))
                result = saveFailure (error);
            else
            {
                // A name of this download's own: two instances may fetch the same pack at once.
                const auto archive = root.getChildFile (".download-" + pack.id + "-" + juce::Uuid().toString() + ".zip");
                bool stopped = false;
                result = receive (connection, archive, job, pack, room, stopped);
                if (stopped)
                {
                    archive.deleteFile();
                    return;
                }
                if (result.isEmpty())
                {
                    postProgress (job, pack.id, 1.0f);
                    result = install (archive, pack);
                    if (result.isEmpty())
                        postListing (job, extensions, false);
                }
                archive.deleteFile();
            }
        }
        else
        {
            juce::MemoryBlock refusal;
            connection.readAll (refusal, maxErrorBytes);
            result = errorSentence (refusal);
            if (result.isEmpty())
                result = storeMessages::didNotWork;
        }
    }
    post (job, [id = pack.id, result] (Store& s) { s.downloadAnswer (id, result); });
}
} // namespace qv::sampler::packs
