#include "kick/editor/ThumporaEditor.h"

#include <cmath>

namespace qv::kick
{
ThumporaEditor::ThumporaEditor (ThumporaProcessor& p)
    : sui::ShellEditor (p, p.uiScale, std::make_unique<ThumporaPanel> (p)),
      processor (p),
      panel (shellAs<ThumporaPanel>()),
      drawer (p)
{
    drawer.setLookAndFeel (&panel.look);
    addAndMakeVisible (drawer);
    panel.onToggleKeys = [this] { toggleKeys(); };

    // The shell opened at the stored scale (read before anything resized the window).
    const float scale = storedScale();
    keysOpen = processor.keysOpen.load();
    openness = target = keysOpen ? 1.0f : 0.0f;
    setDesignHeight (heightFor (openness));
    setSize (juce::roundToInt (ThumporaPanel::designWidth * scale), juce::roundToInt (heightFor (openness) * scale));
    resized();
}

ThumporaEditor::~ThumporaEditor()
{
    stopTimer();
    drawer.setLookAndFeel (nullptr);
}

void ThumporaEditor::resized()
{
    sui::ShellEditor::resized();
    drawer.setBounds (0, ThumporaPanel::designHeight, ThumporaPanel::designWidth, drawerHeight);
    drawer.setTransform (juce::AffineTransform::scale (scale()));
}

void ThumporaEditor::setKeysOpen (bool open)
{
    keysOpen = open;
    target = open ? 1.0f : 0.0f;
    processor.keysOpen.store (open);
    repaint();
    startTimer (16);
}

void ThumporaEditor::toggleKeys()
{
    setKeysOpen (target < 0.5f);
}

void ThumporaEditor::timerCallback()
{
    openness += (target - openness) * 0.25f;
    const bool done = std::abs (target - openness) < 0.01f;
    if (done)
    {
        openness = target;
        stopTimer();
    }
    // The window's shape changes while the drawer moves; it is kept again once it rests.
    setDesignHeight (heightFor (openness), done);

    const auto height = juce::roundToInt (heightFor (openness) * processor.uiScale.load());
    setBounds (getX(), getY(), getWidth(), height);
}

juce::AudioProcessorEditor* ThumporaProcessor::createEditor() { return new ThumporaEditor (*this); }
} // namespace qv::kick
