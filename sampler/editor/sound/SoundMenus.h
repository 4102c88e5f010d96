#pragma once

// The picked sound's menus: how it plays across the keys (its own mode or the kit's), when it
// stops (the play mode), how finely its loop is cut and on which key the slices start. Each menu
// is built from the kit as it is when it opens; its answer is applied by the matching function
// to the sound the menu was opened for (kept by id, so a kit that changes while the menu is
// open never sends the answer to another sound), in one undo step.
//
// Threading: message thread only.

#include "sampler/dsp/Zone.h"
#include "sampler/processor/TembrixServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qv::sampler
{
namespace soundmenus
{
juce::PopupMenu soundMode (const std::vector<Zone>& zones, int picked);
juce::PopupMenu playMode (const std::vector<Zone>& zones, int picked);
juce::PopupMenu sliceGrid (const Zone& owner);
juce::PopupMenu sliceKey (const Zone& owner, int lastKey);
/** The loop's length in bars (1 to 16), and its tempo doubled or halved. */
juce::PopupMenu bars (const Zone& sound);

/** The answers; false when the sound is gone or the answer is none. */
bool applySoundMode (TembrixServices processor, int32_t soundId, int result);
bool applyPlayMode (TembrixServices processor, int32_t soundId, int result);
bool applySliceGrid (TembrixServices processor, int32_t soundId, int result);
bool applySliceKey (TembrixServices processor, int32_t soundId, int result);
/** The new length stored with the tempo worked out from it (four beats to a bar). */
bool applyBars (TembrixServices processor, int32_t soundId, int result);

using Answer = bool (*) (TembrixServices, int32_t soundId, int result);
/** Shows the menu under its button; the answer goes to the sound of that id, then after runs
    when it changed anything. Nothing happens once the button is gone. */
void show (juce::PopupMenu menu, juce::Component& button, TembrixServices processor, int32_t soundId, Answer answer,
           std::function<void()> after);

/** The index of the last sound with that id, -1 when there is none. */
int indexOfId (const std::vector<Zone>& zones, int32_t id);

/** The words the play-mode button shows for a play mode. */
juce::String playModeWord (Trigger trigger);
/** The words of the sound-mode button for a picked sound: "the kit's" while it follows the kit's
    mode, else its own mode's name. */
juce::String soundModeWord (PlayMode ownMode);
} // namespace soundmenus
} // namespace qv::sampler
