#pragma once

// CollapseIcon, the browse row's "collapse all": two chevrons pointing at each other. A release
// inside calls onClick.
//
// Threading: message thread only.

#include "uikit/Clickable.h"

namespace qv::sampler
{
class CollapseIcon : public uikit::Clickable
{
public:
    CollapseIcon();
    ~CollapseIcon() override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CollapseIcon)
};
} // namespace qv::sampler
