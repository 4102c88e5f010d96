#pragma once

// uikit::InfoButton, the round "i" button of the header that opens the About overlay.
// Message thread only.

#include "uikit/Clickable.h"

namespace qv::uikit
{
class InfoButton : public Clickable
{
public:
    InfoButton();
    ~InfoButton() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoButton)
};
} // namespace qv::uikit
