/*
 * Turns a host's drag calls into the enter, move, exit and drop calls that JUCE components expect,
 * with at most one component tracked as hovered. A promised drop ends the hover at once and is
 * stored under its id; its files are delivered when promisedFilesArrived brings the same id, or
 * the entry is removed on failure. Components are held by weak reference, since they may be
 * deleted between the calls.
 */
#include "sampler/editor/drops/HostDragHooks.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/drops/PanelDrops.h"
#include "sampler/editor/keys/KeyStrip.h"

namespace qv::sampler
{
namespace
{
// Null in gives null out, so callers can pass a weak reference's target unchecked.
juce::FileDragAndDropTarget* asTarget (juce::Component* c) { return dynamic_cast<juce::FileDragAndDropTarget*> (c); }
} // namespace

HostDragHooks::HostDragHooks (TembrixFrame& p, PanelDrops& d) : panel (p), drops (d) {}

juce::Component* HostDragHooks::fileDropTargetAt (juce::Point<float> screenPos, const juce::StringArray& files,
                                                  juce::Point<int>& localPos) const
{
    // Screen positions arrive with the global scale still in them: at scale 2, (800, 600) becomes
    // (400, 300) before it is made local to the window.
    auto scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    if (scale <= 0.0f)
        scale = 1.0f;
    auto* top = panel.frameComponent().getTopLevelComponent();
    const auto inTop = top->getLocalPoint (nullptr, screenPos / scale);
    auto* c = top->getComponentAt (inTop.roundToInt());
    // Climbs from the deepest component and ends after the top level. A target that refuses these
    // files is passed over, so a parent may still take them.
    for (; c != nullptr; c = c == top ? nullptr : c->getParentComponent())
        if (auto* t = asTarget (c); t != nullptr && t->isInterestedInFileDrag (files))
        {
            localPos = c->getLocalPoint (top, inTop).roundToInt();
            return c;
        }
    return nullptr;
}

bool HostDragHooks::dragMove (juce::Point<float> screenPos, const juce::StringArray& files)
{
    juce::Point<int> local;
    auto* target = fileDropTargetAt (screenPos, files, local);
    // The old target gets its exit before the new one gets its enter. If the old one was deleted,
    // the weak reference is null and no exit is sent.
    if (target != hostDragTarget.get())
    {
        if (auto* old = asTarget (hostDragTarget.get()))
            old->fileDragExit (files);
        hostDragTarget = target;
        if (auto* t = asTarget (target))
            t->fileDragEnter (files, local.x, local.y);
    }
    if (auto* t = asTarget (target))
        t->fileDragMove (files, local.x, local.y);
    return target != nullptr;
}

void HostDragHooks::dragExit()
{
    if (auto* old = asTarget (hostDragTarget.get()))
        old->fileDragExit ({});
    hostDragTarget = nullptr;
}

bool HostDragHooks::dropPromised (int id, juce::Point<float> screenPos, const juce::StringArray& files)
{
    juce::Point<int> local;
    auto* target = fileDropTargetAt (screenPos, files, local);
    int key = -1;
    if (auto* t = asTarget (target))
    {
        // Once more, so the key under the pointer is the one the drop aims at.
        t->fileDragMove (files, local.x, local.y);
        // The key is read before dragExit ends the hover. For a target other than the frame it
        // stays -1, meaning no key.
        if (target == &panel.frameComponent())
            if (auto* strip = drops.keyStrip())
                key = strip->dropKey;
        // The move just made lit the target: it is the one the exit must clear, even when no
        // drag was tracked before this drop.
        hostDragTarget = target;
    }
    dragExit();
    if (target == nullptr)
        return false;
    // At 17 waiting drops the oldest goes before the new one is added; files arriving later for
    // its id are ignored.
    if (pendingHostDrops.size() >= maxPending)
        pendingHostDrops.erase (pendingHostDrops.begin());
    pendingHostDrops.push_back ({ id, target, local, key });
    panel.showStatus ("getting the sound from your DAW...", 60000);
    return true;
}

void HostDragHooks::promisedFilesArrived (int id, const juce::StringArray& files)
{
    const auto it = std::find_if (pendingHostDrops.begin(), pendingHostDrops.end(), [id] (const auto& d) { return d.id == id; });
    if (it == pendingHostDrops.end())
        return;
    // Copied, because the erase below invalidates the iterator.
    const auto drop = *it;
    pendingHostDrops.erase (it);
    // Clears the line only if it still shows the waiting text, so a newer message stays.
    if (panel.statusLine().text().startsWith ("getting the sound"))
        panel.showStatus ({}, 0);
    auto* target = drop.target.get();
    // The frame's own drop goes to the remembered key. Another component gets the files itself if
    // it still exists and wants them; otherwise the panel loads them.
    if (target == &panel.frameComponent())
        drops.loadDroppedFiles (files, drop.key);
    else if (auto* t = asTarget (target); t != nullptr && t->isInterestedInFileDrag (files))
        t->filesDropped (files, drop.position.x, drop.position.y);
    else
        drops.loadDroppedFiles (files, target == nullptr ? drop.key : -1);
}

void HostDragHooks::promisedFilesFailed (int id, const juce::String& reason)
{
    // An id no longer pending removes nothing, but the user is still told.
    pendingHostDrops.erase (std::remove_if (pendingHostDrops.begin(), pendingHostDrops.end(), [id] (const auto& d) { return d.id == id; }),
                            pendingHostDrops.end());
    panel.showStatus (reason.contains ("too long") ? "your DAW took too long to send the sound: try again, or export it and drop the file"
                                                   : "your DAW didn't send the sound: export it and drop the file instead",
                      6000);
}

bool HostDragHooks::dropFiles (juce::Point<float> screenPos, const juce::StringArray& files)
{
    juce::Point<int> local;
    auto* target = fileDropTargetAt (screenPos, files, local);
    if (target == nullptr)
    {
        dragExit();
        return false;
    }
    auto* t = asTarget (target);
    // A last move lets the target aim at the drop point, even if no drag was tracked before.
    t->fileDragMove (files, local.x, local.y);
    // Forgotten before the drop is delivered, so a later dragExit sends this target no exit.
    hostDragTarget = nullptr;
    t->filesDropped (files, local.x, local.y);
    return true;
}
} // namespace qv::sampler
