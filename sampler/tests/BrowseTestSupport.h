#pragma once

// What the browse area's tests share: the room of the panel they drive, a store that stands in
// for the pack store without a network, and "play as you pick" set for one test and put back
// after it.

#include "EditorTestSupport.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "sampler/kits/SettingsFile.h"

namespace qv::sampler::browsetest
{
inline BrowseRoom& roomOf (edtest::Rig& rig) { return *dynamic_cast<BrowseRoom*> (&rig.panel().room ("browse")); }

/** A store that never goes to the network: the column only needs something standing in it. */
struct StandInStore : BrowseStore
{
    bool fetched() const override { return true; }
    void fetchCatalogue (bool) override {}
    bool showsPack() const override { return false; }
    void closePack() override {}
    bool packCover (juce::Image&, juce::String&) const override { return false; }
};

/** The browse area's store is a stand-in while this lives. */
struct StandInStoreMaker
{
    StandInStoreMaker() { storeMaker() = [] (TembrixServices) { return std::make_unique<StandInStore>(); }; }
    ~StandInStoreMaker() { storeMaker() = before; }
    const StoreMaker before = storeMaker();
};

struct AutoHear
{
    explicit AutoHear (bool on) : was (kits::autoHear()) { kits::autoHear() = on; }
    ~AutoHear() { kits::autoHear() = was; }
    bool was;
};
} // namespace qv::sampler::browsetest
