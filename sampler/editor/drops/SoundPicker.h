#pragma once

// The file picker for sounds: samples, several at once, folders, or other samplers' instruments,
// starting in the user's music folder. The chooser is asynchronous and the one launched last is
// kept so that it outlives the call; its answer goes to the processor's drop road only while the
// panel still exists.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler
{
class TembrixFrame;

class SoundPicker
{
public:
    explicit SoundPicker (TembrixFrame& panel);
    ~SoundPicker();

    /** The patterns the chooser offers: every format the loader reads, then the instruments. */
    juce::String patterns() const;
    void pickSoundFiles();
    /** What the chooser's answer does (the chosen paths; none when cancelled). */
    void picked (const juce::StringArray& paths);

    std::unique_ptr<juce::FileChooser> chooser;

private:
    TembrixFrame& panel;
};
} // namespace qv::sampler
