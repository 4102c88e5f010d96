// The real-time stretcher pool of the voices, built on the message thread by the prepare step:
// building a stretcher allocates, so it never happens where the audio thread could wait on it.

#include "sampler/dsp/StretchAdapter.h"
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
    for (int i = 0; i < maxStretchers; ++i)
    {
        // The cheaper setting (the library's short window): a chord of Voice-mode notes costs
        // a third of what the everyday one does, and keeps pitch and length as well.
        auto s = std::make_unique<StretchAdapter> (StretchAdapter::Mode::realTime, rate, 777 + i);
        s->presetCheaper (2);
        pool.push_back (std::move (s));
    }
    setStretchers (std::move (pool));
    stretchRate = rate;
}
} // namespace qv::sampler
