#include "bass/editor/GruntelEditor.h"

#include "uikit/ParamLookup.h"

#include <cmath>

namespace qv::bass
{
GruntelEditor::GruntelEditor (GruntelProcessor& p)
    : sui::ShellEditor (p, p.uiScale, std::make_unique<GruntelPanel> (p)),
      processor (p),
      panel (shellAs<GruntelPanel>()),
      drawer (p.window().keyboardState, [&p] {
          // A legato note change glides in mono with a glide time of at least half a millisecond.
          const auto* mono = p.parameters.getRawParameterValue ("mono");
          const auto* glide = p.parameters.getRawParameterValue ("glide");
          return mono != nullptr && glide != nullptr && mono->load() > 0.5f && glide->load() >= 0.5f;
      })
{
    // The stored scale, read before anything resized the window.
    const float scale = storedScale();
    drawer.setLookAndFeel (&panel.look);
    addAndMakeVisible (drawer);

    panel.onToggleSimpleView = [this] { toggleSimpleView(); };
    panel.onApplySimpleView = [this] { reapplySimpleView(); };
    panel.onToggleKeys = [this] { toggleKeys(); };

    keysOpenAmount = keysOpenTarget = processor.window().keysOpen.load() ? 1.0f : 0.0f;
    panel.keysButton.on = panel.keysButton.filled = keysOpenTarget > 0.5f;

    processor.uiScale.store (scale);
    setSimpleView (processor.window().simpleView.load());
}

GruntelEditor::~GruntelEditor()
{
    stopTimer();
    drawer.setLookAndFeel (nullptr);
}

int GruntelEditor::getControlParameterIndex (juce::Component& c) { return sui::paramIndexOf (&c, processor); }

void GruntelEditor::updateSizeLimits()
{
    setDesignHeight (heightFor (keysOpenAmount));
}

void GruntelEditor::resized()
{
    sui::ShellEditor::resized();
    drawer.setBounds (0, baseHeight, baseWidth, drawerHeight);
    drawer.setTransform (juce::AffineTransform::scale (scale()));
}

void GruntelEditor::setKeysOpen (bool open)
{
    keysOpenTarget = open ? 1.0f : 0.0f;
    processor.window().keysOpen.store (open);
    panel.keysButton.on = panel.keysButton.filled = open;
    panel.keysButton.repaint();
    startTimer (16);
}

void GruntelEditor::toggleKeys() { setKeysOpen (keysOpenTarget < 0.5f); }

void GruntelEditor::setSimpleView (bool simple)
{
    processor.window().simpleView.store (simple);
    panel.setView (simple ? GruntelPanel::simple : GruntelPanel::allControls);
    updateSizeLimits();
    const float s = processor.uiScale.load();
    setBounds (getX(), getY(), juce::roundToInt (baseWidth * s), juce::roundToInt (heightFor (keysOpenAmount) * s));
    resized();
}

void GruntelEditor::toggleSimpleView() { setSimpleView (! processor.window().simpleView.load()); }

void GruntelEditor::reapplySimpleView() { setSimpleView (processor.window().simpleView.load()); }

void GruntelEditor::timerCallback()
{
    keysOpenAmount += (keysOpenTarget - keysOpenAmount) * 0.25f;
    const bool done = std::abs (keysOpenTarget - keysOpenAmount) < 0.01f;
    if (done)
    {
        keysOpenAmount = keysOpenTarget;
        stopTimer();
    }
    // The window's shape changes while the strip moves; it is kept again once it rests.
    setDesignHeight (heightFor (keysOpenAmount), false);
    setBounds (getX(), getY(), getWidth(), juce::roundToInt (heightFor (keysOpenAmount) * processor.uiScale.load()));
    if (done)
        updateSizeLimits();
}

juce::AudioProcessorEditor* GruntelProcessor::createEditor() { return new GruntelEditor (*this); }
} // namespace qv::bass
