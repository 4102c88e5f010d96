#pragma once

// The kit page: every kit-wide control of the pages about the whole kit (MAIN, SHAPE's envelope,
// filter and voicing, KEYS / PLAYING and the seven MIX & FX pages), made once from the tables of
// KitTables.h, plus the envelope picture, the band view with its band choice and "solo", and the
// "whose" switch that puts the picked sound's own knobs in place of the kit's (OwnSettings.h). Each
// page change hides everything and shows what the page's row of the layout asks for, at the
// panel's design coordinates.
//
// Threading: message thread only. The tick reads parameters through their atomics: the few that
// change what a page shows (the EQ types, tremolo sync, solid sub, band solo) are compared with
// what the page was laid out for, and on MIX & FX / 3 BANDS the tick feeds the band view; once
// settled it allocates nothing.

#include "sampler/editor/kit/BandView.h"
#include "sampler/editor/kit/EnvelopeView.h"
#include "sampler/editor/kit/KitRoom.h"
#include "sampler/editor/kit/OwnSettings.h"
#include "sampler/editor/kit/QuietList.h"
#include "sampler/editor/widgets/WordRow.h"
#include "uikit/Button.h"
#include "uikit/Pill.h"

namespace qv::sampler
{
class KitPage : public KitRoom
{
public:
    explicit KitPage (TembrixFrame& panel);
    ~KitPage() override;

    void refresh (const PanelTick&) override;
    void pageShown (const Page&) override;
    void kitChanged() override;
    /** The MIX & FX pages' captions and dividers. */
    void paint (juce::Graphics&) override;

    /** Hides every control and shows the current page's. */
    void layout();

    uikit::Pill* pill (const juce::String& id) const;
    WordChoice* wordChoice (const juce::String& id) const;
    QuietList* list (const juce::String& id) const;

    /** Which band's controls MIX & FX / 3 BANDS shows: 0 low, 1 mid, 2 top. */
    int shownBand = 0;

    std::map<juce::String, std::unique_ptr<uikit::Pill>> pills;
    std::map<juce::String, std::unique_ptr<WordChoice>> wordChoices;
    std::map<juce::String, std::unique_ptr<QuietList>> lists;
    WordChoice bandChoice;
    uikit::Button solo { "solo" };
    BandView bandView;
    EnvelopeView envelope;
    OwnSettings own;

private:
    void build();
    void layoutMixFx (const juce::String& tab);
    void layoutBands();
    /** The parameters a page's look follows, with whether a sound is picked and whose settings
        show, packed: a change means the page is laid out again. */
    int layoutKey() const;
    float real (const char* id) const;
    void placeList (const juce::String& id, int x, int y, int width);
    /** A row of the picked sound's own knobs, dx apart, or the kit's when own is false. */
    void placeRow (std::initializer_list<const char*> ids, int x0, int dx, int y, int radius, bool own);
    void placeOwnKnob (const juce::String& key, int cx, int cy, int radius);

    bool bandsPage = false;
    int laidOutFor = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitPage)
};
} // namespace qv::sampler
