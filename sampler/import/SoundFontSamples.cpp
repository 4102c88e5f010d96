/*
 * Turns one sample, or a left and right pair, into a WAV file and reports its path, length, loop
 * and pitch. write() checks the headers, looks in the cache, cuts the length to what can be played
 * and names the file by a hash of its audio; the audio is read again and written only if no such
 * file exists. hashOf() and writeWav() both take their frames from readFrames(), which moves the
 * shared stream and reuses one buffer, so calls on a writer must not overlap. Problems and new
 * files go into the import record, and an empty path means there is no file to play.
 */
#include "sampler/import/SoundFontSamples.h"

#include "framework/files/WavWrite.h"
#include "platform/Paths.h"
#include "sampler/dsp/Loader.h"
#include "sampler/import/SoundFont.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cerrno>

namespace qv::sampler::importer::soundfont
{
namespace
{
// Frames held per channel at a time. The hash runs on from block to block, so another size would
// leave the file names unchanged.
constexpr int blockFrames = 1 << 16;

// FNV-1a, with the running value passed in so that data can be hashed in pieces.
std::uint64_t fnv (std::uint64_t h, const void* data, size_t bytes)
{
    const auto* p = static_cast<const std::uint8_t*> (data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Widened to 64 bits so that differences between header positions can go negative instead of
// wrapping.
std::int64_t startOf (const Chunks& c, int s) { return c.shdr.u32 (s, 20); }
std::int64_t endOf (const Chunks& c, int s) { return c.shdr.u32 (s, 24); }
int rateOf (const Chunks& c, int s) { return (int) c.shdr.u32 (s, 36); }
} // namespace

SampleWriter::SampleWriter (juce::InputStream& input, const Chunks& c, const juce::File& f, ImportedInstrument& r,
                            const std::atomic<bool>* s, WriteLimits l)
    : in (input), chunks (c), folder (f), record (r), stop (s), limits (l)
{
}

bool SampleWriter::isUsable (int s) const noexcept
{
    const auto rate = rateOf (chunks, s);
    // The end is exclusive, so it may equal the number of frames in the chunk.
    return s >= 0 && s < chunks.shdr.count() && startOf (chunks, s) < endOf (chunks, s) && endOf (chunks, s) <= chunks.sampleFrames
           && rate >= 1000 && rate <= 400000;
}

bool SampleWriter::readFrames (int s, std::int64_t from, int count, std::vector<int>& out)
{
    out.assign ((size_t) count, 0);
    // Frames past the sample's end stay 0 and still count as success: a right channel of 900
    // frames beside a left of 1000 gets 100 frames of silence. False means the stream itself
    // failed.
    const auto available = juce::jlimit ((std::int64_t) 0, (std::int64_t) count, endOf (chunks, s) - startOf (chunks, s) - from);
    if (available <= 0)
        return true;
    raw.resize ((size_t) available * 2);
    if (! in.setPosition (chunks.sampleStart + 2 * (startOf (chunks, s) + from)) || in.read (raw.data(), (int) raw.size()) != (int) raw.size())
        return false;
    // Samples are little-endian and signed: bytes 00 80 make -32768.
    for (std::int64_t i = 0; i < available; ++i)
        out[(size_t) i] = (int) (std::int16_t) (raw[(size_t) (2 * i)] | (raw[(size_t) (2 * i + 1)] << 8));
    return true;
}

std::uint64_t SampleWriter::hashOf (int s, int partner, std::int64_t frames, int rate)
{
    std::uint64_t h = 14695981039346656037ull;
    // Hashed ahead of the audio so that the same frames at another rate or channel count get
    // another name.
    const std::int64_t shape[] = { frames, rate, partner >= 0 ? 2 : 1 };
    h = fnv (h, shape, sizeof (shape));
    std::vector<int> block;
    for (const int channel : { s, partner })
    {
        if (channel < 0)
            continue;
        for (std::int64_t at = 0; at < frames; at += blockFrames)
        {
            const int n = (int) juce::jmin ((std::int64_t) blockFrames, frames - at);
            // 0 stands for a failed read, and write() makes no file for it.
            if (! readFrames (channel, at, n, block))
                return 0;
            h = fnv (h, block.data(), block.size() * sizeof (int));
        }
    }
    return h;
}

bool SampleWriter::writeWav (const juce::File& target, int s, int partner, std::int64_t frames, int rate)
{
    // Streamed by the family's writer: a sample may be hundreds of megabytes, and an import holds
    // a few of its own. Two instances writing the same sample each write their own temporary.
    bool stopped = false; // stopped, or the font could not be read: nothing to report of the disk
    const auto giveUp = [&stopped]
    {
        stopped = true;
        return false;
    };
    const auto written = files::writeWav (target, rate, partner >= 0 ? 2 : 1, 16, [&] (juce::AudioFormatWriter& writer)
    {
        std::vector<int> left, right;
        for (std::int64_t at = 0; at < frames; at += blockFrames)
        {
            // Asked once per block, so a stop doesn't wait for the rest of a long sample.
            if (stop != nullptr && stop->load (std::memory_order_relaxed))
                return giveUp();
            const int n = (int) juce::jmin ((std::int64_t) blockFrames, frames - at);
            if (! readFrames (s, at, n, left) || (partner >= 0 && ! readFrames (partner, at, n, right)))
                return giveUp();
            // The writer takes 32-bit samples: the 16-bit values go in whole.
            for (auto* v : { &left, &right })
                for (auto& x : *v)
                    x *= 65536;
            // JUCE's writer takes a list of channels that ends in null; for mono the second entry
            // already ends it.
            const int* data[] = { left.data(), partner >= 0 ? right.data() : nullptr, nullptr };
            if (! writer.write (data, n))
                return false;
        }
        return true;
    });
    // Only a failure of the file being written is recorded. Once it is, write() starts no further
    // files.
    if (! written && ! stopped)
        record.writeProblem = written.reason;
    return written.ok;
}

SampleInfo SampleWriter::write (int s, int partner)
{
    SampleInfo info;
    if (! isUsable (s) || folder.getFullPathName().isEmpty())
        return info;
    // An unusable partner costs only the stereo: the sample is written as mono. This comes before
    // the lookup so that the cache key matches what is written.
    if (partner >= 0 && ! isUsable (partner))
        partner = -1;
    if (const auto hit = cache.find ({ s, partner }); hit != cache.end())
        return hit->second;

    const auto start = startOf (chunks, s);
    const int rate = rateOf (chunks, s);
    // The length is that of s, so a longer partner is cut to it.
    info.frames = endOf (chunks, s) - start;
    // The sampler plays at most maxSeconds and maxAudioBytes of a sound: a file longer than that
    // would cost its whole length to write and be cut when it loads, so it is written cut.
    const auto playable = std::min ((std::int64_t) (rate * LoadLimits::maxSeconds),
                                    (std::int64_t) (LoadLimits::maxAudioBytes / ((juce::int64) sizeof (float) * (partner >= 0 ? 2 : 1))));
    if (info.frames > playable)
    {
        info.frames = playable;
        record.ignore ("a sample longer than Tembrix plays, cut short");
    }
    // Header loop points count from the start of the sample chunk: a sample at 5000 with its loop
    // at 6000 gives 1000. A loop point ahead of the sample comes out negative.
    info.loopStart = (double) chunks.shdr.u32 (s, 28) - (double) start;
    info.loopEnd = (double) chunks.shdr.u32 (s, 32) - (double) start;
    info.pitch = chunks.shdr.u8 (s, 40);
    // The correction is a signed byte: 0xfb means -5.
    info.correction = (int) (std::int8_t) chunks.shdr.u8 (s, 41);
    if (info.frames < endOf (chunks, s) - start)
        info.loopEnd = std::min (info.loopEnd, (double) info.frames); // a loop past the cut plays none

    const auto hash = hashOf (s, partner, info.frames, rate);
    const auto stem = juce::String (s) + (partner >= 0 ? " stereo " : " ") + chunks.shdr.name (s);
    const auto name = juce::File::createLegalFileName (stem).trim() + " " + juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16) + ".wav";
    const auto target = platform::resolveInside (folder, name);
    // Cached even without a path, so that other zones using the sample don't read and hash it
    // again.
    if (hash == 0 || target == juce::File())
    {
        cache[{ s, partner }] = info;
        return info;
    }
    if (! target.existsAsFile())
    {
        if (record.writeProblem.isNotEmpty())
            return info; // the import is refused already: nothing more is written
        const juce::int64 bytes = info.frames * (partner >= 0 ? 4 : 2);
        // A file found on disk never gets here and costs nothing. A sample too big for the bytes
        // left is skipped, but a smaller one after it may still fit.
        if (filesWritten >= limits.files || bytesWritten + bytes > limits.bytes)
        {
            record.ignore ("more sample data than Tembrix writes at once");
            cache[{ s, partner }] = info;
            return info;
        }
        // Counted before the attempt, so a failed write uses up its share too.
        ++filesWritten;
        bytesWritten += bytes;
        // Cleared so that an error left by an earlier call isn't reported as the reason; if none
        // is set, access denied is assumed.
        errno = 0;
        const bool folderMade = folder.createDirectory().wasOk();
        if (! folderMade)
            record.writeProblem = files::reasonFor (errno != 0 ? errno : EACCES);
        if (! folderMade || ! writeWav (target, s, partner, info.frames, rate))
        {
            cache[{ s, partner }] = info;
            return info;
        }
        record.written.add (target.getFullPathName());
    }
    info.path = target.getFullPathName();
    cache[{ s, partner }] = info;
    return info;
}
} // namespace qv::sampler::importer::soundfont
