// The key strip's geometry, its visible range, its per-tick refresh and its hover hints.

#include "sampler/editor/keys/KeyStrip.h"

#include "sampler/dsp/LiveService.h"
#include "sampler/editor/Palettes.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/TembrixServices.h"

#include <utility>

namespace qv::sampler
{
// The strip listens to the selection from here until its destructor takes it off again, so the
// selection has to outlive the strip.
KeyStrip::KeyStrip (TembrixServices p) : processor (p)
{
    getProperties().set ("hintName", "keys");
    getProperties().set ("hint", "click a key to hear it and pick its sound");
    setRepaintsOnMouseActivity (false);
    processor.editing().selection().addListener (this);
}

KeyStrip::~KeyStrip() { processor.editing().selection().removeListener (this); }

// Keys are laid out at 20 pixels or a little more: 510 pixels inside the margins hold 25 white
// keys of 20.4 each. Below 140 pixels the count stays at 7 and the keys get narrower instead,
// which also keeps whiteKeyWidth() from dividing by zero.
int KeyStrip::visibleWhiteKeys() const { return juce::jmax (7, juce::jmax (0, getWidth() - 2 * margin) / 20); }

// Counts the white keys below a note. A black key gets the index of the white key to its right: 61
// gives 5 * 7 + 1 = 36, the same as 62. keyBounds() relies on this to centre a black key on the
// line between two white ones.
int KeyStrip::whiteIndexOf (int note) noexcept
{
    if (note <= 0)
        return 0;
    const int octave = note / 12, inOctave = note % 12;
    static constexpr int whitesBelow[12] = { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 };
    return octave * 7 + whitesBelow[inOctave];
}

// The way back from whiteIndexOf() for white keys: 36 gives 5 * 12 + 2 = 62. Index 74 is note 127,
// and anything larger is held there; a negative index counts as 0.
int KeyStrip::noteOfWhiteIndex (int index) noexcept
{
    if (index < 0)
        index = 0;
    static constexpr int whites[7] = { 0, 2, 4, 5, 7, 9, 11 };
    const int note = (index / 7) * 12 + whites[index % 7];
    return note > 127 ? 127 : note;
}

float KeyStrip::whiteKeyWidth() const { return (float) juce::jmax (0, getWidth() - 2 * margin) / (float) visibleWhiteKeys(); }
float KeyStrip::keyHeight() const { return (float) juce::jmax (0, getHeight() - bandHeight); }

// A note outside the visible range gets an empty rectangle, which the callers use as the sign that
// there is nothing to hit or draw.
juce::Rectangle<float> KeyStrip::keyBounds (int n) const
{
    if (n < firstNote || n > lastNote)
        return {};
    const float kw = whiteKeyWidth(), kh = keyHeight();
    // For a black key x is the left edge of the white key above it. With keys 20 pixels wide the
    // black one starts 6.4 pixels before that edge and is 12.8 wide, so it straddles the edge
    // evenly.
    const float x = (float) (whiteIndexOf (n) - firstWhite) * kw + (float) margin;
    if (isBlack (n))
        return { x - 0.32f * kw, 0.0f, 0.64f * kw, 0.6f * kh };
    return { x, 0.0f, kw, kh };
}

// Black keys are tried in the first pass because they lie over the upper part of the white ones;
// in note order alone a white key would take their clicks. Gives -1 when the point is on no
// visible key.
int KeyStrip::keyAt (juce::Point<float> p) const
{
    // The right and bottom edges are left out, so a point on the line between two white keys
    // belongs to just one of them.
    const auto hit = [p] (juce::Rectangle<float> r) {
        return ! r.isEmpty() && p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
    };
    for (int pass = 0; pass < 2; ++pass)
        for (int n = firstNote; n <= lastNote; ++n)
            if (isBlack (n) == (pass == 0) && hit (keyBounds (n)))
                return n;
    return -1;
}

// Louder towards the lower edge of the key: the top gives 0.2, a quarter of the way down about
// 0.49, the middle 0.787 and the bottom 1.0. A y above or below the key is held to its ends, and a
// key without bounds plays at 0.85.
float KeyStrip::velocityAt (int key, float y) const
{
    const auto r = keyBounds (key);
    if (r.isEmpty())
        return 0.85f;
    const float t = juce::jlimit (0.0f, 1.0f, (y - r.getY()) / r.getHeight());
    // Piecewise so that the middle of the key plays exactly 100 of 127.
    return t < 0.5f ? 0.2f + 2.0f * t * 0.58740157f : 0.78740156f + 2.0f * (t - 0.5f) * 0.21259844f;
}

// The band starts where keyHeight() ends, so a point in it is never on a key. On a strip lower
// than the band the whole height counts as band.
bool KeyStrip::inBand (juce::Point<float> p) const
{
    const float top = (float) (getHeight() - juce::jmin (getHeight(), bandHeight));
    return p.x >= 0.0f && p.y >= top && p.x < (float) getWidth() && p.y < (float) getHeight();
}

// The one place here that sets firstWhite, firstNote and lastNote, so the three stay in step. Any
// number may be passed: it is held so that the view stops at the last white key.
void KeyStrip::setFirstWhiteKey (int first)
{
    const int visible = visibleWhiteKeys();
    const int largest = juce::jmax (0, whiteKeysInMidi - visible);
    firstWhite = first < 0 ? 0 : juce::jmin (first, largest);
    firstNote = noteOfWhiteIndex (firstWhite);
    const int lastWhite = firstWhite + visible - 1;
    // Tries the note after the last whole white key. After an E or a B that is another white key,
    // which stays in the range though it starts at the right margin; otherwise it is black and the
    // loop below steps back. With 60 as the last white key, 61 is dropped again; with 64, the
    // range ends at 65.
    int last = noteOfWhiteIndex (lastWhite) + (lastWhite < 74 ? 1 : 0);
    last = juce::jmin (last, 127);
    while (isBlack (last) && last > firstNote)
        --last;
    lastNote = last;
    askRepaint();
}

// Leaves the view alone when the note is already in it. Otherwise it scrolls just far enough to
// show two more white keys beyond the note: with 25 visible, white index 40 puts 18 first and 42
// last. A note outside 0..127, such as -1, is ignored.
void KeyStrip::scrollToNote (int note)
{
    if (note >= 128 || note < 0)
        return;
    const int i = whiteIndexOf (note), visible = visibleWhiteKeys();
    if (i < firstWhite)
        setFirstWhiteKey (i - 2);
    else if (i > firstWhite + visible - 1)
        setFirstWhiteKey (i - visible + 3);
}

// The number of visible keys follows from the width, so the note range is worked out again from
// the same first key.
void KeyStrip::resized() { setFirstWhiteKey (firstWhite); }

// The counter lets refresh() find out whether anything it called, scrolling included, asked for a
// repaint.
void KeyStrip::askRepaint()
{
    ++repaints;
    repaint();
}

// Returns true when this tick led to a repaint request. Keys and picks are compared with the last
// values seen, so a strip the user scrolled by hand is not pulled back on the next tick.
bool KeyStrip::refresh()
{
    const int before = repaints;
    if (const int played = processor.live().lastPlayedKey(); played != lastPlayedSeen)
    {
        lastPlayedSeen = played;
        scrollToNote (played);
        askRepaint();
    }
    const auto& list = processor.editing().list();
    // A pick that moved and came back between two ticks shows nothing new.
    if (std::exchange (pickMoved, false) && processor.editing().picked() != lastPickedSeen)
    {
        lastPickedSeen = processor.editing().picked();
        if (list.isValidIndex (processor.editing().picked()))
        {
            const auto& z = list.zones()[(size_t) processor.editing().picked()];
            // A range of 24 semitones or more does not scroll the strip.
            if (! z.source && z.keyHigh - z.keyLow < 24)
                scrollToNote (z.keyLow);
        }
        askRepaint();
    }
    bool changed = false;
    // Just the visible keys are polled, on all 16 channels; a key that was out of view is brought
    // up to date on the first tick after it is scrolled in.
    for (int n = firstNote; n <= lastNote; ++n)
    {
        const bool down = processor.live().keyboard().isNoteOnForChannels (0xffff, n);
        if (down != litKeys[(size_t) n])
        {
            litKeys[(size_t) n] = down;
            changed = true;
        }
    }
    if (changed)
        askRepaint();
    return repaints != before;
}

// hoverKey has to be set before updateHint(), which builds its text from it.
void KeyStrip::mouseMove (const juce::MouseEvent& e)
{
    hoverKey = keyAt (e.position);
    processor.kitState().window().setHoveredKey (hoverKey);
    updateHint (e.position);
    askRepaint();
}

void KeyStrip::mouseExit (const juce::MouseEvent&)
{
    hoverKey = -1;
    processor.kitState().window().setHoveredKey (-1);
    askRepaint();
}

// Writes two properties: hintValue names the key and its sounds, and hint says what the mouse does
// at this point. The choke number is added when exactly one sound lies on the key, as with several
// it would not be clear whose it is.
void KeyStrip::updateHint (juce::Point<float> p)
{
    juce::String value;
    const auto ids = hoverKey >= 0 ? processor.kitEdits().zonesOnKey (hoverKey) : juce::Array<int>();
    if (hoverKey >= 0)
    {
        value = kitui::noteName (hoverKey);
        const auto& zones = processor.editing().zones();
        for (int i = 0; i < ids.size(); ++i)
            value << (i == 0 ? "  " : ", ") << zones[(size_t) ids[i]].getDisplayName();
        if (ids.size() == 1 && zones[(size_t) ids[0]].choke > 0)
            value << "  choke " << zones[(size_t) ids[0]].choke;
        if (ids.isEmpty())
            value << "  empty";
    }
    getProperties().set ("hintValue", value);

    juce::String hint;
    // The band is tested before the margins, in the same order as mouseDown(), so the hint in the
    // lower corners fits what a press there does.
    if (inBand (p))
        hint = "drag its ends to change the keys. Drop a sound along it: across those keys";
    else if (p.x < (float) margin || p.x > (float) (getWidth() - margin))
        hint = "an octave lower or higher (or scroll)";
    else if (hoverKey >= 0 && ! ids.isEmpty())
        hint = "click to play. Drag it to another key. Right click: how it plays";
    else
        hint = "click to play (lower on the key is louder). Drag a sound to another key";
    getProperties().set ("hint", hint);
}
} // namespace qv::sampler
