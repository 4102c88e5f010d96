#pragma once

// The panels' pop-up menu helpers: a menu under a control that behaves like a toggle (a second
// click on the control closes the menu instead of opening it again), and nested menus built from
// a flat list of relative paths ("folder/sub/name").
//
// Threading: message thread only. The toggle state is process-wide (shared by every panel of the
// deliverable) and touched only on the message thread; menus are always shown asynchronously.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::uikit
{
/** What a shown toggle menu keeps until its result arrives. */
struct MenuCallback
{
    juce::Component::SafePointer<juce::Component> target;
    std::function<void (int)> callback;

    /** The result arrived: settles the toggle state, then runs the caller's callback (with 0 too). */
    void operator() (int result) const;
};

/** Window after a dismissal over a control in which a click on that control does not reopen it. */
inline constexpr juce::uint32 toggleSwallowMs = 1500;

/** Shows the menu under target (the menu object is consumed); callback gets the chosen id, or 0
    when the menu was dismissed. A call for the target whose menu is open closes it instead; a call
    right after that control's menu was dismissed by a click on it does nothing. A null target
    shows the menu with default options and leaves the toggle state alone. */
void showToggleMenu (juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> callback);

/** What shows a toggle menu under its target once it may open, and hands the chosen id (0 when
    dismissed) to the callback it was given: a panel's own way of showing its menus. */
using MenuShower = std::function<void (juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> callback)>;

/** The same, with the menu shown by show (when set) instead of under the target in its look. A
    null target is shown with default options as above, never by show. */
void showToggleMenu (juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> callback,
                     const MenuShower& show);

/** The same, taking the menu by value. */
void showMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> callback);

/** Gives the menu the uikit::Look of the component it opens from (its own or the nearest parent's),
    so the menu is drawn in the window's palette; nothing when that look is not a uikit::Look. A
    top-level pop-up menu does not take its target's look-and-feel by itself. */
void useLookOf (juce::PopupMenu& menu, const juce::Component* target);

/** Whether a toggle menu opened by showToggleMenu is open now (for its target's drawing). */
bool isToggleMenuOpenFor (const juce::Component* target);

/** Id of the first path in the menus addPathItems builds: a result r names paths[r - pathItemBase]. */
inline constexpr int pathItemBase = 1000;

/** Nested sub-menus for the folders of the paths (in the order first met), each holding its own
    sub-folders and then its entries; entries at the top level after the folders. Item ids are the
    index in paths plus pathItemBase, whatever the depth. */
void addPathItems (juce::PopupMenu& menu, const juce::StringArray& paths);

/** One level of addPathItems: the paths below prefix (prefix tests are literal and case-sensitive). */
void addPathLevel (juce::PopupMenu& menu, const juce::StringArray& paths, const juce::String& prefix,
                   int idBase = pathItemBase);
} // namespace qv::uikit
