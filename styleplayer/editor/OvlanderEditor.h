#pragma once

// OvlanderEditor, the chord/style player's window: the family's scaled window with a drawer
// (uikit::DrawerEditor) around the panel (1120 x 690), with the keys drawer (1120 x 224) that slides
// out below it by growing the window. The scale and the drawer's state live in the processor (uiScale,
// keysOpen), so a reopened editor comes back as it was: 672 x 414 to 2240 x 1380 with the drawer
// closed, 672 x 548 to 2240 x 1828 open, at the panel's aspect ratio.
//
// Threading: message thread only; uiScale and keysOpen are atomics the host may read from its
// own thread when it saves the state. The editor may be destroyed and made again at any time
// while audio runs: the processor keeps no pointer to it.

#include "styleplayer/editor/KeysDrawer.h"
#include "styleplayer/editor/OvlanderPanel.h"
#include "uikit/window/DrawerEditor.h"

namespace qv::styleplayer
{
class OvlanderEditor : public uikit::DrawerEditor
{
public:
    explicit OvlanderEditor (OvlanderProcessor& processor);

    /** The parameter of the control under the mouse, for the host's own mapping. */
    int getControlParameterIndex (juce::Component&) override;

    void setKeysOpen (bool open) { setDrawerOpen (open); }
    void toggleKeys() { toggleDrawer(); }

    OvlanderProcessor& processor;
    OvlanderPanel& panel;
    KeysDrawer drawer;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvlanderEditor)
};
} // namespace qv::styleplayer
