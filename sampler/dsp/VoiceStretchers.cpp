// The real-time stretcher pool of the voices, built on the message thread by the prepare step:
// building a stretcher allocates, so it never happens where the audio thread could wait on it.

#include "sampler/dsp/GrainStretcher.h"
#include "sampler/dsp/VoiceEngine.h"

namespace qv::sampler
{
void SamplerEngine::prepareStretchers (double rate)
{
    if (rate <= 0.0)
        rate = 48000.0;
    if (rate == stretchRate && (int) stretchers.size() == maxStretchers)
    {
        allVoicesOff();
        return;
    }
    std::vector<std::unique_ptr<VoiceStretcher>> pool;
    pool.reserve ((size_t) maxStretchers);
    // Our own grain stretcher: a chord of Voice-mode notes through the library's engines costs
    // most of a core, through this a few percent, with pitch and length kept as well.
    for (int i = 0; i < maxStretchers; ++i)
        pool.push_back (std::make_unique<GrainStretcher> (rate));
    setStretchers (std::move (pool));
    stretchRate = rate;
}
} // namespace qv::sampler
