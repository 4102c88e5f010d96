#pragma once

// ThumporaEditor, the kick's window: the family's scaled window with a drawer
// (uikit::DrawerEditor) around the panel, with the keys drawer (1120 x 132) that slides out below
// it. The scale and the drawer's state live in the processor (uiScale, keysOpen), so a reopened
// editor comes back as it was.
//
// Threading: message thread only; uiScale and keysOpen are atomics the host may read from its
// own thread when it saves the state.

#include "kick/editor/KeysDrawer.h"
#include "kick/editor/ThumporaPanel.h"
#include "uikit/window/DrawerEditor.h"

namespace qv::kick
{
class ThumporaEditor : public uikit::DrawerEditor
{
public:
    explicit ThumporaEditor (ThumporaProcessor& processor);

    void setKeysOpen (bool open) { setDrawerOpen (open); }
    void toggleKeys() { toggleDrawer(); }

    ThumporaProcessor& processor;
    ThumporaPanel& panel;
    kick::KeysDrawer drawer;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumporaEditor)
};
} // namespace qv::kick
