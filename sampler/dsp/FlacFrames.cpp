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
    bool frameDamaged = false; // the frame the library is about to give failed its checksum
    juce::int64 held = -1;     // where the sound frames found so far end, in frames
    juce::int64 lastEnd = -1;  // where the last of them ends in the stream, in bytes
};

Scan& scanOf (void* data) { return *static_cast<Scan*> (data); }

FLAC__StreamDecoderReadStatus readFrom (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data)
{
    const int got = scanOf (data).in.read (buffer, (int) std::min (*bytes, (size_t) INT_MAX));
    *bytes = got > 0 ? (size_t) got : 0;
    return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderTellStatus tellIn (const FLAC__StreamDecoder*, FLAC__uint64* at, void* data)
{
    *at = (FLAC__uint64) scanOf (data).in.getPosition();
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderWriteStatus frameDecoded (const FLAC__StreamDecoder* decoder, const FLAC__Frame* frame, const FLAC__int32* const[],
                                             void* data)
{
    auto& scan = scanOf (data);
    // A frame whose checksum failed comes as silence, and its header may be no frame's at all.
    if (! scan.frameDamaged)
    {
        const auto& h = frame->header;
        const auto first = h.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER ? h.number.sample_number
                                                                                 : (FLAC__uint64) h.number.frame_number * h.blocksize;
        scan.held = std::max (scan.held, (juce::int64) std::min (first + h.blocksize, (FLAC__uint64) 1 << 40));
        FLAC__uint64 end = 0;
        scan.lastEnd = FLAC__stream_decoder_get_decode_position (decoder, &end) ? (juce::int64) end : -1;
    }
    scan.frameDamaged = false;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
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

/** The sound frames of the stream from position from to its end, decoded. */
void decodeFrom (FLAC__StreamDecoder* decoder, Scan& scan, juce::int64 from)
{
    scan.held = scan.lastEnd = -1;
    scan.frameDamaged = false;
    // The library is told its input starts anew, and given the stream from there.
    if (FLAC__stream_decoder_flush (decoder) && scan.in.setPosition (from))
        FLAC__stream_decoder_process_until_end_of_stream (decoder);
}

/** The frames held, the decoder on the stream at its start. */
juce::int64 scanTail (FLAC__StreamDecoder* decoder, Scan& scan)
{
    FLAC__uint64 audioAt = 0;
    if (! FLAC__stream_decoder_process_until_end_of_metadata (decoder) || ! scan.haveInfo || scan.info.total_samples == 0
        || ! FLAC__stream_decoder_get_decode_position (decoder, &audioAt))
        return -1;
    const auto& info = scan.info;
    const juce::int64 frameBytes = info.max_framesize > 0
                                       ? (juce::int64) info.max_framesize
                                       : (juce::int64) info.max_blocksize * info.channels * ((info.bits_per_sample + 7) / 8) + 64;
    const auto total = scan.in.getTotalLength();
    const auto audio = [&] (juce::int64 bytes) { return std::max ((juce::int64) audioAt, total - bytes); };
    // A sound frame that ends the file is its last: a frame that only seems to start inside the
    // one before it (the library finds its sync code there) would not end where the file does.
    decodeFrom (decoder, scan, audio (std::min (frameBytes + 16, maxTailBytes)));
    if (scan.held >= 0 && scan.lastEnd == total)
        return scan.held;
    const auto from = audio (juce::jlimit (minTailBytes, maxTailBytes, 4 * frameBytes));
    decodeFrom (decoder, scan, from);
    // No sound frame in the whole of the audio: the file holds none.
    if (scan.held < 0 && from == (juce::int64) audioAt)
        return 0;
    return scan.held;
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
