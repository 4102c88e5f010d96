// The PROGRESSIONS page's progression bar and switches as the parameters stand, the
// progression's drag file and the .ovprog export.

#include "styleplayer/editor/OvlanderPanel.h"
#include "styleplayer/processor/OvlanderProgressions.h"

#include "platform/Folders.h"
#include "styleplayer/editor/ChordText.h"

#include <algorithm>

namespace qv::styleplayer
{
void OvlanderPanel::refreshCurrentProgression()
{
    const auto& p = processor.currentProgression();
    const auto key = p.genre + "/" + p.name;
    const bool favourite = processor.library.favouriteProgressions.contains (key);
    const auto detail = p.genre == "Yours" ? juce::String ("yours") : p.genre.toLowerCase();
    if (progBar.title != p.name || progBar.detail != detail || progBar.favourite != favourite)
    {
        progBar.title = p.name;
        progBar.detail = detail;
        progBar.favourite = favourite;
        progBar.repaint();
    }
}

void OvlanderPanel::refreshProgressionControls()
{
    // Rebuilt only when what they show changed, so the tick stays free of allocation.
    const int stamp = (((((intParam ("chordkey") * 4 + juce::jlimit (0, 2, intParam ("progbass"))) * 2 + (intParam ("progfeel") > 0 ? 1 : 0)) * 2
                         + (paramValue ("progsync") > 0.5f ? 1 : 0)) * 2 + (paramValue ("progonce") > 0.5f ? 1 : 0)) * 8)
                      + juce::jlimit (0, 7, intParam ("chordmode"));
    const bool stopShown = intParam ("chordmode") == 4 && ! library.isOpen() && display.own();
    const bool tabLit = page == "PROGRESSIONS" || intParam ("chordmode") == 4;
    const char* const tab = page == "PROGRESSIONS" ? "x close progressions" : intParam ("chordmode") == 4 ? "playing on the keys" : "progressions";
    if (stamp == shownProgStamp && stopProgressionButton.isVisible() == stopShown && progressionsButton.caption == tab && (progressionsButton.colour.getAlpha() != 0) == tabLit
        && ! progressionsButton.framed)
        return;
    shownProgStamp = stamp;
    // The big tab speaks for the progression on the keys: lit while it plays them or shows.
    setSwitchLit (progressionsButton, tabLit, false, juce::Colour());
    if (progressionsButton.caption != tab)
    {
        progressionsButton.caption = tab;
        layoutPageTabs();
    }
    progKeyButton.caption = "key: " + text::flatName (intParam ("chordkey")).toLowerCase();
    static const char* const bass[] = { "bass: off", "bass: root", "bass: low" };
    progBassButton.caption = bass[juce::jlimit (0, 2, intParam ("progbass"))];
    progFeelButton.caption = intParam ("progfeel") > 0 ? "feel: chops" : "feel: hold";
    const bool sync = paramValue ("progsync") > 0.5f;
    progDawButton.caption = sync ? "with daw: on" : "with daw: off";
    rows.libraryDawButton.caption = progDawButton.caption;
    progOnceButton.caption = paramValue ("progonce") > 0.5f ? "once: on" : "once: off";
    setSwitchLit (progDawButton, sync, false, juce::Colour());
    setSwitchLit (progOnceButton, paramValue ("progonce") > 0.5f, false, juce::Colour());
    setSwitchLit (playOnKeysButton, intParam ("chordmode") == 4, false, juce::Colour());
    for (auto* b : { &progKeyButton, &progBassButton, &progFeelButton, &progDawButton, &progOnceButton, &rows.libraryDawButton })
        b->repaint();
    if (library.isOpen()) // the tempo line says whether it plays in time with the DAW
        repaint (836, 412, 260, 220);
    if (stopProgressionButton.isVisible() != stopShown)
    {
        stopProgressionButton.setVisible (stopShown);
        layoutPageTabs();
    }
}

} // namespace qv::styleplayer
