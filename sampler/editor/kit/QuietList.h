#pragma once

// QuietList, the panel's plain list of words: an optional caption, then one 21-pixel row per
// item, the selected row marked with a bar, the hovered one brighter. The effect types and the
// record page's choices are such lists; the record page's words are upper-cased, the effect
// types' shown as written.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::sampler
{
class QuietList : public juce::Component
{
public:
    static constexpr int rowHeight = 21, captionHeight = 16;

    QuietList();
    ~QuietList() override;

    /** The caption's 16 pixels when there is one, plus 21 per item. */
    int preferredHeight() const;
    /** The row at a height in the list; -1 over the caption and past the last row. */
    int rowAt (int y) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::String header;
    juce::StringArray items;
    std::function<int()> selectedRow; // unset: the first row is marked
    std::function<void (int)> onClick;
    int hoveredRow = -1;
    /** The rows' words as written (the effect types, in lower case); else upper-cased. */
    bool asWritten = false;

private:
    int top() const { return header.isEmpty() ? 0 : captionHeight; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuietList)
};
} // namespace qv::sampler
