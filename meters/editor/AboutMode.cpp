// The About overlay of the meters window: it covers the panel, growing the window while it is
// open when the window is too small for its card.

#include "meters/editor/LumetraPanel.h"
#include "uikit/about/AboutPanel.h"

namespace qv::meters
{
void LumetraPanel::openAbout()
{
    if (about != nullptr)
        return;
    auto overlay = std::make_unique<sui::AboutPanel> (sui::AboutInfo { "views", "Lumetra", {} });
    overlay->tab = "ABOUT";
    // The overlay calls this from its own mouse handler: it is deleted after that returns.
    juce::Component::SafePointer<LumetraPanel> safe (this);
    overlay->onClose = [safe]
    {
        juce::MessageManager::callAsync ([safe]
        {
            if (safe != nullptr)
                safe->closeAbout();
        });
    };
    about = std::move (overlay);

    if ((getWidth() < 700 || getHeight() < 460) && resizeEditor)
    {
        sizeBeforeAbout[0] = getWidth();
        sizeBeforeAbout[1] = getHeight();
        resizeEditor (juce::jmax (getWidth(), 700), juce::jmax (getHeight(), 460));
    }
    addAndMakeVisible (*about);
    about->setBounds (getLocalBounds());
    repaint();
}

void LumetraPanel::closeAbout()
{
    if (about == nullptr)
        return;
    about.reset();
    if (sizeBeforeAbout[0] > 0 && sizeBeforeAbout[1] > 0 && resizeEditor)
        resizeEditor (sizeBeforeAbout[0], sizeBeforeAbout[1]);
    sizeBeforeAbout[0] = sizeBeforeAbout[1] = 0;
    resized();
    repaint();
}
} // namespace qv::meters
