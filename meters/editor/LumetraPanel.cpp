/*
 * Builds the meter strips the view asks for and drives them from one timer. The settings live in
 * processor.view(), shared with the cog menu and the strips' callbacks; whoever changes which
 * strips are needed must call rebuild() afterwards. Each tick first picks up a newly loaded state,
 * then advances the strips, and last feeds the pup's advice and break reminders. On the board the
 * strips read other processors, so their sources are touched here only under the roster's lock.
 */
#include "meters/editor/LumetraPanel.h"

#include "meters/editor/FitText.h"
#include "meters/processor/LumetraProcessor.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::meters
{
// Falls back to a number counted from one when the host gives no name or only blanks: index 0
// reads "TRACK 1".
juce::String trackLabel (const LumetraProcessor& p, int index)
{
    const auto name = p.getTrackName().trim();
    return (name.isNotEmpty() ? name : "TRACK " + juce::String (index + 1)).toUpperCase();
}

namespace
{
const juce::Colour accent { 0xff42c87a };
}

float LumetraPanel::drawBreakInterval()
{
    // The wait is 35 to 50 minutes, in seconds: r = 0.5 gives 42.5 minutes, or 2550.
    const float r = juce::jmin (juce::Random::getSystemRandom().nextFloat(), 0.9999999f);
    return (r * 15.0f + 35.0f) * 60.0f;
}

LumetraPanel::LumetraPanel (LumetraProcessor& p) : processor (p), trimStrip (p)
{
    setLookAndFeel (&look);
    setDark (processor.view().dark);

    trimStrip.getProperties().set ("paramId", "trim");
    addAndMakeVisible (trimStrip);
    addChildComponent (readouts);
    addChildComponent (pupScreen);

    pupScreen.onClick = [this] (const juce::MouseEvent&) { leaveFocus(); };
    nextBreak = drawBreakInterval();
    // Serving the pup starts the wait for the next reminder from zero.
    pupScreen.pup.onServe = [this] { breakClock = 0.0f; };

    cog.setTooltip ("choose the meters, before or after the trim, the way round, a target");
    cog.onClick = [this] { showCogMenu(); };
    addAndMakeVisible (cog);
    info.onClick = [this] { openAbout(); };
    // A window too small for the About card grows while it is open and gets its size back after.
    about.resizeWindow = [this] (int w, int h)
    {
        if (resizeEditor)
            resizeEditor (w, h);
    };
    about.onClosed = [this]
    {
        resized();
        repaint();
    };
    addAndMakeVisible (info);

    rebuild();

    // The roster and the timer come last, so their callbacks find a panel that is already built.
    views::Roster::get().addListener (this);
    startTimer (uikit::panelTickMs);
}

LumetraPanel::~LumetraPanel()
{
    // Both sources of callbacks are cut off first, so neither can reach a half-destroyed panel.
    // The look is detached because JUCE components must not keep a look-and-feel that is about to
    // be destroyed.
    views::Roster::get().removeListener (this);
    stopTimer();
    about.close();
    setLookAndFeel (nullptr);
    strips.clear();
}

void LumetraPanel::setDark (bool dark)
{
    processor.view().dark = dark;
    uikit::usePalette (look, *this, dark, accent);
}

bool LumetraPanel::inFocusMode() const
{
    return processor.view().focus >= 0 && ! strips.isEmpty() && ! processor.view().board;
}

void LumetraPanel::rebuild()
{
    // The readouts' list is emptied before the strips themselves go.
    readouts.strips.clear();
    strips.clear();
    boardSmoothed.clear();

    if (processor.view().board)
    {
        auto& roster = views::Roster::get();
        // Held for the whole loop, because the snapshot's processors are read throughout it.
        const juce::ScopedLock sl (roster.lock);
        const auto list = roster.snapshot();
        for (int i = 0; i < (int) list.size(); ++i)
        {
            auto* s = list[(size_t) i];
            const int m = meters::focusMeter (*s);
            auto* strip = strips.add (new meters::MeterStrip (s, m));
            // Only strips that show another instance are guarded: that instance can close while
            // this panel stays open.
            strip->guarded = s != &processor;
            strip->label = meters::trackLabel (*s, i);
            strip->boardIndex = i;
            strip->trackColour = s->getTrackColour();
            strip->setTooltip (strip->label + ": its " + meters::meterNames()[juce::jlimit (0, meters::numMeters - 1, m)]
                               + (s == &processor ? " (this track)" : "") + ". Right click: its markers");
            addAndMakeVisible (strip);
        }
    }
    else
    {
        const int focus = processor.view().focus;
        for (int i = 0; i < meters::numMeters; ++i)
        {
            // Focus overrides the shown bits: focus 4 shows meter 4 even if it is hidden, while
            // with focus -1 a shown value of 5 gives meters 0 and 2.
            if (! ((focus < 0 && (processor.view().shown & (1 << i)) != 0) || focus == i))
                continue;
            auto* strip = strips.add (new meters::MeterStrip (&processor, i));
            strip->focused = focus >= 0;
            juce::Component::SafePointer<LumetraPanel> safe (this);
            strip->onToggleFocus = [safe, i]
            {
                if (safe == nullptr)
                    return;
                auto& p = safe->processor;
                p.view().focus = p.view().focus < 0 ? i : -1;
                p.view().focusMarker = -1;
                // rebuild() must stay the last statement in these callbacks, as it clears the
                // strips, including the one whose callback is running.
                safe->rebuild();
            };
            strip->onFocusMarker = [safe, i] (int k)
            {
                if (safe == nullptr)
                    return;
                safe->processor.view().focus = i;
                safe->processor.view().focusMarker = k;
                safe->advice.offTime = 0.0f;
                safe->rebuild();
            };
            strip->onLeaveFocus = [safe]
            {
                if (safe == nullptr)
                    return;
                safe->processor.view().focus = -1;
                safe->rebuild();
            };
            addAndMakeVisible (strip);
        }
    }

    resized();
    repaint();
}

// Outside the board every strip reads this panel's own processor, so instances that come and go
// don't matter.
void LumetraPanel::rosterChanged()
{
    if (processor.view().board)
    {
        // Strips of instances that went away must go before anything paints them again.
        rebuild();
    }
}

void LumetraPanel::leaveFocus()
{
    if (processor.view().focus < 0 || processor.view().board || about.isOpen())
        return;
    processor.view().focus = -1;
    rebuild();
}

void LumetraPanel::mouseUp (const juce::MouseEvent& e)
{
    // Clicks that began on a child component and right clicks don't leave the focus.
    if (e.eventComponent == this && ! e.mods.isPopupMenu())
        leaveFocus();
}

void LumetraPanel::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    g.fillAll (palette->back);

    // The header row is up to 24 pixels high with 12 left over: a panel 30 high gets 18, and one
    // under 13 gets none.
    const int hh = getHeight() < 13 ? 0 : juce::jmin (24, getHeight() - 12);
    float x = (float) juce::jmin (cog.getX() - 4, 6);
    float room = (float) juce::jmax (cog.getX() - 4 - 6, 0);
    // Hands out the header from left to right, each box using up room before the cog. With 90
    // pixels, VIEWS takes 60 and the 30 left are too few for FOCUS, which needs 50.
    const auto box = [&] (float wanted)
    {
        const float bw = juce::jmin (room, wanted);
        const juce::Rectangle<float> r (x, 6.0f, bw, (float) hh);
        x += bw;
        room -= bw;
        return r;
    };

    if (getWidth() >= 170)
        uikit::drawText (g, "QUORVEL", box (58.0f), uikit::monoFont (9.0f, 0.18f), palette->dim,
                       juce::Justification::centredLeft);
    meters::fitText (g, "VIEWS", box (60.0f), uikit::monoFont (10.0f, 0.18f), accent, juce::Justification::centredLeft, false);
    if (processor.view().board && room >= 80.0f)
        uikit::drawText (g, "ALL TRACKS", box (90.0f), uikit::monoFont (8.0f, 0.14f), palette->dim,
                       juce::Justification::centredLeft);
    else if (processor.view().focus >= 0 && room >= 50.0f)
        uikit::drawText (g, "FOCUS", box (60.0f), uikit::monoFont (8.0f, 0.14f), palette->dim, juce::Justification::centredLeft);

    if (strips.isEmpty() && ! about.isOpen())
    {
        g.setColour (palette->dim);
        g.setFont (uikit::monoFont (8.0f, 0.06f));
        g.drawFittedText ("PICK A METER IN THE COG MENU", meterArea.reduced (4), juce::Justification::centred, 4, 1.0f);
    }
}

void LumetraPanel::timerCallback()
{
    tick (clock.next());
}

void LumetraPanel::tick (float seconds)
{
    // The exchange clears the flag as it reads it, so each loaded state is applied once.
    if (processor.stateLoaded().exchange (false))
    {
        setDark (processor.view().dark);
        rebuild();
    }

    if (processor.view().board)
    {
        auto& roster = views::Roster::get();
        // A strip's source may have gone since the last rebuild, so it is looked up in the roster
        // before it is used, and the lock keeps the answer true meanwhile.
        const juce::ScopedLock sl (roster.lock);
        for (auto* strip : strips)
            if (roster.contains (strip->source))
                strip->label = meters::trackLabel (*strip->source, strip->boardIndex);
    }

    bool changed = false;
    // tick() stands on the left of the || so that every strip advances, even after one has
    // reported a change.
    for (auto* strip : strips)
        changed = strip->tick (seconds) || changed;
    if (changed)
    {
        if (readouts.isVisible())
            readouts.repaint();
        idleTicks = 0;
    }
    else
    {
        ++idleTicks;
    }

    adviceTime += seconds;
    if (pupScreen.isVisible())
    {
        // After 150 ticks without a change, the advice runs on every fifth tick only. The early
        // return skips the reset of adviceTime, so the next run gets all the time that passed in
        // between.
        if (idleTicks > 150 && ++slowTicks < 5)
            return;
        slowTicks = 0;
        updateAdvice (adviceTime);
        breakReminders (adviceTime);
    }
    // Also reached while the pup is hidden, so hidden time is not handed over later.
    adviceTime = 0.0f;
}

void LumetraPanel::openAbout()
{
    if (! about.isOpen())
        about.open ("ABOUT");
}

void LumetraPanel::closeAbout() { about.close(); }

void LumetraPanel::breakReminders (float dt)
{
    // The clock stands still while a request is waiting to be served, so requests never pile up.
    if (! processor.view().breaks || pupScreen.pup.need != mascot::Pup::noNeed)
        return;
    breakClock += dt;
    if (breakClock >= nextBreak)
    {
        breakClock = 0.0f;
        // Water and food take turns, and each request draws a new wait.
        pupScreen.pup.need = waterNext ? mascot::Pup::thirsty : mascot::Pup::hungry;
        waterNext = ! waterNext;
        nextBreak = drawBreakInterval();
    }
}
} // namespace qv::meters
