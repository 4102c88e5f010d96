#pragma once

// The picker that comes up when an imported instrument file holds several presets: one item a
// preset, grouped by bank in submenus when there is more than one bank, and the import started
// again with the preset picked. Each offer is shown once: the watch compares the processor's
// offer count, not the list.
//
// Threading: message thread only; the watch's tick compares two ints and allocates nothing until
// an offer comes.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include "sampler/processor/TembrixServices.h"

namespace qv::sampler
{
class PresetPicker
{
public:
    PresetPicker (TembrixServices processor, juce::Component& panel);

    /** The menu for a file's offered presets ("bank:number name" each): a header, then the items
        (id = position + 1), in bank submenus ordered by name when the banks differ. */
    static juce::PopupMenu menuFor (const juce::String& path, const juce::StringArray& presets);

    /** One tick: a new offer brings up the picker. */
    void watch();
    /** Shows the picker for the processor's current offer. */
    void offer();
    /** The result of the picker for that file: a preset's position + 1, or 0 or less (nothing). */
    void pick (const juce::String& path, int result);

    /** How the menu comes up: at the mouse, asynchronously, unless a caller wants it otherwise. */
    std::function<void (juce::PopupMenu, std::function<void (int)>)> show;

private:
    TembrixServices processor;
    juce::Component& panel;
    int seenOffers;
};
} // namespace qv::sampler
