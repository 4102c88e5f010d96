#pragma once

// JSON from outside (a server's answer, a file another program wrote) read through the same
// checks as XML: the bytes must be UTF-8 within a size, and the nesting must stay shallow, since
// JUCE's JSON reader recurses once per level and a hostile "[[[[..." would exhaust a worker's
// stack long before any size cap.
//
// Threading: pure functions, any thread but the audio thread.

#include "framework/xml/SafeXml.h"

namespace qv::xml
{
/** Whether no array or object in the JSON text lies deeper than maxDepth (brackets inside
    strings do not count). */
bool jsonNestingWithin (const juce::String& text, int maxDepth);

/** Whether every run of digits outside strings is short enough for JUCE's reader to gather
    without overflowing (at most 18 digits). */
bool jsonNumbersFit (const juce::String& text);

/** The parsed value of text, or a void var when its nesting is deeper than maxDepth, a number is
    longer than JUCE reads safely, or it is not JSON. */
juce::var parseJson (const juce::String& text, int maxDepth = 32);

/** The bytes as JSON once they pass the UTF-8, size and nesting checks; a void var otherwise. */
juce::var parseJson (const void* data, size_t size, const Limits& limits);
} // namespace qv::xml
