/*
 * Turns the parameters' atomic values into one typed Settings per block and tells the caller
 * whether anything moved. The constructor resolves each id to a pointer once; read() then loads
 * them all, compares them with the previous block's values and rewrites the struct only after a
 * change. That history is plain data, so one thread at a time may call read().
 */
#include "kick/processor/ThumporaSettings.h"

#include <algorithm>

namespace qv::kick
{
namespace
{
// The slots read() fills from, one per parameter.
enum Slot
{
    // A slot indexes slotIds, values and last alike, so both lists must keep the same order.
    model, mode, tight, attack, sustain, release, tune, drop, droptime, decay, drive,
    toplevel, toptone, topdecay, topnoise, topmute, bodylevel, bodymute, round, flat, sub, glide, velsens,
    volume, compamt, compatk, comprel, compratio, lsfreq, lsgain, hsfreq, hsgain, clip, bypass
};

constexpr const char* slotIds[] = {
    "model", "mode", "tight", "attack", "sustain", "release", "tune", "drop", "droptime", "decay", "drive",
    "toplevel", "toptone", "topdecay", "topnoise", "topmute", "bodylevel", "bodymute", "round", "flat", "sub", "glide", "velsens",
    "volume", "compamt", "compatk", "comprel", "compratio", "lsfreq", "lsgain", "hsfreq", "hsgain", "clip", "bypass"
};
// This compares lengths only; two swapped ids would still compile and feed each other's fields.
static_assert (std::size (slotIds) == SettingsReader::count && bypass + 1 == SettingsReader::count);

template <typename Enum>
Enum choice (float raw, Enum last) noexcept
{
    // The fraction is cut off, then the index is held in range: with Model::round (4) as last, 7.0
    // gives 4 and -1.0 gives 0.
    return static_cast<Enum> (std::clamp ((int) raw, 0, static_cast<int> (last)));
}
} // namespace

SettingsReader::SettingsReader (juce::AudioProcessorValueTreeState& tree)
{
    for (int i = 0; i < count; ++i)
    {
        values[(size_t) i] = tree.getRawParameterValue (slotIds[i]);
        // read() dereferences these pointers unchecked, so every id must exist in the tree.
        jassert (values[(size_t) i] != nullptr);
    }
}

bool SettingsReader::read (Settings& s) noexcept
{
    // last starts as zeros, which real values could equal, so the first call counts as moved
    // regardless.
    bool moved = first;
    first = false;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float v = values[i]->load (std::memory_order_relaxed);
        moved = moved || v != last[i];
        last[i] = v;
    }
    // s is left untouched here, so the caller must pass the same Settings every block.
    if (! moved)
        return false;

    const auto& v = last;
    const auto on = [&v] (Slot slot) { return v[slot] > 0.5f; };
    s.model = choice (v[model], Model::round);
    s.mode = choice (v[mode], Mode::bass);
    s.tight = on (tight);
    s.attackMs = v[attack];
    s.sustain = v[sustain];
    s.releaseMs = v[release];
    s.tuneHz = v[tune];
    s.drop = v[drop];
    s.dropTimeMs = v[droptime];
    s.decayMs = v[decay];
    s.drive = v[drive];
    s.topLevel = v[toplevel];
    s.topToneHz = v[toptone];
    s.topDecayMs = v[topdecay];
    s.topNoise = v[topnoise];
    s.topMute = on (topmute);
    s.bodyLevelDb = v[bodylevel];
    s.bodyMute = on (bodymute);
    s.round = v[round];
    s.flat = v[flat];
    s.sub = v[sub];
    s.glideMs = v[glide];
    s.velSens = v[velsens];
    s.volumeDb = v[volume];
    s.compAmount = v[compamt];
    s.compAttackMs = v[compatk];
    s.compReleaseMs = v[comprel];
    s.compRatio = choice (v[compratio], CompRatio::tenToOne);
    s.lowShelfHz = v[lsfreq];
    s.lowShelfDb = v[lsgain];
    s.highShelfHz = v[hsfreq];
    s.highShelfDb = v[hsgain];
    s.clip = v[clip];
    // A bypass flip counts as a move too, though refreshParams derives nothing from it.
    s.bypass = on (bypass);
    return true;
}
} // namespace qv::kick
