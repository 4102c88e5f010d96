/*
 * Fills and draws the page of the one open pack and serves the list of its kits and sounds.
 * refreshPage copies what the store knows into the buttons and into packKits and packSounds; paint
 * then draws the cover, texts and lines at fixed heights around those child components. The list
 * model reads the two arrays as one run of rows, kits first, so a row below packKits.size() is a
 * kit and later ones are sounds. Whoever changes shownPack has to call refreshPage afterwards, or
 * the buttons and rows still describe the previous pack.
 */
#include "sampler/editor/store/StorePanel.h"

#include "platform/Paths.h"
#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace
{
const juce::String middleDot = juce::String::fromUTF8 ("  \xc2\xb7  ");

/** Upper-cased on one line, centred as drawText centres (the kerning after the last glyph). */
void centredLine (juce::Graphics& g, const juce::String& text, int w, int y, int h, const juce::Font& font, juce::Colour colour)
{
    uikit::drawText (g, text.toUpperCase(), juce::Rectangle<int> (0, y, w, h).toFloat(), font, colour, juce::Justification::centred);
}
} // namespace

// Also the switch between the two views: with no pack shown it brings back the list, search box
// and refresh button and leaves both arrays empty.
void StorePanel::refreshPage()
{
    const auto* p = shown();
    packList.setVisible (p == nullptr);
    searchBox.setVisible (p == nullptr);
    refreshButton.setVisible (p == nullptr);
    previewButton.setVisible (p != nullptr);
    downloadButton.setVisible (p != nullptr);
    // Hidden and emptied before anything is read, so a pack that isn't installed can't show the
    // rows of the one opened before it.
    soundsList.setVisible (false);
    loadButton.setVisible (false);
    packSounds.clear();
    packKits.clear();
    if (p == nullptr)
        return;

    // From the store's listing, made on a worker: a progress step never walks the pack's folder.
    const auto installed = store.installedVersionOf (p->id);
    const bool downloading = store.isDownloading (p->id);
    // With version 3 in the catalogue, installed 0 gives "download", 2 gives "update" and 3 gives
    // "installed"; the next line leaves the button enabled for the first two. A running download
    // shows its badge instead, such as "40%", and disables the button.
    downloadButton.caption = downloading ? badgeFor (*p) : installed == 0 ? "download" : installed < p->version ? "update" : "installed";
    downloadButton.enabled = ! downloading && installed < p->version;
    downloadButton.setTooltip (installed > 0 ? "it's in HOME, under PACKS" : "into HOME, under PACKS");
    loadButton.caption = "load";

    if (installed > 0)
        for (const auto& folder : store.installedFiles())
            if (folder.id == p->id)
            {
                packSounds.addArray (folder.sounds);
                packKits.addArray (folder.kits);
            }
    loadButton.setVisible (! packKits.isEmpty());
    soundsList.setVisible (! packKits.isEmpty() || ! packSounds.isEmpty());
    soundsList.updateContent();
    soundsList.repaint();
    // Captions and visibility decide where the buttons sit, so the layout must run again even
    // though the panel's own size hasn't changed.
    resized();
    repaint();
}

void StorePanel::paint (juce::Graphics& g)
{
    const auto* p = shown();
    if (p == nullptr)
        return;
    const auto& palette = kitui::paletteOf (this);
    const int w = getWidth();

    const auto square = juce::Rectangle<int> (w / 2 - 60, 10, 120, 120).toFloat();
    // Looked up with find, not operator[]: an empty entry added while painting would make
    // requestCovers believe that this cover was already asked for.
    const auto it = covers.find (p->id);
    drawCover (g, it != covers.end() ? it->second : juce::Image(), square, 8.0f);

    centredLine (g, p->by, w, 136, 14, uikit::monoFont (7.0f, 0.08f), palette.dim);
    centredLine (g, p->name, w, 158, 20, uikit::monoFont (11.0f, 0.06f), palette.text);
    centredLine (g, p->category.isNotEmpty() ? p->category + middleDot + p->size : p->size, w, 182, 14,
                 uikit::monoFont (7.0f, 0.06f), kitui::onColour (palette));

    g.setColour (palette.tint);
    // These heights go with resized: the buttons lie at 210 to 234, between the first two lines,
    // the note at 248 to 284, between the last two, and the sounds list starts at 296. Move them
    // together.
    for (const int y : { 204, 240, 290 })
        g.fillRect (0, y, w, 1);

    for (auto* b : { &previewButton, &downloadButton, &loadButton })
    {
        if (! b->isVisible())
            continue;
        // The underline is as wide as the caption, not the button. A caption of 40 in a button at
        // x 10 and 52 wide gets a line from 16 to 56.
        const float c = uikit::textWidth (uikit::monoFont (b->fontHeight, 0.13f), b->caption.toUpperCase());
        const auto r = b->getBounds().toFloat();
        g.setColour (b->enabled ? kitui::onColour (palette) : palette.dim.withAlpha ((juce::uint8) 0x80));
        g.fillRect (r.getX() + r.getWidth() / 2.0f - c / 2.0f, r.getBottom() - 3.0f, c, 1.0f);
    }

    // A note from the store takes the place of the pack's description, in the stronger text
    // colour.
    const auto note = store.noteOf (p->id);
    uikit::drawText (g, (note.isNotEmpty() ? note : p->about).toUpperCase(), juce::Rectangle<int> (0, 248, w, 36).toFloat(), uikit::legibleMonoFont (6.5f, 0.04f),
                   note.isNotEmpty() ? palette.text : palette.dim, juce::Justification::topLeft);

    if (packSounds.isEmpty() && store.installedVersionOf (p->id) == 0)
        uikit::drawText (g, "DOWNLOAD IT TO SEE EVERY SOUND", juce::Rectangle<int> (0, 300, w, 16).toFloat(), uikit::legibleMonoFont (6.5f, 0.06f),
                       palette.dim, juce::Justification::centredLeft);
}

// The shown pack's kits and sounds ------------------------------------------------------------

int StorePanel::Sounds::getNumRows() { return owner->packKits.size() + owner->packSounds.size(); }

void StorePanel::Sounds::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool selected)
{
    const int kits = owner->packKits.size();
    if (row < 0 || row >= getNumRows())
        return;
    const auto& palette = kitui::paletteOf (owner);
    const auto ink = kitui::inkOnAccent (palette);
    const auto left = juce::Justification::centredLeft;
    if (selected)
    {
        g.setColour (palette.accent);
        g.fillRoundedRectangle (juce::Rectangle<int> (0, 1, w, h - 2).toFloat(), 8.0f);
    }
    if (row < kits)
    {
        uikit::drawText (g, "KIT", juce::Rectangle<int> (8, 0, w - 8, h).toFloat(), uikit::legibleMonoFont (6.5f, 0.1f),
                       selected ? ink : kitui::onColour (palette), left);
        uikit::drawText (g, platform::lastPathPart (owner->packKits[row]).toUpperCase(), juce::Rectangle<int> (36, 0, w - 36, h).toFloat(),
                       uikit::monoFont (7.5f, 0.04f), selected ? ink : palette.text, left);
        // A thin line under the last kit parts the kits from the sounds: with two kits it is drawn
        // on row 1.
        if (row == kits - 1)
        {
            g.setColour (palette.tint);
            g.fillRect (0, h - 1, w, 1);
        }
        return;
    }
    uikit::drawText (g, packs::soundName (owner->packSounds[row - kits]).toUpperCase(), juce::Rectangle<int> (8, 0, w - 8, h).toFloat(),
                   uikit::monoFont (7.5f, 0.04f), selected ? ink : palette.text, left);
}

// Focus goes to the list first, so that space and the arrow keys reach the panel's key listener. A
// shift or command click then returns early: it is there to build a selection for dragging and
// must not play or load anything.
void StorePanel::Sounds::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    owner->soundsList.grabKeyboardFocus();
    if (e.mods.isShiftDown() || e.mods.isCommandDown())
        return;
    owner->soundsList.selectRow (row);
    const int kits = owner->packKits.size();
    if (row >= 0 && row < kits)
    {
        // A click on a kit row loads the kit at once; a sound row goes through hear, where an
        // unset autoHear counts as "play".
        if (owner->onLoadKit)
            owner->onLoadKit (juce::File (owner->packKits[row]));
    }
    else if (row >= kits && row < getNumRows())
        owner->hear (owner->packSounds[row - kits], owner->services.autoHear ? owner->services.autoHear() : true);
}

// One "file:" prefix, then the full paths with a line break between them. Kit rows are left out,
// and a void result, as for a selection of kits alone, tells the list box not to start a drag.
juce::var StorePanel::Sounds::getDragSourceDescription (const juce::SparseSet<int>& selected)
{
    const int kits = owner->packKits.size();
    juce::StringArray paths;
    for (int i = 0; i < selected.size(); ++i)
        if (const int row = selected[i]; row >= kits && row < getNumRows())
            paths.add (owner->packSounds[row - kits]);
    return paths.isEmpty() ? juce::var() : juce::var ("file:" + paths.joinIntoString ("\n"));
}
} // namespace qv::sampler
