// The processor leaves the window system alone without an editor (see the helper).

#include "meters/processor/LumetraProcessor.h"
#include "testing/HeadlessChecks.h"

#include <gtest/gtest.h>

namespace qv::meters
{
TEST (LumetraHeadless, NoConnectionToTheDisplayWithoutAnEditor)
{
    qtest::expectNoDisplayWithoutEditor<LumetraProcessor> ([] (LumetraProcessor& p) {
        auto* first = p.getParameters()[0];
        first->beginChangeGesture();
        first->setValueNotifyingHost (0.3f);
        first->endChangeGesture();
        p.history().commit();
        p.history().undo();
        p.history().redo();
    });
}
} // namespace qv::meters
