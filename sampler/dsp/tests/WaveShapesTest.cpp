// WAV and AIFF files in every chunk shape that tools and hostile senders make, each loaded through
// the loader in a child process of its own: each must load (all its frames, its loop where its
// sampler or instrument chunk is sound, its markers where its list is) or be refused with its
// sentence, within a second and 100 MB, and the child must come back alive. The same rows'
// figures for any build: tools/waveshapes (--aiff for the AIFF rows).

#include "sampler/dsp/tests/AiffShapes.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/dsp/tests/WaveShapes.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qv::sampler
{
namespace
{
/** Every shape written as fileName and loaded in a child whose address space may grow by room. */
void expectEveryShapeKept (const std::vector<waveshapes::Shape>& shapes, const char* fileName, juce::int64 room)
{
    // Far past the budget, so that a row that hangs fails in its time instead of holding the test.
    const double timeout = 10.0 * qtest::timeStretch;
    testfiles::Folder folder;
    const auto file = folder.file (fileName);
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (shape.what);
        const auto bytes = shape.bytes();
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        const auto c = waveshapes::loadContained (file, timeout, room);
        std::printf ("  %s: %s\n", shape.what.toRawUTF8(), c.describe (timeout).toRawUTF8());
        EXPECT_TRUE (c.answered) << c.describe (timeout);
        if (! c.answered)
            continue;
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (c.cost, waveshapes::shapeBudget, spent)) << spent;
        const auto& want = shape.expected;
        const auto& got = c.outcome;
        EXPECT_GE (got.frames, want.frames);
        EXPECT_LE (got.frames, want.frames + shape.framesSlack);
        EXPECT_EQ (got.root, want.root);
        EXPECT_EQ (got.loopStart, want.loopStart);
        EXPECT_EQ (got.loopEnd, want.loopEnd);
        EXPECT_EQ (got.labels, want.labels);
        EXPECT_EQ (got.problem, want.problem);
    }
}
} // namespace

TEST (LoaderWaveShapes, EveryChunkShapeLoadsOrIsRefusedWithinASecondAnd100MB)
{
    expectEveryShapeKept (waveshapes::shapes(), waveshapes::shapeFileName, (juce::int64) 1 << 30);
}

// With the address space the outside tests gave each file, in which JUCE's AIFF reader met a
// failed allocation of what an instrument chunk claimed.
TEST (LoaderAiffShapes, EveryChunkShapeLoadsOrIsRefusedWithinASecondAnd100MB)
{
    expectEveryShapeKept (aiffshapes::shapes(), aiffshapes::shapeFileName, aiffshapes::shapeRoom);
}
} // namespace qv::sampler
