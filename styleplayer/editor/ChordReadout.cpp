// The key box's chord readout: its texts as the sounding notes and the settings stand, and its
// painting.

#include "styleplayer/editor/ChordReadout.h"

#include "chords/Naming.h"
#include "chords/Theory.h"
#include "styleplayer/editor/ChordText.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::styleplayer
{
ChordReadout::ChordReadout (PanelFrame& f, OvlanderProcessor& p, KeyDetection& k) : frame (f), processor (p), keys (k)
{
    // One slot for each of the 128 MIDI notes, so the push_back calls in tick() never have to grow
    // the vector.
    heldNotes.reserve (128);
}

int ChordReadout::shift() const { return text::transposeSemitones (frame.paramValue ("transpose")); }

// The name describes the sounding notes, which already carry the transpose, so the key root is
// moved by the same shift before the degree is counted.
juce::String ChordReadout::chordDegree (const juce::String& name) const
{
    return chords::degreeName (name, intParam ("chordkey") + shift(), intParam ("chordscale"));
}

juce::String ChordReadout::spellChordForKey (const juce::String& name) const
{
    return text::spellChordForKey (name, intParam ("chordmode"), intParam ("chordkey") + shift());
}

juce::String ChordReadout::chordModeStatus() const
{
    return text::chordModeStatus (intParam ("chordmode"), intParam ("chordtype"), intParam ("chordkey"), intParam ("chordscale"),
                                  shift(), processor.currentProgression().name);
}

// The same rectangle that paint() fills; the two have to be changed together, or part of the box
// keeps its old text.
void ChordReadout::repaintBox() { frame.frameComponent().repaint (27, 434, 208, 96); }

void ChordReadout::tick()
{
    heldNotes.clear();
    for (int n = 0; n < 128; ++n)
        if (processor.chordPlayer().isSounding (n))
            heldNotes.push_back (n);
    // Silence is passed over, so the last chord stays readable after the keys are let go.
    if (! heldNotes.empty() && heldNotes != shownNotes)
    {
        shownNotes = heldNotes;
        const int s = shift();
        const auto name = spellChordForKey (chords::nameNotes (heldNotes));
        juce::String playedName;
        if (s != 0)
        {
            // Taking the shift out gives back the keys as pressed: with a shift of +2, sounding 62
            // 66 69 become 60 64 67 and the played chord is named from those.
            auto lowered = heldNotes;
            for (auto& n : lowered)
                n -= s;
            playedName = chords::nameNotes (lowered);
        }
        if (name != chord || playedName != played)
        {
            chord = name;
            played = playedName;
            repaintBox();
        }
    }
    // Packs the settings into one number, so a single comparison tells whether one moved. The
    // shift runs from -12 to 12, so adding 16 gives 4..28, which stays positive and below the
    // factor of 32. Mode 2, type 0, key 5, scale 1 and shift 2 give 1051186.
    const int stamp = ((((intParam ("chordmode") * 64 + intParam ("chordtype")) * 16 + intParam ("chordkey")) * 16
                        + intParam ("chordscale")) * 32) + shift() + 16;
    // The progression's name is text and can't be part of the stamp, so it is compared beside it.
    if (stamp != shownModeStamp || shownProgName != processor.currentProgression().name)
    {
        shownModeStamp = stamp;
        shownProgName = processor.currentProgression().name;
        const auto line = chordModeStatus();
        // A new stamp need not mean a new line: in mode 3 the chord type changes the stamp but not
        // the text, and nothing is repainted.
        if (line != modeLine)
        {
            modeLine = line;
            repaintBox();
        }
    }
}

void ChordReadout::paint (juce::Graphics& g, const uikit::Palette& palette) const
{
    g.setColour (palette.field.withAlpha (0.45f));
    g.fillRoundedRectangle (27.0f, 434.0f, 208.0f, 96.0f, 14.0f);

    keys.paintKeyLine (g, palette);

    if (chord.isNotEmpty())
    {
        const auto degree = chordDegree (chord);
        const auto font = uikit::sansFont (26.0f, 0.0f);
        const float nw = uikit::textWidth (font, chord);
        const float tw = degree.isNotEmpty() ? (float) degree.length() * 9.0f + 18.0f : 0.0f;
        // Centres name and degree tag as one group on 131, the middle of the box (27 + 208 / 2). A
        // name 40 wide with a two-letter degree has tw = 36, so x = 131 - (46 + 40) / 2 = 88 and
        // the group spans 88 to 174. Without a degree the name is centred alone.
        const float x = 131.0f - ((tw > 0.0f ? tw + 10.0f : 0.0f) + nw) / 2.0f;
        uikit::drawText (g, chord, { x - 4.0f, 456.0f, nw + 8.0f, 32.0f }, font, palette.accent, juce::Justification::centred);
        if (tw > 0.0f)
        {
            const juce::Rectangle<float> tag { x + nw + 10.0f, 460.0f, tw, 24.0f };
            g.setColour (palette.text);
            g.drawRoundedRectangle (tag, 12.0f, 2.0f);
            uikit::drawText (g, degree, tag, uikit::sansFont (15.0f, 0.0f), palette.text, juce::Justification::centred);
        }
    }
    else
    {
        uikit::drawText (g, "PLAY A CHORD: ITS NAME SHOWS HERE", { 27, 478, 208, 16 }, uikit::monoFont (7.5f, 0.1f), palette.dim,
                       juce::Justification::centred);
    }
    // The shift is read again here because the played text keeps its last value until another
    // chord is named; with the transpose back at 0 it isn't drawn.
    if (played.isNotEmpty() && shift() != 0)
        uikit::drawText (g, "PLAYED: " + played, { 27, 494, 208, 12 }, uikit::monoFont (7.5f, 0.1f), juce::Colour (amberArgb),
                       juce::Justification::centred);
    if (modeLine.isNotEmpty())
        uikit::drawText (g, modeLine, { 31, 510, 200, 12 }, uikit::monoFont (7.0f, 0.08f), palette.text,
                       juce::Justification::centred);
}
} // namespace qv::styleplayer
