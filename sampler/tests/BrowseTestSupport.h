#pragma once

// What the browse area's tests share: the room of the panel they drive, and "play as you pick"
// set for one test and put back after it.

#include "EditorTestSupport.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "sampler/kits/SettingsFile.h"

namespace qv::sampler::browsetest
{
inline BrowseRoom& roomOf (edtest::Rig& rig) { return *dynamic_cast<BrowseRoom*> (&rig.panel().room ("browse")); }

struct AutoHear
{
    explicit AutoHear (bool on) : was (kits::autoHear()) { kits::autoHear() = on; }
    ~AutoHear() { kits::autoHear() = was; }
    bool was;
};
} // namespace qv::sampler::browsetest
