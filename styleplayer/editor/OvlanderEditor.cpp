/*
 * Joins the panel and the keys drawer in one window and keeps the panel's keys button lit in step
 * with the drawer, whichever of the two changed it.
 */
#include "styleplayer/editor/OvlanderEditor.h"

#include "uikit/ParamLookup.h"

namespace qv::styleplayer
{
OvlanderEditor::OvlanderEditor (OvlanderProcessor& p)
    : uikit::DrawerEditor (p, p.uiScale(), std::make_unique<OvlanderPanel> (p), p.keysOpen()),
      processor (p),
      panel (shellAs<OvlanderPanel>()),
      drawer (p)
{
    setDrawer (drawer, drawer.getSettings().designHeight);
    drawer.onProblem = [this] (const juce::String& text) { panel.showStatus ("keys", text, 6000); };

    panel.onKeysClicked = [this] { toggleKeys(); };
    onDrawerOpenChanged = [this] (bool open) {
        panel.keysToggle().on = panel.keysToggle().filled = open;
        panel.keysToggle().repaint();
    };
    // Set once by hand: the callback above was not yet in place while the window took its starting
    // state.
    panel.keysToggle().on = panel.keysToggle().filled = isDrawerOpen();
}

int OvlanderEditor::getControlParameterIndex (juce::Component& c) { return uikit::paramIndexOf (&c, processor); }

juce::AudioProcessorEditor* OvlanderProcessor::createEditor() { return new OvlanderEditor (*this); }
} // namespace qv::styleplayer
