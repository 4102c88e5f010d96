#pragma once

// The host state's container and the parameter tree inside it: JUCE's "VC2!" binary XML wrapper
// (the bytes copyXmlToBinary writes, unchanged), read only through the checked XML door, and the
// rebuild every restored tree goes through before it may replace a processor's parameters.
//
// A rebuilt tree holds exactly one "PARAM" entry per parameter the processor knows, in the order
// a fresh processor lists them, each with a finite value clamped into the parameter's range and
// settled on a value the parameter keeps through normalise and restore (the parameter's own
// default where the entry is missing, not a number, or not finite); unknown entries and every
// property are dropped. Restore, save, restore, save therefore gives the same bytes twice.
//
// Threading contract: pure functions over their arguments; any thread but the audio thread
// (they allocate). Parameters are only read (ranges and defaults, which never change).

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::shell
{
/** The parameter ids in the order the tree of a freshly made value-tree state lists them. */
juce::StringArray freshOrder (const juce::AudioProcessorValueTreeState& parameters);

/** The plain value moved to one the parameter holds unchanged through normalise and restore. */
float settledPlain (const juce::RangedAudioParameter& parameter, float plain);

/** A number from a restored property: a number, or text that is a number and nothing else. */
bool readNumber (const juce::var& value, double& out);

/** The rebuilt parameter tree (see above), of the processor's own tree type. Without `settle`
    (for the processor's own tree, whose values are the parameters' own) values are only
    checked and clamped. The type, when given, is used instead of reading the live tree's, which
    a restore on another thread may be replacing. */
juce::ValueTree rebuildParameters (const juce::ValueTree& restored, juce::AudioProcessorValueTreeState& parameters,
                                   const juce::StringArray& order, bool settle = true,
                                   const juce::Identifier& type = {});

/** The tree as one of the processor's own tree type (its content copied over when it is of
    another), without the entries whose value is not a finite number: JUCE's tree would pass NaN
    through to the parameter, and it finds an entry by its id alone, whatever the element is
    called, so every entry with an id counts. */
juce::ValueTree withFiniteValues (const juce::ValueTree& tree, const juce::Identifier& type);

/** The tree in JUCE's binary XML wrapper, as copyXmlToBinary writes it. */
void writeState (const juce::ValueTree& state, juce::MemoryBlock& dest);

/** The tree inside a wrapper whose root element has the given type (or, when anyCase, the same
    type in other letter case); an invalid tree for anything refused: a damaged wrapper, text that
    is not valid UTF-8, over the size or nesting cap, not XML, or another root. A character
    reference to a UTF-16 surrogate, which older saves could hold in a file name, is read as
    U+FFFD. */
juce::ValueTree readState (const void* data, int sizeInBytes, const juce::Identifier& rootType, bool anyCase);
} // namespace qv::shell
