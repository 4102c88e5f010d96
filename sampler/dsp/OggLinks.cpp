#include "sampler/dsp/OggLinks.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <vector>

namespace qv::sampler
{
namespace
{
// The span the library looks for a page in, from where it stands or back from a stream's end.
constexpr juce::int64 chunkBytes = 65536;
// The look back from the end for the last page: a page is never longer than a span, so a file
// with no page in its last sixteen spans ends in something that is no Ogg stream. The library
// itself rescans all it has stepped back over at every step, so a long tail costs it the square
// of its length.
constexpr juce::int64 endLookBytes = 16 * chunkBytes;
// The logical streams a link may begin with: a file has one or a few (Vorbis, perhaps a picture
// or a text stream beside it); the library checks each one it meets against all before it.
constexpr size_t mostStreams = 64;
// The first link of a chain walked page by page: far more than the loader keeps of any link, at
// any rate Vorbis codes at.
constexpr juce::int64 firstLinkMostBytes = (juce::int64) 64 << 20;

// The library reads through these as JUCE's reader has it read: the stream is seekable, so it
// looks for every link of the file when it opens it.
size_t readFrom (void* into, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    const auto wanted = std::min (count, (size_t) INT_MAX / size) * size;
    const int got = static_cast<juce::InputStream*> (source)->read (into, (int) wanted);
    return got > 0 ? (size_t) got / size : 0;
}

int seekIn (void* source, ogg_int64_t offset, int whence)
{
    auto& in = *static_cast<juce::InputStream*> (source);
    if (whence == SEEK_CUR)
        offset += in.getPosition();
    else if (whence == SEEK_END)
        offset += in.getTotalLength();
    return offset >= 0 && in.setPosition (offset) ? 0 : -1;
}

long tellIn (void* source) { return (long) static_cast<juce::InputStream*> (source)->getPosition(); }

// No close function: the stream stays the caller's.
const ov_callbacks callbacks { readFrom, seekIn, nullptr, tellIn };

/** What the library finds in a stream: its links (0: no Vorbis stream), and of the first its
    channels and rate. */
struct Links
{
    long count = 0;
    int channels = 0;
    long rate = 0;
};

/** What the library opens of in from its start. With wholeChain, every link it finds: only for
    a stream it sees one link in (lastPageOf), since it keeps each link it finds on the stack and
    in memory. Without, its first step alone: the first link's headers, with no look for later
    links, counted as one link when it finds a Vorbis stream there. */
Links opened (juce::InputStream& in, bool wholeChain)
{
    Links links;
    if (! in.setPosition (0))
        return links;
    OggVorbis_File file {};
    // On failure the library has already cleared what it made.
    if ((wholeChain ? ov_open_callbacks (&in, &file, nullptr, 0, callbacks) : ov_test_callbacks (&in, &file, nullptr, 0, callbacks)) != 0)
        return links;
    const auto* info = ov_info (&file, 0);
    if (wholeChain)
        links.count = ov_streams (&file);
    else if (info != nullptr)
        links.count = 1;
    if (info != nullptr)
    {
        links.channels = info->channels;
        links.rate = info->rate;
    }
    ov_clear (&file);
    return links;
}

Links linksIn (juce::InputStream& in) { return opened (in, true); }
Links headersIn (juce::InputStream& in) { return opened (in, false); }

/** The pages of a stream as the library meets them from a place it stands at: framed afresh
    there, a damaged page or stray bytes stepped over by the same framing, each page starting
    where the library counts it to. */
class Pages
{
public:
    explicit Pages (juce::InputStream& s) : in (s) { ogg_sync_init (&sync); }
    ~Pages() { ogg_sync_clear (&sync); }
    Pages (const Pages&) = delete;
    Pages& operator= (const Pages&) = delete;

    bool standAt (juce::int64 offset)
    {
        ogg_sync_reset (&sync);
        at = offset;
        return in.setPosition (offset);
    }

    /** Where the next page starts, with the page, or -1 when none starts before `before`, the
        stream ends or cannot be read. */
    juce::int64 next (ogg_page& page, juce::int64 before)
    {
        for (;;)
        {
            if (at >= before)
                return -1;
            const long more = ogg_sync_pageseek (&sync, &page);
            if (more < 0)
            {
                at -= more;
            }
            else if (more > 0)
            {
                const auto start = at;
                at += more;
                return start;
            }
            else
            {
                char* buffer = ogg_sync_buffer (&sync, readBytes);
                const int got = buffer != nullptr ? in.read (buffer, readBytes) : 0;
                if (got <= 0 || ogg_sync_wrote (&sync, got) != 0)
                    return -1;
            }
        }
    }

    juce::int64 position() const { return at; }

private:
    static constexpr int readBytes = 8192;
    juce::InputStream& in;
    ogg_sync_state sync {};
    juce::int64 at = 0;
};

/** The serial numbers the library takes for the first link's: those of the pages that begin the
    stream's logical streams at its start, up to the Vorbis stream's own second page. Empty when
    it would find no Vorbis stream there; none when there are more than mostStreams. */
std::optional<std::vector<int>> firstLinkSerials (Pages& pages)
{
    std::vector<int> serials;
    ogg_page page {};
    if (! pages.standAt (0) || pages.next (page, chunkBytes) < 0)
        return serials;
    ogg_stream_state stream {};
    ogg_stream_init (&stream, 0);
    std::optional<int> vorbis;
    while (ogg_page_bos (&page) != 0)
    {
        const int serial = ogg_page_serialno (&page);
        if (std::find (serials.begin(), serials.end(), serial) != serials.end())
            break;
        if (serials.size() == mostStreams)
        {
            ogg_stream_clear (&stream);
            return std::nullopt;
        }
        serials.push_back (serial);
        if (! vorbis)
        {
            ogg_stream_reset_serialno (&stream, serial);
            ogg_packet packet {};
            if (ogg_stream_pagein (&stream, &page) == 0 && ogg_stream_packetout (&stream, &packet) > 0
                && vorbis_synthesis_idheader (&packet) != 0)
                vorbis = serial;
        }
        if (pages.next (page, pages.position() + chunkBytes) < 0 || (vorbis && ogg_page_serialno (&page) == *vorbis))
            break;
    }
    ogg_stream_clear (&stream);
    if (! vorbis)
        serials.clear();
    return serials;
}

bool holds (const std::vector<int>& serials, int serial)
{
    return std::find (serials.begin(), serials.end(), serial) != serials.end();
}

/** The serial number of the page the library takes for a stream's last, looking back from end as
    it does (a span back, then further while it finds none), or none within endLookBytes. The
    library finds more than one link only when this page is none of the first link's. */
std::optional<int> lastPageOf (Pages& pages, juce::int64 end)
{
    ogg_page page {};
    for (juce::int64 begin = end; begin > 0 && end - begin < endLookBytes;)
    {
        begin = std::max ((juce::int64) 0, begin - chunkBytes);
        if (! pages.standAt (begin))
            return {};
        std::optional<int> last;
        while (pages.next (page, end) >= 0)
            last = ogg_page_serialno (&page);
        if (last)
            return last;
    }
    return {};
}

/** Where the first page of none of the first link's streams starts, walking from the stream's
    start: the first link's length in bytes. -1 when there is none within firstLinkMostBytes. */
juce::int64 firstLinkBytes (Pages& pages, const std::vector<int>& serials)
{
    if (! pages.standAt (0))
        return -1;
    ogg_page page {};
    for (;;)
    {
        const auto start = pages.next (page, firstLinkMostBytes);
        if (start < 0 || ! holds (serials, ogg_page_serialno (&page)))
            return start;
    }
}
} // namespace

std::unique_ptr<juce::InputStream> oggForReader (std::unique_ptr<juce::InputStream> file)
{
    if (file == nullptr)
        return {};
    Pages pages (*file);
    const auto streams = firstLinkSerials (pages);
    if (! streams)
        return {};
    const auto& serials = *streams;
    // No Vorbis stream at the start: the reader stops where the library stops, before it looks
    // for links. A file whose last page is one of the first link's streams is one link to it.
    if (serials.empty())
        return headersIn (*file).count == 0 && file->setPosition (0) ? std::move (file) : nullptr;
    const auto total = file->getTotalLength();
    const auto last = lastPageOf (pages, total);
    if (! last)
        return {};
    if (holds (serials, *last))
        return file->setPosition (0) ? std::move (file) : nullptr;
    const auto first = headersIn (*file);
    if (first.count == 0)
        return {};
    const auto firstBytes = firstLinkBytes (pages, serials);
    if (firstBytes <= 0 || firstBytes >= total)
        return {};
    auto cut = std::make_unique<juce::SubregionStream> (file.release(), 0, firstBytes, true);
    // The cut is asked again, as the reader will ask it, and given on only when the library reads
    // it as one link, of the channels and rate it read at the file's start: a walk of ours and
    // the library's could part on a damaged file, and it is the library that decodes.
    Pages cutPages (*cut);
    const auto cutLast = lastPageOf (cutPages, firstBytes);
    if (! cutLast || ! holds (serials, *cutLast))
        return {};
    const auto links = linksIn (*cut);
    if (links.count != 1 || links.channels != first.channels || links.rate != first.rate || ! cut->setPosition (0))
        return {};
    return cut;
}
} // namespace qv::sampler
