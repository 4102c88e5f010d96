// The player's own drawing in the keys drawer: the hints, the chips with the key suggestion and
// the chord sounding last above the keys, and the chord mode's marks on the keys.

#include "styleplayer/editor/KeysDrawer.h"

#include "chords/Naming.h"
#include "chords/Theory.h"
#include "chords/Vocabulary.h"
#include "styleplayer/editor/ChordText.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::styleplayer
{
namespace
{
// Drawn only for the name of the chord as played, so it stands apart from the accent used for the
// chord that sounds.
const juce::Colour amber { 0xFFE8A33D };

// offset is a distance in semitones from the key, not a note. pitchClass folds it into one octave
// before the compare, so every octave of a scale note matches.
bool inScale (int scale, int offset)
{
    // The clamp keeps the table lookup inside its twelve scales whatever the parameter holds.
    const auto& s = chords::scaleAt (juce::jlimit (0, 11, scale));
    for (int i = 0; i < s.count; ++i)
        if (s.offsets[i] == chords::pitchClass (offset))
            return true;
    return false;
}
} // namespace

// Works from right to left first: the held chord is measured, which gives f, the right limit for
// the chips and the key suggestion. The chips are then drawn from the left, the suggestion after
// them, and the held chord last, into the room reserved for it. Any change to a width here has to
// be made in both the measuring and the drawing part.
void KeysDrawer::paintAbove (juce::Graphics& g)
{
    const auto* pp = uikit::findPalette (*this);
    if (pp == nullptr)
        return;
    const auto& palette = *pp;
    const float width = (float) getWidth();

    const int key = param (1), scale = param (2);
    const int shift = text::transposeSemitones ((float) param (4));
    // The key as heard, after transposing. Degrees and the key suggestion are judged against this
    // one, not against the raw parameter.
    const int soundingKey = key + shift;

    // The room the held chord takes at the right.
    const auto mono85 = uikit::monoFont (8.5f, 0.12f);
    const auto nameFont = uikit::sansFont (20.0f, 0.0f);
    const bool showPlayed = playedChordName.isNotEmpty() && shift != 0;
    const auto playedText = "PLAYED " + playedChordName.toUpperCase();
    juce::String degree;
    float f = width, P = 0.0f, D = 0.0f, N = 0.0f;
    if (heldChordName.isNotEmpty())
    {
        degree = chords::degreeName (heldChordName, soundingKey, scale);
        // The 18 is the 10 units after the chord name plus the 8 before the played name, so the
        // text ends exactly at the right margin of 36.
        P = showPlayed ? uikit::textWidth (mono85, playedText) + 18.0f : 0.0f;
        D = degree.isNotEmpty() ? (float) degree.length() * 8.0f + 28.0f : 0.0f;
        N = uikit::textWidth (nameFont, heldChordName);
        // The 72 holds the "CHORD" label, 66 units left of the name, and a gap of 6. At a width of
        // 1120 with N = 60, a one-letter degree (D = 36) and no played name, f is 1120 - 36 - 36 -
        // 60 - 72 = 916. Without a held chord f stays the full width.
        f = width - 36.0f - P - D - N - 72.0f;
    }
    const bool takeHint = processor.chordPlayer().take.notes.empty() && ! processor.chordPlayer().recording.load();
    const juce::String takeHintText = "REC A TAKE: WHAT YOU PLAY, AS YOU PLAY IT";
    const float hintWidth = uikit::textWidth (mono85, takeHintText);

    // The chips.
    float x = 560.0f;
    // Keeps room for the 150 wide suggestion and its gap of 8 when there is one. With f = 916 the
    // chips must end by 746, or by 904 without a suggestion.
    const float limit = f - 12.0f - (suggestedKey >= 0 ? 158.0f : 0.0f);
    const auto chipFont = uikit::sansFont (14.0f, 0.0f);
    for (int i = 0; i < keyChips.size(); ++i)
    {
        const float c = uikit::textWidth (chipFont, keyChips[i]) + 12.0f;
        if (x + c > limit)
        {
            uikit::drawText (g, "...", { x, 54.0f, 20.0f, 18.0f }, chipFont, palette.dim, juce::Justification::centredLeft);
            x += 22.0f;
            break;
        }
        uikit::drawText (g, keyChips[i], { x, 54.0f, c, 18.0f }, chipFont, palette.accent, juce::Justification::centredLeft);
        // Chips and degrees are parallel lists. A StringArray returns an empty string for an index
        // out of range, so a missing degree leaves only a blank label.
        uikit::drawText (g, keyChipDegrees[i], { x, 72.0f, c, 12.0f }, uikit::monoFont (8.0f, 0.08f), palette.dim,
                       juce::Justification::centredLeft);
        x += c;
    }
    const float t = x;

    // The key suggestion.
    keyButtonArea = {};
    // The room is tested again because the "..." adds 22 units and can push t past what the chip
    // limit allowed for. The second test does the same for the take hint, where 494 is the start
    // offset of 344 below plus the 150 of the button.
    if (suggestedKey >= 0 && f - 8.0f >= t + 150.0f && (! takeHint || f - 8.0f >= hintWidth + 494.0f))
    {
        float kx = t + 8.0f;
        if (takeHint)
            kx = std::max (kx, hintWidth + 344.0f);
        keyButtonArea = { juce::roundToInt (kx), 54, 150, 32 };
        juce::AttributedString line;
        line.append ("IN ", uikit::monoFont (9.5f, 0.12f), palette.text);
        line.append (suggestedKeyName(), uikit::sansFont (15.0f, 0.02f), palette.text);
        line.setJustification (juce::Justification::centredLeft);
        line.setWordWrap (juce::AttributedString::none);
        line.draw (g, { kx, 54.0f, 150.0f, 18.0f });
        // Octaves are ignored and only major against minor is compared: with key 0 transposed by
        // 2, a suggested key of 2 counts as set, and any scale that isMinorScale accepts matches a
        // suggestedScale of 1.
        const bool isSet = chords::pitchClass (soundingKey - suggestedKey) == 0
                           && (suggestedScale == 1) == chords::isMinorScale (scale);
        uikit::drawText (g, isSet ? "KEY IS SET TO IT" : "CLICK: SET KEY TO IT", { kx, 72.0f, 150.0f, 12.0f },
                       uikit::monoFont (7.5f, 0.1f), isSet ? palette.dim : palette.accent, juce::Justification::centredLeft);
    }

    // The chord sounding last, laid out from the right.
    if (heldChordName.isNotEmpty())
    {
        float F = width - 36.0f - P - D - N;
        uikit::drawText (g, "CHORD", { F - 66.0f, 63.0f, 60.0f, 16.0f }, uikit::monoFont (8.5f, 0.14f), palette.dim,
                       juce::Justification::centredRight);
        uikit::drawText (g, heldChordName, { F, 59.0f, N + 6.0f, 24.0f }, nameFont, palette.accent,
                       juce::Justification::centredLeft);
        F += N + 10.0f;
        if (D > 0.0f)
        {
            // D counts the 10 units after the name, so the tag is 10 narrower than D and its right
            // edge meets the margin when no played name follows.
            const juce::Rectangle<float> tag { F, 61.0f, D - 10.0f, 20.0f };
            g.setColour (palette.text);
            g.drawRoundedRectangle (tag, 10.0f, 1.6f);
            uikit::drawText (g, degree, tag, uikit::sansFont (13.0f, 0.0f), palette.text, juce::Justification::centred);
            F += D;
        }
        if (showPlayed)
        {
            F += 8.0f;
            uikit::drawText (g, playedText, { F, 63.0f, P, 16.0f }, mono85, amber, juce::Justification::centredLeft);
        }
    }

    if (processor.chordPlayer().catchList.caught.empty())
        uikit::drawText (g,
                       processor.chordPlayer().catching ? "PLAY A CHORD AND LET GO: IT LANDS HERE, READY TO DRAG"
                                                      : "TURN ON CATCH CHORDS, THEN PLAY: KEEP WHAT YOU FIND",
                       { 214.0f, 14.0f, 680.0f, 30.0f }, mono85, palette.dim, juce::Justification::centredLeft);
    if (takeHint)
        uikit::drawText (g, takeHintText, { 320.0f, 56.0f, hintWidth + 8.0f, 30.0f }, mono85, palette.dim,
                       juce::Justification::centredLeft);

    g.setColour (palette.field);
    g.fillRect (36.0f, 98.0f, width - 72.0f, 1.0f);
}

// Adds the chord mode's marks to one key. Fills and text widths follow body, while heights are
// measured from the bottom of the key's full rectangle r. The order matters: the bass tint goes
// down first so that later marks lie on top of it.
void KeysDrawer::paintKeyMarks (juce::Graphics& g, int n, juce::Rectangle<float> body, bool lit)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    const int mode = param (0), scale = param (2), split = param (3);
    const int soundingKey = param (1) + text::transposeSemitones ((float) param (4));
    const bool black = isBlack (n);
    const auto r = keyRect (n);

    // A split of 0 means no bass zone. A split of 3 gives 3 * 12 + 12 = 48, so notes 36 to 47 are
    // tinted and 48 is the first key above the zone.
    const bool bassZone = mode != 0 && split > 0 && n < split * 12 + 12;
    if (bassZone && ! lit)
    {
        // The cast picks the overload of withAlpha that takes 0 to 255, giving 115 for black keys
        // and 41 for white ones.
        g.setColour (palette->accent.withAlpha ((juce::uint8) juce::roundToInt ((black ? 0.45f : 0.16f) * 255.0f)));
        g.fillRoundedRectangle (body, 4.0f);
    }
    if (mode == 4 && ! black && ! bassZone)
    {
        // Each white key plays the progression's chord of its degree, placed at the key.
        static constexpr int whiteDegree[12] = { 0, 0, 1, 0, 2, 3, 0, 4, 0, 5, 0, 6 };
        const auto& steps = processor.currentProgression().steps;
        // Steps without notes are skipped here and in the search below, so both loops count alike.
        // Counting stops at 7 because there are only seven white degrees.
        int withNotes = 0;
        for (const auto& s : steps)
            if (! s.notes.empty() && ++withNotes >= 7)
                break;
        std::vector<int> chordNotes;
        if (withNotes > 0)
        {
            // Short progressions repeat across the keys: with four chords G (4) gets the first
            // again and A (5) the second. As the result is below withNotes, the search always
            // finds a step.
            const int wanted = whiteDegree[chords::pitchClass (n)] % withNotes;
            int found = 0;
            for (const auto& s : steps)
            {
                if (s.notes.empty())
                    continue;
                if (found++ == wanted)
                {
                    chordNotes = chords::placeChord (s.notes, soundingKey, n);
                    break;
                }
            }
        }
        if (! chordNotes.empty())
        {
            const auto name = text::spellChordForKey (chords::nameNotes (chordNotes), mode, soundingKey);
            const auto c = palette->accent;
            // Scales the accent's colour channels by five sixths and keeps its alpha.
            const auto dimmed = juce::Colour::fromFloatRGBA (c.getFloatRed() * 0.8333333f, c.getFloatGreen() * 0.8333333f,
                                                             c.getFloatBlue() * 0.8333333f, c.getFloatAlpha());
            uikit::drawText (g, name, { body.getX(), r.getBottom() - 34.0f, body.getWidth(), 12.0f }, uikit::sansFont (9.5f, 0.0f),
                           lit ? juce::Colours::white : dimmed, juce::Justification::centred);
        }
    }
    // Modes 2 and 3 dot the scale's notes, in the bass zone too. With a sounding key of 2, note 38
    // is 36 semitones away, which folds to 0, the root.
    if ((mode == 2 || mode == 3) && ! lit && inScale (scale, n - soundingKey))
    {
        const float cy = r.getBottom() - (black ? 12.0f : 28.0f);
        g.setColour (palette->accent);
        g.fillEllipse (r.getCentreX() - 3.5f, cy - 3.5f, 7.0f, 7.0f);
    }
}
} // namespace qv::styleplayer
