// The kit's step rows; the processor's side of the host state, programs and undo texts is its
// KitState (KitState.h), the sound modes and moves along the keys its KitModes (KitModes.h).
//
// Threading: every operation here runs on the message thread, but stopProgression (any thread).

#include "sampler/processor/TembrixProcessor.h"

#include "sampler/processor/StepRows.h"
#include "sampler/processor/TembrixParameters.h"

namespace qv::sampler
{
juce::StringArray TembrixProcessor::guardExcludedIdList() { return guardExcludedIds(); }

void TembrixProcessor::stopProgression()
{
    // The player's own state is the audio thread's: the play request is taken back, and the
    // next block stops the progression and lets its notes go.
    if (progressionPlayer.uiPlay.exchange (false))
        progressionPlayer.stoppedSignal.store (true);
}

//==============================================================================
// Step rows.

void TembrixProcessor::syncStepRows()
{
    // The rows belong to the message thread: a kit a host restores on a thread of its own is
    // bound there, when the restore's owned part runs.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && ! mm->isThisTheMessageThread())
        return;
    if (rows::sync (stepPlayer, kitService.list().zones()))
        ++rowChanges;
}

void TembrixProcessor::unbindStepRows()
{
    rows::unbind (stepPlayer);
    ++rowChanges;
}
} // namespace qv::sampler
