// The MACROS page: the macro menu (rename, map, save, load and MIDI learn), the macro-set menu,
// the mapping mode and its marks on the knobs, and the macro step lanes with their buttons, step
// drawing, split menu and fill patterns.

#include "styleplayer/editor/OvlanderPanel.h"

#include "framework/mod/Model.h"
#include "framework/params/Parameters.h"
#include "framework/settings/Settings.h"
#include "platform/Shell.h"
#include "styleplayer/processor/OvlanderMoves.h"
#include "styleplayer/processor/OvlanderPresetFiles.h"
#include "uikit/menus/Menus.h"
#include "uikit/mod/StepFills.h"

namespace qv::styleplayer
{
// Builds the macro page's popup menus, turns the chosen item ids into calls on the processor's
// macro model, and routes the panel's mouse events. Menus come in pairs: a build method numbers
// the items and an apply method decodes the answer, so both must agree on the id ranges.
// mappingMacro is the shared mode, with -1 for off; while it is set, a release on a knob's slider
// goes through mapKnob to edit that macro's links. Lane edits write into the model's lane and then
// publish it. refreshMacroMapping brings the captions and knob marks back in line after links or
// names change.
OvlanderPanel::MacroSetMenuIds OvlanderPanel::MacroSetMenuIds::forCounts (int factoryCount, int setCount)
{
    MacroSetMenuIds ids;
    ids.factoryCount = std::max (0, factoryCount);
    ids.setCount = std::max (0, setCount);
    // The ranges run back to back from 1, because 0 is what a dismissed popup returns. With 12
    // factory moves and 5 saved sets, factory ids are 1 to 12, load 13 to 17, delete 18 to 22 and
    // showFolder is 23. A count of zero leaves an empty range that no id can match.
    ids.factoryBase = 1;
    ids.loadBase = ids.factoryBase + ids.factoryCount;
    ids.deleteBase = ids.loadBase + ids.setCount;
    ids.showFolder = ids.deleteBase + ids.setCount;
    return ids;
}

// Fills ids and names along with the menu. The caller must keep both until the answer comes, since
// an item id is an offset into the move table or into this very list of names.
juce::PopupMenu OvlanderPanel::buildMacroSetMenu (MacroSetMenuIds& ids, juce::StringArray& names) const
{
    const auto& moves = moveTable();
    names = processor.macros().listMacroFiles();
    ids = MacroSetMenuIds::forCounts ((int) moves.size(), names.size());

    juce::PopupMenu menu;
    menu.addSectionHeader ("factory");
    // Categories keep the order in which the table first mentions them, each listed once.
    juce::StringArray categories;
    for (const auto& m : moves)
        categories.addIfNotAlreadyThere (m.category);
    for (const auto& category : categories)
    {
        juce::PopupMenu sub;
        for (int i = 0; i < (int) moves.size(); ++i)
            if (moves[(size_t) i].category == category)
                sub.addItem (ids.factoryBase + i, moves[(size_t) i].name);
        menu.addSubMenu (category, sub);
    }
    menu.addSectionHeader ("yours");
    if (names.isEmpty())
    {
        // Disabled, and its id of -1 would also be dropped by the r <= 0 test in
        // applyMacroSetChoice.
        menu.addItem (-1, "no saved macros yet: save some first", false);
    }
    else
    {
        sui::addPathLevel (menu, names, {}, ids.loadBase);
        menu.addSeparator();
        juce::PopupMenu deletes;
        // The same names are listed a second time from deleteBase, so one position in names serves
        // both loading and deleting.
        sui::addPathLevel (deletes, names, {}, ids.deleteBase);
        menu.addSubMenu ("delete", deletes);
    }
    menu.addItem (ids.showFolder, "show the macros folder");
    return menu;
}

void OvlanderPanel::showLoadMacroSetMenu (juce::Component* target)
{
    MacroSetMenuIds ids;
    juce::StringArray names;
    auto menu = buildMacroSetMenu (ids, names);
    showPopupMenu (menu, target, [this, ids, names] (int r) { applyMacroSetChoice (ids, names, r); });
}

// Finds the range that holds r and subtracts its base to get an index. Applying a move or loading
// a set falls through to the refresh at the end; deleting and opening the folder return early, as
// neither has changed the links by then.
void OvlanderPanel::applyMacroSetChoice (const MacroSetMenuIds& ids, const juce::StringArray& names, int r)
{
    if (r <= 0)
        return;
    auto& model = processor.macros();
    if (r >= ids.factoryBase && r < ids.factoryBase + ids.factoryCount)
    {
        const int i = r - ids.factoryBase;
        // A move or file that fails to apply returns before the status line, so success is not
        // announced and the marks stay as they were.
        if (! model.applyMove (i))
            return;
        const auto& move = moveTable()[(size_t) i];
        showStatus (move.name, move.description, 6000);
    }
    else if (r >= ids.loadBase && r < ids.loadBase + ids.setCount)
    {
        const auto& name = names[r - ids.loadBase];
        if (! model.loadMacroFile (name))
            return;
        showStatus ("macros", "macros \"" + name + "\" on. Turn a macro to hear it", 6000);
    }
    else if (r >= ids.deleteBase && r < ids.deleteBase + ids.setCount)
    {
        // Copied by value, because the prompt's answer can arrive after names is gone.
        const auto name = names[r - ids.deleteBase];
        presetbrowser::PromptRequest request;
        request.title = "Delete macros";
        request.message = "Move \"" + name + "\" to the Trash?";
        request.button = "Delete";
        request.cancel = "Cancel";
        juce::Component::SafePointer<OvlanderPanel> safe (this);
        prompt.ask (request, [safe, name] (const juce::String&) {
            if (safe != nullptr)
                trashMacroSet (name);
        });
        return;
    }
    else if (r == ids.showFolder)
    {
        const auto folder = model.macroFolder();
        // Created first, so there is a folder to open even before a set has been saved.
        folder.createDirectory();
        platform::openFolder (folder);
        return;
    }
    else
    {
        return;
    }
    refreshMacroMapping();
    repaint();
}

//==============================================================================
juce::PopupMenu OvlanderPanel::buildMacroMenu (int macro) const
{
    juce::PopupMenu menu;
    menu.addItem (1, "rename \"" + processor.macros().macroName (macro) + "\"...");
    // The same id starts and finishes mapping; applyMacroMenuChoice compares macro with
    // mappingMacro again to decide which.
    menu.addItem (4, macro == mappingMacro ? "finish mapping" : "map controls to it");
    menu.addSeparator();
    menu.addItem (2, "save macros...");
    menu.addItem (3, "load macros...");
    if (midiLearn != nullptr)
    {
        menu.addSeparator();
        // Stays -1 when the macro has no knob or the knob has no parameter. applyMacroMenuChoice
        // works out the index the same way, so MIDI learn gets the same parameter when the menu is
        // built and when it is answered.
        int index = -1;
        if (auto* k = knob (hw::macroId (macro)); k != nullptr && k->param != nullptr)
            index = k->param->getParameterIndex();
        midiLearn->addMenuItems (menu, index);
    }
    return menu;
}

void OvlanderPanel::showMacroMenu (int macro)
{
    auto menu = buildMacroMenu (macro);
    // The answer comes back through a callback, by which time the panel may have been deleted; the
    // SafePointer then reads as null and the choice is dropped.
    juce::Component::SafePointer<OvlanderPanel> safe (this);
    showMenuAt (menu, nullptr, {}, [safe, macro] (int r) {
        if (safe != nullptr)
            safe->applyMacroMenuChoice (macro, r);
    });
}

void OvlanderPanel::applyMacroMenuChoice (int macro, int r)
{
    if (r <= 0)
        return;
    int index = -1;
    if (auto* k = knob (hw::macroId (macro)); k != nullptr && k->param != nullptr)
        index = k->param->getParameterIndex();
    // MIDI learn sees the result first and claims its own items. Its ids must stay clear of 1 to
    // 4, or one of this menu's commands would be swallowed here.
    if (midiLearn != nullptr && midiLearn->handleMenuResult (r, index))
        return;
    if (r == 1)
        renameMacro (macro);
    else if (r == 2)
        saveMacrosFlow();
    else if (r == 3)
        showLoadMacroSetMenu (nullptr);
    else if (r == 4)
        setMappingMacro (macro == mappingMacro ? -1 : macro);
}

void OvlanderPanel::renameMacro (int macro)
{
    presetbrowser::PromptRequest request;
    request.title = "Rename macro";
    request.message = "What it does: OPEN UP, WOBBLE, BIG ROOM... (empty: back to macro " + juce::String (macro + 1) + ")";
    request.button = "Rename";
    request.cancel = "Cancel";
    request.initialName = processor.macros().macroName (macro);
    request.nameField = true;
    juce::Component::SafePointer<OvlanderPanel> safe (this);
    prompt.ask (request, [safe, macro] (const juce::String& typed) {
        if (safe == nullptr)
            return;
        // Trimmed, then cut to 16 characters. Typing the default name in any case counts as no
        // name: for macro index 1, "Macro 2" is stored as an empty string, just like a blank
        // field.
        auto name = typed.trim().substring (0, 16);
        if (name.isEmpty() || name.equalsIgnoreCase ("macro " + juce::String (macro + 1)))
            name.clear();
        safe->processor.macros().setMacroName (macro, name);
        safe->refreshMacroMapping();
    });
}

void OvlanderPanel::saveMacrosFlow()
{
    auto& model = processor.macros();
    presetbrowser::PromptRequest request;
    request.title = "Save macros";
    request.message = "Name this set of macros, and pick its folder. Load it on any preset later";
    request.button = "Save";
    request.cancel = "Cancel";
    request.initialName = "My Macros";
    request.nameField = true;
    request.folderPicker = true;
    request.folders = model.listMacroFolders();
    request.folder = settings::lastSaveFolder ("Ovlander macros");
    juce::Component::SafePointer<OvlanderPanel> safe (this);
    prompt.ask (request, [safe] (const juce::String& name) {
        if (safe == nullptr)
            return;
        auto& panel = *safe;
        // Holds its own copies of the panel pointer and the name, since it may run from the second
        // prompt, after this callback has returned. That is also why it tests the pointer again.
        const auto save = [safe, name] {
            if (safe == nullptr)
                return;
            if (safe->processor.macros().saveMacroFile (name))
            {
                settings::setLastSaveFolder ("Ovlander macros", name.containsChar ('/') ? name.upToLastOccurrenceOf ("/", false, false) : name);
                safe->showStatus (safe->statusTitle, "saved macros \"" + name + "\". LOAD MACROS puts them on any preset", 6000);
            }
            else
            {
                safe->showStatus (safe->statusTitle, "couldn't save the macros", 6000);
            }
        };
        // The name is compared in full, folder part included, so the same set name in another
        // folder does not ask about replacing.
        if (panel.processor.macros().listMacroFiles().contains (name))
        {
            presetbrowser::PromptRequest replace;
            replace.title = "Replace macros?";
            replace.message = "\"" + name + "\" already exists. Replace it?";
            replace.button = "Replace";
            replace.cancel = "Cancel";
            panel.prompt.ask (replace, [save] (const juce::String&) { save(); });
        }
        else
        {
            save();
        }
    });
}

// Takes a macro index from 0 to 2, or -1 to leave the mode. The hint line is repainted as well,
// because shownHint gives it the mapped macro's name while the mode is on.
void OvlanderPanel::setMappingMacro (int macro)
{
    mappingMacro = macro;
    refreshMacroMapping();
    repaint (hintArea);
}

// Edits the mapped macro's links after a release on a knob. A click adds or removes the link; a
// drag passes the knob's new value to an existing link and does nothing to an unlinked knob. Macro
// knobs are refused, so a macro cannot be linked to a macro.
void OvlanderPanel::mapKnob (const juce::String& paramId, bool dragged)
{
    if (mappingMacro < 0 || paramId.startsWith ("macro"))
        return;
    auto& model = processor.macros();
    if (! dragged)
    {
        // These parameters cannot be linked by a click, and neither can an id the processor
        // doesn't know.
        if (processor.parameters.getParameter (paramId) != nullptr && paramId != "macroson" && paramId != "bypass"
            && paramId != "volume" && paramId != "mpe")
            model.toggleMacroLink (mappingMacro, paramId);
    }
    else if (model.hasLink (mappingMacro, paramId))
    {
        if (auto* p = processor.parameters.getParameter (paramId))
            model.setLinkTo (mappingMacro, paramId, juce::jlimit (0.0f, 1.0f, p->getValue()));
        // Applied again at once, so the macro works with the link's new value without waiting for
        // the macro to be turned.
        model.applyMacro (mappingMacro, -1);
    }
    refreshMacroMapping();
}

// Falls back from the knob's label to the parameter's name, cut to 20 characters, and then to the
// id itself, so a control with no knob on show still gets a name.
juce::String OvlanderPanel::controlName (const juce::String& paramId) const
{
    if (auto* k = knob (paramId); k != nullptr && k->label.isNotEmpty())
        return k->label;
    if (auto* p = processor.parameters.getParameter (paramId))
        return p->getName (20);
    return paramId;
}

void OvlanderPanel::refreshMacroMapping()
{
    auto& model = processor.macros();
    const auto links = model.copyMacroLinks();
    shownMacroVersion = model.linksVersion();
    int counts[3] {};
    // Links are counted per macro, and an index outside 0 to 2 is skipped so that it can't write
    // past the array.
    for (const auto& l : links)
        if (l.macro >= 0 && l.macro < 3)
            ++counts[l.macro];
    for (auto& [id, k] : knobs)
    {
        if (id.startsWith ("macro"))
            continue;
        // One entry per link to this knob: linked by macros 0 and 2, it gets both numbers. With no
        // links the empty array is still set, which clears marks left from before.
        juce::Array<juce::var> mods;
        for (const auto& l : links)
            if (l.param == id)
                mods.add (l.macro);
        k->slider.getProperties().set ("mods", mods);
        // The colour goes in as a 64-bit value because an opaque ARGB colour has its top bit set
        // and would not fit a positive 32-bit int.
        if (mappingMacro >= 0 && id != "volume")
            k->slider.getProperties().set ("learn", (juce::int64) sui::macroColour (mappingMacro).getARGB());
        else
            k->slider.getProperties().remove ("learn");
        k->repaint();
    }
    const bool on = paramValue ("macroson") > 0.5f;
    for (int i = 0; i < 3; ++i)
    {
        auto& b = mapButtons[(size_t) i];
        b.caption = i == mappingMacro ? juce::String ("mapping...") : counts[i] == 0 ? juce::String ("map") : "map  " + juce::String (counts[i]);
        b.on = i == mappingMacro;
        b.repaint();
        if (auto* k = knob (hw::macroId (i)))
            k->setAlpha (on ? 1.0f : 0.35f);
    }
    macrosOnButton.caption = on ? "macros on" : "macros off";
    macrosOnButton.colour = on ? litColour() : juce::Colour();
    macrosOnButton.on = macrosOnButton.framed = false;
    macrosOnButton.repaint();

    // This counts links rather than knobs, so a knob driven by two macros adds 2.
    const int total = counts[0] + counts[1] + counts[2];
    const auto caption = mappingMacro >= 0 ? juce::String ("macros: mapping...")
                         : total == 0      ? juce::String ("macros")
                                           : "macros: " + juce::String (total) + " mapped";
    if (caption != macrosButton.caption)
    {
        macrosButton.caption = caption;
        layoutPageTabs();
    }
    macrosButton.colour = (page == "MACROS" || mappingMacro >= 0) ? litColour() : juce::Colour();
    macrosButton.on = macrosButton.framed = false;
    macrosButton.repaint();
    if (page == "MACROS")
    {
        // The page is laid out again here, so this method must not be called from resized() or the
        // two would recurse.
        resized();
        repaint();
    }
}

//==============================================================================
void OvlanderPanel::refreshLanes()
{
    static const char* const rates[] = { "1/4", "1/8", "1/16", "1/32" };
    const auto set = [] (sui::Button& b, const juce::String& caption, juce::Colour colour) {
        if (b.caption != caption || b.colour != colour || b.on || b.filled || b.framed)
        {
            b.caption = caption;
            b.colour = colour;
            b.on = b.filled = b.framed = false;
        }
        b.repaint();
    };
    for (int m = 0; m < 3; ++m)
    {
        const auto& lane = processor.macros().lanes()[(size_t) m];
        set (laneOnButtons[(size_t) m], processor.macros().macroName (m), lane.on.load() ? sui::macroColour (m) : look.palette.dim);
        // The stored rate is clamped before it indexes the table of four names.
        set (laneRateButtons[(size_t) m], rates[juce::jlimit (0, 3, lane.rate.load())], look.palette.text);
        set (laneGlideButtons[(size_t) m], "glide", lane.glide.load() ? litColour() : juce::Colour());
        set (laneLengthButtons[(size_t) m], juce::String (lane.length.load()) + " steps", look.palette.text);
    }
}

// Turns a point in panel coordinates into a step, a part of that step and a value, then writes and
// publishes it. Everything is clamped, so a drag that leaves the lane keeps editing its nearest
// edge.
void OvlanderPanel::setLaneStepAt (int m, juce::Point<int> p)
{
    auto& model = processor.macros();
    auto& lane = model.lanes()[(size_t) m];
    const int step = juce::jlimit (0, 15, (p.x - 376) / 21);
    // Lane m spans 56 pixels, from y 396 + 70 * m (value 1) down to 452 + 70 * m (value 0). For
    // lane 1 at y 494 this is 28 / 56, or 0.5. The two tests below snap the last three pixels at
    // either end to exactly 0 or 1.
    float v = juce::jlimit (0.0f, 1.0f, (float) (70 * m - p.y + 452) / 56.0f);
    if (v < 0.06f)
        v = 0.0f;
    if (v > 0.94f)
        v = 1.0f;
    const int n = juce::jlimit (1, 4, lane.parts[(size_t) step].load());
    // A step is 21 pixels apart but 19 wide. In a step split in 2, x 450 is step 3 with offset 11,
    // and 2 * 11 / 19 gives part 1. An offset of 20, in the gap, would give 2, so it is held to
    // the last part.
    int part = n * (p.x - 21 * step - 376) / 19;
    if (part >= 0)
        part = std::min (part, n - 1);
    lane.setValue (step, part >= 1 && part <= 3 ? part : 0, v);
    model.publishLanes();
    repaint (juce::Rectangle<int> (374, 394 + 70 * m, 340, 60).getIntersection (getLocalBounds()));
}

juce::PopupMenu OvlanderPanel::buildLaneStepMenu (int m, int step) const
{
    const auto& lane = processor.macros().lanes()[(size_t) m];
    const int r = juce::jlimit (0, 3, lane.rate.load());
    const int n = juce::jlimit (1, 4, lane.parts[(size_t) juce::jlimit (0, 15, step)].load());
    static const char* const halves[] = { "1/8", "1/16", "1/32", "1/64" };
    static const char* const quarters[] = { "1/16", "1/32", "1/64", "1/128" };
    juce::PopupMenu menu;
    menu.addSectionHeader ("step " + juce::String (step + 1));
    // Split ids start at 101 and equal 100 plus the number of parts. The fill patterns in the
    // submenu must keep to 1 to 100, which is how applyLaneStepChoice tells them apart.
    menu.addItem (101, "whole step", true, n == 1);
    // The note length depends on the lane's rate: at 1/8 (index 1) two parts are 1/16 each and
    // four are 1/32 each.
    menu.addItem (102, juce::String ("split in 2 (") + halves[r] + " each)", true, n == 2);
    menu.addItem (103, "split in 3 (triplets)", true, n == 3);
    menu.addItem (104, juce::String ("split in 4 (") + quarters[r] + " each)", true, n == 4);
    menu.addSeparator();
    juce::PopupMenu fill;
    sui::addFillPatternItems (fill);
    menu.addSubMenu ("the whole lane", fill);
    return menu;
}

void OvlanderPanel::showLaneStepMenu (int m, int step)
{
    auto menu = buildLaneStepMenu (m, step);
    juce::Component::SafePointer<OvlanderPanel> safe (this);
    showMenuAt (menu, nullptr, {}, [safe, m, step] (int r) {
        if (safe != nullptr)
            safe->applyLaneStepChoice (m, step, r);
    });
}

void OvlanderPanel::applyLaneStepChoice (int m, int step, int r)
{
    if (r <= 0)
        return;
    if (r <= 100)
    {
        fillStepLane (m, r);
        return;
    }
    processor.macros().splitStep (m, step, r - 100);
    repaint (juce::Rectangle<int> (373, 393 + 70 * m, 342, 62).getIntersection (getLocalBounds()));
}

void OvlanderPanel::fillStepLane (int m, int pattern)
{
    auto& model = processor.macros();
    auto& lane = model.lanes()[(size_t) m];
    juce::Random random;
    // Seeded afresh on each call, so a pattern that draws on it can come out differently each
    // time.
    random.setSeedRandomly();
    sui::fillStepLane (lane, pattern, random);
    model.publishLanes();
    repaint();
}

void OvlanderPanel::showLaneLengthMenu (int m)
{
    auto& lane = processor.macros().lanes()[(size_t) m];
    juce::PopupMenu menu;
    for (int n = 2; n <= 16; ++n)
        menu.addItem (n, juce::String (n) + " steps", true, n == lane.length.load());
    showPopupMenu (menu, &laneLengthButtons[(size_t) m], [this, &lane] (int r) {
        if (r < 2 || r > 16)
            return;
        lane.length.store (r);
        processor.macros().publishLanes();
        refreshLanes();
        repaint();
    });
}

//==============================================================================
// The panel's mouse: the step row, the lanes, a layer knob's pick, the mapping mode's clicks on
// knobs, the key box, the macro knobs' menu, the link rows and the macro names.
void OvlanderPanel::mouseMove (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || library.isOpen() || page != "PROGRESSIONS")
        return;
    int index = -1;
    const int hit = hitStep (e.getPosition(), index);
    setMouseCursor (index < 0 ? juce::MouseCursor::NormalCursor
                    : (hit == 1 || hit == 3) ? juce::MouseCursor::LeftRightResizeCursor
                                             : juce::MouseCursor::DraggingHandCursor);
}

void OvlanderPanel::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == this && ! library.isOpen())
    {
        const auto p = e.getPosition();
        if (page == "MACROS" && stepsMode)
        {
            for (int r = 0; r < 3; ++r)
                if (juce::Rectangle<int> (376, 396 + 70 * r, 21 * 16, 56).contains (p))
                {
                    if (e.mods.isPopupMenu())
                        showLaneStepMenu (r, std::min ((p.x - 376) / 21, 15));
                    else
                    {
                        // Set before the first write. From here mouseDrag sends every move to this
                        // lane, even over another one, until mouseUp sets it back to -1.
                        draggingLane = r;
                        setLaneStepAt (r, p);
                    }
                    return;
                }
        }
        if (page == "PROGRESSIONS" && juce::Rectangle<int> (300, progRowY, 500, 84).contains (p))
        {
            pressStepRow (e);
            return;
        }
    }
    const int main = intParam ("style");
    // A press on a child, such as the knob's slider, counts as a press on the knob. The main
    // style's own layer is never picked this way.
    for (int i = 0; i < 8; ++i)
        if (auto* k = layerKnobs[(size_t) i]; k != nullptr && (e.eventComponent == k || k->isParentOf (e.eventComponent)))
        {
            if (i == main)
                return;
            // Set even when the layer was already picked, while the layout is redone just for a
            // real change.
            layerPickedByUser = true;
            if (i != pickedLayer)
            {
                pickedLayer = i;
                resized();
                repaint();
            }
            return;
        }
}

void OvlanderPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingLane >= 0)
    {
        setLaneStepAt (draggingLane, e.getEventRelativeTo (this).getPosition());
        return;
    }
    if (e.eventComponent == this && page == "PROGRESSIONS")
        dragStepRow (e);
}

void OvlanderPanel::mouseUp (const juce::MouseEvent& e)
{
    if (draggingLane >= 0)
    {
        draggingLane = -1;
        return;
    }
    // A release on a knob's slider: the mapping mode's link, or a macro knob's menu.
    for (auto& [id, k] : knobs)
        if (e.eventComponent == &k->slider)
        {
            if (e.mods.isPopupMenu() && id.startsWith ("macro"))
            {
                // Macro ids count from 1 and indices from 0, so "macro2" opens the menu for index
                // 1.
                showMacroMenu (id.getTrailingIntValue() - 1);
                return;
            }
            if (mappingMacro >= 0 && ! e.mods.isPopupMenu())
                mapKnob (id, e.mouseWasDraggedSinceMouseDown());
            return;
        }
    if (e.eventComponent != this || library.isOpen())
        return;
    const auto p = e.getPosition();
    if (page == "PROGRESSIONS" && progEditorMouseUp (e))
        return;
    if (detectedKey >= 0 && juce::Rectangle<int> (27, 434, 208, 24).contains (p))
    {
        showKeyDetectMenu();
        return;
    }
    if (page == "MACROS" && ! stepsMode)
    {
        for (const auto& row : linkRows)
            if (row.removeArea.expanded (4).contains (p))
            {
                processor.macros().toggleMacroLink (row.macro, row.paramId);
                refreshMacroMapping();
                // Leaves the loop straight after the refresh, which lays out this page again,
                // rather than going on through linkRows.
                return;
            }
        for (int k = 0; k < 3; ++k)
            if (p.x >= 320 + 180 * k && p.x < 440 + 180 * k && p.y > 473 && p.y < 496)
            {
                renameMacro (k);
                return;
            }
    }
}
} // namespace qv::styleplayer
