#pragma once

// What ties the kit's lists and word rows to their choice parameters: the getter reads the
// parameter's index, the setter moves it as one host gesture (so the host and the undo history
// see one edit) and then lets the page follow, since the EQ types and the effect types change
// which knobs a page shows.
//
// Threading: message thread only. The callbacks hold the parameter, found once by id; it lives as
// long as the processor, which outlives every control of its editor.

#include "sampler/editor/kit/QuietList.h"
#include "sampler/editor/widgets/WordRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler::binders
{
/** Begins a gesture, sets the normalised value telling the host, ends the gesture. */
void setAsGesture (juce::RangedAudioParameter& param, float normalised);
/** The same with a value in the parameter's own units, snapped to a legal one first. */
void setRealAsGesture (juce::RangedAudioParameter& param, float real);

/** The parameter's current index (its real value, truncated). */
int indexOf (const juce::RangedAudioParameter& param);

/** The list shows the words, its caption the name; the properties name the parameter and give the
    hint; a click sets the parameter, repaints the list and calls after (the relayout). */
void bindChoice (QuietList& list, juce::RangedAudioParameter& param, const juce::StringArray& words,
                 const juce::String& hintName, const juce::String& hint, std::function<void()> after);

/** The word row's words, title and hint are its own (the hint line reads them from the row); its
    "paramId" names the parameter for MIDI learn and the alt-click. */
void bindWordChoice (WordChoice& choice, juce::RangedAudioParameter& param, const juce::StringArray& words,
                     const juce::String& title, const juce::String& hint, std::function<void()> after);
} // namespace qv::sampler::binders
