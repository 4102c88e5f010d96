#pragma once

// ChordSettings, the panel under the chords page that holds the chord controls: the page lays it
// out (its layout callback) and gives it the captions it draws.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace qv::sampler::chordspage
{
class ChordSettings : public juce::Component
{
public:
    struct Caption
    {
        juce::String text;
        juce::Rectangle<int> box;
    };
    std::vector<Caption> captions;
    std::function<void()> onLayout;

    void resized() override;
    void paint (juce::Graphics&) override;
};
} // namespace qv::sampler::chordspage
