#pragma once

// The picked sound's knobs, made once from the table of SoundKnobs.h and kept by zone key. A drag
// of one knob is one undo step; each change goes through the processor's zone edit on the picked
// sound, and refresh shows the picked sound's values, with the own-setting dot on the knobs whose
// slot the sound overrides. With no sound picked every knob is dimmed and takes no drag. The four
// follow-tempo knobs are dimmed unless the sound's tempo mode uses them, the loop's unless the
// sound loops without freezing, the freeze's unless it freezes.
//
// Threading: message thread only. refresh allocates nothing while the values stay (the knobs
// are only told values that moved).

#include "sampler/editor/sound/SoundKnobs.h"
#include "sampler/editor/sound/ZoneKnob.h"
#include "sampler/processor/TembrixServices.h"

#include <map>
#include <memory>

namespace qv::sampler
{
class SoundKnobSet
{
public:
    /** Makes the knobs of the table that wanted takes (every one without it) as hidden children
        of parent: the sound page and the kit's pages each carry their own. */
    SoundKnobSet (TembrixServices processor, juce::Component& parent,
                  const std::function<bool (const SoundKnobSpec&)>& wanted = {});
    ~SoundKnobSet();

    ZoneKnob* knob (const juce::String& key) const;
    const SoundKnobSpec* spec (const juce::String& key) const;
    /** Every knob to the picked sound's value (the starts without one). */
    void refresh();
    /** The follow-tempo knobs lit or dimmed by the picked sound's tempo mode. */
    void refreshFollowKnobs();
    void hideAll();

    /** Called after every change a knob made (the wave view and the key strip repaint). */
    std::function<void()> onEdited;

    std::map<juce::String, std::unique_ptr<ZoneKnob>> knobs;

private:
    void make (SoundKnobSpec spec, juce::Component& parent);
    static void light (ZoneKnob* knob, bool lit);
    static void setAlpha (ZoneKnob* knob, float alpha);

    TembrixServices processor;
    std::map<juce::String, SoundKnobSpec> specs;
    // Found once, so the tick's refresh makes no strings.
    std::atomic<float>* kitFollows = nullptr;
    ZoneKnob *fitBars = nullptr, *ratio = nullptr, *tempo = nullptr, *length = nullptr;
    ZoneKnob *loopStart = nullptr, *loopEnd = nullptr, *crossfade = nullptr, *freezeAt = nullptr, *grain = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SoundKnobSet)
};
} // namespace qv::sampler
