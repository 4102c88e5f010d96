// The chords page's small controls on the processor's parameters: a quiet choice steps by one
// value a wheel event or click and stops at its ends, each change one host gesture; a drag
// button's release after a drag is no click; a chip's press and release reach its owner once.

#include "sampler/tests/ChordsTestSupport.h"

namespace qv::sampler
{
namespace
{
using chordspage::QuietChoice;

juce::MouseEvent eventOn (juce::Component& c, juce::Point<float> at, juce::Point<float> down, bool dragged)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             juce::Time(), down, juce::Time(), 1, dragged);
}

struct Gestures : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
    int begun = 0, ended = 0;
};
} // namespace

TEST (TembrixChordControls, AQuietChoiceStepsByOneAndStopsAtItsEnds)
{
    edtest::Rig rig;
    auto& tree = rig.processor->parameters();
    QuietChoice key (tree, "chordkey", "key", "the key the chords are in", false);
    key.setSize (96, 28);
    int changes = 0;
    key.onChange = [&changes] { ++changes; };
    Gestures gestures;
    key.parameter->addListener (&gestures);

    juce::MouseWheelDetails wheel {};
    struct Step
    {
        float wheelY;    // 0: a click instead
        float clickX;
        int from, to;
    };
    const int last = key.lastIndex();
    ASSERT_EQ (last, 11);
    for (const auto& s : { Step { -1.0f, 0, 0, 1 }, Step { 1.0f, 0, 1, 0 }, Step { 1.0f, 0, 0, 0 }, Step { -0.1f, 0, 11, 11 },
                           Step { 0.0f, 10.0f, 0, 0 }, Step { 0.0f, 10.0f, 5, 4 }, Step { 0.0f, 60.0f, 5, 6 },
                           Step { 0.0f, 60.0f, 11, 11 } })
    {
        key.setIndex (s.from);
        if (s.wheelY != 0.0f)
        {
            wheel.deltaY = s.wheelY;
            key.mouseWheelMove (eventOn (key, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false), wheel);
        }
        else
            key.mouseUp (eventOn (key, { s.clickX, 10.0f }, { s.clickX, 10.0f }, false));
        EXPECT_EQ (key.index(), s.to) << s.from << " by " << s.wheelY << " / " << s.clickX;
        EXPECT_EQ (rig.processor->parameters().getRawParameterValue ("chordkey")->load(), (float) s.to);
    }
    EXPECT_EQ (gestures.begun, gestures.ended);
    // One gesture for each of the nine moves above that changed the value, none for the others.
    EXPECT_EQ (gestures.begun, 9);
    EXPECT_EQ (changes, 16);

    // A release outside the control is no click; the wheel with no vertical move is nothing.
    key.setIndex (3);
    key.mouseUp (eventOn (key, { 60.0f, 40.0f }, { 60.0f, 10.0f }, false));
    wheel.deltaY = 0.0f;
    key.mouseWheelMove (eventOn (key, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false), wheel);
    EXPECT_EQ (key.index(), 3);

    // The host's change reaches it.
    auto* param = tree.getParameter ("chordkey");
    param->setValueNotifyingHost (param->convertTo0to1 (7.0f));
    EXPECT_EQ (key.index(), 7);
    key.parameter->removeListener (&gestures);
}

TEST (TembrixChordControls, ADragButtonsReleaseAfterADragIsNoClickAndAChipReportsPressAndRelease)
{
    chordspage::MidiDragButton button ("drag take");
    button.setSize (100, 30);
    int clicks = 0, files = 0;
    juce::String dragged;
    button.onClick = [&clicks] { ++clicks; };
    button.dragFile = [&files] {
        ++files;
        return juce::String();
    };
    button.mouseDown (eventOn (button, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false));
    button.mouseUp (eventOn (button, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false));
    EXPECT_EQ (clicks, 1);
    button.mouseDown (eventOn (button, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false));
    button.mouseDrag (eventOn (button, { 15.0f, 10.0f }, { 10.0f, 10.0f }, true));
    EXPECT_EQ (files, 0) << "5 pixels is still a click";
    button.mouseDrag (eventOn (button, { 30.0f, 10.0f }, { 10.0f, 10.0f }, true));
    button.mouseDrag (eventOn (button, { 40.0f, 10.0f }, { 10.0f, 10.0f }, true));
    EXPECT_EQ (files, 1) << "one file a drag";
    button.mouseUp (eventOn (button, { 40.0f, 10.0f }, { 10.0f, 10.0f }, true));
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (button.lastDragged.isEmpty()) << "an empty path drags nothing";

    chordspage::ChordChip chip;
    chip.setSize (80, 36);
    chip.mouseDown (eventOn (chip, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false)); // no callback: nothing
    chip.mouseUp (eventOn (chip, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false));
    std::vector<bool> seen;
    chip.onPress = [&seen] (bool down) { seen.push_back (down); };
    chip.mouseDown (eventOn (chip, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false));
    chip.mouseUp (eventOn (chip, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false));
    EXPECT_EQ (seen, (std::vector<bool> { true, false }));
    chip.mouseDown (eventOn (chip, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false));
    chip.cancelPress();
    chip.mouseUp (eventOn (chip, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false));
    EXPECT_EQ (seen, (std::vector<bool> { true, false, true, false })) << "a press ends once";
}
} // namespace qv::sampler
