// How many frames a FLAC file holds, told from its own stream's frames, and what the telling
// costs: bytes after the audio, however many, are looked at only as far as halving needs.

#include "sampler/dsp/FlacFrames.h"
#include "sampler/dsp/tests/SoundShapes.h"

#include <gtest/gtest.h>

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
