/*
 * Draws the set-up steps for the chosen DAW beside a large count of the extra outputs that are on.
 * setDaw picks which steps paint asks for, while a timer running only when the guide is visible
 * keeps enabledOutputs current. Both lead to a repaint, which reads the two fields afresh.
 */
#include "sampler/editor/record/OutputsGuide.h"

#include "sampler/editor/Palettes.h"
#include "sampler/editor/record/DawGuides.h"
#include "sampler/editor/record/GuidePainting.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
OutputsGuide::OutputsGuide (TembrixServices p) : processor (p)
{
    dawButton.hint = "pick the DAW you use";
    backButton.hint = "back to KEYS";
    dawButton.fontHeight = backButton.fontHeight = 10.0f;
    dawButton.onClick = [this]
    {
        // The menu's answer can come after the guide is destroyed, hence the SafePointer rather
        // than a bare this.
        kitui::showDawMenu (dawButton, daw, [safe = juce::Component::SafePointer<OutputsGuide> (this)] (int chosen)
        {
            if (safe != nullptr)
                safe->setDaw (chosen);
        });
    };
    backButton.onClick = [this] { if (onBack != nullptr) onBack(); };
    addAndMakeVisible (dawButton);
    addAndMakeVisible (backButton);
    // Replaces the daw field's initial value with the guess and fills in the button's caption,
    // which is otherwise empty.
    setDaw (kitui::guessDaw());
}

OutputsGuide::~OutputsGuide() { stopTimer(); }

// The index is clamped to 0..otherDaw, so a value past the end selects otherDaw. The caption is
// built from the clamped value and so agrees with the steps.
void OutputsGuide::setDaw (int index)
{
    daw = juce::jlimit (0, kitui::otherDaw, index);
    dawButton.caption = kitui::dawCaption (daw);
    dawButton.repaint();
    repaint();
}

void OutputsGuide::visibilityChanged()
{
    if (isVisible())
    {
        // Counting at once spares the first paint a stale number; the timer alone would leave it
        // for up to 250 ms.
        count();
        startTimer (250);
    }
    else
        stopTimer();
}

void OutputsGuide::count()
{
    const int n = processor.kitEdits().countEnabledExtraOutputs();
    // The timer comes round four times a second, so an unchanged count must not repaint the guide.
    if (n != enabledOutputs)
    {
        enabledOutputs = n;
        repaint();
    }
}

void OutputsGuide::resized()
{
    dawButton.setBounds (0, 0, 280, 28);
    backButton.setBounds (getWidth() - 100, 0, 100, 28);
}

void OutputsGuide::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const float w = (float) getWidth(), h = (float) getHeight();
    g.fillAll (palette.back);

    const auto& steps = kitui::outputsSteps (daw);
    kitui::StepStyle style;
    // A guide of a single step gets the number 0, which paintSteps takes as no number.
    const bool numbered = steps.size() > 1;
    style.numberOf = [numbered] (int i) { return numbered ? i + 1 : 0; };
    style.colourOf = [&palette] (int) { return palette.text; };
    // The wrap width ends short of the count's 150 wide column at the right edge: with a width of
    // 600 the steps wrap to 406 and the column starts at 450.
    kitui::paintSteps (g, steps, 40.0f, w - 194.0f, style);

    g.setColour (palette.dim);
    g.setFont (uikit::monoFont (8.0f, 0.06f));
    g.drawText ("OUTPUTS 2 TO 16: NO KIT EQ, BANDS OR FX. VOLUME TRIMS THEM ALL", juce::Rectangle<float> (0.0f, h - 30.0f, w - 34.0f, 24.0f),
                juce::Justification::centredLeft, true);

    const float x = w - 150.0f;
    g.setColour (enabledOutputs == 0 ? palette.dim : palette.accent);
    g.setFont (uikit::sansFont (40.0f, 0.0f));
    g.drawText (juce::String (enabledOutputs), juce::Rectangle<float> (x, 40.0f, 150.0f, 60.0f), juce::Justification::centred, false);
    g.setColour (palette.dim);
    g.setFont (uikit::monoFont (8.0f, 0.06f));
    // Only a count of exactly 1 takes the singular; 0 reads "OUTPUTS ON".
    g.drawText (enabledOutputs == 1 ? "OUTPUT ON IN YOUR DAW" : "OUTPUTS ON IN YOUR DAW", juce::Rectangle<float> (x, 106.0f, 150.0f, 20.0f),
                juce::Justification::centred, true);
}
} // namespace qv::sampler
