#pragma once

// The step view's header strip: the controls of the whole sequencer rather than of one row. The
// pattern letters (show one, or Shift/Ctrl to pick several that play in turn), the chain and its
// menu, the pattern length and its menu, the pages of long patterns, SWING and its value, GROOVE,
// WITH DAW, PLAY, SAVE and DRAG MIDI, and the right-click menu of a pattern letter.
//
// Threading: message thread only. Each edit the user can take back is one undo step; PLAY and the
// pages are not.

#include "steps/StepPlayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler
{
class StepsView;

class StepsHeader
{
public:
    explicit StepsHeader (StepsView& v) : view (v) {}

    void headerClick (const juce::String& region, juce::ModifierKeys mods);
    void applyChainMenu (int itemId);
    void applyLengthMenu (int itemId);
    void showPatternMenu (int pattern);
    void buildPatternMenu (juce::PopupMenu& menu, int pattern) const;
    void applyPatternMenu (int pattern, int itemId);
    void buildChainMenu (juce::PopupMenu& menu) const;
    void buildLengthMenu (juce::PopupMenu& menu) const;

    /** The pattern swing from a percentage (rounded, kept to 50..75); removes an installed feel.
        Not an undo step by itself: its callers make it one. */
    void setSwingPercent (float percent);
    juce::String swingText() const;
    /** The options every menu of the view opens with: at the region's rectangle on screen. */
    juce::PopupMenu::Options menuOptionsFor (const juce::String& region) const;
    juce::PopupMenu::Options menuOptionsAt (juce::Rectangle<int> viewArea) const;

    /** "A B A C": the chain's letters with one blank between them. */
    static juce::String chainLetters (const juce::String& chain);
    /** Any of the pattern's step words is not empty. */
    static bool patternHasSteps (const steps::StepPlayer& player, int pattern);
    /** The tempo as PLAY says it: whole when within 0.05 of a whole number, else one decimal. */
    static juce::String tempoText (double bpm);

private:
    void pickSeveral (int pattern);
    void showPattern (int pattern);
    void showPage (int page);
    void toggleWithDaw();
    void togglePlay();
    /** One undo step around an edit of the chain, then the rows refreshed. */
    void editChain (const juce::String& text);

    StepsView& view;
};
} // namespace qv::sampler
