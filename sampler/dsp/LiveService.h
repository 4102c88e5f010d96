#pragma once

// What the sampler's audio side publishes for the window, and the live controls it takes from it:
// the peaks, the sounding voices and their play heads, the last played and the caught key, the
// host's tempo, the two view rings and the on-screen keys.
//
// Threading contract: nothing here locks, waits or allocates, and every value that crosses
// threads is an atomic or a lock-free structure of its own.
// - The audio thread raises the peaks (raiseMax) and the window's timer takes them with exchange
//   (0), so every peak is seen once (framework/shell/Maximum.h).
// - The audio thread writes the voices, the play heads, the host's tempo and a caught key; the
//   window reads them and takes a caught key with exchange (-1), so it is placed once. The
//   window may set the key catch and the last played key too: a value is replaced whole, never
//   torn.
// - The rings (framework/audio/Ring.h) are written by the audio thread only, while a view has
//   enabled them, and read by that view.
// - The on-screen keys: the message thread presses and lets go, the audio thread takes the
//   presses through KeyboardState's lock-free queue (framework/keys/KeyboardState.h).

#include "framework/audio/Ring.h"
#include "framework/keys/KeyboardState.h"
#include "framework/shell/Maximum.h"
#include "sampler/dsp/PlayHeads.h"

#include <atomic>

namespace qv::sampler
{
class LiveService
{
public:
    //==============================================================================
    // Levels and voices.
    void raisePeakLeft (float value) noexcept { shell::raiseMax (peakLeft, value); }
    void raisePeakRight (float value) noexcept { shell::raiseMax (peakRight, value); }
    /** The peaks since the last take, and 0 from now on. */
    float takePeakLeft() noexcept { return shell::takeMax (peakLeft); }
    float takePeakRight() noexcept { return shell::takeMax (peakRight); }
    int soundingVoices() const noexcept { return voices.load (std::memory_order_relaxed); }
    void setSoundingVoices (int count) noexcept { voices.store (count, std::memory_order_relaxed); }
    /** Each voice slot's place in its sound, for the wave view. */
    PlayHeads& playHeads() noexcept { return heads; }
    const PlayHeads& playHeads() const noexcept { return heads; }

    //==============================================================================
    // Keys.
    /** The key last played, on the on-screen keys or by MIDI (-1 none); the key strip follows it. */
    int lastPlayedKey() const noexcept { return playedKey.load (std::memory_order_relaxed); }
    void setLastPlayedKey (int key) noexcept { playedKey.store (key, std::memory_order_relaxed); }
    /** While set, incoming key presses are caught (caughtNote) instead of played. */
    bool isCatchingKeys() const noexcept { return catching.load (std::memory_order_relaxed); }
    void setKeyCatch (bool on) noexcept { catching.store (on, std::memory_order_relaxed); }
    int caughtNote() const noexcept { return caught.load (std::memory_order_relaxed); }
    void setCaughtNote (int key) noexcept { caught.store (key, std::memory_order_relaxed); }
    /** The caught key, and none from now on. */
    int takeCaughtNote() noexcept { return caught.exchange (-1, std::memory_order_relaxed); }
    /** The on-screen keys' state and queue to the audio thread. */
    KeyboardState& keyboard() noexcept { return keys; }

    //==============================================================================
    // Tempo and the view rings.
    /** Tempo in bpm: the host's, when it reports one between 20 and 999. */
    double hostTempo() const noexcept { return tempo.load (std::memory_order_relaxed); }
    void setHostTempo (double bpm) noexcept { tempo.store (bpm, std::memory_order_relaxed); }
    /** The final output, for the live view. */
    audio::Ring& outputRing() noexcept { return output; }
    /** The mix after the effects, for the band view. */
    audio::Ring& analysisRing() noexcept { return analysis; }

private:
    std::atomic<float> peakLeft { 0.0f }, peakRight { 0.0f };
    std::atomic<int> voices { 0 };
    PlayHeads heads;
    std::atomic<int> playedKey { -1 };
    std::atomic<bool> catching { false };
    std::atomic<int> caught { -1 };
    KeyboardState keys;
    std::atomic<double> tempo { 120.0 };
    audio::Ring output, analysis;
};
} // namespace qv::sampler
