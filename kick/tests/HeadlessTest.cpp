// The processor leaves the window system alone without an editor (see the helper).

#include "kick/processor/ThumporaProcessor.h"
#include "testing/HeadlessChecks.h"

#include <gtest/gtest.h>

namespace qv::kick
{
TEST (ThumporaHeadless, NoConnectionToTheDisplayWithoutAnEditor)
{
    qtest::expectNoDisplayWithoutEditor<ThumporaProcessor> ([] (ThumporaProcessor& p) {
        auto* first = p.getParameters()[0];
        first->beginChangeGesture();
        first->setValueNotifyingHost (0.3f);
        first->endChangeGesture();
        p.history().commit();
        p.history().undo();
        p.history().redo();
    });
}
} // namespace qv::kick
