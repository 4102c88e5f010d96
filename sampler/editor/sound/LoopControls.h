#pragma once

// The picked loop's audition and its sources: "hear" plays the part marked in the wave view (or
// the sound's own start to end) once, a double-click loops it, and a click while it sounds stops
// it; "sources" opens the kit's menu of the loops kept only to chop from; the bars menu, opened from
// the wave view's tempo readout, sets the loop's length in bars (its tempo follows) or doubles or
// halves its tempo.
//
// Threading: message thread only. refresh reads the audition's state as the engine leaves it for
// the editor's timer and rewrites the caption only when its text changes.

#include "sampler/processor/TembrixServices.h"
#include "uikit/Button.h"

#include <functional>

namespace qv::sampler
{
class WaveView;

/** A button that tells a double-click apart: the release that ends it is no second click. */
class HearButton : public uikit::Button
{
public:
    HearButton();
    ~HearButton() override;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onDoubleClick;

private:
    bool endsDoubleClick = false;
};

class LoopControls
{
public:
    LoopControls (TembrixServices processor, juce::Component& parent);
    ~LoopControls();

    void refresh();

    /** Some sound is kept only to chop from (hidden from the keys, and not the browsing one). */
    bool sourcesKept() const;

    /** Plays the marked part once (looped: round and round), or stops what plays. */
    void hear (bool looped);
    /** The bars menu of the picked sound, under the screen area given (the tempo readout). */
    void showBarsMenu (juce::Rectangle<int> screenArea);

    HearButton hearButton;
    uikit::Button sourcesButton { "sources" };

    /** The wave view that marks the part and plays it (null: none). */
    std::function<WaveView*()> waveView;
    /** Opens the menu of the kept loops under the button given. */
    std::function<void (juce::Component&)> showSources;
    std::function<void()> onEdited;
    /** "hear" reads another text (its width follows), or a kept loop came or went. */
    std::function<void()> onRowChanged;

private:
    void edited();

    TembrixServices processor;
    bool keptShown = false;

    JUCE_DECLARE_NON_COPYABLE (LoopControls)
};
} // namespace qv::sampler
