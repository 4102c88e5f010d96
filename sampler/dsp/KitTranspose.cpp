/*
 * Places sounds on the keyboard and shifts a whole kit along it, leaving the lists passed in
 * unchanged. nextFreeKey finds the top home key and hands the search above it to findFreeKey.
 * transpose measures the keys in use, accepts or refuses the move as a whole, then fills a Move
 * with a shifted copy and a status sentence.
 */
#include "sampler/dsp/KitTranspose.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdlib>

namespace qv::sampler::keys
{
int homeKey (const Zone& z) noexcept
{
    // With keys 36..48 a root of 60 gives 48 and a root of 30 gives 36.
    if (z.keyLow == z.keyHigh || z.root < z.keyLow)
        return z.keyLow;
    return z.root > z.keyHigh ? z.keyHigh : z.root;
}

juce::String noteName (int key)
{
    if (key < 0 || key > 127)
        return {};
    return juce::MidiMessage::getMidiNoteName (key, true, true, 3);
}

int lowestKey (const std::vector<Zone>& zones) noexcept
{
    int lowest = -1;
    for (const auto& z : zones)
        if (onKeys (z) && (lowest < 0 || z.keyLow < lowest))
            lowest = z.keyLow;
    return lowest;
}

int findFreeKey (int key, const std::vector<Zone>& zones) noexcept
{
    // nextFreeKey asks for 109 when the top home key is 108; the search then looks at 108 alone.
    const int start = juce::jlimit (21, 108, key);
    for (int k = start; k <= 108; ++k)
    {
        // The browsing sound is not looked at: it is never where a sound is placed.
        const bool taken = std::any_of (zones.begin(), zones.end(), [k] (const Zone& z)
                                        { return ! z.source && isShort (z) && z.keyLow <= k && k <= z.keyHigh; });
        if (! taken)
            return k;
    }
    return start;
}

int nextFreeKey (const std::vector<Zone>& zones) noexcept
{
    int top = -1;
    for (const auto& z : zones)
        if (onKeys (z) && isShort (z))
            top = std::max (top, homeKey (z));
    return findFreeKey (top < 0 ? 36 : top + 1, zones);
}

juce::String amountInWords (int semitones)
{
    const int m = std::abs (semitones);
    if (m == 12)
        return "an octave";
    if (m % 12 != 0)
        return m == 1 ? juce::String ("a semitone") : juce::String (m) + " semitones";
    return juce::String (m / 12) + " octaves";
}

Move transpose (const std::vector<Zone>& zones, int n, int lastKey, int nextSoundKey)
{
    Move move;
    move.lastKey = lastKey;
    move.nextSoundKey = nextSoundKey;
    int lowest = 128, highest = -1;
    for (const auto& z : zones)
        if (onKeys (z))
        {
            lowest = std::min (lowest, (int) z.keyLow);
            highest = std::max (highest, (int) z.keyHigh);
        }
    if (highest < 0)
    {
        move.result = Move::Result::nothingToMove;
        move.status = "no sounds on the keys to move";
        return move;
    }
    // A move by 0 returns with result none and an empty zone list, so move.zones is a kit only
    // when the result is moved.
    if (n == 0)
        return move;
    // The whole range is tested before anything moves: a move is made whole or not at all.
    if ((long long) lowest + n < 0 || (long long) highest + n > 127)
    {
        move.result = Move::Result::tooFar;
        move.status = "the kit can't go that far: a sound would fall off the keys";
        return move;
    }

    move.zones = zones;
    for (auto& z : move.zones)
    {
        if (onKeys (z))
        {
            z.keyLow += n;
            z.keyHigh += n;
            // The range test covered the low and high keys alone. A root may lie outside them, so
            // 120 moved up by 12 stops at 127.
            z.root = juce::jlimit (0, 127, z.root + n);
            // A negative value has to stay as it is: shifted by 12, -1 would turn into key 11.
            if (z.placedRoot >= 0)
                z.placedRoot = juce::jlimit (0, 127, z.placedRoot + n);
        }
        z.chopKey = juce::jlimit (1, 127, z.chopKey + n);
    }
    move.lastKey = juce::jlimit (0, 127, lastKey + n);
    move.nextSoundKey = juce::jlimit (0, 127, nextSoundKey + n);
    move.result = Move::Result::moved;
    // The direction is worded here because amountInWords drops the sign: a kit starting on 36 and
    // moved by 12 reads "up an octave" and "C2".
    move.status = "the kit moved " + juce::String (n > 0 ? "up " : "down ") + amountInWords (n) + ": it starts on "
                  + noteName (std::min (lowest + n, 127));
    return move;
}
} // namespace qv::sampler::keys
