// The page's layout and its own drawing: the tab row, each tab's controls, the settings view,
// the KEYS band and the page's prompts.

#include "sampler/editor/chords/ChordsPage.h"

#include "chords/Naming.h"
#include "chords/Theory.h"
#include "chords/Vocabulary.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/chords/ProgTimeline.h"
#include "sampler/processor/KitModes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
namespace
{
// Drawn by paint on the KEYS and PROGRESSION tabs while hasMelodicSound() is false, at a different
// place and size on each.
constexpr const char* needsMelodic = "CHORDS NEED A MELODIC SOUND: DROP ONE IN, OR SWITCH A SOUND TO MELODIC";

// Places a control and makes it visible in one step. resized() has hidden the controls of all tabs
// just before, so a control that is only given bounds stays out of sight.
void show (juce::Component& c, int x, int y, int w, int h)
{
    c.setBounds (x, y, w, h);
    c.setVisible (true);
}
} // namespace

// Rebuilds the page for the tab named in tab: the row of buttons first, then everything else
// hidden, then the controls of that one tab placed and shown. It reads the tab, the melodic state
// and the number of caught chords as they are at this moment, so what it shows follows them only
// when it runs again.
void ChordsPage::resized()
{
    int x = 0;
    for (auto* b : tabButtons)
    {
        const auto font = uikit::monoFont (9.5f, 0.13f);
        // The width follows the caption, so no tab needs a fixed size: a caption 38 pixels wide
        // gives 38 / 0.76 + 16 = 66, and the next button starts 4 pixels after it.
        const int width = juce::roundToInt (uikit::textWidth (font, b->caption.toUpperCase()) / 0.76f) + 16;
        b->setBounds (x, 0, width, 26);
        b->setAlpha (b->caption.toUpperCase() == tab ? 1.0f : 0.55f);
        x += width + 4;
    }
    // A child that is not a button casts to null, which the tab row does not hold, so it is hidden
    // as well. This must come before the branches below, which show the chosen tab's controls
    // again; after them it would leave the page empty.
    for (auto* c : getChildren())
        if (! tabButtons.contains (dynamic_cast<uikit::Button*> (c)))
            c->setVisible (false);

    const int w = getWidth(), h = getHeight();
    if (tab == "KEYS")
    {
        // The labels are brought up to date before the chips show, since key, scale or size may
        // have changed while another tab was open.
        refreshKeyChips();
        // Seven chips with six gaps of 6 pixels make the 36: at a width of 600 each chip is 564 /
        // 7 = 80 wide, the seventh starts at 516 and ends at 596.
        const int c = (w - 36) / 7;
        const bool melodic = processor.modes().hasMelodicSound();
        for (int j = 0; j < keyChips.size(); ++j)
        {
            keyChips[j]->setBounds (j * (c + 6), 136, c, 36);
            // Without a melodic sound the chips stay hidden and paint writes its notice in the
            // space they leave. Their bounds are set all the same.
            keyChips[j]->setVisible (melodic);
        }
    }
    else if (tab == "PROGRESSION")
        layoutProgression (w, h);
    else if (tab == "LIBRARY")
        layoutLibrary (w, h);
    else if (tab == "CATCH")
        layoutCatch (w, h);
}

// The top row is fixed in width except for the pick button, which takes what is left: it ends at w
// - 354, 6 pixels before the next button at w - 348. The buttons to its right are placed from the
// right edge.
void ChordsPage::layoutProgression (int w, int h)
{
    show (previousButton, 0, 36, 30, 30);
    show (pickButton, 36, 36, w - 390, 30);
    show (nextButton, w - 348, 36, 30, 30);
    show (favouriteButton, w - 312, 36, 100, 30);
    show (playButton, w - 206, 36, 100, 30);
    show (dragMidiButton, w - 100, 36, 100, 30);
    // The 170 is the length button's 146 pixels and four gaps of 6. The grid button takes the
    // remainder, so the row ends exactly at w: at 600, b is 107 and the grid button is 600 - 321 -
    // 170 = 109 wide.
    const int b = (w - 170) / 4;
    show (onKeysButton, 0, 74, b, 26);
    show (*withDawPill, b + 6, 74, b, 26);
    show (*oncePill, 2 * b + 12, 74, b, 26);
    show (lengthButton, 3 * b + 18, 74, 146, 26);
    show (gridButton, 3 * b + 170, 74, w - 3 * b - 170, 26);
    const int a = (w - 12) / 2;
    show (bassSwitch, 0, 108, a, 26);
    show (feelSwitch, a + 12, 108, w - a - 12, 26);
    // Keeps a strip of 20 pixels free under the timeline for the notice that paint draws from h -
    // 16. Both places ask the same question and have to agree, or the timeline would cover the
    // text.
    const int d = processor.modes().hasMelodicSound() ? 0 : 20;
    // On a very low page the timeline keeps 40 pixels of height and may then reach past the bottom
    // edge.
    show (*timeline, 0, 144, w, std::max (h - 144 - d, 40));
}

void ChordsPage::layoutLibrary (int w, int h)
{
    show (groupList, 0, 40, 180, h - 40);
    // The middle list takes what the fixed columns leave: it starts 10 pixels after the groups and
    // ends at w - 176, 10 pixels before the buttons.
    show (progressionList, 190, 40, w - 366, h - 40);
    show (importButton, w - 166, 40, 166, 30);
    show (newFolderButton, w - 166, 78, 166, 30);
    show (fromOvlanderButton, w - 166, 116, 166, 30);
}

void ChordsPage::layoutCatch (int w, int h)
{
    const int b = (w - 12) / 3;
    show (catchButton, 0, 40, b, 30);
    show (clearButton, b + 6, 40, b, 30);
    show (dragAllButton, 2 * b + 12, 40, w - 2 * b - 12, 30);
    // Four chips to a row with three gaps of 6: at a width of 400, e is 382 / 4 = 95.
    const int e = (w - 18) / 4;
    int x = 0, y = 82;
    const int count = (int) player.catchList.caught.size();
    // Every chip gets its bounds, and those past the number of caught chords are hidden, so a
    // shorter list leaves no old chips on show.
    for (int i = 0; i < caughtChips.size(); ++i)
    {
        caughtChips[i]->setBounds (x, y, e, 36);
        caughtChips[i]->setVisible (i < count);
        // Looks ahead to the right edge of the next chip, x + 2e + 6, and starts a new row if it
        // would pass the page by more than a pixel. At 400 the third chip (x = 202) gives 398 and
        // the row goes on; the fourth (x = 303) gives 499 and wraps.
        if (w + 1 < x + 2 * e + 6)
        {
            x = 0;
            y += 42;
        }
        else
            x += e + 6;
    }
    // The take's two rows are measured from the bottom edge, the chips above from the top.
    show (takeButton, 0, h - 68, 150, 30);
    show (takeGridChoice, 156, h - 68, w - 156, 30);
    const int d = (w - 6) / 2;
    show (dragTakeButton, 0, h - 30, d, 30);
    show (asProgressionButton, d + 6, h - 30, w - d - 6, 30);
}

// Lays out the settings view by its own width, not the page's. The captions are no components but
// texts with a rectangle, so they are listed here beside the controls they name.
void ChordsPage::layoutSettings()
{
    const int ws = settings.getWidth();
    auto& caps = settings.captions;
    // Each run appends the whole set again, so the old captions have to go first or they would
    // pile up with every layout.
    caps.clear();
    caps.push_back ({ "MODE", { 0, 0, 80, 14 } });
    modeSwitch.setBounds (0, 16, ws, 30);
    caps.push_back ({ "KEY", { 0, 60, 64, 28 } });
    keyChoice->setBounds (64, 60, 96, 28);
    findKeyButton.setBounds (166, 60, 144, 28);
    caps.push_back ({ "SCALE", { 0, 96, 64, 28 } });
    scaleChoice->setBounds (64, 96, 246, 28);
    caps.push_back ({ "CHORD", { 0, 132, 64, 28 } });
    chordChoice->setBounds (64, 132, 246, 28);
    caps.push_back ({ "SIZE", { 0, 168, 64, 28 } });
    sizeChoice->setBounds (64, 168, 246, 28);
    caps.push_back ({ "BASS SPLIT", { 334, 60, 110, 28 } });
    // The right column starts at 444 and stretches to the view's edge, while the left one keeps
    // fixed widths.
    splitChoice->setBounds (444, 60, ws - 444, 28);
    caps.push_back ({ "TRANSPOSE", { 334, 96, 110, 28 } });
    transposeChoice->setBounds (444, 96, ws - 444, 28);
    strumKnob->place (394, 156, 11);
    humanizeKnob->place (524, 156, 11);
    settings.repaint();
}

//==============================================================================
void ChordsPage::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    // The mark under the chosen tab is as wide as its caption's text, not its button. The page
    // paints before its children, so the mark shows through the button above it.
    for (auto* b : tabButtons)
        if (b->caption.toUpperCase() == tab)
        {
            const float t = uikit::textWidth (uikit::monoFont (b->fontHeight, 0.13f), b->caption.toUpperCase());
            const auto r = b->getBounds().toFloat();
            g.setColour (palette.accent);
            g.fillRoundedRectangle (r.getCentreX() - t / 2.0f, r.getBottom() - 3.0f, t, 2.5f, 1.25f);
        }
    // Asked afresh at each painting, while the chips' visibility and the timeline's height were
    // settled at the last layout.
    const bool melodic = processor.modes().hasMelodicSound();
    const float w = (float) getWidth(), h = (float) getHeight();
    if (tab == "KEYS")
    {
        paintKeys (g);
        if (! melodic)
            uikit::drawText (g, needsMelodic, { 0.0f, 130.0f, w, 40.0f }, uikit::monoFont (8.5f, 0.06f), palette.accent,
                           juce::Justification::centredLeft);
    }
    else if (tab == "PROGRESSION" && ! melodic)
        uikit::drawText (g, needsMelodic, { 0.0f, h - 16.0f, w, 14.0f }, uikit::monoFont (7.5f, 0.04f), palette.accent,
                       juce::Justification::centredLeft);
    else if (tab == "CATCH" && player.catchList.caught.empty())
        uikit::drawText (g, player.catching ? "PLAY SOME CHORDS: EACH ONE LANDS HERE" : "CATCH CHORDS, THEN PLAY",
                       { 0.0f, 90.0f, w, 30.0f }, uikit::monoFont (9.0f, 0.1f), palette.dim, juce::Justification::centredLeft);
}

// Draws the band with the sounding chord on the left and the key on the right, then the caption
// and the numbers that belong to the chips.
void ChordsPage::paintKeys (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const float w = (float) getWidth();
    g.setColour (palette.field.withAlpha ((juce::uint8) 0x59));
    g.fillRoundedRectangle (0.0f, 36.0f, w, 64.0f, 10.0f);
    uikit::drawText (g, "PLAYING", { 14.0f, 44.0f, 80.0f, 14.0f }, uikit::monoFont (7.5f, 0.14f), palette.dim,
                   juce::Justification::centredLeft);
    // Empty when fewer than two notes sound; a dim dash then stands in the name's place.
    const auto name = playingChordName();
    if (name.isNotEmpty())
        uikit::drawText (g, name, { 14.0f, 58.0f, w / 2.0f, 36.0f }, uikit::sansFont (30.0f, 0.0f), palette.text,
                       juce::Justification::centredLeft);
    else
        uikit::drawText (g, "-", { 14.0f, 58.0f, 200.0f, 36.0f }, uikit::sansFont (30.0f, 0.0f), palette.dim,
                       juce::Justification::centredLeft);

    const int key = parameterIndex ("chordkey"), scale = parameterIndex ("chordscale");
    const auto* scaleParam = processor.parameters().getParameter ("chordscale");
    const auto keyLine = "KEY " + juce::String (chords::flatNoteName (key)) + " "
                         + (scaleParam != nullptr ? scaleParam->getCurrentValueAsText().toUpperCase() : juce::String());
    uikit::drawText (g, keyLine, { w / 2.0f, 44.0f, w / 2.0f - 14.0f, 20.0f }, uikit::monoFont (9.0f, 0.1f), palette.text,
                   juce::Justification::centredRight);

    // A name holding spaces is a list of notes, not a chord: it has no degree.
    if (const auto degree = chords::degreeName (name, key, scale); degree.isNotEmpty())
        uikit::drawText (g, "IN THE KEY: " + degree, { w / 2.0f, 70.0f, w / 2.0f - 14.0f, 18.0f }, uikit::monoFont (8.0f, 0.1f),
                       palette.dim, juce::Justification::centredRight);

    // From here on everything describes the chips, which are hidden without a melodic sound; paint
    // puts its notice where the caption and chips would be.
    if (! processor.modes().hasMelodicSound())
        return;
    const auto& chosen = chords::scaleAt (scale);
    // A scale of seven notes has chords of its own. Any other borrows those of the scale its
    // chordScale points to, as notesOfDegree does, and the caption names that scale; the limit
    // keeps the index within the twelve names.
    const auto caption = chosen.count == 7
                             ? juce::String ("THE KEY'S CHORDS: HOLD ONE TO HEAR IT")
                             : "THE " + chords::scaleNames()[juce::jlimit (0, 11, chosen.chordScale)].toUpperCase()
                                   + " SCALE'S CHORDS (IT HAS NONE OF ITS OWN): HOLD ONE";
    uikit::drawText (g, caption, { 0.0f, 112.0f, w, 16.0f }, uikit::monoFont (8.0f, 0.1f), palette.dim,
                   juce::Justification::centredLeft);
    for (int j = 0; j < keyChips.size(); ++j)
    {
        // The numbers hang on the bounds that resized() gave the chips, 4 pixels below each,
        // counted from 1.
        const auto r = keyChips[j]->getBounds().toFloat();
        uikit::drawText (g, juce::String (j + 1), { r.getX(), r.getBottom() + 4.0f, r.getWidth(), 12.0f },
                       uikit::monoFont (8.0f, 0.0f), palette.dim, juce::Justification::centred);
    }
}
} // namespace qv::sampler
