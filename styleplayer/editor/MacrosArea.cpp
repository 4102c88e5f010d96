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
#include "uikit/mod/StepFills.h"

namespace qv::styleplayer
{
MacrosArea::MacrosArea (PanelFrame& f, OvlanderProcessor& p) : frame (f), processor (p) {}

void MacrosArea::repaintFrame (juce::Rectangle<int> area) { frame.frameComponent().repaint (area); }

void MacrosArea::addModeButtons (juce::Component& host)
{
    const std::pair<sui::Button*, std::pair<const char*, const char*>> table[] = {
        { &macrosOnButton, { "macros on", "off: the mapped controls go back to where they sit at 0. Quick a / b" } },
        { &saveMacrosButton, { "save macros", "keep these three macros (names and what they move) for any preset" } },
        { &loadMacrosButton, { "load macros", "put ready made or saved macros on this preset" } },
        { &stepsButton, { "steps", "a lane of steps under each macro, moving what it maps in time" } },
        { &knobsButton, { "knobs", "the three macro knobs and what each one moves" } },
    };
    for (const auto& [b, h] : table)
    {
        setHint (*b, h.first, h.second);
        b->fontHeight = 11.0f;
        host.addChildComponent (*b);
    }
}

void MacrosArea::addLaneButtons (juce::Component& host, int m)
{
    auto& map = mapButtons[(size_t) m];
    map.caption = "map";
    map.colour = sui::macroColour (m);
    map.filled = true;
    map.fontHeight = 10.0f;
    setHint (map, "map", "then click knobs on any tab to add or remove them. Click again when done");
    host.addChildComponent (map);

    laneOnButtons[(size_t) m].colour = sui::macroColour (m);
    const std::pair<sui::Button*, std::pair<const char*, const char*>> lanes[] = {
        { &laneOnButtons[(size_t) m], { "steps on", "this macro's steps on or off. Right-click a step to split it" } },
        { &laneRateButtons[(size_t) m], { "step", "how long each step lasts, in time with the song" } },
        { &laneGlideButtons[(size_t) m], { "glide", "on: slides from step to step. Off: jumps (choppy, gated)" } },
        { &laneLengthButtons[(size_t) m], { "length", "how many steps before it goes round: odd ones for rhythms across the bar" } },
    };
    for (const auto& [b, h] : lanes)
    {
        b->fontHeight = 9.0f;
        setHint (*b, h.first, h.second);
        host.addChildComponent (*b);
    }
}

void MacrosArea::wireActions()
{
    for (int m = 0; m < 3; ++m)
    {
        mapButtons[(size_t) m].onClick = [this, m] { setMappingMacro (mapping == m ? -1 : m); };
        auto& lane = processor.macros().lanes()[(size_t) m];
        laneOnButtons[(size_t) m].onClick = [this, &lane] {
            lane.on.store (! lane.on.load());
            processor.macros().publishLanes();
            refreshLanes();
            frame.frameComponent().repaint();
        };
        laneRateButtons[(size_t) m].onClick = [this, &lane] {
            lane.rate.store ((juce::jlimit (0, 3, lane.rate.load()) + 1) % 4);
            processor.macros().publishLanes();
            refreshLanes();
        };
        laneGlideButtons[(size_t) m].onClick = [this, &lane] {
            lane.glide.store (! lane.glide.load());
            processor.macros().publishLanes();
            refreshLanes();
        };
        laneLengthButtons[(size_t) m].onClick = [this, m] { showLaneLengthMenu (m); };
    }
    macrosOnButton.onClick = [this] {
        frame.flipParam ("macroson");
        refreshMacroMapping();
    };
    saveMacrosButton.onClick = [this] { saveMacrosFlow(); };
    loadMacrosButton.onClick = [this] { showLoadMacroSetMenu (&loadMacrosButton); };
    const auto showMode = [this] (bool lanes) {
        lanesShown = lanes;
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
    for (int m = 0; m < 3; ++m)
        for (auto* b : { &laneOnButtons[(size_t) m], &laneRateButtons[(size_t) m], &laneLengthButtons[(size_t) m],
                         &laneGlideButtons[(size_t) m] })
            b->setVisible (false);
    linkRows.clear();
}

void MacrosArea::showMacrosOn() { frame.setSwitchLit (macrosOnButton, frame.paramValue ("macroson") > 0.5f, false, juce::Colour()); }

void MacrosArea::layout (int f, std::vector<juce::Rectangle<int>>& separators)
{
    if (lanesShown)
    {
        for (int r = 0; r < 3; ++r)
        {
            const int y = 396 + 70 * r;
            laneOnButtons[(size_t) r].setBounds (296, y, 76, 24);
            laneRateButtons[(size_t) r].setBounds (718, y, 50, 24);
            laneGlideButtons[(size_t) r].setBounds (772, y, 64, 24);
            laneLengthButtons[(size_t) r].setBounds (718, y + 30, 118, 24);
            for (auto* b : { &laneOnButtons[(size_t) r], &laneRateButtons[(size_t) r], &laneGlideButtons[(size_t) r],
                             &laneLengthButtons[(size_t) r] })
                b->setVisible (true);
        }
    }
    else
    {
        const auto links = processor.macros().copyMacroLinks();
        for (int r = 0; r < 3; ++r)
        {
            if (auto* k = frame.knob (hw::macroId (r)))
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
    refreshLanes();
}

//==============================================================================
void MacrosArea::tickLanes (bool open)
{
    if (frame.shownPage() == "MACROS" && lanesShown && ! open)
        for (int j = 0; j < 3; ++j)
        {
            const int step = processor.macros().laneStep (j);
            if (step != shownLaneStep[j])
            {
                shownLaneStep[j] = step;
                frame.frameComponent().repaint (373, 393 + 70 * j, 342, 62);
            }
        }
}

void MacrosArea::tickMapping()
{
    if (mapping >= 0 && processor.macros().linksVersion() != shownMacroVersion)
        refreshMacroMapping();
}

//==============================================================================
bool MacrosArea::pressLanes (const juce::MouseEvent& e, juce::Point<int> p)
{
    if (! lanesShown)
        return false;
    for (int r = 0; r < 3; ++r)
        if (juce::Rectangle<int> (376, 396 + 70 * r, 21 * 16, 56).contains (p))
        {
            if (e.mods.isPopupMenu())
                showLaneStepMenu (r, std::min ((p.x - 376) / 21, 15));
            else
            {
                draggingLane = r;
                setLaneStepAt (r, p);
            }
            return true;
        }
    return false;
}

bool MacrosArea::dragLane (juce::Point<int> p)
{
    if (draggingLane < 0)
        return false;
    setLaneStepAt (draggingLane, p);
    return true;
}

bool MacrosArea::releaseLane()
{
    if (draggingLane < 0)
        return false;
    draggingLane = -1;
    return true;
}

bool MacrosArea::clickKnobsPage (juce::Point<int> p)
{
    if (lanesShown)
        return false;
    for (const auto& row : linkRows)
        if (row.removeArea.expanded (4).contains (p))
        {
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
void MacrosArea::paint (juce::Graphics& g, const sui::Palette& palette)
{
    auto& model = processor.macros();
    const auto links = model.copyMacroLinks();
    if (lanesShown)
    {
        for (int r = 0; r < 3; ++r)
        {
            const auto& lane = model.lanes()[(size_t) r];
            const int y = 396 + 70 * r, cur = model.laneStep (r), length = lane.length.load();
            const auto colour = sui::macroColour (r);
            for (int l = 0; l < 16; ++l)
            {
                const float x = 376.0f + 21.0f * (float) l;
                const float a = l < length ? 1.0f : 0.25f;
                g.setColour ((l & 4) != 0 ? palette.field.withAlpha (0.55f * a) : palette.tint.withMultipliedAlpha (a));
                g.fillRoundedRectangle (x, (float) y, 19.0f, 56.0f, 3.0f);
                const int n = juce::jlimit (1, 4, lane.parts[(size_t) l].load());
                const float pw = (19.0f - (float) (n - 1)) / (float) n;
                for (int q = 0; q < n; ++q)
                {
                    const float px = x + (float) q * (pw + 1.0f);
                    const float v = lane.value (l, q);
                    if (n > 1)
                    {
                        g.setColour (palette.back.withAlpha ((juce::uint8) 0x59));
                        g.fillRect (px, (float) y + 54.0f, pw, 2.0f);
                    }
                    if (v > 0.001f)
                    {
                        const float hb = std::max (56.0f * v, 2.0f);
                        g.setColour (colour.withAlpha (std::min (1.0f, a * (lane.on.load() ? 1.0f : 0.45f))));
                        g.fillRoundedRectangle (px, (float) y + 56.0f - hb, pw, hb, n == 1 ? 3.0f : 1.5f);
                    }
                }
                if (l == cur)
                {
                    g.setColour (palette.text);
                    g.drawRoundedRectangle (x + 0.5f, (float) y + 0.5f, 18.0f, 55.0f, 3.0f, 1.5f);
                }
            }
            int c = 0;
            for (const auto& link : links)
                if (link.macro == r)
                    ++c;
            const auto* p = processor.parameters.getParameter (hw::macroId (r));
            const int pct = p != nullptr ? juce::roundToInt (p->getValue() * 100.0f) : 0;
            sui::drawText (g, c > 0 ? juce::String (c) + " MAPPED . " + juce::String (pct) + " %" : juce::String ("NOTHING MAPPED"),
                           { 300.0f, (float) y + 30.0f, 72.0f, 24.0f }, sui::monoFont (6.5f, 0.04f), palette.dim,
                           juce::Justification::centredLeft);
        }
        return;
    }
    for (const auto& row : linkRows)
    {
        const auto r = row.removeArea.toFloat();
        sui::drawText (g, controlName (row.paramId).toUpperCase(), { r.getX() - 124.0f, r.getY(), 70.0f, 18.0f },
                       sui::monoFont (7.5f, 0.06f), palette.text, juce::Justification::centredLeft);
        float from = 0.0f, to = 0.0f;
        for (const auto& l : links)
            if (l.macro == row.macro && l.param == row.paramId)
            {
                from = l.from;
                to = l.to;
            }
        g.setColour (palette.field);
        g.fillRoundedRectangle (r.getX() - 52.0f, r.getY() + 6.0f, 46.0f, 6.0f, 3.0f);
        g.setColour (sui::macroColour (juce::jlimit (0, 2, row.macro)));
        g.fillRoundedRectangle (r.getX() - 52.0f + 46.0f * std::min (from, to), r.getY() + 6.0f,
                                std::max (46.0f * std::abs (to - from), 4.0f), 6.0f, 3.0f);
        sui::drawText (g, "x", r, sui::sansFont (9.0f, 0.0f), palette.dim, juce::Justification::centred);
    }
    for (int r = 0; r < 3; ++r)
    {
        int c = 0;
        for (const auto& l : links)
            if (l.macro == r)
                ++c;
        const auto font = sui::monoFont (7.0f, 0.08f);
        if (c == 0)
            sui::drawText (g, "NOTHING MAPPED YET", { 300.0f + 180.0f * (float) r, 543.0f, 160.0f, 17.0f }, font, palette.dim,
                           juce::Justification::centred);
        else if (c > 3)
            sui::drawText (g, "+ " + juce::String (c - 2) + " MORE", { 300.0f + 180.0f * (float) r, 577.0f, 160.0f, 17.0f }, font,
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
        menu.addItem (-1, "no saved macros yet: save some first", false);
    }
    else
    {
        sui::addPathLevel (menu, names, {}, ids.loadBase);
        menu.addSeparator();
        juce::PopupMenu deletes;
        sui::addPathLevel (deletes, names, {}, ids.deleteBase);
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
    frame.showPopupMenu (menu, target, [this, ids, names] (int r) { applyMacroSetChoice (ids, names, r); });
}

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
        int index = -1;
        if (auto* k = frame.knob (hw::macroId (macro)); k != nullptr && k->param != nullptr)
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
    if (auto* k = frame.knob (hw::macroId (macro)); k != nullptr && k->param != nullptr)
        index = k->param->getParameterIndex();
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

void MacrosArea::setMappingMacro (int macro)
{
    mapping = macro;
    refreshMacroMapping();
    frame.frameComponent().repaint (frame.hintBounds());
}

void MacrosArea::mapKnob (const juce::String& paramId, bool dragged)
{
    if (mapping < 0 || paramId.startsWith ("macro"))
        return;
    auto& model = processor.macros();
    if (! dragged)
    {
        if (processor.parameters.getParameter (paramId) != nullptr && paramId != "macroson" && paramId != "bypass"
            && paramId != "volume" && paramId != "mpe")
            model.toggleMacroLink (mapping, paramId);
    }
    else if (model.hasLink (mapping, paramId))
    {
        if (auto* p = processor.parameters.getParameter (paramId))
            model.setLinkTo (mapping, paramId, juce::jlimit (0.0f, 1.0f, p->getValue()));
        model.applyMacro (mapping, -1);
    }
    refreshMacroMapping();
}

juce::String MacrosArea::controlName (const juce::String& paramId) const
{
    if (auto* k = frame.knob (paramId); k != nullptr && k->label.isNotEmpty())
        return k->label;
    if (auto* p = processor.parameters.getParameter (paramId))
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
        juce::Array<juce::var> mods;
        for (const auto& l : links)
            if (l.param == id)
                mods.add (l.macro);
        k->slider.getProperties().set ("mods", mods);
        if (mapping >= 0 && id != "volume")
            k->slider.getProperties().set ("learn", (juce::int64) sui::macroColour (mapping).getARGB());
        else
            k->slider.getProperties().remove ("learn");
        k->repaint();
    }
    const bool on = frame.paramValue ("macroson") > 0.5f;
    for (int i = 0; i < 3; ++i)
    {
        auto& b = mapButtons[(size_t) i];
        b.caption = i == mapping ? juce::String ("mapping...") : counts[i] == 0 ? juce::String ("map") : "map  " + juce::String (counts[i]);
        b.on = i == mapping;
        b.repaint();
        if (auto* k = frame.knob (hw::macroId (i)))
            k->setAlpha (on ? 1.0f : 0.35f);
    }
    macrosOnButton.caption = on ? "macros on" : "macros off";
    macrosOnButton.colour = on ? frame.litColour() : juce::Colour();
    macrosOnButton.on = macrosOnButton.framed = false;
    macrosOnButton.repaint();

    if (onMappingRefreshed)
        onMappingRefreshed (counts[0] + counts[1] + counts[2]);
}

//==============================================================================
void MacrosArea::refreshLanes()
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
        set (laneOnButtons[(size_t) m], processor.macros().macroName (m), lane.on.load() ? sui::macroColour (m) : frame.framePalette().dim);
        set (laneRateButtons[(size_t) m], rates[juce::jlimit (0, 3, lane.rate.load())], frame.framePalette().text);
        set (laneGlideButtons[(size_t) m], "glide", lane.glide.load() ? frame.litColour() : juce::Colour());
        set (laneLengthButtons[(size_t) m], juce::String (lane.length.load()) + " steps", frame.framePalette().text);
    }
}

void MacrosArea::setLaneStepAt (int m, juce::Point<int> p)
{
    auto& model = processor.macros();
    auto& lane = model.lanes()[(size_t) m];
    const int step = juce::jlimit (0, 15, (p.x - 376) / 21);
    float v = juce::jlimit (0.0f, 1.0f, (float) (70 * m - p.y + 452) / 56.0f);
    if (v < 0.06f)
        v = 0.0f;
    if (v > 0.94f)
        v = 1.0f;
    const int n = juce::jlimit (1, 4, lane.parts[(size_t) step].load());
    int part = n * (p.x - 21 * step - 376) / 19;
    if (part >= 0)
        part = std::min (part, n - 1);
    lane.setValue (step, part >= 1 && part <= 3 ? part : 0, v);
    model.publishLanes();
    repaintFrame (juce::Rectangle<int> (374, 394 + 70 * m, 340, 60).getIntersection (frame.frameComponent().getLocalBounds()));
}

juce::PopupMenu MacrosArea::buildLaneStepMenu (int m, int step) const
{
    const auto& lane = processor.macros().lanes()[(size_t) m];
    const int r = juce::jlimit (0, 3, lane.rate.load());
    const int n = juce::jlimit (1, 4, lane.parts[(size_t) juce::jlimit (0, 15, step)].load());
    static const char* const halves[] = { "1/8", "1/16", "1/32", "1/64" };
    static const char* const quarters[] = { "1/16", "1/32", "1/64", "1/128" };
    juce::PopupMenu menu;
    menu.addSectionHeader ("step " + juce::String (step + 1));
    menu.addItem (101, "whole step", true, n == 1);
    menu.addItem (102, juce::String ("split in 2 (") + halves[r] + " each)", true, n == 2);
    menu.addItem (103, "split in 3 (triplets)", true, n == 3);
    menu.addItem (104, juce::String ("split in 4 (") + quarters[r] + " each)", true, n == 4);
    menu.addSeparator();
    juce::PopupMenu fill;
    sui::addFillPatternItems (fill);
    menu.addSubMenu ("the whole lane", fill);
    return menu;
}

void MacrosArea::showLaneStepMenu (int m, int step)
{
    auto menu = buildLaneStepMenu (m, step);
    juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
    auto* area = this;
    frame.showMenuAt (menu, nullptr, {}, [safe, area, m, step] (int r) {
        if (safe != nullptr)
            area->applyLaneStepChoice (m, step, r);
    });
}

void MacrosArea::applyLaneStepChoice (int m, int step, int r)
{
    if (r <= 0)
        return;
    if (r <= 100)
    {
        fillStepLane (m, r);
        return;
    }
    processor.macros().splitStep (m, step, r - 100);
    repaintFrame (juce::Rectangle<int> (373, 393 + 70 * m, 342, 62).getIntersection (frame.frameComponent().getLocalBounds()));
}

void MacrosArea::fillStepLane (int m, int pattern)
{
    auto& model = processor.macros();
    auto& lane = model.lanes()[(size_t) m];
    juce::Random random;
    random.setSeedRandomly();
    sui::fillStepLane (lane, pattern, random);
    model.publishLanes();
    frame.frameComponent().repaint();
}

void MacrosArea::showLaneLengthMenu (int m)
{
    auto& lane = processor.macros().lanes()[(size_t) m];
    juce::PopupMenu menu;
    for (int n = 2; n <= 16; ++n)
        menu.addItem (n, juce::String (n) + " steps", true, n == lane.length.load());
    frame.showPopupMenu (menu, &laneLengthButtons[(size_t) m], [this, &lane] (int r) {
        if (r < 2 || r > 16)
            return;
        lane.length.store (r);
        processor.macros().publishLanes();
        refreshLanes();
        frame.frameComponent().repaint();
    });
}

} // namespace qv::styleplayer
