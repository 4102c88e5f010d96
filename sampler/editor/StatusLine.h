#pragma once

// The panel's status line: one short lower-case sentence shown in the hint box for a given time
// (1500 to 8000 ms by the message), replaced whole by the next one, which restarts the time.
//
// Threading: the line itself is the message thread's. Another thread (a worker finishing a job,
// a host's own thread) posts through a StatusPoster, which carries a weak reference to the panel
// across to the message thread: the text shows there, or nowhere once the panel has gone. The
// audio thread never posts (posting allocates).

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler
{
class StatusLine
{
public:
    /** Shows text until now + durationMs; an empty text with 0 clears it. */
    void show (const juce::String& text, int durationMs, juce::uint32 nowMs);
    /** Clears the text once now has reached its expiry (the counter may wrap); true when it did. */
    bool expire (juce::uint32 nowMs);

    const juce::String& text() const noexcept { return shown; }
    bool isShowing() const noexcept { return shown.isNotEmpty(); }
    juce::uint32 expiry() const noexcept { return until; }

private:
    juce::String shown;
    juce::uint32 until = 0;
};

class TembrixPanel;

/** A copyable handle that posts to a panel's status line from any thread but the audio thread. */
class StatusPoster
{
public:
    StatusPoster() = default;
    explicit StatusPoster (TembrixPanel& panel);

    void post (const juce::String& text, int durationMs) const;

private:
    juce::Component::SafePointer<juce::Component> target;
};
} // namespace qv::sampler
