#pragma once

// Sounds dragged inside the window (the store's lists, the pack page, the home list and the
// sample browser describe their rows as "file:" and one full path a line) dropped anywhere on
// the panel that no control takes for itself: every sound of the payload joins the kit. The
// panel's rooms hand such drops to the hook made here (TembrixFrame::addDropHook).
//
// Threading: message thread only.

#include "sampler/editor/TembrixFrame.h"

namespace qv::sampler::presetui
{
/** The full paths of a "file:" payload, blank lines dropped; empty for any other description. */
juce::StringArray soundPaths (const juce::String& description);

/** Adds the payload's sounds to the kit; "we can't read that" on the status line when none could
    be read. False (and nothing done) for a description that is no "file:" payload. */
bool addDroppedSounds (TembrixFrame& panel, const juce::String& description);

/** The panel's drop hook for "file:" payloads. */
TembrixFrame::DropHook soundDropHook (TembrixFrame& panel);
} // namespace qv::sampler::presetui
