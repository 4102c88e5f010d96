#include "uikit/window/DrawerEditor.h"

#include <cmath>

namespace qv::uikit
{
DrawerEditor::DrawerEditor (juce::AudioProcessor& p, std::atomic<float>& scaleValue, std::unique_ptr<Shell> s,
                            std::atomic<bool>& storedOpen)
    : ShellEditor (p, scaleValue, std::move (s)), openStore (storedOpen)
{
}

DrawerEditor::~DrawerEditor() { stopTimer(); }

float DrawerEditor::heightFor (float open) const noexcept
{
    return (float) shellAs<Shell>().face.height + (float) drawerHeight * open;
}

void DrawerEditor::setDrawer (juce::Component& d, int height)
{
    // Read before anything below resizes the window (and so stores the scale of that size).
    const float scale = storedScale();
    drawer = &d;
    drawerHeight = height;
    addAndMakeVisible (*drawer); // drawn in the window's look, the shell's

    openness = target = openStore.load() ? 1.0f : 0.0f;
    setDesignHeight (heightFor (openness));
    setSize (juce::roundToInt ((float) Shell::designWidth * scale), juce::roundToInt (heightFor (openness) * scale));
    resized();
}

void DrawerEditor::resized()
{
    ShellEditor::resized();
    if (drawer == nullptr)
        return;
    drawer->setBounds (0, shellAs<Shell>().face.height, Shell::designWidth, drawerHeight);
    drawer->setTransform (juce::AffineTransform::scale (scale()));
}

void DrawerEditor::setDrawerOpen (bool open)
{
    target = open ? 1.0f : 0.0f;
    openStore.store (open);
    if (onDrawerOpenChanged)
        onDrawerOpenChanged (open);
    startTimer (16);
}

void DrawerEditor::timerCallback()
{
    openness += (target - openness) * 0.25f;
    const bool done = std::abs (target - openness) < 0.01f;
    if (done)
    {
        openness = target;
        stopTimer();
    }
    // The window's shape is free while the drawer moves and kept again once it rests.
    setDesignHeight (heightFor (openness), false);
    setBounds (getX(), getY(), getWidth(), juce::roundToInt (heightFor (openness) * scaleStore.load()));
    if (done)
        setDesignHeight (heightFor (openness));
}
} // namespace qv::uikit
