#pragma once

// How the sound controls reach the picked sound: which one it is, and every edit of it as one
// undo step through the processor's zone edit (which clamps the sound and hands the audio
// thread a fresh copy of the kit).
//
// Threading: message thread only.

#include "sampler/dsp/Zone.h"

#include <functional>

namespace qv::sampler
{
class TembrixProcessor;

namespace soundedit
{
/** The picked sound's index, -1 when none is picked. */
int picked (const TembrixProcessor& processor);
/** The picked sound, or null. */
const Zone* pickedZone (const TembrixProcessor& processor);
/** The sound a picked part was cut from (the picked sound itself when it is no part), or -1. */
int pickedParent (const TembrixProcessor& processor);
/** One undo step: the edit on the sound at index; false (nothing done) for none. */
bool editAsStep (TembrixProcessor& processor, int index, const std::function<void (Zone&)>& edit);
/** The same on the picked sound. */
bool editPicked (TembrixProcessor& processor, const std::function<void (Zone&)>& edit);
} // namespace soundedit
} // namespace qv::sampler
