// The panel's layout in its fixed 1120 x 690 design space: the header, the left column, the style
// tiles and the big tabs, the page tabs and each page's controls, and the geometry the painting
// draws around them (page area, caption, section headers, separators, underlines); and the
// progression bar and the PROGRESSIONS page's switches as the parameters stand.

#include "styleplayer/editor/OvlanderPanel.h"

#include "framework/mod/Model.h"
#include "framework/params/Parameters.h"
#include "styleplayer/editor/ChordText.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::styleplayer
{
juce::Colour OvlanderPanel::litColour() const
{
    return look.palette.dark ? look.palette.accent : juce::Colour (lightAccentArgb);
}

void OvlanderPanel::setSwitchLit (uikit::Button& b, bool on, bool dimWhenOff, juce::Colour colour)
{
    juce::Colour c;
    if (on)
        c = colour.getAlpha() == 0 ? litColour() : colour;
    else
        c = dimWhenOff ? look.palette.text : juce::Colour();
    if (! b.on && ! b.filled && ! b.framed && b.colour == c)
        return;
    b.on = b.filled = b.framed = false;
    b.colour = c;
    b.repaint();
}

void OvlanderPanel::applyLookToControls (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        const bool control = dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<uikit::Button*> (child) != nullptr
                             || dynamic_cast<uikit::ShapeButton*> (child) != nullptr || dynamic_cast<uikit::Power*> (child) != nullptr
                             || dynamic_cast<PlayButton*> (child) != nullptr || dynamic_cast<ChordPill*> (child) != nullptr;
        if (control)
        {
            if (&child->getLookAndFeel() != &controlLook)
                child->setLookAndFeel (&controlLook);
        }
        else if (child != &library)
        {
            applyLookToControls (*child);
        }
    }
}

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

void OvlanderPanel::placeKnob (const juce::String& id, int cx, int cy, int radius)
{
    if (auto* k = knob (id))
    {
        k->place (cx, cy, radius);
        k->setVisible (true);
    }
}

void OvlanderPanel::placeShapeRow (juce::OwnedArray<uikit::ShapeButton>& buttons, const char* shapeId, const char* amountId,
                                   float threshold, int y)
{
    const int chosen = intParam (shapeId);
    const float alpha = paramValue (amountId) > threshold ? 1.0f : 0.4f;
    for (int i = 0; i < buttons.size(); ++i)
    {
        auto* b = buttons[i];
        b->setBounds (652 + 35 * i, y, 31, 30);
        b->selected = i == chosen;
        b->setAlpha (alpha);
        b->setVisible (true);
    }
}

void OvlanderPanel::resized()
{
    applyLookToControls (*this);
    sectionHeaders.clear();
    separators.clear();

    layoutHeader();
    resetButton.setBounds (236, 88, 56, 20);

    for (auto& [id, k] : knobs)
        k->setVisible (false);
    for (juce::Component* c : { (juce::Component*) &echoPower, (juce::Component*) &roomPower, (juce::Component*) scaleStepper.get(),
                                (juce::Component*) &echoAuxButton, (juce::Component*) &roomAuxButton, (juce::Component*) &monoButton,
                                (juce::Component*) &mpeButton, (juce::Component*) &stepRow.gridButton,
                                (juce::Component*) &stepRow.lengthButton, (juce::Component*) frontStepper.get() })
        if (c != nullptr)
            c->setVisible (false);
    progression.hideControls();
    for (auto* b : scoopShapeButtons)
        b->setVisible (false);
    for (auto* b : glideShapeButtons)
        b->setVisible (false);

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

    if (open)
        return;

    hintArea = { 265, 646, 590, 44 };
    hintBox = hintArea;
    placeBigKnob ("bright", 131);
    placeBigKnob ("space", 989);
    tiles.place();
    refreshProgressionControls();
    layoutPageTabs();

    macrosButton.framed = false;
    setSwitchLit (macrosButton, page == "MACROS" || macros.mappingMacro() >= 0, false, juce::Colour());
    macros.showMacrosOn();

    octaveStepper->setBounds (27, 374, 100, 42);
    transposeStepper->setBounds (135, 374, 100, 42);
    auditionArea.button().setBounds (27, 572, 208, 42);
    placeKnob ("volume", 930, 410);
    placeKnob ("chorus", 930, 505);
    placeKnob ("crackle", 930, 600);
    meter.setBounds (1000, 402, 100, 224);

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

void OvlanderPanel::layoutPage()
{
    const auto bottom = [this] { return (float) juce::roundToInt (pageArea.getBottom()); };
    if (page == "SOUND")
    {
        int i = 0;
        for (const char* id : { "filter", "colour", "width", "bite", "sweep", "drive", "rate", "velsens" })
            placeKnob (id, 306 + 72 * i++);
        setCaptionTop (bottom() + 32.0f);
    }
    else if (page == "EQ")
    {
        int i = 0;
        for (const char* id : { "lowcut", "eqlow", "eqmid", "eqmidhz", "eqhigh", "highcut" })
            placeKnob (id, juce::roundToInt (((float) i++ - 2.5f) * 92.0f + 560.0f));
        setCaptionTop (bottom() + 32.0f);
    }
    else if (page == "MOD")
    {
        placeKnob ("modtype", 450);
        placeKnob ("modrate", 560);
        placeKnob ("moddepth", 670);
        setCaptionTop (bottom() + 14.0f);
    }
    else if (page == "FRONT")
    {
        frontStepper->setBounds (274, 409, 240, 44);
        frontStepper->setVisible (true);
        placeKnob ("frontlvl", 670);
        placeKnob ("frontlen", 780);
        setCaptionTop (bottom() + 14.0f);
    }
    else if (page == "ENV")
    {
        int i = 0;
        for (const char* id : { "attack", "decay", "sustain", "release", "vibrato", "scoop", "glide" })
            placeKnob (id, 314 + 82 * i++);
        placeShapeRow (scoopShapeButtons, "scoopshape", "scoop", 0.05f, 503);
        placeShapeRow (glideShapeButtons, "glideshape", "glide", 0.5f, 539);
        const int e = juce::roundToInt (bottom() + 14.0f);
        monoButton.setBounds (652, e, 66, 24);
        mpeButton.setBounds (722, e, 66, 24);
        monoButton.setVisible (true);
        mpeButton.setVisible (true);
        captionArea = { 320.0f, (float) e + 4.0f, 284.0f, 16.0f };
    }
    else if (page == "LAYERS")
    {
        const auto& names = styleNames();
        for (int i = 0; i < styleCount; ++i)
            placeKnob ("l" + names[i].toLowerCase(), juce::roundToInt (((float) i - 3.5f) * 72.0f + 560.0f));
        const auto id = "l" + names[tiles.shownLayer()].toLowerCase();
        placeKnob (id + "oct", 560, 536);
        placeKnob (id + "pan", 652, 536);
        placeKnob (id + "tone", 744, 536);
    }
    else if (page == "CHORDS")
    {
        int i = 0;
        for (const char* id : { "chordmode", "chordtype", "chordkey", "chordsize", "strum", "humanize", "basssplit" })
            placeKnob (id, 314 + 82 * i++);
        pageArea.setHeight (60.0f);
        const int y = juce::roundToInt (bottom() + 14.0f);
        if (intParam ("chordmode") == 4)
        {
            progression.placeBar ({ 320, y, 362, 30 }, 32);
        }
        else
        {
            scaleStepper->setBounds (442, y, 270, 30);
            scaleStepper->setVisible (true);
            setCaptionTop (bottom() + 58.0f);
        }
    }
    else if (page == "MACROS")
    {
        macros.layout (hintArea.getY(), separators);
    }
    else if (page == "PROGRESSIONS")
    {
        progression.layoutPage (sectionHeaders, separators);
    }
    else
    {
        // FX: the echo's row over the room's.
        const int echoX[] = { 340, 412, 484, 556, 632, 710, 788 };
        int i = 0;
        for (const char* id : { "echo", "echomix", "echotype", "echotime", "echofb", "echolow", "echohigh" })
            placeKnob (id, echoX[i++]);
        const int roomX[] = { 340, 412, 484, 562, 644, 724 };
        i = 0;
        for (const char* id : { "verbtype", "verbmix", "size", "predelay", "verblow", "verbhigh" })
            placeKnob (id, roomX[i++], 536);
        echoPower.setBounds (270, 416, 30, 30);
        roomPower.setBounds (270, 521, 30, 30);
        echoAuxButton.setBounds (269, 465, 32, 22);
        roomAuxButton.setBounds (269, 570, 32, 22);
        for (juce::Component* c : { (juce::Component*) &echoPower, (juce::Component*) &roomPower,
                                    (juce::Component*) &echoAuxButton, (juce::Component*) &roomAuxButton })
            c->setVisible (true);
    }
}

void OvlanderPanel::layoutPageTabs()
{
    const auto width = [] (const uikit::Button& b) {
        return uikit::textWidth (uikit::monoFont (b.fontHeight, 0.13f), b.caption.toUpperCase());
    };
    const bool stopShown = stopProgressionButton.isVisible();
    const float wl = width (layersButton), wp = width (progressionsButton), wm = width (macrosButton);
    const float sum = wl + wp + wm + (stopShown ? 30.0f : 0.0f);
    const float gap = juce::jlimit (16.0f, 64.0f, (674.0f - sum) / 2.0f);
    const float e0 = 559.0f - (2.0f * gap + sum) / 2.0f;
    const float extra = stopShown ? 30.0f : 0.0f;
    const auto place = [] (uikit::Button& b, float centre, float w, int more) {
        const int bw = (int) std::ceil (w / 0.76f) + 4 + more;
        b.setBounds (juce::roundToInt (centre - (float) bw / 2.0f), 278, bw, 32);
    };
    place (layersButton, e0 + wl / 2.0f, wl, 0);
    place (progressionsButton, e0 + wl + gap + wp / 2.0f, wp, stopShown ? 60 : 0);
    place (macrosButton, e0 + wl + gap + wp + extra + gap + wm / 2.0f, wm, 0);
    stopProgressionButton.setBounds (juce::roundToInt (wp / 2.0f) + progressionsButton.getWidth() / 2 + 12, 0, 24, 32);

    underlinedTab = page == "LAYERS" ? (juce::Component*) &layersButton
                    : page == "PROGRESSIONS" ? (juce::Component*) &progressionsButton
                    : page == "MACROS"       ? (juce::Component*) &macrosButton
                                             : nullptr;
    underlinedMacroMode = page == "MACROS" ? macros.modeButton() : nullptr;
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
    const char* const tab = page == "PROGRESSIONS" ? "x close progressions" : intParam ("chordmode") == 4 ? "playing on the keys" : "progressions";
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
        stopProgressionButton.setVisible (stopShown);
        layoutPageTabs();
    }
}
} // namespace qv::styleplayer
