#pragma once

// The picked sound's switches and buttons: reverse, loop and freeze; when it stops ("until let
// go") and how it plays across the keys ("plays as: kit"), both menus; "find the note"; the
// release trigger; the tempo word rows ("follow tempo", "warp") with the kit's "follow" pill;
// and "auto", the own compressor's worked-out makeup. Each click is one undo step on the
// picked sound (the tempo rows act on the loop a picked part was cut from), then onEdited.
//
// Threading: message thread only. refresh rewrites a caption only when its text changed.

#include "sampler/dsp/Zone.h"
#include "sampler/editor/widgets/WordRow.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Button.h"
#include "uikit/Pill.h"

#include <functional>

namespace qv::sampler
{
class SoundSwitches
{
public:
    SoundSwitches (TembrixServices processor, juce::Component& parent);
    ~SoundSwitches();

    /** Every switch and caption to the picked sound. */
    void refresh();
    void hideAll();

    /** Flips one of the sound's flags as one undo step (reverse, loop, freeze, release). */
    void flip (bool Zone::*flag);
    void showPlayModeMenu();
    void showSoundModeMenu();
    void findTheNote();
    void flipAutoMakeup();

    uikit::Button reverse { "reverse" }, loop { "loop" }, freeze { "freeze" };
    uikit::Button playMode { "until let go" }, soundMode { "plays as: kit" }, findNote { "find the note" };
    uikit::Button release { "off" }, autoMakeup { "auto" };
    WordChoice follow, warp;
    uikit::Pill followPill;

    std::function<void()> onEdited;

private:
    void edited();
    std::vector<juce::Component*> parts();
    static void setCaption (uikit::Button& b, const juce::String& text);

    TembrixServices processor;

    JUCE_DECLARE_NON_COPYABLE (SoundSwitches)
};
} // namespace qv::sampler
