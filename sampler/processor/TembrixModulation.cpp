// The sampler's block modulation as the road runs it: the modulation service's pass, then the
// repeat retrigger, which plays what is held again.
//
// Threading: audio thread only (ModulationService.h holds the modulation's contract).

#include "sampler/processor/TembrixProcessor.h"

namespace qv::sampler
{
void TembrixProcessor::runModulation (double beat, bool playing, int n) noexcept
{
    modService.run (beat, playing, n, liveService.hostTempo(), sampleRate, engineParams);

    // "repeat" rising through one half plays what is held again; it must fall back to a half or
    // below before it can fire once more.
    const float repeat = modulatedValue (RoadParams::repeat);
    if (repeat > 0.5f && lastRepeat <= 0.5f)
        engine.repeatHeld (engineParams);
    lastRepeat = repeat;
}
} // namespace qv::sampler
