// The WAV and AIFF chunks a FLAC file keeps ("riff" and "aiff" metadata blocks): a looped WAV or
// AIFF made FLAC loads with the root and loop the file itself loads with, and damaged blocks give
// what they hold and no more.

#include "sampler/dsp/FlacChunks.h"
#include "sampler/dsp/Loader.h"
#include "sampler/dsp/tests/AiffShapes.h"
#include "sampler/dsp/tests/SoundFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qv::sampler
{
namespace
{
using namespace testfiles;

/** A sampler chunk: root, pitch fraction, the loops (start, end) written and the count it claims
    (-1: as many as written). */
juce::MemoryBlock smplChunk (int unity, juce::uint32 fraction, const std::vector<std::pair<int, int>>& loops, juce::int64 claimed = -1)
{
    // The header is nine 32-bit little-endian fields, 36 bytes in all: two zeros, the sample
    // period in nanoseconds (1e9 / 48000 is about 20833), root, fraction, two zeros, the loop
    // count and a last zero. The order is the format's own, so a field moved here would be read as
    // another.
    juce::MemoryOutputStream o;
    for (int v : { 0, 0, 20833 })
        o.writeInt (v);
    o.writeInt (unity);
    o.writeInt ((int) fraction);
    o.writeInt (0);
    o.writeInt (0);
    // The count is a claim and need not agree with the loops written below it: 1000000 with one
    // loop still gives a chunk of 36 + 24 = 60 bytes. The damaged cases depend on that.
    o.writeInt ((int) (claimed >= 0 ? claimed : (juce::int64) loops.size()));
    o.writeInt (0);
    // A loop takes 24 bytes: its index, type 0 (forward), start, end, and two zeros for the
    // fraction and play count.
    for (size_t i = 0; i < loops.size(); ++i)
        for (int v : { (int) i, 0, loops[i].first, loops[i].second, 0, 0 })
            o.writeInt (v);
    return o.getMemoryBlock();
}

/** A second of a 440 Hz tone as a WAV, with chunks before or after the audio. */
HandWav toneWav()
{
    HandWav wav;
    wav.frames = sineFrames (440.0, 48000.0, 48000);
    return wav;
}

// Sends WAV, AIFF and FLAC files through the same decodeSampleFile call, so that a difference
// between two results comes from the files and not from the way they were opened.
struct Decoder
{
    // A format manager starts with no formats; until they are registered it has no reader to offer
    // for a file.
    Decoder() { formats.registerBasicFormats(); }
    NamedSample decode (const juce::File& f) { return decodeSampleFile (formats, f.getFullPathName()); }
    juce::AudioFormatManager formats;
};

juce::StringPairArray metadataOf (const juce::MemoryBlock& bytes)
{
    // The stream refers to the caller's bytes without copying them (false), so they must outlive
    // this call. A temporary passed as the argument does.
    juce::MemoryInputStream in (bytes, false);
    return flacSamplerMetadata (in);
}

/** FLAC bytes of the tone: its stream info, then one "riff" block holding content (its length
    field claimedLength when not -1), then the audio unless the file ends with the block. */
juce::MemoryBlock flacWithBlock (const juce::MemoryBlock& content, juce::int64 claimedLength = -1, bool audio = true)
{
    FlacBlocks flac;
    flac.read (flacKeepingChunks (toneWav().bytes()));
    // Drops the blocks flacKeepingChunks wrote, so the one added below is the only source of
    // sampler values.
    flac.blocks.resize (1); // the stream info alone
    if (! audio)
        flac.frames.reset();
    // An application block (type 2) begins with a four-byte id, and the WAV chunk follows it
    // directly. The length in the block's header covers both: an 8-byte chunk header and 60-byte
    // body make 4 + 8 + 60 = 72.
    juce::MemoryBlock block ("riff", 4);
    block.append (content.getData(), content.getSize());
    flac.blocks.push_back ({ 2, block });
    auto bytes = flac.bytes();
    if (claimedLength >= 0)
    {
        // The header of the last block, four bytes after the stream info's (4 + 34 bytes).
        auto* p = static_cast<juce::uint8*> (bytes.getData()) + 4 + 4 + 34;
        // The length is 24 bits, high byte first. p[0] holds the last-block flag and the type and
        // is left as it was, so the block is still recognised and only its length is false:
        // 0xffffff becomes three 0xff bytes. The bytes that follow do not move.
        p[1] = (juce::uint8) (claimedLength >> 16);
        p[2] = (juce::uint8) (claimedLength >> 8);
        p[3] = (juce::uint8) claimedLength;
    }
    return bytes;
}

/** A chunk's header and body, its size little-endian as a WAV file has it or big-endian as an
    AIFF file does. */
juce::MemoryBlock chunkBytes (const char* id, const juce::MemoryBlock& data, juce::int64 claimedSize = -1, bool bigEndian = false)
{
    juce::MemoryOutputStream o;
    o.write (id, 4);
    // A claimed size changes this field alone; the body is still written whole, and no padding
    // byte follows one of odd length.
    const auto size = (int) (claimedSize >= 0 ? claimedSize : (juce::int64) data.getSize());
    if (bigEndian)
        o.writeIntBigEndian (size);
    else
        o.writeInt (size);
    o.write (data.getData(), data.getSize());
    return o.getMemoryBlock();
}
} // namespace

// Each case writes one WAV, makes a FLAC of the same bytes and decodes both. The results are held
// against the table as well as each other, since two readers wrong in the same way would still
// agree.
TEST (FlacChunks, ALoopedWavMadeFlacLoadsWithTheRootAndLoopTheWavLoadsWith)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock smpl;
        bool afterAudio;
        // -1 stands for a value the file does not give, here and in the loop fields.
        int root;
        double loopStart, loopEnd;
    };
    // A root of 60 alone must come back as 60 and not as -1, so a file that names 60 is told apart
    // from one that names no root. With two loops the first written wins, though the second is
    // longer. A refused loop leaves the root in place: 48002 lies beyond the tone's 48000 frames,
    // and 100 to 116 is too short.
    const Case cases[] = {
        { "a root and a loop", smplChunk (69, 0, { { 1000, 30000 } }), false, 69, 1000, 30000 },
        { "the chunk after the audio", smplChunk (62, 0, { { 500, 47000 } }), true, 62, 500, 47000 },
        { "the first of two loops", smplChunk (64, 0, { { 2000, 4000 }, { 10, 20000 } }), false, 64, 2000, 4000 },
        { "a root alone", smplChunk (57, 0, {}), false, 57, -1, -1 },
        { "a root of 60 alone", smplChunk (60, 0, {}), false, 60, -1, -1 },
        { "a loop past the end is none", smplChunk (69, 0, { { 0, 48002 } }), false, 69, -1, -1 },
        { "a loop of 16 frames is none", smplChunk (69, 0, { { 100, 116 } }), false, 69, -1, -1 },
        { "no sampler chunk", {}, false, -1, -1, -1 },
    };
    Folder folder;
    Decoder d;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto wav = toneWav();
        // An empty block means no chunk is added at all, which differs from adding a chunk of size
        // zero.
        if (c.smpl.getSize() > 0)
            (c.afterAudio ? wav.chunksAfterAudio : wav.chunks).push_back ({ "smpl", c.smpl });
        const auto wavFile = folder.file ("tone.wav"), flacFile = folder.file ("tone.flac");
        ASSERT_TRUE (wav.writeTo (wavFile));
        const auto flac = flacKeepingChunks (wav.bytes());
        ASSERT_TRUE (flacFile.replaceWithData (flac.getData(), flac.getSize()));

        const auto fromWav = d.decode (wavFile), fromFlac = d.decode (flacFile);
        // Stops here when a file did not decode, since the lines below read through the pointer.
        ASSERT_NE (fromWav.sample, nullptr) << fromWav.problem;
        ASSERT_NE (fromFlac.sample, nullptr) << fromFlac.problem;
        EXPECT_EQ (fromFlac.sample->rootFromFile, c.root);
        EXPECT_EQ (fromFlac.sample->loopStartFromFile, c.loopStart);
        EXPECT_EQ (fromFlac.sample->loopEndFromFile, c.loopEnd);
        EXPECT_EQ (fromFlac.sample->rootFromFile, fromWav.sample->rootFromFile);
        EXPECT_EQ (fromFlac.sample->loopStartFromFile, fromWav.sample->loopStartFromFile);
        EXPECT_EQ (fromFlac.sample->loopEndFromFile, fromWav.sample->loopEndFromFile);
        // Reading the blocks leaves the decoder where it was: the audio is the WAV's, frame for frame.
        ASSERT_EQ (fromFlac.sample->getNumFrames(), fromWav.sample->getNumFrames());
        // FLAC is lossless, so the samples are compared exactly; 47999 is the last frame.
        for (int i : { 0, 1, 4095, 4096, 20000, 47999 })
            EXPECT_EQ (fromFlac.sample->audio.getSample (0, i), fromWav.sample->audio.getSample (0, i)) << i;
    }
}

// The fraction counts in 1/2^32 of a semitone, so 0x80000000 is one half, or 50 cents. It also
// sets the top bit: smplChunk writes it as a signed int with the same bits, and the value must
// come back as the unsigned 2147483648, not a negative number.
TEST (FlacChunks, APitchFractionIsReadAsTheWavsIs)
{
    auto wav = toneWav();
    wav.chunks.push_back ({ "smpl", smplChunk (60, 0x80000000u, {}) });
    const auto values = metadataOf (flacKeepingChunks (wav.bytes()));
    EXPECT_EQ (values["MidiUnityNote"], "60");
    EXPECT_EQ (values["MidiPitchFraction"], "2147483648");
    const auto chunk = samplerChunkOf (values, 48000.0);
    EXPECT_EQ (chunk.root, 60);
    EXPECT_NEAR (chunk.cents, 50.0f, 1e-3f);
}

TEST (FlacChunks, DamagedBlocksGiveWhatTheyHoldAndNoMore)
{
    const auto whole = smplChunk (69, 0, { { 1000, 30000 } });
    // Twenty bytes are the first five fields, so the root is present in full. The chunk must still
    // give nothing, because its 36-byte header is incomplete.
    juce::MemoryBlock cutHeader (whole.getData(), 20);
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* root; // empty: no keys at all
        const char* loopEnd; // empty: no loop keys
    };
    const Case cases[] = {
        { "a whole chunk", flacWithBlock (chunkBytes ("smpl", whole)), "69", "30000" },
        { "a chunk size past its block counts what is there", flacWithBlock (chunkBytes ("smpl", whole, 0x7fffffff)), "69", "30000" },
        { "a million loops claimed, one written", flacWithBlock (chunkBytes ("smpl", smplChunk (69, 0, { { 1000, 30000 } }, 1000000))), "69", "30000" },
        { "a million loops claimed, none written", flacWithBlock (chunkBytes ("smpl", smplChunk (69, 0, {}, 1000000))), "69", "" },
        { "a chunk cut inside its header", flacWithBlock (chunkBytes ("smpl", cutHeader)), "", "" },
        { "a block whose length passes the file's end", flacWithBlock (chunkBytes ("smpl", whole), 0xffffff), "69", "30000" },
        { "a block cut inside the chunk's header", [&]
          {
              // Without audio the file ends with this block, so shortening the file cuts the chunk
              // itself. Of the 60-byte body 10 bytes stay, while the block and chunk headers go on
              // claiming the full length.
              auto b = flacWithBlock (chunkBytes ("smpl", whole), -1, false);
              b.setSize (b.getSize() - whole.getSize() + 10);
              return b;
          }(), "", "" },
        { "a block too short for a chunk header", flacWithBlock (juce::MemoryBlock ("smp", 3)), "", "" },
        { "another chunk", flacWithBlock (chunkBytes ("cue ", whole)), "", "" },
        { "not a FLAC stream", chunkBytes ("RIFF", whole), "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::MemoryInputStream in (c.bytes, false);
        // Starts away from the beginning on purpose: the values must be found wherever the stream
        // stands, and the position must be restored afterwards, on the damaged inputs too.
        in.setPosition (17);
        const auto values = flacSamplerMetadata (in);
        EXPECT_EQ (in.getPosition(), 17); // the reader's stream is left where it was
        // A missing key reads as an empty string, so the empty strings in the table check for
        // absence.
        EXPECT_EQ (values["MidiUnityNote"], c.root);
        EXPECT_EQ (values["Loop0End"], c.loopEnd);
        // The number of keys must follow the loops present, not the count claimed; a million
        // claimed loops may not add keys of their own.
        EXPECT_LE (values.size(), 15);
    }

    // A block of another application's id holding the same bytes is not the WAV's.
    auto other = flacWithBlock (chunkBytes ("smpl", whole));
    auto* p = static_cast<char*> (other.getData());
    // Looks for the block id and chunk id together, so a stray "riff" elsewhere is not touched.
    // The new id is also four bytes long, which keeps the lengths in the headers true.
    for (size_t i = 0; i + 4 <= other.getSize(); ++i)
        if (std::memcmp (p + i, "riffsmpl", 8) == 0)
            std::memcpy (p + i, "ATCH", 4);
    EXPECT_EQ (metadataOf (other).size(), 0);
}
} // namespace qv::sampler

namespace qv::sampler
{
namespace
{
/** FLAC bytes of the tone: its stream info, then one "aiff" block for each of chunks (each a
    chunk's header and body as an AIFF file has them). */
juce::MemoryBlock flacWithAiffBlocks (const std::vector<juce::MemoryBlock>& chunks)
{
    testfiles::FlacBlocks flac;
    flac.read (testfiles::flacKeepingChunks (toneWav().bytes()));
    flac.blocks.resize (1);
    // Each chunk gets a block of its own, in the order given, so a test can place the markers
    // before or after the instrument that refers to them.
    for (const auto& c : chunks)
    {
        juce::MemoryBlock block ("aiff", 4);
        block.append (c.getData(), c.getSize());
        flac.blocks.push_back ({ 2, block });
    }
    return flac.bytes();
}

juce::MemoryBlock aiffChunk (const char* id, const juce::MemoryBlock& data, juce::int64 claimedSize = -1)
{
    return chunkBytes (id, data, claimedSize, true);
}
} // namespace

// An AIFF loop is spread over two chunks: INST names two markers by id, and MARK says at which
// frame each one lies. The cases vary where those chunks stand and check that the FLAC copy gives
// the same answer as the AIFF.
TEST (FlacChunks, ALoopedAiffMadeFlacLoadsWithTheRootAndLoopTheAiffLoadsWith)
{
    using namespace aiffshapes;
    struct Case
    {
        const char* what;
        juce::MemoryBlock aiff;
        int root;
        float cents;
        double loopStart, loopEnd;
    };
    // The detune changes sign on the way in: 20 in the instrument chunk is expected as -20 cents.
    const Case cases[] = {
        { "a forward loop", looped (24000, 62, 0, 1000, 23000), 62, 0.0f, 1000, 23000 },
        { "a detune of 20 cents", looped (24000, 50, 20, 300, 20000), 50, -20.0f, 300, 20000 },
        { "play mode 0 is no loop", looped (24000, 62, 0, 1000, 23000, 0), 62, 0.0f, -1, -1 },
        { "markers after the audio, the loop's among others", [] {
              // The instrument loops from marker 7 to marker 3, so the result is 600 to 20000.
              // Markers are matched by id and not by their place in the list; marker 5 at frame
              // 100 must be ignored.
              Form f;
              return f.common (1, 16, 24000).chunk ("INST", instrument (57, 0, 1, 7, 3)).sound (pcm (16, 1, 24000))
                  .chunk ("MARK", markers ({ { 3, 20000 }, { 5, 100 }, { 7, 600 } })).bytes();
          }(), 57, 0.0f, 600, 20000 },
        { "samples after an offset", [] {
              // The six-byte offset before the samples must not shift the loop: marker positions
              // count frames, so 10 and 9000 come back unchanged.
              Form f;
              return f.common (1, 16, 24000).chunk ("MARK", markers ({ { 1, 10 }, { 2, 9000 } }))
                  .chunk ("INST", instrument (40, 0, 1, 1, 2)).sound (pcm (16, 1, 24000), 6).bytes();
          }(), 40, 0.0f, 10, 9000 },
        { "no instrument chunk", [] {
              Form f;
              return f.common (1, 16, 24000).chunk ("MARK", markers ({ { 1, 10 }, { 2, 9000 } })).sound (pcm (16, 1, 24000)).bytes();
          }(), -1, 0.0f, -1, -1 },
    };
    Folder folder;
    Decoder d;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto aiffFile = folder.file ("tone.aif"), flacFile = folder.file ("tone.flac");
        ASSERT_TRUE (aiffFile.replaceWithData (c.aiff.getData(), c.aiff.getSize()));
        const auto flac = flacKeepingAiffChunks (c.aiff);
        ASSERT_TRUE (flacFile.replaceWithData (flac.getData(), flac.getSize()));

        const auto fromAiff = d.decode (aiffFile), fromFlac = d.decode (flacFile);
        ASSERT_NE (fromAiff.sample, nullptr) << fromAiff.problem;
        ASSERT_NE (fromFlac.sample, nullptr) << fromFlac.problem;
        EXPECT_EQ (fromFlac.sample->rootFromFile, c.root);
        // The table's cents allow a rounding error, but the two files are compared exactly further
        // down, as both should arrive at the same float.
        EXPECT_NEAR (fromFlac.sample->centsFromFile, c.cents, 1e-3f);
        EXPECT_EQ (fromFlac.sample->loopStartFromFile, c.loopStart);
        EXPECT_EQ (fromFlac.sample->loopEndFromFile, c.loopEnd);
        EXPECT_EQ (fromFlac.sample->rootFromFile, fromAiff.sample->rootFromFile);
        EXPECT_EQ (fromFlac.sample->centsFromFile, fromAiff.sample->centsFromFile);
        EXPECT_EQ (fromFlac.sample->loopStartFromFile, fromAiff.sample->loopStartFromFile);
        EXPECT_EQ (fromFlac.sample->loopEndFromFile, fromAiff.sample->loopEndFromFile);
        ASSERT_EQ (fromFlac.sample->getNumFrames(), fromAiff.sample->getNumFrames());
        for (int i : { 0, 1, 4095, 4096, 20000, 23999 })
            EXPECT_EQ (fromFlac.sample->audio.getSample (0, i), fromAiff.sample->audio.getSample (0, i)) << i;
    }
}

TEST (FlacChunks, DamagedAiffBlocksGiveWhatTheyHoldAndNoMore)
{
    using namespace aiffshapes;
    const auto inst = aiffChunk ("INST", instrument (69, 0, 1, 1, 2));
    const auto marks = aiffChunk ("MARK", markers ({ { 1, 1000 }, { 2, 30000 } }));
    // Fills the list to 65535, the most a 16-bit count can state, with marker i at frame i. The
    // loop that uses it runs from marker 1 to marker 60000: the first is found, the second is not,
    // and a loop with one end missing is no loop at all.
    std::vector<std::pair<int, juce::uint32>> many;
    for (int i = 1; i <= 65535; ++i)
        many.push_back ({ i, (juce::uint32) i });
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* root; // empty: no keys at all
        double loopStart, loopEnd;
    };
    const Case cases[] = {
        { "whole chunks", flacWithAiffBlocks ({ marks, inst }), "69", 1000, 30000 },
        { "a marker count past what is written counts what is there",
          flacWithAiffBlocks ({ aiffChunk ("MARK", markers ({ { 1, 1000 }, { 2, 30000 } }, 65535)), inst }), "69", 1000, 30000 },
        { "a marker chunk size past its block counts what is there",
          flacWithAiffBlocks ({ inst, aiffChunk ("MARK", markers ({ { 1, 1000 }, { 2, 30000 } }), 0x7fffffff) }), "69", 1000, 30000 },
        // As the AIFF file itself is read: the first few thousand markers.
        { "a loop's marker past the listed ones is not found",
          flacWithAiffBlocks ({ aiffChunk ("MARK", markers (many)), aiffChunk ("INST", instrument (69, 0, 1, 1, 60000)) }), "69", -1, -1 },
        { "a marker whose name runs past its block is not there", [&] {
              // Takes three bytes off the end of the last marker before the chunk is built, so the
              // chunk's size is true and only marker 2 is incomplete. Marker 1 alone cannot make a
              // loop, but the root still stands.
              auto cut = markers ({ { 1, 1000 }, { 2, 30000 } });
              cut.setSize (cut.getSize() - 3);
              return flacWithAiffBlocks ({ inst, aiffChunk ("MARK", cut) });
          }(), "69", -1, -1 },
        { "an instrument chunk cut short gives nothing", [&] {
              // Cut after the chunk was built, so its header still claims the four bytes that are
              // gone. Unlike a shortened marker list, a shortened instrument chunk gives up
              // everything, its root included.
              juce::MemoryBlock cut (inst.getData(), inst.getSize() - 4);
              return flacWithAiffBlocks ({ marks, cut });
          }(), "", -1, -1 },
        { "markers alone give nothing", flacWithAiffBlocks ({ marks }), "", -1, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::MemoryInputStream in (c.bytes, false);
        in.setPosition (17);
        const auto values = flacSamplerMetadata (in);
        EXPECT_EQ (in.getPosition(), 17);
        EXPECT_EQ (values["MidiUnityNote"], c.root);
        EXPECT_LE (values.size(), 15);
        // The loop is checked after conversion to numbers, where -1 means none. No sample length
        // is passed in, so a missing loop here comes from the markers and not from a check against
        // the audio's end.
        const auto chunk = samplerChunkOf (values, 48000.0);
        EXPECT_EQ (chunk.loopStart, c.loopStart);
        EXPECT_EQ (chunk.loopEnd, c.loopEnd);
    }
}
} // namespace qv::sampler
