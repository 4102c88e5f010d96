#pragma once

// The bass panel's static face, painted between the shell's frame and its hint line: the simple
// view's centre caption, the rule under the shape tiles and the switch captions, and each
// all-controls page's section boxes, captions, the FX page's range strips, the MIX page's cards
// and the how-to steps. The MACROS page's lists of links are the macros area's.
//
// Contract: the frame owns the face and calls it from its paint(); what the face shows comes from
// the arguments, the parameters' plain values through the reader and the macros' names.
// Threading contract: message thread only (painting); the reader returns atomic raw values.

#include "bass/editor/BandSplitView.h"
#include "bass/editor/MacrosArea.h"
#include "bass/processor/GruntelProcessor.h"
#include "uikit/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::bass::bassui
{
class PanelFace
{
public:
    /** What the simple view's centre shows: the live view, the pup or the layer (at most one), and
        whether the engine is the FM one. */
    struct Centre
    {
        bool live = false, pup = false, layer = false, fm = false;
    };

    PanelFace (GruntelProcessor& processor, ParamReader value, const MacrosArea& macros);

    void paintSimpleView (juce::Graphics& g, const uikit::Palette& p, const Centre& centre) const;
    void paintAllControls (juce::Graphics& g, const uikit::Palette& p, const juce::String& allPage) const;

private:
    void paintRangeStrips (juce::Graphics& g, const uikit::Palette& p) const;
    static void paintHowItWorks (juce::Graphics& g, const uikit::Palette& p, const juce::StringArray& steps);

    GruntelProcessor& processor;
    ParamReader value;
    const MacrosArea& macros;
};
} // namespace qv::bass::bassui
