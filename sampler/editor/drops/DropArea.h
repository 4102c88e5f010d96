#pragma once

// DropArea, the panel's invitation to bring sound in: a dashed box that says where to drop
// samples, shows the pack's or kit's cover or the pup, lights up while a file drag hovers or the
// sound browser is open, and opens the file picker when clicked. Its timer runs only while it
// shows: fast while lit or hovered, slow for three idle rounds of 16 ticks (the pup winks), then
// not at all until the next hover, visibility change or retime.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace qv::sampler
{
class DropArea : public juce::Component, public juce::Timer
{
public:
    static constexpr int fastMs = 1000 / 12, slowMs = 1000 / 4, compactBelow = 90;

    DropArea();
    ~DropArea() override;

    /** Starts, re-times or stops the timer for the area's state now. */
    void retime();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override { retime(); }
    void parentHierarchyChanged() override { retime(); }
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    bool lit = false, showCover = true;
    int ticks = 0, idleRounds = 0;
    struct Picture
    {
        juce::Image image;
        juce::String caption;
    };
    /** The second, when it holds a picture, is shown instead of the first. */
    std::array<Picture, 2> pictures;
    juce::String firstCredit;
    std::function<void()> onClick;

    /** What paint draws for the size and state now (tests read it). */
    enum class Shows { compact, cover, pup };
    Shows shows() const;

private:
    bool hovered() const { return isMouseOver (false); }
    const Picture* shownPicture() const;
    void paintCompact (juce::Graphics&, juce::Rectangle<float> b, bool active);
    void paintCover (juce::Graphics&, const Picture&);
    void paintPup (juce::Graphics&, juce::Rectangle<float> b, bool active);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropArea)
};
} // namespace qv::sampler
