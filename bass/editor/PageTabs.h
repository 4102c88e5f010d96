#pragma once

// The bass panel's page tabs: the simple view's section tabs (sound, fx, mix, macros, lfo) and the
// all-controls view's page tabs (osc, shape, fm, fx, mix, macros, lfo, layer; the FM engine
// shows fm in place of osc and shape), where each row sits and which tab is lit.
//
// Contract: the frame owns the tabs and the pages they open (Links); it builds them at their
// place among its controls (build) and lays them out on every layout.
// Threading contract: message thread only.

#include "uikit/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::bass::bassui
{
class PageTabs
{
public:
    struct Links
    {
        std::function<void (const juce::String& page)> showSimplePage, showAllPage;
    };

    PageTabs (juce::Component& frame, Links links);

    void build();
    void hideAll();
    /** The section tabs under the simple view's centre, page lit; returns where the row ends. */
    int layOutSimple (const juce::String& page);
    /** The page tabs of the all-controls view, page lit: their gap shares what the captions leave. */
    void layOutAll (const juce::String& page, bool fm);
    /** The x of each of the simple view's tabs, for that section. */
    static juce::Array<int> simpleTabXs (const juce::String& page);
    /** The shown tab of that view under a point of the frame, or null. */
    uikit::Button* tabAt (bool allControlsView, juce::Point<int> p) const;

    static const juce::StringArray simpleTabNames, allTabNames;
    juce::OwnedArray<uikit::Button> simpleTabs, allTabs;

private:
    juce::Component& frame;
    Links links;
};
} // namespace qv::bass::bassui
