#pragma once

// The drops area's controls in the browse column: the drop area (click: the file picker; it shows
// the cover of the pack the kit comes from), the kit options cog (the kit menu), the save icon
// and the "save" button (kit saving), and "place on next key i play", which arms the processor to
// catch the next key played and puts the picked sound there. The browse room owns and places
// them; what they do belongs here. When clicked they ask the frame for what the drops and kit
// areas do (the file picker, the kit menu, the kit saved: TembrixFrame.h), so they can be built
// before those areas.
//
// Threading: message thread only. tick() runs on every tick of the panel's timer: it exchanges
// the caught key and allocates nothing until a key arrives.

#include "sampler/editor/HomeButton.h"
#include "sampler/editor/widgets/CogButton.h"
#include "sampler/editor/drops/DropCover.h"
#include "sampler/editor/drops/DropArea.h"
#include "uikit/Button.h"

namespace qv::sampler
{
class TembrixFrame;

class DropControls
{
public:
    explicit DropControls (TembrixFrame& panel);
    ~DropControls();

    /** Arms or disarms the catch of the next key; no key stays waiting either way. */
    void togglePlaceOnNextKey();
    /** The catch off (the button is going out of sight: keys nobody sees caught must play). */
    void stopPlacing();
    /** A key caught while armed puts the picked sound (or its marked part) there. */
    void tick();
    /** The button shows whether the catch is armed, and "save" whether there is anything to save. */
    void sync();
    /** The kit changed: its pack's cover, and sync. */
    void kitChanged();
    /** The home list shows or not: the cover gives way to the pup while it does. */
    void homeShown (bool shown) { DropCover::homeShown (dropArea, shown); }

    DropArea dropArea;
    CogButton cog;
    HomeButton saveIcon { 3 };
    uikit::Button placeOnNextKey { "place on next key i play" }, saveButton { "save" };

private:
    TembrixFrame& panel;
    DropCover cover;
};
} // namespace qv::sampler
