/*
 * Lays out four tiles, one for each way of playing, and keeps the one lit that matches the picked
 * sound. A click goes to choose, which sets the mode on the sound or on the kit and then calls
 * light. Changes from elsewhere arrive through kitChanged, or through refresh, which compares
 * shownMode with the mode last lit.
 */
#include "sampler/editor/sound/ModeTiles.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/sound/SoundEdits.h"
#include "sampler/processor/KitModes.h"

namespace qv::sampler
{
namespace
{
struct TileRow
{
    const char* name;
    const char* description;
};
// The order is that of the mode codes: row i goes with modeIcon (i) and kitModeFromCode (i).
// Moving a row without the other two would give a tile the wrong picture or mode.
constexpr TileRow tileRows[] = {
    { "beats", "each key plays its own sound, as it was recorded" },
    { "melodic", "one sound across the keys: higher keys play it higher" },
    { "voice", "for vocals: higher keys change the pitch, not the length" },
    { "classic", "like an old sampler: higher keys play faster too" },
};
} // namespace

ModeTiles::ModeTiles (TembrixFrame& p)
    : Room ("mode tiles", "sound controls"), panel (p), kitMode (p.services().parameters().getRawParameterValue ("mode"))
{
    for (int i = 0; i < 4; ++i)
    {
        auto* tile = tiles.add (new ModeTile (tileRows[i].name, {}, tileRows[i].description));
        tile->path = kitui::modeIcon (i);
        tile->fontHeight = 19.0f;
        tile->getProperties().set ("paramId", "mode");
        // i is captured by value, one for each tile, while the modifier is read at the moment of
        // the click.
        tile->onClick = [this, i] { choose (kitModeFromCode (i), juce::ModifierKeys::getCurrentModifiers().isAltDown()); };
        addAndMakeVisible (tile);
    }
    light();
}

ModeTiles::~ModeTiles() = default;

void ModeTiles::resized()
{
    // The room spans the four tiles' row: each tile its whole height, 8 px apart.
    const int gap = 8, w = (getWidth() - 3 * gap) / 4;
    // The division drops any remainder: a width of 435 gives tiles 102 px wide at 0, 110, 220 and
    // 330, with 3 px left over on the right.
    for (int i = 0; i < tiles.size(); ++i)
        tiles[i]->setBounds (i * (w + gap), 0, w, getHeight());
}

// A sound's own mode wins; one that follows the kit, or no sound at all, gives the kit's
// parameter, and beats if that parameter was not found.
PlayMode ModeTiles::shownMode() const
{
    const auto* z = soundedit::pickedZone (panel.services());
    if (z != nullptr && z->mode != PlayMode::followKit)
        return z->mode;
    return kitMode != nullptr ? kitModeFromCode ((int) kitMode->load()) : PlayMode::beats;
}

void ModeTiles::choose (PlayMode mode, bool everySound)
{
    const auto p = panel.services();
    const int i = soundedit::picked (p);
    // PlayMode also has followKit, which has no row in the table, so the index is taken from
    // kitModeFromCode's result and not from the mode directly.
    const juce::String name = tileRows[codeOf (kitModeFromCode (codeOf (mode)))].name;
    if (everySound || i < 0)
    {
        p.modes().setKitMode (mode);
        panel.showStatus (name + ": every sound", 3000);
    }
    else
    {
        p.modes().setSoundMode (i, mode);
        panel.showStatus (name + ": this sound (option click: every sound)", 3000);
    }
    light();
}

// Records the mode in lit, which refresh compares against, and repaints just the tiles whose state
// flips.
void ModeTiles::light()
{
    lit = shownMode();
    for (int i = 0; i < tiles.size(); ++i)
        if (tiles[i]->on != (i == codeOf (lit)))
        {
            tiles[i]->on = i == codeOf (lit);
            tiles[i]->repaint();
        }
}

void ModeTiles::refresh (const PanelTick&)
{
    // The kit's mode is a parameter: a host can move it without the kit's list changing.
    if (shownMode() != lit)
        light();
}

void ModeTiles::kitChanged() { light(); }
} // namespace qv::sampler
