/*
 * Keeps a copy of which notes sound, refreshed by a timer, and paints the keys, title and glide
 * arc from it. The mouse handlers never touch that copy: they send notes to the keyboard state,
 * and a key lights when a later tick finds its note sounding. The tick also shifts the newest note
 * into lastNote and the one before into previousNote, which the title and the arc read.
 */
#include "uikit/keys/KeysDrawer.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
KeysDrawer::KeysDrawer (KeyboardState& state, Settings s) : keyboard (state), settings (std::move (s))
{
    getProperties().set ("hintName", "keys");
    getProperties().set ("hint", "the notes being played. Click or drag to play");
    startTimer (33);
}

KeysDrawer::~KeysDrawer()
{
    stopTimer();
    // A note still held by the mouse is ended here, because no mouseUp reaches a deleted component
    // and the note would stay on.
    if (mouseNote >= 0)
        keyboard.noteOff (1, mouseNote, 0.0f);
}

juce::String KeysDrawer::noteName (int note) { return juce::MidiMessage::getMidiNoteName (note, true, true, 3); }

int KeysDrawer::heldCount() const
{
    int count = 0;
    for (bool s : shown)
        count += s ? 1 : 0;
    return count;
}

juce::String KeysDrawer::title() const
{
    juce::String t ("KEYS");
    if (lastNote >= 0)
    {
        t << "   .   LAST  " << noteName (lastNote);
        if (settings.describeNote)
            t << settings.describeNote (lastNote);
    }
    const int held = settings.countHeld ? heldCount() : 0;
    if (held > 1)
        t << "   .   " << held << " NOTES";
    return t;
}

void KeysDrawer::timerCallback()
{
    bool changed = false;
    int newest = -1;
    for (int n = 0; n < 128; ++n)
    {
        const bool held = settings.isSounding ? settings.isSounding (n) : keyboard.isNoteOnForChannels (0xffff, n);
        if (held != shown[(size_t) n])
        {
            shown[(size_t) n] = held;
            changed = true;
            // The loop runs upwards, so of several notes struck within one tick the highest
            // becomes the newest.
            if (held)
                newest = n;
        }
    }
    if (newest >= 0)
    {
        bool other = false;
        for (int n = 0; n < 128; ++n)
            other = other || (n != newest && shown[(size_t) n]);
        previousNote = lastNote;
        lastNote = newest;
        // The arc restarts only on a change from a known note; striking the same note again
        // updates previousNote but leaves sinceGlide alone.
        if (previousNote >= 0 && previousNote != newest && settings.glides && settings.glides (other || sinceGlide < 0.6f))
            sinceGlide = 0.0f;
    }
    // Runs after the reset, so a new arc reaches paint at 1/30 s, with an alpha of about 0.97. The
    // step is a nominal tick, not measured time.
    sinceGlide += 1.0f / 30.0f;

    if (settings.onTick)
        settings.onTick (changed);
    // One tick past the arc's end: its last faint frame is painted away.
    if (changed || sinceGlide < 1.0f + 1.0f / 30.0f)
        repaint();
}

void KeysDrawer::paint (juce::Graphics& g)
{
    const auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;
    const auto w = (float) getWidth();

    g.fillAll (palette->back);
    g.setColour (palette->accent);
    g.fillRect (0.0f, 0.0f, w, 3.0f);

    if (settings.titleRow)
    {
        drawText (g, title(), { 36.0f, 10.0f, 600.0f, 16.0f }, monoFont (9.0f, 0.14f), palette->dim,
                  juce::Justification::centredLeft);
        drawText (g, "CLICK OR DRAG TO PLAY", { w - 336.0f, 10.0f, 300.0f, 16.0f }, monoFont (8.5f, 0.12f), palette->dim,
                  juce::Justification::centredRight);
    }
    if (settings.paintAbove)
        settings.paintAbove (g);

    paintKeys (g, palette->accent);
    // The arc goes last: its end dot covers y 28 to 36, and with the default strip the key bodies
    // already begin at y 30.
    paintArc (g, palette->accent);
}

void KeysDrawer::paintKeys (juce::Graphics& g, juce::Colour accent)
{
    const auto& strip = settings.strip;
    const auto nameFont = monoFont (7.5f, 0.06f);
    // White keys first, so the black keys that overlap them end up on top; noteAt searches in the
    // opposite order for the same reason.
    for (const bool black : { false, true })
        for (int n = strip.lowestNote; n <= strip.highestNote; ++n)
        {
            if (isBlack (n) != black)
                continue;
            const auto r = strip.keyRect (n);
            const float inset = black ? 0.0f : 1.0f;
            const juce::Rectangle<float> body { r.getX() + inset, r.getY() - 4.0f, juce::jmax (0.0f, r.getWidth() - 2.0f * inset),
                                                r.getHeight() + 4.0f };
            const bool lit = shown[(size_t) n];
            g.setColour (lit ? accent : juce::Colour (black ? 0xFF222222 : 0xFFE6E6E6));
            g.fillRoundedRectangle (body, 4.0f);
            if (settings.paintKeyMarks)
                settings.paintKeyMarks (g, n, body, lit);
            if (! black && n % 12 == 0)
                drawText (g, noteName (n), { body.getX(), r.getBottom() - 18.0f, body.getWidth(), 14.0f }, nameFont,
                          juce::Colour (lit ? 0xFFFFFFFF : 0xFF8A8A8A), juce::Justification::centred);
        }
}

void KeysDrawer::paintArc (juce::Graphics& g, juce::Colour accent)
{
    const auto& strip = settings.strip;
    if (sinceGlide >= 1.0f || ! strip.contains (previousNote) || ! strip.contains (lastNote))
        return;
    const float x1 = strip.keyRect (previousNote).getCentreX(), x2 = strip.keyRect (lastNote).getCentreX();
    juce::Path arc;
    arc.startNewSubPath (x1, 32.0f);
    // The curve rises only halfway to its control point: with both ends at y 32 and the control at
    // y 10, its top lies at y 21.
    arc.quadraticTo ((x1 + x2) / 2.0f, 10.0f, x2, 32.0f);
    g.setColour (accent.withAlpha (1.0f - sinceGlide));
    g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillEllipse (x2 - 4.0f, 28.0f, 8.0f, 8.0f);
}

void KeysDrawer::mouseDown (const juce::MouseEvent& e)
{
    mouseNote = settings.strip.noteAt (e.position);
    if (mouseNote >= 0)
        keyboard.noteOn (1, mouseNote, settings.velocity);
}

void KeysDrawer::mouseDrag (const juce::MouseEvent& e)
{
    // Sliding off the keys gives -1: the old note ends and none starts, and coming back onto a key
    // plays again within the same drag.
    const int n = settings.strip.noteAt (e.position);
    if (n == mouseNote)
        return;
    // The new note first: the engine sees a legato pair.
    if (n >= 0)
        keyboard.noteOn (1, n, settings.velocity);
    if (mouseNote >= 0)
        keyboard.noteOff (1, mouseNote, 0.0f);
    mouseNote = n;
}

void KeysDrawer::mouseUp (const juce::MouseEvent& e)
{
    if (mouseNote >= 0)
    {
        keyboard.noteOff (1, mouseNote, 0.0f);
        mouseNote = -1;
        return;
    }
    // The state at release decides: a press that began on a key but was dragged off it has
    // mouseNote -1 by now and gets here too.
    if (settings.onClickOffKeys)
        settings.onClickOffKeys (e);
}
} // namespace qv::uikit
