#pragma once

// The chop page's controls: how the loop is cut ("chop by" and the hit sensitivity knob, which
// the knob set owns), how finely and from which key, "slice" (the slices onto the keys, all
// sharing the one sample), "drag midi" (the slices in the loop's order and timing as a MIDI
// file, dragged out of the window) and "make a sound" (the part picked as an instrument). They
// act on the loop a picked part was cut from.
//
// Threading: message thread only.

#include "sampler/editor/widgets/DragOutButton.h"
#include "sampler/editor/widgets/WordRow.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Button.h"

#include <functional>

namespace qv::sampler
{
class ChopControls
{
public:
    ChopControls (TembrixServices processor, juce::Component& parent);
    ~ChopControls();

    void refresh();
    void hideAll();

    /** The loop's slices onto the keys; the number of slices. */
    int slice();
    /** The marked part (none marked: the sound's own start to end) as a sound of its own. */
    int makeSound (double markedFrom, double markedTo);
    /** How the loop of the picked sound is cut: 0 LENGTH, 1 COUNT, 2 HITS, 3 BY HAND (LENGTH with
        none picked). */
    int chopByValue() const;
    /** The hit sensitivity knob matters only when cutting at hits... */
    bool showsSensitivity() const;
    /** ...and how finely only when cutting by length or count; by hand needs neither. */
    bool showsEvery() const;
    void showSliceMenu();
    void showKeyMenu();

    WordChoice chopBy;
    uikit::Button firstKey { "first key: c2" }, every { "every: 1/16" }, sliceButton { "slice" }, makeSoundButton { "make a sound" };
    DragOutButton dragMidi { "drag midi" };

    /** The wave view's marked part, fractions (from not below to: none). */
    std::function<juce::Range<double>()> markedPart;
    std::function<void()> onEdited;
    std::function<void (const juce::String&, int)> showStatus;

private:
    void edited();
    std::vector<juce::Component*> parts();

    TembrixServices processor;

    JUCE_DECLARE_NON_COPYABLE (ChopControls)
};
} // namespace qv::sampler
