#pragma once

// The seam between the browse area and the pack store: the store panel stands behind BrowseStore
// and the seam's maker; the browse area creates the store the first time it is shown, wires its
// four callbacks and shows it in the store view. Without a maker the store view says so on the
// status line and shows nothing.
//
// Threading: message thread only. The store calls its callbacks on the message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include "sampler/processor/TembrixServices.h"

namespace qv::sampler
{
class BrowseStore : public juce::Component
{
public:
    ~BrowseStore() override = default;

    /** A catalogue fetch has been started once. */
    virtual bool fetched() const = 0;
    virtual void fetchCatalogue (bool force) = 0;
    /** A pack's page shows (back closes it before it leaves the store). */
    virtual bool showsPack() const = 0;
    virtual void closePack() = 0;
    /** The shown pack's cover (null while it has none yet) and author; false while no pack is
        shown. */
    virtual bool packCover (juce::Image& cover, juce::String& author) const = 0;

    std::function<void()> onPacksChanged;
    std::function<void (const juce::File&, bool play)> onHear;
    std::function<void (const juce::File& kitFolder)> onLoadKit;
    std::function<void()> onPackCover;
};

using StoreMaker = std::function<std::unique_ptr<BrowseStore> (TembrixServices)>;

/** The maker of the browse area's store: the pack store's panel (StoreInBrowse.cpp) unless a
    test empties it to see the area without a store. */
StoreMaker& storeMaker();
std::unique_ptr<BrowseStore> makeBrowseStore (TembrixServices);
} // namespace qv::sampler
