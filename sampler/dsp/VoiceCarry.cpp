// A sounding voice carried onto a new copy of its sample. When the renderer's stretched copy of
// a loop that follows the tempo arrives (or a copy is dropped again), the zone keeps its id and
// its decoded sample but is played from another sample object: a held note must go on without a
// gap. The voice is copied into a free slot, pointed at the new copy at the position heard now,
// and the two cross in 5 ms (the old one fades out as any replaced voice does).
//
// Audio thread (from takeSnapshot): copies plain data, allocates nothing.

#include "sampler/dsp/VoiceEngine.h"

#include <algorithm>

namespace qv::sampler
{
void SamplerEngine::carryOnto (const SamplerVoice& v, const Zone& zone) noexcept
{
    const Sample* copy = zone.rendered != nullptr ? zone.rendered.get() : zone.sample.get();
    if (copy == nullptr || v.sample == nullptr || v.sample->getNumFrames() < 1 || copy->getNumFrames() < 8)
        return;
    auto& slot = freeSlot();
    if (&slot == &v)
        return;

    // What the listener hears lags the read position by what a stretcher still holds.
    const auto& k = v.call;
    double heard = v.position;
    if (v.stretchSlot >= 0 && v.stretchPrimed && ! v.freezing)
    {
        heard -= v.stretchLead;
        if (k.loops && k.loopLength > 0.0)
            while (heard < k.loopStart)
                heard += k.loopLength;
        heard = std::max (0.0, heard);
    }
    const double scale = (double) copy->getNumFrames() / (double) v.sample->getNumFrames();

    slot = v;
    slot.snapshot = currentSnapshot;
    slot.zone = &zone;
    slot.sample = copy;
    slot.position = heard * scale;
    slot.stretchSlot = -1;
    slot.stretchPrimed = slot.inputEnded = false;
    slot.tailCount = 0;
    slot.stretchCarry = slot.stretchLead = 0.0;
    setUpTempo (slot);
    EngineParams tempo;
    tempo.tempo = tempoSeen;
    tempo.follow = followSeen;
    takeStretcher (tempo, slot);
    slot.startFadeIn (sampleRate);
}
} // namespace qv::sampler
