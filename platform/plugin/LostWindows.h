#pragma once

// Linked into every plug-in bundle beside DisplayGate.cpp: X errors about windows that are gone
// stay on the plug-in's own connection instead of reaching the host's error handler.
//
// In a plug-in, JUCE leaves X error handling to the host, and Xlib's handler is one per process:
// the host's toolkit handler (GDK's ends the process on an error it has not trapped) sees every
// error of every connection, the plug-in's included. JUCE's window code asks the server about
// windows of other clients: on every focus change (the host's XEMBED focus messages included)
// it walks from the window holding the focus up to the root, and on every top-level window's
// configure it walks from its own window up through the host's. While the host closes a
// plug-in's window, the window manager destroys its frame and the host its window, ours with it,
// between two of those requests: the next one names a window that no longer exists and the
// host dies of a BadWindow it never made. Such a request cannot be kept from being sent (the
// window was there when JUCE asked the one before), so its error is dropped on our connection,
// where it means only that the window is gone, as JUCE already takes a failed query to mean.
// Every other error still reaches the host's handler.
//
// An error that names an id of our own connection (its setup's id range: a window, drawable or
// graphics context this process made) is dropped too, since our window goes with the host's, but
// it is not hidden: it is counted and told on the standard error, for it may as well be a fault
// in our own use of the display. Only the free of a graphics context whose making already failed
// for a lost window goes uncounted.
//
// Threading: called on the host's UI thread when an editor is made; Xlib locks the display.

namespace qv::platform
{
/** Once JUCE's window system has its display: BadWindow and BadDrawable errors on that
    connection are dropped, and BadGC (the graphics context made for a window already gone).
    Set again on each call; nothing happens without a display. */
void keepLostWindowErrorsOwn();
/** How many of the dropped errors named an id of our own connection, since the process began. */
int lostErrorsNamingOurs() noexcept;
} // namespace qv::platform
