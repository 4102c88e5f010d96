// The pack store as the browse area shows it: the store panel behind the browse area's seam,
// on the sampler's preview player, status line and "play as you pick" setting. The seam's maker
// starts out as this one (StoreSeam.cpp); a test may empty it to see the area without a store.

#include "sampler/editor/browse/StoreSeam.h"
#include "sampler/editor/store/StorePanel.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/PreviewService.h"
#include "sampler/processor/TembrixServices.h"

namespace qv::sampler
{
namespace
{
class StoreInBrowse final : public BrowseStore
{
public:
    explicit StoreInBrowse (TembrixServices p) : panel (servicesOf (p))
    {
        // The seam's callbacks are set after construction: pass through whatever is set by then.
        panel.onPacksChanged = [this] { if (onPacksChanged) onPacksChanged(); };
        panel.onHear = [this] (const juce::File& f, bool play) { if (onHear) onHear (f, play); };
        panel.onLoadKit = [this] (const juce::File& folder) { if (onLoadKit) onLoadKit (folder); };
        panel.onPackCover = [this] { if (onPackCover) onPackCover(); };
        addAndMakeVisible (panel);
    }

    bool fetched() const override { return panel.fetched(); }
    void fetchCatalogue (bool force) override { panel.fetchCatalogue (force); }
    bool showsPack() const override { return panel.shownPackIndex() >= 0; }
    void closePack() override { panel.closePack(); }
    bool packCover (juce::Image& cover, juce::String& author) const override { return panel.packCover (cover, author); }
    void resized() override { panel.setBounds (getLocalBounds()); }

    StorePanel panel;

private:
    static StorePanel::Services servicesOf (TembrixServices p)
    {
        StorePanel::Services s;
        s.play = [p] (const juce::File& f) { p.preview().player().play (f.getFullPathName()); };
        s.stop = [p] { p.preview().player().stop(); };
        s.isPlaying = [p] { return p.preview().player().isPlaying(); };
        s.sounding = [p] { return p.preview().player().isPlaying() && p.preview().player().framesWaiting() > 0; };
        s.setStatus = [p] (const juce::String& text) { p.setStatus (text); };
        s.autoHear = [] { return kits::autoHear(); };
        s.soundWildcard = p.samples().loader().wildcard();
        return s;
    }
};
} // namespace

std::unique_ptr<BrowseStore> makeBrowseStore (TembrixServices p) { return std::make_unique<StoreInBrowse> (p); }
} // namespace qv::sampler
