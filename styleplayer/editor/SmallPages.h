#pragma once

// The eight small pages of the chord/style player's panel (SOUND, FRONT, ENV, EQ, MOD, FX, LAYERS,
// CHORDS): their knobs, built from one table into the frame's knobs in the order the pages show
// them, the scoop's and the glide's curve pickers, the scale and front steppers, the echo's and
// the room's power and aux switches, MONO and MPE; where each page places them (the layers from
// StyleTiles' pick, the progression bar from ProgressionControls while the keys play it); and
// the dimming of what has no effect as the parameters stand.
//
// The frame builds them in its own order (addKnobs, addPowers, addSwitches, addFrontStepper),
// hides them from its resized() and lays out the page on show (layoutPage, which moves the page
// area and the caption the page's picture is drawn in), and dims them from its timer (tickDimming,
// tickChordMode).
//
// Threading: message thread only. The timer's dimming reads parameters through the frame's cache
// of their atomics and knobs through a cache keyed by their id literals, so it allocates nothing.

#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/editor/ProgressionControls.h"
#include "styleplayer/editor/StyleTiles.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "uikit/Button.h"
#include "uikit/Power.h"
#include "uikit/ShapeButton.h"
#include "uikit/Stepper.h"

#include <memory>
#include <utility>
#include <vector>

namespace qv::styleplayer
{
class SmallPages
{
public:
    SmallPages (PanelFrame& frame, OvlanderProcessor& processor, StyleTiles& tiles, ProgressionControls& progression);

    /** The pages' knobs into the frame, the curve pickers and the scale stepper among them. */
    void addKnobs (juce::Component& host);
    void addPowers (juce::Component& host);
    /** The aux switches, MONO and MPE. */
    void addSwitches (juce::Component& host);
    void addFrontStepper (juce::Component& host);

    void hideControls();
    /** A knob of the frame's centred at (cx, cy), shown. */
    void placeKnob (const juce::String& id, int cx, int cy = 431, int radius = 24);
    /** The page's controls placed; pageArea and captionArea moved where its picture goes. */
    void layoutPage (const juce::String& page, juce::Rectangle<float>& pageArea, juce::Rectangle<float>& captionArea);

    /** The switches lit, and what has no effect dimmed. */
    void tickDimming();
    /** The CHORDS page's controls dimmed but for those the chord mode uses. */
    void tickChordMode();

    /** Where the scale stepper sits (the CHORDS page's picture keeps above it). */
    int scaleTop() const { return scaleStepper != nullptr ? scaleStepper->getY() : 0; }

private:
    int intParam (const char* id) const { return (int) frame.paramValue (id); }
    void placeShapeRow (juce::OwnedArray<uikit::ShapeButton>& buttons, const char* shapeId, const char* amountId,
                        float threshold, int y);
    static void setCaptionTop (juce::Rectangle<float>& captionArea, float y) { captionArea = { 320.0f, y, 480.0f, 16.0f }; }
    /** frame.knob() by an id literal, through a cache keyed by the literal's address (no allocation). */
    uikit::Knob* knobAt (const char* id) const;

    PanelFrame& frame;
    OvlanderProcessor& processor;
    StyleTiles& tiles;
    ProgressionControls& progression;

    uikit::Power echoPower, roomPower;
    juce::OwnedArray<uikit::ShapeButton> scoopShapeButtons, glideShapeButtons;
    uikit::Button echoAuxButton { "aux" }, roomAuxButton { "aux" }, monoButton { "mono" }, mpeButton { "mpe" };
    std::unique_ptr<uikit::Stepper> frontStepper, scaleStepper;
    mutable std::vector<std::pair<const char*, uikit::Knob*>> knobCache;

    JUCE_DECLARE_NON_COPYABLE (SmallPages)
};
} // namespace qv::styleplayer
