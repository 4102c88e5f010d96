// The bass synthesizer's notes on the audio thread: the MIDI events of a piece, the voice each
// note takes (mono with its held-note stack and legato glide, poly with stealing), the scoop
// into a note and the releases under the sustain pedal.

#include "bass/processor/GruntelProcessor.h"

#include <algorithm>
#include <cmath>

namespace qv::bass
{
// Entry point for one MIDI message. Notes are shifted by the octave setting before they reach
// noteOn and noteOff, and noteMap remembers for each incoming key the note it started, so that a
// key releases that note even if the octave was changed while it was held.
void GruntelProcessor::handleMidiEvent (const juce::MidiMessage& m) noexcept
{
    if (m.isNoteOn())
    {
        modulationUnit.noteStarted();
        velocity = m.getVelocity();
        const int incoming = m.getNoteNumber();
        // Key 40 with octave +1 plays 52. Near the ends the limit makes keys share a note: 116 and
        // 120 both become 127.
        const int shifted = juce::jlimit (0, 127, incoming + (int) std::lround (current.voice.octave) * 12);
        // The same key again after an octave change: the earlier note is let go now, because the
        // map is about to forget it.
        if (noteMap[(size_t) incoming] >= 0 && noteMap[(size_t) incoming] != shifted)
            noteOff (noteMap[(size_t) incoming]);
        noteMap[(size_t) incoming] = shifted;
        noteOn (shifted);
    }
    else if (m.isNoteOff())
    {
        const int incoming = m.getNoteNumber();
        // A key without an entry, for instance after allNotesOff emptied the map, is released
        // under its own number.
        noteOff (noteMap[(size_t) incoming] >= 0 ? noteMap[(size_t) incoming] : incoming);
        noteMap[(size_t) incoming] = -1;
    }
    else if (m.isPitchWheel())
        bend = (float) (m.getPitchWheelValue() - 8192) / 8192.0f;
    else if (m.isControllerOfType (1))
    {
        modWheel = (float) m.getControllerValue() / 127.0f;
        fm.setModWheel (m.getControllerValue());
    }
    else if (m.isControllerOfType (64))
    {
        // The pedal state has to change before the loop, because noteOff would otherwise only mark
        // the notes as sustained again. Keys still held down keep sounding.
        pedal = m.getControllerValue() >= 64;
        if (! pedal)
            for (int k = 0; k < 128; ++k)
                if (sustained[(size_t) k] && ! keyDown[(size_t) k])
                    noteOff (k);
    }
    else if (m.isControllerOfType (123))
        allNotesOff (false);
    else if (m.isControllerOfType (120))
        allNotesOff (true);
    else
        return;
    updateBend();
}

// Decides whether a note starts with a scoop, and also restarts the note timer, so it has to be
// called exactly once per note. A glide wins over a scoop: in mono when the note is legato, in
// poly when something is still sounding.
bool GruntelProcessor::scoopAllowed (bool legatoGlide, bool allSilent) noexcept
{
    const bool glideOn = vp.glideCoeff < 1.0f;
    const bool scoopOn = scoopDepthSt > 0.05f;
    if (lastMono)
    {
        samplesSinceNoteOn = 0.0;
        return ! (glideOn && legatoGlide) && scoopOn;
    }
    // Notes that follow each other within 30 ms (1440 samples at 48 kHz) share the first one's
    // decision. Judged alone, the second note of a chord would find the first sounding and, with
    // glide on, lose its scoop.
    if (samplesSinceNoteOn > 0.03 * rate)
        chordScoop = ! (glideOn && ! allSilent);
    samplesSinceNoteOn = 0.0;
    return chordScoop && scoopOn;
}

// Starts a note that is already shifted. FM mode hands it to the FM engine and returns; otherwise
// a voice is chosen, given its pitch, glide and scoop, and brought up to date at once.
void GruntelProcessor::noteOn (int note) noexcept
{
    keyDown[(size_t) note] = true;
    sustained[(size_t) note] = false;
    effectsUnit.currentNote = note;
    const bool glideOn = vp.glideCoeff < 1.0f;

    if (lastFmMode)
    {
        fm.setMono (lastMono);
        const bool scoop = scoopAllowed (fm.heldNotes() > 0, fm.allSilent (0.0009f));
        fm.noteOn (note, velocity, scoop ? scoopDepthSt : 0.0f, scoopLengthSamples);
        return;
    }

    // Measured before a voice is triggered, so that the new note does not count as sound already
    // there.
    bool allSilent = true;
    for (auto& v : voices)
        if (v.active && v.loudestEnvelope() > 0.001f)
            allSilent = false;

    AnalogVoice* chosen = nullptr;
    if (lastMono)
    {
        auto& v = voices[0];
        int w = 0;
        // Takes the note out wherever it stands and puts it back on top, so the stack holds no
        // duplicates: 40, 43 and then 40 again leaves 43, 40.
        for (int r = 0; r < heldCount; ++r)
            if (heldStack[(size_t) r] != note)
                heldStack[(size_t) w++] = heldStack[(size_t) r];
        heldCount = w;
        if (heldCount < 128)
            heldStack[(size_t) heldCount++] = note;
        // Without glide no note is legato, so each mono note triggers the envelopes anew.
        const bool legato = v.gate && glideOn;
        const bool scoop = scoopAllowed (legato, allSilent);
        // An idle voice has no useful pitch of its own, so a glide starts from the last note
        // played.
        if (! v.active)
            v.currentPitch = glideOn ? lastNotePlayed : (float) note;
        v.note = note;
        v.targetPitch = (float) note;
        if (! glideOn)
            v.currentPitch = (float) note;
        if (scoop)
        {
            v.currentPitch = (float) note;
            v.scoopDepth = -scoopDepthSt;
            v.scoopLength = scoopDepthSt == 0.0f ? 0.0f : std::max (1.0f, scoopLengthSamples);
            v.scoopCounter = 0.0f;
            if (! legato)
                v.trigger (vp.retrigger);
        }
        else if (! legato)
        {
            // Clears what an earlier scoop left behind. A legato note comes through neither
            // branch: its envelopes run on and only the target pitch changes.
            v.scoopDepth = v.scoopLength = v.scoopCounter = 0.0f;
            v.trigger (vp.retrigger);
        }
        chosen = &v;
    }
    else
    {
        // The choice goes from least to most audible: the voice already on this note, an idle one,
        // the quietest released one, and last the oldest.
        for (auto& v : voices)
            if (v.active && v.note == note)
            {
                chosen = &v;
                break;
            }
        if (chosen == nullptr)
            for (auto& v : voices)
                if (! v.active)
                {
                    chosen = &v;
                    break;
                }
        if (chosen == nullptr)
        {
            float quietest = 1e9f;
            for (auto& v : voices)
                if (! v.gate && v.loudestEnvelope() < quietest)
                {
                    quietest = v.loudestEnvelope();
                    chosen = &v;
                }
        }
        if (chosen == nullptr)
        {
            // Ages come from a rising counter, so the lowest is the oldest: of 5, 3 and 9 the
            // voice with 3 is taken.
            chosen = &voices[0];
            for (auto& v : voices)
                if (v.age < chosen->age)
                    chosen = &v;
        }
        const bool scoop = scoopAllowed (false, allSilent);
        auto& v = *chosen;
        // A scoop starts from the note itself, so it replaces the glide from the last note.
        v.currentPitch = (! glideOn || scoop) ? (float) note : lastNotePlayed;
        v.scoopDepth = scoop ? -scoopDepthSt : 0.0f;
        v.scoopLength = v.scoopDepth != 0.0f ? std::max (1.0f, scoopLengthSamples) : 0.0f;
        v.scoopCounter = 0.0f;
        v.note = note;
        v.targetPitch = (float) note;
        v.age = ++ageCounter;
        v.trigger (vp.retrigger);
    }
    const int chosenIndex = (int) (chosen - voices.data());
    modulationUnit.restartVoice (chosenIndex, current.lfo);
    // Updated right here so that the voice's first samples already have the new note's values. The
    // routes are those of the last tick.
    if (modulationUnit.routesVoices())
        chosen->controlUpdate (modulationUnit.voiceControl (chosenIndex, 0, vp));
    else
        chosen->controlUpdate (vp);
    // Set last, because the glide above still needed the previous note.
    lastNotePlayed = (float) note;
}

void GruntelProcessor::noteOff (int note) noexcept
{
    keyDown[(size_t) note] = false;
    // With the pedal down the release is only noted. In mono the note also stays on the held
    // stack, so it can still be returned to.
    if (pedal)
    {
        sustained[(size_t) note] = true;
        return;
    }
    sustained[(size_t) note] = false;
    if (lastFmMode)
    {
        fm.noteOff (note);
        return;
    }
    if (! lastMono)
    {
        for (auto& v : voices)
            if (v.gate && v.note == note)
                v.release();
        return;
    }
    int w = 0;
    for (int r = 0; r < heldCount; ++r)
        if (heldStack[(size_t) r] != note)
            heldStack[(size_t) w++] = heldStack[(size_t) r];
    heldCount = w;
    auto& v = voices[0];
    if (heldCount > 0)
    {
        // Goes back to the key pressed last among those still held, without a new trigger: with 40
        // and then 43 down, letting go of 43 returns to 40, while letting go of 40 changes
        // nothing.
        const int top = heldStack[(size_t) heldCount - 1];
        effectsUnit.currentNote = top;
        if (v.note != top)
        {
            v.note = top;
            v.targetPitch = (float) top;
            if (vp.glideCoeff >= 1.0f)
                v.currentPitch = (float) top;
        }
    }
    else if (v.gate)
        v.release();
}

// Forgets all keys, then either cuts the voices off (hard) or lets them fade through their
// release. The pedal's own state is left alone.
void GruntelProcessor::allNotesOff (bool hard) noexcept
{
    noteMap.fill (-1);
    heldCount = 0;
    keyDown.fill (false);
    sustained.fill (false);
    for (auto& v : voices)
        if (hard)
            v.clear();
        else
            v.release();
    fm.clearHeld();
    if (hard)
        fm.hardReset();
    else
        fm.releaseAll();
}
} // namespace qv::bass
