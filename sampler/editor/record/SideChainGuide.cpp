/*
 * Shows the side-chain steps for the chosen DAW and listens for a signal while it is visible.
 * Becoming visible starts a timer, and its ticks run listen, which takes the recorder's peak,
 * moves the level and sets heard once the sound has lasted long enough. paint draws from daw,
 * heard and level alone as far as the guide's own state goes. Pressing record now goes through the
 * recording functions, then out by onArmed and onBack, so the owner decides what happens to the
 * page.
 */
#include "sampler/editor/record/SideChainGuide.h"

#include "sampler/editor/Palettes.h"
#include "sampler/editor/record/DawGuides.h"
#include "sampler/editor/record/GuidePainting.h"
#include "sampler/processor/PreviewService.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Fonts.h"

#include <cmath>

namespace qv::sampler
{
namespace
{
// A peak must be above this to count as sound; 0.003 is about -50 dB.
constexpr float heardLevel = 0.003f;
// Time is counted in ticks, not measured: stepSeconds is what one tick adds, and it has to stay in
// line with the 33 ms given to startTimer.
constexpr double heardSeconds = 0.15, stepSeconds = 1.0 / 30.0;
} // namespace

SideChainGuide::SideChainGuide (TembrixServices p) : processor (p)
{
    dawButton.hint = "pick the DAW you use";
    backButton.hint = "back to RECORD";
    recordNowButton.hint = "start recording your mic now";
    recordNowButton.fontHeight = 10.0f;
    dawButton.onClick = [this]
    {
        // The menu answers later, when the guide may already be gone, so the callback holds a
        // SafePointer and not a bare this.
        kitui::showDawMenu (dawButton, daw, [safe = juce::Component::SafePointer<SideChainGuide> (this)] (int chosen)
        {
            if (safe != nullptr)
                safe->setDaw (chosen);
        });
    };
    backButton.onClick = [this] { if (onBack != nullptr) onBack(); };
    recordNowButton.onClick = [this] { recordNow(); };
    addAndMakeVisible (dawButton);
    addAndMakeVisible (backButton);
    addChildComponent (recordNowButton);
    // Comes after the buttons are set up and added, because setDaw writes the caption and lays
    // them out. It also replaces the default index of daw.
    setDaw (kitui::guessDaw());
}

SideChainGuide::~SideChainGuide() { stopTimer(); }

void SideChainGuide::setDaw (int index)
{
    daw = juce::jlimit (0, kitui::otherDaw, index);
    dawButton.caption = kitui::dawCaption (daw);
    // A new caption does not change the guide's own bounds, so JUCE would not call resized by
    // itself.
    resized();
    dawButton.repaint();
    repaint();
}

void SideChainGuide::visibilityChanged()
{
    if (isVisible())
    {
        heard = false;
        signalSeconds = 0.0;
        // The take buffers are made ready here, ahead of a press on record now, since
        // recording::recordNow does not do it.
        processor.preview().prepareTakeBuffers();
        startTimer (33);
    }
    else
        stopTimer();
}

void SideChainGuide::listen()
{
    // Taking the peak also clears it, so a second reader or an extra call to listen would take
    // sound away from the next tick.
    const float peak = processor.preview().recorder().takeGuidePeak();
    level = std::max (level * 0.85f, peak);
    // What the sampler plays itself while resampling is no mic.
    if (processor.preview().recorder().recordFrom.load() == 0 && peak > heardLevel)
        signalSeconds += stepSeconds;
    else
        signalSeconds = 0.0;
    // Four ticks give 0.133 s and the fifth 0.167 s, so the fifth loud tick in a row is the one
    // that counts. heard then stays set through later silence.
    if (! heard && signalSeconds >= heardSeconds - 1.0e-9)
    {
        heard = true;
        recordNowButton.setVisible (true);
    }
    repaint();
}

void SideChainGuide::recordNow()
{
    const auto kept = recording::recordNow (processor);
    // The result goes out before the page changes. onBack follows even when arming failed, so
    // onArmed is the one place where a failure is told.
    if (onArmed != nullptr)
        onArmed (kept);
    if (onBack != nullptr)
        onBack();
}

void SideChainGuide::resized()
{
    kitui::placeGuideButton (dawButton, 0.0f, false);
    kitui::placeGuideButton (backButton, (float) getWidth(), true);
    recordNowButton.setBounds (getWidth() - 150, getHeight() - 32, 150, 30);
}

void SideChainGuide::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const float w = (float) getWidth(), h = (float) getHeight();

    // The chosen DAW underlined in the accent.
    const float cw = uikit::textWidth (uikit::monoFont (dawButton.fontHeight, 0.13f), dawButton.caption.toUpperCase());
    g.setColour (palette.accent);
    g.fillRoundedRectangle ((float) dawButton.getBounds().getCentreX() - cw / 2.0f, (float) dawButton.getBottom() - 3.0f, cw, 2.5f, 1.25f);

    const auto& steps = kitui::sideChainSteps (daw);
    const bool highlightLast = kitui::lightsLastStep (daw, heard);
    const auto lastColour = palette.dark ? palette.accent : juce::Colour (0xff8a6408);
    kitui::StepStyle style;
    style.numberOf = [this] (int i) { return kitui::sideChainStepNumber (daw, i); };
    style.colourOf = [&] (int i) { return highlightLast && i == steps.size() - 1 ? lastColour : palette.text; };
    // The text stops 190 px short of the right edge, leaving a 40 px gap before the 150 px column
    // that holds the tick, the level bar and the record now button.
    kitui::paintSteps (g, steps, 32.0f, w - 190.0f, style);

    g.setColour (palette.dim);
    g.setFont (uikit::monoFont (8.5f, 0.08f));
    g.drawText ("NO MIC? USE RESAMPLE TO RECORD WHAT TEMBRIX PLAYS.", juce::Rectangle<float> (0.0f, h - 30.0f, w - 190.0f, 24.0f),
                juce::Justification::centredLeft, true);

    const float x = w - 150.0f;
    if (heard)
    {
        juce::Path tick;
        tick.startNewSubPath (x + 49.0f, 74.0f);
        tick.lineTo (x + 67.0f, 92.0f);
        tick.lineTo (x + 103.0f, 52.0f);
        g.setColour (palette.accent);
        g.strokePath (tick, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (palette.text);
        g.setFont (uikit::monoFont (9.0f, 0.08f));
        g.drawText ("GOT IT, I CAN HEAR YOU", juce::Rectangle<float> (x, 106.0f, 150.0f, 20.0f), juce::Justification::centred, true);
    }
    else
    {
        g.setColour (palette.dim);
        g.setFont (uikit::monoFont (8.5f, 0.08f));
        g.drawText ("LISTENING FOR YOUR MIC", juce::Rectangle<float> (x, 106.0f, 150.0f, 20.0f), juce::Justification::centred, true);
    }

    // The same -60 to 0 dB scale as the record page's bar: a level of 0.003 is about -50.5 dB, a
    // fraction of 0.16, or 24 of the 150 px.
    const float dB = level > 0.0f ? std::max (-60.0f, 20.0f * std::log10 (level)) : -60.0f;
    const float fraction = juce::jlimit (0.0f, 1.0f, (dB + 60.0f) / 60.0f);
    g.setColour (palette.field);
    g.fillRoundedRectangle (x, 138.0f, 150.0f, 10.0f, 5.0f);
    if (fraction > 0.01f)
    {
        g.setColour (palette.accent);
        // Held to at least 10 px, the bar's height, so the ends stay round.
        g.fillRoundedRectangle (x, 138.0f, std::max (fraction * 150.0f, 10.0f), 10.0f, 5.0f);
    }
}
} // namespace qv::sampler
