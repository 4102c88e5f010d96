#pragma once

// The sampler's word rows: a short row of words in equal cells, the selected one lit and
// underlined (the filter type, the EQ's shelf or cut, the band picker). drawWordRow is the one
// painter of every row; WordChoice is the clickable row with hover feedback, bound to a value
// through the getter and setter of its uikit::Choice base (whose title, word and hint the hint
// line shows). LightSwitch is the same row without hover feedback, in a slightly smaller face,
// for a switch that changes what a page is about (WHOLE KIT or THIS SOUND) rather than a value.
// The panel's word buttons (the chop page's, the outputs', the MOVE page's and the tab row's
// links) are marked here, for the panel to underline.
//
// Threading: message thread only.

#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler::panelui
{
/** Words centred in equal cells of area; the selected and the hovered word in the palette's text,
    the others dim; a 2.5-pixel accent bar under the selected word. An index outside the words
    lights none. */
void drawWordRow (juce::Graphics& g, const uikit::Palette& palette, juce::Rectangle<float> area,
                  const juce::StringArray& words, int selected, int hovered, float fontHeight);

/** Makes b one of the panel's word buttons, whose caption the panel underlines over every child:
    in the on colour while the button is lit, else dim. */
void markWordButton (uikit::Button& b);
bool isWordButton (const juce::Component& c);

/** A word button's light, kept in its property "lit": the panel draws a lit one as an outline and
    caption in the on colour, an unlit one in the palette's own colours. Owners light their word
    buttons here, never through the button's on flag, which the panel clears at every paint. */
void setLit (uikit::Button& b, bool lit);
bool isLit (const juce::Component& b);

/** Each word button below c as the panel draws it: one whose on or filled flag is set is lit from
    now on, then its on flag is cleared and its colour set to on while lit, else transparent. */
void applyLitStates (juce::Component& c, juce::Colour on);
} // namespace qv::sampler::panelui

namespace qv::sampler
{
class WordChoice : public uikit::Choice
{
public:
    WordChoice();
    ~WordChoice() override;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    /** The word under the mouse, -1 for none. */
    int hovered = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WordChoice)
};

class LightSwitch : public uikit::Choice
{
public:
    LightSwitch();
    ~LightSwitch() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LightSwitch)
};
} // namespace qv::sampler
