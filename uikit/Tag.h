#pragma once

// sui::Tag, the small clickable caption of the header (the panels' "update" notice). The owner
// sets its text, its "hintName" and "hint" properties and its click, and shows or hides it.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sui
{
class Tag : public juce::Component
{
public:
    Tag();
    explicit Tag (const juce::String& text);
    ~Tag() override;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::String text;
    std::function<void()> onClick;
    bool hovered = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tag)
};

/** The name some panels give the same widget. */
using NoticeTag = Tag;
} // namespace sui
