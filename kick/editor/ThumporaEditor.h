#pragma once

// ThumporaEditor, the kick's window: the family's scaled window (sui::ShellEditor) around the
// panel, with the keys drawer (1120 x 132) that slides out below it. The scale and the drawer's
// state live in the processor (uiScale, keysOpen), so a reopened editor comes back as it was.
//
// Threading: message thread only; uiScale and keysOpen are atomics the host may read from its
// own thread when it saves the state.

#include "kick/editor/KeysDrawer.h"
#include "kick/editor/ThumporaPanel.h"
#include "uikit/window/ShellEditor.h"

namespace qv::kick
{
class ThumporaEditor : public sui::ShellEditor, public juce::Timer
{
public:
    static constexpr int drawerHeight = 132;

    explicit ThumporaEditor (ThumporaProcessor& processor);
    ~ThumporaEditor() override;

    void resized() override;
    void timerCallback() override;

    void setKeysOpen (bool open);
    void toggleKeys();

    ThumporaProcessor& processor;
    ThumporaPanel& panel;
    kick::KeysDrawer drawer;
    float openness = 0.0f, target = 0.0f;
    bool keysOpen = false;

private:
    float heightFor (float drawerOpenness) const { return (float) ThumporaPanel::designHeight + drawerHeight * drawerOpenness; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumporaEditor)
};
} // namespace qv::kick
