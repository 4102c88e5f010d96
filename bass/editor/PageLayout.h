#pragma once

// Where the bass panel's pages put their controls: each page of the all-controls view (OSC,
// SHAPE, FM, FX, MIX, MACROS, LFO, LAYER), each section of the simple view under its tabs, the
// LFO columns and the layer section, in design units of the 1120 x 690 canvas. It only places
// and shows: the frame hides everything first and owns the view, the pages and the chrome.
//
// Contract: the frame owns the layout, the controls and the areas it is handed in Parts (all
// outlive it), and the views it names are the frame's named slots (Parts::placeView). The fit view
// and the step lanes are set once the frame made them.
// Threading contract: message thread only; it reads parameters as atomic raw values.

#include "bass/editor/BandSplitView.h"
#include "bass/editor/MacrosArea.h"
#include "bass/editor/ModulationArea.h"
#include "bass/editor/PanelControls.h"
#include "bass/editor/StepsArea.h"
#include "bass/processor/GruntelProcessor.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace qv::bass
{
namespace layer
{
class View;
}
} // namespace qv::bass

namespace qv::bass::bassui
{
class PageLayout
{
public:
    struct Parts
    {
        PanelControls& controls;
        MacrosArea& macros;
        StepsArea& steps;
        ModulationArea& modulation;
        uikit::Button& allFxButton;
        uikit::Button& stepsButton;
        uikit::Button& fitButton;
        std::function<void (const juce::String& name, juce::Rectangle<int> area)> placeView;
    };
    using Row = std::initializer_list<std::pair<const char*, const char*>>;

    PageLayout (GruntelProcessor& processor, Parts parts, ParamReader value);

    /** The simple view's section under its tabs; right is where the tab row ends. */
    void simpleSection (const juce::String& page, int right, bool fm, bool stepsShown);
    void allControlsPage (const juce::String& page);
    /** The layer section: big on the LAYER page, compact in the simple view's centre. */
    void layerSection (bool full);
    /** The LFO columns: the timing knobs and switches, then the modulation area's parts. */
    void lfoColumns (bool allControlsPage);

    void placeKnob (const juce::String& id, const juce::String& caption, int cx, int cy, int radius = 19);
    void placeBigKnob (const juce::String& id, const juce::String& caption, int cx);
    void placeWideKnobRow (Row row, int y);
    void placeKnobRow (int x, int y, Row row, int radius = 19);
    void placeControl (const juce::String& id, int x, int y, int w, int h);
    void placeSectionDot (juce::Component& dot, int x, int y);
    void placeScoopButtons (int x0, int y);

    layer::View* fitView = nullptr;
    StepLanes* stepLanes = nullptr;

private:
    GruntelProcessor& processor;
    Parts parts;
    ParamReader value;
};
} // namespace qv::bass::bassui
