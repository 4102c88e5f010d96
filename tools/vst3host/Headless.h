#pragma once

// The headless check: a plug-in must leave the window system alone until an editor is asked for.
//
//   display   with DISPLAY at a stand-in display that counts connections (DisplayWatch.h): load,
//             described as a host reads it (without asking for its editor),
//             play, every program in turn, parameters set from the host's side, state saved,
//             restored and loaded into a second instance, the message loop run for the plug-in's
//             timers; fails when anything connected, naming the first step that did.
//
// Run it in a process of its own that has not opened the window system yet (qvhost headless):
// JUCE reads DISPLAY once, when it first opens the display, and the process's DISPLAY is changed.

#include "tools/vst3host/Checks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace qv::host
{
Report runHeadlessChecks (const juce::String& bundleOrUri);

/** In-process, for a product's processor (undo is reached by no host): prepares and plays it,
    runs every program, saves its state and restores it, calls `more` (undo and redo), then runs
    the message loop for the processor's timers. Watch it with a DisplayWatch made, and put on
    DISPLAY, before the processor. */
void exerciseWithoutEditor (juce::AudioProcessor&, const std::function<void()>& more = {});
} // namespace qv::host
