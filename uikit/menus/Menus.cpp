/*
 * Opens popup menus that behave as toggles, so a second click on the same control closes its menu
 * instead of reopening it, and builds nested menus from slash-separated paths. showToggleMenu
 * records the open target in one shared state, and MenuCallback clears it when the menu ends,
 * noting a dismissal made by clicking the control itself. The next showToggleMenu call reads that
 * note to decide whether to swallow the request.
 */
#include "uikit/menus/Menus.h"

#include "uikit/Look.h"

namespace qv::uikit
{
namespace
{
// The one toggle menu state of the deliverable (message thread only). The controls are watched,
// not owned: one deleted meanwhile matches nothing, and a new control made at its address is not
// taken for it.
struct ToggleState
{
    juce::Component::SafePointer<juce::Component> openTarget;
    bool menuOpen = false;
    juce::Component::SafePointer<juce::Component> lastDismissedTarget;
    juce::uint32 dismissTime = 0;
};

ToggleState& toggle()
{
    static ToggleState state;
    return state;
}

// The dismissal was the click that lands on the control: a button is down over it.
bool clickIsOn (juce::Component* target)
{
    if (target == nullptr || ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return false;
    return target->getScreenBounds().contains (juce::Desktop::getMousePosition());
}
} // namespace

void MenuCallback::operator() (int result) const
{
    auto& state = toggle();
    // The state is settled before the user's callback runs, so a callback that opens another menu
    // does not have its new state wiped afterwards.
    state.menuOpen = false;
    state.openTarget = nullptr;
    if (result == 0 && clickIsOn (target.getComponent()))
    {
        state.lastDismissedTarget = target.getComponent();
        state.dismissTime = juce::Time::getMillisecondCounter();
    }
    if (callback)
        callback (result);
}

void useLookOf (juce::PopupMenu& menu, const juce::Component* target)
{
    if (target != nullptr)
        if (auto* look = findLook (*target))
            menu.setLookAndFeel (look);
}

void showToggleMenu (juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> callback)
{
    showToggleMenu (menu, target, std::move (callback), {});
}

void showToggleMenu (juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> callback,
                     const MenuShower& show)
{
    // Without a control there is nothing to toggle, so this path leaves the shared state alone.
    if (target == nullptr)
    {
        auto shown = std::move (menu);
        shown.showMenuAsync (juce::PopupMenu::Options(), [cb = std::move (callback)] (int result) {
            if (cb)
                cb (result);
        });
        return;
    }

    auto& state = toggle();
    const auto now = juce::Time::getMillisecondCounter();
    // The click that dismissed the menu also reaches the control and asks for it again; that
    // request is swallowed once. Unsigned subtraction survives the counter's wrap: from 0xfffffff0
    // to 0x10 is 32 ms.
    if (target == state.lastDismissedTarget.getComponent() && now - state.dismissTime < toggleSwallowMs)
    {
        state.lastDismissedTarget = nullptr;
        return;
    }
    state.lastDismissedTarget = nullptr;

    if (state.menuOpen && target == state.openTarget.getComponent())
    {
        // The state stays as it is here; the dismissed menu's own callback clears it.
        juce::PopupMenu::dismissAllActiveMenus();
        return;
    }

    // Set before showing, because a shower may run the callback at once, and setting it afterwards
    // would leave the menu marked open.
    state.openTarget = target;
    state.menuOpen = true;
    MenuCallback settle { juce::Component::SafePointer<juce::Component> (target), std::move (callback) };
    if (show)
    {
        // The shower receives the menu without a look applied, and has to run settle for the open
        // mark to clear.
        show (menu, target, std::move (settle));
        return;
    }
    auto shown = std::move (menu);
    useLookOf (shown, target);
    shown.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target), std::move (settle));
}

void showMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> callback)
{
    showToggleMenu (menu, target, std::move (callback));
}

bool isToggleMenuOpenFor (const juce::Component* target)
{
    const auto& state = toggle();
    return state.menuOpen && target != nullptr && state.openTarget.getComponent() == target;
}

void addPathLevel (juce::PopupMenu& menu, const juce::StringArray& paths, const juce::String& prefix, int idBase)
{
    juce::StringArray folders;
    for (const auto& path : paths)
    {
        if (! path.startsWith (prefix))
            continue;
        const auto rest = path.substring (prefix.length());
        const int slash = rest.indexOfChar ('/');
        if (slash >= 0)
            folders.addIfNotAlreadyThere (rest.substring (0, slash));
    }

    for (const auto& folder : folders)
    {
        juce::PopupMenu sub;
        // The trailing slash makes the prefix match whole folder names: "Drum/" does not take in
        // "Drums/Kick".
        addPathLevel (sub, paths, prefix + folder + "/", idBase);
        menu.addSubMenu (folder, sub, true);
    }

    for (int i = 0; i < paths.size(); ++i)
    {
        if (! paths[i].startsWith (prefix))
            continue;
        const auto rest = paths[i].substring (prefix.length());
        // Ids use the index in the full list at every depth. For "Drums/Kick", "Bass", the Drums
        // submenu holds idBase + 0 and the top level idBase + 1, so result - idBase finds the
        // path.
        if (! rest.containsChar ('/'))
            menu.addItem (idBase + i, rest, true, false);
    }
}

void addPathItems (juce::PopupMenu& menu, const juce::StringArray& paths)
{
    addPathLevel (menu, paths, {}, pathItemBase);
}
} // namespace qv::uikit
