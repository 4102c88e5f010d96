#pragma once

// The two output menus: "spread to outputs" for the whole kit (each sound its own output in key
// order, by what it is, or all back to the main one) and the picked sound's own output, which
// says which outputs the host has switched off. Both lead to the outputs guide.
//
// The sound's menu remembers the sound by its id, not its place in the list: a choice made after
// the kit changed under the open menu still reaches that sound, or nobody when it is gone.
//
// Threading: message thread only; every change is one undo step.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::sampler
{
class TembrixFrame;

class OutputMenus
{
public:
    static constexpr int guideItem = 100;

    explicit OutputMenus (TembrixFrame& panel);

    juce::PopupMenu spreadMenu() const;
    /** The picked sound's output menu; empty without a picked sound. */
    juce::PopupMenu zoneOutputMenu() const;

    void showSpreadMenu (juce::Component* under);
    /** Under the button, or at the mouse when under is null. */
    void showZoneOutputMenu (juce::Component* under);

    void applySpreadChoice (int choice);
    void applyZoneOutputChoice (int choice, int zoneId);

    /** Shows the outputs guide (the sound's menu also closes the steps view). */
    std::function<void (bool closeSteps)> openGuide;
    /** After the outputs of the kit changed. */
    std::function<void()> changed;

private:
    TembrixFrame& panel;
};
} // namespace qv::sampler
