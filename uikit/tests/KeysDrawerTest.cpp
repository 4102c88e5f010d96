// The keys drawer of the kit: where the keys of any strip lie and where a click lands, and what
// the settings' hooks decide (what sounds, the arc, the title, a click beside the keys, the marks
// a product draws on its keys). Each product's own drawer tests hold its words and its sound.

#include "UiTestSupport.h"

#include "uikit/keys/KeysDrawer.h"

namespace qv
{
namespace
{
/** The drawer's queued events as "on 60" / "off 60", in order. */
juce::StringArray queued (KeyboardState& keys)
{
    juce::MidiBuffer merged;
    merged.ensureSize (4096);
    keys.mergeInto (merged, 512);
    juce::StringArray out;
    for (const auto meta : merged)
    {
        const auto m = meta.getMessage();
        out.add ((m.isNoteOn() ? "on " : "off ") + juce::String (m.getNoteNumber()));
    }
    return out;
}
} // namespace

TEST (UiKeysDrawer, AnyStripTilesItsWidthAndEveryKeyIsHitAtItsMiddle)
{
    const uikit::KeyStrip strips[] = {
        { 24, 84, 34.0f, 84.0f, 50.4f },
        { 36, 84, 108.0f, 104.0f, 62.4f },
        { 25, 39, 20.0f, 60.0f, 36.0f }, // starts and ends on black keys
    };
    for (const auto& s : strips)
    {
        SCOPED_TRACE (juce::String (s.lowestNote) + ".." + juce::String (s.highestNote));
        float right = uikit::KeyStrip::left;
        for (int n = s.lowestNote; n <= s.highestNote; ++n)
        {
            const auto r = s.keyRect (n);
            EXPECT_EQ (s.noteAt (r.getCentre()), n);
            if (uikit::KeyStrip::isBlack (n))
            {
                // It straddles the line between the white keys either side of it.
                EXPECT_NEAR (r.getCentreX(), right, 1e-3);
                EXPECT_FLOAT_EQ (r.getHeight(), s.blackHeight);
                EXPECT_EQ (s.noteAt ({ r.getCentreX() + 1.0f, r.getBottom() + 1.0f }), n + 1 > s.highestNote ? -1 : n + 1)
                    << "below it, the white key to its right";
            }
            else
            {
                EXPECT_NEAR (r.getX(), right, 1e-3) << "white keys follow without gaps";
                EXPECT_FLOAT_EQ (r.getHeight(), s.whiteHeight);
                right = r.getRight();
            }
        }
        EXPECT_NEAR (right, uikit::KeyStrip::left + uikit::KeyStrip::span, 1e-3);
        EXPECT_EQ (s.noteAt ({ s.keyRect (s.lowestNote).getX() - 0.1f, s.top + 10.0f }), -1);
        EXPECT_EQ (s.noteAt ({ right, s.top + s.whiteHeight - 1.0f }), -1) << "the right edge is outside";
        EXPECT_EQ (s.noteAt ({ 500.0f, s.top - 0.1f }), -1);
        EXPECT_EQ (s.noteAt ({ 500.0f, s.top + s.whiteHeight }), -1) << "the bottom edge is outside";
    }
}

TEST (UiKeysDrawer, TheHooksDecideWhatSoundsTheArcTheTitleAndAClickBesideTheKeys)
{
    KeyboardState keys;
    std::array<bool, 128> sounding {};
    std::vector<bool> ticks;
    int offKeyClicks = 0;
    uikit::KeysDrawer::Settings s;
    s.strip = { 36, 84, 108.0f, 104.0f, 62.4f };
    s.isSounding = [&sounding] (int n) { return sounding[(size_t) n]; };
    s.onTick = [&ticks] (bool changed) { ticks.push_back (changed); };
    s.onClickOffKeys = [&offKeyClicks] (const juce::MouseEvent&) { ++offKeyClicks; };
    uikit::KeysDrawer drawer (keys, s);
    drawer.setSize (1120, 224);

    // What sounds comes from the hook, not from the keys that are down.
    keys.noteOn (1, 40, 0.85f);
    sounding[60] = sounding[64] = true;
    drawer.timerCallback();
    drawer.timerCallback();
    EXPECT_EQ (ticks, (std::vector<bool> { true, false }));
    EXPECT_TRUE (drawer.shown[60] && drawer.shown[64]);
    EXPECT_FALSE (drawer.shown[40]);

    // Legato changes of note, but no glide hook: no arc. Without a describing hook or a count the
    // title names the note only.
    sounding[67] = true;
    drawer.timerCallback();
    EXPECT_EQ (drawer.previousNote, 64);
    EXPECT_EQ (drawer.lastNote, 67);
    EXPECT_GE (drawer.sinceGlide, 1.0f);
    EXPECT_EQ (drawer.title(), "KEYS   .   LAST  G3");

    // A click on a key plays it at the settings' velocity; one beside the keys goes to the hook.
    queued (keys);
    const auto onKey = s.strip.keyRect (48).getCentre();
    drawer.mouseDown (uitest::mouseAt (drawer, onKey.x, onKey.y));
    drawer.mouseUp (uitest::mouseAt (drawer, onKey.x, onKey.y));
    EXPECT_EQ (offKeyClicks, 0);
    drawer.mouseDown (uitest::mouseAt (drawer, 500.0f, 40.0f));
    drawer.mouseUp (uitest::mouseAt (drawer, 500.0f, 40.0f));
    EXPECT_EQ (offKeyClicks, 1);
    EXPECT_EQ (queued (keys), (juce::StringArray { "on 48", "off 48" }));
}

TEST (UiKeysDrawer, LitKeysTakeTheAccentAndTheProductsMarksGoOverEveryBody)
{
    uitest::Holder holder (true, juce::Colour (0xFF22AAEE));
    KeyboardState keys;
    std::vector<std::pair<int, bool>> marked;
    uikit::KeysDrawer::Settings s;
    s.strip = { 24, 72, 34.0f, 84.0f, 50.4f };
    s.paintKeyMarks = [&marked] (juce::Graphics& g, int note, juce::Rectangle<float> body, bool lit) {
        marked.emplace_back (note, lit);
        if (note == 62)
        {
            g.setColour (juce::Colours::red);
            g.fillRect (body.withSizeKeepingCentre (6.0f, 6.0f));
        }
    };
    uikit::KeysDrawer drawer (keys, s);
    holder.setSize (1120, 132);
    holder.addAndMakeVisible (drawer);
    drawer.setBounds (0, 0, 1120, 132);
    keys.noteOn (1, 36, 0.85f);
    drawer.timerCallback();

    const auto image = uitest::snapshot (drawer);
    const auto lit = s.strip.keyRect (36).toNearestInt().reduced (4, 20);
    const auto unlit = s.strip.keyRect (38).toNearestInt().reduced (4, 20);
    EXPECT_GT (uitest::countNear (image, lit, holder.look.palette.accent), lit.getWidth() * lit.getHeight() / 2);
    EXPECT_EQ (uitest::countNear (image, unlit, holder.look.palette.accent), 0);
    EXPECT_TRUE (uitest::near (image.getPixelAt ((int) s.strip.keyRect (62).getCentreX(), (int) (s.strip.keyRect (62).getCentreY() - 2.0f)),
                               juce::Colours::red));

    ASSERT_EQ (marked.size(), 49u) << "once per key";
    for (const auto& [note, on] : marked)
        EXPECT_EQ (on, note == 36) << note;
    holder.removeChildComponent (&drawer);
}
} // namespace qv
