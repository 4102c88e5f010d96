#pragma once

// What the panel tests of the modulation and macro wiring share: mouse events with a press
// point (so a drag is a drag), the panel's menus caught instead of shown and answered by their
// item texts, and undo steps committed at once instead of 120 ms later.

#include "EditorTestSupport.h"

#include <map>

namespace qv::bass::paneltest
{
inline juce::MouseEvent event (juce::Component& c, juce::Point<float> p, juce::Point<float> down, juce::ModifierKeys mods,
                               bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1,
                             dragged);
}

inline const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
inline const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;

/** A click as JUCE delivers it: press and release on the component. */
inline void click (juce::Component& c, juce::ModifierKeys mods = left)
{
    const auto p = c.getLocalBounds().toFloat().getCentre();
    c.mouseDown (event (c, p, p, mods));
    c.mouseUp (event (c, p, p, {}));
}

/** The panel's menus, caught: the last one, where it opened and its answer. */
struct Menus
{
    explicit Menus (GruntelPanel& panel)
    {
        panel.menuSeam = [this] (juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> answer) {
            last = menu;
            lastTarget = target;
            pending = std::move (answer);
            ++shown;
        };
    }

    static void collect (const juce::PopupMenu& menu, std::map<int, juce::String>& items)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
                collect (*item.subMenu, items);
            else if (item.itemID != 0)
                items[item.itemID] = item.text;
        }
    }

    std::map<int, juce::String> items() const
    {
        std::map<int, juce::String> all;
        collect (last, all);
        return all;
    }

    juce::StringArray texts() const
    {
        juce::StringArray t;
        for (const auto& [id, text] : items())
            t.add (text);
        return t;
    }

    /** Picks the item whose text is this; false when the menu has none. */
    bool choose (const juce::String& text)
    {
        for (const auto& [id, t] : items())
            if (t == text && pending != nullptr)
            {
                auto answer = std::move (pending);
                pending = nullptr;
                answer (id);
                return true;
            }
        return false;
    }

    juce::PopupMenu last;
    juce::Component* lastTarget = nullptr;
    std::function<void (int)> pending;
    int shown = 0;
};

/** Ends the open undo steps now: the history would commit them 120 ms after their end. */
inline void commit (GruntelProcessor& p) { p.history().commit(); }
} // namespace qv::bass::paneltest
