/*
 * Draws and edits the macros' step lanes, marks knobs with their macro links, and builds the menus
 * and messages of the macro sets. The functions here take what they need as arguments, and the
 * component at the end holds the state: the dragged lane and a snapshot of what was last shown. A
 * press or drag turns a panel point into a lane, step, part and value, writes it and publishes the
 * lanes. The step menu goes through one function that builds it and one that applies the chosen
 * id, and the macro set menu is split the same way. Painting reads step values live from the
 * model, while tick refreshes playing steps, link counts and macro values and asks for a repaint
 * when they change.
 */
#include "bass/editor/MacrosUi.h"

#include "bass/processor/GruntelPresets.h"
#include "bass/processor/MacroSets.h"
#include "framework/settings/Settings.h"
#include "platform/Shell.h"
#include "platform/Trash.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"

namespace qv::bass::bassui
{
namespace
{
// The stored part count is held to 1 to 4 because callers divide by it and subtract one from it to
// get the last part. The step itself is not checked here, so it must already be in range.
int clampedParts (const mod::Lane& lane, int step)
{
    return juce::jlimit (1, 4, lane.parts[(size_t) step].load());
}
} // namespace

//==============================================================================
juce::Rectangle<int> LaneGeometry::dragArea() const
{
    // The repaint area of a value edit: the lane with 2 pixels on every side. In the all-controls
    // view the lane is 208 by 46, which gives 212 by 50; otherwise 336 by 56 gives 340 by 60.
    return { x0 - 2, y0 - 2, allControls ? 212 : 340, allControls ? 50 : 60 };
}

juce::Rectangle<int> LaneGeometry::splitArea() const
{
    // One pixel wider on every side than dragArea, so 3 pixels around the lane.
    return { x0 - 3, y0 - 3, allControls ? 214 : 342, allControls ? 52 : 62 };
}

int LaneGeometry::stepAt (int x) const
{
    // Integer division truncates towards zero; a point left of the lane is step 0 either way.
    return juce::jlimit (0, mod::laneSteps - 1, (x - x0) / pitch);
}

// All positions are in panel coordinates, not those of the component that draws them. The
// all-controls view puts the lanes side by side, 272 apart; the other view stacks them 68 apart,
// so lane 2 starts at y 538.
LaneGeometry laneGeometry (bool allControls, int lane)
{
    LaneGeometry g;
    g.allControls = allControls;
    if (allControls)
    {
        g.x0 = 48 + 272 * lane;
        g.y0 = 426;
        g.pitch = 13;
        g.cell = 11;
        g.height = 46;
        // Sixteen pitches of 13. The other view's width, 336, is likewise sixteen pitches of 21,
        // so a change of pitch needs a matching change here and in dragArea and splitArea.
        g.hitWidth = 208;
    }
    else
    {
        g.x0 = 376;
        g.y0 = 402 + 68 * lane;
        g.pitch = 21;
        g.cell = 19;
        g.height = 56;
        g.hitWidth = 712 - 376;
    }
    return g;
}

int laneAt (bool allControls, juce::Point<int> p)
{
    for (int d = 0; d < mod::macroCount; ++d)
        if (laneGeometry (allControls, d).hitArea().contains (p))
            return d;
    return -1;
}

// Writes the value under p into the lane and returns the step it hit. The caller publishes the
// lanes afterwards. Points outside the lane are clamped, so a drag that leaves it still edits the
// nearest step and value.
int dragStepValue (mod::Lane& lane, const LaneGeometry& g, juce::Point<int> p)
{
    const int step = g.stepAt (p.x);
    // The height above the lane's bottom edge as a fraction. With y0 at 402 and a height of 56, a
    // point at y 430 gives 28 / 56, or 0.5.
    float value = juce::jlimit (0.0f, 1.0f, (float) (g.y0 + g.height - p.y) / (float) g.height);
    // Snapping near the ends makes exact 0 and 1 easy to reach: in a lane 56 high, 3 pixels from
    // the bottom is 0.054 and becomes 0.
    if (value < 0.06f)
        value = 0.0f;
    else if (value > 0.94f)
        value = 1.0f;
    const int parts = clampedParts (lane, step);
    // Scales the offset inside the cell to a part. With a cell of 19 and 4 parts, offset 10 gives
    // 40 / 19, part 2. Offset 20 lies in the gap after the cell and gives 4, which the next lines
    // bring back to part 3.
    int part = ((p.x - g.x0 - step * g.pitch) * parts) / g.cell;
    if (part >= 0)
        part = std::min (part, parts - 1);
    // A point left of the lane can give a negative part, which counts as the first.
    lane.setValue (step, std::max (0, part), value);
    return step;
}

juce::String stepRateCaption (int rate)
{
    static const char* captions[] = { "1/4", "1/8", "1/16", "1/32" };
    return captions[juce::jlimit (0, 3, rate)];
}

juce::PopupMenu makeStepMenu (const mod::Lane& lane, int step)
{
    // One entry further along than the captions of stepRateCaption: at rate 0 a step is 1/4, so
    // half of it is 1/8 and a quarter of it is 1/16.
    static const char* partNames[] = { "1/8", "1/16", "1/32", "1/64" };
    const int rate = juce::jlimit (0, 3, lane.rate.load());
    const int parts = clampedParts (lane, juce::jlimit (0, mod::laneSteps - 1, step));
    juce::PopupMenu menu;
    menu.addSectionHeader ("step " + juce::String (step + 1));
    // The ids of the four splits are 100 plus the number of parts; applyStepMenuResult subtracts
    // the 100 again.
    menu.addItem (101, "whole step", true, parts == 1);
    menu.addItem (102, "split in 2 (" + juce::String (partNames[rate]) + " each)", true, parts == 2);
    menu.addItem (103, "split in 3 (triplets)", true, parts == 3);
    // At rate 3 the quarter of a 1/32 step lies past the end of the table, so its name is written
    // out.
    menu.addItem (104, "split in 4 (" + juce::String (rate == 3 ? "1/128" : partNames[rate + 1]) + " each)", true, parts == 4);
    menu.addSeparator();
    juce::PopupMenu whole;
    uikit::addFillPatternItems (whole);
    menu.addSubMenu ("the whole lane", whole);
    return menu;
}

// Ids 1 to 100 are fill patterns for the whole lane, and higher ones split the one step into id -
// 100 parts, so 103 means three. Returns false, with nothing changed, for an id of 0 or less or a
// lane that does not exist; true tells the caller to repaint.
bool applyStepMenuResult (mod::Model& model, int lane, int step, int id)
{
    if (id <= 0 || lane < 0 || lane >= mod::macroCount)
        return false;
    if (id <= 100)
    {
        juce::Random random;
        fillStepLane (model.lanes()[(size_t) lane], id, random);
    }
    else
    {
        model.splitStep (lane, juce::jlimit (0, mod::laneSteps - 1, step), id - 100);
    }
    model.publishLanes();
    return true;
}

// Null buttons are skipped, so a view can pass just the ones it has.
void refreshStepLaneLabels (const mod::Lane& lane, const juce::String& macroName, bool allControls, LaneButtons b)
{
    const float size = allControls ? 8.5f : 9.0f;
    if (b.on != nullptr)
    {
        b.on->caption = allControls ? juce::String ("steps") : macroName;
        b.on->on = b.on->filled = lane.on.load();
        b.on->fontHeight = size;
        // Fitting needs a laid-out button. At width 0 there is no room at all and the name would
        // be cut down to a dot, so until then the full name stays.
        if (! allControls && b.on->getWidth() > 0)
            fitButtonText (*b.on, macroName, 9.0f, 7.5f);
        b.on->repaint();
    }
    if (b.rate != nullptr)
    {
        b.rate->caption = stepRateCaption (lane.rate.load());
        b.rate->fontHeight = size;
        b.rate->repaint();
    }
    if (b.glide != nullptr)
    {
        b.glide->caption = "glide";
        b.glide->on = lane.glide.load();
        b.glide->fontHeight = size;
        b.glide->repaint();
    }
    if (b.length != nullptr)
    {
        const int n = lane.length.load();
        b.length->caption = allControls ? juce::String (n) + " steps" : "length: " + juce::String (n);
        b.length->fontHeight = size;
        b.length->repaint();
    }
}

juce::String laneSummary (int links, float macroValue)
{
    if (links <= 0)
        return "NOTHING MAPPED";
    return juce::String (links) + " MAPPED . " + juce::String (juce::roundToInt (100.0f * macroValue)) + " %";
}

// Paints in panel coordinates; the caller must set the transform that brings them to its own
// origin.
void paintStepLanes (juce::Graphics& g, const uikit::Palette& palette, const LanePaintInput& in)
{
    if (in.lanes == nullptr)
        return;
    for (int d = 0; d < mod::macroCount; ++d)
    {
        const auto& lane = (*in.lanes)[(size_t) d];
        const auto geo = laneGeometry (in.allControls, d);
        const int n = lane.length.load();
        const auto colour = macroColour (d);
        const float cellW = (float) geo.cell, H = (float) geo.height, y0 = (float) geo.y0;
        // Lane off and step beyond the length both dim the bars, and the factors multiply: such a
        // bar has alpha 255 * 0.25 * 0.45, cut to 28.
        const float onFactor = lane.on.load() ? 1.0f : 0.45f;
        for (int i = 0; i < mod::laneSteps; ++i)
        {
            const float m = i < n ? 1.0f : 0.25f;
            const float x = (float) (geo.x0 + i * geo.pitch);
            // Bit 2 of the index flips every four steps, so steps 0 to 3 and 4 to 7 get different
            // backgrounds and the groups of four can be told apart.
            if ((i & 4) != 0)
                g.setColour (palette.field.withAlpha (m * 0.55f));
            else
                g.setColour (palette.tint.withMultipliedAlpha (m));
            g.fillRoundedRectangle (x, y0, cellW, H, 3.0f);

            const int k = clampedParts (lane, i);
            // The parts share the cell with a 1 pixel gap between neighbours. Four parts in a cell
            // of 19 are (19 - 3) / 4 = 4 wide and start at 0, 5, 10 and 15.
            const float w = (cellW - (float) (k - 1)) / (float) k;
            for (int j = 0; j < k; ++j)
            {
                const float px = x + (float) j * (w + 1.0f);
                const float v = lane.value (i, j);
                // A base line under each part keeps a split visible even where the values are 0
                // and no bar is drawn.
                if (k > 1)
                {
                    g.setColour (palette.back.withAlpha ((juce::uint8) 0x59));
                    g.fillRect (juce::Rectangle<float> (px, y0 + H - 2.0f, w, 2.0f));
                }
                if (v > 0.001f)
                {
                    // Small values still get a bar 2 pixels high, so they differ from 0.
                    const float bh = std::max (H * v, 2.0f);
                    const int alpha = std::min (255, (int) (255.0f * m * onFactor));
                    g.setColour (colour.withAlpha ((juce::uint8) alpha));
                    g.fillRoundedRectangle (px, y0 + H - bh, w, bh, k > 1 ? 1.5f : 3.0f);
                }
            }
            if (i == in.playing[(size_t) d])
            {
                g.setColour (palette.text);
                g.drawRoundedRectangle (x + 0.5f, y0 + 0.5f, cellW - 1.0f, H - 1.0f, 3.0f, 1.5f);
            }
        }
        if (! in.allControls)
            uikit::drawText (g, laneSummary (in.links[(size_t) d], in.macroValues[(size_t) d]), { 282.0f, y0 + 30.0f, 90.0f, 24.0f },
                           uikit::monoFont (6.5f, 0.04f), palette.dim, juce::Justification::centredLeft);
    }
}

//==============================================================================
float captionWidth (float size, const juce::String& text)
{
    return uikit::textWidth (uikit::monoFont (size, size > 11.5f ? 0.2f : 0.13f), text.toUpperCase());
}

// Shrinks the font in half-point steps first, and shortens the text only when the smallest size is
// still too wide. The button's size must be set before the call, since the room is worked out from
// its width and height.
void fitButtonText (uikit::Button& button, const juce::String& text, float maxSize, float minSize)
{
    const float room = (float) button.getWidth() - 3.0f - 0.35f * (float) button.getHeight();
    float size = maxSize;
    while (size > minSize && captionWidth (size, text) > room)
        size -= 0.5f;
    juce::String shown = text;
    while (shown.length() >= 2 && captionWidth (size, shown) > room)
        shown = shown.dropLastCharacters (2) + ".";
    // Each pass loses one character net, so the loop ends: "Filter" becomes "Filt.", then "Fil.",
    // where the old dot goes with the letter before it.
    button.caption = shown;
    button.fontHeight = size;
}

//==============================================================================
juce::Colour macroColour (int macro)
{
    static const juce::uint32 colours[3] = { 0xFFE25B4F, 0xFF4F8FE0, 0xFF4CB87C };
    return juce::Colour (colours[juce::jlimit (0, 2, macro)]);
}

juce::String mapButtonCaption (int macro, int mappingMacro, int linkCount)
{
    if (macro == mappingMacro)
        return "mapping...";
    return linkCount <= 0 ? juce::String ("map") : "map  " + juce::String (linkCount);
}

// The arcs of one knob, in the order of the links: each is an array of colour, from and to. The
// result is an empty array, not a void value, when nothing links to the parameter.
juce::var macroArcs (const std::vector<mod::MacroLink>& links, const juce::String& paramId)
{
    juce::Array<juce::var> arcs;
    for (const auto& link : links)
        if (link.param == paramId)
            arcs.add (juce::Array<juce::var> { (juce::int64) macroColour (link.macro).getARGB(), (double) link.from,
                                               (double) link.to });
    return arcs;
}

std::array<int, 3> countLinks (const std::vector<mod::MacroLink>& links)
{
    std::array<int, 3> counts { 0, 0, 0 };
    // A link with a macro outside 0 to 2 is left out, which keeps the index inside the array.
    for (const auto& link : links)
        if (link.macro >= 0 && link.macro < 3)
            ++counts[(size_t) link.macro];
    return counts;
}

// A click toggles the link between the macro and the parameter; a drag sets where an existing link
// ends. Returns whether the release counted as a mapping edit. Macro knobs are refused, so a macro
// cannot be mapped to a macro this way.
bool mapKnobRelease (GruntelProcessor& processor, int macro, const juce::String& paramId, bool dragged)
{
    if (macro < 0 || macro > 2 || paramId.startsWith ("macro"))
        return false;
    auto* param = processor.parameters().getParameter (paramId);
    if (param == nullptr)
        return false;
    if (! dragged)
    {
        // The state is compared before and after, so a toggle that left the link as it was reports
        // false.
        const bool before = processor.modulation().hasLink (macro, paramId);
        processor.toggleMacroLink (macro, paramId);
        return processor.modulation().hasLink (macro, paramId) != before;
    }
    if (! processor.modulation().hasLink (macro, paramId))
        return false;
    // The knob's value after the drag, in the parameter's normalised 0 to 1 range, becomes the
    // link's far end.
    processor.modulation().setLinkTo (macro, paramId, param->getValue());
    return true;
}

// Leaves the marks as properties on each knob's slider. Setting a property does not redraw a
// component, hence the explicit repaint.
void refreshMacroMarks (const std::map<juce::String, std::unique_ptr<uikit::Knob>>& knobs,
                        const std::vector<mod::MacroLink>& links, int mappingMacro, std::array<uikit::Button, 3>& mapButtons)
{
    for (const auto& [id, knob] : knobs)
    {
        if (knob == nullptr || id.startsWith ("macro"))
            continue;
        auto& props = knob->slider.getProperties();
        props.set ("mods", macroArcs (links, id));
        // Outside mapping the property is removed rather than set to some neutral colour, so its
        // presence alone says that a macro is mapping.
        if (mappingMacro < 0)
            props.remove ("learn");
        else
            props.set ("learn", (juce::int64) macroColour (mappingMacro).getARGB());
        knob->repaint();
    }
    const auto counts = countLinks (links);
    for (int i = 0; i < 3; ++i)
    {
        auto& b = mapButtons[(size_t) i];
        b.caption = mapButtonCaption (i, mappingMacro, counts[(size_t) i]);
        b.on = i == mappingMacro;
        b.repaint();
    }
}

//==============================================================================
juce::PopupMenu makeMacroSetMenu (const juce::StringArray& saved)
{
    // The load and delete ids are laid out from the number of saved sets, so decodeMacroSetChoice
    // must get the same list the menu was built from; a list of another length could shift the
    // ids.
    const MacroSetIds ids { saved.size() };
    juce::PopupMenu menu;
    menu.addSectionHeader ("Factory");
    juce::StringArray categories;
    // Categories appear in the order in which the factory sets first name them.
    for (int j = 0; j < factoryMacroSetCount(); ++j)
        categories.addIfNotAlreadyThere (factoryMacroSetCategory (j));
    for (const auto& category : categories)
    {
        juce::PopupMenu sub;
        for (int j = 0; j < factoryMacroSetCount(); ++j)
            if (factoryMacroSetCategory (j) == category)
                sub.addItem (MacroSetIds::factoryBase + j, factoryMacroSetName (j));
        menu.addSubMenu (category, sub);
    }
    menu.addSectionHeader ("Yours");
    if (saved.isEmpty())
        menu.addItem (-1, "no saved macros yet: save some first", false);
    uikit::addPathLevel (menu, saved, {}, ids.load (0));
    if (! saved.isEmpty())
    {
        juce::PopupMenu remove;
        uikit::addPathLevel (remove, saved, {}, ids.remove (0));
        menu.addSeparator();
        menu.addSubMenu ("delete", remove);
    }
    menu.addItem (MacroSetIds::showFolder, "show folder in finder");
    return menu;
}

MacroSetChoice decodeMacroSetChoice (const juce::StringArray& saved, int id)
{
    const MacroSetIds ids { saved.size() };
    if (id == MacroSetIds::showFolder)
        return { MacroSetChoice::showFolder, -1 };
    if (id >= MacroSetIds::factoryBase && id < MacroSetIds::factoryBase + factoryMacroSetCount())
        return { MacroSetChoice::factory, id - MacroSetIds::factoryBase };
    // The id range is half open: with 3 saved sets the valid indexes are 0 to 2, and load (3) is
    // already outside.
    if (id >= ids.load (0) && id < ids.load (saved.size()))
        return { MacroSetChoice::load, id - ids.load (0) };
    if (id >= ids.remove (0) && id < ids.remove (saved.size()))
        return { MacroSetChoice::remove, id - ids.remove (0) };
    return {};
}

// "Bass/Deep/One" gives "Bass/Deep", and plain "One" gives an empty string.
juce::String folderOfSet (const juce::String& name)
{
    // A set saved at the top level remembers the top level: its own name is no folder.
    return name.containsChar ('/') ? name.upToLastOccurrenceOf ("/", false, false) : juce::String();
}

juce::String saveMacroSetNamed (GruntelProcessor& processor, const juce::String& name)
{
    if (! processor.saveMacroSetFile (name))
        return "couldn't save the macros";
    // Stored only after the file was written, so a failed save leaves the remembered folder alone.
    // proposedMacroFolder reads it back under the same settings name.
    settings::setLastSaveFolder (macroSettingsName, folderOfSet (name));
    return "saved macros \"" + name + "\". Load macros puts them on any preset";
}

// True only when the name leads to an existing file and the platform reports the move as done. It
// asks nothing itself; deletePromptText supplies the question.
bool trashMacroSet (GruntelProcessor& processor, const juce::String& name)
{
    const auto file = processor.modulation().macroFiles().fileToRead (name);
    return file != juce::File() && file.existsAsFile() && platform::moveToTrash (file);
}

juce::String deletePromptText (const juce::String& name)
{
    return "Move \"" + name + "\" to the Trash?";
}

juce::String replacePromptText (const juce::String& name)
{
    return "\"" + name + "\" already exists. Replace it?";
}

juce::String proposedMacroFolder (const juce::StringArray& folders)
{
    return settings::lastSaveFolderWithin ({}, macroSettingsName, folders);
}

// Carries out the choice and returns the text to show. An empty text does not always mean failure:
// opening the folder returns one too.
juce::String applyMacroSetChoice (GruntelProcessor& processor, const juce::StringArray& saved, const MacroSetChoice& choice)
{
    switch (choice.kind)
    {
        case MacroSetChoice::load:
        {
            const auto& name = saved[choice.index];
            if (! processor.loadMacroSetFile (name))
                return {};
            return "macros \"" + name + "\" on. Turn a macro to hear it";
        }
        case MacroSetChoice::factory:
            if (! processor.applyFactoryMacroSet (choice.index))
                return {};
            return factoryMacroSetName (choice.index) + ": " + factoryMacroSetDescription (choice.index);
        case MacroSetChoice::showFolder:
        {
            // Through the platform layer: JUCE's own reveal hands the path to a shell.
            const auto folder = macrosFolder();
            // createDirectory also succeeds when the folder is already there, so this creates it
            // on first use and otherwise just opens it.
            if (folder.createDirectory())
                platform::openFolder (folder);
            return {};
        }
        // Nothing is deleted here; a remove choice comes back with an empty text, and
        // trashMacroSet does the deleting.
        case MacroSetChoice::remove:
        case MacroSetChoice::nothing:
            break;
    }
    return {};
}
} // namespace qv::bass::bassui

namespace qv::bass::bassui
{
// Keeps pointers to the processor's lanes and raw parameter values, so the processor must outlive
// this component. The closing tick fills the snapshot before the first paint.
StepLanes::StepLanes (GruntelProcessor& processor, bool allControlsView) : allControls (allControlsView), proc (processor)
{
    shown.lanes = &proc.modulation().lanes();
    shown.allControls = allControls;
    for (int d = 0; d < mod::macroCount; ++d)
        macroRaw[(size_t) d] = proc.parameters().getRawParameterValue (macroParamId (d));
    onStepMenu = [this] (int lane, int step)
    {
        // The menu answers later, when this component may already be gone; the safe pointer is
        // then null and the choice is dropped.
        juce::Component::SafePointer<StepLanes> safe (this);
        auto menu = makeStepMenu (proc.modulation().lanes()[(size_t) lane], step);
        // Drawn in the window's palette, at the mouse.
        uikit::useLookOf (menu, this);
        menu.showMenuAsync (juce::PopupMenu::Options(),
                            [safe, lane, step] (int id)
                            {
                                if (safe != nullptr && applyStepMenuResult (safe->proc.modulation(), lane, step, id))
                                    safe->repaint();
                            });
    };
    tick();
}

StepLanes::~StepLanes() = default;

void StepLanes::paint (juce::Graphics& g)
{
    const auto* pal = uikit::findPalette (*this);
    if (pal == nullptr)
        return;
    shown.allControls = allControls;
    // Moves the origin back to the panel's. With the component at x 370, a lane at panel x 376 is
    // drawn at local x 6.
    g.addTransform (juce::AffineTransform::translation ((float) -getX(), (float) -getY()));
    paintStepLanes (g, *pal, shown);
}

void StepLanes::mouseDown (const juce::MouseEvent& e)
{
    const auto p = panelPoint (e);
    const int lane = laneAt (allControls, p);
    if (lane < 0)
        return;
    const auto geo = laneGeometry (allControls, lane);
    // The menu path returns before draggedLane is set, so the release that follows neither edits
    // nor reports the end of an edit.
    if (e.mods.isPopupMenu())
    {
        if (onStepMenu != nullptr)
            onStepMenu (lane, geo.stepAt (p.x));
        return;
    }
    draggedLane = lane;
    // Reported before the first value is written, so that the whole gesture, including the press,
    // lies between onEdit (true) and the onEdit (false) of mouseUp.
    if (onEdit != nullptr)
        onEdit (true);
    dragStepValue (proc.modulation().lanes()[(size_t) lane], geo, p);
    proc.modulation().publishLanes();
    repaint (geo.dragArea() - getPosition());
}

void StepLanes::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedLane < 0)
        return;
    // The lane stays the one pressed, even when the pointer moves over another. Within it the step
    // follows the pointer, so one drag can draw across several steps.
    const auto geo = laneGeometry (allControls, draggedLane);
    dragStepValue (proc.modulation().lanes()[(size_t) draggedLane], geo, panelPoint (e));
    proc.modulation().publishLanes();
    repaint (geo.dragArea() - getPosition());
}

void StepLanes::mouseUp (const juce::MouseEvent&)
{
    if (draggedLane >= 0 && onEdit != nullptr)
        onEdit (false);
    // Cleared on every release, so later drags without a press on a lane do nothing.
    draggedLane = -1;
}

// Meant to be called repeatedly: it compares the model with the snapshot and repaints only on a
// difference.
void StepLanes::tick()
{
    bool changed = false;
    const int version = proc.modulation().linksVersion();
    // The version number spares copying the links on calls where none have changed.
    if (version != shownLinkVersion)
    {
        shownLinkVersion = version;
        const auto counts = countLinks (proc.modulation().copyMacroLinks());
        changed = counts != shown.links;
        shown.links = counts;
    }
    for (int d = 0; d < mod::macroCount; ++d)
    {
        const int step = proc.laneStep (d);
        if (step != shown.playing[(size_t) d])
            shown.playing[(size_t) d] = step, changed = true;
        const float v = macroRaw[(size_t) d] != nullptr ? macroRaw[(size_t) d]->load() : 0.0f;
        // Compared with the value last shown, not the last one read, so a slow drift still adds up
        // to a repaint: from 0.500, 0.503 is passed over and 0.505 is taken.
        if (std::abs (v - shown.macroValues[(size_t) d]) > 0.004f)
            shown.macroValues[(size_t) d] = v, changed = true;
    }
    if (changed)
        repaint();
}
} // namespace qv::bass::bassui
