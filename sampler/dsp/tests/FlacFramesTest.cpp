// How many frames a FLAC file holds, told from its own stream's frames, and what the telling
// costs: bytes after the audio, however many, are looked at only as far as halving needs.

#include "sampler/dsp/FlacFrames.h"
#include "sampler/dsp/tests/SoundShapes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qv::sampler
{
namespace
{
using namespace soundshapes;

/** A stream over bytes that counts what is read from it. */
struct CountedStream : juce::InputStream
{
    explicit CountedStream (const juce::MemoryBlock& bytes) : in (bytes, false) {}
    juce::int64 getTotalLength() override { return in.getTotalLength(); }
    bool isExhausted() override { return in.isExhausted(); }
    juce::int64 getPosition() override { return in.getPosition(); }
    bool setPosition (juce::int64 to) override { return in.setPosition (to); }
    int read (void* into, int bytes) override
    {
        const int got = in.read (into, bytes);
        read_ += juce::jmax (0, got);
        return got;
    }
    juce::MemoryInputStream in;
    juce::int64 read_ = 0;
};

juce::MemoryBlock withZerosAfter (juce::MemoryBlock flac, size_t zeros)
{
    flac.setSize (flac.getSize() + zeros, true);
    return flac;
}

/** A stereo FLAC of silence at 48 kHz whose stream info leaves its frame sizes unknown, as a
    writer that cannot go back to its header leaves them. */
juce::MemoryBlock silenceSizesUnknown (double seconds)
{
    juce::AudioBuffer<float> silence (2, (int) (48000.0 * seconds));
    silence.clear();
    auto flac = encoded (".flac", silence, 48000.0);
    if (flac.getSize() >= 18)
        std::memset (static_cast<char*> (flac.getData()) + 12, 0, 6);
    return flac;
}
} // namespace

TEST (FlacFrames, TheFramesHeldAreTheOwnStreamsAndTheBytesAfterThemAreBarelyRead)
{
    const auto one = flacSound (1.0), ten = flacSound (10.0);
    const auto cut = flacFrameAt (ten, 60);
    ASSERT_GT (cut, 0u);
    const int block = flacBlockSize (ten);
    const juce::MemoryBlock tenCut (ten.getData(), cut);
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::int64 held;
    };
    // Each file is tens of megabytes past its audio; the look takes a few frames at each halving.
    constexpr size_t tail = (size_t) 64 << 20;
    const Case cases[] = {
        { "a FLAC, then zeros (a download's room it never filled)", withZerosAfter (ten, tail), 480000 },
        { "a FLAC cut off where a frame starts, then zeros", withZerosAfter (tenCut, tail), 60 * block },
        { "a FLAC, then 4,000 copies of its first frame", withFirstFrameAfter (one, 4000), 48000 },
        { "a FLAC, then another, then zeros", withZerosAfter (joined ({ ten, one }), tail), 480000 },
        // Frames of silence, their largest size unknown, fit anywhere their bytes could: the
        // second file is known by its numbers going back.
        { "a FLAC of silence, then another, then zeros, their frame sizes unknown",
          withZerosAfter (joined ({ silenceSizesUnknown (10.0), silenceSizesUnknown (1.0) }), tail), 480000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_GT (c.bytes.getSize(), (size_t) 32 << 20);
        CountedStream in (c.bytes);
        ASSERT_TRUE (in.setPosition (1234));
        EXPECT_EQ (flacFramesHeld (in), c.held);
        EXPECT_EQ (in.getPosition(), 1234);
        EXPECT_LT (in.read_, (juce::int64) 2 << 20) << in.read_ << " bytes read of " << c.bytes.getSize();
    }
}
} // namespace qv::sampler
