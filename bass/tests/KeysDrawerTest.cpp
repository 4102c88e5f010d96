// The bass window's keys strip: its 61 keys and where a click lands, the notes it plays (heard in
// the rendered sound), the title, the glide arc and what a drag sends.

#include "EditorTestSupport.h"

#include "testing/Measure.h"

namespace qv::bass
{
using editortest::mouseAt;
using editortest::Rig;

namespace
{
/** The strip's events merged into one block, in the order they were queued. */
std::vector<juce::MidiMessage> queued (KeyboardState& keys)
{
    juce::MidiBuffer merged;
    merged.ensureSize (8192);
    keys.mergeInto (merged, 512);
    std::vector<juce::MidiMessage> out;
    for (const auto meta : merged)
        out.push_back (meta.getMessage());
    return out;
}
} // namespace

TEST (GruntelKeys, SixtyOneKeysBetweenTheMargins)
{
    using keys::Drawer;
    int white = 0;
    for (int n = Drawer::lowestNote; n <= Drawer::highestNote; ++n)
        white += Drawer::isBlack (n) ? 0 : 1;
    EXPECT_EQ (Drawer::highestNote - Drawer::lowestNote + 1, 61);
    EXPECT_EQ (white, 36);
    const float k = (1120.0f - 72.0f) / 36.0f;
    EXPECT_FLOAT_EQ (Drawer::keyRect (24).getX(), 36.0f);
    EXPECT_FLOAT_EQ (Drawer::keyRect (24).getWidth(), k);
    EXPECT_NEAR (Drawer::keyRect (84).getRight(), 1120.0f - 36.0f, 1e-3);
    EXPECT_FLOAT_EQ (Drawer::keyRect (25).getX(), 36.0f + k - 0.32f * k);
    EXPECT_FLOAT_EQ (Drawer::keyRect (25).getWidth(), 0.64f * k);
    EXPECT_FLOAT_EQ (Drawer::keyRect (25).getHeight(), 50.4f);
    EXPECT_FLOAT_EQ (Drawer::keyRect (26).getHeight(), 84.0f);
    EXPECT_EQ (Drawer::noteName (60), "C3");
    EXPECT_EQ (Drawer::noteName (24), "C0");
    EXPECT_EQ (Drawer::noteName (61), "C#3");
}

TEST (GruntelKeys, WhereAClickLands)
{
    using keys::Drawer;
    const float k = (1120.0f - 72.0f) / 36.0f;
    struct Case
    {
        juce::Point<float> at;
        int note;
    };
    const Case cases[] = {
        { { 36.0f + 0.5f * k, 100.0f }, 24 },          // the first white key, low down
        { { 36.0f + k, 40.0f }, 25 },                  // where C#0 lies over C0 and D0: the black key
        { { 36.0f + k, 90.0f }, 26 },                  // under the black key: the white one (D0)
        { { 36.0f + 0.5f * k, 118.0f }, -1 },          // the bottom edge is outside
        { { 36.0f + 0.5f * k, 33.9f }, -1 },           // above the keys
        { { 35.9f, 80.0f }, -1 },                      // the left margin
        { { 1120.0f - 36.0f, 80.0f }, -1 },            // the right margin
        { { 36.0f + 35.5f * k, 80.0f }, 84 },          // the last key
        { { 36.0f + 22.0f * k - 0.1f * k, 40.0f }, 61 }, // C#3, the black key right of middle C
        { { 36.0f + 21.5f * k, 100.0f }, 60 },         // middle C itself
    };
    for (const auto& c : cases)
        EXPECT_EQ (Drawer::noteAt (c.at), c.note) << c.at.toString();
}

TEST (GruntelKeys, ADragSendsTheNewNoteBeforeTheOldOneEnds)
{
    KeyboardState keys;
    keys::Drawer drawer (keys, [] { return false; });
    drawer.setBounds (0, 0, 1120, 132);
    drawer.mouseDown (mouseAt (drawer, keys::Drawer::keyRect (48).getCentre())); // C2
    drawer.mouseDrag (mouseAt (drawer, keys::Drawer::keyRect (48).getCentre().translated (2.0f, 0.0f))); // same key: nothing
    drawer.mouseDrag (mouseAt (drawer, keys::Drawer::keyRect (50).getCentre())); // D2
    drawer.mouseDrag (mouseAt (drawer, { 500.0f, 125.0f }));                    // off the keys
    drawer.mouseUp (mouseAt (drawer, { 500.0f, 125.0f }));
    const auto events = queued (keys);
    ASSERT_EQ (events.size(), 4u);
    EXPECT_TRUE (events[0].isNoteOn() && events[0].getNoteNumber() == 48);
    EXPECT_TRUE (events[1].isNoteOn() && events[1].getNoteNumber() == 50);
    EXPECT_TRUE (events[2].isNoteOff() && events[2].getNoteNumber() == 48);
    EXPECT_TRUE (events[3].isNoteOff() && events[3].getNoteNumber() == 50);
    for (const auto& e : events)
        EXPECT_EQ (e.getChannel(), 1);
    EXPECT_NEAR (events[0].getFloatVelocity(), 0.85f, 1.0f / 127.0f);
    EXPECT_EQ (drawer.mouseNote, -1);
}

TEST (GruntelKeys, AClickedKeyIsHeardAtItsPitchAndNamedInTheTitle)
{
    Rig rig (1.0f, true);
    auto& drawer = rig.editor->drawer;
    drawer.mouseDown (mouseAt (drawer, keys::Drawer::keyRect (45).getCentre())); // A1, 110 Hz
    const auto out = gtest::play (*rig.processor, 0.6, {}, 256);
    drawer.timerCallback();
    EXPECT_TRUE (drawer.shown[45]);
    EXPECT_EQ (drawer.title(), "KEYS   .   LAST  A1  110.0 HZ");
    EXPECT_NEAR (qtest::zeroCrossingHz (out.left, gtest::rate, 9600), 110.0, 0.5);

    drawer.mouseUp (mouseAt (drawer, {}));
    gtest::play (*rig.processor, 0.05, {}, 256);
    drawer.timerCallback();
    EXPECT_FALSE (drawer.shown[45]);

    // Notes from the host light the keys too, and the title counts them, outside the range as well.
    gtest::play (*rig.processor, 0.02, { gtest::on (0.0, 60), gtest::on (0.001, 100) }, 256);
    drawer.timerCallback();
    EXPECT_TRUE (drawer.shown[60]);
    EXPECT_EQ (drawer.title(), "KEYS   .   LAST  E6  2637.0 HZ   .   2 NOTES");
}

TEST (GruntelKeys, TheGlideArcFollowsLegatoGlides)
{
    struct Case
    {
        float mono, glide;
        bool overlap;
        bool arc;
    };
    for (const auto& c : { Case { 1.0f, 100.0f, true, true }, Case { 1.0f, 0.0f, true, false },
                           Case { 0.0f, 100.0f, true, false }, Case { 1.0f, 100.0f, false, false } })
    {
        Rig rig (1.0f, true);
        gtest::set (*rig.processor, "mono", c.mono);
        gtest::set (*rig.processor, "glide", c.glide);
        auto& drawer = rig.editor->drawer;
        auto& keys = rig.processor->window().keyboardState;
        keys.noteOn (1, 40, 0.85f);
        drawer.timerCallback();
        for (int i = 0; i < 40; ++i) // let any earlier arc die out
            drawer.timerCallback();
        if (! c.overlap)
        {
            keys.noteOff (1, 40, 0.0f);
            drawer.timerCallback();
        }
        keys.noteOn (1, 43, 0.85f);
        drawer.timerCallback();
        EXPECT_EQ (drawer.lastNote, 43);
        EXPECT_EQ (drawer.previousNote, 40);
        EXPECT_EQ (drawer.sinceGlide < 1.0f, c.arc) << c.mono << " " << c.glide << " " << c.overlap;
        if (c.arc)
        {
            // It fades out over one second (30 ticks).
            for (int i = 0; i < 31; ++i)
                drawer.timerCallback();
            EXPECT_GE (drawer.sinceGlide, 1.0f);
        }
    }
}
} // namespace qv::bass
