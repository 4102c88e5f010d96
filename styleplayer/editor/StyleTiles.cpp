// The style tiles and the layers: building, the clicks, the LAYERS page's pick, and the marks.

#include "styleplayer/editor/StyleTiles.h"

#include "styleplayer/processor/OvlanderPresets.h"

namespace qv::styleplayer
{
namespace
{
// Indexed by style number: addTiles() reads one entry for each index below styleCount, so the
// order must match styleNames().
const char* const styleDescriptions[] = {
    "keys: an fm electric piano, struck and fading",
    "pad: soft saws that swell in and hold",
    "bell: an fm bell that rings on",
    "strings: wide saws, slow to swell",
    "brass: saws that swell open, for stabs",
    "organ: the 90s house organ, a click then it holds",
    "lead: 80s and 90s leads, warm sine to retro saw. Try GLIDE and MONO on ENV",
    "pluck: plucked synth notes, a snap then gone. Great for arps",
};
} // namespace

StyleTiles::StyleTiles (PanelFrame& f, OvlanderProcessor& p, uikit::Button& layersTab)
    : frame (f), processor (p), layersButton (layersTab)
{
}

void StyleTiles::addTiles (juce::Component& host)
{
    const auto& names = styleNames();
    // A knob's id is "l" plus the lower-case style name, the same ids that toggleLayer() builds
    // and isLayerOn() lists.
    for (int i = 0; i < styleCount; ++i)
        layerKnobs[(size_t) i] = frame.knob ("l" + names[i].toLowerCase());
    for (int i = 0; i < styleCount; ++i)
    {
        auto* box = boxes.add (new StyleBox (names[i].toLowerCase(), {}, styleDescriptions[i]));
        box->captionSize = 18.0f;
        hints.add (styleDescriptions[i]);
        box->getProperties().set ("paramId", "style");
        box->path = StyleBox::stylePath (i);
        // The index is captured by value. The tile belongs to boxes, so the callback's this
        // pointer lives as long as the tile.
        box->onClick = [this, i] { clicked (i); };
        host.addAndMakeVisible (box);
    }
}

void StyleTiles::setShown (bool shown)
{
    for (auto* box : boxes)
        box->setVisible (shown);
}

void StyleTiles::place()
{
    const int style = intParam ("style");
    for (int i = 0; i < boxes.size(); ++i)
    {
        // Tiles are 78 wide on an 85 pitch, leaving gaps of 7: tile 0 starts at x 222 and tile 7
        // at 817.
        boxes[i]->setBounds (222 + 85 * i, 160, 78, 104);
        boxes[i]->selected = i == style;
    }
    refresh();
}

void StyleTiles::tick()
{
    const int style = intParam ("style");
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i]->selected != (i == style))
        {
            boxes[i]->selected = i == style;
            boxes[i]->repaint();
        }
    refresh();
}

void StyleTiles::clicked (int style)
{
    if (frame.shownPage() != "LAYERS")
    {
        // Defaults whose id has no parameter are skipped.
        for (const auto& [id, value] : styleDefaults (style))
            if (processor.parameters().getParameter (id) != nullptr)
                frame.setParam (id, value);
        return;
    }
    toggleLayer (style);
}

void StyleTiles::toggleLayer (int style)
{
    // The main style can't be layered under itself.
    if (style == intParam ("style"))
        return;
    const auto id = "l" + styleNames()[style].toLowerCase();
    const float v = processor.parameters().getRawParameterValue (id)->load();
    float next = 0.0f;
    // Switching off stores the level, switching on restores it. A layer at 0.45 goes to 0 and
    // returns to 0.45 on the next click; one with no stored level starts at 0.6.
    if (v > 0.005f)
        levelMemory[style] = v;
    else
        next = levelMemory[style] > 0.005f ? levelMemory[style] : 0.6f;
    frame.setParam (id, next);
    if (next > 0.0f)
    {
        picked = style;
        // Without a knob press the pick counts only while the layer is on, so shownLayer() moves
        // on once it is switched off again.
        pickedByUser = false;
        // A layer switched on during bypass ends the bypass.
        if (frame.paramValue ("layersbypass") > 0.5f)
            frame.flipParam ("layersbypass");
    }
    refresh();
    frame.relayout();
}

bool StyleTiles::pressLayerKnob (const juce::MouseEvent& e)
{
    const int main = intParam ("style");
    // The event may come from a child of the knob, hence the parent test.
    for (int i = 0; i < 8; ++i)
        if (auto* k = layerKnobs[(size_t) i]; k != nullptr && (e.eventComponent == k || k->isParentOf (e.eventComponent)))
        {
            // The main style's own knob takes the press but leaves the pick unchanged.
            if (i == main)
                return true;
            pickedByUser = true;
            if (i != picked)
            {
                picked = i;
                frame.relayout();
            }
            return true;
        }
    return false;
}

bool StyleTiles::isLayerOn (int style) const
{
    // Literal ids in style order let refresh() ask on every tick without building strings.
    static const char* const ids[] = { "lkeys", "lpad", "lbell", "lstrings", "lbrass", "lorgan", "llead", "lpluck" };
    return style >= 0 && style < 8 && frame.paramValue (ids[style]) > 0.005f;
}

int StyleTiles::shownLayer() const
{
    // The result is never the main style. With nothing picked or on, it falls back to style 1, or
    // to 0 when the main style is 1.
    const int main = intParam ("style");
    if (picked != main && (pickedByUser || isLayerOn (picked)))
        return picked;
    for (int i = 0; i < 8; ++i)
        if (i != main && isLayerOn (i))
            return i;
    return main == 1 ? 0 : 1;
}

// Needs addTiles() to have run, since the eight boxes are used without a null check.
void StyleTiles::refresh()
{
    const int main = intParam ("style");
    const bool bypass = frame.paramValue ("layersbypass") > 0.5f;
    const bool onLayersPage = frame.shownPage() == "LAYERS";
    // Bits 0 to 4 hold page, bypass and main style, bits 8 to 15 the layers that are on. Main
    // style 2 on the LAYERS page without bypass gives 9; layer 4 adds 4096, making 4105.
    int stamp = (main * 2 + (bypass ? 1 : 0)) * 2 + (onLayersPage ? 1 : 0);
    for (int i = 0; i < 8; ++i)
        if (isLayerOn (i) && i != main)
            stamp |= 1 << (8 + i);
    const auto& names = styleNames();
    for (int i = 0; i < 8; ++i)
        if (auto* k = layerKnobs[(size_t) i])
        {
            // Dimming comes before the stamp check, so it runs on each call and compares the alpha
            // first.
            const float a = (i == main || bypass) ? 0.35f : 1.0f;
            if (k->getAlpha() != a)
                k->setAlpha (a);
        }
    const bool lightMode = ! frame.framePalette().dark;
    // The palette is part of the stamp, so a switch between light and dark also renews the tab's
    // colour.
    stamp = stamp * 2 + (lightMode ? 1 : 0);
    if (shownStamp == stamp + 1)
        return;
    shownStamp = stamp + 1;

    juce::StringArray layersOn;
    for (int i = 0; i < 8; ++i)
    {
        // Bypassed layers lose their mark on the tile but still count for the caption.
        const bool flag = i != main && ! bypass && isLayerOn (i);
        if (i != main && isLayerOn (i))
            layersOn.add (names[i].toLowerCase());
        auto* box = boxes[i];
        juce::String hintText = hints[i];
        if (onLayersPage)
            hintText = i == main ? "the main sound: click the others to layer them under it"
                                 : "click: " + names[i].toLowerCase() + " on or off, layered under the main sound";
        if (box->layered != flag || box->hint != hintText)
        {
            box->layered = flag;
            box->hint = hintText;
            box->repaint();
        }
    }
    juce::String caption = "layers";
    const int n = layersOn.size();
    if (n > 0)
    {
        // Up to two layers are named, more are counted: three give "layers: 3 on", or "layers off:
        // 3" when bypassed.
        const auto list = n <= 2 ? layersOn.joinIntoString (" + ") : juce::String (n);
        caption = bypass ? "layers off: " + list : (n <= 2 ? "layers: " + list : "layers: " + juce::String (n) + " on");
    }
    if (caption != layersButton.caption)
    {
        layersButton.caption = caption;
        frame.layoutPageTabs();
    }
    // Sounding layers win over the page's lit colour; with neither, the colour stays the default
    // transparent one.
    juce::Colour colour;
    if (n > 0 && ! bypass)
        colour = juce::Colour (amberArgb);
    else if (onLayersPage)
        colour = frame.litColour();
    if (colour != layersButton.colour || layersButton.on || layersButton.filled || layersButton.framed)
    {
        layersButton.on = layersButton.filled = layersButton.framed = false;
        layersButton.colour = colour;
        layersButton.repaint();
    }
}
} // namespace qv::styleplayer
