#pragma once

// uikit::MidiLearnUI connects an editor's controls to the processor's midilearn::Learner. It is not
// a component: it listens to the mouse of the editor (root) and all its children and to root's
// keys, and marks every control with the properties the kit's widgets paint as a badge:
//   "midiWait" (bool true)  only while the learner waits for this control's parameter
//   "midiCC" (int)          the lowest controller bound to the parameter; absent when none
// A right click on a control of an automatable parameter opens a menu headed by the parameter's
// name: "learn midi" (9001), or "learn midi again" and "forget midi (cc N)" (9002) when bound, or
// "stop waiting for midi" (9003) while it waits. Any right click, or Escape, stops the waiting.
//
// Threading: message thread only. The learner's controller slots, target and version are shared
// with the audio thread and are touched only through the learner's own calls (learn, stopWaiting,
// forget, controllerFor: single atomic operations) and atomic loads; nothing here waits on the
// audio thread. The learner binds the controller on the audio thread and raises its version; the
// 100 ms timer notices and re-marks.

#include "framework/midilearn/Learner.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qv::uikit
{
class MidiLearnUI : public juce::MouseListener, public juce::KeyListener, public juce::Timer
{
public:
    static constexpr int learnItem = 9001;
    static constexpr int forgetItem = 9002;
    static constexpr int stopItem = 9003;
    static constexpr int refreshMs = 100;

    /** Listens to root (all nested children included), starts the 100 ms timer and marks once. */
    MidiLearnUI (juce::Component& root, juce::AudioProcessor& processor, midilearn::Learner& learner);
    ~MidiLearnUI() override;

    static std::unique_ptr<MidiLearnUI> create (juce::Component& root, juce::AudioProcessor& processor,
                                                midilearn::Learner& learner);

    /** Re-marks every control below root from the learner's current slots and target. */
    void refresh();

    /** The items for one parameter: nothing for a negative index. */
    void addMenuItems (juce::PopupMenu& menu, int paramIndex) const;
    /** Acts on a chosen item (9001, 9002, 9003) and re-marks; false for any other id. */
    bool handleMenuResult (int itemId, int paramIndex);

    /** The whole right-click menu for a parameter: its name as a header, then the items. */
    juce::PopupMenu buildMenu (int paramIndex) const;

    /** The parameter a control stands for, as the marks and the menu see it (-1 for none). */
    int parameterIndexFor (juce::Component& c) const;

    void timerCallback() override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    /** Set by the owning panel; returning true for the clicked component means the panel handles
        that right click itself and no menu opens. */
    std::function<bool (juce::Component*)> onRightClick;

    juce::Component& root;
    juce::AudioProcessor& processor;
    midilearn::Learner& learner;
    int seenVersion = -1;

private:
    void stopWaiting();

    JUCE_DECLARE_WEAK_REFERENCEABLE (MidiLearnUI)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnUI)
};
} // namespace qv::uikit
