// The processor leaves the window system alone without an editor (see the helper).

#include "clipper/processor/RazzekProcessor.h"
#include "testing/HeadlessChecks.h"

#include <gtest/gtest.h>

namespace qv::clipper
{
TEST (RazzekHeadless, NoConnectionToTheDisplayWithoutAnEditor)
{
    qtest::expectNoDisplayWithoutEditor<RazzekProcessor> ([] (RazzekProcessor& p) {
        p.setParameterValue ("drive", 6.0f); // the link moves the volume, told by a timer
        p.history().commit();
        p.history().undo();
        p.history().redo();
    });
}
} // namespace qv::clipper
