// A sounding voice carried onto a new copy of its sample. When the renderer's stretched copy of
// a loop that follows the tempo arrives (or a copy is dropped again), the zone keeps its id and
// its decoded sample but is played from another sample object: a held note must go on without a
// gap. The voice is copied into a free slot, pointed at the new copy at the position heard now,
// and the two cross in 5 ms (the old one fades out as any replaced voice does). A voice heard
// through a grain stretcher is joined where the copy best matches what the stretcher sounds,
// and the stretcher makes up the level that crossing two not quite equal sounds would lose.
//
// Audio thread (from takeSnapshot): copies plain data, allocates nothing.

#include "sampler/dsp/VoiceEngine.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
namespace
{
/** Frames matched, and the reach of the search each side, in output frames. */
constexpr int matchFrames = 240;
constexpr double matchReachSeconds = 0.006;

/** The copy's mono sum at a fractional frame, linearly between its neighbours. */
inline float monoAt (const float* l, const float* r, double at) noexcept
{
    const int i = (int) at;
    const float f = (float) (at - i);
    const float a = l[i] + r[i], b = l[i + 1] + r[i + 1];
    return a + f * (b - a);
}

struct Match
{
    double at;
    float rho; // the normalised correlation there
};

/** Where in the copy (a region-relative frame) the sound now heard goes on best. A grain
    stretcher sounds its input a few milliseconds off the place the engine reckons, in a phase of
    its own: crossing into the copy at that place could cancel part of the sound for the 5 ms of
    the crossing. The copy is read as the new voice will read it (forward, at its increment) and
    the frame whose next frames correlate best with what sounds now wins. Some 0.1 ms of work,
    once per carried voice. */
Match bestMatch (const float* playing, const Sample& copy, double regionStart, double at, double increment,
                 int reach) noexcept
{
    const int channels = copy.getNumChannels();
    const float* l = copy.audio.getReadPointer (0);
    const float* r = copy.audio.getReadPointer (std::min (1, channels - 1));
    const double last = (double) copy.getNumFrames() - 2.0 - matchFrames * increment;
    double best = at, bestScore = -1.0e30;
    const auto score = [&] (int d)
    {
        const double from = regionStart + at + d * increment;
        if (from < 0.0 || from > last)
            return -1.0e30;
        double dot = 0.0, energy = 1.0e-12;
        for (int n = 0; n < matchFrames; ++n)
        {
            const double x = monoAt (l, r, from + n * increment);
            dot += (double) playing[n] * x;
            energy += x * x;
        }
        return dot / std::sqrt (energy);
    };
    // Every other lag, then the neighbours of the best: half the work, the same answer on
    // anything a voice plays at 48 kHz.
    int bestLag = 0;
    for (int d = -reach; d <= reach; d += 2)
        if (const double sc = score (d); sc > bestScore)
        {
            bestScore = sc;
            bestLag = d;
        }
    for (int d : { bestLag - 1, bestLag + 1 })
        if (const double sc = score (d); sc > bestScore)
        {
            bestScore = sc;
            bestLag = d;
        }
    if (bestScore < -1.0e29)
        return { at, 1.0f };
    double energy = 1.0e-12;
    for (int n = 0; n < matchFrames; ++n)
        energy += (double) playing[n] * playing[n];
    best = at + bestLag * increment;
    return { std::max (0.0, best), (float) std::clamp (bestScore / std::sqrt (energy), 0.0, 1.0) };
}
} // namespace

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
    slot.call.chosenIncrement = -1.0;
    slot.position = heard * scale;
    slot.stretchSlot = -1;
    slot.stretchPrimed = slot.inputEnded = false;
    slot.tailCount = 0;
    slot.stretchCarry = slot.stretchLead = 0.0;
    setup.setUpTempo (slot, *currentSnapshot);
    EngineParams tempo;
    tempo.tempo = tempoSeen;
    tempo.follow = followSeen;
    if (v.stretchSlot >= 0 && v.stretchPrimed && ! v.freezing && ! k.reverse && v.stretchSlot < stretchers.size())
    {
        auto& old = stretchers.of (v);
        if (const float* playing = old.nowPlaying (matchFrames))
        {
            const auto match = bestMatch (playing, *copy, k.regionStart * scale, slot.position,
                                          setup.incrementFor (tempo, slot, slot.mode == PlayMode::voice), (int) (matchReachSeconds * sampleRate));
            slot.position = match.at;
            // The old voice fades out over the same 5 ms the new one fades in (startFade).
            if (! v.fading())
                old.crossingOut (match.rho, (int) (0.005 * sampleRate));
        }
    }
    takeStretcher (tempo, slot);
    slot.startFadeIn (sampleRate);
}
} // namespace qv::sampler
