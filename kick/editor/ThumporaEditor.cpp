#include "kick/editor/ThumporaEditor.h"

namespace qv::kick
{
ThumporaEditor::ThumporaEditor (ThumporaProcessor& p)
    : uikit::DrawerEditor (p, p.uiScale(), std::make_unique<ThumporaPanel> (p), p.keysOpen()),
      processor (p),
      panel (shellAs<ThumporaPanel>()),
      drawer (p)
{
    setDrawer (drawer, drawer.getSettings().designHeight);
    panel.onToggleKeys = [this] { toggleKeys(); };
    onDrawerOpenChanged = [this] (bool) { repaint(); };
}

juce::AudioProcessorEditor* ThumporaProcessor::createEditor() { return new ThumporaEditor (*this); }
} // namespace qv::kick
