#pragma once

// What a tab of the chords page asks of the page it sits on: the component its controls are
// children of, the chord parameters (each set as one gesture), the page's audition, the status
// line, the panel's name prompt, and the two refreshes that reach across tabs: the buttons that
// show the player's state sit on more than one tab, and the library lists what the other tabs
// store. A tab never reaches another; what one changes and another shows goes through here.
//
// Threading: message thread only.

#include "uikit/Button.h"
#include "uikit/Choice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace qv::sampler::chordspage
{
/** Shown where chords would be, while the kit has no melodic sound. */
inline constexpr const char* needsMelodic = "CHORDS NEED A MELODIC SOUND: DROP ONE IN, OR SWITCH A SOUND TO MELODIC";

class TabHost
{
public:
    virtual ~TabHost() = default;

    /** The page: the tabs' controls are its children, their menus take its look. */
    virtual juce::Component& page() = 0;
    /** The tab showing, in capitals ("KEYS", "PROGRESSION", "LIBRARY", "CATCH"). */
    virtual const juce::String& shownTab() const = 0;

    virtual int parameterIndex (const juce::String& id) const = 0;
    virtual void setParameterIndex (const juce::String& id, int index) = 0;

    /** The page's chord through the player: up to 8 notes, on while held. */
    virtual void audition (const std::vector<int>& notes, bool on) = 0;
    /** "hear it": the chord for 700 ms. */
    virtual void hearFor700ms (const std::vector<int>& notes) = 0;
    virtual bool auditionSounding() const noexcept = 0;

    virtual void status (const juce::String& text) const = 0;
    /** Asks for a name in the panel's own prompt (title, message, button, first text), answered
        later; false when the page has no prompt to ask with. */
    virtual bool promptForName (const juce::String& title, const juce::String& message, const juce::String& button,
                                const juce::String& initial, std::function<void (const juce::String&)> onOk) = 0;

    /** Every tab's buttons, the mode switch and the page show the player's state again. */
    virtual void refreshControls() = 0;
    /** The library's lists show the stored progressions again. */
    virtual void refreshLibrary() = 0;

    /** A button on the page, hidden until its tab shows it. */
    void addButton (uikit::Button& b, const juce::String& hint, std::function<void()> click);
    /** A switch over a chord parameter's choices; a change shows on every tab's buttons. */
    void bindSwitch (uikit::Choice& s, const juce::String& paramId, const juce::StringArray& words,
                     const juce::String& hintName, const juce::String& hint);
};
} // namespace qv::sampler::chordspage
