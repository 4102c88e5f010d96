#include "bass/editor/KeysDrawer.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::bass::keys
{
namespace
{
int whiteKeysBefore (int note)
{
    int count = 0;
    for (int n = Drawer::lowestNote; n < note; ++n)
        count += Drawer::isBlack (n) ? 0 : 1;
    return count;
}

float whiteKeyWidth()
{
    static const float k = (float) (Drawer::designWidth - 72) / (float) whiteKeysBefore (Drawer::highestNote + 1);
    return k;
}
} // namespace

Drawer::Drawer (KeyboardState& state, std::function<bool()> legatoGlide)
    : keyboard (state), isLegatoGlide (std::move (legatoGlide))
{
    getProperties().set ("hintName", "keys");
    getProperties().set ("hint", "the notes being played. Click or drag to play");
    startTimer (33);
}

Drawer::~Drawer()
{
    stopTimer();
    if (mouseNote >= 0)
        keyboard.noteOff (1, mouseNote, 0.0f);
}

bool Drawer::isBlack (int note) noexcept { return ((0x54A >> (((note % 12) + 12) % 12)) & 1) != 0; }

juce::Rectangle<float> Drawer::keyRect (int note)
{
    const float k = whiteKeyWidth();
    const float x = 36.0f + (float) whiteKeysBefore (note) * k;
    if (isBlack (note))
        return { x - 0.32f * k, 34.0f, 0.64f * k, 50.4f };
    return { x, 34.0f, k, 84.0f };
}

int Drawer::noteAt (juce::Point<float> p)
{
    for (int pass = 0; pass < 2; ++pass)
        for (int n = lowestNote; n <= highestNote; ++n)
        {
            if (isBlack (n) != (pass == 0))
                continue;
            const auto r = keyRect (n);
            if (p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom())
                return n;
        }
    return -1;
}

juce::String Drawer::noteName (int note) { return juce::MidiMessage::getMidiNoteName (note, true, true, 3); }

int Drawer::heldCount() const
{
    int count = 0;
    for (bool s : shown)
        count += s ? 1 : 0;
    return count;
}

juce::String Drawer::title() const
{
    juce::String t ("KEYS");
    if (lastNote >= 0)
        t << "   .   LAST  " << noteName (lastNote) << "  "
          << juce::String (440.0 * std::pow (2.0, (lastNote - 69) / 12.0), 1) << " HZ";
    const int held = heldCount();
    if (held > 1)
        t << "   .   " << held << " NOTES";
    return t;
}

void Drawer::timerCallback()
{
    bool changed = false;
    int newest = -1;
    for (int n = 0; n < 128; ++n)
    {
        const bool held = keyboard.isNoteOnForChannels (0xffff, n);
        if (held != shown[(size_t) n])
        {
            shown[(size_t) n] = held;
            changed = true;
            if (held)
                newest = n;
        }
    }
    if (newest >= 0)
    {
        bool other = false;
        for (int n = 0; n < 128; ++n)
            other = other || (n != newest && shown[(size_t) n]);
        const int old = lastNote;
        previousNote = lastNote;
        lastNote = newest;
        if (old >= 0 && old != newest && (other || sinceGlide < 0.6f) && isLegatoGlide && isLegatoGlide())
            sinceGlide = 0.0f;
    }
    sinceGlide += 1.0f / 30.0f;
    if (changed || sinceGlide < 1.0f)
        repaint();
}

void Drawer::paint (juce::Graphics& g)
{
    const sui::Look* look = nullptr;
    for (juce::Component* c = this; c != nullptr && look == nullptr; c = c->getParentComponent())
        look = dynamic_cast<const sui::Look*> (&c->getLookAndFeel());
    if (look == nullptr)
        return;
    const auto& p = look->palette;

    g.fillAll (p.back);
    g.setColour (p.accent);
    g.fillRect (0, 0, getWidth(), 3);

    sui::drawText (g, title(), { 36.0f, 10.0f, 600.0f, 16.0f }, sui::monoFont (9.0f, 0.14f), p.dim,
                   juce::Justification::centredLeft);
    sui::drawText (g, "CLICK OR DRAG TO PLAY", { (float) designWidth - 336.0f, 10.0f, 300.0f, 16.0f },
                   sui::monoFont (8.5f, 0.12f), p.dim, juce::Justification::centredRight);

    const auto nameFont = sui::monoFont (7.5f, 0.06f);
    const float kern = sui::kerningWidth (nameFont);
    for (int pass = 0; pass < 2; ++pass)
        for (int n = lowestNote; n <= highestNote; ++n)
        {
            const bool black = isBlack (n);
            if (black != (pass == 1))
                continue;
            const auto r = keyRect (n);
            const bool held = shown[(size_t) n];
            g.setColour (held ? p.accent : juce::Colour (black ? 0xFF222222 : 0xFFE6E6E6));
            if (black)
                g.fillRoundedRectangle (r.getX(), 30.0f, r.getWidth(), 50.4f + 4.0f, 4.0f);
            else
                g.fillRoundedRectangle (r.getX() + 1.0f, 30.0f, r.getWidth() - 2.0f, 84.0f + 4.0f, 4.0f);
            if (! black && n % 12 == 0)
            {
                g.setColour (juce::Colour (held ? 0xFFFFFFFF : 0xFF8A8A8A));
                g.setFont (nameFont);
                g.drawText (noteName (n), juce::Rectangle<float> (r.getX() + 1.0f + kern, 100.0f,
                                                                  std::max (0.0f, r.getWidth() - 2.0f - kern), 14.0f),
                            juce::Justification::centred, false);
            }
        }

    const auto inRange = [] (int n) { return n >= lowestNote && n <= highestNote; };
    if (sinceGlide < 1.0f && inRange (previousNote) && inRange (lastNote))
    {
        const float x1 = keyRect (previousNote).getCentreX(), x2 = keyRect (lastNote).getCentreX();
        juce::Path arc;
        arc.startNewSubPath (x1, 32.0f);
        arc.quadraticTo ((x1 + x2) / 2.0f, 10.0f, x2, 32.0f);
        const int a = juce::jlimit (0, 255, juce::roundToInt (255.0f * (1.0f - sinceGlide)));
        g.setColour (p.accent.withAlpha ((juce::uint8) a));
        g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.fillEllipse (x2 - 4.0f, 28.0f, 8.0f, 8.0f);
    }
}

void Drawer::mouseDown (const juce::MouseEvent& e)
{
    mouseNote = noteAt (e.position);
    if (mouseNote >= 0)
        keyboard.noteOn (1, mouseNote, velocity);
}

void Drawer::mouseDrag (const juce::MouseEvent& e)
{
    const int n = noteAt (e.position);
    if (n == mouseNote)
        return;
    if (n >= 0)
        keyboard.noteOn (1, n, velocity);
    if (mouseNote >= 0)
        keyboard.noteOff (1, mouseNote, 0.0f);
    mouseNote = n;
}

void Drawer::mouseUp (const juce::MouseEvent&)
{
    if (mouseNote >= 0)
        keyboard.noteOff (1, mouseNote, 0.0f);
    mouseNote = -1;
}
} // namespace qv::bass::keys
