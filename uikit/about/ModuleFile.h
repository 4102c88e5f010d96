#pragma once

// Which file on disk holds our code. Inside a host, juce::File::getSpecialLocation can name the
// host rather than the plug-in (and where the host links its own copy of the same code, a call
// made by address may even land in the host's copy), so this asks the dynamic loader about an
// address of a function with internal linkage here, which can only be our own.
//
// Threading: any thread; no shared state.

#include <juce_core/juce_core.h>

namespace qv::uikit
{
/** The loaded module (shared library or program) that contains the code at address; an invalid
    File when the loader knows no module there. Relative names are taken from the working folder. */
juce::File moduleFileContaining (const void* address);

/** The module that holds the UI kit: the plug-in's own library when a host loaded it, the program
    when the kit is linked into one (a test program, a stand-alone build). */
juce::File ownModuleFile();
} // namespace qv::uikit
