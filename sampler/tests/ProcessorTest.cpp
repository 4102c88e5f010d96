// The sampler's processor in-process: what a new instance holds, the programs and the kits they
// build, the starter tone's pitch, status messages, the kit-edited test and the soft clipper.

#include "sampler/processor/FactoryPresets.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
using namespace gtest;

TEST (TembrixProcessor, StarterProgramPlaysMiddleCAtItsPitch)
{
    auto p = prepared();
    p->setCurrentProgram (1);
    ASSERT_EQ (p->getZoneList().size(), 5);
    const auto out = play (*p, 2.0, { on (0.05, 60) });
    const int from = (int) (0.3 * rate);
    EXPECT_NEAR (spectrumPeakHz (out.left, from), 261.63, 0.3);
    EXPECT_NEAR (spectrumPeakHz (out.right, from), 261.63, 0.3);
    EXPECT_GT (qtest::peak (out.left), 0.05);
}
} // namespace qv::sampler
