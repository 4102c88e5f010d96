#include "sampler/dsp/FlacFrames.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <climits>

namespace qv::sampler
{
namespace
{
// The last part of the audio decoded when the file does not end with a sound frame (it is cut
// short, or a tag follows its audio): four of its largest frames at least, so that the library,
// which starts looking for a frame anywhere inside one, has found the frames' own sequence well
// before the last of them. A file that ends with a sound frame needs only that frame, which is
// no larger than the largest.
constexpr juce::int64 minTailBytes = 64 * 1024, maxTailBytes = 16 * 1024 * 1024;

struct Scan
{
    juce::InputStream& in;
    FLAC__StreamMetadata_StreamInfo info {};
    bool haveInfo = false;
    // The stream's frames carry their own number, not their first sample's (the header's
    // blocking bit, which the stream keeps throughout). The library turns it into the first
    // sample by the least block size, but hands it on untouched, as if it were a sample number,
    // when the stream info's least and largest block sizes differ.
    bool numberedFrames = false;
    juce::int64 audioAt = 0;   // where the first frame starts
    juce::int64 frameMost = 0; // the bytes a frame of the stream takes at most
    juce::int64 readEnd = 0;   // the library is given the stream up to here
    bool frameDamaged = false; // the frame the library is about to give failed its checksum
    bool over = false;         // a frame numbered before the last one came: the stream is over
    juce::int64 held = -1;     // where the stream's frames found so far end, in frames
    juce::int64 lastEnd = -1;  // where the last of them ends in the file, in bytes
};

Scan& scanOf (void* data) { return *static_cast<Scan*> (data); }

FLAC__StreamDecoderReadStatus readFrom (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data)
{
    auto& scan = scanOf (data);
    const auto left = std::max ((juce::int64) 0, scan.readEnd - scan.in.getPosition());
    const int got = left > 0 ? scan.in.read (buffer, (int) std::min ({ (juce::int64) *bytes, left, (juce::int64) INT_MAX })) : 0;
    *bytes = got > 0 ? (size_t) got : 0;
    return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderTellStatus tellIn (const FLAC__StreamDecoder*, FLAC__uint64* at, void* data)
{
    *at = (FLAC__uint64) scanOf (data).in.getPosition();
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

/** The first sample of a frame of the stream, from the number its header carries. */
juce::int64 firstSampleOf (const Scan& scan, const FLAC__FrameHeader& h)
{
    const bool givenAsFrames = scan.numberedFrames && scan.info.min_blocksize != scan.info.max_blocksize;
    if (h.number_type == FLAC__FRAME_NUMBER_TYPE_FRAME_NUMBER || givenAsFrames)
    {
        // Every frame of such a stream but its last holds the largest block, so the number
        // counts blocks of that size; the library's own turn of it uses the least.
        const FLAC__uint64 number = h.number_type == FLAC__FRAME_NUMBER_TYPE_FRAME_NUMBER ? h.number.frame_number : h.number.sample_number;
        return (juce::int64) std::min (number, (FLAC__uint64) 1 << 32) * scan.info.max_blocksize;
    }
    return (juce::int64) std::min (h.number.sample_number, (FLAC__uint64) 1 << 40);
}

/** Whether a frame the library found is one of the stream's own, ending at end in the file: its
    rate, channels and bits are the stream info's, it starts inside the length claimed, and it
    lies where the frames before it could have put it. A stream or frame copied after the audio
    carries numbers that start again, far from where its bytes lie. */
bool isOwn (const Scan& scan, const FLAC__FrameHeader& h, juce::int64 first, juce::int64 end)
{
    const auto& info = scan.info;
    if (h.sample_rate != info.sample_rate || h.channels != info.channels || h.bits_per_sample != info.bits_per_sample
        || first >= (juce::int64) info.total_samples)
        return false;
    const juce::int64 fewestSamples = scan.numberedFrames ? info.max_blocksize : std::max (1u, info.min_blocksize);
    const auto framesBefore = (first + fewestSamples - 1) / fewestSamples;
    return end - scan.audioAt <= (framesBefore + 1) * scan.frameMost;
}

FLAC__StreamDecoderWriteStatus frameDecoded (const FLAC__StreamDecoder* decoder, const FLAC__Frame* frame, const FLAC__int32* const[],
                                             void* data)
{
    auto& scan = scanOf (data);
    FLAC__uint64 end = 0;
    // A frame whose checksum failed comes as silence, and its header may be no frame's at all.
    if (! scan.frameDamaged && FLAC__stream_decoder_get_decode_position (decoder, &end))
    {
        const auto& h = frame->header;
        const auto first = firstSampleOf (scan, h);
        if (isOwn (scan, h, first, (juce::int64) end))
        {
            // Numbers run forward through a stream; one that goes back starts something else.
            if (scan.held >= 0 && first < scan.held)
                scan.over = true;
            else
            {
                scan.held = first + h.blocksize;
                scan.lastEnd = (juce::int64) end;
            }
        }
    }
    scan.frameDamaged = false;
    return scan.over ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void metadataRead (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data)
{
    auto& scan = scanOf (data);
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
    {
        scan.info = metadata->data.stream_info;
        scan.haveInfo = true;
    }
}

void errorMet (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data)
{
    if (status == FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH)
        scanOf (data).frameDamaged = true;
}

/** The stream's frames among those lying from position from to position to, decoded. */
void decodeFrom (FLAC__StreamDecoder* decoder, Scan& scan, juce::int64 from, juce::int64 to)
{
    scan.held = scan.lastEnd = -1;
    scan.frameDamaged = scan.over = false;
    scan.readEnd = to;
    // The library is told its input starts anew, and given the stream from there.
    if (FLAC__stream_decoder_flush (decoder) && scan.in.setPosition (from))
        FLAC__stream_decoder_process_until_end_of_stream (decoder);
}

/** Whether the first frame lies at the start of the audio, and if so, whether it carries its
    frame's number (the header's blocking bit is clear). */
bool readBlocking (Scan& scan)
{
    juce::uint8 sync[2] {};
    if (! scan.in.setPosition (scan.audioAt) || scan.in.read (sync, 2) != 2 || sync[0] != 0xff || (sync[1] & 0xfe) != 0xf8)
        return false;
    scan.numberedFrames = (sync[1] & 1) == 0;
    return true;
}

/** The frames held, the decoder on the stream at its start. */
juce::int64 scanTail (FLAC__StreamDecoder* decoder, Scan& scan)
{
    FLAC__uint64 audioAt = 0;
    scan.readEnd = scan.in.getTotalLength();
    if (! FLAC__stream_decoder_process_until_end_of_metadata (decoder) || ! scan.haveInfo || scan.info.total_samples == 0
        || scan.info.max_blocksize == 0 || ! FLAC__stream_decoder_get_decode_position (decoder, &audioAt))
        return -1;
    const auto& info = scan.info;
    scan.audioAt = (juce::int64) audioAt;
    // A stream whose first frame is not where its audio starts is read as the library numbers it.
    readBlocking (scan);
    // A frame no encoder made larger: its samples stored whole (a side channel's with a bit
    // more), and its headers.
    const juce::int64 verbatimBytes =
        (juce::int64) info.max_blocksize * info.channels * ((info.bits_per_sample + 7) / 8) + info.max_blocksize / 8 + 64;
    const juce::int64 frameBytes = info.max_framesize > 0 ? (juce::int64) info.max_framesize : verbatimBytes;
    scan.frameMost = frameBytes;
    const auto total = scan.in.getTotalLength();
    const auto audio = [&] (juce::int64 bytes) { return std::max (scan.audioAt, total - bytes); };
    // A sound frame that ends the file is its last: a frame that only seems to start inside the
    // one before it (the library finds its sync code there) would not end where the file does.
    decodeFrom (decoder, scan, audio (std::min (frameBytes + 16, maxTailBytes)), total);
    if (scan.held >= 0 && scan.lastEnd == total)
        return scan.held;
    const auto from = audio (juce::jlimit (minTailBytes, maxTailBytes, 4 * frameBytes));
    decodeFrom (decoder, scan, from, total);
    if (scan.held >= 0)
        return scan.held;
    // No frame of the stream in the whole of the audio: the file holds none.
    if (from == scan.audioAt)
        return 0;
    // Something not of the stream fills the end, and the stream's frames end before it: where,
    // is found by halving the bytes between, a look of two frames at each place, so that the
    // work grows with the file's size only as its logarithm.
    const auto look = 2 * frameBytes + 16;
    juce::int64 own = scan.audioAt, other = from;
    while (other - own > frameBytes)
    {
        const auto mid = own + (other - own) / 2;
        decodeFrom (decoder, scan, mid, std::min (total, mid + look));
        (scan.held >= 0 ? own : other) = mid;
    }
    decodeFrom (decoder, scan, std::max (scan.audioAt, own - look), std::min (total, other + 2 * look));
    return std::max (scan.held, (juce::int64) 0);
}
} // namespace

juce::int64 flacFramesHeld (juce::InputStream& in)
{
    const auto position = in.getPosition();
    juce::int64 held = -1;
    if (auto* decoder = FLAC__stream_decoder_new())
    {
        Scan scan { in };
        if (in.setPosition (0)
            && FLAC__stream_decoder_init_stream (decoder, readFrom, nullptr, tellIn, nullptr, nullptr, frameDecoded, metadataRead,
                                                 errorMet, &scan)
                   == FLAC__STREAM_DECODER_INIT_STATUS_OK)
            held = scanTail (decoder, scan);
        FLAC__stream_decoder_delete (decoder);
    }
    in.setPosition (position);
    return held;
}
} // namespace qv::sampler
