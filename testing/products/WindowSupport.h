#pragma once

// What the window tests of every product share: a product's bundle loaded by the headless host
// with its editor allowed, and the wait for the host's side of the display (WindowDrain.cpp).

#include "tools/vst3host/Plugin.h"

#include <memory>

namespace qv::qtest::products
{
/** The product's bundle from the build's VST3 folder, at 48 kHz in blocks of 512, editor on;
    null with error set when it did not load. */
inline std::unique_ptr<host::Plugin> loadProduct (const char* bundle, juce::String& error)
{
    return host::Plugin::loadVst3 (juce::File (QUORVEL_VST3_DIR).getChildFile (juce::String (bundle) + ".vst3"), error,
                                   { 48000.0, 512, true });
}

/** Until the host has handled everything the display sent it about its windows, and what that
    handling posted. */
bool drained();

/** The host's own connection to the display (its JUCE window system's), null without one. */
const void* hostConnection();

/** Destroys the host window the plug-in's view was attached to, and the plug-in's window with
    it, as a host does that takes its own window down before it tells the view it is removed;
    returns once the server has done it. False when the host window holds no plug-in window. */
bool destroyViewParent (juce::Component& hostEditor);
} // namespace qv::qtest::products
