/*
 * Keeps the badge properties on an editor's controls in step with the learner, and turns right
 * clicks and Escape into calls on it. After such a call, refresh walks the whole component tree
 * and rewrites the marks. Changes made elsewhere are noticed through the learner's version number,
 * which the timer compares with the one the last refresh saw. The menu answers asynchronously,
 * after mouseUp has returned.
 */
#include "uikit/learn/MidiLearnUI.h"

#include "uikit/Knob.h"
#include "uikit/ParamLookup.h"
#include "uikit/Pill.h"
#include "uikit/Seg.h"
#include "uikit/Stepper.h"
#include "uikit/menus/Menus.h"

namespace qv::uikit
{
namespace
{
const juce::Identifier midiWait ("midiWait");
const juce::Identifier midiCC ("midiCC");

// Visits the component itself before its children, at every depth. fn must not add or remove
// components, because the child lists are being iterated.
template <typename Fn>
void forEachBelow (juce::Component& c, Fn&& fn)
{
    fn (c);
    for (auto* child : c.getChildren())
        forEachBelow (*child, fn);
}
} // namespace

MidiLearnUI::MidiLearnUI (juce::Component& rootComponent, juce::AudioProcessor& p, midilearn::Learner& l)
    : root (rootComponent), processor (p), learner (l)
{
    root.addMouseListener (this, true);
    root.addKeyListener (this);
    startTimer (refreshMs);
    refresh();
}

MidiLearnUI::~MidiLearnUI()
{
    stopTimer();
    root.removeMouseListener (this);
    root.removeKeyListener (this);
    onRightClick = nullptr;
}

std::unique_ptr<MidiLearnUI> MidiLearnUI::create (juce::Component& rootComponent, juce::AudioProcessor& p,
                                                  midilearn::Learner& l)
{
    return std::make_unique<MidiLearnUI> (rootComponent, p, l);
}

// A knob carries its parameter itself; the other three widget types are looked up through the
// processor. Anything else gives -1, which refresh skips, so plain containers never receive a
// badge.
int MidiLearnUI::parameterIndexFor (juce::Component& c) const
{
    if (auto* knob = dynamic_cast<Knob*> (&c))
        return knob->param != nullptr ? knob->param->getParameterIndex() : -1;
    if (dynamic_cast<Pill*> (&c) != nullptr || dynamic_cast<Seg*> (&c) != nullptr
        || dynamic_cast<Stepper*> (&c) != nullptr)
        return paramIndexOf (&c, processor);
    return -1;
}

void MidiLearnUI::refresh()
{
    // The version is read before the target and the slots. If the learner changes during the walk,
    // its version moves past seenVersion and the next tick refreshes again; read last, such a
    // change could be missed.
    seenVersion = learner.mapVersion.load (std::memory_order_acquire);
    const int target = learner.learnTarget.load (std::memory_order_acquire);

    forEachBelow (root, [&] (juce::Component& c) {
        const int index = parameterIndexFor (c);
        if (index < 0)
            return;
        const bool waiting = index == target;
        const int cc = learner.controllerFor (index);

        auto& props = c.getProperties();
        const bool wasWaiting = (bool) props.getWithDefault (midiWait, false);
        const bool hadCC = props.contains (midiCC);
        // Worked out before the properties are rewritten, so only controls whose badge differs
        // repaint: going from controller 7 to 11 does, 7 to 7 does not.
        const bool changed = wasWaiting != waiting || hadCC != (cc >= 0) || (hadCC && cc >= 0 && (int) props[midiCC] != cc);

        if (waiting)
            props.set (midiWait, true);
        else
            props.remove (midiWait);
        if (cc >= 0)
            props.set (midiCC, cc);
        else
            props.remove (midiCC);
        if (changed)
            c.repaint();
    });
}

void MidiLearnUI::timerCallback()
{
    if (learner.mapVersion.load (std::memory_order_acquire) != seenVersion)
        refresh();
}

void MidiLearnUI::addMenuItems (juce::PopupMenu& menu, int paramIndex) const
{
    if (paramIndex < 0)
        return;
    // Waiting wins over an existing binding, so a bound parameter that is being learned again
    // offers only the stop item.
    if (learner.learnTarget.load (std::memory_order_acquire) == paramIndex)
    {
        menu.addItem (stopItem, "stop waiting for midi");
        return;
    }
    const int cc = learner.controllerFor (paramIndex);
    if (cc >= 0)
    {
        menu.addItem (learnItem, "learn midi again");
        menu.addItem (forgetItem, "forget midi (cc " + juce::String (cc) + ")");
    }
    else
    {
        menu.addItem (learnItem, "learn midi");
    }
}

juce::PopupMenu MidiLearnUI::buildMenu (int paramIndex) const
{
    juce::PopupMenu menu;
    const auto& params = processor.getParameters();
    if (juce::isPositiveAndBelow (paramIndex, params.size()))
        menu.addSectionHeader (params[paramIndex]->getName (40));
    addMenuItems (menu, paramIndex);
    return menu;
}

bool MidiLearnUI::handleMenuResult (int itemId, int paramIndex)
{
    switch (itemId)
    {
        case learnItem:
            if (paramIndex >= 0 && paramIndex < learner.getNumParameters())
                learner.learn (paramIndex);
            else
                learner.mapVersion.fetch_add (1, std::memory_order_acq_rel); // the views re-read all the same
            break;
        case forgetItem:
            // Every slot of this parameter is cleared by compare-and-exchange (a controller the
            // audio thread binds meanwhile to another parameter is kept), the file is rewritten
            // and the version raised.
            learner.forget (paramIndex);
            break;
        case stopItem:
            learner.stopWaiting();
            break;
        // An unknown id leaves the learner and the marks untouched, and false tells the caller
        // that the choice is still unhandled.
        default:
            return false;
    }
    refresh();
    return true;
}

void MidiLearnUI::stopWaiting()
{
    learner.stopWaiting();
    refresh();
}

void MidiLearnUI::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        return;

    // Checked before the clicked component is looked up: while the learner waits, a right click
    // anywhere below root only cancels, and the menu takes a second click.
    if (learner.learnTarget.load (std::memory_order_acquire) >= 0)
    {
        stopWaiting();
        return;
    }

    auto* clicked = e.originalComponent;
    const int index = paramIndexOf (clicked, processor);
    const auto& params = processor.getParameters();
    if (! juce::isPositiveAndBelow (index, params.size()) || ! params[index]->isAutomatable())
        return;
    if (onRightClick && onRightClick (clicked))
        return;

    // The menu can outlive the editor, so the callback checks both objects and drops the choice
    // when either is gone. A result of 0 is a dismissed menu.
    juce::Component::SafePointer<juce::Component> rootAlive (&root);
    juce::WeakReference<MidiLearnUI> self (this);
    auto menu = buildMenu (index);
    useLookOf (menu, clicked);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (clicked), [rootAlive, self, index] (int result) {
        if (rootAlive == nullptr || self.get() == nullptr || result == 0)
            return;
        self->handleMenuResult (result, index);
    });
}

bool MidiLearnUI::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    // Escape is consumed only while the learner waits; otherwise false leaves the key to other
    // handlers.
    if (learner.learnTarget.load (std::memory_order_acquire) < 0)
        return false;
    stopWaiting();
    return true;
}
} // namespace qv::uikit
