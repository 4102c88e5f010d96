#pragma once

// uikit::DrawerEditor, the family's window with a drawer below the shell (the on-screen keys): the
// drawer lies at the shell's foot at its design size, scaled with the window, and slides open or
// closed by growing the window (a quarter of the way each 16 ms tick), the window's shape kept
// again once it rests. Whether the drawer is open lives in the processor, so a reopened window
// comes back as it was.
//
// Threading: message thread only; the stored open flag is an atomic of the processor, written
// here and read when the host saves the state on its own thread.

#include "uikit/window/ShellEditor.h"

#include <functional>

namespace qv::uikit
{
class DrawerEditor : public ShellEditor, public juce::Timer
{
public:
    DrawerEditor (juce::AudioProcessor& processor, std::atomic<float>& storedScale, std::unique_ptr<Shell> shell,
                  std::atomic<bool>& storedOpen);
    ~DrawerEditor() override;

    /** Puts the product's drawer (design height drawerHeight; a member of the product's editor,
        so it outlives nothing here) below the shell, open or closed as stored, and sizes the
        window at the stored scale. Once, from the product's constructor. */
    void setDrawer (juce::Component& drawer, int drawerHeight);

    /** Slides the drawer open or closed and stores the choice; onDrawerOpenChanged is told. */
    void setDrawerOpen (bool open);
    void toggleDrawer() { setDrawerOpen (! isDrawerOpen()); }
    bool isDrawerOpen() const noexcept { return target > 0.5f; }

    /** The window's design height with the drawer that far open (0 closed, 1 open). */
    float heightFor (float openness) const noexcept;
    /** How far the drawer is open now. */
    float drawerOpenness() const noexcept { return openness; }

    void resized() override;
    void timerCallback() override;

    /** After setDrawerOpen, with the new choice: the product shows it on its keys button. */
    std::function<void (bool open)> onDrawerOpenChanged;

private:
    std::atomic<bool>& openStore;
    juce::Component* drawer = nullptr;
    int drawerHeight = 0;
    float openness = 0.0f, target = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawerEditor)
};
} // namespace qv::uikit
