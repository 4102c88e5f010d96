#include "kick/editor/KeysDrawer.h"

#include "kick/editor/KickDrawing.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::kick
{
namespace
{
constexpr float keyWidth = 1048.0f / (float) KeysDrawer::whiteKeys;

int whiteKeysBelow (int note)
{
    int n = 0;
    for (int k = KeysDrawer::lowestNote; k < note; ++k)
        n += KeysDrawer::isBlack (k) ? 0 : 1;
    return n;
}
} // namespace

KeysDrawer::KeysDrawer (ThumporaProcessor& p) : processor (p)
{
    getProperties().set ("hintName", "keys");
    getProperties().set ("hint", "the notes being played. Click or drag to play");
    glide = processor.parameters.getRawParameterValue ("glide");
    mode = processor.parameters.getRawParameterValue ("mode");
    startTimer (33);
}

KeysDrawer::~KeysDrawer()
{
    stopTimer();
    if (mouseNote >= 0)
        processor.keyboardState.noteOff (1, mouseNote, 0.0f);
}

bool KeysDrawer::isBlack (int note) noexcept
{
    switch (((note % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

juce::Rectangle<float> KeysDrawer::keyBounds (int note)
{
    const auto a = (float) whiteKeysBelow (note);
    if (isBlack (note))
        return { 36.0f + a * keyWidth - 0.32f * keyWidth, 34.0f, 0.64f * keyWidth, 50.4f };
    return { 36.0f + a * keyWidth, 34.0f, keyWidth, 84.0f };
}

int KeysDrawer::noteAt (juce::Point<float> p)
{
    for (const bool black : { true, false })
        for (int note = lowestNote; note <= highestNote; ++note)
            if (isBlack (note) == black && keyBounds (note).contains (p))
                return note;
    return -1;
}

juce::String KeysDrawer::title() const
{
    juce::String text ("KEYS");
    if (lastNote < 0)
        return text;
    text << "   .   LAST  " << noteName (lastNote).toUpperCase();
    if (mode != nullptr && mode->load() > 0.5f)
    {
        text << "  " << juce::String (noteHz (lastNote), 1) << " HZ";
    }
    else if (auto* tune = processor.parameters.getParameter ("tune"))
    {
        text << "   .   KICK MODE: EVERY KEY PLAYS " << tune->getCurrentValueAsText().toUpperCase();
    }
    return text;
}

void KeysDrawer::timerCallback()
{
    bool changed = false;
    int newest = -1;
    for (int note = 0; note < 128; ++note)
    {
        const bool on = processor.keyboardState.isNoteOnForChannels (0xffff, note);
        if (on == lit[(size_t) note])
            continue;
        lit[(size_t) note] = on;
        changed = true;
        if (on)
            newest = note;
    }

    if (newest >= 0)
    {
        bool otherHeld = false;
        for (int note = 0; note < 128; ++note)
            otherHeld = otherHeld || (note != newest && lit[(size_t) note]);
        previousNote = lastNote;
        lastNote = newest;
        const bool glides = glide != nullptr && glide->load() >= 1.0f;
        if (previousNote >= 0 && previousNote != newest && (otherHeld || arcPhase < 0.6f || glides))
            arcPhase = 0.0f;
    }

    arcPhase += 1.0f / 30.0f;
    if (changed || arcPhase < 1.0f + 1.0f / 30.0f)
        repaint();
}

void KeysDrawer::paint (juce::Graphics& g)
{
    const auto* palette = sui::findPalette (*this);
    if (palette == nullptr)
        return;
    const auto w = (float) getWidth();

    g.fillAll (palette->back);
    g.setColour (palette->accent);
    g.fillRect (0.0f, 0.0f, w, 3.0f);

    sui::drawText (g, title(), { 36.0f, 10.0f, 600.0f, 16.0f }, sui::monoFont (9.0f, 0.14f), palette->dim,
                   juce::Justification::centredLeft);
    sui::drawText (g, "CLICK OR DRAG TO PLAY", { w - 336.0f, 10.0f, 300.0f, 16.0f }, sui::monoFont (8.5f, 0.12f),
                   palette->dim, juce::Justification::centredRight);

    const auto nameFont = sui::monoFont (7.5f, 0.06f);
    const auto k = sui::kerningWidth (nameFont);
    for (const bool black : { false, true })
    {
        for (int note = lowestNote; note <= highestNote; ++note)
        {
            if (isBlack (note) != black)
                continue;
            const auto r = keyBounds (note);
            const float inset = black ? 0.0f : 1.0f;
            const bool on = lit[(size_t) note];
            g.setColour (on ? palette->accent : juce::Colour (black ? 0xff222222 : 0xffe6e6e6));
            g.fillRoundedRectangle (r.getX() + inset, r.getY() - 4.0f, juce::jmax (0.0f, r.getWidth() - 2.0f * inset),
                                    r.getHeight() + 4.0f, 4.0f);
            if (! black && note % 12 == 0)
                sui::drawText (g, noteName (note), { r.getX() + 1.0f + k, r.getBottom() - 18.0f, r.getWidth() - 2.0f - k, 14.0f },
                               nameFont, juce::Colour (on ? 0xffffffff : 0xff8a8a8a), juce::Justification::centred);
        }
    }

    const auto inStrip = [] (int n) { return n >= lowestNote && n <= highestNote; };
    if (arcPhase < 1.0f && inStrip (previousNote) && inStrip (lastNote))
    {
        const float x0 = keyBounds (previousNote).getCentreX(), x1 = keyBounds (lastNote).getCentreX();
        juce::Path arc;
        arc.startNewSubPath (x0, 32.0f);
        arc.quadraticTo ((x0 + x1) / 2.0f, 10.0f, x1, 32.0f);
        const auto colour = palette->accent.withAlpha (1.0f - arcPhase);
        g.setColour (colour);
        g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.fillEllipse (x1 - 4.0f, 28.0f, 8.0f, 8.0f);
    }
}

void KeysDrawer::mouseDown (const juce::MouseEvent& e)
{
    mouseNote = noteAt (e.position);
    if (mouseNote >= 0)
        processor.keyboardState.noteOn (1, mouseNote, velocity);
}

void KeysDrawer::mouseDrag (const juce::MouseEvent& e)
{
    const int n = noteAt (e.position);
    if (n == mouseNote)
        return;
    // The new note first: the engine sees a legato pair.
    if (n >= 0)
        processor.keyboardState.noteOn (1, n, velocity);
    if (mouseNote >= 0)
        processor.keyboardState.noteOff (1, mouseNote, 0.0f);
    mouseNote = n;
}

void KeysDrawer::mouseUp (const juce::MouseEvent&)
{
    if (mouseNote >= 0)
        processor.keyboardState.noteOff (1, mouseNote, 0.0f);
    mouseNote = -1;
}
} // namespace qv::kick
