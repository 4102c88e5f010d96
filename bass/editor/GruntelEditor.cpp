/*
 * Joins the panel, the keys strip and the scaled window, and hands the panel's toggle requests to
 * the window. Both simple-view toggles run through setSimpleView(), which stores the choice in the
 * processor, switches the panel, then sets the size limits and the bounds. The constructor ends
 * with the same call, so a reopened editor gets its stored view and size by the usual path.
 */
#include "bass/editor/GruntelEditor.h"

#include "uikit/ParamLookup.h"

namespace qv::bass
{
GruntelEditor::GruntelEditor (GruntelProcessor& p)
    : uikit::DrawerEditor (p, p.uiScale(), std::make_unique<GruntelPanel> (p), p.window().keysOpen),
      processor (p),
      panel (shellAs<GruntelPanel>()),
      drawer (p.window().keyboardState, [&p] {
          // A legato note change glides in mono with a glide time of at least half a millisecond.
          const auto* mono = p.parameters().getRawParameterValue ("mono");
          const auto* glide = p.parameters().getRawParameterValue ("glide");
          return mono != nullptr && glide != nullptr && mono->load() > 0.5f && glide->load() >= 0.5f;
      })
{
    // The stored scale, read before anything resized the window.
    const float scale = storedScale();
    setDrawer (drawer, drawer.getSettings().designHeight);

    panel.onToggleSimpleView = [this] { toggleSimpleView(); };
    panel.onApplySimpleView = [this] { reapplySimpleView(); };
    panel.onToggleKeys = [this] { toggleKeys(); };
    onDrawerOpenChanged = [this] (bool open) {
        panel.keysToggle().on = panel.keysToggle().filled = open;
        panel.keysToggle().repaint();
    };
    // onDrawerOpenChanged reports later changes, so the button's first state is copied here.
    panel.keysToggle().on = panel.keysToggle().filled = isDrawerOpen();

    // setSimpleView() multiplies by uiScale, so the scale read at the top goes back in before that
    // call.
    processor.uiScale().store (scale);
    setSimpleView (processor.window().simpleView.load());
}

int GruntelEditor::getControlParameterIndex (juce::Component& c) { return uikit::paramIndexOf (&c, processor); }

void GruntelEditor::updateSizeLimits()
{
    setDesignHeight (heightFor (drawerOpenness()));
}

void GruntelEditor::setSimpleView (bool simple)
{
    processor.window().simpleView.store (simple);
    panel.setView (simple ? GruntelPanel::simple : GruntelPanel::allControls);
    updateSizeLimits();
    const float s = processor.uiScale().load();
    setBounds (getX(), getY(), juce::roundToInt (baseWidth * s), juce::roundToInt (heightFor (drawerOpenness()) * s));
    // setBounds() calls resized() just when the size changes. A change of view can leave the size
    // as it was, so the new layout is asked for here.
    resized();
}

void GruntelEditor::toggleSimpleView() { setSimpleView (! processor.window().simpleView.load()); }

void GruntelEditor::reapplySimpleView() { setSimpleView (processor.window().simpleView.load()); }

juce::AudioProcessorEditor* GruntelProcessor::createEditor() { return new GruntelEditor (*this); }
} // namespace qv::bass
