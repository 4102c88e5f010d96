#include "sampler/dsp/OggLinks.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace qv::sampler
{
namespace
{
// The library reads through these as JUCE's reader has it read: the stream is seekable, so it
// finds every link of the file when it opens it.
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

/** What the library finds in a stream: its links (0: no Vorbis stream), and of the first its
    length in bytes, channels and rate. */
struct Links
{
    long count = 0;
    juce::int64 firstBytes = 0;
    int channels = 0;
    long rate = 0;
};

Links linksIn (juce::InputStream& in)
{
    Links links;
    if (! in.setPosition (0))
        return links;
    OggVorbis_File file {};
    // No close function: the stream stays the caller's.
    const ov_callbacks callbacks { readFrom, seekIn, nullptr, tellIn };
    // On failure the library has already cleared what it made.
    if (ov_open_callbacks (&in, &file, nullptr, 0, callbacks) != 0)
        return links;
    links.count = ov_streams (&file);
    links.firstBytes = ov_raw_total (&file, 0);
    if (const auto* info = ov_info (&file, 0))
    {
        links.channels = info->channels;
        links.rate = info->rate;
    }
    ov_clear (&file);
    return links;
}
} // namespace

std::unique_ptr<juce::InputStream> oggForReader (std::unique_ptr<juce::InputStream> file)
{
    if (file == nullptr)
        return {};
    const auto whole = linksIn (*file);
    if (whole.count <= 1)
        return file->setPosition (0) ? std::move (file) : nullptr;
    if (whole.firstBytes <= 0 || whole.firstBytes >= file->getTotalLength())
        return {};
    auto first = std::make_unique<juce::SubregionStream> (file.release(), 0, whole.firstBytes, true);
    const auto cut = linksIn (*first);
    if (cut.count != 1 || cut.channels != whole.channels || cut.rate != whole.rate || ! first->setPosition (0))
        return {};
    return first;
}
} // namespace qv::sampler
