#pragma once

// How the chord/style player configures the shared preset page: its traits (the "Ovlander
// Presets" folder with ".ovpreset" files, the factory presets grouped by their style, the folder
// rows' keys, the family's words) and the page's Library over OvlanderProcessor's preset service.
//
// Threading: message thread only (the panel's).

#include "presetbrowser/ProcessorLibrary.h"
#include "presetbrowser/Traits.h"
#include "styleplayer/processor/OvlanderProcessor.h"

namespace qv::styleplayer
{
presetbrowser::Traits browserTraits();

/** The preset page's view of the processor's preset service; the user-preset flag is the
    panel's, kept here. */
class BrowserLibrary : public presetbrowser::ProcessorLibrary
{
public:
    explicit BrowserLibrary (OvlanderProcessor& p) : ProcessorLibrary (p, p.presetService()) {}

    bool isUserPreset() const override { return Library::isUserPreset(); }
    void setUserPreset (bool isUser) override { Library::setUserPreset (isUser); }
};
} // namespace qv::styleplayer
