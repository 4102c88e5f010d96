#pragma once

// Macro sets on the MOVE page: the "load macros" menu (the ready-made sets, one per built-in FX
// move, and the user's own as a folder tree) and the "save macros" flow (name and folder, a
// "Replace macros?" question when the name exists, the write and what it says).
//
// Ready-made sets take ids 1..999 and saved sets 1000 and up in list order, so the ranges never
// meet however many sets are saved. Every answer holds a safe pointer to the panel and a copy of
// the list as it was when the menu opened.
//
// Threading: message thread only; the model's file functions take its own locks.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler
{
class TembrixFrame;

namespace kitui
{
inline constexpr const char* macroSettingsName = "Tembrix macros";

/** The load menu's items for the processor's moves and these saved sets. */
juce::PopupMenu makeLoadMacroSetMenu (TembrixFrame& panel, const juce::StringArray& saved);
void showLoadMacroSetMenu (TembrixFrame& panel, juce::Component* button, std::function<void()> refresh);
/** The load menu's answer; then the page's texts and marks through refresh. */
void applyChosenMacroSet (TembrixFrame& panel, const juce::StringArray& saved, int r, const std::function<void()>& refresh);

void askSaveMacroSet (TembrixFrame& panel);
/** The prompt's answer: the typed name (with its folder) cleaned; an existing name asks first. */
void confirmSaveMacroSet (TembrixFrame& panel, const juce::String& typed);
/** Writes the set and reports; true when it was written. */
bool saveMacroSetNamed (TembrixFrame& panel, const juce::String& name);
} // namespace kitui
} // namespace qv::sampler
