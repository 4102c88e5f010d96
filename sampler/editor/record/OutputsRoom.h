#pragma once

// The outputs: the guide that takes the page's place, the two output menus, and their buttons on
// KEYS / RANGE ("output: main" for the picked sound, "spread to outputs" for the kit). The
// buttons stand on the picked sound's page, so they are children of that room, placed and shown
// by this one on every page change.
//
// Threading: message thread only. The tick does nothing; the button's caption follows the picked
// sound when the kit changes; with no sound picked it reads "output: main" and its menu offers
// nothing.

#include "sampler/editor/Room.h"
#include "sampler/editor/record/OutputMenus.h"
#include "sampler/editor/record/OutputsGuide.h"
#include "uikit/Button.h"

namespace qv::sampler
{
class TembrixFrame;

class OutputsRoom : public Room
{
public:
    explicit OutputsRoom (TembrixFrame& panel);
    ~OutputsRoom() override;

    void resized() override;
    void pageShown (const Page&) override;
    void kitChanged() override;

    /** The buttons on the picked sound's page, in its room. */
    void placeButtons();
    /** "output: main", or "output: " and the number of the picked sound's own output. */
    juce::String outputCaption() const;

    OutputsGuide guide;
    OutputMenus menus;
    uikit::Button outputButton { "output: main" }, spreadButton { "spread to outputs" };

private:
    TembrixFrame& panel;
};
} // namespace qv::sampler
