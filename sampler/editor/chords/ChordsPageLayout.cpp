// The page's layout and its own drawing: the tab row, the settings view, and each tab's part of
// the page where it shows.

#include "sampler/editor/chords/ChordsPage.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
void ChordsPage::resized()
{
    int x = 0;
    for (auto* b : tabButtons)
    {
        const auto font = uikit::monoFont (9.5f, 0.13f);
        const int width = juce::roundToInt (uikit::textWidth (font, b->caption.toUpperCase()) / 0.76f) + 16;
        b->setBounds (x, 0, width, 26);
        b->setAlpha (b->caption.toUpperCase() == tab ? 1.0f : 0.55f);
        x += width + 4;
    }
    for (auto* c : getChildren())
        if (! tabButtons.contains (dynamic_cast<uikit::Button*> (c)))
            c->setVisible (false);

    const int w = getWidth(), h = getHeight();
    if (tab == "KEYS")
        keys->layout (w);
    else if (tab == "PROGRESSION")
        progression->layout (w, h);
    else if (tab == "LIBRARY")
        library->layout (w, h);
    else if (tab == "CATCH")
        catching->layout (w, h);
}

void ChordsPage::layoutSettings()
{
    const int ws = settings.getWidth();
    auto& caps = settings.captions;
    caps.clear();
    caps.push_back ({ "MODE", { 0, 0, 80, 14 } });
    modeSwitch.setBounds (0, 16, ws, 30);
    caps.push_back ({ "KEY", { 0, 60, 64, 28 } });
    keyChoice->setBounds (64, 60, 96, 28);
    keys->findKeyButton.setBounds (166, 60, 144, 28);
    caps.push_back ({ "SCALE", { 0, 96, 64, 28 } });
    scaleChoice->setBounds (64, 96, 246, 28);
    caps.push_back ({ "CHORD", { 0, 132, 64, 28 } });
    chordChoice->setBounds (64, 132, 246, 28);
    caps.push_back ({ "SIZE", { 0, 168, 64, 28 } });
    sizeChoice->setBounds (64, 168, 246, 28);
    caps.push_back ({ "BASS SPLIT", { 334, 60, 110, 28 } });
    splitChoice->setBounds (444, 60, ws - 444, 28);
    caps.push_back ({ "TRANSPOSE", { 334, 96, 110, 28 } });
    transposeChoice->setBounds (444, 96, ws - 444, 28);
    strumKnob->place (394, 156, 11);
    humanizeKnob->place (524, 156, 11);
    settings.repaint();
}

//==============================================================================
void ChordsPage::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    for (auto* b : tabButtons)
        if (b->caption.toUpperCase() == tab)
        {
            const float t = uikit::textWidth (uikit::monoFont (b->fontHeight, 0.13f), b->caption.toUpperCase());
            const auto r = b->getBounds().toFloat();
            g.setColour (palette.accent);
            g.fillRoundedRectangle (r.getCentreX() - t / 2.0f, r.getBottom() - 3.0f, t, 2.5f, 1.25f);
        }
    if (tab == "KEYS")
        keys->paint (g);
    else if (tab == "PROGRESSION")
        progression->paint (g);
    else if (tab == "CATCH")
        catching->paint (g);
}
} // namespace qv::sampler
