#pragma once

// The one way the family reads a user's own file: a progression list, a preset, a kit file, the
// settings, a groove or MIDI file, a profile, a model set or a bindings map. Each may be, or be a
// link to, a named pipe (which would block its reader until some program writes to it), a device
// such as /dev/urandom (which never ends) or something far larger than any file of its kind: the
// bytes come through the plain-file door (platform/PlainFiles.h), which opens the path once
// without blocking, judges what it opened (fstat of the descriptor: a regular file within the cap)
// and reads only from that descriptor, never past the length the file had when it was judged.
//
// What this adds to the door is the sentence: why a file was not read, in the form the XML door
// uses for its refusals (framework/xml/SafeXml.h, "it is not valid utf-8 text."), so a caller
// can say "couldn't load that kit: the kit file is not a regular file" instead of nothing. The
// decision is always the one made on the descriptor; the sentence looks at the path afterwards
// only to word it.
//
// Threading: plain functions, any thread but the audio thread (they ask the file system).

#include "framework/xml/SafeXml.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace qv::files
{
/** What a read of a user's file gave: all its bytes, or why not. */
struct UserFile
{
    juce::MemoryBlock bytes;
    /** Empty when read; otherwise why not, as one short lower-case sentence about the file:
        "it is not there.", "it is not a regular file.", "it is larger than any file of ours.",
        "it could not be read." */
    juce::String problem;

    bool wasRead() const noexcept { return problem.isEmpty(); }
};

/** The whole file (links followed) when it is a regular file of at most maxBytes, read through
    the one descriptor it was judged on. */
UserFile readUserFile (const juce::File& file, juce::int64 maxBytes);

/** readUserFile, then the XML door's checked parse (its size cap is the cap). The root, or null
    with problem set: the file's, the door's ("its elements nest too deep."), "it is empty." or
    "it is not xml we can read." */
std::unique_ptr<juce::XmlElement> readUserXml (const juce::File& file, juce::String& problem, const xml::Limits& limits = {});

/** A problem sentence above said of a named file rather than "it": "it is ..." becomes
    "<name> is ...", "its ..." becomes "<name>'s ...", and the closing full stop goes, so that it
    can follow a colon in a status line ("couldn't load that kit: the kit file is empty"). An
    empty name leaves the rest of the sentence ("is not a regular file"). */
juce::String sayOf (const juce::String& name, const juce::String& problem);
} // namespace qv::files
