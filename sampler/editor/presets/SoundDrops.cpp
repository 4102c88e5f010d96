/*
 * Turns a "file:" drag payload into paths and hands them to the processor's drop service. The
 * hook's test and addDroppedSounds check the same prefix, so a payload the hook wants is not
 * turned away later.
 */
#include "sampler/editor/presets/SoundDrops.h"

#include "sampler/processor/DropService.h"

namespace qv::sampler::presetui
{
namespace
{
constexpr const char* filePrefix = "file:";
}

juce::StringArray soundPaths (const juce::String& description)
{
    juce::StringArray paths;
    if (! description.startsWith (filePrefix))
        return paths;
    // Only the first colon is cut, so "file:C:\a.wav" keeps its drive letter.
    paths.addLines (description.fromFirstOccurrenceOf (":", false, false));
    paths.trim();
    paths.removeEmptyStrings();
    return paths;
}

bool addDroppedSounds (TembrixFrame& panel, const juce::String& description)
{
    if (! description.startsWith (filePrefix))
        return false;
    const auto paths = soundPaths (description);
    if (paths.isEmpty() || ! panel.services().drops().addDroppedFiles (paths, -1))
        panel.showStatus ("we can't read that", 6000);
    panel.frameComponent().repaint();
    // True even when nothing could be read: the payload was a sound drop and the status line has
    // answered it.
    return true;
}

TembrixFrame::DropHook soundDropHook (TembrixFrame& panel)
{
    TembrixFrame::DropHook hook;
    hook.wants = [] (const juce::var& d) { return d.toString().startsWith (filePrefix); };
    // The hook holds a reference, so the panel must outlive it.
    hook.dropped = [&panel] (const juce::DragAndDropTarget::SourceDetails& d, juce::Component&) {
        addDroppedSounds (panel, d.description.toString());
    };
    return hook;
}
} // namespace qv::sampler::presetui
