// The macros area: mapping knobs, the "x" marks and the links of the MACROS page, the macro
// menu with rename, and the macro sets (saved with a name and a folder, loaded from the factory
// list or from the user's files, deleted, their folder shown). Message thread only.

#include "bass/editor/MacrosArea.h"

#include "bass/editor/MacrosUi.h"
#include "bass/editor/PanelGrid.h"
#include "bass/processor/GruntelPresets.h"
#include "bass/processor/MacroSets.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::bass::bassui
{
namespace
{
// Fills in what every prompt here shares. Name field and folder picker are left for the caller to
// switch on.
presetbrowser::PromptRequest request (const juce::String& title, const juce::String& message, const juce::String& button)
{
    presetbrowser::PromptRequest r;
    r.title = title;
    r.message = message;
    r.button = button;
    r.cancel = "Cancel";
    return r;
}
} // namespace

MacrosArea::MacrosArea (GruntelProcessor& p, juce::Component& f, const KnobMap& k, Links l)
    : namePrompt (f), processor (p), frame (f), knobs (k), links (std::move (l))
{
}

// Gives null for an id that has no knob, so callers have to check before they use the result.
uikit::Knob* MacrosArea::knob (const juce::String& id) const
{
    auto it = knobs.find (id);
    return it == knobs.end() ? nullptr : it->second.get();
}

void MacrosArea::addMacroButtons (int m)
{
    auto& map = macroMapButtons[(size_t) m];
    map.caption = "map";
    map.hint = "click, then click any knobs to link them";
    map.colour = macroColour (m);
    map.filled = true;
    map.fontHeight = 10.0f;
    map.onClick = [this, m] {
        // The same button ends mapping, another macro's button moves it over: with macro 0
        // mapping, button 1 sets 1, and button 1 again sets -1.
        mappingMacro = mappingMacro == m ? -1 : m;
        links.linksChanged();
        if (mappingMacro >= 0)
            links.flash ("map", "click the knobs macro " + juce::String (m + 1) + " should turn, then map again", 4000);
        frame.repaint();
    };
    // Added hidden: the buttons show only once the page's layout makes them visible.
    frame.addChildComponent (map);
    // The save and load buttons serve all three macros, so they are set up only during the first
    // macro's call.
    if (m == 0)
    {
        saveMacrosButton.fontHeight = loadMacrosButton.fontHeight = 9.5f;
        saveMacrosButton.hint = "keep these three macros (names + what they move) to use on any preset";
        loadMacrosButton.hint = "put a ready made or saved set of macros on this preset";
        saveMacrosButton.onClick = [this] { askSaveMacroSet(); };
        loadMacrosButton.onClick = [this] { showLoadMacroSetMenu (&loadMacrosButton); };
        frame.addChildComponent (saveMacrosButton);
        frame.addChildComponent (loadMacrosButton);
    }
}

//==============================================================================
bool MacrosArea::releaseOnFrame (const juce::MouseEvent& e, bool namesShown)
{
    const auto p = e.getPosition();
    for (const auto& spot : removeSpots)
        if (spot.area.contains (p))
        {
            const auto what = linkLabel (spot.paramId).toLowerCase();
            // Label and macro are copied before the link changes: linksChanged can lead to a new
            // layout that clears and refills removeSpots, and spot would then refer to a removed
            // element. Returning straight afterwards also ends the loop over that list.
            const int macro = spot.macro;
            processor.history().beginEditOnMessageThread();
            processor.toggleMacroLink (macro, spot.paramId);
            processor.history().endEdit();
            links.linksChanged();
            links.flash ("macros", what + " no longer follows " + processor.macroName (macro), 2500);
            return true;
        }
    // A press on a macro's name renames it, while a popup-menu click falls through to false and
    // stays with the caller. The name boxes begin at 36, 308 and 580.
    if (namesShown && ! e.mods.isPopupMenu())
        for (int j = 0; j < 3; ++j)
            if (juce::Rectangle<int> (36 + 272 * j, 208, 232, 36).contains (p))
            {
                renameMacro (j);
                return true;
            }
    return false;
}

int MacrosArea::macroOfKnob (const juce::Component* c) const
{
    for (int m = 0; m < 3; ++m)
        if (auto* k = knob ("macro" + juce::String (m + 1)); k != nullptr && c == &k->slider)
            return m;
    return -1;
}

void MacrosArea::releaseOnKnob (const juce::MouseEvent& e)
{
    if (mappingMacro < 0)
        return;
    for (auto& [id, k] : knobs)
        if (e.eventComponent == &k->slider)
        {
            processor.history().beginEditOnMessageThread();
            // The helper is told whether the mouse was dragged and reports whether the links
            // changed. The edit is closed in either case, before anyone is notified.
            const bool changed = mapKnobRelease (processor, mappingMacro, id, e.mouseWasDraggedSinceMouseDown());
            processor.history().endEdit();
            if (changed)
            {
                links.linksChanged();
                links.flash ("macro " + juce::String (mappingMacro + 1), processor.macroName (mappingMacro) + " moves " + k->label, 2500);
            }
            return;
        }
}

//==============================================================================
void MacrosArea::showMacroMenu (int macro)
{
    // The menu clamps a macro out of range, while renameMacro ignores one.
    macro = juce::jlimit (0, 2, macro);
    juce::PopupMenu menu;
    menu.addItem (1, "rename \"" + processor.macroName (macro) + "\"...");
    menu.addSeparator();
    menu.addItem (2, "save macros...");
    menu.addItem (3, "load macros...");
    const juce::String id = "macro" + juce::String (macro + 1);
    // Without a knob for this macro the menu is still shown, with a null target.
    auto* target = knob (id);
    links.showParamMenu (std::move (menu), id, target != nullptr ? &target->slider : nullptr, [this, macro] (int item) {
        if (item == 1)
            renameMacro (macro);
        else if (item == 2)
            askSaveMacroSet();
        else if (item == 3)
            showLoadMacroSetMenu (nullptr);
    });
}

void MacrosArea::renameMacro (int macro)
{
    if (macro < 0 || macro > 2)
        return;
    const juce::String n (macro + 1);
    auto r = request ("Rename macro", "What it does: WOBBLE, GRIT, OPEN UP ... (empty = back to macro " + n + ")", "Rename");
    r.nameField = true;
    r.initialName = processor.macroName (macro);
    // The answer comes after this method has returned, so the macro index is captured by value.
    namePrompt.ask (r, [this, macro] (const juce::String& text) {
        // A name is part of the macros' undo state: renaming is a step of its own.
        processor.history().beginEditOnMessageThread();
        processor.modulation().setMacroName (macro, text);
        processor.history().endEdit();
        links.macrosChanged();
    });
}

//==============================================================================
void MacrosArea::askSaveMacroSet()
{
    const auto folders = processor.modulation().listMacroFolders();
    auto r = request ("Save macros", "Name this set of macros, and pick its folder. Load it on any preset later", "Save");
    r.nameField = true;
    r.initialName = "My Macros";
    r.folderPicker = true;
    r.folders = folders;
    r.folder = proposedMacroFolder (folders);
    namePrompt.ask (r, [this] (const juce::String& typed) {
        // The typed text is cleaned first, so the check for an existing set and the save both use
        // the name the file will have. If nothing is left of it, saving stops without a message.
        const auto name = cleanPresetPath (typed);
        if (name.isEmpty())
            return;
        if (listMacroSetFiles().contains (name))
        {
            // A taken name asks a second time. The save then happens in that prompt's callback,
            // which is why this branch returns.
            namePrompt.ask (request ("Replace macros?", replacePromptText (name), "Replace"),
                            [this, name] (const juce::String&) { saveMacroSetNamed (name); });
            return;
        }
        saveMacroSetNamed (name);
    });
}

void MacrosArea::saveMacroSetNamed (const juce::String& name)
{
    // The qualifier is needed: the plain name would find this member function and not the free
    // function that writes the set.
    links.say (bassui::saveMacroSetNamed (processor, name), 6000);
    frame.repaint();
}

void MacrosArea::showLoadMacroSetMenu (juce::Component* target)
{
    const auto saved = listMacroSetFiles();
    // The callback keeps the very list the menu was made from. Ids are decoded as positions in it,
    // so files that come or go while the menu is open cannot shift the choice to another set.
    links.showMenu (makeMacroSetMenu (saved), target, [this, saved] (int id) { handleMacroSetMenuResult (saved, id); });
}

void MacrosArea::handleMacroSetMenuResult (const juce::StringArray& saved, int id)
{
    const auto choice = decodeMacroSetChoice (saved, id);
    switch (choice.kind)
    {
        case MacroSetChoice::nothing:
            return;
        case MacroSetChoice::remove:
        {
            // The name is copied because the prompt is answered later, when the list passed in by
            // reference may no longer exist. Deleting a set returns before the undo step below is
            // opened.
            const auto name = saved[choice.index];
            namePrompt.ask (request ("Delete macros", deletePromptText (name), "Delete"),
                            [this, name] (const juce::String&) { trashMacroSet (processor, name); });
            return;
        }
        case MacroSetChoice::showFolder:
            // Showing the folder changes no macro, so it needs no undo step and its returned text
            // is not used.
            applyMacroSetChoice (processor, saved, choice);
            return;
        case MacroSetChoice::load:
        case MacroSetChoice::factory:
            break;
    }

    // Putting a set on moves the macros' values and replaces their links: one undo step.
    processor.history().beginEditOnMessageThread();
    const auto message = applyMacroSetChoice (processor, saved, choice);
    processor.history().endEdit();
    // An empty message means nothing to report: no status is shown and macrosChanged is not
    // called. The edit has already been closed by this point.
    if (message.isEmpty())
        return;
    links.say (message, 6000);
    links.macrosChanged();
}

//==============================================================================
void MacrosArea::refreshMarks()
{
    refreshMacroMarks (knobs, processor.modulation().copyMacroLinks(), mappingMacro, macroMapButtons);
    for (auto& b : macroMapButtons)
        b.repaint();
}

// Clears the remove spots as well, so that hidden marks cannot be clicked. placeRemoveSpots only
// appends, so this has to run before the spots are placed again.
void MacrosArea::hideAll()
{
    for (auto& b : macroMapButtons)
        b.setVisible (false);
    saveMacrosButton.setVisible (false);
    loadMacrosButton.setVisible (false);
    removeSpots.clear();
}

void MacrosArea::placeRemoveSpots()
{
    // Counts the rows used in each macro's column. From the fourth link of a macro on there is no
    // spot, just as paintLinks draws only three.
    std::array<int, 3> spots {};
    for (const auto& link : processor.modulation().copyMacroLinks())
        if (link.macro >= 0 && link.macro < 3 && spots[(size_t) link.macro] < 3)
        {
            // Links of macros 0, 1, 0 get rows 0, 0 and 1, at y 532, 532 and 562. Order, row
            // height and the offset of 210 have to match paintLinks, or a click would remove a
            // different link from the one shown.
            const int j = spots[(size_t) link.macro]++;
            removeSpots.push_back ({ link.macro, link.param, { columnX (link.macro) + 210, 532 + 30 * j, 28, 24 } });
        }
}

// Prefers the knob's label, then the parameter's own name cut to 20 characters, and last the bare
// id, so a link always has some text.
juce::String MacrosArea::linkLabel (const juce::String& paramId) const
{
    if (auto* k = knob (paramId); k != nullptr && k->label.isNotEmpty())
        return k->label;
    if (auto* prm = processor.parameters().getParameter (paramId))
        return prm->getName (20);
    return paramId;
}

void MacrosArea::paintLinks (juce::Graphics& g, const uikit::Palette& p) const
{
    const auto macroLinks = processor.modulation().copyMacroLinks();
    for (int k = 0; k < 3; ++k)
    {
        const float X = (float) columnX (k);
        uikit::drawCaps (g, p, { X, 508.0f, 256.0f, 14.0f }, "controls", 9.5f, juce::Colour (0x00000000));
        int j = 0;
        for (const auto& link : macroLinks)
        {
            if (link.macro != k || j >= 3)
                continue;
            // The row counter moves on only for links that are drawn, so it is still 0 after the
            // loop when this macro has none, and the "nothing mapped yet" text appears.
            const float y = 532.0f + 30.0f * (float) j++;
            uikit::drawText (g, linkLabel (link.param).toUpperCase(), { X + 18.0f, y, 86.0f, 18.0f }, uikit::monoFont (9.5f, 0.06f),
                           p.text, juce::Justification::centredLeft);
            g.setColour (p.field);
            g.fillRoundedRectangle (X + 104.0f, y + 5.0f, 100.0f, 8.0f, 4.0f);
            g.setColour (macroColour (k));
            // The bar covers the linked range in either direction: from 0.8 to 0.2 starts 20 units
            // into the track and is 60 wide. Equal ends would give no width, so at least 6 units
            // are drawn.
            g.fillRoundedRectangle (X + 104.0f + 100.0f * std::min (link.from, link.to), y + 5.0f,
                                    std::max (100.0f * std::abs (link.to - link.from), 6.0f), 8.0f, 4.0f);
            uikit::drawText (g, "x", { X + 210.0f, y - 2.0f, 28.0f, 22.0f }, uikit::sansFont (11.0f, 0.0f), p.dim,
                           juce::Justification::centred);
        }
        if (j == 0)
            uikit::drawCaps (g, p, { X + 18.0f, 534.0f, 220.0f, 40.0f }, "nothing mapped yet", 9.5f, juce::Colour (0x00000000));
    }
}
} // namespace qv::bass::bassui
