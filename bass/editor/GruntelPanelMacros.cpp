// The panel's side of the macros: the mouse on knobs and on the panel itself (mapping a knob to a
// macro, the knob and macro menus of a right click, renaming a macro from its name strip, the
// "stop all sound" menu), the macro menu with rename and the macro sets (saved with a name and a
// folder, loaded from the factory list or from the user's files, deleted, their folder shown),
// and the step lanes' edits as undo steps. Message thread only.

#include "bass/editor/GruntelPanel.h"
#include "bass/editor/MacrosUi.h"
#include "bass/processor/MacroSets.h"
#include "bass/processor/GruntelPresets.h"

namespace qv::bass
{
namespace
{
// The base of every prompt here. As it stands it only asks for a yes or a cancel; callers add a
// name field or a folder picker.
presetbrowser::PromptRequest request (const juce::String& title, const juce::String& message, const juce::String& button)
{
    presetbrowser::PromptRequest r;
    r.title = title;
    r.message = message;
    r.button = button;
    r.cancel = "Cancel";
    return r;
}

// Mouse events arrive from a knob's slider, not from the knob, so the sliders' addresses are
// compared. The result counts from 0 while the ids count from 1: the slider of "macro3" gives 2,
// any other component -1.
int macroOfKnob (const GruntelPanel& panel, const juce::Component* c)
{
    for (int m = 0; m < 3; ++m)
        if (auto* k = panel.knob ("macro" + juce::String (m + 1)); k != nullptr && c == &k->slider)
            return m;
    return -1;
}
} // namespace

//==============================================================================
void GruntelPanel::mouseUp (const juce::MouseEvent& e)
{
    const bool right = e.mods.isPopupMenu();
    if (e.eventComponent == this)
    {
        const auto p = e.getPosition();
        // These spots are tested before the name strips and the right-click menu, so a click on
        // one, with either button, only removes that link. The label and macro number are copied
        // first, so that nothing reads the spot after refreshMacroMapping().
        for (const auto& spot : removeSpots)
            if (spot.area.contains (p))
            {
                const auto what = linkLabel (spot.paramId).toLowerCase();
                const int macro = spot.macro;
                processor.history.beginEditOnMessageThread();
                processor.toggleMacroLink (macro, spot.paramId);
                processor.history.endEdit();
                refreshMacroMapping();
                flashHint ("macros", what + " no longer follows " + processor.macroName (macro), 2500);
                return;
            }
        // The three name strips lie 272 units apart and are 232 wide: the second covers x 308 to
        // 539. A right click passes them by and reaches the menu below.
        if (view == allControls && allPage == "MACROS" && ! right)
            for (int j = 0; j < 3; ++j)
                if (juce::Rectangle<int> (36 + 272 * j, 208, 232, 36).contains (p))
                {
                    renameMacro (j);
                    return;
                }
        if (right)
            showStopAllSoundMenu();
        return;
    }

    if (right)
    {
        // Macro knobs have to be tested first: macroKnobHook() accepts them too, and they would
        // get the ordinary knob menu.
        if (const int m = macroOfKnob (*this, e.eventComponent); m >= 0)
        {
            showMacroMenu (m);
            return;
        }
        const auto id = paramIdUnder (e.eventComponent);
        if (id.isNotEmpty() && macroKnobHook (*e.eventComponent))
        {
            showKnobModMenu (id, e.eventComponent);
            return;
        }
    }

    // A negative number means that no macro is being mapped, and a plain release on a knob then
    // changes nothing here.
    if (mappingMacro < 0)
        return;
    for (auto& [id, k] : knobs)
        if (e.eventComponent == &k->slider)
        {
            processor.history.beginEditOnMessageThread();
            // The last argument tells a click from the end of a turn of the knob. The undo step is
            // closed whatever the result, and only a real change refreshes the marks and the hint.
            const bool changed = bassui::mapKnobRelease (processor, mappingMacro, id, e.mouseWasDraggedSinceMouseDown());
            processor.history.endEdit();
            if (changed)
            {
                refreshMacroMapping();
                flashHint ("macro " + juce::String (mappingMacro + 1), processor.macroName (mappingMacro) + " moves " + k->label, 2500);
            }
            return;
        }
}

void GruntelPanel::showStopAllSoundMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "stop all sound");
    showPanelMenu (std::move (menu), nullptr, [this] (int id) {
        if (id == 1)
            stopAllSound();
    });
}

void GruntelPanel::stopAllSound()
{
    // The flag is only a request, stored atomically for others to pick up. Channel 0 makes JUCE
    // release the keyboard state's notes on all 16 channels.
    processor.window().stopAllRequest.store (true);
    processor.window().keyboardState.allNotesOff (0);
}

//==============================================================================
void GruntelPanel::showMacroMenu (int macro)
{
    macro = juce::jlimit (0, 2, macro);
    juce::PopupMenu menu;
    menu.addItem (1, "rename \"" + processor.macroName (macro) + "\"...");
    menu.addSeparator();
    menu.addItem (2, "save macros...");
    menu.addItem (3, "load macros...");
    // Stays -1 when the parameter isn't found, which leaves out the MIDI-learn items and their
    // handling.
    int paramIndex = -1;
    if (auto* p = processor.parameters.getParameter ("macro" + juce::String (macro + 1)))
        paramIndex = p->getParameterIndex();
    if (midiLearn != nullptr && paramIndex >= 0)
    {
        menu.addSeparator();
        midiLearn->addMenuItems (menu, paramIndex);
    }
    auto* target = knob ("macro" + juce::String (macro + 1));
    // The answer comes after this method has returned, so the macro and the index are captured by
    // value.
    showPanelMenu (std::move (menu), target != nullptr ? &target->slider : nullptr, [this, macro, paramIndex] (int id) {
        if (id <= 0)
            return;
        // MIDI learn gets the first look at the id and returns true for its own items; ids 1 to 3
        // have to fall through to the menu's own entries.
        if (midiLearn != nullptr && paramIndex >= 0 && midiLearn->handleMenuResult (id, paramIndex))
            return;
        if (id == 1)
            renameMacro (macro);
        else if (id == 2)
            askSaveMacroSet();
        else if (id == 3)
            showLoadMacroSetMenu (nullptr);
    });
}

void GruntelPanel::renameMacro (int macro)
{
    // A wrong number is ignored here, where showMacroMenu() clamps it: 5 opens the menu of the
    // third macro but renames none.
    if (macro < 0 || macro > 2)
        return;
    const juce::String n (macro + 1);
    auto r = request ("Rename macro", "What it does: WOBBLE, GRIT, OPEN UP ... (empty = back to macro " + n + ")", "Rename");
    r.nameField = true;
    r.initialName = processor.macroName (macro);
    namePrompt.ask (r, [this, macro] (const juce::String& text) {
        // A name is part of the macros' undo state: renaming is a step of its own.
        processor.history.beginEditOnMessageThread();
        processor.modulation().setMacroName (macro, text);
        processor.history.endEdit();
        // The name is shown in several places, so the mapping marks, the lane buttons and the
        // layout are all brought up to date.
        refreshMacroMapping();
        refreshLaneButtons();
        resized();
        repaint();
    });
}

//==============================================================================
void GruntelPanel::askSaveMacroSet()
{
    const auto folders = processor.modulation().listMacroFolders();
    auto r = request ("Save macros", "Name this set of macros, and pick its folder. Load it on any preset later", "Save");
    r.nameField = true;
    r.initialName = "My Macros";
    r.folderPicker = true;
    r.folders = folders;
    r.folder = bassui::proposedMacroFolder (folders);
    namePrompt.ask (r, [this] (const juce::String& typed) {
        // The name is cleaned before anything else, so that the test for an existing set and the
        // save itself use the same text. If nothing is left after cleaning, no set is saved.
        const auto name = cleanPresetPath (typed);
        if (name.isEmpty())
            return;
        if (listMacroSetFiles().contains (name))
        {
            // The first prompt has already been answered, so a second one asks about replacing.
            // Its answer does the saving, hence the return: falling through would overwrite the
            // set without waiting.
            namePrompt.ask (request ("Replace macros?", bassui::replacePromptText (name), "Replace"),
                            [this, name] (const juce::String&) { saveMacroSetNamed (name); });
            return;
        }
        saveMacroSetNamed (name);
    });
}

void GruntelPanel::saveMacroSetNamed (const juce::String& name)
{
    flashHint (flashName, bassui::saveMacroSetNamed (processor, name), 6000);
    repaint();
}

void GruntelPanel::showLoadMacroSetMenu (juce::Component* target)
{
    const auto saved = listMacroSetFiles();
    // The menu's ids are decoded against this list, so the answer keeps its own copy. A fresh
    // listing could have changed while the menu was open, and the id would then point to another
    // set.
    showPanelMenu (bassui::makeMacroSetMenu (saved), target, [this, saved] (int id) { handleMacroSetMenuResult (saved, id); });
}

void GruntelPanel::handleMacroSetMenuResult (const juce::StringArray& saved, int id)
{
    const auto choice = bassui::decodeMacroSetChoice (saved, id);
    switch (choice.kind)
    {
        case bassui::MacroSetChoice::nothing:
            return;
        case bassui::MacroSetChoice::remove:
        {
            // Taken out by name now, because the deletion runs only once the prompt is confirmed.
            const auto name = saved[choice.index];
            namePrompt.ask (request ("Delete macros", bassui::deletePromptText (name), "Delete"),
                            [this, name] (const juce::String&) { bassui::trashMacroSet (processor, name); });
            return;
        }
        case bassui::MacroSetChoice::showFolder:
            // Showing the folder changes no macro, so it stays outside the undo step opened below.
            bassui::applyMacroSetChoice (processor, saved, choice);
            return;
        case bassui::MacroSetChoice::load:
        case bassui::MacroSetChoice::factory:
            break;
    }

    // Putting a set on moves the macros' values and replaces their links: one undo step.
    processor.history.beginEditOnMessageThread();
    // Both kinds of loading arrive here. The undo step is closed before the message is looked at,
    // so the early return for an empty one can't leave it open.
    const auto message = bassui::applyMacroSetChoice (processor, saved, choice);
    processor.history.endEdit();
    if (message.isEmpty())
        return;
    flashHint (flashName, message, 6000);
    refreshMacroMapping();
    refreshLaneButtons();
    resized();
    repaint();
}

//==============================================================================
void GruntelPanel::editLane (const std::function<void()>& edit)
{
    // The edit runs at once, between the two history calls, so all it changes becomes one undo
    // step. It has to hold a callable: an empty std::function would throw before endEdit().
    // laneEdited() follows once the step is closed.
    processor.history.beginEditOnMessageThread();
    edit();
    processor.history.endEdit();
    laneEdited();
}
} // namespace qv::bass
