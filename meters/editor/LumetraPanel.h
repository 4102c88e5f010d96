#pragma once

// LumetraPanel, the meters window's face: header (brand, product word, mode caption, cog and info
// buttons), one MeterStrip per chosen meter, the trim strip, the readout list of the narrow
// layout and the pup screen; focus, all-tracks and About modes (the family's About overlay, which
// grows a small window while it is open); the cog menu; the panel timer that moves the meters on
// measured time, feeds the pup with the loudness advice and keeps the break reminders.
//
// Threading contract: message thread only. Settings are the processor's plain members (see
// LumetraProcessor.h); analyser readings are atomics; a restored state is heard through the
// processor's atomic stateLoaded. Other instances are read only on the board, under the roster's
// lock and only while listed (Roster.h); roster changes arrive on the message thread.

#include "meters/editor/Advice.h"
#include "meters/editor/MeterStrip.h"
#include "meters/editor/PupScreen.h"
#include "meters/editor/TrimStrip.h"
#include "meters/roster/Roster.h"
#include "uikit/InfoButton.h"
#include "meters/editor/MeterLook.h"
#include "uikit/window/AboutHost.h"
#include "uikit/window/StepClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

namespace qv::meters
{
class LumetraProcessor;

/** The board caption of an instance: its trimmed host track name, else "TRACK " and its position
    from 1; upper case. */
juce::String trackLabel (const LumetraProcessor& p, int index);

class LumetraPanel : public juce::Component, public juce::Timer, public views::Roster::Listener
{
public:
    explicit LumetraPanel (LumetraProcessor& processor);
    ~LumetraPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;
    void rosterChanged() override;

    void rebuild();
    void setDark (bool dark);
    void leaveFocus();
    void showCogMenu();
    juce::PopupMenu buildCogMenu();
    void cogMenuChosen (int id);
    void openAbout();
    void closeAbout();

    /** One timer tick with a given step (the timer passes the measured one). */
    void tick (float seconds);

    void updateAdvice (float dt);
    void checkClipping (meters::Card& card, float dt);
    void boardSummary (float seconds);
    /** The break reminders' step: counts the clock while breaks are on and nothing is asked. */
    void breakReminders (float dt);

    /** Whether the layout shows exactly one focused strip. */
    bool inFocusMode() const;

    /** The draw of a break interval: 35 to 50 minutes, in seconds. */
    static float drawBreakInterval();

    /** Asked to size the window (width, height) when the layout wants another size: set by the
        editor, like a button's onClick. */
    std::function<void (int, int)> resizeEditor;

    // The parts the tests look at and work.
    const juce::OwnedArray<meters::MeterStrip>& meterStrips() const noexcept { return strips; }
    MeterLook& meterLook() noexcept { return look; }
    meters::TrimStrip& trims() noexcept { return trimStrip; }
    meters::ReadoutList& readoutList() noexcept { return readouts; }
    PupScreen& pupPage() noexcept { return pupScreen; }
    juce::Rectangle<int> metersArea() const noexcept { return meterArea; }
    meters::CogButton& cogButton() noexcept { return cog; }
    uikit::AboutHost& aboutHost() noexcept { return about; }
    /** The break reminders' clock and the interval it runs to, in seconds. */
    float breakClockSeconds() const noexcept { return breakClock; }
    float nextBreakSeconds() const noexcept { return nextBreak; }

private:
    juce::OwnedArray<meters::MeterStrip> strips;
    LumetraProcessor& processor;
    MeterLook look;
    meters::TrimStrip trimStrip;
    meters::ReadoutList readouts;
    PupScreen pupScreen;
    meters::AdviceState advice;
    float breakClock = 0.0f, nextBreak = 0.0f;
    bool waterNext = false;
    std::map<const LumetraProcessor*, float> boardSmoothed;
    meters::CogButton cog;
    uikit::InfoButton info;
    juce::TooltipWindow tooltips { this };
    uikit::AboutHost about { *this, { "views", "Lumetra", {} } };
    uikit::StepClock clock;
    juce::Rectangle<int> meterArea;
    int idleTicks = 0;
    int slowTicks = 0;
    float adviceTime = 0.0f;

    void layoutStrips (juce::Rectangle<int> area, bool vertical, bool focusMode);

    JUCE_DECLARE_WEAK_REFERENCEABLE (LumetraPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumetraPanel)
};
} // namespace qv::meters
