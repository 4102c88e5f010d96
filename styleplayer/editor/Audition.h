#pragma once

// The audition button of the chord/style player's panel: held, it sounds keys that show what
// the chord mode does (through the chord mode, as the keyboard would); with a progression on the
// keys or on the PROGRESSIONS page it latches, and loops the progression until clicked again or
// until the progression stops by itself.
//
// The frame builds the button in its own order (addButton), places it, and tells it when the
// progression stopped (through its button), and turns it off when the window closes.
//
// Threading: message thread only. It plays through the processor's keyboard state and the chord
// player's uiPlay flag (an atomic the audio thread reads).

#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/editor/SmallButtons.h"
#include "styleplayer/processor/OvlanderProcessor.h"

#include <vector>

namespace qv::styleplayer
{
class Audition
{
public:
    Audition (PanelFrame& frame, OvlanderProcessor& processor);

    void addButton (juce::Component& host);
    /** On: the chord mode's keys held, or the progression looped; off: whatever sounds stops. */
    void setAuditioning (bool on);
    /** Whether the button holds a progression preview. */
    bool isAuditioning() const noexcept { return auditioning; }

    PlayButton& button() noexcept { return playButton; }

private:
    int intParam (const char* id) const { return (int) frame.paramValue (id); }
    void stopSounding();

    PanelFrame& frame;
    OvlanderProcessor& processor;
    PlayButton playButton;
    std::vector<int> notes;
    bool auditioning = false;

    JUCE_DECLARE_NON_COPYABLE (Audition)
};
} // namespace qv::styleplayer
