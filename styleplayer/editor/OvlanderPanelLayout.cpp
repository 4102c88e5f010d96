// The panel's layout in its fixed 1120 x 690 design space: the header, the left column, the right
// column, the big tabs and the page tabs, the page on show through the area that owns it, and the
// geometry the painting draws around them (page area, caption, section headers, separators,
// underlines); and the PROGRESSIONS tab as the parameters stand.

#include "styleplayer/editor/OvlanderPanel.h"

#include "framework/mod/Model.h"
#include "framework/params/Parameters.h"
#include "styleplayer/editor/ChordText.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::styleplayer
{
// Places and shows the panel's controls by first hiding them, then bringing back what the present
// state calls for. resized() drives it: the header and library come first, and with the library
// open it stops there; otherwise the knobs, tabs and page follow. The string in page picks which
// area lays out the middle and which tab is lit and underlined. refreshProgressionControls can
// also run by itself, and lays the big tabs out again when its caption or stop button changes
// their width.
juce::Colour OvlanderPanel::litColour() const
{
    return look.palette.dark ? look.palette.accent : juce::Colour (lightAccentArgb);
}

// Shows a switch by colour alone. A fully transparent colour, such as juce::Colour(), stands for
// the panel's lit colour; when off, the button takes the text colour or none of its own.
void OvlanderPanel::setSwitchLit (uikit::Button& b, bool on, bool dimWhenOff, juce::Colour colour)
{
    juce::Colour c;
    if (on)
        c = colour.getAlpha() == 0 ? litColour() : colour;
    else
        c = dimWhenOff ? look.palette.text : juce::Colour();
    // Nothing is repainted if the button already looks this way; all three flags count, as each
    // must be cleared.
    if (! b.on && ! b.filled && ! b.framed && b.colour == c)
        return;
    b.on = b.filled = b.framed = false;
    b.colour = c;
    b.repaint();
}

// Walks down the component tree. It stops at a control, without entering its children, and leaves
// the library and everything in it alone.
void OvlanderPanel::applyLookToControls (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        const bool control = dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<uikit::Button*> (child) != nullptr
                             || dynamic_cast<uikit::ShapeButton*> (child) != nullptr || dynamic_cast<uikit::Power*> (child) != nullptr
                             || dynamic_cast<PlayButton*> (child) != nullptr || dynamic_cast<ChordPill*> (child) != nullptr;
        if (control)
        {
            // A control that already resolves to this look, by its own setting or a parent's, is
            // skipped.
            if (&child->getLookAndFeel() != &controlLook)
                child->setLookAndFeel (&controlLook);
        }
        else if (child != &library)
        {
            applyLookToControls (*child);
        }
    }
}

// cx is the knob's centre: 131 puts it from 51 to 211. An id with no knob is passed over, and
// makeBig runs just once per knob.
void OvlanderPanel::placeBigKnob (const juce::String& id, int cx)
{
    if (auto* k = knob (id))
    {
        if (! k->big)
            k->makeBig();
        k->getProperties().set ("big", true);
        k->setBounds (cx - 80, 142, 160, 172);
        k->setVisible (true);
    }
}

void OvlanderPanel::resized()
{
    applyLookToControls (*this);
    // Emptied here because the page layout adds to both lists, which would otherwise grow at each
    // resize.
    sectionHeaders.clear();
    separators.clear();

    layoutHeader();
    resetButton.setBounds (236, 88, 56, 20);

    // All knobs start hidden, so each page only has to show its own and none stays behind from the
    // page before.
    for (auto& [id, k] : knobs)
        k->setVisible (false);
    sounds.hideControls();
    stepRow.gridButton.setVisible (false);
    stepRow.lengthButton.setVisible (false);
    progression.hideControls();

    const bool open = library.layOver (*this);
    rows.libraryPlayButton.setBounds (852, 588, 60, 28);
    rows.libraryDawButton.setBounds (916, 588, 84, 28);
    rows.importMidiButton.setBounds (1004, 588, 74, 28);
    rows.showControls();
    for (juce::Component* c : { (juce::Component*) octaveStepper.get(), (juce::Component*) transposeStepper.get(),
                                (juce::Component*) &auditionArea.button(), (juce::Component*) &meter })
        c->setVisible (! open);

    const bool tilesShown = ! open && live.tilesShown();
    tiles.setShown (tilesShown);
    layersButton.setVisible (tilesShown);
    progressionsButton.setVisible (tilesShown);
    macrosButton.setVisible (tilesShown);

    macros.hideControls();

    live.layout (open);
    keysButton.setVisible (! open);
    keysButton.setBounds (27, 640, 208, 30);
    for (auto* tab : pageTabs)
        tab->setVisible (! open);
    resetButton.setVisible (! open && library.shownEdited);

    // Under the open library the rest is hidden or covered, so its bounds keep their old values
    // until the next layout with the library closed.
    if (open)
        return;

    hintArea = { 265, 646, 590, 44 };
    hintBox = hintArea;
    placeBigKnob ("bright", 131);
    placeBigKnob ("space", 989);
    tiles.place();
    // Goes before layoutPageTabs, which reads the stop button's visibility and the caption set
    // here. That call still follows, because this one returns early when nothing changed.
    refreshProgressionControls();
    layoutPageTabs();

    macrosButton.framed = false;
    // Stays lit on other pages too while a macro is being mapped.
    setSwitchLit (macrosButton, page == "MACROS" || macros.mappingMacro() >= 0, false, juce::Colour());
    macros.showMacrosOn();

    octaveStepper->setBounds (27, 374, 100, 42);
    transposeStepper->setBounds (135, 374, 100, 42);
    auditionArea.button().setBounds (27, 572, 208, 42);
    sounds.placeKnob ("volume", 930, 410);
    sounds.placeKnob ("chorus", 930, 505);
    sounds.placeKnob ("crackle", 930, 600);
    meter.setBounds (1000, 402, 100, 224);

    // One width per page tab, so there can't be more than eight tabs. With the gaps of 2 they run
    // from 281 to 839, centred on 560, the middle of the 1120 design width.
    static constexpr int tabWidths[] = { 66, 68, 52, 44, 70, 56, 94, 94 };
    int x = 281;
    for (int i = 0; i < pageTabs.size(); ++i)
    {
        auto* tab = pageTabs[i];
        tab->setBounds (x, 346, tabWidths[i], 36);
        x += tabWidths[i] + 2;
        const bool selected = pageTabNames[i].toUpperCase() == page;
        if (tab->on != selected)
        {
            tab->on = selected;
            tab->repaint();
        }
    }

    pageArea = { 320.0f, 501.0f, 480.0f, 70.0f };
    layoutPage();
}

// LAYERS and the page tabs have no branch of their own: sounds gets their name and sorts them out.
void OvlanderPanel::layoutPage()
{
    if (page == "MACROS")
        macros.layout (hintArea.getY(), separators);
    else if (page == "PROGRESSIONS")
        progression.layoutPage (sectionHeaders, separators);
    else
        sounds.layoutPage (page, pageArea, captionArea);
}

void OvlanderPanel::layoutPageTabs()
{
    const auto width = [] (const uikit::Button& b) {
        return uikit::textWidth (uikit::monoFont (b.fontHeight, 0.13f), b.caption.toUpperCase());
    };
    const bool stopShown = stopProgressionButton.isVisible();
    const float wl = width (layersButton), wp = width (progressionsButton), wm = width (macrosButton);
    const float sum = wl + wp + wm + (stopShown ? 30.0f : 0.0f);
    // The space left of 674 is split over two gaps, held between 16 and 64. Captions adding up to
    // 300 get 64 each, and 600 gets 37.
    const float gap = juce::jlimit (16.0f, 64.0f, (674.0f - sum) / 2.0f);
    // The left edge of the row, centred on 559: with a sum of 300 and gaps of 64 it is 345, and
    // the row ends at 773.
    const float e0 = 559.0f - (2.0f * gap + sum) / 2.0f;
    const float extra = stopShown ? 30.0f : 0.0f;
    // The button is wider than its caption but shares its centre: a caption of 80 gives 106 + 4 =
    // 110, plus more.
    const auto place = [] (uikit::Button& b, float centre, float w, int more) {
        const int bw = (int) std::ceil (w / 0.76f) + 4 + more;
        b.setBounds (juce::roundToInt (centre - (float) bw / 2.0f), 278, bw, 32);
    };
    place (layersButton, e0 + wl / 2.0f, wl, 0);
    // Room for the stop button is added on both sides, 30 each, so the caption stays centred; the
    // next line moves "macros" along by the 30 on the right.
    place (progressionsButton, e0 + wl + gap + wp / 2.0f, wp, stopShown ? 60 : 0);
    place (macrosButton, e0 + wl + gap + wp + extra + gap + wm / 2.0f, wm, 0);
    // Measured from the left edge of the progressions button, 12 past the end of its caption, so
    // that button must have its new width first.
    stopProgressionButton.setBounds (juce::roundToInt (wp / 2.0f) + progressionsButton.getWidth() / 2 + 12, 0, 24, 32);

    underlinedTab = page == "LAYERS" ? (juce::Component*) &layersButton
                    : page == "PROGRESSIONS" ? (juce::Component*) &progressionsButton
                    : page == "MACROS"       ? (juce::Component*) &macrosButton
                                             : nullptr;
    underlinedMacroMode = page == "MACROS" ? macros.modeButton() : nullptr;
    // The strip with the big tabs and their underlines, 720 by 46 from (200, 270), cut to the
    // panel when it is smaller: a width of 800 leaves 600.
    const int w = getWidth() >= 920 ? 720 : getWidth() - 200;
    const int h = getHeight() >= 316 ? 46 : getHeight() - 270;
    if (w >= 1 && h >= 1)
        repaint (200, 270, w, h);
}

//==============================================================================
void OvlanderPanel::refreshProgressionControls()
{
    progression.refreshSwitches();
    const bool stopShown = intParam ("chordmode") == 4 && ! library.isOpen() && live.tilesShown();
    const bool tabLit = page == "PROGRESSIONS" || intParam ("chordmode") == 4;
    // An open page wins over playing, so the tab offers to close it even while chordmode is 4.
    const char* const tab = page == "PROGRESSIONS" ? "x close progressions" : intParam ("chordmode") == 4 ? "playing on the keys" : "progressions";
    // Returns when stop button, caption and light all stand as wanted, which saves measuring and
    // painting the tabs again.
    if (stopProgressionButton.isVisible() == stopShown && progressionsButton.caption == tab && (progressionsButton.colour.getAlpha() != 0) == tabLit
        && ! progressionsButton.framed)
        return;
    // The big tab speaks for the progression on the keys: lit while it plays them or shows.
    setSwitchLit (progressionsButton, tabLit, false, juce::Colour());
    if (progressionsButton.caption != tab)
    {
        progressionsButton.caption = tab;
        layoutPageTabs();
    }
    if (stopProgressionButton.isVisible() != stopShown)
    {
        // Set before the layout, which reads the button's visibility to make room. If the caption
        // changed as well, this second layout is the one that counts.
        stopProgressionButton.setVisible (stopShown);
        layoutPageTabs();
    }
}
} // namespace qv::styleplayer
