#pragma once

// The seam between the browse area and the pack store: the store panel implements BrowseStore
// and installs a maker; the browse area creates the store the first time it is shown, wires its
// four callbacks and shows it in the store view. Without a maker the store view says so on the
// status line and shows nothing.
//
// Threading: message thread only. The store calls its callbacks on the message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qv::sampler
{
class TembrixProcessor;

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

    std::function<void()> onPacksChanged;
    std::function<void (const juce::File&, bool play)> onHear;
    std::function<void (const juce::File& kitFolder)> onLoadKit;
    std::function<void()> onPackCover;
};

using StoreMaker = std::function<std::unique_ptr<BrowseStore> (TembrixProcessor&)>;

/** The maker the store installs (empty: no store in this build). */
StoreMaker& storeMaker();
} // namespace qv::sampler
