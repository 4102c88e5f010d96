#pragma once

// The progression's controls on the chord/style player's panel: the progression bar (the arrows,
// the name that opens the picker, the heart), its menu button and the drag pill, shown on the
// CHORDS page while the keys play the progression and on the PROGRESSIONS page; and that page's
// switches (key, bass, feel, with daw, once), "play on the keys" and "import midi", captioned
// and lit as the parameters stand.
//
// The frame builds them in its own order (addBar, addSwitches, addImportButton), hides them from
// its resized() and places them for the page on show (placeBar, layoutPage), paints the page's
// step row and notes through paintPage, and wires what reaches the library, the imports and the
// library page's rows (wire). A switch that changed a parameter calls onSwitched, where the frame
// refreshes these controls with its own PROGRESSIONS tab.
//
// Threading: message thread only. Captions are rebuilt only when what they show changed, so the
// frame's tick stays free of allocation.

#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/editor/SmallButtons.h"
#include "styleplayer/editor/StepRow.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "uikit/Button.h"

#include <functional>
#include <vector>

namespace qv::styleplayer
{
class ProgressionLibrary;
class ProgressionImports;
class ProgressionRows;

class ProgressionControls
{
public:
    ProgressionControls (PanelFrame& frame, OvlanderProcessor& processor, StepRow& stepRow);

    /** The bar, its menu button and the drag pill, hidden. */
    void addBar (juce::Component& host);
    /** "play on the keys" and the key, bass, feel, with daw and once switches, hidden. */
    void addSwitches (juce::Component& host);
    void addImportButton (juce::Component& host);
    /** What the controls do that reaches the library, its imports and the library page's rows. */
    void wire (ProgressionLibrary& library, ProgressionImports& imports, ProgressionRows& rows);

    void hideControls();
    /** The bar at bar's bounds, its menu button (menuWidth wide) and the pill beside it, shown. */
    void placeBar (juce::Rectangle<int> bar, int menuWidth);
    /** The PROGRESSIONS page: the bar, the step row, the switches under their headers. */
    void layoutPage (std::vector<SectionHeader>& headers, std::vector<juce::Rectangle<int>>& separators);
    void paintPage (juce::Graphics&, const uikit::Palette&);
    bool barShown() const { return progBar.isVisible(); }

    /** The bar's name, genre and heart as the current progression stands. */
    void refreshCurrent();
    /** The switches' captions and lights as the parameters stand. */
    void refreshSwitches();

    ProgBar& bar() noexcept { return progBar; }
    CogButton& menuButton() noexcept { return progMenuButton; }
    ChordPill& dragPill() noexcept { return pill; }
    uikit::Button& bassButton() noexcept { return progBassButton; }

    /** A switch changed a parameter: the frame refreshes the controls and its tab. */
    std::function<void()> onSwitched;
    /** "play on the keys" changed the chord mode. */
    std::function<void()> onPlayOnKeysSwitched;

private:
    int intParam (const char* id) const { return (int) frame.paramValue (id); }

    PanelFrame& frame;
    OvlanderProcessor& processor;
    StepRow& stepRow;

    ProgBar progBar;
    CogButton progMenuButton;
    ChordPill pill;
    uikit::Button playOnKeysButton { "play on the keys" };
    uikit::Button progKeyButton { "key: c" }, progBassButton { "bass: off" }, progFeelButton { "feel: hold" },
        progDawButton { "with daw: off" }, progOnceButton { "once: off" };
    uikit::Button importButton { "import" };
    /** The library page's own "with daw" switch, which shares this one's caption. */
    uikit::Button* libraryDawButton = nullptr;
    int chordModeBeforeProgression = 0;
    int shownStamp = -1;

    JUCE_DECLARE_NON_COPYABLE (ProgressionControls)
};
} // namespace qv::styleplayer
