#pragma once

// uikit::ShellEditor, the window the host opens around a product's Shell: the shell drawn at its
// design size (1120 wide, as tall as its face says) scaled by the window's width / 1120,
// resizable at a kept aspect ratio between 0.6 and 2 times the design size. The scale is stored in the processor, so a reopened window comes
// back at its size. A product that shows more below the shell (a drawer) sets the design height
// of the whole window with setDesignHeight and lays its part out after ShellEditor::resized().
//
// Threading: message thread only. The stored scale is an atomic of the processor, written here
// and read when the host saves the state on its own thread.

#include "uikit/window/Shell.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace qv::uikit
{
class ShellEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr float minScale = 0.6f, maxScale = 2.0f;

    /** Takes the shell and opens at the stored scale, limited to smallestOpening .. 2 (a scale
        that is not a number opens at 1). The limit below binds only the opening: a product whose
        window may open smaller than it can be dragged gives its own. */
    ShellEditor (juce::AudioProcessor& processor, std::atomic<float>& storedScale, std::unique_ptr<Shell> shell,
                 float smallestOpening = minScale);
    ~ShellEditor() override;

    void paint (juce::Graphics&) override;
    /** The shell at its design size, scaled by width / 1120; the scale is stored. */
    void resized() override;

    /** The window's design height (the shell's, or more with a drawer below): its size limits and,
        unless keepShape is false (while the height animates), its aspect ratio. */
    void setDesignHeight (float height, bool keepShape = true);
    float getDesignHeight() const noexcept { return designHeight; }

    /** The window's scale: its width / 1120. */
    float scale() const noexcept;

    /** The stored scale as the window opens at it: limited to the smallest opening .. 2. */
    float storedScale() const noexcept;

    template <typename Panel>
    Panel& shellAs() const { return static_cast<Panel&> (*shell); }

protected:
    std::atomic<float>& scaleStore;

private:
    std::unique_ptr<Shell> shell;
    const float smallestOpening;
    float designHeight = (float) Shell::designHeight;
    bool limitsSet = false; // JUCE's resize corner is made once, by the first limits

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShellEditor)
};
} // namespace qv::uikit
