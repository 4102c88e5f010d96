/*
 * Draws a guide's steps and sets up its buttons and DAW menu. paintSteps works down the page and
 * returns the y below the last step, so a caller can go on from there; colours and numbers come
 * from the style's callbacks, asked with the step's index from 0. The menu and the caption take
 * their names from dawNames, so their numbers match the guides' tables.
 */
#include "sampler/editor/record/GuidePainting.h"

#include "sampler/editor/record/DawGuides.h"
#include "uikit/Fonts.h"
#include "uikit/menus/Menus.h"

#include <cmath>

namespace qv::sampler::kitui
{
float paintSteps (juce::Graphics& g, const juce::StringArray& steps, float y, float textWidth, const StepStyle& style)
{
    const auto textFont = uikit::monoFont (8.0f, 0.04f);
    for (int i = 0; i < steps.size(); ++i)
    {
        const auto colour = style.colourOf (i);
        // 0 means no circle, as sideChainStepNumber gives for GarageBand's first entry. The text
        // keeps its indent either way, so all steps line up.
        if (const int n = style.numberOf (i); n > 0)
        {
            g.setColour (colour);
            g.drawEllipse (2.0f, y, 22.0f, 22.0f, 1.6f);
            g.setFont (uikit::sansFont (13.0f, 0.0f));
            g.drawText (juce::String (n), juce::Rectangle<float> (2.0f, y, 22.0f, 22.0f), juce::Justification::centred, false);
        }
        juce::AttributedString text;
        text.setJustification (juce::Justification::topLeft);
        text.setWordWrap (juce::AttributedString::byWord);
        text.setLineSpacing (2.0f);
        text.append (steps[i].toUpperCase(), textFont, colour);
        juce::TextLayout layout;
        // The width is kept at 1 or more, so a very narrow view can't ask for a zero or negative
        // layout.
        layout.createLayout (text, std::max (1.0f, textWidth));
        layout.draw (g, { 34.0f, y + 5.0f, std::max (1.0f, textWidth), layout.getHeight() });
        // The circle's 22 pixels are the least a step takes: text 10 high moves y by 28, text 40
        // high by 46. An empty list returns y unchanged.
        y += std::max (layout.getHeight(), 22.0f) + 6.0f;
    }
    return y;
}

void placeGuideButton (uikit::Button& button, float x, bool fromRight)
{
    button.fontHeight = 9.5f;
    button.on = button.filled = button.framed = false;
    // The caption must be set before this call, since the width is measured from it. A text 76
    // wide gives 76 / 0.76 + 4 = 104; from the right with x at 300, the button starts at 196.
    const float w = uikit::textWidth (uikit::monoFont (9.5f, 0.13f), button.caption.toUpperCase()) / 0.76f + 4.0f;
    button.setBounds (juce::Rectangle<float> (fromRight ? x - w : x, 2.0f, w, 24.0f).toNearestInt());
}

void showDawMenu (uikit::Button& button, int current, std::function<void (int)> chosen)
{
    juce::PopupMenu menu;
    const auto& names = dawNames();
    // Ids start at 1 because a menu closed without a choice answers 0. Reaper, number 6, has id 7
    // and is handed back as 6.
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i], true, i == current);
    uikit::showMenu (std::move (menu), &button, [chosen = std::move (chosen)] (int r)
    {
        if (r > 0 && chosen != nullptr)
            chosen (r - 1);
    });
}

// Without the clamp, a number outside the list would give an empty name and a caption that ends
// after "daw: ".
juce::String dawCaption (int daw) { return "daw: " + dawNames()[juce::jlimit (0, otherDaw, daw)].toLowerCase(); }
} // namespace qv::sampler::kitui
