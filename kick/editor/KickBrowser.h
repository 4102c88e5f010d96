#pragma once

// How the kick configures the shared preset page: its traits (presets folder and extension,
// factory list and categories, group keys, every word the page shows; typed names are cleaned
// the page's own way) and the page's Library over ThumporaProcessor.
//
// Threading: message thread only (the panel's).

#include "kick/processor/ThumporaProcessor.h"
#include "presetbrowser/ProcessorLibrary.h"
#include "presetbrowser/Traits.h"

namespace qv::kick
{
presetbrowser::Traits browserTraits();

/** The preset page's view of the processor's preset service; the user-preset flag is the
    panel's, kept here. */
class BrowserLibrary : public presetbrowser::ProcessorLibrary
{
public:
    explicit BrowserLibrary (ThumporaProcessor& p) : ProcessorLibrary (p, p.presetService()) {}

    bool isUserPreset() const override { return Library::isUserPreset(); }
    void setUserPreset (bool isUser) override { Library::setUserPreset (isUser); }
};
} // namespace qv::kick
