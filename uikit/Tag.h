#pragma once

// uikit::Tag, the small clickable caption of the header (the panels' "update" notice). The owner
// sets its text, its "hintName" and "hint" properties and its click, and shows or hides it.
// Message thread only.

#include "uikit/Clickable.h"

namespace qv::uikit
{
class Tag : public Clickable
{
public:
    Tag();
    explicit Tag (const juce::String& text);
    ~Tag() override;

    void paint (juce::Graphics&) override;

    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tag)
};

/** The name some panels give the same widget. */
using NoticeTag = Tag;
} // namespace qv::uikit
