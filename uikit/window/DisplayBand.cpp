/*
 * Clicks, setters and followMouse() all change the mode through show(), which stores it, updates
 * both buttons and then calls onChange. Following works through setLive(), timed by the seconds
 * its caller passes in.
 */
#include "uikit/window/DisplayBand.h"

namespace qv::uikit
{
DisplayBand::DisplayBand (Button& s, mascot::FaceButton& p) : seeIt (s), pupFace (p), idleCaption (s.caption)
{
    seeIt.onClick = [this] {
        following = false;
        setLive (! live());
    };
    pupFace.onClick = [this] { setPup (! pup()); };
}

void DisplayBand::setLive (bool on)
{
    // Switching off while the pup shows leaves the pup up.
    show (on ? Mode::live : (live() ? Mode::own : current));
}

void DisplayBand::setPup (bool on)
{
    show (on ? Mode::pup : (pup() ? Mode::own : current));
}

void DisplayBand::show (Mode next)
{
    // Compared before current is overwritten; afterwards it could never be true.
    const bool opened = next == Mode::live && current != Mode::live;
    current = next;

    if (liveCaption.isNotEmpty())
        seeIt.caption = live() ? liveCaption : idleCaption;
    else
        seeIt.on = live();
    if (fillWhenLit)
        seeIt.filled = live();
    seeIt.repaint();
    pupFace.on = pup();
    pupFace.repaint();

    if (onChange)
        onChange (opened);
}

void DisplayBand::follow()
{
    following = true;
    awaySeconds = 0.0f;
}

void DisplayBand::followMouse (bool overOwnView, bool blocked, float seconds)
{
    if (! following || blocked || pup())
    {
        awaySeconds = 0.0f;
        return;
    }
    if (overOwnView)
    {
        awaySeconds = 0.0f;
        if (live())
            setLive (false);
        return;
    }
    // With ticks of 0.1 s the sum passes 0.35 on the fourth, and the live view opens.
    awaySeconds += seconds;
    if (awaySeconds > followDelaySeconds && ! live())
        setLive (true);
}
} // namespace qv::uikit
