// The panel's 30 Hz tick and what it keeps up to date, most of it through its areas: the macro
// lanes' step marks, the playhead, the key detection's poll, the style tiles, the chord readout,
// the live view's and the pup's tick, the meter, the small pages' dimming, the tab dots and the
// chord-mode controls; the menus' helper; the dark/light switch. Once settled, a tick allocates
// nothing: every text is rebuilt only when what it shows changed.

#include "styleplayer/editor/OvlanderPanel.h"

#include "chords/Naming.h"
#include "chords/Theory.h"
#include "framework/mod/Model.h"
#include "styleplayer/editor/ChordText.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "uikit/Look.h"
#include "uikit/menus/Menus.h"

#include <cmath>

namespace qv::styleplayer
{
void OvlanderPanel::tick()
{
    // 1. The output level since the last tick.
    const float left = processor.peakLeft().exchange (0.0f), right = processor.peakRight().exchange (0.0f);
    const float level = std::max (left, right);
    quietTicks = level > 0.0001f ? 0 : quietTicks + 1;
    const bool heardLately = quietTicks <= 150;
    const bool open = library.isOpen();
    rows.showControls();

    // 2. The lanes' step marks.
    macros.tickLanes (open);

    // 3. The audition shift, and 4. the key the tune is in.
    // What the library plays moves by its audition octave while the page is open.
    processor.auditionShift().store (open ? rows.auditionOctave() * 12 : 0);
    keys.update();

    // 5. The playhead.
    stepRow.tickPlayhead (open);

    // 6. Once a second: the library file, when another instance changed it.
    if (++tickCount % 30 == 0 && processor.reloadIfChanged())
        progression.refreshCurrent();

    // 8. A progression that stopped by itself releases the play button.
    if (processor.chordPlayer().stoppedSignal.exchange (false))
    {
        auditionArea.button().release();
        rows.playStopped();
    }
    if (open)
        rows.tickOpen();

    // 10. The style tiles.
    tiles.tick();

    // 11. The chord readout.
    readout.tick();

    // 12. The live view, and 13. the pup.
    live.tick (level, heardLately, open);

    // 14. The meter.
    if (heardLately || ! meterWasShown)
        meter.setLevels (left, right);
    meterWasShown = uikit::isVisibleToTheRoot (meter); // isShowing would ask the X server on every tick

    // 15. The centre follows every value it draws.
    const double c = checksum();
    if (c != viewChecksum && ! open)
    {
        viewChecksum = c;
        repaint (265, 382, 590, 264);
    }

    sounds.tickDimming();

    // 17. The tab dots.
    for (auto* tab : pageTabs)
        if (tab->isDotLit)
        {
            const bool lit = tab->isDotLit();
            static const juce::Identifier shownOn ("shownOn");
            const auto shown = tab->getProperties()[shownOn];
            if (shown.isVoid() || (bool) shown != lit)
            {
                tab->getProperties().set (shownOn, lit);
                tab->repaint();
            }
        }

    sounds.tickChordMode();
    if (page == "CHORDS" && ! library.isOpen() && progression.barShown() != (intParam ("chordmode") == 4))
        resized();
    refreshProgressionControls();

    // 19. The hint line (the shell took the hint under the mouse) and the status's deadline.
    if (statusText.isNotEmpty() && juce::Time::getMillisecondCounter() >= statusUntil)
    {
        statusText.clear();
        repaint (hintArea);
    }
    macros.tickMapping();

    // 20. The preset name and the edit state; "reset" shows while the sound differs from the preset.
    library.tick();
    if (resetButton.isVisible() != (library.shownEdited && ! open))
        resetButton.setVisible (library.shownEdited && ! open);
}

double OvlanderPanel::checksum() const
{
    double c = shift() * 13.0 + processor.chordPlayer().tempo.load() * 7.0 + processor.chordPlayer().displayPosition.load() * 17.0
               + processor.macros().linksVersion() * 19.0 + page.hashCode() * 0.001;
    int i = 1;
    for (auto* p : allParams)
        c += p->getValue() * (double) (i++ % 97 + 1);
    if (page == "MACROS")
        for (int j = 0; j < 3; ++j)
        {
            const auto& lane = processor.macros().lanes()[(size_t) j];
            c += lane.length.load() * 3.0 + lane.rate.load() * 5.0 + (lane.on.load() ? 11.0 : 0.0);
            for (int s = 0; s < 16; ++s)
                c += lane.first[(size_t) s].load() * (s + 1) * (j + 2);
        }
    return c;
}

//==============================================================================
void OvlanderPanel::showPopupMenu (juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> onResult)
{
    juce::Component::SafePointer<OvlanderPanel> safe (this);
    auto answer = [safe, onResult] (int result) {
        if (safe != nullptr && onResult)
            onResult (result);
    };
    if (target == nullptr)
    {
        showMenuAt (menu, nullptr, {}, std::move (answer));
        return;
    }
    // A control's menu is a toggle: a click on the control whose menu is open closes it, and
    // the click that closed it does not open it again.
    uikit::showToggleMenu (menu, target, std::move (answer),
                         [safe] (juce::PopupMenu& m, juce::Component* t, std::function<void (int)> settle) {
                             if (safe != nullptr)
                                 safe->showMenuAt (m, t, {}, std::move (settle));
                         });
}

void OvlanderPanel::showMenuAt (juce::PopupMenu& menu, juce::Component* target, juce::Rectangle<int> screenArea,
                                std::function<void (int)> onResult)
{
    if (menuShower)
    {
        menuShower (menu, target, screenArea, std::move (onResult));
        return;
    }
    // Menus are drawn in the window's own look, whichever look the control that opens them has.
    menu.setLookAndFeel (&look);
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent (target);
    else if (! screenArea.isEmpty())
        options = options.withTargetScreenArea (screenArea);
    menu.showMenuAsync (options, std::move (onResult));
}

void OvlanderPanel::applyDarkMode (bool dark)
{
    setDarkMode (dark);
    darkShown = dark;
    controlLook.setPalette (makeControlPalette (dark));
    applyLookToControls (*this);
    sendLookAndFeelChange();
    resized();
    repaint();
}
} // namespace qv::styleplayer
