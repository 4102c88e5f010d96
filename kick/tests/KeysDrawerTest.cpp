// The keys drawer: key geometry, playing by click and drag (through the processor's keyboard
// queue), the lit keys, the title in both modes, and when the glide arc is drawn.

#include "EditorTestSupport.h"

#include "kick/editor/KickDrawing.h"

namespace qv::kick
{
using editortest::Rig;
using kick::KeysDrawer;

namespace
{
/** The keyboard events queued for the audio thread, in order, as "on 36" / "off 36". */
juce::StringArray queued (ThumporaProcessor& p)
{
    juce::MidiBuffer buffer;
    buffer.ensureSize (4096);
    p.keyboardState().mergeInto (buffer, 512);
    juce::StringArray out;
    for (const auto m : buffer)
    {
        const auto msg = m.getMessage();
        out.add ((msg.isNoteOn() ? "on " : "off ") + juce::String (msg.getNoteNumber()));
    }
    return out;
}
} // namespace

TEST (KickKeys, BlackKeysWinAndTheStripHoldsFortyNineKeys)
{
    EXPECT_EQ (KeysDrawer::noteAt (KeysDrawer::keyBounds (24).getCentre()), 24);
    EXPECT_EQ (KeysDrawer::noteAt (KeysDrawer::keyBounds (72).getCentre()), 72);
    // Between C and D, high up, lies C#.
    const auto c = KeysDrawer::keyBounds (60), d = KeysDrawer::keyBounds (62);
    EXPECT_EQ (KeysDrawer::noteAt ({ c.getRight(), 40.0f }), 61);
    EXPECT_EQ (KeysDrawer::noteAt ({ c.getRight() - 1.0f, 110.0f }), 60); // low down: the white key
    EXPECT_EQ (d.getX(), c.getRight());
    EXPECT_EQ (KeysDrawer::noteAt ({ 20.0f, 60.0f }), -1);
    EXPECT_EQ (KeysDrawer::noteAt ({ 36.0f + 1048.0f, 60.0f }), -1); // the right edge is outside
    EXPECT_NEAR (KeysDrawer::keyBounds (72).getRight(), 1084.0f, 1e-3);

    const std::pair<int, const char*> names[] = { { 60, "C3" }, { 24, "C0" }, { 72, "C4" }, { 33, "A0" }, { 61, "C#3" } };
    for (const auto& [note, name] : names)
        EXPECT_EQ (kick::noteName (note), name);
}

TEST (KickKeys, DraggingPlaysTheNewNoteBeforeReleasingTheOld)
{
    Rig rig;
    auto& drawer = rig.editor->drawer;
    const auto at = [] (int note) { return KeysDrawer::keyBounds (note).getCentre().withY (100.0f); };

    drawer.mouseDown (editortest::mouseAt (drawer, at (36)));
    drawer.mouseDrag (editortest::mouseAt (drawer, at (36)));
    drawer.mouseDrag (editortest::mouseAt (drawer, at (38)));
    drawer.mouseUp (editortest::mouseAt (drawer, { 2000.0f, -50.0f })); // released far outside
    EXPECT_EQ (queued (rig.processor()), (juce::StringArray { "on 36", "on 38", "off 36", "off 38" }));
    EXPECT_FALSE (rig.processor().keyboardState().isNoteOnForChannels (0xffff, 38));
}

TEST (KickKeys, TheTitleNamesTheLastNoteByMode)
{
    Rig rig;
    auto& drawer = rig.editor->drawer;
    EXPECT_EQ (drawer.title(), "KEYS");

    rig.processor().keyboardState().noteOn (1, 36, 0.8f);
    drawer.timerCallback();
    const auto tune = rig.processor().parameters().getParameter ("tune")->getCurrentValueAsText().toUpperCase();
    EXPECT_EQ (drawer.title(), "KEYS   .   LAST  C1   .   KICK MODE: EVERY KEY PLAYS " + tune);
    EXPECT_TRUE (drawer.lit[36]);

    rig.set ("mode", 1.0f);
    rig.processor().keyboardState().noteOn (1, 33, 0.8f);
    drawer.timerCallback();
    EXPECT_EQ (drawer.title(), "KEYS   .   LAST  A0  55.0 HZ");

    // A note outside the strip lights nothing there but is still named.
    rig.processor().keyboardState().noteOn (1, 90, 0.8f);
    drawer.timerCallback();
    EXPECT_TRUE (drawer.title().contains ("LAST  F#5"));
}

TEST (KickKeys, TheGlideArcShowsForLegatoOrGlideOnly)
{
    Rig rig;
    auto& drawer = rig.editor->drawer;
    auto& keys = rig.processor().keyboardState();
    const auto ticks = [&] (int n) { for (int i = 0; i < n; ++i) drawer.timerCallback(); };

    // Two separate notes more than 0.6 s apart, glide off: no arc.
    rig.set ("glide", 0.0f);
    keys.noteOn (1, 36, 0.8f);
    ticks (1);
    keys.noteOff (1, 36, 0.0f);
    ticks (30);
    keys.noteOn (1, 43, 0.8f);
    ticks (1);
    EXPECT_GE (drawer.arcPhase, 1.0f);
    keys.noteOff (1, 43, 0.0f);

    // Legato: the arc starts.
    ticks (30);
    keys.noteOn (1, 36, 0.8f);
    ticks (1);
    keys.noteOn (1, 40, 0.8f);
    ticks (1);
    EXPECT_LT (drawer.arcPhase, 0.1f);
    keys.allNotesOff (0);

    // Glide of 1 ms or more: separate notes glide too.
    rig.set ("glide", 60.0f);
    ticks (40);
    keys.noteOn (1, 48, 0.8f);
    ticks (1);
    EXPECT_LT (drawer.arcPhase, 0.1f);
    EXPECT_EQ (drawer.previousNote, 40);
    EXPECT_EQ (drawer.lastNote, 48);

    const auto image = editortest::savePicture (drawer, "keys-drawer-arc");
    const auto mid = (KeysDrawer::keyBounds (40).getCentreX() + KeysDrawer::keyBounds (48).getCentreX()) / 2.0f;
    EXPECT_GT (editortest::countNear (image, { (int) mid - 6, 14, 12, 12 }, editortest::kickAccent, 60), 0);
}
} // namespace qv::kick
