#pragma once

// Clips a host drags out of its arrangement before their audio exists: the host promises the
// files at the drop and writes them a moment later, or reports a failure. A platform's drag
// receiver calls dawdrop::Hooks; HostDragHooks tracks the drag over the window with the
// components' own file-drop handlers, remembers each promised drop with the component and key
// under the pointer, tells the user the sound is on its way, and hands the files, once they
// arrive, to that component (or to the panel when it is gone or no longer wants them).
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qv::sampler
{
class TembrixFrame;
class PanelDrops;
} // namespace qv::sampler

namespace qv::sampler::dawdrop
{
/** What a platform's receiver of host drags calls. Positions are screen positions before the
    desktop's global scale is taken out. */
struct Hooks
{
    virtual ~Hooks() = default;
    virtual bool dragMove (juce::Point<float> screenPos, const juce::StringArray& files) = 0;
    virtual void dragExit() = 0;
    virtual bool dropPromised (int id, juce::Point<float> screenPos, const juce::StringArray& files) = 0;
    virtual void promisedFilesArrived (int id, const juce::StringArray& files) = 0;
    virtual void promisedFilesFailed (int id, const juce::String& reason) = 0;
    virtual bool dropFiles (juce::Point<float> screenPos, const juce::StringArray& files) = 0;
};
} // namespace qv::sampler::dawdrop

namespace qv::sampler
{
class HostDragHooks : public dawdrop::Hooks
{
public:
    /** More promises than this push out the oldest. */
    static constexpr size_t maxPending = 17;

    HostDragHooks (TembrixFrame& panel, PanelDrops& drops);

    bool dragMove (juce::Point<float> screenPos, const juce::StringArray& files) override;
    void dragExit() override;
    bool dropPromised (int id, juce::Point<float> screenPos, const juce::StringArray& files) override;
    void promisedFilesArrived (int id, const juce::StringArray& files) override;
    void promisedFilesFailed (int id, const juce::String& reason) override;
    bool dropFiles (juce::Point<float> screenPos, const juce::StringArray& files) override;

    /** The deepest file-drop target at the point that wants the files, walking up to the top
        level; localPos gets the point in its coordinates. */
    juce::Component* fileDropTargetAt (juce::Point<float> screenPos, const juce::StringArray& files, juce::Point<int>& localPos) const;

    struct PendingHostDrop
    {
        int id = 0;
        juce::WeakReference<juce::Component> target;
        juce::Point<int> position;
        int key = -1;
    };
    const std::vector<PendingHostDrop>& pending() const noexcept { return pendingHostDrops; }

private:
    TembrixFrame& panel;
    PanelDrops& drops;
    juce::WeakReference<juce::Component> hostDragTarget;
    std::vector<PendingHostDrop> pendingHostDrops;
};
} // namespace qv::sampler
