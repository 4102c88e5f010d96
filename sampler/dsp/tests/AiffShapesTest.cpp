// AIFF files in the shapes that crashed, held or flooded JUCE's AIFF reader, each loaded through
// the loader in a child process of its own, with the address space the outside tests gave it:
// each must load (all its frames, its markers within the listed count) or be refused with its
// sentence, within a second and 100 MB, and the child must come back alive. The same rows'
// figures for any build: tools/waveshapes --aiff.

#include "sampler/dsp/tests/AiffShapes.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qv::sampler
{
TEST (LoaderAiffShapes, EveryChunkShapeLoadsOrIsRefusedWithinASecondAnd100MB)
{
    // Far past the budget, so that a row that hangs fails in its time instead of holding the test.
    const double timeout = 10.0 * qtest::timeStretch;
    testfiles::Folder folder;
    const auto file = folder.file (aiffshapes::shapeFileName);
    for (const auto& shape : aiffshapes::shapes())
    {
        SCOPED_TRACE (shape.what);
        const auto bytes = shape.bytes();
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        const auto c = waveshapes::loadContained (file, timeout, aiffshapes::shapeRoom);
        std::printf ("  %s: %s\n", shape.what.toRawUTF8(), c.describe (timeout).toRawUTF8());
        EXPECT_TRUE (c.answered) << c.describe (timeout);
        if (! c.answered)
            continue;
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (c.cost, waveshapes::shapeBudget, spent)) << spent;
        const auto& want = shape.expected;
        const auto& got = c.outcome;
        EXPECT_EQ (got.frames, want.frames);
        EXPECT_EQ (got.root, want.root);
        EXPECT_EQ (got.loopStart, want.loopStart);
        EXPECT_EQ (got.loopEnd, want.loopEnd);
        EXPECT_EQ (got.labels, want.labels);
        EXPECT_EQ (got.problem, want.problem);
    }
}
} // namespace qv::sampler
