#pragma once

// GruntelEditor, the bass synthesizer's window: the family's scaled window with a drawer
// (uikit::DrawerEditor) around the panel, with the keys strip (1120 x 132) that slides out below it
// by growing the window. The scale, the strip's state and the simple-view choice live in the processor (uiScale,
// keysOpen, simpleView), so a reopened editor comes back as it was. Sizes: 672 x 414 to
// 2240 x 1380 with the keys closed, 672 x 493 to 2240 x 1644 open, at the panel's aspect ratio.
//
// Threading: message thread only; uiScale, keysOpen and simpleView are atomics the host may read
// from its own thread when it saves the state. The editor may be destroyed and made again at any
// time while audio runs: the processor keeps no pointer to it.

#include "bass/editor/GruntelPanel.h"
#include "bass/editor/KeysDrawer.h"
#include "uikit/window/DrawerEditor.h"

namespace qv::bass
{
class GruntelEditor : public uikit::DrawerEditor
{
public:
    static constexpr int baseWidth = 1120;

    explicit GruntelEditor (GruntelProcessor& processor);

    /** The parameter of the control under the mouse, for the host's own mapping. */
    int getControlParameterIndex (juce::Component&) override;

    void setKeysOpen (bool open) { setDrawerOpen (open); }
    void toggleKeys() { toggleDrawer(); }
    void setSimpleView (bool simple);
    void toggleSimpleView();
    void reapplySimpleView();
    void updateSizeLimits();

    GruntelProcessor& processor;
    GruntelPanel& panel;
    keys::Drawer drawer;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GruntelEditor)
};
} // namespace qv::bass
