/*
 * Turns a key press or release into a list of zones to play, with a gain for each. find fills the
 * candidate array from a snapshot, and pickRoundRobin then thins that same array in place, so it
 * has to follow find for the same note. The candidates point into the snapshot's zones and hold
 * only while that snapshot lives. Turn counters and last picks are kept per note between calls,
 * while the candidates start afresh with each find.
 */
#include "sampler/dsp/ZonePicker.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
namespace
{
// Bounds both the groups remembered and the members gathered for one group.
constexpr int maxGroups = 16;

uint32_t stepRandom (uint32_t& state) noexcept
{
    state = state * 1664525u + 1013904223u;
    return state;
}
} // namespace

ZonePicker::ZonePicker()
{
    // -1 % m stays -1 for two or more members, so the first random draw on a fresh note is not
    // rejected.
    rrLast.fill (-1);
}

float ZonePicker::rangeGain (float a, float lo, float hi, float fl, float fh) noexcept
{
    constexpr float halfPi = juce::MathConstants<float>::halfPi;
    // The fade is centred half a step outside the range and reaches fl to each side. For zones
    // 36..47 and 48..59 with a width of 6, note 48 gives the upper zone sin (halfPi * 6.5 / 12),
    // about 0.75, and the lower about 0.66; the squares add up to 1, so the power stays even
    // across the seam.
    const float low = fl > 0.0f ? std::sin (halfPi * juce::jlimit (0.0f, 1.0f, (a - (lo - 0.5f - fl)) / (2.0f * fl)))
                                : (a < lo ? 0.0f : 1.0f);
    const float high = fh > 0.0f ? std::sin (halfPi * juce::jlimit (0.0f, 1.0f, (hi + 0.5f + fh - a) / (2.0f * fh)))
                                 : (a > hi ? 0.0f : 1.0f);
    return low * high;
}

int ZonePicker::find (const ZoneSnapshot& snapshot, const EngineParams& params, int note, int v127, bool releaseTrigger) noexcept
{
    // Every zone of the list is tested against the key and velocity before the candidates are
    // capped, so a large kit plays the zones under the key wherever they stand in the list.
    candidateCount = 0;
    const auto& zones = snapshot.zones;
    const bool blends = params.keyBlend > 0.0f || params.layerBlend > 0.0f;
    const float keyBlend = juce::jlimit (0.0f, 1.0f, params.keyBlend);
    const float layerBlend = juce::jlimit (0.0f, 1.0f, params.layerBlend);
    for (const auto& z : zones)
    {
        if (candidateCount >= maxCandidates)
            break;
        if (z.onRelease != releaseTrigger || z.source)
            continue;
        const auto* s = playedSample (z);
        if (s == nullptr || s->getNumFrames() < 8)
            continue;
        // A fade is at most half the zone's own span plus one, which bounds how far outside its
        // range a zone can sound.
        const float reachKeys = blends ? 0.5f * (float) (z.keyHigh - z.keyLow + 1) + 0.5f : 0.0f;
        const float reachVel = blends ? 0.5f * (float) (z.velocityHigh - z.velocityLow + 1) + 0.5f : 0.0f;
        if (note < z.keyLow - reachKeys || note > z.keyHigh + reachKeys || v127 < z.velocityLow - reachVel || v127 > z.velocityHigh + reachVel)
            continue;

        float keyLow = 0.0f, keyHigh = 0.0f, velLow = 0.0f, velHigh = 0.0f;
        if (blends)
            for (const auto& o : zones)
            {
                if (&o == &z || o.source || o.onRelease != releaseTrigger)
                    continue;
                if (keyBlend > 0.0f && o.velocityLow <= z.velocityHigh && z.velocityLow <= o.velocityHigh)
                {
                    // Taking the smaller of the two spans gives both neighbours the same width,
                    // which the matching curves need, and keeps it within the reach tested above.
                    const float w = keyBlend * 0.5f * (float) (std::min (z.keyHigh - z.keyLow, o.keyHigh - o.keyLow) + 1);
                    if (o.keyHigh == z.keyLow - 1)
                        keyLow = w;
                    if (o.keyLow == z.keyHigh + 1)
                        keyHigh = w;
                }
                if (layerBlend > 0.0f && o.keyLow <= z.keyHigh && z.keyLow <= o.keyHigh)
                {
                    const float w = layerBlend * 0.5f * (float) (std::min (z.velocityHigh - z.velocityLow, o.velocityHigh - o.velocityLow) + 1);
                    if (o.velocityHigh == z.velocityLow - 1)
                        velLow = w;
                    if (o.velocityLow == z.velocityHigh + 1)
                        velHigh = w;
                }
            }
        // An edge without a neighbour has width 0 and is hard, so a zone let through by the wider
        // reach alone gets gain 0 and is dropped below.
        const float gain = rangeGain ((float) note, (float) z.keyLow, (float) z.keyHigh, keyLow, keyHigh)
                           * rangeGain ((float) v127, (float) z.velocityLow, (float) z.velocityHigh, velLow, velHigh);
        if (gain > 0.001f)
            candidates[(size_t) candidateCount++] = { &z, gain };
    }
    return candidateCount;
}

void ZonePicker::pickRoundRobin (const EngineParams& params, int note) noexcept
{
    const int n = juce::jlimit (0, 127, note);
    int handled[maxGroups] {};
    int handledCount = 0;
    for (int i = 0; i < candidateCount; ++i)
    {
        const int g = candidates[(size_t) i].zone->roundRobin;
        if (g == 0 || std::find (handled, handled + handledCount, g) != handled + handledCount)
            continue;
        if (handledCount < maxGroups)
            handled[handledCount++] = g;
        int members[maxGroups];
        int m = 0;
        for (int j = i; j < candidateCount && m < maxGroups; ++j)
            if (candidates[(size_t) j].zone->roundRobin == g)
                members[m++] = j;
        int r;
        // The test for m > 1 lets the loop end: with one member the only draw, 0, would always
        // equal the last pick modulo 1.
        if (params.randomTakes && m > 1)
        {
            do
            {
                const uint32_t s = stepRandom (rrRandom);
                // The top 24 bits are scaled to -1 up to just under 1, then to 0 up to just under
                // m: 8388608 with m = 4 gives 2.
                r = (int) (((double) (s >> 8) * std::ldexp (1.0, -23) - 1.0) * 0.5 * m + 0.5 * m) % m;
            } while (r == rrLast[(size_t) n] % m);
        }
        else
            r = rrCounter[(size_t) n]++ % std::max (m, 1);
        rrLast[(size_t) n] = r;
        // The members not chosen drop out; compacting keeps the order of the rest.
        int out = 0;
        for (int j = 0; j < candidateCount; ++j)
        {
            // members holds positions from before the compacting. out never passes j, so a
            // candidate is read before its place is overwritten.
            const bool member = std::find (members, members + m, j) != members + m;
            if (! member || j == members[r])
                candidates[(size_t) out++] = candidates[(size_t) j];
            if (j == members[r])
                i = out - 1;
        }
        candidateCount = out;
    }
}
} // namespace qv::sampler
