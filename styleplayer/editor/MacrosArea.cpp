// The MACROS page: its controls and what they do, its layout and picture, the macro and
// macro-set menus, the mapping mode, and the step lanes.

#include "styleplayer/editor/MacrosArea.h"

#include "framework/mod/Model.h"
#include "framework/params/Parameters.h"
#include "framework/settings/Settings.h"
#include "platform/Shell.h"
#include "presetbrowser/PresetPage.h"
#include "styleplayer/editor/PanelHints.h"
#include "styleplayer/processor/OvlanderMoves.h"
#include "styleplayer/processor/OvlanderPresetFiles.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"
#include "uikit/learn/MidiLearnUI.h"
#include "uikit/menus/Menus.h"

namespace qv::styleplayer
{
// Runs a page with two faces, knobs with their mapped controls or step lanes, switched by
// lanesShown, which layout, paint and the mouse routing read. The model in the processor owns the
// links; this class keeps only the row hit areas, the macro being mapped and the link version last
// shown. Edits go to the model first, then refreshMacroMapping brings knobs, captions and the
// page's owner up to date. Menus and prompts answer later through callbacks, so what those need is
// captured when they open. hideControls must run before each layout, because layout appends its
// link rows to the list that hideControls empties.
MacrosArea::MacrosArea (PanelFrame& f, OvlanderProcessor& p) : frame (f), processor (p) {}

void MacrosArea::addModeButtons (juce::Component& host)
{
    const HintedButton table[] = {
        { &macrosOnButton, "macros on", "off: the mapped controls go back to where they sit at 0. Quick a / b", 11.0f },
        { &saveMacrosButton, "save macros", "keep these three macros (names and what they move) for any preset", 11.0f },
        { &loadMacrosButton, "load macros", "put ready made or saved macros on this preset", 11.0f },
        { &stepsButton, "steps", "a lane of steps under each macro, moving what it maps in time", 11.0f },
        { &knobsButton, "knobs", "the three macro knobs and what each one moves", 11.0f },
    };
    for (const auto& e : table)
        addHintedButton (host, e);
}

// The map button is added before the lane's own four buttons, so the host's child order for each
// macro depends on this sequence.
void MacrosArea::addLaneButtons (juce::Component& host, int m)
{
    auto& map = mapButtons[(size_t) m];
    map.caption = "map";
    map.colour = uikit::macroColour (m);
    map.filled = true;
    map.fontHeight = 10.0f;
    setHint (map, "map", "then click knobs on any tab to add or remove them. Click again when done");
    host.addChildComponent (map);
    lanes.addButtons (host, m);
}

void MacrosArea::wireActions()
{
    // Clicking the map button of the macro already being mapped ends mapping; clicking another one
    // moves the mapping straight to it.
    for (int m = 0; m < 3; ++m)
        mapButtons[(size_t) m].onClick = [this, m] { setMappingMacro (mapping == m ? -1 : m); };
    lanes.wireActions();
    macrosOnButton.onClick = [this] {
        frame.flipParam ("macroson");
        // Needed after the flip: the button's caption and the dimming of the macro knobs are set
        // in refreshMacroMapping from the parameter's value.
        refreshMacroMapping();
    };
    saveMacrosButton.onClick = [this] { saveMacrosFlow(); };
    loadMacrosButton.onClick = [this] { showLoadMacroSetMenu (&loadMacrosButton); };
    // lanesShown has to change before resized, since layout reads it to choose between lanes and
    // knobs. The two click handlers hold their own copies of this lambda, so it may go out of
    // scope here.
    const auto showMode = [this] (bool shown) {
        lanesShown = shown;
        frame.frameComponent().resized();
        frame.layoutPageTabs();
        frame.frameComponent().repaint();
    };
    stepsButton.onClick = [showMode] { showMode (true); };
    knobsButton.onClick = [showMode] { showMode (false); };
}

//==============================================================================
void MacrosArea::hideControls()
{
    for (auto& b : mapButtons)
        b.setVisible (false);
    for (juce::Component* c : { (juce::Component*) &macrosOnButton, (juce::Component*) &saveMacrosButton,
                                (juce::Component*) &loadMacrosButton, (juce::Component*) &stepsButton, (juce::Component*) &knobsButton })
        c->setVisible (false);
    lanes.hideButtons();
    // The rows are click targets as well as picture. Left in place they would double up at the
    // next layout, which only adds to them.
    linkRows.clear();
}

void MacrosArea::showMacrosOn() { frame.setSwitchLit (macrosOnButton, frame.paramValue ("macroson") > 0.5f, false, juce::Colour()); }

// f is the line the bottom row of buttons hangs from, their top being 39 above it. The dividers
// are handed back through separators for the caller to draw, and are 14 high so that they sit
// centred beside the 24 high buttons.
void MacrosArea::layout (int f, std::vector<juce::Rectangle<int>>& separators)
{
    if (lanesShown)
    {
        lanes.layout();
    }
    else
    {
        const auto links = processor.macros().copyMacroLinks();
        for (int r = 0; r < 3; ++r)
        {
            if (auto* k = frame.knob (params::macroId (r)))
            {
                k->setName (processor.macros().macroName (r));
                k->place (380 + 180 * r, 435, 28);
                k->setVisible (true);
            }
            mapButtons[(size_t) r].setBounds (325 + 180 * r, 509, 110, 30);
            mapButtons[(size_t) r].setVisible (true);
            int count = 0;
            for (const auto& l : links)
                if (l.macro == r)
                    ++count;
            // There is room for three lines under a knob. Up to 3 links are all listed; with more,
            // 2 are listed and the third line is left for paint's count, so 5 links give 2 rows
            // and "+ 3 MORE".
            const int listed = count <= 3 ? count : 2;
            int k = 0;
            for (const auto& l : links)
                if (l.macro == r && k < listed)
                {
                    linkRows.push_back ({ r, l.param, { 442 + 180 * r, 543 + 17 * k, 20, 17 } });
                    ++k;
                }
        }
    }
    for (auto* b : { &macrosOnButton, &knobsButton, &stepsButton, &saveMacrosButton, &loadMacrosButton })
        b->fontHeight = 9.0f;
    const int b = f - 39;
    knobsButton.setBounds (296, b, 62, 24);
    stepsButton.setBounds (362, b, 62, 24);
    stepsButton.caption = "steps";
    frame.setSwitchLit (knobsButton, ! lanesShown, false, juce::Colour());
    frame.setSwitchLit (stepsButton, lanesShown, false, juce::Colour());
    separators.push_back ({ 432, f - 34, 1, 14 });
    macrosOnButton.setBounds (440, b, 110, 24);
    separators.push_back ({ 558, f - 34, 1, 14 });
    saveMacrosButton.setBounds (570, b, 112, 24);
    loadMacrosButton.setBounds (690, b, 112, 24);
    for (auto* c : { &knobsButton, &stepsButton, &macrosOnButton, &saveMacrosButton, &loadMacrosButton })
        c->setVisible (true);
    // Sets the lane buttons' captions and colours from the model, whichever face is showing, so
    // they are already right when the lanes come up.
    lanes.refresh();
}

//==============================================================================
void MacrosArea::tickLanes (bool open)
{
    if (frame.shownPage() == "MACROS" && lanesShown && ! open)
        lanes.tick();
}

// Only the press asks whether the lanes are shown. Drag and release need no such test, because
// they do nothing unless a press has started a drag.
bool MacrosArea::pressLanes (const juce::MouseEvent& e, juce::Point<int> p) { return lanesShown && lanes.press (e, p); }

bool MacrosArea::dragLane (juce::Point<int> p) { return lanes.drag (p); }

bool MacrosArea::releaseLane() { return lanes.release(); }

void MacrosArea::tickMapping()
{
    // Catches link changes made elsewhere while mapping is on. The refresh stores the new version,
    // so one change leads to one refresh and not one on every tick.
    if (mapping >= 0 && processor.macros().linksVersion() != shownMacroVersion)
        refreshMacroMapping();
}

//==============================================================================
bool MacrosArea::clickKnobsPage (juce::Point<int> p)
{
    if (lanesShown)
        return false;
    for (const auto& row : linkRows)
        if (row.removeArea.expanded (4).contains (p))
        {
            // Each row was built from an existing link, so toggling it takes the link away. The
            // method returns right after the refresh, which calls out through onMappingRefreshed,
            // rather than going on over linkRows.
            processor.macros().toggleMacroLink (row.macro, row.paramId);
            refreshMacroMapping();
            return true;
        }
    for (int k = 0; k < 3; ++k)
        if (p.x >= 320 + 180 * k && p.x < 440 + 180 * k && p.y > 473 && p.y < 496)
        {
            renameMacro (k);
            return true;
        }
    return false;
}

//==============================================================================
void MacrosArea::paint (juce::Graphics& g, const uikit::Palette& palette)
{
    auto& model = processor.macros();
    // Works on a copy of the links. The rows come from the last layout, so a row's range is looked
    // up again here, and one whose link has since gone keeps 0 to 0.
    const auto links = model.copyMacroLinks();
    if (lanesShown)
    {
        lanes.paint (g, palette, links);
        return;
    }
    for (const auto& row : linkRows)
    {
        const auto r = row.removeArea.toFloat();
        uikit::drawText (g, controlName (row.paramId).toUpperCase(), { r.getX() - 124.0f, r.getY(), 70.0f, 18.0f },
                       uikit::monoFont (7.5f, 0.06f), palette.text, juce::Justification::centredLeft);
        float from = 0.0f, to = 0.0f;
        for (const auto& l : links)
            if (l.macro == row.macro && l.param == row.paramId)
            {
                from = l.from;
                to = l.to;
            }
        g.setColour (palette.field);
        g.fillRoundedRectangle (r.getX() - 52.0f, r.getY() + 6.0f, 46.0f, 6.0f, 3.0f);
        g.setColour (uikit::macroColour (juce::jlimit (0, 2, row.macro)));
        // A link may run backwards, so the bar starts at the smaller end: from 0.8 to 0.2 begins
        // 9.2 pixels in and is 27.6 wide. Links with little or no range still get 4 pixels.
        g.fillRoundedRectangle (r.getX() - 52.0f + 46.0f * std::min (from, to), r.getY() + 6.0f,
                                std::max (46.0f * std::abs (to - from), 4.0f), 6.0f, 3.0f);
        uikit::drawText (g, "x", r, uikit::sansFont (9.0f, 0.0f), palette.dim, juce::Justification::centred);
    }
    for (int r = 0; r < 3; ++r)
    {
        int c = 0;
        for (const auto& l : links)
            if (l.macro == r)
                ++c;
        const auto font = uikit::monoFont (7.0f, 0.08f);
        if (c == 0)
            uikit::drawText (g, "NOTHING MAPPED YET", { 300.0f + 180.0f * (float) r, 543.0f, 160.0f, 17.0f }, font, palette.dim,
                           juce::Justification::centred);
        else if (c > 3)
            uikit::drawText (g, "+ " + juce::String (c - 2) + " MORE", { 300.0f + 180.0f * (float) r, 577.0f, 160.0f, 17.0f }, font,
                           palette.dim, juce::Justification::centred);
    }
}

//==============================================================================
MacrosArea::MacroSetMenuIds MacrosArea::MacroSetMenuIds::forCounts (int factoryCount, int setCount)
{
    MacroSetMenuIds ids;
    ids.factoryCount = std::max (0, factoryCount);
    ids.setCount = std::max (0, setCount);
    ids.factoryBase = 1;
    ids.loadBase = ids.factoryBase + ids.factoryCount;
    ids.deleteBase = ids.loadBase + ids.setCount;
    ids.showFolder = ids.deleteBase + ids.setCount;
    return ids;
}

// Fills ids and names as well as building the menu; applyMacroSetChoice needs exactly these two to
// turn a result back into an entry.
juce::PopupMenu MacrosArea::buildMacroSetMenu (MacroSetMenuIds& ids, juce::StringArray& names) const
{
    const auto& moves = moveTable();
    names = processor.macros().listMacroFiles();
    ids = MacroSetMenuIds::forCounts ((int) moves.size(), names.size());

    juce::PopupMenu menu;
    menu.addSectionHeader ("factory");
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
        // Disabled, and its id is negative so that it stays outside the ranges and is ignored by
        // applyMacroSetChoice in any case.
        menu.addItem (-1, "no saved macros yet: save some first", false);
    }
    else
    {
        uikit::addPathLevel (menu, names, {}, ids.loadBase);
        menu.addSeparator();
        juce::PopupMenu deletes;
        // The same names in the same order as for loading, only from another base, so one index
        // serves both submenus.
        uikit::addPathLevel (deletes, names, {}, ids.deleteBase);
        menu.addSubMenu ("delete", deletes);
    }
    menu.addItem (ids.showFolder, "show the macros folder");
    return menu;
}

void MacrosArea::showLoadMacroSetMenu (juce::Component* target)
{
    MacroSetMenuIds ids;
    juce::StringArray names;
    auto menu = buildMacroSetMenu (ids, names);
    // ids and names are captured by value: the answer is read against the list that was on the
    // menu, even if the folder's files change while it is open.
    frame.showPopupMenu (menu, target, [this, ids, names] (int r) { applyMacroSetChoice (ids, names, r); });
}

// Loading a factory or saved set falls through to the refresh at the end. Deleting and opening the
// folder return early because they change no links here, and a move or file that fails to load
// leaves the page and status as they are.
void MacrosArea::applyMacroSetChoice (const MacroSetMenuIds& ids, const juce::StringArray& names, int r)
{
    if (r <= 0)
        return;
    auto& model = processor.macros();
    if (r >= ids.factoryBase && r < ids.factoryBase + ids.factoryCount)
    {
        const int i = r - ids.factoryBase;
        if (! model.applyMove (i))
            return;
        const auto& move = moveTable()[(size_t) i];
        frame.showStatus (move.name, move.description, 6000);
    }
    else if (r >= ids.loadBase && r < ids.loadBase + ids.setCount)
    {
        const auto& name = names[r - ids.loadBase];
        if (! model.loadMacroFile (name))
            return;
        frame.showStatus ("macros", "macros \"" + name + "\" on. Turn a macro to hear it", 6000);
    }
    else if (r >= ids.deleteBase && r < ids.deleteBase + ids.setCount)
    {
        // A copy, not a reference: the prompt is answered after this method has returned, so the
        // callback must hold its own name.
        const auto name = names[r - ids.deleteBase];
        presetbrowser::PromptRequest request;
        request.title = "Delete macros";
        request.message = "Move \"" + name + "\" to the Trash?";
        request.button = "Delete";
        request.cancel = "Cancel";
        juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
        frame.promptBox().ask (request, [safe, name] (const juce::String&) {
            if (safe != nullptr)
                trashMacroSet (name);
        });
        return;
    }
    else if (r == ids.showFolder)
    {
        const auto folder = model.macroFolder();
        // Created first so that there is a folder to open even when nothing has been saved yet.
        folder.createDirectory();
        platform::openFolder (folder);
        return;
    }
    else
    {
        return;
    }
    refreshMacroMapping();
    frame.frameComponent().repaint();
}

//==============================================================================
juce::PopupMenu MacrosArea::buildMacroMenu (int macro) const
{
    juce::PopupMenu menu;
    menu.addItem (1, "rename \"" + processor.macros().macroName (macro) + "\"...");
    menu.addItem (4, macro == mapping ? "finish mapping" : "map controls to it");
    menu.addSeparator();
    menu.addItem (2, "save macros...");
    menu.addItem (3, "load macros...");
    if (auto* midiLearn = frame.learnMenu())
    {
        menu.addSeparator();
        // -1 stands for no parameter, when the knob is absent or not tied to one; the learn menu
        // is given that instead of an index.
        int index = -1;
        if (auto* k = frame.knob (params::macroId (macro)); k != nullptr && k->param != nullptr)
            index = k->param->getParameterIndex();
        midiLearn->addMenuItems (menu, index);
    }
    return menu;
}

void MacrosArea::showMacroMenu (int macro)
{
    auto menu = buildMacroMenu (macro);
    juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
    auto* area = this;
    frame.showMenuAt (menu, nullptr, {}, [safe, area, macro] (int r) {
        if (safe != nullptr)
            area->applyMacroMenuChoice (macro, r);
    });
}

void MacrosArea::applyMacroMenuChoice (int macro, int r)
{
    if (r <= 0)
        return;
    int index = -1;
    if (auto* k = frame.knob (params::macroId (macro)); k != nullptr && k->param != nullptr)
        index = k->param->getParameterIndex();
    // MIDI learn shares this menu, so it is offered the result first, with the same index its
    // items were built with; only what it does not take is read as one of the page's own ids, 1 to
    // 4.
    if (auto* midiLearn = frame.learnMenu(); midiLearn != nullptr && midiLearn->handleMenuResult (r, index))
        return;
    if (r == 1)
        renameMacro (macro);
    else if (r == 2)
        saveMacrosFlow();
    else if (r == 3)
        showLoadMacroSetMenu (nullptr);
    else if (r == 4)
        setMappingMacro (macro == mapping ? -1 : macro);
}

void MacrosArea::renameMacro (int macro)
{
    presetbrowser::PromptRequest request;
    request.title = "Rename macro";
    request.message = "What it does: OPEN UP, WOBBLE, BIG ROOM... (empty: back to macro " + juce::String (macro + 1) + ")";
    request.button = "Rename";
    request.cancel = "Cancel";
    request.initialName = processor.macros().macroName (macro);
    request.nameField = true;
    juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
    auto* area = this;
    frame.promptBox().ask (request, [safe, area, macro] (const juce::String& typed) {
        if (safe == nullptr)
            return;
        // Trimmed before cutting, so leading spaces don't use up the 16 characters. An empty entry
        // or the default name in any case, such as "Macro 2" for index 1, is stored as empty,
        // which puts the macro back on its default.
        auto name = typed.trim().substring (0, 16);
        if (name.isEmpty() || name.equalsIgnoreCase ("macro " + juce::String (macro + 1)))
            name.clear();
        area->processor.macros().setMacroName (macro, name);
        area->refreshMacroMapping();
    });
}

void MacrosArea::saveMacrosFlow()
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
    juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
    auto* area = this;
    frame.promptBox().ask (request, [safe, area] (const juce::String& name) {
        if (safe == nullptr)
            return;
        // Kept as a lambda because it runs either at once or after the second prompt. It captures
        // what it needs by value and checks the component again, since the editor may close while
        // that prompt is waiting.
        const auto save = [safe, area, name] {
            if (safe == nullptr)
                return;
            if (area->processor.macros().saveMacroFile (name))
            {
                settings::setLastSaveFolder ("Ovlander macros", name.containsChar ('/') ? name.upToLastOccurrenceOf ("/", false, false) : name);
                area->frame.showStatus (area->frame.statusHeading(), "saved macros \"" + name + "\". LOAD MACROS puts them on any preset", 6000);
            }
            else
            {
                area->frame.showStatus (area->frame.statusHeading(), "couldn't save the macros", 6000);
            }
        };
        // Asks before overwriting: a name already in the list goes through a second prompt, and
        // cancelling there leaves the saved set untouched.
        if (area->processor.macros().listMacroFiles().contains (name))
        {
            presetbrowser::PromptRequest replace;
            replace.title = "Replace macros?";
            replace.message = "\"" + name + "\" already exists. Replace it?";
            replace.button = "Replace";
            replace.cancel = "Cancel";
            area->frame.promptBox().ask (replace, [save] (const juce::String&) { save(); });
        }
        else
        {
            save();
        }
    });
}

// Takes 0 to 2 to start mapping that macro, or -1 to stop. The hint area is repainted as well, as
// the refresh does not cover it.
void MacrosArea::setMappingMacro (int macro)
{
    mapping = macro;
    refreshMacroMapping();
    frame.frameComponent().repaint (frame.hintBounds());
}

// While a macro is being mapped, a click on a knob adds or removes its link, and a drag on a knob
// already linked sets the far end of the range to where the knob now stands. The "macro" prefix
// keeps the macros' own controls out, so a macro cannot move itself or another.
void MacrosArea::mapKnob (const juce::String& paramId, bool dragged)
{
    if (mapping < 0 || paramId.startsWith ("macro"))
        return;
    auto& model = processor.macros();
    if (! dragged)
    {
        // These controls, and ids with no parameter behind them, cannot be linked.
        if (processor.parameters().getParameter (paramId) != nullptr && paramId != "macroson" && paramId != "bypass"
            && paramId != "volume" && paramId != "mpe")
            model.toggleMacroLink (mapping, paramId);
    }
    else if (model.hasLink (mapping, paramId))
    {
        if (auto* p = processor.parameters().getParameter (paramId))
            model.setLinkTo (mapping, paramId, juce::jlimit (0.0f, 1.0f, p->getValue()));
        // Run after the new end is stored, so that the model applies the macro with the changed
        // range.
        model.applyMacro (mapping, -1);
    }
    refreshMacroMapping();
}

// Tries the label on the knob, then the parameter's name cut to 20 characters, then the bare id,
// so a link whose control is not on the panel still gets a readable row.
juce::String MacrosArea::controlName (const juce::String& paramId) const
{
    if (auto* k = frame.knob (paramId); k != nullptr && k->label.isNotEmpty())
        return k->label;
    if (auto* p = processor.parameters().getParameter (paramId))
        return p->getName (20);
    return paramId;
}

void MacrosArea::refreshMacroMapping()
{
    auto& model = processor.macros();
    const auto links = model.copyMacroLinks();
    shownMacroVersion = model.linksVersion();
    int counts[3] {};
    for (const auto& l : links)
        if (l.macro >= 0 && l.macro < 3)
            ++counts[l.macro];
    for (auto& [id, k] : frame.allKnobs())
    {
        if (id.startsWith ("macro"))
            continue;
        // Rebuilt from nothing for each knob, so removed links disappear too. The slider's
        // properties carry the result: "mods" lists the macros that move the knob, and "learn"
        // holds the colour of the macro being mapped.
        juce::Array<juce::var> mods;
        for (const auto& l : links)
            if (l.param == id)
                mods.add (l.macro);
        k->slider.getProperties().set ("mods", mods);
        if (mapping >= 0 && id != "volume")
            k->slider.getProperties().set ("learn", (juce::int64) uikit::macroColour (mapping).getARGB());
        else
            k->slider.getProperties().remove ("learn");
        k->repaint();
    }
    const bool on = frame.paramValue ("macroson") > 0.5f;
    for (int i = 0; i < 3; ++i)
    {
        auto& b = mapButtons[(size_t) i];
        // Mapping comes before the count, so the active macro reads "mapping..." even with links;
        // otherwise 3 links read "map  3" and none just "map".
        b.caption = i == mapping ? juce::String ("mapping...") : counts[i] == 0 ? juce::String ("map") : "map  " + juce::String (counts[i]);
        b.on = i == mapping;
        b.repaint();
        if (auto* k = frame.knob (params::macroId (i)))
            k->setAlpha (on ? 1.0f : 0.35f);
    }
    macrosOnButton.caption = on ? "macros on" : "macros off";
    macrosOnButton.colour = on ? frame.litColour() : juce::Colour();
    macrosOnButton.on = macrosOnButton.framed = false;
    macrosOnButton.repaint();

    // Comes last, when knobs and buttons are already up to date, and passes the number of links
    // over the three macros. The callback is optional.
    if (onMappingRefreshed)
        onMappingRefreshed (counts[0] + counts[1] + counts[2]);
}

} // namespace qv::styleplayer
