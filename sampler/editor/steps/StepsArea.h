#pragma once

// The steps view's room of the panel: the step view in the "steps" place, its hooks answered by
// the panel (status line, prompts, questions asked once the current event is over, the MIDI files
// of drag-out and SAVE, the panel's output menu for a row's sound, the panel laid out again), and its play cursor
// driven by the panel's tick while it shows; and the "move the kit" pill's room (MoveKitRoom.h).
//
// Threading: message thread only.

#include "sampler/editor/Room.h"

#include <functional>

namespace qv::sampler
{
class TembrixFrame;
class StepsView;

/** The steps view's room and the "move the kit" room; the view is what the frame hands out. */
StepsView& adoptStepsArea (TembrixFrame& panel);

namespace stepsarea
{
/** Posts a confirmation to the message thread and asks it once it arrives, while the panel
    lives; an action that is empty is skipped rather than called. */
void askLater (TembrixFrame& panel, const juce::String& title, const juce::String& message, const juce::String& button,
               std::function<void()> action);

/** The MIDI file of "pattern", "chain" or "row" in the temporary "Tembrix MIDI" folder, named
    after the kit: its path, or empty. */
juce::String writeStepsMidi (TembrixFrame& panel, const juce::String& what, int storeRow);

/** SAVE: the chain (when there is one and Alt is not held) or the pattern, copied to the
    desktop, with the outcome on the status line. */
void exportSteps (TembrixFrame& panel, bool altHeld);
} // namespace stepsarea
} // namespace qv::sampler
