/*
 * Wires the browse column's controls to the frame and keeps two buttons in step with the live
 * service and the kit's saved state. The armed state lives in the live service: a click flips it
 * there, tick takes the note caught meanwhile and places the picked sound on that key. The button
 * holds only a copy for its look, so sync has to run after a change for it to show.
 */
#include "sampler/editor/drops/DropControls.h"

#include "framework/presets/service/Service.h"
#include "framework/shell/Processor.h"
#include "sampler/dsp/LiveService.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/drops/PickedOnKey.h"
#include "sampler/packs/InstalledPacks.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitState.h"

namespace qv::sampler
{
DropControls::DropControls (TembrixFrame& p) : panel (p)
{
    dropArea.setComponentID ("drop area");
    dropArea.onClick = [this] { panel.pickSoundFiles(); };
    cog.setComponentID ("cog");
    cog.onClick = [this] { panel.showKitMenu (&cog); };
    // Shared by the icon and the button; sync follows the save so the button shows the state the
    // save left.
    const auto save = [this] {
        panel.saveKit();
        sync();
    };
    saveIcon.getProperties().set ("hintName", "save");
    saveIcon.getProperties().set ("hint", "save the kit and every setting (cmd S)");
    saveIcon.onClick = save;
    saveButton.fontHeight = 9.5f;
    saveButton.onClick = save;
    placeOnNextKey.fontHeight = 9.0f;
    placeOnNextKey.filled = true;
    placeOnNextKey.hint = "on: the next key you play gets the part picked";
    placeOnNextKey.onClick = [this] { togglePlaceOnNextKey(); };
}

// The processor outlives the window: a catch left armed would keep the keys silent.
DropControls::~DropControls() { stopPlacing(); }

void DropControls::stopPlacing()
{
    // The catch goes off before the note is cleared, so a key caught just before is not left
    // waiting.
    panel.services().live().setKeyCatch (false);
    panel.services().live().setCaughtNote (-1);
}

void DropControls::togglePlaceOnNextKey()
{
    const auto p = panel.services();
    p.live().setKeyCatch (! p.live().isCatchingKeys());
    p.live().setCaughtNote (-1);
    sync();
    panel.relayout();
}

void DropControls::tick()
{
    const auto p = panel.services();
    // Taken before the armed check, so a note left over once the catch is off is used up here and
    // not placed later. A negative value means no key.
    const int key = p.live().takeCaughtNote();
    if (key < 0 || ! p.live().isCatchingKeys())
        return;
    placePickedOnKey (panel, panel.waveView(), key);
}

void DropControls::kitChanged()
{
    cover.kitChanged (dropArea, panel.services().editing().zones(), packsFolder());
    sync();
}

void DropControls::sync()
{
    const bool armed = panel.services().live().isCatchingKeys();
    if (placeOnNextKey.on != armed)
    {
        placeOnNextKey.on = armed;
        placeOnNextKey.repaint();
    }
    const auto p = panel.services();
    // An empty kit never counts as edited; otherwise an edit seen by either the kit state or the
    // preset guard is enough.
    const bool edited = p.editing().list().size() > 0 && (p.kitState().isKitEdited() || p.presets().guard().isEdited (p.shell()));
    saveButton.on = edited;
    saveButton.colour = edited ? kitui::onColour (panel.frameLook().palette) : juce::Colour();
    saveButton.hint = edited ? "save the kit and every setting (cmd S)" : "saved: nothing changed since";
    saveButton.repaint();
}
} // namespace qv::sampler
