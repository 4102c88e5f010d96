#include "sampler/dsp/StretcherPool.h"

#include "sampler/dsp/GrainStretcher.h"

#include <algorithm>

namespace qv::sampler
{
StretcherPool::StretcherPool()
{
    for (int c = 0; c < 2; ++c)
    {
        stretchIn[c].assign ((size_t) maxStretchInput, 0.0f);
        stretchOut[c].assign ((size_t) maxPiece, 0.0f);
    }
}

void StretcherPool::set (std::vector<std::unique_ptr<VoiceStretcher>> pool)
{
    if (pool.size() > (size_t) maxStretchers)
        pool.resize ((size_t) maxStretchers);
    stretchers = std::move (pool);
    builtRate = 0.0;
    busy.fill (false);
    int longest = 0;
    for (const auto& s : stretchers)
        longest = std::max (longest, s->getInputLatency() * 4 + s->getOutputLatency() + 16);
    for (auto& b : primed)
        b.assign ((size_t) longest, 0.0f);
}

std::vector<std::unique_ptr<VoiceStretcher>> StretcherPool::build (double sampleRate)
{
    std::vector<std::unique_ptr<VoiceStretcher>> pool;
    pool.reserve ((size_t) maxStretchers);
    // Our own grain stretcher: a chord of Voice-mode notes through the library's engines costs
    // most of a core, through this a few percent, with pitch and length kept as well.
    for (int i = 0; i < maxStretchers; ++i)
        pool.push_back (std::make_unique<GrainStretcher> (sampleRate));
    return pool;
}
} // namespace qv::sampler
