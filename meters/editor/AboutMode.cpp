// The About overlay of the meters window: it covers the panel, growing the window while it is
// open when the window is too small for it.

#include "meters/editor/LumetraPanel.h"

void LumetraPanel::openAbout()
{
    // The About overlay joins once the UI kit's AboutPanel is in.
}

void LumetraPanel::closeAbout()
{
}
