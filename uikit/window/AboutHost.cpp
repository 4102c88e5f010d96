/*
 * Each open() builds a fresh panel and close() destroys it, so a non-null overlay is the open
 * state. A growth of the window is noted in sizeBefore, which close() uses up; a zero size there
 * means nothing to restore.
 */
#include "uikit/window/AboutHost.h"

namespace qv::uikit
{
AboutHost::AboutHost (juce::Component& o, AboutInfo i) : info (std::move (i)), owner (o) {}

AboutHost::~AboutHost() { overlay.reset(); }

void AboutHost::open (const juce::String& tab)
{
    const bool wasOpen = overlay != nullptr;
    overlay = std::make_unique<AboutPanel> (info);
    overlay->tab = tab.toUpperCase();

    juce::Component::SafePointer<AboutPanel> from (overlay.get());
    overlay->onClose = [this, from]
    {
        juce::MessageManager::callAsync ([this, from]
        {
            // The overlay lives only inside this host, so while it exists the host does too.
            if (from != nullptr && from.getComponent() == overlay.get())
                close();
        });
    };

    // Reopening must not record the grown size as the original. Each side grows on its own: 252 x
    // 940 becomes 700 x 940.
    if (! wasOpen && resizeWindow && (owner.getWidth() < minimumSize.x || owner.getHeight() < minimumSize.y))
    {
        sizeBefore = { owner.getWidth(), owner.getHeight() };
        resizeWindow (juce::jmax (owner.getWidth(), minimumSize.x), juce::jmax (owner.getHeight(), minimumSize.y));
    }
    owner.addAndMakeVisible (*overlay);
    layout();
    owner.repaint();
}

void AboutHost::close()
{
    if (overlay == nullptr)
        return;
    overlay.reset();
    // Emptied here so that a later opening that needs no growth does not bring back an old size.
    const auto before = std::exchange (sizeBefore, {});
    if (before.x > 0 && before.y > 0 && resizeWindow)
        resizeWindow (before.x, before.y);
    owner.repaint();
    if (onClosed)
        onClosed();
}

void AboutHost::layout()
{
    if (overlay != nullptr)
        overlay->setBounds (owner.getLocalBounds());
}
} // namespace qv::uikit
