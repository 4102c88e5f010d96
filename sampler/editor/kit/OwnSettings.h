#pragma once

// What the kit's pages show for the picked sound when the "whose" switch reads THIS SOUND: the
// sound's own forms of the kit's envelope, filter, drive, touch and tune knobs, and its own filter
// type (the sound's drive and its echo and room sends stand on the MIX & FX pages whenever a sound
// is picked). Turned, an own knob stores the value in the sound's own slot and sets the slot's override
// bit, so that sound's voices follow it while the others keep following the kit. WHOLE KIT (or
// no sound picked) leaves the kit's own knobs on the page.
//
// Threading: message thread only. refresh allocates nothing while the values stay.

#include "sampler/editor/sound/SoundKnobSet.h"
#include "sampler/editor/widgets/WordRow.h"
#include "sampler/processor/TembrixServices.h"

#include <functional>

namespace qv::sampler
{
class OwnSettings
{
public:
    OwnSettings (TembrixServices processor, juce::Component& parent);
    ~OwnSettings();

    /** THIS SOUND is chosen and a sound is picked: the pages show the sound's own knobs. */
    bool on() const;
    /** The knobs and the filter type to the picked sound. */
    void refresh();

    /** The switch's state (the panel's "own settings shown"); kept for the life of the window. */
    bool shown = false;

    LightSwitch whose;
    WordChoice filterType;
    SoundKnobSet knobs;

    /** After the switch flipped: the page lays itself out again. */
    std::function<void()> onSwitched;
    /** After the sound changed (the wave view and the key strip follow). */
    std::function<void()> onEdited;

private:
    TembrixServices processor;
    std::atomic<float>* kitFilterType = nullptr;

    JUCE_DECLARE_NON_COPYABLE (OwnSettings)
};
} // namespace qv::sampler
