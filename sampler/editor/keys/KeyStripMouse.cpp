// The key strip's mouse: playing and picking, gliding over the keys, moving a sound to another
// key, stretching the picked sound's keys by the range bar's ends, and scrolling.

#include "sampler/editor/keys/KeyStrip.h"

#include "framework/undo/History.h"
#include "sampler/dsp/LiveService.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitState.h"

namespace qv::sampler
{
// The callback runs first, so listeners outside the strip hear of the pick or the new key range
// before the strip asks for its own repaint.
void KeyStrip::picked()
{
    if (onPick != nullptr)
        onPick();
    askRepaint();
}

// Settles what the whole gesture will be: an octave step, a drag of one bar end, the menu, or a
// played key with a pick. mouseDrag() and mouseUp() read that from endDrag, dragZone and
// soundingKey, so the leftovers of the last gesture are cleared first.
void KeyStrip::mouseDown (const juce::MouseEvent& e)
{
    movingSound = false;
    endDrag = 0;
    dragTarget = dragZone = -1;
    const auto pos = e.position;
    const auto& list = processor.editing().list();

    if (! inBand (pos))
    {
        // Seven white keys are one octave; setFirstWhiteKey() stops at either end of the keyboard.
        if (pos.x < (float) margin)
            return setFirstWhiteKey (firstWhite - 7);
        if (pos.x > (float) (getWidth() - margin))
            return setFirstWhiteKey (firstWhite + 7);
    }
    else if (list.isValidIndex (processor.editing().picked()))
    {
        const auto& z = list.zones()[(size_t) processor.editing().picked()];
        // Both ends are held to the visible keys exactly as paintOverlays() draws the bar, so the
        // grab zones lie where the bar's ends are seen. When both ends are within 8 pixels the
        // left one wins.
        const float left = keyBounds (juce::jlimit (firstNote, lastNote, z.keyLow)).getX();
        const float right = keyBounds (juce::jlimit (firstNote, lastNote, z.keyHigh)).getRight();
        if (std::abs (pos.x - left) < 8.0f)
            endDrag = 1;
        else if (std::abs (pos.x - right) < 8.0f)
            endDrag = 2;
        if (endDrag != 0)
        {
            // Opened here and closed by endEdit() in mouseUp(), so that all key changes of one
            // drag fall inside a single edit. An early return between the two must leave endDrag
            // set, or the edit stays open.
            processor.history().beginEditOnMessageThread();
            return;
        }
    }

    // Tested before any note starts, so opening the menu neither plays the key nor changes the
    // pick.
    if (e.mods.isPopupMenu())
    {
        if (const int key = keyAt (pos); key >= 0 && ! processor.kitEdits().zonesOnKey (key).isEmpty())
            showPlayModeMenu (key);
        return;
    }

    // A press in the band away from the bar's ends gives -1 here and does nothing more.
    soundingKey = keyAt (pos);
    if (soundingKey < 0)
        return;
    pressKey = soundingKey;
    processor.live().setLastPlayedKey (pressKey);
    processor.kitState().window().setLastKey (pressKey);

    // The picked sound stays when it sits alone on exactly this key; else the narrowest there.
    int pick = -1;
    if (list.isValidIndex (processor.editing().picked()))
    {
        const auto& z = list.zones()[(size_t) processor.editing().picked()];
        if (! z.source && z.keyLow == pressKey && z.keyHigh == pressKey)
            pick = processor.editing().picked();
    }
    if (pick < 0)
    {
        int narrowest = 999;
        for (int i = 0; i < list.size(); ++i)
        {
            const auto& z = list.zones()[(size_t) i];
            // With sounds on 36..60 and on 40..40, a press on 40 picks the second. The strict
            // comparison keeps the earlier one in the list when two ranges are equally narrow.
            if (! z.source && pressKey >= z.keyLow && pressKey <= z.keyHigh && z.keyHigh - z.keyLow < narrowest)
            {
                narrowest = z.keyHigh - z.keyLow;
                pick = i;
            }
        }
    }
    // dragZone is set along with the pick. If no sound was found it stays -1, and mouseDrag() then
    // plays a glissando instead of moving a sound.
    if (pick >= 0)
        processor.editing().pick (dragZone = pick);

    processor.live().keyboard().noteOn (1, pressKey, velocityAt (pressKey, pos.y));
    picked();
}

void KeyStrip::mouseDrag (const juce::MouseEvent& e)
{
    const auto pos = e.position;
    const auto& list = processor.editing().list();
    if (endDrag != 0)
    {
        if (! list.isValidIndex (processor.editing().picked()))
            return;
        // The height of the pointer is ignored. The test point lies 4 pixels above the lower edge
        // of the keys, under the black keys once the keys are at least 10 pixels high, so the ends
        // move from white key to white key.
        int k = keyAt ({ pos.x, keyHeight() - 4.0f });
        // Past the keys on either side the end goes to the first or last visible note, whichever
        // half the pointer is in.
        if (k < 0)
            k = pos.x < (float) getWidth() / 2.0f ? firstNote : lastNote;
        const auto& z = list.zones()[(size_t) processor.editing().picked()];
        // The dragged end stops at the other one, so the range keeps at least one key: pulling the
        // low end of 48..60 up to 65 gives 60..60.
        if (endDrag == 1)
            processor.kitEdits().setZoneKeys (processor.editing().picked(), juce::jmin (z.keyHigh, k), z.keyHigh);
        else
            processor.kitEdits().setZoneKeys (processor.editing().picked(), z.keyLow, juce::jmax (k, z.keyLow));
        picked();
        return;
    }

    const int k = keyAt (pos);
    if (dragZone >= 0)
    {
        // The press becomes a move once the pointer reaches another key; leaving the keys is not
        // enough. The note is ended here and soundingKey cleared, so mouseUp() does not end it a
        // second time.
        if (! movingSound && k >= 0 && k != pressKey)
        {
            movingSound = true;
            if (soundingKey >= 0)
                processor.live().keyboard().noteOff (1, soundingKey, 0.0f);
            soundingKey = -1;
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        }
        // The target turns to -1 when the pointer leaves the keys, and letting go there moves
        // nothing.
        if (movingSound && k != dragTarget)
        {
            dragTarget = k;
            askRepaint();
        }
        return;
    }

    // No sound under the press: a glissando over the keys.
    if (k != soundingKey)
    {
        // The new note starts before the old one ends, so the two overlap for a moment.
        // soundingKey has to change last, as it still names the note to end.
        if (k >= 0)
            processor.live().keyboard().noteOn (1, k, velocityAt (k, pos.y));
        if (soundingKey >= 0)
            processor.live().keyboard().noteOff (1, soundingKey, 0.0f);
        soundingKey = k;
        askRepaint();
    }
}

// Ends whatever mouseDown() began. A bar drag returns early because it started no note and changed
// no cursor.
void KeyStrip::mouseUp (const juce::MouseEvent& e)
{
    if (endDrag != 0)
    {
        processor.history().endEdit();
        endDrag = 0;
        return;
    }
    if (soundingKey >= 0)
        processor.live().keyboard().noteOff (1, soundingKey, 0.0f);
    soundingKey = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    // Bringing the sound back to the key it was pressed on leaves it as it was. This has to come
    // before dragZone and dragTarget are cleared.
    if (movingSound && dragTarget >= 0 && dragTarget != pressKey)
        moveSoundToKey (dragZone, pressKey, dragTarget, e.mods.isAltDown());
    movingSound = false;
    dragZone = dragTarget = -1;
    askRepaint();
}

// The stronger axis counts, so sideways and upright scrolling both work. A positive delta goes to
// lower notes.
void KeyStrip::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const float delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
    if (std::abs (delta) < 1.0e-4f)
        return;
    int step;
    if (wheel.isSmooth)
    {
        // Small smooth movements add up until they make a whole key: a delta of 0.15 leaves -0.75
        // and no step, a second one makes -1.5, which steps by -1 and keeps -0.5.
        wheelRest -= 5.0f * delta;
        step = (int) wheelRest;
        if (step == 0)
            return;
        // The full step is taken off before the limit, so what a fast swipe has beyond two keys is
        // dropped rather than scrolled later.
        wheelRest -= (float) step;
        step = juce::jlimit (-2, 2, step);
    }
    else
        step = delta < 0.0f ? 1 : -1;
    setFirstWhiteKey (firstWhite + step);
}
} // namespace qv::sampler
