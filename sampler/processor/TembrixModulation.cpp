// The sampler's block modulation as the road runs it: the modulation service's pass, then the
// road's values moved by the offsets it made.
//
// Threading: audio thread only (ModulationService.h holds the modulation's contract).

#include "sampler/processor/TembrixProcessor.h"

namespace qv::sampler
{
void TembrixProcessor::BlockModulation::run (double beat, bool playing, int n, double tempo, double sampleRate,
                                             EngineParams& engine, RoadValues& values) noexcept
{
    service.run (beat, playing, n, tempo, sampleRate, engine);
    params.modulate (service.offsets(), values);
}
} // namespace qv::sampler
