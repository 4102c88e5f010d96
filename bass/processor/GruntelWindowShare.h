#pragma once

// What Gruntel's processor and its window share: the output meters the audio thread publishes,
// the stop-all request the panel makes, the on-screen keys, the live view's ring and the
// window's own preferences, which the host state keeps.
//
// Threading contract:
// - peakLeft and peakRight are maxima: the audio thread raises them, the panel's timer takes
//   them (framework/shell/Maximum.h), so every peak is seen once. clipAmount is the clipper's
//   largest ratio, raised the same way and taken with exchange (1).
// - stopAllRequest is set on the message thread and taken by the audio thread.
// - keyboardState and ring are lock-free on their own (framework/keys/KeyboardState.h,
//   framework/audio/Ring.h): the audio thread writes, the window reads and enables.
// - keysOpen and simpleView are atomics any thread reads; the window writes them and the host
//   state saves and restores them.

#include "framework/audio/Ring.h"
#include "framework/keys/KeyboardState.h"

#include <atomic>

namespace qv::bass
{
struct WindowShare
{
    std::atomic<float> peakLeft { 0.0f }, peakRight { 0.0f }, clipAmount { 1.0f };
    std::atomic<bool> stopAllRequest { false };
    /** The on-screen keys and the held-note flags they show. */
    KeyboardState keyboardState;
    /** The output as the window's live view reads it (written only while the view enables it). */
    audio::Ring ring;
    std::atomic<bool> keysOpen { false }, simpleView { true };
};
} // namespace qv::bass
