/*
 * Opens an asynchronous file chooser and hands the chosen paths to the drop service without a key.
 */
#include "sampler/editor/drops/SoundPicker.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/drops/PanelRefresh.h"
#include "sampler/import/Formats.h"
#include "sampler/processor/DropService.h"
#include "sampler/processor/KitSamples.h"

namespace qv::sampler
{
SoundPicker::SoundPicker (TembrixFrame& p) : panel (p) {}
SoundPicker::~SoundPicker() = default;

juce::String SoundPicker::patterns() const
{
    return panel.services().samples().loader().wildcard() + ";" + importer::instrumentPatterns();
}

void SoundPicker::pickSoundFiles()
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    // Launching again replaces the chooser held from the previous launch.
    chooser = std::make_unique<juce::FileChooser> ("Pick a sample, several, a folder, or another sampler's instrument",
                                                   music.isDirectory() ? music : juce::File(), patterns());
    // The callback also uses this, but checks only the frame component, so the picker has to live
    // at least as long as that component.
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::canSelectMultipleItems,
                          [this, safe] (const juce::FileChooser& fc) {
                              if (safe == nullptr)
                                  return;
                              juce::StringArray paths;
                              for (const auto& f : fc.getResults())
                                  paths.add (f.getFullPathName());
                              picked (paths);
                          });
}

void SoundPicker::picked (const juce::StringArray& paths)
{
    // A cancelled chooser gives no paths, and then neither the status nor the rooms are touched.
    if (paths.isEmpty())
        return;
    // -1 means that no key was aimed at, as in a drop away from the key strip. The refresh below
    // runs whether or not the paths were accepted.
    if (! panel.services().drops().addDroppedFiles (paths, -1))
        panel.showStatus ("we can't read that", 6000);
    refreshZoneControls (panel);
}
} // namespace qv::sampler
