#pragma once

// MeterStrip: one of the nine meters of one LumetraProcessor, drawn as bars with a scale, holds,
// named markers and the loudness target, or as a number tile; with its marker menu.
//
// Threading contract: message thread only. The analysers' readings are atomics written by the
// audio thread. A strip on the all-tracks board may show another instance, which the host can
// destroy on another thread at any moment: such a strip (`guarded`) touches its source only while
// holding the roster's lock and after checking that the source is still listed (Roster.h), and
// shows nothing once it is gone; the panel rebuilds the board when the roster tells it.

#include "meters/processor/Views.h"
#include "meters/roster/Roster.h"
#include "uikit/Later.h"
#include "uikit/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace qv::meters
{
class LumetraProcessor;

/** What the strips know of each meter. */
struct MeterInfo
{
    const char* shortTitle;
    const char* compactTitle;
    const char* unit;
    float lo, hi;
};
const MeterInfo& meterInfo (int meter);

class MeterStrip : public juce::Component, public juce::SettableTooltipClient
{
public:
    MeterStrip (LumetraProcessor* source, int meter);
    ~MeterStrip() override;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** Reads the analyser, moves levels and holds; repaints and returns true on a visible change. */
    bool tick (float seconds);
    void clearHolds();

    /** The value the advice compares: the number for 6 to 8, the larger hold for 0 and 1, else
        the larger level. */
    float reading() const;
    juce::String title() const;
    juce::String valueText() const;
    juce::Colour valueColour (const uikit::Palette& palette) const;

    /** The scale: position 0..1 of a value, and the value at a point of the bar area. */
    float position (float value) const;
    float valueAt (juce::Point<float> p) const;
    /** The highest marker the value reaches (value >= marker - 2), or -1. */
    int markerIndexFor (float value) const;

    void showMarkerMenu (juce::Point<float> p);
    void markerMenuChosen (int id);
    void addMarker (float value);
    void nameMarker (int index);
    /** The name dialog's answer (1 OK with the typed text, 2 no name, 0 cancel). */
    void nameChosen (int index, int result, const juce::String& typed);

    // Layout flags, set by the panel.
    bool horizontal = false;
    bool compact = false;
    bool small = false;
    bool focused = false;

    /** How a marker's name is asked for: given the marker index and its current name, it must
        answer through nameChosen later. Empty: the name dialog. Tests answer for the user. */
    std::function<void (int, const juce::String&)> askForName;

    std::function<void()> onToggleFocus;
    std::function<void (int)> onFocusMarker;
    std::function<void()> onLeaveFocus;

    int clickCount = 0;
    uikit::Later singleClick;
    const int meter;
    juce::String label;
    juce::uint32 trackColour = 0;
    int boardIndex = -1;
    LumetraProcessor* const source;
    /** Set for a board strip of another instance (see the contract above). */
    bool guarded = false;

    float level[2] { -200.0f, -200.0f };
    float hold[2] { -200.0f, -200.0f };
    float holdAge[2] { 0.0f, 0.0f };
    float number = -200.0f;
    float peakMax = -200.0f;
    juce::String lastLabel;
    juce::Rectangle<float> barArea;

    struct MarkerBox
    {
        int index;
        juce::Rectangle<float> box;
    };
    std::vector<MarkerBox> markerBoxes;

    /** The value the marker menu was opened at (rounded to 0.5; -200 for none). */
    float menuValue = -200.0f;

    /** Runs fn with the source when it may be used (always for an own strip; for a guarded one
        under the roster's lock while it is listed); false when it is gone. */
    /** A template, not a std::function: the tick passes a lambda holding more than a
        std::function keeps without allocating, and it runs for every strip on every tick. */
    template <typename Fn>
    bool withSource (Fn&& fn) const
    {
        if (source == nullptr)
            return false;
        if (! guarded)
        {
            fn (*source);
            return true;
        }
        auto& roster = views::Roster::get();
        const juce::ScopedLock sl (roster.lock);
        if (! roster.contains (source))
            return false;
        fn (*source);
        return true;
    }

private:
    void paintTile (juce::Graphics&, const uikit::Palette&, LumetraProcessor&);
    void paintBars (juce::Graphics&, const uikit::Palette&, LumetraProcessor&);
    int markerIndexIn (const std::vector<Marker>& list, float value) const;
    juce::Colour valueColourOf (const uikit::Palette&, const LumetraProcessor&) const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MeterStrip)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterStrip)
};

/** The value text of the marker menu: no decimal within 0.05 of a whole number, else one. */
juce::String menuValueText (float v);
} // namespace qv::meters
