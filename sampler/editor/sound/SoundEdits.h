#pragma once

// How the sound controls reach the picked sound: which one it is, and every edit of it as one
// undo step through the processor's zone edit (which clamps the sound and hands the audio
// thread a fresh copy of the kit).
//
// Threading: message thread only.

#include "sampler/dsp/Zone.h"
#include "sampler/processor/TembrixServices.h"

#include <functional>

namespace qv::sampler
{
namespace soundedit
{
/** The picked sound's index, -1 when none is picked. */
int picked (TembrixServices processor);
/** The picked sound, or null. */
const Zone* pickedZone (TembrixServices processor);
/** The sound a picked part was cut from (the picked sound itself when it is no part), or -1. */
int pickedParent (TembrixServices processor);
/** One undo step: the edit on the sound at index; false (nothing done) for none. */
bool editAsStep (TembrixServices processor, int index, const std::function<void (Zone&)>& edit);
/** The same on the picked sound. */
bool editPicked (TembrixServices processor, const std::function<void (Zone&)>& edit);
} // namespace soundedit
} // namespace qv::sampler
