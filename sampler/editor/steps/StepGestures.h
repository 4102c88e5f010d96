#pragma once

// What the mouse does in the step view: steps clicked on and off, dragged up and down for how
// hard, painted along a row; the step's and the row's right-click menus; mute, solo, the volume
// knob, the output; picking a row's sound; a row or the pattern dragged out as a MIDI file. A
// press that changes anything is one undo edit from press to release; a click on a box or a menu
// item is one of its own.
//
// Threading: message thread only.

#include "steps/Step.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::sampler
{
class StepsView;

class StepGestures
{
public:
    enum PressKind
    {
        noPress = 0, stepPress, swingPress, rowNamePress, dragMidiPress, volumePress
    };
    static constexpr int newVelocity = 100;

    explicit StepGestures (StepsView& v) : view (v) {}

    void down (const juce::MouseEvent&);
    void drag (const juce::MouseEvent&);
    void up (const juce::MouseEvent&);
    void doubleClick (const juce::MouseEvent&);

    /** The step i of the shown pattern in a view row, the empty step without a store row. */
    steps::Step stepOf (int viewRow, int i);
    int pressVelocityOf (int viewRow, int i);
    void dragVelocity (int viewRow, int i, int dy);
    void toggleStep (int viewRow, int i);
    void fillStep (int viewRow, int stepOnPage);
    void fillTo (int viewRow, int stepOnPage);

    void showStepMenu (juce::PopupMenu& menu, int viewRow, int i);
    void applyStepMenu (int viewRow, int i, int itemId);
    void showRowSwingMenu (juce::PopupMenu& menu, int viewRow);
    void applyRowSwing (int viewRow, int itemId);

    /** The swing a row follows as text: its own, else the feel's name or the pattern swing. */
    juce::String patternSwingText() const;
    /** The volume hint's value: one decimal, "+" above 0.04, " db". */
    static juce::String gainText (float db);

    int pressKind = noPress, pressRow = -1, pressStep = -1, pressVelocity = 0;
    float volumeAtPress = 0.0f, swingAtPress = 0.5f;
    bool moved = false, turnedOn = false, draggedOut = false;
    int dragAxis = 0, fillVelocity = newVelocity, lastFilled = -1;
    bool fillOn = true;

private:
    void leftDown (const juce::MouseEvent&);
    void rightDown (const juce::MouseEvent&);
    /** One undo edit of a row's box, its store row made when missing; nothing when the store is full. */
    void boxEdit (int viewRow, const std::function<void (int storeRow)>& edit);
    void muteBox (int viewRow, bool option);
    void soloBox (int viewRow, bool option);
    void muteAll();
    void soloOff();
    void dragOut (const juce::MouseEvent&);
    void writeStep (int storeRow, int i, const steps::Step& step);
    juce::Point<int> pressPoint;
    bool rightPress = false;

    StepsView& view;
};
} // namespace qv::sampler
