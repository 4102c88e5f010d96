/*
 * Keeps the status text with its expiry time, and lets other threads send text to the panel
 * through the message queue.
 */
#include "sampler/editor/StatusLine.h"

#include "sampler/editor/TembrixPanel.h"

namespace qv::sampler
{
void StatusLine::show (const juce::String& text, int durationMs, juce::uint32 nowMs)
{
    shown = text;
    // A negative duration counts as 0, so the text expires at the next expire() call.
    until = nowMs + (juce::uint32) juce::jmax (0, durationMs);
}

bool StatusLine::expire (juce::uint32 nowMs)
{
    // Signed distance, so a counter that wrapped past zero still reaches the expiry.
    if (shown.isEmpty() || (juce::int32) (nowMs - until) < 0)
        return false;
    shown = {};
    return true;
}

StatusPoster::StatusPoster (TembrixPanel& panel) : target (&panel) {}

void StatusPoster::post (const juce::String& text, int durationMs) const
{
    // The lambda captures this copy rather than the poster, which may be destroyed before it runs.
    auto weak = target;
    juce::MessageManager::callAsync ([weak, text, durationMs] {
        if (auto* panel = dynamic_cast<TembrixPanel*> (weak.getComponent()))
            panel->showStatus (text, durationMs);
    });
}
} // namespace qv::sampler
