#pragma once

// The readings of numbers, names and elements that the XML-based readers share, each written
// the way those formats' own players read them: integers from their leading digits, decimals by
// JUCE's conversion, element names matched without regard to case, linear gains as dB.
//
// Threading: pure functions, on the import worker.

#include "sampler/import/Instrument.h"

#include <juce_core/juce_core.h>

namespace qv::sampler::importer
{
/** An optional sign and the leading decimal digits, after leading blanks; 0 for anything else.
    Held inside int's range. */
int leadingInteger (const juce::String& text);

/** The controller number's digits after prefix in an opcode or attribute name ("locc64" after
    "locc", "loCC1" after "loCC"), as written: one to three digits and nothing else. Empty for a
    name that is no such controller name; prefix is matched as given, case and all. */
juce::String controllerDigits (const juce::String& name, const char* prefix);

/** JUCE's string-to-double conversion, with anything not finite read as 0. An exponent keeps
    at most four significant digits, which already put it past a double's range: JUCE gathers
    the digits in an int, and text split across elements reaches here unchecked by the XML door. */
double decimalOf (const juce::String& text);

/** The first child whose name equals name, ignoring case; null without one. */
juce::XmlElement* childNamed (const juce::XmlElement& parent, const juce::String& name);

/** 20 x log10 (gain), not below floorDb, floorDb for gains of 0 or less. */
double gainToDb (double gain, double floorDb);

/** The text after the last separator of either kind, up to its last dot when that comes later. */
juce::String baseNameOf (const juce::String& path);

/** The velocity range most readers share: a low of 0 or less is 1, above 127 is 127; the high
    is held between the low and 127. */
void setVelocities (ImportedRegion& r, int lo, int hi);

/** The key range most readers share: low held in 0..127, high between low and 127. */
void setKeys (ImportedRegion& r, int lo, int hi);

/** The sample an instrument file names: a full local path as it is, else relative to the file's
    own folder, through the sampler's path rule (either separator, nothing off the machine);
    empty when the rule refuses it. */
juce::String samplePathFrom (const juce::File& folder, const juce::String& name);
} // namespace qv::sampler::importer
